// The box grid of the tools' repair answers as a look at every box would,
// for boxes of every size and layout.

#include "tools/box_grid.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

using Box = BoxGrid::Box;

bool meets_by_look(const std::vector<Box>& boxes, const Box& b) {
  return std::any_of(boxes.begin(), boxes.end(), [&b](const Box& a) {
    return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
  });
}

Box around(const std::vector<Box>& boxes) {
  Box all = boxes.front();
  for (const Box& b : boxes) {
    all.xmin = std::min(all.xmin, b.xmin);
    all.ymin = std::min(all.ymin, b.ymin);
    all.xmax = std::max(all.xmax, b.xmax);
    all.ymax = std::max(all.ymax, b.ymax);
  }
  return all;
}

TEST(BoxGrid, AnswersAsALookAtEveryBox) {
  struct Layout {
    const char* what;
    int boxes;
    double area_w, area_h;  // where the boxes lie
    double small, large;    // their sizes, mostly small
    double large_share;
    double large_height = 1;  // of the large boxes, to their width
  };
  const Layout layouts[] = {
      {"small boxes apart", 2000, 100, 100, 0.1, 0.1, 0},
      {"small boxes packed over each other", 2000, 5, 5, 1, 1, 0},
      {"a few boxes across all the others", 2000, 100, 100, 0.5, 150, 0.01},
      {"many boxes across all the others", 1000, 100, 100, 0.5, 150, 0.3},
      {"a long thin strip", 2000, 1000, 0.01, 0.2, 0.2, 0},
      {"points (boxes of no size)", 500, 10, 10, 0, 0, 0},
      {"two clusters far apart", 2000, 1e6, 1, 0.3, 0.3, 0},
      // Long boxes over several grids' cells, and questions over many
      // cells, answered by the cells inside them and those along their
      // border.
      {"long lines among short ones", 4000, 100, 100, 0.3, 60, 0.4},
      {"long lines only", 1500, 100, 100, 40, 90, 0.5},
      // Cells as wide and as high as typical boxes, each way on its own.
      {"long flat boxes among small ones", 4000, 100, 100, 2, 100, 0.4, 0.05},
      {"long upright boxes among small ones", 4000, 100, 100, 2, 100, 0.4, 20},
      {"flat boxes only", 1500, 100, 100, 100, 100, 1, 0.02},
  };
  std::mt19937 rng(5);
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.what);
    std::uniform_real_distribution<double> x(0, l.area_w), y(0, l.area_h), u(0, 1);
    auto random_box = [&](double size, double height = 1) {
      const double bx = x(rng), by = y(rng);
      const double w = size * u(rng), h = size * u(rng) * height;
      return height > 1 ? Box{bx, by, bx + w / height, by + h / height} : Box{bx, by, bx + w, by + h};
    };
    std::vector<Box> boxes;
    for (int i = 0; i < l.boxes; ++i)
      boxes.push_back(u(rng) < l.large_share ? random_box(l.large, l.large_height) : random_box(l.small));
    const BoxGrid grid(boxes, around(boxes));
    int met = 0;
    for (int q = 0; q < 3000; ++q) {
      // Questions inside and beyond the boxes' area, of all sizes, some
      // touching a box's border exactly.
      Box b = random_box(q % 3 == 0 ? l.large : l.small);
      if (q % 7 == 0) {
        const Box& k = boxes[static_cast<std::size_t>(q) % boxes.size()];
        b = Box{k.xmax, k.ymax, k.xmax + 0.01, k.ymax + 0.01};
      }
      if (q % 11 == 0) b = Box{b.xmin - 2 * l.area_w, b.ymin, b.xmax - 2 * l.area_w, b.ymax};
      const bool expected = meets_by_look(boxes, b);
      met += expected;
      ASSERT_EQ(grid.meets_any(b), expected)
          << "question " << q << ": " << b.xmin << " " << b.ymin << " " << b.xmax << " " << b.ymax;
    }
    EXPECT_GT(met, 0);
  }
}

}  // namespace
