/*
 * Gathers the plan coordinates of points, mesh vertices and wall corners, keeping their smallest x
 * and y and whether any lies at or beyond LOCAL_CORNER_NEAR. From these it chooses the corner the
 * outputs write relative to.
 */
#include "model/local_corner.h"

#include <algorithm>
#include <cmath>

void LocalCorner::take(const Point3& p) {
  if (!std::isfinite(p.x) || !std::isfinite(p.y)) return;
  if (!(std::fabs(p.x) < LOCAL_CORNER_NEAR && std::fabs(p.y) < LOCAL_CORNER_NEAR)) far_ = true;
  // The first finite point seeds the minima; any_ tells that apart from a real minimum of 0.
  min_x_ = any_ ? std::min(min_x_, p.x) : p.x;
  min_y_ = any_ ? std::min(min_y_, p.y) : p.y;
  any_ = true;
}

void LocalCorner::take(const MeshElem& m) {
  for (const Point3& p : m.vertices) take(p);
}

void LocalCorner::take(const WallElem& w) {
  for (const Point3& p : w.corner) take(p);
}

Point3 LocalCorner::corner() const {
  if (!far_ || !any_) return Point3{0.0, 0.0, 0.0, 0};
  // For example, a smallest x of -12.3 floors to -13, so every point taken comes out at x of 0 or
  // more.
  return Point3{std::floor(min_x_), std::floor(min_y_), 0.0, 0};
}

Point3 local_corner(const std::vector<const MeshElem*>& meshes) {
  LocalCorner c;
  for (const MeshElem* m : meshes) c.take(*m);
  return c.corner();
}

Point3 local_corner_of_marked() {
  LocalCorner c;
  for (ElemHeader* e = elem_list_head; e; e = e->next) {
    if (e->mark != 1) continue;
    if (const auto* m = elem_as<MeshElem>(e))
      c.take(*m);
    else if (const auto* w = elem_as<WallElem>(e))
      c.take(*w);
  }
  return c.corner();
}
