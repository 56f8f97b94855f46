#include "model/wall_index.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "model/elem.h"
#include "support/model_fixture.h"
#include "support/wall_fixture.h"

namespace {

using WallIndexTest = ModelTest;

// Whatever the size of the box asked about, from a point to far more than
// the grid covers, and whatever the walls' sizes, the index offers every
// wall whose box overlaps it (each grown by the pad), each once, in
// ascending order: the walk over the grid's cells and the test of every
// box give the same walls.
TEST_F(WallIndexTest, OffersEveryWallNearABoxOfAnySize) {
  std::mt19937 rng(11);
  std::uniform_real_distribution<double> pos(0.0, 200.0), len(0.5, 6.0), turn(0.0, 6.283185307179586);
  std::vector<WallElem*> walls;
  for (int i = 0; i < 400; ++i) {
    const double x = pos(rng), y = pos(rng), a = turn(rng), l = len(rng);
    walls.push_back(new_axis_wall(x, y, x + l * std::cos(a), y + l * std::sin(a), 0.12, "brick"));
  }
  // A long wall across the whole plan, one far away and one of no length.
  walls.push_back(new_axis_wall(-50, 100, 250, 100, 0.12, "brick"));
  walls.push_back(new_axis_wall(1e6, 1e6, 1e6 + 3, 1e6, 0.12, "brick"));
  walls.push_back(new_axis_wall(40, 40, 40, 40, 0.12, "brick"));
  const WallIndex index(walls);

  std::uniform_real_distribution<double> size(0.0, 1.0);
  for (double extent : {0.0, 0.3, 5.0, 40.0, 150.0, 500.0, 5e6}) {
    for (double pad : {0.0, 0.01, 2.0}) {
      for (int k = 0; k < 20; ++k) {
        const double x = pos(rng) - 50.0, y = pos(rng) - 50.0;
        const WallBox box{x, y, x + extent * size(rng), y + extent * size(rng)};
        std::vector<std::size_t> want;
        for (std::size_t i = 0; i < walls.size(); ++i) {
          const WallBox b = wall_plan_box(*walls[i]);
          if (b.xmin - pad <= box.xmax + pad && b.xmax + pad >= box.xmin - pad &&
              b.ymin - pad <= box.ymax + pad && b.ymax + pad >= box.ymin - pad)
            want.push_back(i);
        }
        const std::vector<std::size_t> got = index.near(box, pad);
        EXPECT_TRUE(std::is_sorted(got.begin(), got.end()));
        EXPECT_EQ(std::adjacent_find(got.begin(), got.end()), got.end());
        for (std::size_t i : want)
          EXPECT_TRUE(std::binary_search(got.begin(), got.end(), i))
              << "wall " << i << " missed for a box of " << extent << " m, pad " << pad;
      }
    }
  }
}

}  // namespace
