// The 3DS export command on the mixed site plan at three sizes (100,000,
// 200,000 and 1,000,000 elements; 11 meshes a block, 8 of them walls), as
// the program runs it: every element exported, every material asked about
// answered with the default, the file written to the temporary folder, the
// view drawn again at the end. What the export prints is no part of the
// measure. Figures per size: the meshes and walls exported and the file's
// size.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "bench_drawings.h"
#include "display/outdev.h"
#include "display/view.h"
#include "exchange/m3ds.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "model/settings.h"
#include "model/ui.h"
#include "platform/temp_folder.h"
#include "quiet_stdout.h"

namespace {

std::string target;
std::string choose(const char*, const char*, int, const char*) { return target; }
// "All objects" at the scope question, "Use default material" at a missing
// material.
int ask(const char*, int, const char* const*) { return 1; }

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

void BM_3dsOfMixed(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  UiTable table;
  table.filesel_choose = choose;
  table.msgbox_ask = ask;
  const UiTable before = ui_install(table);
  target = temp_folder() + "/bench.3ds";
  import_file = "";
  QuietStdout quiet;
  for (auto _ : state) m3ds_export();
  quiet.restore();
  ui_install(before);
  int meshes = 0;
  for (ElemHeader* e = elem_list_head; e; e = e->next) meshes += e->kind == ELEM_MESH || e->kind == ELEM_WALL;
  state.counters["meshes"] = meshes;
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
  std::filesystem::remove(target);
}
BENCHMARK(BM_3dsOfMixed)
    ->Arg(100000)
    ->Arg(200000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
