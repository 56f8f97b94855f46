// Cut with on a field of n scattered lines of which 40 % cross the cutting
// line, as the user runs it (the edge picked, All, OK), for 10,000 and
// 40,000 lines: short ones of up to 4 m, and with the crossing ones long,
// of up to the field's side and nearly across the cutting line. After the
// cut the tools' repair draws again what lies near the changed places.
#include <benchmark/benchmark.h>

#include <cmath>
#include <random>

#include "bench_drawings.h"
#include "display/command_buffer.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "model/undo.h"
#include "tools/trim_tools.h"

namespace {

// The cutting line y = 0 first, then the field of about 3 m a line around it.
void build(int n, bool long_crossing) {
  elem_free_all();
  main_init_defaults();
  undo_record(UNDO_CLEAR, 0);
  std::mt19937 rng(3);
  const double side = std::sqrt(3.0 * n);
  std::uniform_real_distribution<double> pos(0, side), u(0, 1), turn(0, 6.283185307179586);
  elem_new_line(0, 1, 0, -1.0, 0.0, side + 1.0, 0.0);
  for (int i = 0; i < n; ++i) {
    const double a = turn(rng);
    if (i % 5 < 2) {
      // Crossing y = 0 at a random x, a short line at an angle of at least
      // 30 degrees, a long one within 10 degrees of upright.
      const double l = long_crossing ? 4.0 + side * u(rng) : 0.5 + 3.5 * u(rng);
      const double b = long_crossing ? 1.3963 + 0.3491 * u(rng) : 0.5236 + 2.0944 * u(rng);
      const double t = 0.1 + 0.8 * u(rng), x = pos(rng);
      elem_new_line(0, 0, 0, x - t * l * std::cos(b), -t * l * std::sin(b), x + (1 - t) * l * std::cos(b),
                    (1 - t) * l * std::sin(b));
    } else {
      const double x = pos(rng), y = 5.0 + pos(rng) * (i % 2 ? 1 : -1), l = 0.5 + 3.5 * u(rng);
      elem_new_line(0, 0, 0, x, y, x + l * std::cos(a), y + l * std::sin(a));
    }
  }
  bench_drawings::show_plan(800, 600);
}

// state.range(0) lines, state.range(1) 1 for long crossing lines.
void BM_CutWithScattered(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    build(static_cast<int>(state.range(0)), state.range(1) != 0);
    state.ResumeTiming();
    bench_drawings::Scripted s;
    s.script.click_world(1, -0.9, 0.0).key("s_deffi_all").key("s_deffi_ok").key("p_nop");
    tool_line_cut();
    pending_command = "nop";
  }
  state.counters["elements"] = elem_count();
}
BENCHMARK(BM_CutWithScattered)
    ->ArgNames({"lines", "long"})
    ->Args({10000, 0})
    ->Args({40000, 0})
    ->Args({10000, 1})
    ->Args({40000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

// A 100 m site: 40 % long lines across it in two bands (y 10 to 40 and 60
// to 90, each a little tilted), 60 % short lines of 0.5 to 4 m over the
// whole site, and the cutting line x = 50 first, crossing every long line
// and none of the short ones near it. More lines make the site denser, not
// larger: every long line crosses the places of many others.
void build_site(int n) {
  elem_free_all();
  main_init_defaults();
  undo_record(UNDO_CLEAR, 0);
  std::mt19937 rng(90);
  std::uniform_real_distribution<double> u(0, 1), turn(0, 6.283185307179586);
  elem_new_line(0, 1, 0, 50.0, -1.0, 50.0, 101.0);
  for (int i = 0; i < n; ++i) {
    if (i % 5 < 2) {
      const double y = (i % 5 == 0 ? 10.0 : 60.0) + 30.0 * u(rng), tilt = 6.0 * (u(rng) - 0.5);
      elem_new_line(0, 0, 0, 0.2 * u(rng), y - tilt, 100.0 - 0.2 * u(rng), y + tilt);
    } else {
      double x = 100.0 * u(rng);
      if (std::fabs(x - 50.0) < 4.5) x += x < 50.0 ? -4.5 : 4.5;
      const double y = 100.0 * u(rng), a = turn(rng), l = 0.5 + 3.5 * u(rng);
      elem_new_line(0, 0, 0, x, y, x + l * std::cos(a), y + l * std::sin(a));
    }
  }
  bench_drawings::show_plan(800, 600);
}

// Cut with, All, on state.range(0) lines of that site.
void BM_CutWithAmongLongLines(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    build_site(static_cast<int>(state.range(0)));
    state.ResumeTiming();
    bench_drawings::Scripted s;
    s.script.click_world(1, 50.0, 100.5).key("s_deffi_all").key("s_deffi_ok").key("p_nop");
    tool_line_cut();
    pending_command = "nop";
  }
  state.counters["elements"] = elem_count();
}
// 4 times the lines: 3,500 and 14,000, and 14,000 and 56,000, past the
// 40,000 lines above which the plan index files elements in cells.
BENCHMARK(BM_CutWithAmongLongLines)
    ->ArgNames({"lines"})
    ->Arg(3500)
    ->Arg(14000)
    ->Arg(56000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(2);

}  // namespace
