// Window frames with mullions, transoms and panes in picked openings, each
// frame one undo step and one group.

#include "building/solid/archgen_mesh.h"
#include "building/tool_unit_common.h"
#include "building/unit_tools.h"
#include "display/pick.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/presets.h"
#include "model/settings.h"
#include "model/ui.h"
#include "model/undo.h"

void tool_unit_profile() {
  int mullions = 0, transoms = 0;
  if (!archgen_ask_int(nls_mark("Number of monials:"), RANGE_FRAME_BARS, mullions)) return;
  if (!archgen_ask_int(nls_mark("Number of transoms:"), RANGE_FRAME_BARS, transoms)) return;
  if (archgen_frame_box_count(mullions, transoms) > ARCHGEN_MAX_PARTS) return archgen_show_too_many_parts();
  for (;;) {
    const WallOpening* picked = pick_opening();
    if (!picked) return;
    // Profiles wider than a field or taller than a row would make parts of
    // no or negative size that cross each other.
    if (!archgen_frame_fits(*picked, mullions, transoms, profile_size)) {
      ui().msgbox_error(nls_translate(nls_mark("The profiles do not fit into this opening.")));
      continue;
    }
    const std::vector<ArchgenFramePart> parts =
        archgen_window_frame(*picked, mullions, transoms, profile_size);
    for (const ArchgenFramePart& p : parts)
      archgen_append(p.mesh, p.glazing ? glazing_material.view() : material_preset.name.view());
    const int made = static_cast<int>(parts.size());
    undo_record(UNDO_CREATED, made);
    group_last_created(made);
  }
}
