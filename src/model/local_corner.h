#pragma once

// The one point every 3D output of a drawing (3DS, LightWave, POV-Ray,
// Radiance, hidden lines, the 3D viewer) is written or computed about.
// Renderers and viewers keep points in single precision: a float keeps 24
// bits, at a surveyor's 5,400,000 m half a metre, near the drawing a
// fraction of a millimetre. So what lies at site coordinates goes out
// relative to a corner near it, and every output of one drawing picks the
// same corner from what it writes.

#include <vector>

#include "model/elem.h"

// The most a coordinate may lose as a float where the world origin is kept,
// metres.
inline constexpr double LOCAL_CORNER_LOSS_MAX = 0.001;
// Out to this distance from the origin a float's steps are under 2 mm, so
// no point there loses more than LOCAL_CORNER_LOSS_MAX, whatever its value.
inline constexpr double LOCAL_CORNER_NEAR = 32768.0;

// Gathers the points an output writes and chooses its corner.
class LocalCorner {
 public:
  void take(const Point3& p);
  void take(const MeshElem& m);
  // A wall's eight corners: its mesh lies within them in plan.
  void take(const WallElem& w);

  // The world origin when every point taken lies within LOCAL_CORNER_NEAR
  // of it in plan (outputs of drawings near the origin stay as they were),
  // otherwise the smallest x and y taken, rounded down to whole metres, at
  // height 0 so that heights stay heights. Points that are no numbers are
  // not counted.
  Point3 corner() const;

 private:
  double min_x_ = 0.0, min_y_ = 0.0;
  bool any_ = false;
  bool far_ = false;
};

// The corner of the meshes.
Point3 local_corner(const std::vector<const MeshElem*>& meshes);
// The corner of the elements with mark 1 among meshes and walls.
Point3 local_corner_of_marked();

// A point relative to the corner.
inline Point3 local_point(const Point3& p, const Point3& corner) {
  return Point3{p.x - corner.x, p.y - corner.y, p.z - corner.z, p.mark};
}
