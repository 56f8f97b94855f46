// Moving the selection by vectors, one undo step each. Besides whole
// elements the selection may hold single vertices (Point type) and openings;
// an unmarked element moves only its marked vertices, and the walls and
// chain dimensions stretched that way are fitted anew at the end.

#include <cstddef>
#include <utility>
#include <vector>

#include "display/draw.h"
#include "display/input.h"
#include "display/redraw_changes.h"
#include "display/select.h"
#include "display/view_commands.h"
#include "model/elem.h"
#include "model/undo.h"
#include "model/wall_opening_move.h"
#include "model/wall_outline.h"
#include "model/xform.h"
#include "tools/edit_tools.h"
#include "tools/tool_common.h"

namespace {

// The re-fit of a move that carries openings without their walls: those
// walls are fitted to the walls the move changes with their openings put
// back where they were, as for walls alone, and the placement then starts
// from the outlines the re-fit gives them, joints and all, instead of the
// ones they had before the move. back holds a copy of each wall's outline
// and openings from before the move, made before the move so that nothing
// here needs memory: the walls take them, and back keeps what the move
// made of them.
bool refit_with_openings_back(const WallJointPlan& joints, WallOpeningsMoved& openings,
                              std::vector<WallOpeningsMoved::Held>& back) {
  for (std::size_t i = 0; i < openings.walls.size(); ++i) {
    WallElem* w = openings.walls[i].wall;
    std::swap(w->openings, back[i].openings);
    std::swap(w->segments, back[i].segments);
  }
  if (!tool_refit_wall_joints(joints)) return false;
  for (std::size_t i = 0; i < openings.walls.size(); ++i) {
    WallOpeningsMoved::Held& h = openings.walls[i];
    std::swap(h.segments, h.wall->segments);
    std::swap(h.wall->openings, back[i].openings);
    elem_update_size(*h.wall);
  }
  return true;
}

}  // namespace

void tool_edit_move() {
  if (select_elements(2) != 1) return;
  const bool points = select_points_marked == 1;
  InputRequest r;
  bool moved = false;
  // Whether marked points may be left for the re-fit at the end.
  bool fit = true;
  Point3 d;
  // Openings moved without their walls are placed as soon as they are
  // moved, from where they were: in a wall that holds them where they land,
  // or back. Until then their walls' outline ends at the gaps move with
  // them, which is no plan to show or to save. Only the Point and Opening
  // selections mark corners and openings: after any other no opening moves
  // without its wall and no wall is stretched, and the list need not be
  // searched for them.
  WallOpeningsMoved openings = points ? wall_openings_before_move() : WallOpeningsMoved{};
  for (;;) {
    view_zoom_to_extents(1);
    if (!edit_ask_vector(r, d)) break;
    // A stretch that would leave an opening outside its wall is not made.
    if (openings.stretched && !wall_stretch_keeps_openings(d.x, d.y, d.z)) continue;
    // Openings moved on their own of which none would leave its place: the
    // move would change nothing, and takes no undo step.
    if (openings.alone && !wall_moved_openings_find_place(openings, d.x, d.y, d.z)) break;
    // Walls moved away from walls that stay are joined to them again where
    // they still meet, and closed where they no longer do; openings moved
    // alone move no wall.
    const WallJointPlan joints = openings.alone ? WallJointPlan{} : wall_joints_of_marked();
    // Walls that give up openings to a move that also carries walls are
    // fitted with their openings put back: copies made before the move.
    const bool with_walls = !openings.walls.empty() && !openings.alone;
    std::vector<WallOpeningsMoved::Held> back =
        with_walls ? openings.walls : std::vector<WallOpeningsMoved::Held>{};
    // The placement of openings moved without their walls takes their
    // marks, so a further vector would find nothing of them to move: the
    // run ends with this one, and clearing the point marks at its end draws
    // the whole view anew. Nothing is drawn in between.
    const bool last = !openings.walls.empty();
    // Elements with marked points go into the step too; without any, the
    // list need not be searched for them.
    if (!last) view_redraw_changes_before_edit();
    undo_record(points ? UNDO_CHANGE_POINTS : UNDO_CHANGE, 0);
    xform_move_marked(d.x, d.y, d.z);
    // A re-fit that cannot finish undoes this vector's move and ends the
    // run: what it moved is gone from the drawing.
    if (!(with_walls ? refit_with_openings_back(joints, openings, back) : tool_refit_wall_joints(joints)))
      break;
    // The places the selection left and took are drawn anew: what lay
    // under it shows again whole.
    if (!last) view_redraw_changes();
    moved = true;
    if (last) {
      // Placed, the openings leave no point marked; there may be others.
      fit = !wall_place_moved_openings(openings, false) || openings.other_points;
      break;
    }
  }
  // After a placement the whole view is drawn anew below: the marks go
  // without drawing.
  if (moved && !openings.walls.empty())
    select_clear_flags();
  else
    select_clear(0);
  // Only what this run moved is fitted anew: the re-fit replaces records
  // inside the newest undo step, which is this run's last move. Walls whose
  // corners were stretched got their outlines, joints included, with each
  // vector; the re-fit would rebuild them without their joints. Only the
  // Point and Opening selections mark single points: after any other there
  // is nothing to fit, and no point mark to clear.
  if (!points) return;
  if (moved && fit) {
    for (ElemHeader* e = elem_list_head; e; e = e->next)
      if (auto* w = elem_as<WallElem>(e)) wall_clear_outline_point_marks(*w);
    // A wall that would lose an opening takes the last move back.
    if (!xform_stretch_marked_points()) view_redraw();
    elem_purge_marked();
  }
  select_clear(2);
}
