// The export commands and the drawing's save on the mixed site plan of
// 100,000 and 1,000,000 elements, as the program runs them (everything
// exported, the file written to the temporary folder), to their end and
// with Cancel pressed as soon as the wait box opens: how long the user
// waits for the box, the whole file, and the end after a Cancel. What the
// commands print is no part of the measure. Figures: whether the box was
// shown and the seconds until it was.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "bench_drawings.h"
#include "building/gts_tools.h"
#include "display/outdev.h"
#include "display/view.h"
#include "exchange/dxf_common.h"
#include "exchange/dxf_writer.h"
#include "exchange/m3ds.h"
#include "exchange/svg_writer.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "model/files/load_save.h"
#include "model/settings.h"
#include "model/ui.h"
#include "platform/temp_folder.h"
#include "quiet_stdout.h"

namespace {

using Clock = std::chrono::steady_clock;

std::string target;
bool press_cancel = false;
Clock::time_point started, opened;
bool was_opened = false;

std::string choose(const char*, const char*, int, const char*) { return target; }
// "All objects", graphics.
int ask(const char*, int, const char* const*) { return 1; }
void open_cancel(const char*) {
  if (!was_opened) opened = Clock::now();
  was_opened = true;
}
bool cancelled() { return press_cancel; }

int built_size = 0;
void build(int elements) {
  if (built_size == elements) return;
  if (built_size) drawing_free();
  built_size = elements;
  main_init_defaults();
  outdev_init_screen_slots();
  view_init(0);
  bench_drawings::use_staged_fonts();
  bench_drawings::mixed(elements);
}

// state.range(0) elements, state.range(1) 1 to press Cancel.
void run(benchmark::State& state, const char* suffix, const std::function<void()>& command) {
  build(static_cast<int>(state.range(0)));
  press_cancel = state.range(1) != 0;
  UiTable table;
  table.filesel_choose = choose;
  table.msgbox_ask = ask;
  table.gui_progress_open_cancel = open_cancel;
  table.gui_progress_cancelled = cancelled;
  const UiTable before = ui_install(table);
  target = temp_folder() + "/bench" + suffix;
  import_file = "";
  export_file = "";
  export_path = import_path = temp_folder() + "/";
  dxf_settings.export_scope = DXF_OBJECTS_ALL;
  dxf_settings.export_mode = DXF_OUT_2D;
  QuietStdout quiet;
  double shown_after = 0;
  for (auto _ : state) {
    was_opened = false;
    started = Clock::now();
    command();
    if (was_opened) shown_after = std::chrono::duration<double>(opened - started).count();
  }
  quiet.restore();
  ui_install(before);
  state.counters["box_shown"] = was_opened ? 1 : 0;
  state.counters["box_after_s"] = shown_after;
  state.counters["file_written"] = std::filesystem::exists(target) ? 1 : 0;
  std::filesystem::remove(target);
}

void BM_SvgExport(benchmark::State& state) {
  run(state, ".svg", [] { svg_export(); });
}
void BM_DxfExport(benchmark::State& state) {
  run(state, ".dxf", [] { dxf_export(); });
}
void BM_GtsExport(benchmark::State& state) {
  run(state, ".gts", [] { cmd_p_file_export_gts(); });
}
void BM_3dsExport(benchmark::State& state) {
  run(state, ".3ds", [] { m3ds_export(); });
}
void BM_DrawingSave(benchmark::State& state) {
  run(state, ".kav", [] { kavfile_save_drawing(0); });
}

void sizes(benchmark::internal::Benchmark* b) {
  for (int n : {100000, 1000000})
    for (int cancel : {0, 1}) b->Args({n, cancel});
  b->ArgNames({"elements", "cancel"})->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_SvgExport)->Apply(sizes);
BENCHMARK(BM_DxfExport)->Apply(sizes);
BENCHMARK(BM_GtsExport)->Apply(sizes);
BENCHMARK(BM_3dsExport)->Apply(sizes);
BENCHMARK(BM_DrawingSave)->Apply(sizes);

}  // namespace
