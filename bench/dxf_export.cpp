// Writing the DXF file of a mixed site plan of 100,000 and 1,000,000
// elements, everything marked, to a stream that counts and discards its
// bytes: the time it takes, the size of the file and the memory the
// writing needs at its peak beside the drawing's own (peak_MB, the growth
// of the process's resident set over the drawing), against what the
// drawing holds (drawing_MB). Run one size at a time (--benchmark_filter)
// so that one drawing's freed memory does not hide the next one's.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "bench_drawings.h"
#include "display/outdev.h"
#include "display/view.h"
#include "exchange/dxf_common.h"
#include "exchange/dxf_writer.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "quiet_stdout.h"

namespace {

// The mixed plan of the 2D export benchmarks: blocks of 100 elements with
// lines, arcs and circles, texts, chain dimensions, walls, hatches, Bezier
// curves, 3D lines, meshes, a camera, rooms and lights.
constexpr bench_drawings::Mix EXPORT_MIX{8, 10, 15, 4, 5, 3, true};

// A line of /proc/self/status in megabytes ("VmRSS", "VmHWM").
double status_mb(const char* key) {
  std::ifstream in("/proc/self/status");
  for (std::string line; std::getline(in, line);)
    if (line.rfind(key, 0) == 0) return std::stod(line.substr(line.find(':') + 1)) / 1024.0;
  return 0.0;
}

ssize_t count_bytes(void* cookie, const char*, size_t n) {
  *static_cast<long long*>(cookie) += static_cast<long long>(n);
  return static_cast<ssize_t>(n);
}

void BM_DxfOfMixed(benchmark::State& state) {
  const int elements = static_cast<int>(state.range(0));
  main_init_defaults();
  outdev_init_screen_slots();
  view_init(0);
  bench_drawings::use_staged_fonts();
  const double before = status_mb("VmRSS");
  bench_drawings::mixed(elements, EXPORT_MIX);
  const double drawing = status_mb("VmRSS") - before;
  dxf_set_unit(DXF_UNIT_M);
  long long bytes = 0;
  double peak = 0.0;
  for (auto _ : state) {
    state.PauseTiming();
    for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 1;
    // The peak from here on.
    std::ofstream("/proc/self/clear_refs") << "5";
    const double start = status_mb("VmRSS");
    state.ResumeTiming();
    bytes = 0;
    cookie_io_functions_t io{nullptr, count_bytes, nullptr, nullptr};
    std::FILE* f = fopencookie(&bytes, "w", io);
    QuietStdout quiet;
    if (!dxf_write(f, DXF_OUT_2D)) state.SkipWithError("the file could not be written");
    std::fclose(f);
    quiet.restore();
    state.PauseTiming();
    peak = std::max(peak, status_mb("VmHWM") - start);
    state.ResumeTiming();
  }
  state.counters["file_MB"] = static_cast<double>(bytes) / 1e6;
  state.counters["drawing_MB"] = drawing;
  state.counters["peak_MB"] = peak;
  drawing_free();
}
BENCHMARK(BM_DxfOfMixed)
    ->Arg(100000)
    ->Arg(1000000)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

}  // namespace
