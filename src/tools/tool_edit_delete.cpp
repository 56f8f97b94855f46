// Deleting the selection.

#include "display/draw.h"
#include "display/redraw_changes.h"
#include "display/select.h"
#include "model/elem.h"
#include "model/undo.h"
#include "model/wall_outline.h"
#include "tools/edit_tools.h"
#include "tools/tool_common.h"

void tool_edit_delete() {
  if (select_elements(0) != 1) return;
  // The walls left behind are closed where a deleted wall met them, and
  // keep their joints with each other.
  WallJointPlan joints = wall_joints_of_marked();
  wall_joints_drop_marked(joints);
  view_redraw_changes_before_edit();
  undo_record(UNDO_DELETE, 0);
  elem_purge_marked();
  // Erasing the deleted elements would wipe whatever shares their pixels
  // (a room's outline along a wall's face, a line under a line): the places
  // they and the walls fitted anew took are drawn anew from what is left.
  if (tool_refit_wall_joints(joints)) view_redraw_changes();
}
