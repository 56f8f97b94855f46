// An edit of 100 elements in the mixed site plan of 100,000 and 1,000,000
// elements: one Move of the last block's 100 elements as the move tool
// makes it (the joints of its walls planned, the undo step, the selection
// erased, moved, fitted and drawn, the selection ended) and its Undo with
// the redraw. The cost should follow the 100 elements, not the drawing:
// the figures give each part's share in milliseconds.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_drawings.h"
#include "display/draw.h"
#include "display/select.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "model/undo.h"
#include "model/wall_outline.h"
#include "model/xform.h"
#include "tools/tool_common.h"

namespace {

using Clock = std::chrono::steady_clock;

int built_size = 0;
void build(int elements) {
  if (built_size == elements) return;
  if (built_size) drawing_free();
  built_size = elements;
  main_init_defaults();
  undo_record(UNDO_CLEAR, 0);
  bench_drawings::mixed(elements);
  bench_drawings::show_plan(800, 600);
}

void mark_last_block() {
  ElemHeader* e = elem_list_tail;
  for (int i = 0; i < 100 && e; ++i, e = e->previous) e->mark = 1;
}

double ms_since(Clock::time_point& t) {
  const Clock::time_point now = Clock::now();
  const double ms = std::chrono::duration<double, std::milli>(now - t).count();
  t = now;
  return ms;
}

// Each part's time in milliseconds, summed over the runs.
struct Parts {
  double plan = 0, record = 0, erase = 0, move = 0, fit = 0, draw = 0, clear = 0, undo = 0, redraw = 0;
};

// One Move of the marked elements by dx and its Undo, as the move tool and
// the Undo command make them.
void move_and_undo(double dx, Parts& p) {
  Clock::time_point t = Clock::now();
  const WallJointPlan joints = wall_joints_of_marked();
  p.plan += ms_since(t);
  undo_record(UNDO_CHANGE, 0);
  p.record += ms_since(t);
  draw_selected(DRAW_ERASE);
  p.erase += ms_since(t);
  xform_move_marked(dx, 0, 0);
  p.move += ms_since(t);
  tool_refit_wall_joints(joints);
  p.fit += ms_since(t);
  draw_selected(DRAW_NORMAL);
  p.draw += ms_since(t);
  select_clear(0);
  p.clear += ms_since(t);
  undo_step_back();
  p.undo += ms_since(t);
  view_redraw();
  p.redraw += ms_since(t);
}

void BM_MoveHundred(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  // The first edit after a drawing is loaded or made looks once over the
  // whole of it for marked points; the runs measure the edits after it.
  Parts first;
  mark_last_block();
  move_and_undo(1.0, first);
  Parts p;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mark_last_block();
    state.ResumeTiming();
    move_and_undo(1.0, p);
    ++runs;
  }
  for (auto [name, v] : {std::pair{"plan_joints", p.plan},
                         {"undo_record", p.record},
                         {"erase", p.erase},
                         {"move", p.move},
                         {"fit", p.fit},
                         {"draw", p.draw},
                         {"select_clear", p.clear},
                         {"undo", p.undo},
                         {"redraw", p.redraw}})
    state.counters[name] = v / runs;
}
BENCHMARK(BM_MoveHundred)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
