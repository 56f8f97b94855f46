// The order in which the search for crossings meets a face's corners.

#include "model/face_crossings.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

namespace {

// Many corners are sorted another way than few: both must give the order
// of the comparison by x, then y, then number, in which -0 is 0. The
// places are drawn from few values, so that many share an x, a y or
// both, among them -0 and 0, the smallest and largest numbers and
// numbers below the normal range.
TEST(FaceCrossingsPlaces, ManyOrFewAreSortedAsByComparison) {
  const std::vector<double> values = {-0.0,    0.0,      1.0,     -1.0,     2.5,       -2.5, 1e-310, -1e-310,
                                      DBL_MIN, -DBL_MIN, DBL_MAX, -DBL_MAX, 1e9 + 0.5, -1e9, 3e-8,   0.1};
  auto before = [](const FaceCrossings::Placed& a, const FaceCrossings::Placed& b) {
    return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.node < b.node)));
  };
  std::mt19937 random(7);
  for (const int n : {3, 100, 5000, 70000})
    for (const int kinds : {2, 5, 16}) {
      SCOPED_TRACE(std::to_string(n) + " places of " + std::to_string(kinds) + " values");
      std::uniform_int_distribution<int> pick(0, kinds - 1);
      std::vector<FaceCrossings::Placed> places;
      for (int i = 0; i < n; ++i)
        places.push_back(
            {values[static_cast<size_t>(pick(random))], values[static_cast<size_t>(pick(random))], i});
      // Far apart too: every x its own.
      if (kinds == 16)
        for (FaceCrossings::Placed& p : places) p.x = (p.node % 2 ? -1 : 1) * (p.node * 0.37 + 1e-3);
      std::vector<FaceCrossings::Placed> want = places;
      std::sort(want.begin(), want.end(), before);
      FaceCrossings::sort_places(places);
      ASSERT_EQ(places.size(), want.size());
      int wrong = 0;
      for (size_t i = 0; i < places.size(); ++i)
        if (places[i].node != want[i].node && ++wrong <= 3)
          ADD_FAILURE() << "at " << i << ": corner " << places[i].node << " where " << want[i].node;
      EXPECT_EQ(wrong, 0);
    }
}

}  // namespace
