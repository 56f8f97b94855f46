// An edit of 100 elements in the mixed site plan of 100,000 and 1,000,000
// elements: one Move of the last block's 100 elements as the move tool
// makes it (the joints of its walls planned, the undo step, the selection
// moved and fitted, the places it left and took drawn anew, the selection
// ended) and its Undo with the places it changes drawn anew. The cost
// should follow the 100 elements, not the drawing: the figures give each
// part's share in milliseconds, the elements the places drew and the full
// redraws made (none). BM_MoveHundredFullRedraw shows the same edit with
// the selection erased and drawn and the whole view drawn after the Undo,
// for comparison.
#include <benchmark/benchmark.h>

#include <chrono>

#include "bench_drawings.h"
#include "display/draw.h"
#include "display/redraw_changes.h"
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
// The first redraw of changes: the whole view and the index of the reach.
double first_ms = 0.0;
void build(int elements) {
  if (built_size == elements) return;
  if (built_size) drawing_free();
  built_size = elements;
  main_init_defaults();
  bench_drawings::use_staged_fonts();
  undo_record(UNDO_CLEAR, 0);
  bench_drawings::mixed(elements);
  bench_drawings::show_plan(800, 600);
  const Clock::time_point t = Clock::now();
  view_redraw_changes();
  first_ms = std::chrono::duration<double, std::milli>(Clock::now() - t).count();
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

void BM_MoveHundred(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  // The first edit after a drawing is loaded or made looks once over the
  // whole of it for marked points; the runs measure the edits after it.
  {
    mark_last_block();
    view_redraw_changes_before_edit();
    const WallJointPlan joints = wall_joints_of_marked();
    undo_record(UNDO_CHANGE, 0);
    xform_move_marked(1.0, 0, 0);
    tool_refit_wall_joints(joints);
    view_redraw_changes();
    select_clear(0);
    view_redraw_changes_before_edit();
    undo_step_back();
    view_redraw_changes();
  }
  double plan = 0, record = 0, move = 0, fit = 0, places = 0, clear = 0, undo = 0, undo_places = 0;
  double dx = 1.0;
  int runs = 0;
  const uint64_t drawn = draw_places_elements;
  const uint32_t full = draw_full_count;
  for (auto _ : state) {
    state.PauseTiming();
    mark_last_block();
    state.ResumeTiming();
    Clock::time_point t = Clock::now();
    const WallJointPlan joints = wall_joints_of_marked();
    plan += ms_since(t);
    view_redraw_changes_before_edit();
    undo_record(UNDO_CHANGE, 0);
    record += ms_since(t);
    xform_move_marked(dx, 0, 0);
    move += ms_since(t);
    tool_refit_wall_joints(joints);
    fit += ms_since(t);
    view_redraw_changes();
    places += ms_since(t);
    select_clear(0);
    clear += ms_since(t);
    view_redraw_changes_before_edit();
    undo_step_back();
    undo += ms_since(t);
    view_redraw_changes();
    undo_places += ms_since(t);
    ++runs;
  }
  for (auto [name, v] : {std::pair{"plan_joints", plan},
                         {"undo_record", record},
                         {"move", move},
                         {"fit", fit},
                         {"places", places},
                         {"select_clear", clear},
                         {"undo", undo},
                         {"undo_places", undo_places},
                         {"total", plan + record + move + fit + places + clear + undo + undo_places}})
    state.counters[name] = v / runs;
  state.counters["drawn"] = static_cast<double>(draw_places_elements - drawn) / runs;
  state.counters["full_redraws"] = draw_full_count - full;
  state.counters["first_ms"] = first_ms;
}
BENCHMARK(BM_MoveHundred)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_MoveHundredFullRedraw(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  double erase = 0, draw = 0, redraw = 0;
  double dx = 1.0;
  int runs = 0;
  for (auto _ : state) {
    state.PauseTiming();
    mark_last_block();
    const WallJointPlan joints = wall_joints_of_marked();
    undo_record(UNDO_CHANGE, 0);
    state.ResumeTiming();
    Clock::time_point t = Clock::now();
    draw_selected(DRAW_ERASE);
    erase += ms_since(t);
    state.PauseTiming();
    xform_move_marked(dx, 0, 0);
    tool_refit_wall_joints(joints);
    state.ResumeTiming();
    t = Clock::now();
    draw_selected(DRAW_NORMAL);
    draw += ms_since(t);
    state.PauseTiming();
    select_clear(0);
    undo_step_back();
    state.ResumeTiming();
    t = Clock::now();
    view_redraw();
    redraw += ms_since(t);
    ++runs;
  }
  state.counters["erase"] = erase / runs;
  state.counters["draw"] = draw / runs;
  state.counters["redraw"] = redraw / runs;
}
BENCHMARK(BM_MoveHundredFullRedraw)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
