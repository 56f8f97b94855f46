// Splitting one big flat face into triangles, as the GTS import's joining of
// a fine flat mesh makes them: a disc of n rim points, a star, a comb and a
// spiral, by tri_triangulate_faces alone (and, for comparison, a mesh of
// 90,000 faces of four corners); faces that cross themselves (a disc with two
// neighbouring corners swapped, a star drawn in one stroke) and a star with
// every ninth corner doubled, and a zig-zag band with straight runs; and
// the writers that meet such a face: the SVG of the plan (every face edge
// drawn), the 3DS and the GTS export of a drawing that holds the disc
// alone.
#include "model/triangulate.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <numeric>
#include <string>
#include <vector>

#include "bench_drawings.h"
#include "building/solid/gts_file.h"
#include "display/outdev.h"
#include "display/view.h"
#include "exchange/m3ds.h"
#include "exchange/svg_writer.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "model/ui.h"
#include "platform/temp_folder.h"
#include "quiet_stdout.h"

namespace {

constexpr double PI = 3.14159265358979323846;

// A flat disc of radius 10 m, its n rim points anticlockwise.
std::vector<Point3> disc(int n) {
  std::vector<Point3> v;
  for (int i = 0; i < n; ++i)
    v.push_back({10 * std::cos(2 * PI * i / n), 10 * std::sin(2 * PI * i / n), 0, 0});
  return v;
}

// A star of n / 2 points, 10 m out and 6 m in.
std::vector<Point3> star(int n) {
  std::vector<Point3> v;
  for (int i = 0; i < n; ++i) {
    const double r = i % 2 ? 6 : 10;
    v.push_back({r * std::cos(2 * PI * i / n), r * std::sin(2 * PI * i / n), 0, 0});
  }
  return v;
}

// A comb of n / 4 teeth of uneven length on a bar 1 m deep (n + 2 corners).
std::vector<Point3> comb(int n) {
  const int teeth = n / 4;
  std::vector<Point3> v = {{0, 0, 0, 0}, {2.0 * teeth, 0, 0, 0}};
  for (int t = teeth - 1; t >= 0; --t) {
    const double tip = 3 + t * 7 % 5;
    for (Point3 p : {Point3{2.0 * t + 2, tip, 0, 0}, Point3{2.0 * t + 1, tip, 0, 0},
                     Point3{2.0 * t + 1, 1, 0, 0}, Point3{2.0 * t, 1, 0, 0}})
      v.push_back(p);
  }
  return v;
}

// A spiral band 0.5 m wide of n corners, its turns 1 m apart and as many
// as the square root of n / 400: out along its inner edge, back along its
// outer one.
std::vector<Point3> spiral(int n) {
  const int half = n / 2;
  const double turns = std::sqrt(static_cast<double>(n)) / 20;
  std::vector<Point3> v;
  for (int i = 0; i < half; ++i) {
    const double t = 2 * PI * turns * i / half, r = 1 + t / (2 * PI);
    v.push_back({r * std::cos(t), r * std::sin(t), 0, 0});
  }
  for (int i = half - 1; i >= 0; --i) {
    const double t = 2 * PI * turns * i / half, r = 1.5 + t / (2 * PI);
    v.push_back({r * std::cos(t), r * std::sin(t), 0, 0});
  }
  return v;
}

// The disc with the corners n / 2 and n / 2 + 1 swapped: one crossing.
std::vector<Point3> swapped_disc(int n) {
  std::vector<Point3> v = disc(n);
  std::swap(v[static_cast<size_t>(n / 2)], v[static_cast<size_t>(n / 2) + 1]);
  return v;
}

// The star {n/m} with m the odd number nearest n / 3 prime to n, in one
// stroke: corner i at the angle 2 pi m i / n, about n m crossings.
std::vector<Point3> star_stroke(int n) {
  int m = n / 3 | 1;
  while (std::gcd(n, m) != 1) m += 2;
  std::vector<Point3> v;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * PI * static_cast<double>(m) * i / n;
    v.push_back({10 * std::cos(a), 10 * std::sin(a), 0, 0});
  }
  return v;
}

