// The mixed site plan of 1,000,000 elements loaded as the program loads it
// (the redraw table of the display installed, the plan drawn whole after
// the load), then edits of 100 elements: the first edit after the load
// against a later one. The first should not pay for work the load left
// (goal: within twice a later one). BM_LoadRoute gives the load as
// Project > Load runs it (file chooser answered, the redraw at its end)
// against the load at start-up (redraws held, the command loop fitting and
// drawing the view after it): the same work, which should take the same
// time.
#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "bench_drawings.h"
#include "display/display_init.h"
#include "display/draw.h"
#include "display/redraw_changes.h"
#include "display/select.h"
#include "display/view.h"
#include "display/view_commands.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "model/files/kavfile.h"
#include "model/files/load_save.h"
#include "model/redraw.h"
#include "model/ui.h"
#include "model/undo.h"
#include "model/wall_outline.h"
#include "model/xform.h"
#include "tools/tool_common.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int ELEMENTS = 1000000;

std::string drawing;
void remove_file() {
  if (!drawing.empty()) std::filesystem::remove(drawing);
}
const int cleanup = std::atexit(remove_file);

double ms_since(Clock::time_point t) {
  return std::chrono::duration<double, std::milli>(Clock::now() - t).count();
}

// The drawing on file once per run, the display's tables installed and an
// empty drawing open on a plan view of 800 x 600 pixels.
void prepare() {
  if (drawing.empty()) {
    drawing = (std::filesystem::temp_directory_path() /
               ("kavro-bench-load-edit-" + std::to_string(::getpid()) + ".kav"))
                  .string();
    main_init_defaults();
    bench_drawings::use_staged_fonts();
    bench_drawings::mixed(ELEMENTS);
    kavfile_write_file(drawing, kavfile_write_drawing, "open", "write");
    display_init();
    UiTable t = ui();
    t.filesel_choose = [](const char*, const char*, int, const char*) { return drawing; };
    ui_install(t);
  }
  undo_record(UNDO_CLEAR, 0);
  drawing_free();
  drawing_init();
  malloc_trim(0);
  drawing_modified = 0;
  redraw_changes_reset();
  bench_drawings::show_plan(800, 600);
}

// One Move of the last block's 100 elements as the move tool makes it, the
// places drawn anew, and its Undo with its places.
void move_hundred() {
  ElemHeader* e = elem_list_tail;
  for (int i = 0; i < 100 && e; ++i, e = e->previous) e->mark = 1;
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

void BM_FirstEditAfterLoad(benchmark::State& state) {
  double load = 0, first = 0, later = 0;
  uint32_t full = 0;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    Clock::time_point t = Clock::now();
    kavfile_load_drawing(1, drawing.c_str());
    view_zoom_to_extents(0);  // fits and draws the plan whole
    load += ms_since(t);
    const uint32_t full_before = draw_full_count;
    t = Clock::now();
    move_hundred();
    first += ms_since(t);
    full += draw_full_count - full_before;
    t = Clock::now();
    move_hundred();
    later += ms_since(t);
  }
  const double n = static_cast<double>(state.iterations());
  state.counters["load_ms"] = load / n;
  state.counters["first_edit_ms"] = first / n;
  state.counters["later_edit_ms"] = later / n;
  state.counters["first_per_later"] = first / later;
  state.counters["first_full_redraws"] = full / n;
}
BENCHMARK(BM_FirstEditAfterLoad)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// 0: Project > Load; 1: the load at start-up, as the program starts.
void BM_LoadRoute(benchmark::State& state) {
  const bool at_start = state.range(0) == 1;
  for (auto _ : state) {
    state.PauseTiming();
    prepare();
    state.ResumeTiming();
    if (at_start) {
      RedrawTable quiet = redraw();
      quiet.view_zoom_to_extents = redraw_silent::mode;
      const RedrawTable before = redraw_install(quiet);
      view_redraw_hold();
      kavfile_load_start_drawing(drawing);
      view_redraw_release(true);
      redraw_install(before);
      // The command loop as it starts: the view fitted and drawn.
      view_zoom_to_extents(0);
    } else {
      // The interface draws the view after the load's refresh.
      kavfile_load_drawing(0, "");
      view_redraw();
    }
    state.PauseTiming();
    if (elem_count() != ELEMENTS) state.SkipWithError("elements lost");
    state.ResumeTiming();
  }
  state.SetLabel(at_start ? "start-up" : "menu");
}
BENCHMARK(BM_LoadRoute)->Arg(0)->Arg(1)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
