// Removing a picked opening: its gap in the wall's outline is closed; the
// rest of the outline, the joints to other walls with it, stays.

#include <algorithm>
#include <cstddef>
#include <iterator>
#include <vector>

#include "building/opening_tools.h"
#include "building/tool_wall_common.h"
#include "display/draw.h"
#include "display/pick.h"
#include "model/nls.h"
#include "model/ui.h"
#include "model/undo.h"
#include "model/wall_outline.h"
#include "tools/tool_common.h"

namespace {

// Whether taking the opening at index out of w keeps the others: its gap
// is closed in the outline as it is, or, where the outline does not show
// it, the others fit the plain outline of w's corners.
bool rebuild_keeps_others(const WallElem& w, std::size_t index) {
  std::vector<bool> gone(w.openings.size(), false);
  gone[index] = true;
  std::vector<WallSegment> segs;
  if (wall_outline_close_gaps(w, gone, segs)) return true;
  WallElem rest;
  std::copy(std::begin(w.corner), std::end(w.corner), std::begin(rest.corner));
  rest.openings = w.openings;
  rest.openings.erase(rest.openings.begin() + static_cast<std::ptrdiff_t>(index));
  return wall_openings_fit_corners(rest);
}

}  // namespace

void tool_opening_remove() {
  for (;;) {
    WallOpening* o = pick_opening();
    if (!o) return;
    WallElem* w = picked_wall;
    const std::size_t index = static_cast<std::size_t>(o - w->openings.data());
    if (!rebuild_keeps_others(*w, index)) {
      ui().msgbox_error(nls_translate(
          nls_mark("The opening was not removed: another opening would not fit in its wall any more.")));
      continue;
    }
    WallTouchRepair repair;
    repair.add(*w);
    {
      // While the opening is still of its kind, so that its symbol goes too.
      ToolCursorOff off;
      draw_element(DRAW_ERASE, w);
    }
    w->mark = 1;
    undo_record(UNDO_CHANGE, 0);
    w->mark = 0;
    o->kind = OPENING_REMOVED;
    std::vector<bool> gone(w->openings.size(), false);
    gone[index] = true;
    WallElem* closed = wall_recut_openings(w, gone);
    if (closed == w) {
      // The outline does not show the opening's gap: the wall is built anew
      // (checked above to keep the others).
      closed = wall_rebuild_outline(w);
      if (!closed) {
        undo_cancel_newest();
        view_redraw();
        return;
      }
    } else {
      w->mark = 1;
      elem_purge_marked();
      ToolCursorOff off;
      draw_element(DRAW_NORMAL, closed);
    }
    undo_mark_element(closed);
    repair.draw_touching();
  }
}