// The star of n corners with every ninth corner doubled (11 % more).
std::vector<Point3> doubled_star(int n) {
  std::vector<Point3> v;
  for (const Point3& p : star(n * 9 / 10)) {
    v.push_back(p);
    if (v.size() % 9 == 0) v.push_back(p);
  }
  return v;
}

// A star-shaped face of n corners at radii between 5 m and 10 m drawn at
// random (seeded), and the same with every hundredth corner doubled.
std::vector<Point3> random_star(int n, bool doubled = false) {
  std::vector<Point3> v;
  uint32_t random = 93;
  for (int i = 0; i < n; ++i) {
    random = random * 1664525u + 1013904223u;
    const double r = 5 + 5.0 * (random >> 8) / (1u << 24);
    v.push_back({r * std::cos(2 * PI * i / n), r * std::sin(2 * PI * i / n), 0, 0});
    if (doubled && i % 100 == 99) v.push_back(v.back());
  }
  return v;
}

// A band 1 m long per corner pair, its upper side up and down in runs:
// every third corner at 1 m, the two between on one line at 0.5 m, its
// lower side every fourth at -1 m and the rest on a line at -0.5 m.
std::vector<Point3> zigzag(int n) {
  std::vector<Point3> v;
  for (int i = 0; i < n / 2; ++i) v.push_back({1.0 * i, i % 3 == 0 ? 1.0 : 0.5, 0, 0});
  for (int i = n / 2 - 1; i >= 0; --i) v.push_back({1.0 * i, i % 4 == 0 ? -1.0 : -0.5, 0, 0});
  return v;
}

MeshElem one_face(const std::vector<Point3>& v) {
  MeshElem m;
  m.vertices = v;
  m.face_sizes = {static_cast<int32_t>(v.size())};
  for (int32_t i = 0; i < static_cast<int32_t>(v.size()); ++i) m.indices.push_back(i);
  return m;
}

void split(benchmark::State& state, const std::vector<Point3>& v) {
  const MeshElem m = one_face(v);
  int triangles = 0;
  for (auto _ : state) {
    FaceList* list = tri_faces_new(&m);
    tri_triangulate_faces(list, 0);
    triangles = list->triangle_count;
    tri_faces_free(list);
    // Each split starts on memory fresh from the system, as one export
    // does: else the smaller faces, split many times over, would reuse the
    // pages the last split freed while the largest, split once, fault in
    // their own, and the growth measured would be the allocator's.
    state.PauseTiming();
    malloc_trim(0);
    state.ResumeTiming();
  }
  state.counters["corners"] = static_cast<double>(v.size());
  state.counters["triangles"] = triangles;
}

