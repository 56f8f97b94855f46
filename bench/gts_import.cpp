// The GTS import command on two files that once kept the program busy for
// minutes: a flat grid of n x n squares (2 n^2 triangles, one plane; 200 x
// 200 is a file of 2.5 MB) and one triangle repeated n times; and files
// made to find the slow paths. The whole command: reading, joining the
// coplanar triangles, cleaning and repairing the mesh; and for files whose
// cost lies in the reading, the reader alone, and the repair alone of a
// face of many corners.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "../tests/building/test_solids.h"
#include "building/gts_tools.h"
#include "building/solid/gts_file.h"
#include "display/outdev.h"
#include "display/view.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "model/layers.h"
#include "model/ui.h"
#include "model/undo.h"
#include "platform/temp_folder.h"
#include "quiet_stdout.h"

namespace {

std::string grid_file(int n, bool upright, bool jittered = false) {
  std::string text;
  const int points = (n + 1) * (n + 1);
  // Per square: its bottom and left edge and its diagonal; the top row and
  // the right column close the grid.
  const int edges = 3 * n * n + 2 * n;
  text += std::to_string(points) + " " + std::to_string(edges) + " " + std::to_string(2 * n * n) +
          " GtsSurface GtsFace GtsEdge GtsVertex\n";
  char line[128];
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) {
      if (upright)
        std::snprintf(line, sizeof line, "%g %g %g\n", (i * 7 + j * 13) % 5 * 0.04, i * 0.5, j * 0.5);
      else if (jittered)
        std::snprintf(line, sizeof line, "%g %g 0\n", i * 0.5 + (i * 7 + j * 3) % 11 * 0.01,
                      j * 0.5 + (i * 5 + j * 13) % 7 * 0.01);
      else
        std::snprintf(line, sizeof line, "%g %g 0\n", i * 0.5, j * 0.5);
      text += line;
    }
  auto p = [n](int i, int j) { return j * (n + 1) + i + 1; };
  int count = 0;
  auto edge = [&](int a, int b) {
    std::snprintf(line, sizeof line, "%d %d\n", a, b);
    text += line;
    return ++count;
  };
  // Edge numbers: bottom (i, j), left (i, j), diagonal (i, j) of each
  // square; the grid's top and right edges after them.
  std::vector<int> bottom((n + 1) * (n + 1)), left((n + 1) * (n + 1)), diagonal(n * n);
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      bottom[j * (n + 1) + i] = edge(p(i, j), p(i + 1, j));
      left[j * (n + 1) + i] = edge(p(i, j), p(i, j + 1));
      diagonal[j * n + i] = edge(p(i + 1, j), p(i, j + 1));
    }
  for (int i = 0; i < n; ++i) bottom[n * (n + 1) + i] = edge(p(i, n), p(i + 1, n));
  for (int j = 0; j < n; ++j) left[j * (n + 1) + n] = edge(p(n, j), p(n, j + 1));
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int d = diagonal[j * n + i];
      std::snprintf(line, sizeof line, "%d %d %d\n%d %d %d\n", bottom[j * (n + 1) + i], d,
                    left[j * (n + 1) + i], bottom[(j + 1) * (n + 1) + i], d, left[j * (n + 1) + i + 1]);
      text += line;
    }
  return text;
}

std::string repeated_triangle_file(int n) {
  std::string text = "3 3 " + std::to_string(n) + " GtsSurface GtsFace GtsEdge GtsVertex\n";
  text += "0 0 0\n1 0 0\n0 1 0\n1 2\n2 3\n3 1\n";
  for (int k = 0; k < n; ++k) text += "1 2 3\n";
  return text;
}

// n long thin triangles across a box of 100 m and n points that no
// triangle uses, each looked for on the triangles' edges.
std::string points_beside_triangles_file(int n) {
  std::string text = std::to_string(4 * n) + " " + std::to_string(3 * n) + " " + std::to_string(n) +
                     " GtsSurface GtsFace GtsEdge GtsVertex\n";
  uint64_t state = 88172645463325252ull;
  auto next = [&state] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return static_cast<double>(state % 1000000) / 10000.0;
  };
  char line[128];
  for (int i = 0; i < 4 * n; ++i) {
    const double x = next(), y = next(), z = next();
    std::snprintf(line, sizeof line, "%.4f %.4f %.4f\n", x, y, z);
    text += line;
  }
  for (int k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%d %d\n%d %d\n%d %d\n", 3 * k + 1, 3 * k + 2, 3 * k + 2, 3 * k + 3,
                  3 * k + 3, 3 * k + 1);
    text += line;
  }
  for (int k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%d %d %d\n", 3 * k + 1, 3 * k + 2, 3 * k + 3);
    text += line;
  }
  return text;
}

// n triangles in one plane that all share one edge: a crowd no surface
// holds, which the joining of coplanar triangles must not look at again
// for every polygon.
std::string triangles_on_one_edge_file(int n) {
  std::string text = std::to_string(n + 2) + " " + std::to_string(2 * n + 1) + " " + std::to_string(n) +
                     " GtsSurface GtsFace GtsEdge GtsVertex\n0 0 0\n1 0 0\n";
  char line[128];
  for (int k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "%.6f %.6f 0\n", 0.5 + 0.001 * (k % 997),
                  k % 2 ? 1.0 + k * 1e-4 : -1.0 - k * 1e-4);
    text += line;
  }
  text += "1 2\n";
  for (int k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "2 %d\n%d 1\n", k + 3, k + 3);
    text += line;
  }
  for (int k = 0; k < n; ++k) {
    std::snprintf(line, sizeof line, "1 %d %d\n", 2 + 2 * k, 3 + 2 * k);
    text += line;
  }
  return text;
}

// One triangle and n points that no triangle uses, evenly along its first
// edge (on it, or a millimetre above it and so on no edge), in order.
std::string points_on_one_edge_file(int n, bool on) {
  std::string text =
      std::to_string(n + 3) + " 3 1 GtsSurface GtsFace GtsEdge GtsVertex\n0 0 0\n1 0 0\n0 1 0\n";
  char line[128];
  for (int i = 1; i <= n; ++i) {
    std::snprintf(line, sizeof line, "%.15f 0 %s\n", static_cast<double>(i) / (n + 1), on ? "0" : "0.001");
    text += line;
  }
  return text + "1 2\n2 3\n3 1\n1 2 3\n";
}

// A strip of triangles between two rows of n / 2 points half a metre
// apart, starting at x: the same points near the origin and far out.
std::string strip_file(int n, double x) {
  const int columns = n / 2;
  // Per column: its upright edge, and to the next its bottom, top and
  // diagonal edge.
  const int edges = columns + 3 * (columns - 1);
  std::string text = std::to_string(2 * columns) + " " + std::to_string(edges) + " " +
                     std::to_string(2 * (columns - 1)) + " GtsSurface GtsFace GtsEdge GtsVertex\n";
  char line[128];
  for (int j = 0; j < 2; ++j)
    for (int i = 0; i < columns; ++i) {
      std::snprintf(line, sizeof line, "%.6f %d 0\n", x + 0.5 * i, j);
      text += line;
    }
  auto p = [columns](int i, int j) { return j * columns + i + 1; };
  for (int i = 0; i < columns; ++i) {
    std::snprintf(line, sizeof line, "%d %d\n", p(i, 0), p(i, 1));
    text += line;
  }
  for (int i = 0; i + 1 < columns; ++i) {
    std::snprintf(line, sizeof line, "%d %d\n%d %d\n%d %d\n", p(i, 0), p(i + 1, 0), p(i, 1), p(i + 1, 1),
                  p(i + 1, 0), p(i, 1));
    text += line;
  }
  // Edge numbers: upright i is i + 1; bottom, top and diagonal from i to
  // i + 1 follow the uprights.
  for (int i = 0; i + 1 < columns; ++i) {
    const int upright = i + 1, next_upright = i + 2, bottom = columns + 3 * i + 1, top = bottom + 1,
              diagonal = bottom + 2;
    std::snprintf(line, sizeof line, "%d %d %d\n%d %d %d\n", bottom, diagonal, upright, next_upright, top,
                  diagonal);
    text += line;
  }
  return text;
}

// The file the program writes of a mesh.
std::string written_file(SolidMesh m) {
  main_init_defaults();
  elem_new_mesh(0, 1, 0, m.vertex_count(), m.face_count(), m.face_sizes.data(), m.vertices.data(),
                m.indices.data(), "Default", 0);
  elem_list_tail->mark = 1;
  char* buf = nullptr;
  size_t len = 0;
  FILE* f = open_memstream(&buf, &len);
  gts_write_marked(f);
  std::fclose(f);
  std::string text(buf, len);
  std::free(buf);
  drawing_free();
  return text;
}

// A terrain of n x n squares, each cut along one diagonal or the other,
// its heights random within a metre.
SolidMesh bumpy_terrain(int n) {
  SolidMesh m;
  uint64_t state = 88172645463325252ull;
  auto next = [&state] {
    state ^= state << 13, state ^= state >> 7, state ^= state << 17;
    return static_cast<double>(state % 1000000) / 1000000.0;
  };
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) m.vertices.push_back({i * 1.0, j * 1.0, next(), 0});
  auto p = [n](int i, int j) { return j * (n + 1) + i; };
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      m.face_sizes.insert(m.face_sizes.end(), {3, 3});
      if ((i + j) % 2)
        m.indices.insert(m.indices.end(),
                         {p(i, j), p(i + 1, j + 1), p(i + 1, j), p(i, j), p(i, j + 1), p(i + 1, j + 1)});
      else
        m.indices.insert(m.indices.end(),
                         {p(i, j), p(i, j + 1), p(i + 1, j), p(i + 1, j), p(i, j + 1), p(i + 1, j + 1)});
    }
  return m;
}

std::string chosen;
std::string choose(const char*, const char*, int, const char*) { return chosen; }

// The import command set up on a file of text, as the program runs it: the
// file chooser answers with the file, the result is drawn in the main view,
// and what the reader and the clean-up print is no part of the measure.
class ImportSetup {
 public:
  explicit ImportSetup(const std::string& text) {
    chosen = temp_folder() + "/bench.gts";
    std::ofstream(chosen) << text;
    table_.filesel_choose = choose;
    ui_install(table_);
    main_init_defaults();
    outdev_init_screen_slots();
    view_init(0);
    quiet_.emplace();
  }
  ~ImportSetup() {
    quiet_.reset();
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
  }
  ImportSetup(const ImportSetup&) = delete;
  ImportSetup& operator=(const ImportSetup&) = delete;

 private:
  UiTable table_;
  std::optional<QuietStdout> quiet_;
};

void import(benchmark::State& state, const std::string& text) {
  ImportSetup setup(text);
  int faces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
    state.ResumeTiming();
    cmd_p_file_import_gts();
    const auto* m = elem_as<MeshElem>(elem_list_tail);
    faces = m ? m->face_count() : 0;
  }
  state.counters["faces"] = faces;
  state.counters["bytes"] = static_cast<double>(text.size());
}

// The reader alone on a file of text, without the clean-up after it.
void read_only(benchmark::State& state, const std::string& text) {
  ImportSetup setup(text);
  int faces = 0;
  for (auto _ : state) {
    state.PauseTiming();
    drawing_free();
    FILE* f = std::fopen(chosen.c_str(), "r");
    state.ResumeTiming();
    translate_gts_kavro(f, 1);
    state.PauseTiming();
    std::fclose(f);
    const auto* m = elem_as<MeshElem>(elem_list_tail);
    faces = m ? m->face_count() : 0;
    state.ResumeTiming();
  }
  state.counters["faces"] = faces;
  state.counters["bytes"] = static_cast<double>(text.size());
}

void BM_ImportFlatGrid(benchmark::State& state) {
  import(state, grid_file(static_cast<int>(state.range(0)), false));
}
BENCHMARK(BM_ImportFlatGrid)->Arg(50)->Arg(200)->Unit(benchmark::kMillisecond);

// The same grid standing upright, its points a few centimetres off one
// plane of x, so that no two triangles join and all points lie within a
// narrow range of x.
void BM_ImportUprightGrid(benchmark::State& state) {
  import(state, grid_file(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_ImportUprightGrid)->Arg(200)->Unit(benchmark::kMillisecond);

// What the program writes of a sphere of 199000 triangles (200 rings of
// 500 segments), and of a bumpy terrain of 200 x 200 squares, imported
// again: every polygon the triangles join into is split to be checked.
void BM_ImportWrittenSphere(benchmark::State& state) {
  import(state, written_file(uv_sphere({0, 0, 0, 0}, 5, 200, 500)));
}
BENCHMARK(BM_ImportWrittenSphere)->Unit(benchmark::kMillisecond);

void BM_ImportWrittenTerrain(benchmark::State& state) {
  import(state, written_file(bumpy_terrain(static_cast<int>(state.range(0)))));
}
BENCHMARK(BM_ImportWrittenTerrain)->Arg(200)->Unit(benchmark::kMillisecond);

// A flat disc of n rim points: as a fan from its first point, as other
// programs write it, and as the program writes a mesh of one face of n
// corners.
SolidMesh disc(int n, bool one_face) {
  SolidMesh m;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * M_PI * i / n;
    m.vertices.push_back({10 * std::cos(a), 10 * std::sin(a), 0, 0});
  }
  if (one_face) {
    m.face_sizes.push_back(n);
    for (int i = 0; i < n; ++i) m.indices.push_back(i);
  } else {
    for (int i = 1; i + 1 < n; ++i) {
      m.face_sizes.push_back(3);
      m.indices.insert(m.indices.end(), {0, i, i + 1});
    }
  }
  return m;
}

void BM_ImportFanDisc(benchmark::State& state) {
  import(state, written_file(disc(static_cast<int>(state.range(0)), false)));
}
BENCHMARK(BM_ImportFanDisc)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ImportWrittenDisc(benchmark::State& state) {
  import(state, written_file(disc(static_cast<int>(state.range(0)), true)));
}
BENCHMARK(BM_ImportWrittenDisc)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

void BM_ImportRepeatedTriangle(benchmark::State& state) {
  import(state, repeated_triangle_file(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ImportRepeatedTriangle)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);

}  // namespace

void BM_ImportPointsBesideLongTriangles(benchmark::State& state) {
  import(state, points_beside_triangles_file(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ImportPointsBesideLongTriangles)->Arg(30000)->Unit(benchmark::kMillisecond);

void BM_ImportTrianglesOnOneEdge(benchmark::State& state) {
  import(state, triangles_on_one_edge_file(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_ImportTrianglesOnOneEdge)->Arg(20000)->Unit(benchmark::kMillisecond);

// The mesh that importing a flat grid with its points a little off the
// lines makes (its triangles joined into faces of thousands of corners),
// written again as GTS: each face split into triangles again.
void BM_WriteJoinedUnevenGrid(benchmark::State& state) {
  ImportSetup setup(grid_file(static_cast<int>(state.range(0)), false, true));
  cmd_p_file_import_gts();
  auto* m = elem_as<MeshElem>(elem_list_tail);
  int corners = 0;
  for (int32_t n : m->face_sizes) corners = std::max(corners, static_cast<int>(n));
  m->mark = 1;
  FILE* out = std::fopen("/dev/null", "w");
  for (auto _ : state) gts_write_marked(out);
  std::fclose(out);
  state.counters["largest face"] = corners;
}
BENCHMARK(BM_WriteJoinedUnevenGrid)->Arg(60)->Unit(benchmark::kMillisecond);

// Points that no triangle uses, all on one edge of one triangle, each put
// into it; and the same points beside it, put in nowhere.
void BM_ReadPointsOnOneEdge(benchmark::State& state) {
  read_only(state, points_on_one_edge_file(static_cast<int>(state.range(0)), true));
}
BENCHMARK(BM_ReadPointsOnOneEdge)->Arg(12800)->Arg(128000)->Unit(benchmark::kMillisecond);

void BM_ReadPointsBesideOneEdge(benchmark::State& state) {
  read_only(state, points_on_one_edge_file(static_cast<int>(state.range(0)), false));
}
BENCHMARK(BM_ReadPointsBesideOneEdge)->Arg(12800)->Arg(128000)->Unit(benchmark::kMillisecond);

// The duplicate search among 64000 points of a strip at the origin, at
// 2e9 m and at 1e12 m: as fast far out as near.
void BM_ReadStripAt(benchmark::State& state) {
  read_only(state, strip_file(64000, static_cast<double>(state.range(0))));
}
BENCHMARK(BM_ReadStripAt)->Arg(0)->Arg(2000000000)->Arg(1000000000000)->Unit(benchmark::kMillisecond);

// repair3d of a flat disc whose one face has n corners on its rim.
void BM_RepairDisc(benchmark::State& state) {
  ImportSetup setup("");
  const int n = static_cast<int>(state.range(0));
  std::vector<Point3> rim;
  std::vector<int32_t> corners;
  for (int i = 0; i < n; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / n;
    rim.push_back({10 * std::cos(a), 10 * std::sin(a), 0, 0});
    corners.push_back(i);
  }
  elem_new_mesh(0, 1, 0, n, 1, &n, rim.data(), corners.data(), "Default", 0);
  const auto* disc = elem_as<MeshElem>(elem_list_tail);
  for (auto _ : state) {
    repair3d(*disc);
    state.PauseTiming();
    elem_remove_last();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_RepairDisc)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
