// Edits whose cost must follow what they change, not the square of the
// drawing: Cut with and Attach on every line of a drawing of 10,000 and of
// 100,000 lines, a Series of 1,000 copies of a grouped block of 100 in a
// drawing of 100,000 and of 1,000,000 elements, and one wall added with a
// full undo history in drawings of those sizes.
#include <benchmark/benchmark.h>

#include <functional>
#include <random>

#include "bench_drawings.h"
#include "display/command_buffer.h"
#include "display/draw.h"
#include "display/select.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "model/layers.h"
#include "model/undo.h"
#include "model/xform.h"
#include "tools/edit_tools.h"
#include "tools/trim_tools.h"

namespace {

// n vertical lines side by side over [-1, 1] in y (cut by y = 0) or over
// [1, 2] (attached to y = 0), and the horizontal line y = 0 as the first
// element, the view on all of them.
void build_lines(int n, bool crossing) {
  elem_free_all();
  main_init_defaults();
  undo_record(UNDO_CLEAR, 0);
  const double width = 0.01 * n;
  elem_new_line(0, 1, 0, -1.0, 0.0, width + 1.0, 0.0);
  for (int i = 0; i < n; ++i) {
    const double x = 0.01 * i + 0.005;
    if (crossing)
      elem_new_line(0, 0, 0, x, -1.0, x, 1.0);
    else
      elem_new_line(0, 0, 0, x, 1.0, x, 2.0);
  }
  bench_drawings::show_plan(800, 600);
}

// One round of the tool as the user drives it: the edge picked at its
// left end, All, OK, then Escape.
void run_edge_tool(void (*tool)()) {
  bench_drawings::Scripted s;
  s.script.click_world(1, -0.9, 0.0).key("s_deffi_all").key("s_deffi_ok").key("p_nop");
  tool();
  pending_command = "nop";
}

void BM_LineCutWith(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    build_lines(n, true);
    state.ResumeTiming();
    run_edge_tool(tool_line_cut);
  }
  state.counters["elements"] = elem_count();
}
BENCHMARK(BM_LineCutWith)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_LineAttach(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    build_lines(n, false);
    state.ResumeTiming();
    run_edge_tool(tool_line_attach);
  }
  state.counters["elements"] = elem_count();
}
BENCHMARK(BM_LineAttach)
    ->Arg(10000)
    ->Arg(30000)
    ->Arg(100000)
    ->Arg(300000)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The mixed site plan of n elements with one grouped block of 100 lines
// marked at its end.
void build_plan_with_block(int n) {
  elem_free_all();
  main_init_defaults();
  undo_record(UNDO_CLEAR, 0);
  bench_drawings::mixed(n);
  const uint16_t g = ++group_counter;
  for (int i = 0; i < 100; ++i) {
    elem_new_line(0, 0, 0, 0.1 * i, -50.0, 0.1 * i, -49.0);
    elem_list_tail->group = g;
    elem_list_tail->mark = 1;
  }
}

void BM_Series(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    build_plan_with_block(n);
    state.ResumeTiming();
    edit_make_series(1000, [](ElemHeader* e, int) { xform_move_element(e, 20.0, 0.0, 0.0); });
  }
  state.counters["elements"] = elem_count();
}
BENCHMARK(BM_Series)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(6);

// One wall as the wall tool records it, after 40 such walls have filled
// the undo history.
void BM_AddWallFullHistory(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  elem_free_all();
  main_init_defaults();
  undo_record(UNDO_CLEAR, 0);
  bench_drawings::mixed(n);
  double x = 0.0;
  auto add_wall = [&x] {
    bench_drawings::small_wall(x, -100.0);
    undo_record(UNDO_CREATED, 1);
    x += 4.0;
  };
  for (int i = 0; i < 40; ++i) add_wall();
  for (auto _ : state) add_wall();
  state.counters["elements"] = elem_count();
}
BENCHMARK(BM_AddWallFullHistory)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMicrosecond)->Iterations(200);

}  // namespace