void BM_TriangulateDisc(benchmark::State& state) { split(state, disc(static_cast<int>(state.range(0)))); }
void BM_TriangulateStar(benchmark::State& state) { split(state, star(static_cast<int>(state.range(0)))); }
void BM_TriangulateComb(benchmark::State& state) { split(state, comb(static_cast<int>(state.range(0)))); }
void BM_TriangulateSpiral(benchmark::State& state) { split(state, spiral(static_cast<int>(state.range(0)))); }
void BM_TriangulateSwappedDisc(benchmark::State& state) {
  split(state, swapped_disc(static_cast<int>(state.range(0))));
}
void BM_TriangulateStarStroke(benchmark::State& state) {
  split(state, star_stroke(static_cast<int>(state.range(0))));
}
void BM_TriangulateDoubledStar(benchmark::State& state) {
  split(state, doubled_star(static_cast<int>(state.range(0))));
}
void BM_TriangulateZigzag(benchmark::State& state) { split(state, zigzag(static_cast<int>(state.range(0)))); }
void BM_TriangulateRandomStar(benchmark::State& state) {
  split(state, random_star(static_cast<int>(state.range(0))));
}
void BM_TriangulateRandomStarDoubled(benchmark::State& state) {
  split(state, random_star(static_cast<int>(state.range(0)), true));
}
// The usual mesh: a grid of 300 x 300 squares, each a face of four corners.
void BM_TriangulateSquares(benchmark::State& state) {
  const int n = 300;
  MeshElem m;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.vertices.push_back({1.0 * i, 1.0 * j, 0, 0});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int32_t c = j * (n + 1) + i;
      m.face_sizes.push_back(4);
      m.indices.insert(m.indices.end(), {c, c + 1, c + n + 2, c + n + 1});
    }
  for (auto _ : state) {
    FaceList* list = tri_faces_new(&m);
    tri_triangulate_faces(list, 0);
    benchmark::DoNotOptimize(list->triangle_count);
    tri_faces_free(list);
  }
}
BENCHMARK(BM_TriangulateSquares)->Unit(benchmark::kMillisecond)->UseRealTime();
// The sizes a big face is split at: the growth from 100,000 to 1,000,000
// corners is the one to watch.
void face_sizes(benchmark::internal::Benchmark* b) {
  for (const int n : {1000, 10000, 100000, 1000000}) b->Arg(n);
  b->Unit(benchmark::kMillisecond)->UseRealTime();
}
BENCHMARK(BM_TriangulateDisc)->Apply(face_sizes);
BENCHMARK(BM_TriangulateStar)->Apply(face_sizes);
BENCHMARK(BM_TriangulateComb)->Apply(face_sizes);
BENCHMARK(BM_TriangulateSpiral)->Apply(face_sizes);
BENCHMARK(BM_TriangulateSwappedDisc)->Apply(face_sizes);
// About 330,000 and 3,000,000 crossings.
BENCHMARK(BM_TriangulateStarStroke)->Arg(1000)->Arg(3000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_TriangulateDoubledStar)->Apply(face_sizes);
BENCHMARK(BM_TriangulateZigzag)->Apply(face_sizes);
BENCHMARK(BM_TriangulateRandomStar)->Apply(face_sizes)->Arg(3000000);
BENCHMARK(BM_TriangulateRandomStarDoubled)->Apply(face_sizes);

// A drawing of the disc alone, marked, the plan zoomed to it.
int built_size = 0;
void build(int n) {
  if (built_size == n) return;
  if (built_size) drawing_free();
  built_size = n;
  main_init_defaults();
  outdev_init_screen_slots();
  view_init(0);
  std::vector<Point3> v = disc(n);
  const MeshElem m = one_face(v);
  elem_new_mesh(0, 1, 0, n, 1, m.face_sizes.data(), v.data(), m.indices.data(), "Default", 0);
  elem_list_head->mark = 1;
}

ssize_t discard(void*, const char*, size_t n) { return static_cast<ssize_t>(n); }
std::FILE* sink() {
  cookie_io_functions_t io{nullptr, discard, nullptr, nullptr};
  return fopencookie(nullptr, "w", io);
}

void BM_SvgOfDisc(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::FILE* f = sink();
    if (!svg_write(f, svg_job())) state.SkipWithError("the file could not be written");
    std::fclose(f);
  }
}

void BM_GtsOfDisc(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  for (auto _ : state) {
    std::FILE* f = sink();
    if (!gts_write_marked(f)) state.SkipWithError("the file could not be written");
    std::fclose(f);
  }
}

std::string target;
std::string choose(const char*, const char*, int, const char*) { return target; }
int ask(const char*, int, const char* const*) { return 1; }

void BM_3dsOfDisc(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  UiTable table;
  table.filesel_choose = choose;
  table.msgbox_ask = ask;
  const UiTable before = ui_install(table);
  target = temp_folder() + "/bench_disc.3ds";
  import_file = "";
  QuietStdout quiet;
  for (auto _ : state) m3ds_export();
  quiet.restore();
  ui_install(before);
  state.counters["file_MB"] = static_cast<double>(std::filesystem::file_size(target)) / 1e6;
  std::filesystem::remove(target);
}

BENCHMARK(BM_SvgOfDisc)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_GtsOfDisc)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_3dsOfDisc)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
