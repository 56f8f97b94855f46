// The one corner every 3D output of a drawing lies about: the world origin
// near it, else the smallest x and y of what is written, rounded down to
// whole metres, at height 0.

#include "model/local_corner.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

#include "support/model_fixture.h"
#include "support/wall_fixture.h"

namespace {

class LocalCornerTest : public ModelTest {};

TEST_F(LocalCornerTest, WorldOriginNearItElseTheWholeMetresBelowTheSmallestPlace) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    std::vector<Point3> points;
    double x, y;
  } cases[] = {
      {"nothing", {}, 0, 0},
      {"a house at the origin", {{-3.2, -4.7, -1}, {10.5, 8, 2.75}}, 0, 0},
      {"just inside 2^15 m", {{-32767.9, 32767.9, 0}, {0, 0, 0}}, 0, 0},
      {"just past 2^15 m", {{32768, 5, 400}, {32770.5, 7.25, 403}}, 32768, 5},
      {"Gauss-Krueger", {{4512345.678, 5412345.678, 400}, {4512355.1, 5412340.2, 403}}, 4512345, 5412340},
      {"UTM with the zone in front", {{32512345.678, 5412345.678, 0}}, 32512345, 5412345},
      {"south and west of the origin",
       {{-1234567.25, -7654321.5, 0}, {-1234560, -7654300, 9}},
       -1234568,
       -7654322},
      {"points that are no numbers are not counted",
       {{nan, -9e6, 0}, {5e6 + 0.5, 7e6 + 0.5, 0}, {-inf, 0, 0}, {5e6 + 3, nan, 0}},
       5000000,
       7000000},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    LocalCorner corner;
    for (const Point3& p : c.points) corner.take(p);
    const Point3 got = corner.corner();
    EXPECT_EQ(got.x, c.x);
    EXPECT_EQ(got.y, c.y);
    EXPECT_EQ(got.z, 0.0);
  }
}

// Of the marked elements, meshes and walls count, whatever else is marked.
TEST_F(LocalCornerTest, MarkedMeshesAndWallsCount) {
  WallElem* w = new_axis_wall();  // (0, -0.12) to (5, 0.12)
  for (Point3& p : w->corner) p.x += 4512345.5, p.y += 5412345.5;
  Point3 v[3] = {{4512350, 5412340.5, 0}, {4512351, 5412340.5, 0}, {4512350, 5412341, 0}};
  const int32_t sizes[1] = {3};
  const int32_t idx[3] = {0, 1, 2};
  elem_new_mesh(0, 1, 0, 3, 1, sizes, v, idx, "Default", 0);
  elem_new_line(0, 1, 0, 0, 0, 1, 1);
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 1;
  Point3 c = local_corner_of_marked();
  EXPECT_EQ(c.x, 4512345.0);
  EXPECT_EQ(c.y, 5412340.0);
  elem_list_tail->previous->mark = 0;  // the mesh
  c = local_corner_of_marked();
  EXPECT_EQ(c.x, 4512345.0);
  EXPECT_EQ(c.y, 5412345.0);  // 5412345.5 - 0.12, rounded down
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 0;
}

}  // namespace
