// The grid that finds the points closer than its cell size to a point:
// near and far from the origin, a point closer than the size is always a
// candidate and a point many cells away never is, each once.

#include "model/point_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <random>
#include <vector>

namespace {

constexpr double SIZE = 1e-6;

// The numbers grid offers for (x, y, z), each with how often.
std::map<int, int> offered(const PointGrid& grid, double x, double y, double z) {
  std::map<int, int> out;
  grid.near(x, y, z, [&](int number) { ++out[number]; });
  return out;
}

const double kFar[] = {0, 1e9, -1e9, 2e9, 1e12, -1e12, 1e15, 1e20, -1e20, 1e100, -1e100};

TEST(PointGrid, PointsFarApartAreNoCandidatesHoweverFarOut) {
  // A point at far on one axis or all three, and points a metre (or,
  // where doubles lie farther apart, a ten-billionth of far) away from it
  // along each axis: each is offered only itself, once.
  for (double far : kFar) {
    for (bool all_axes : {false, true}) {
      SCOPED_TRACE(testing::Message() << far << (all_axes ? " on all axes" : " on x"));
      const double apart = std::max(1.0, std::fabs(far) * 1e-10);
      const double a[3] = {far, all_axes ? far : 0.0, all_axes ? far : 0.5};
      std::vector<std::array<double, 3>> points = {{a[0], a[1], a[2]}};
      for (int axis = 0; axis < 3; ++axis) {
        std::array<double, 3> p = {a[0], a[1], a[2]};
        p[static_cast<size_t>(axis)] += apart;
        points.push_back(p);
      }
      PointGrid grid(SIZE);
      for (size_t i = 0; i < points.size(); ++i)
        grid.add(points[i][0], points[i][1], points[i][2], static_cast<int>(i));
      for (size_t i = 0; i < points.size(); ++i)
        EXPECT_EQ(offered(grid, points[i][0], points[i][1], points[i][2]),
                  (std::map<int, int>{{static_cast<int>(i), 1}}))
            << i;
    }
  }
}

TEST(PointGrid, PointsCloserThanTheSizeAreCandidatesAcrossCellBorders) {
  // Pairs of points about far, closer than the cell size, many on either
  // side of a border between cells: each is offered the other. Far out the
  // pairs differ only in the coordinates near zero, as doubles there lie
  // farther apart than a cell; a zero and a negative zero are one.
  std::mt19937 random(7);
  std::uniform_real_distribution<double> offset(-0.6 * SIZE, 0.6 * SIZE), small(-3 * SIZE, 3 * SIZE);
  for (double far : kFar) {
    SCOPED_TRACE(far);
    PointGrid grid(SIZE);
    std::vector<std::array<double, 3>> a, b;
    for (int i = 0; i < 300; ++i) {
      // Right at a border of cells in y for a third of them.
      const double y = i % 3 == 0 ? std::round(small(random) / SIZE) * SIZE : small(random);
      std::array<double, 3> p = {far + small(random), y, i % 5 == 0 ? 0.0 : small(random)};
      std::array<double, 3> q = {p[0] + offset(random), p[1] + offset(random), p[2] + offset(random)};
      if (i % 5 == 0) q[2] = -0.0;
      if (std::hypot(q[0] - p[0], q[1] - p[1], q[2] - p[2]) >= SIZE) continue;
      a.push_back(p);
      b.push_back(q);
    }
    ASSERT_GT(a.size(), 100u);
    for (size_t i = 0; i < a.size(); ++i) grid.add(a[i][0], a[i][1], a[i][2], static_cast<int>(i));
    for (size_t i = 0; i < b.size(); ++i) {
      const auto got = offered(grid, b[i][0], b[i][1], b[i][2]);
      ASSERT_EQ(got.count(static_cast<int>(i)), 1u) << i;
      EXPECT_EQ(got.at(static_cast<int>(i)), 1) << i;
    }
  }
}

}  // namespace
