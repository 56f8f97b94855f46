// The look of the tools' repair after Cut with and Attach: which boxes of
// the elements near the changed places meet a changed box. The changed
// boxes themselves are asked (as the elements they belong to are near),
// 10,000 and 40,000 of them on a square of about 3 m a box, short lines of
// up to 4 m and, in the second set, 40 % long lines of up to the square's
// side along either axis from the upper half of the square, and as many
// unchanged short elements all over it.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>
#include <vector>

#include "tools/box_grid.h"

namespace {

using Box = BoxGrid::Box;

std::vector<Box> changed(int n, double long_share) {
  std::mt19937 rng(11);
  const double side = std::sqrt(3.0 * n);
  std::uniform_real_distribution<double> pos(0, side), u(0, 1), turn(0, 6.283185307179586);
  std::vector<Box> boxes;
  for (int i = 0; i < n; ++i) {
    const bool is_long = u(rng) < long_share;
    // The long lines start in the upper half of the square.
    const double x = pos(rng), y = is_long ? (1 + u(rng)) * side / 2 : pos(rng);
    // A long line runs along a grid line of the plan, either way.
    const double a = is_long ? (i % 2 ? 0.0 : 1.5707963267948966) : turn(rng);
    const double l = is_long ? side * u(rng) : 0.5 + 3.5 * u(rng);
    const double x2 = x + l * std::cos(a), y2 = y + l * std::sin(a);
    boxes.push_back({std::min(x, x2), std::min(y, y2), std::max(x, x2), std::max(y, y2)});
  }
  return boxes;
}

// state.range(0) boxes, state.range(1) percent of them long.
void BM_RepairLook(benchmark::State& state) {
  const std::vector<Box> boxes = changed(static_cast<int>(state.range(0)), state.range(1) / 100.0);
  // As many unchanged short elements around them, asked as well.
  std::vector<Box> near = changed(static_cast<int>(state.range(0)), 0);
  for (Box& b : near) b = {b.xmin + 0.7, b.ymin + 0.3, b.xmax + 0.7, b.ymax + 0.3};
  Box all = boxes.front();
  for (const Box& b : boxes) {
    all.xmin = std::min(all.xmin, b.xmin);
    all.ymin = std::min(all.ymin, b.ymin);
    all.xmax = std::max(all.xmax, b.xmax);
    all.ymax = std::max(all.ymax, b.ymax);
  }
  int met = 0;
  for (auto _ : state) {
    const BoxGrid grid(boxes, all);
    met = 0;
    for (const Box& b : boxes) met += grid.meets_any(b) ? 1 : 0;
    for (const Box& b : near) met += grid.meets_any(b) ? 1 : 0;
  }
  state.counters["met"] = met;
}
BENCHMARK(BM_RepairLook)
    ->ArgNames({"boxes", "long_percent"})
    ->Args({10000, 0})
    ->Args({40000, 0})
    ->Args({10000, 40})
    ->Args({40000, 40})
    ->Unit(benchmark::kMillisecond);

}  // namespace
