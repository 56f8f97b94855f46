// Extending a wall end to the nearest line or wall face ahead of it.

#include "building/tool_wall_common.h"
#include "display/draw.h"
#include "model/geom.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/undo.h"
#include "model/wall_outline.h"
#include "tools/tool_common.h"

namespace {

// A stretch of plan line that a wall end can be extended to; only the x and y of its two points
// count.
struct Target {
  Point2 a, b;
};

// The targets an element offers: a line itself, a wall both long faces.
int targets_of(const ElemHeader* e, Target out[2]) {
  if (const auto* l = elem_as<LineElem>(e)) {
    out[0] = {l->p1, l->p2};
    return 1;
  }
  if (const auto* w = elem_as<WallElem>(e)) {
    const Point3* c = w->corner;
    // Only the long faces 0-1 and 3-2 are targets; a wall's end faces never are.
    out[0] = {{c[0].x, c[0].y, 0}, {c[1].x, c[1].y, 0}};
    out[1] = {{c[2].x, c[2].y, 0}, {c[3].x, c[3].y, 0}};
    return 2;
  }
  return 0;
}

}  // namespace

std::optional<WallEndMove> wall_extend_move(const WallElem& w, Point2 p) {
  const WallAxis ax = wall_axis(w);
  // The end nearer the pick moves: a projection below 0.5 puts the pick on M0's half, so the start
  // end (corners 0 and 3) moves.
  const bool start = geom_projection(p.x, p.y, ax.m0.x, ax.m0.y, ax.m1.x, ax.m1.y).t < 0.5;
  // The axis oriented towards the picked end: parameter 1 lies there.
  const Point2 from = start ? ax.m1 : ax.m0, to = start ? ax.m0 : ax.m1;
  const Point3* c = w.corner;
  // 10000 axis lengths stand for nothing found; a crossing that far ahead or farther is never
  // taken.
  double best = 10000.0;
  std::optional<Point2> q1, q2;
  ElemHeader* it;
  for (ElemHeader* e = elem_first(&it); e; e = elem_next(&it)) {
    if (!layer_visible(e->layer)) continue;
    Target t[2];
    const int n = targets_of(e, t);
    for (int k = 0; k < n; ++k) {
      const std::optional<Point2> x =
          geom_line_intersection(from.x, from.y, to.x, to.y, t[k].a.x, t[k].a.y, t[k].b.x, t[k].b.y);
      if (!x) continue;
      const double u = geom_projection(x->x, x->y, t[k].a.x, t[k].a.y, t[k].b.x, t[k].b.y).t;
      // The crossing must lie within the target's own segment, up to the tolerances.
      if (!(u > TOL_PARAM_LOW && u < TOL_PARAM_HIGH)) continue;
      const double v = geom_projection(x->x, x->y, from.x, from.y, to.x, to.y).t;
      // Only crossings ahead of the picked end count, and the 0.00001 margin keeps the earlier
      // target in list order on a near tie. Example: axis (0,0)-(4,0) picked at (3,0) gives v =
      // 1.5 for a line at x = 6.
      if (!(v > TOL_PARAM_HIGH && v < best - 0.00001)) continue;
      // The new corners are where the target's line crosses the two face lines, not the axis; a
      // face line parallel to the target gives none.
      q1 = geom_line_intersection(t[k].a.x, t[k].a.y, t[k].b.x, t[k].b.y, c[0].x, c[0].y, c[1].x, c[1].y);
      q2 = geom_line_intersection(t[k].a.x, t[k].a.y, t[k].b.x, t[k].b.y, c[3].x, c[3].y, c[2].x, c[2].y);
      best = v;
    }
  }
  if (best >= 9999.99999) return std::nullopt;
  // The nearest target misses a face line: the wall stays.
  if (!q1 || !q2) return std::nullopt;
  return WallEndMove{start, *q1, *q2};
}

void tool_wall_extend() {
  InputRequest r;
  for (;;) {
    WallElem* w = wall_pick_until(r, nls_mark("Select end of Wall:"), WallPickRule::NOT_GABLE);
    if (!w) return;
    const std::optional<WallEndMove> m = wall_extend_move(*w, {r.x[0], r.y[0], 0});
    if (!m) continue;
    if (!wall_end_move_keeps_openings(*w, *m)) {
      refuse_end_move();
      continue;
    }
    WallTouchRepair repair;
    repair.add(*w);
    {
      ToolCursorOff off;
      draw_element(DRAW_ERASE, w);
    }
    // The mark selects w for both the joint plan and the undo step; it is cleared before the move.
    w->mark = 1;
    WallJointPlan joints = wall_joints_of_marked();
    undo_record(UNDO_CHANGE, 0);
    w->mark = 0;
    wall_move_end(*w, *m);
    wall_joints_settle(joints, {w}, true);
    if (!tool_refit_wall_joints(joints)) return;
    // Added again after the move, so that both the old and the new extent are drawn again.
    repair.add(*w);
    repair.draw_touching();
  }
}
