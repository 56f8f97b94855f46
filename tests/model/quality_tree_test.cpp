// The tree that finds the best ear and the first ear above a value,
// against a plain walk over the values.

#include "model/quality_tree.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr double NONE = -2;

int first_where(const std::vector<double>& v, int from, double value, bool or_equal) {
  for (int k = std::max(from, 0); k < static_cast<int>(v.size()); ++k)
    if (or_equal ? v[static_cast<size_t>(k)] >= value : v[static_cast<size_t>(k)] > value) return k;
  return -1;
}

double max_from(const std::vector<double>& v, int from) {
  double m = NONE;
  for (int k = from; k < static_cast<int>(v.size()); ++k) m = std::max(m, v[static_cast<size_t>(k)]);
  return m;
}

// Sizes on both sides of the steps where the tree grows a level; values
// from a few, so that many are equal, set in runs and one by one.
TEST(QualityTree, FindsWhatAWalkOverTheValuesFinds) {
  std::mt19937 random(11);
  for (const int n : {1, 2, 7, 8, 9, 63, 64, 65, 511, 512, 513, 4097}) {
    SCOPED_TRACE(std::to_string(n) + " positions");
    QualityTree tree;
    tree.reset(n, NONE);
    std::vector<double> v(static_cast<size_t>(n), NONE);
    std::uniform_int_distribution<int> at(0, n - 1), kind(0, 5);
    const double values[] = {NONE, -1, 0, 0.25, 0.5, 1.0 + 1e-12};
    for (int step = 0; step < 3000; ++step) {
      const int k = at(random);
      const double value = values[kind(random)];
      // Now and then a run of positions alike, as the cuts of a disc leave.
      const int run = step % 50 == 0 ? std::min(n - k, 40) : 1;
      for (int j = k; j < k + run; ++j) {
        tree.set(j, value);
        v[static_cast<size_t>(j)] = value;
      }
      ASSERT_EQ(tree.best(), max_from(v, 0));
      ASSERT_EQ(tree.at(k), v[static_cast<size_t>(k)]);
      const int from = at(random);
      const double asked = values[kind(random)];
      for (const bool or_equal : {false, true})
        ASSERT_EQ(tree.first_where(from, asked, or_equal), first_where(v, from, asked, or_equal))
            << "from " << from << " for " << asked << (or_equal ? " or equal" : "");
      ASSERT_EQ(tree.max_from(from), max_from(v, from)) << "from " << from;
    }
    EXPECT_EQ(tree.first_where(n, -10, true), -1);
  }
}

}  // namespace
