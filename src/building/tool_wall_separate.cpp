// Separating walls: a wall gets back the plain outline of its corners with
// its openings cut in again, which undoes its connections to other walls.
// A wall that would lose an opening so is left as it is, with the reason.

#include <algorithm>
#include <vector>

#include "building/tool_wall_common.h"
#include "display/draw.h"
#include "display/pick.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/ui.h"
#include "model/undo.h"
#include "model/wall_outline.h"
#include "tools/tool_common.h"

namespace {

// A wall whose openings its plain outline cannot all hold (they reach past
// its corners where it is joined) is not separated: it would lose them.
void refuse_separation() {
  ui().msgbox_error(nls_translate(
      nls_mark("The walls were not separated: an opening would not fit in its wall without the joint.")));
}

}  // namespace

void tool_wall_separate() {
  for (;;) {
    WallElem* w = pick_wall();
    if (!w) return;
    if (!wall_openings_fit_corners(*w)) {
      refuse_separation();
      continue;
    }
    w->mark = 1;
    // The walls it was joined to are closed where they met it.
    WallJointPlan joints = wall_joints_of_marked();
    wall_joints_drop_marked(joints);
    undo_record(UNDO_CHANGE, 0);
    w->mark = 0;
    WallTouchRepair repair;
    repair.add(*w);
    // Checked above: the rebuild keeps every opening.
    if (WallElem* rebuilt = wall_rebuild_outline(w)) undo_mark_element(rebuilt);
    if (!tool_refit_wall_joints(joints)) return;
    repair.draw_touching();
  }
}

void tool_wall_separate_all() {
  std::vector<WallElem*> ws;
  ElemHeader* it;
  for (ElemHeader* e = elem_first(&it); e; e = elem_next(&it))
    if (auto* w = elem_as<WallElem>(e); w && w->layer == cur_layer) ws.push_back(w);
  if (ws.empty()) {
    ui().msgbox_message(nls_translate("Message"), nls_translate(nls_mark("No walls to separate")));
    return;
  }
  if (!std::all_of(ws.begin(), ws.end(), [](const WallElem* w) { return wall_openings_fit_corners(*w); })) {
    refuse_separation();
    return;
  }
  for (WallElem* w : ws) w->mark = 1;
  undo_record(UNDO_CHANGE, 0);
  for (WallElem* w : ws) w->mark = 0;
  // Each rebuilt wall is appended at the end, in the order of the old ones.
  // Whether any was connected shows only once it is rebuilt.
  bool changed = false;
  for (WallElem* w : ws) {
    const std::vector<WallSegment> before = w->segments;
    WallElem* rebuilt = wall_rebuild_outline(w);
    if (!rebuilt) continue;  // checked above: not reached
    changed = changed || !wall_same_outline(before, rebuilt->segments);
    undo_mark_element(rebuilt);
  }
  view_redraw();
  if (!changed)
    ui().msgbox_message(nls_translate("Message"), nls_translate(nls_mark("No walls to separate")));
}
