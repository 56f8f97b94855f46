// An edit of 100 elements in the mixed site plan of 100,000 and 1,000,000
// elements: one Move of the last block's 100 elements as the move tool
// makes it (the joints of its walls planned, the undo step, the selection
// moved and fitted, the places it left and took drawn anew, the selection
// ended) and its Undo with the places it changes drawn anew. The cost
// should follow the 100 elements, not the drawing: the figures give each
// part's share in milliseconds, the elements the places drew and the full
// redraws made (none). BM_MoveHundredFullRedraw shows the same edit with
// the selection erased and drawn and the whole view drawn after the Undo,
// for comparison. BM_DeleteHundred and BM_CopyHundred give the same for a
// Delete and a Copy of the same elements, as the delete and copy tools make
// them, and their Undo.
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "bench_drawings.h"
#include "display/draw.h"
#include "display/redraw_changes.h"
#include "display/select.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "model/undo.h"
#include "model/wall_outline.h"
#include "model/xform.h"
#include "tools/edit_tools.h"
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

// The milliseconds of each named part of an edit, summed over the runs.
struct Parts {
  std::vector<std::pair<std::string, double>> ms;
  Clock::time_point t;
  std::size_t at = 0;
  void start() {
    at = 0;
    t = Clock::now();
  }
  void lap(const char* name) {
    const double v = ms_since(t);
    if (at == ms.size()) ms.emplace_back(name, 0.0);
    ms[at++].second += v;
  }
  void report(benchmark::State& state, int runs, uint64_t drawn, uint32_t full) const {
    double total = 0;
    for (const auto& [name, v] : ms) {
      state.counters[name] = v / runs;
      total += v;
    }
    state.counters["total"] = total / runs;
    state.counters["drawn"] = static_cast<double>(draw_places_elements - drawn) / runs;
    state.counters["full_redraws"] = draw_full_count - full;
    state.counters["first_ms"] = first_ms;
  }
};

// The delete tool on the last block's 100 elements, and its Undo.
void delete_hundred(Parts* p) {
  auto lap = [p](const char* name) {
    if (p) p->lap(name);
  };
  WallJointPlan joints = wall_joints_of_marked();
  wall_joints_drop_marked(joints);
  lap("plan_joints");
  view_redraw_changes_before_edit();
  undo_record(UNDO_DELETE, 0);
  lap("undo_record");
  elem_purge_marked();
  lap("purge");
  if (tool_refit_wall_joints(joints)) view_redraw_changes();
  lap("fit_places");
  view_redraw_changes_before_edit();
  undo_step_back();
  lap("undo");
  view_redraw_changes();
  lap("undo_places");
}

void BM_DeleteHundred(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  mark_last_block();
  delete_hundred(nullptr);
  select_clear(0);
  Parts parts;
  int runs = 0;
  const uint64_t drawn = draw_places_elements;
  const uint32_t full = draw_full_count;
  for (auto _ : state) {
    state.PauseTiming();
    mark_last_block();
    state.ResumeTiming();
    parts.start();
    delete_hundred(&parts);
    state.PauseTiming();
    select_clear(0);
    state.ResumeTiming();
    ++runs;
  }
  parts.report(state, runs, drawn, full);
}
BENCHMARK(BM_DeleteHundred)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

// The copy tool on the last block's 100 elements with one vector, and its
// Undo.
void copy_hundred(Parts* p) {
  auto lap = [p](const char* name) {
    if (p) p->lap(name);
  };
  view_redraw_changes_before_edit();
  const WallCopyJoints originals = wall_copy_joints();
  lap("copy_joints");
  ElemHeader* const before = elem_list_tail;
  undo_record(UNDO_CREATED, clone());
  std::vector<ElemHeader*> copies;
  for (ElemHeader* e = before ? before->next : elem_list_head; e; e = e->next) copies.push_back(e);
  lap("clone");
  view_redraw_changes();
  lap("places");
  for (ElemHeader* e : copies) xform_move_element(e, 1.0, 0, 0);
  lap("move");
  tool_refit_wall_joints(edit_joints_of_marked_copies(originals));
  lap("fit");
  view_redraw_changes();
  lap("places_moved");
  select_clear(0);
  lap("select_clear");
  view_redraw_changes_before_edit();
  undo_step_back();
  lap("undo");
  view_redraw_changes();
  lap("undo_places");
}

void BM_CopyHundred(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  mark_last_block();
  copy_hundred(nullptr);
  Parts parts;
  int runs = 0;
  const uint64_t drawn = draw_places_elements;
  const uint32_t full = draw_full_count;
  for (auto _ : state) {
    state.PauseTiming();
    mark_last_block();
    state.ResumeTiming();
    parts.start();
    copy_hundred(&parts);
    ++runs;
  }
  parts.report(state, runs, drawn, full);
}
BENCHMARK(BM_CopyHundred)->Arg(100000)->Arg(1000000)->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace
