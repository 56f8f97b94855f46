// The union of two spheres of about 100,000 triangles each through the
// mesh boolean tool: writing the operands, the tool, reading the parts
// back, joining, the clean-up steps and the checks of the result. Each
// benchmark then checks the solid it made (outside the timing): closed,
// and of the volume the exact spheres give to within the faceting, with
// union and intersection adding up to the two spheres. A wrong or missing
// result ends the benchmark with an error.
#include "building/solid/mesh_boolean.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "../tests/building/test_solids.h"
#include "building/solid/gts_file.h"
#include "building/solid/solid_mesh.h"
#include "model/elem.h"
#include "model/layers.h"
#include "model/triangulate.h"
#include "model/ui.h"
#include "model/undo.h"
#include "platform/temp_folder.h"
#include "quiet_stdout.h"

namespace {

// Metres, as an architect draws: faces under a square centimetre count as
// degenerate where the operands are written.
//
// A UV sphere in the program's winding: 2 segments (rings - 1) triangles.
SolidMesh sphere(Point3 c, double r, int rings, int segments) {
  return wound(uv_sphere(c, r, rings, segments));
}

std::string said;
void keep(const char* text) { said = text; }
void keep_message(const char*, const char* text) { said = text; }

// The tool's messages kept in `said`; with answer_no, its question whether
// to keep the operands answered "No": neither is kept.
UiTable keeping_ui(bool answer_no) {
  UiTable table;
  table.msgbox_error = keep;
  table.msgbox_message = keep_message;
  if (answer_no) table.msgbox_ask = [](const char*, int, const char* const*) { return 2; };
  return table;
}

// What the clean-up steps print is no part of the measure: standard output
// goes nowhere from here until restore() (or the end of the scope).
ElemHeader* add(SolidMesh s) {
  elem_new_mesh(0, 1, 1, s.vertex_count(), s.face_count(), s.face_sizes.data(), s.vertices.data(),
                s.indices.data(), "Default", 0);
  return elem_list_tail;
}

// The volume of the last element, a mesh, and whether its triangles close
// up: every directed edge met once, and once the other way.
std::pair<double, bool> last_volume_and_closed() {
  const auto* m = elem_as<MeshElem>(elem_list_tail);
  if (!m) return {0, false};
  const auto [v, closed] = volume_and_closed(*m);
  return {std::fabs(v), closed};
}

// The volume the exact spheres of radii R and r, centres d apart (d < R +
// r, d > |R - r|), share.
double lens(double R, double r, double d) {
  return M_PI * (R + r - d) * (R + r - d) *
         (d * d + 2 * d * r - 3 * r * r + 2 * d * R + 6 * r * R - 3 * R * R) / (12 * d);
}

// Spheres of rings x rings quads, radius 10 s about the origin and 9 s
// about (7, 3, 2) s: the union is timed; then, untimed, the intersection,
// and both are checked.
void spheres(benchmark::State& state, int rings, double s) {
  mesh_boolean_tool = KAVRO_BENCH_GTS_BSO;
  ui_install(keeping_ui(false));
  const SolidMesh a = sphere({0, 0, 0, 0}, 10.0 * s, rings, rings);
  const SolidMesh b = sphere({7 * s, 3 * s, 2 * s, 0}, 9.0 * s, rings, rings);
  QuietStdout quiet;
  int made = 0;
  for (auto _ : state) {
    state.PauseTiming();
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
    ElemHeader* first = add(a);
    ElemHeader* second = add(b);
    state.ResumeTiming();
    made = mesh_boolean(MESH_BOOLEAN_UNION, first, second, temp_folder());
  }
  const std::string union_said = said;
  const auto [union_volume, union_closed] = last_volume_and_closed();
  undo_record(UNDO_CLEAR, 0);
  drawing_free();
  ElemHeader* first = add(a);
  ElemHeader* second = add(b);
  ui_install(keeping_ui(true));
  const int made_both = made + mesh_boolean(MESH_BOOLEAN_INTERSECTION, first, second, temp_folder());
  const auto [inter_volume, inter_closed] = last_volume_and_closed();
  quiet.restore();
  undo_record(UNDO_CLEAR, 0);
  drawing_free();

  const double va = solid_volume(a), vb = solid_volume(b);
  const double exact_union =
      4.0 / 3.0 * M_PI * (1000 + 729) * s * s * s - lens(10 * s, 9 * s, std::sqrt(62.0) * s);
  state.counters["triangles"] = static_cast<double>(a.face_count() + b.face_count());
  state.counters["made"] = made;
  state.counters["union_volume"] = union_volume;
  state.counters["exact_union"] = exact_union;
  if (!made) return state.SkipWithError(("no union: " + union_said).c_str());
  if (made_both != 2) return state.SkipWithError(("no intersection: " + said).c_str());
  if (!union_closed || !inter_closed) return state.SkipWithError("a result is not closed");
  // The facets cut off a share of the spheres of about (pi / rings)^2.
  const double faceting = 4 * (M_PI / rings) * (M_PI / rings);
  if (std::fabs(union_volume - exact_union) > faceting * exact_union)
    return state.SkipWithError("the union's volume is not the spheres'");
  if (std::fabs(union_volume + inter_volume - va - vb) > 1e-6 * (va + vb))
    return state.SkipWithError("union and intersection do not add up to the spheres");
  state.SetLabel("a closed result of the right volume");
}

void BM_UnionOfTwoSpheres(benchmark::State& state) { spheres(state, 224, 1.0); }
BENCHMARK(BM_UnionOfTwoSpheres)->Unit(benchmark::kSecond)->Iterations(1);

// Spheres of 28,560, 38,920 and 79,600 triangles, a metre across, where
// faces of the two cross nearly parallel.
void BM_SmallerSpheres(benchmark::State& state) { spheres(state, static_cast<int>(state.range(0)), 0.1); }
BENCHMARK(BM_SmallerSpheres)->Unit(benchmark::kSecond)->Iterations(1)->Arg(120)->Arg(140)->Arg(200);

// A table of sphere pairs a program meets: 0.3, 1 and 10 m across, the
// program's own sphere and spheres of 480 to 9,660 triangles, the second
// of 0.6 to 0.95 times the first's radius, turned every way and moved in
// a direction drawn at random (fixed seed) to overlap by a tenth to nine
// tenths of the distance its size allows. Every union, difference and
// intersection must give a closed solid; the facets lie inside the
// spheres, so the intersection holds no more than the exact spheres' lens
// and no less than the lens less what the facets cut off both spheres;
// difference and intersection add up to the first solid, union and
// intersection to both. The count of failures is a counter; any ends the
// benchmark with an error.
void BM_SphereTable(benchmark::State& state) {
  mesh_boolean_tool = KAVRO_BENCH_GTS_BSO;
  ui_install(keeping_ui(true));
  // KAVRO_SPHERE_SEED draws another table of placements.
  const char* seed_text = std::getenv("KAVRO_SPHERE_SEED");
  unsigned seed = seed_text ? static_cast<unsigned>(std::strtoul(seed_text, nullptr, 10)) : 12345u;
  auto draw = [&seed] {
    seed = seed * 1103515245u + 12345u;
    return ((seed >> 8) & 0xffffff) / static_cast<double>(0x1000000);
  };
  // 0 rings: the program's own sphere.
  const int kRings[] = {0, 16, 24, 36, 50, 70};
  int runs = 0, failed = 0;
  std::string first_failure;
  QuietStdout quiet;
  for (auto _ : state) {
    for (double across : {0.3, 1.0, 10.0})
      for (int rings : kRings)
        for (int place = 0; place < 6; ++place) {
          const double R = across / 2, r = R * (0.6 + 0.35 * draw());
          const double d = R - r + 0.1 * R + draw() * (2 * r - 0.2 * R);
          const double theta = 2 * M_PI * draw(), phi = std::acos(2 * draw() - 1);
          const Point3 c{d * std::sin(phi) * std::cos(theta), d * std::sin(phi) * std::sin(theta),
                         d * std::cos(phi), 0};
          const SolidMesh a = rings ? sphere({0, 0, 0, 0}, R, rings, rings) : solid_sphere({0, 0, 0, 0}, R);
          SolidMesh b = rings ? sphere({0, 0, 0, 0}, r, rings, rings) : solid_sphere({0, 0, 0, 0}, r);
          const double ra = 2 * M_PI * draw(), rb = M_PI * draw(), rc = 2 * M_PI * draw();
          for (Point3& p : b.vertices) {
            // Rx(rc), then Ry(rb), then Rz(ra), then to its place.
            const double y1 = std::cos(rc) * p.y - std::sin(rc) * p.z,
                         z1 = std::sin(rc) * p.y + std::cos(rc) * p.z;
            const double x2 = std::cos(rb) * p.x + std::sin(rb) * z1,
                         z2 = -std::sin(rb) * p.x + std::cos(rb) * z1;
            p = {std::cos(ra) * x2 - std::sin(ra) * y1 + c.x, std::sin(ra) * x2 + std::cos(ra) * y1 + c.y,
                 z2 + c.z, 0};
          }
          const double va = solid_volume(a), vb = solid_volume(b);
          double volume[3] = {0, 0, 0};
          bool all = true;
          for (int mode : {MESH_BOOLEAN_UNION, MESH_BOOLEAN_DIFFERENCE, MESH_BOOLEAN_INTERSECTION}) {
            undo_record(UNDO_CLEAR, 0);
            drawing_free();
            ElemHeader* first = add(a);
            ElemHeader* second = add(b);
            said.clear();
            const int made = mesh_boolean(mode, first, second, temp_folder());
            const auto [v, closed] = last_volume_and_closed();
            volume[mode] = v;
            ++runs;
            if (!made || !closed) {
              all = false;
              ++failed;
              if (first_failure.empty())
                first_failure = std::to_string(across) + " m, " + std::to_string(rings) + " rings, pair " +
                                std::to_string(place) + ", mode " + std::to_string(mode) + ": " + said;
            }
          }
          undo_record(UNDO_CLEAR, 0);
          drawing_free();
          if (!all) continue;
          const double lens_exact = lens(R, r, d);
          const double cut_off = 4.0 / 3.0 * M_PI * (R * R * R + r * r * r) - va - vb;
          const double u = volume[MESH_BOOLEAN_UNION], i = volume[MESH_BOOLEAN_INTERSECTION],
                       f = volume[MESH_BOOLEAN_DIFFERENCE];
          if (i > lens_exact * (1 + 1e-9) || i < lens_exact - cut_off - 1e-9 * va ||
              std::fabs(f + i - va) > 1e-6 * va || std::fabs(u + i - va - vb) > 1e-6 * (va + vb)) {
            ++failed;
            if (first_failure.empty())
              first_failure = std::to_string(across) + " m, " + std::to_string(rings) + " rings, pair " +
                              std::to_string(place) + ": volumes";
          }
        }
  }
  quiet.restore();
  state.counters["runs"] = runs;
  state.counters["failed"] = failed;
  if (failed) return state.SkipWithError(("failed: " + first_failure).c_str());
  state.SetLabel("every result closed and of the right volume");
}
BENCHMARK(BM_SphereTable)->Unit(benchmark::kSecond)->Iterations(1);

// Solids whose faces nearly meet, each pair in both orders and by every
// operation: a box and a box turned by 1e-6 to 1e-4 radians about x, y and
// a slanting axis, so that their tops and bottoms cross at a shallow angle
// and their ends lie micrometres apart; a box and its copy moved by 1e-7 to
// 1e-5 m; a cylinder standing on a slab, its foot turned likewise; a
// cylinder and its copy turned about a slanting axis through its centre
// and moved; a wall and a box flush with its faces, turned about z and x.
// The volumes were worked out apart from the program, exactly with
// rational arithmetic on the coordinates. A result may differ from them by
// what lies thinner than the distance at which points are one (about
// (1e-6)^2 / t a square metre of nearly meeting faces for a turn by t, the
// move itself for a copy moved by less than that distance, which is the
// same solid); "The result is empty" is right where the solid is a sheet
// no thicker than that distance. The counts of results refused, wrong and
// empty are counters; a refused or wrong result ends the benchmark with
// an error.
SolidMesh turned(SolidMesh m, Point3 axis, double angle, Point3 at, Point3 move) {
  const double l = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const double ux = axis.x / l, uy = axis.y / l, uz = axis.z / l, c = std::cos(angle), s = std::sin(angle);
  for (Point3& p : m.vertices) {
    const double x = p.x - at.x, y = p.y - at.y, z = p.z - at.z;
    const double d = ux * x + uy * y + uz * z;
    const double cx = uy * z - uz * y, cy = uz * x - ux * z, cz = ux * y - uy * x;
    p = {x * c + cx * s + ux * d * (1 - c) + at.x + move.x, y * c + cy * s + uy * d * (1 - c) + at.y + move.y,
         z * c + cz * s + uz * d * (1 - c) + at.z + move.z, 0};
  }
  return m;
}
SolidMesh upright_prism(int n, double r, Point3 c, double z0, double z1, double phase = 0) {
  std::vector<Point3> bottom, top;
  for (int i = 0; i < n; ++i) {
    const double a = phase + 2 * M_PI * i / n;
    bottom.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a), z0, 0});
    top.push_back({c.x + r * std::cos(a), c.y + r * std::sin(a), z1, 0});
  }
  return solid_prism(bottom, top);
}

struct NearPair {
  std::string name;
  SolidMesh a, b;
  double t = 0;     // the turn, radians
  double move = 0;  // the length of a move below the distance at which points are one
  double near = 0;  // square metres of faces that nearly meet
};

std::vector<NearPair> near_pairs() {
  std::vector<NearPair> out;
  char name[64];
  const Point3 axes[3] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {1, 2, 2, 0}};
  const char* axis_names[3] = {"x", "y", "skew"};
  const SolidMesh box = solid_cuboid(0, 0, 2, 2, 0, 1);
  for (int k = 0; k < 3; ++k)
    for (double t : {1e-6, 3e-6, 1e-5, 1e-4}) {
      std::snprintf(name, sizeof name, "box_%s_%g", axis_names[k], t);
      out.push_back({name, box,
                     turned(solid_cuboid(-1, -0.5, 1, 2.5, -1, 0), axes[k], t, {0, 0, 0, 0}, {1, 0, 1, 0}), t,
                     0, 10});
    }
  const SolidMesh cube = solid_cuboid(0, 0, 1, 1, 0, 1);
  for (double d : {1e-7, 3e-7, 1e-6, 3e-6, 1e-5}) {
    SolidMesh copy = cube;
    for (Point3& p : copy.vertices) p = {p.x + d, p.y + d, p.z + d, 0};
    std::snprintf(name, sizeof name, "shift_%g", d);
    out.push_back({name, cube, copy, 0, d <= 1e-6 ? d : 0, 6});
  }
  const SolidMesh slab = solid_cuboid(0, 0, 3, 2, 0, 0.5);
  for (int k = 0; k < 3; ++k)
    for (double t : {1e-6, 1e-5, 1e-4}) {
      std::snprintf(name, sizeof name, "cyl_%s_%g", axis_names[k], t);
      out.push_back(
          {name, slab,
           turned(upright_prism(24, 0.6, {2.8, 1, 0, 0}, 0, 1), axes[k], t, {2.8, 1, 0.5, 0}, {0, 0, 0.5, 0}),
           t, 0, 2.4});
    }
  const SolidMesh cylinder = upright_prism(16, 0.5, {0, 0, 0, 0}, -0.5, 0.5, 0.1);
  for (double t : {1e-6, 1e-5, 1e-4})
    for (double d : {1e-7, 1e-5}) {
      std::snprintf(name, sizeof name, "twin_%g_%g", t, d);
      out.push_back({name, cylinder, turned(cylinder, {1, 2, 2, 0}, t, {0, 0, 0, 0}, {d, -d, d, 0}), t,
                     d <= 1e-6 ? d : 0, 4.7});
    }
  const SolidMesh wall = solid_cuboid(0, 0, 4, 0.365, 0, 2.75);
  for (double t : {1e-6, 1e-5, 1e-4})
    for (int k : {2, 0}) {
      std::snprintf(name, sizeof name, "wall_%s_%g", k == 2 ? "z" : "x", t);
      const Point3 axis = k == 2 ? Point3{0, 0, 1, 0} : Point3{1, 0, 0, 0};
      out.push_back(
          {name, wall,
           turned(solid_cuboid(1, 0, 2, 0.365, 0.9, 2.1), axis, t, {1.5, 0.1825, 1.5, 0}, {0, 0, 0, 0}), t, 0,
           5});
    }
  return out;
}

// The union, A - B, B - A and the intersection of each pair.
struct NearVolumes {
  const char* name;
  double u, a_less_b, b_less_a, i;
};
const NearVolumes kNearVolumes[] = {
    {"box_skew_0.0001", 6.00037775426067, 0.000377754260667695, 2.00037775426067, 3.99962224573933},
    {"box_skew_1e-05", 6.00003777754259, 3.7777542594046e-05, 2.00003777754259, 3.99996222245741},
    {"box_skew_1e-06", 6.00000377780318, 3.77780318164692e-06, 2.00000377780318, 3.99999622219682},
    {"box_skew_3e-06", 6.00001133332142, 1.13333214185015e-05, 2.00001133332142, 3.99998866667858},
    {"box_x_0.0001", 6.00039998000158, 0.00039998000158319, 2.00039998000158, 3.99960001999842},
    {"box_x_1e-05", 6.0000399998, 3.99998000018625e-05, 2.0000399998, 3.9999600002},
    {"box_x_1e-06", 6.000003999998, 3.99999800007303e-06, 2.000003999998, 3.999996000002},
    {"box_x_3e-06", 6.000011999982, 1.19999819997856e-05, 2.000011999982, 3.999988000018},
    {"box_y_0.0001", 6.00029998000125, 0.000299980001249845, 2.00029998000125, 3.99970001999875},
    {"box_y_1e-05", 6.0000299998, 2.99998000012969e-05, 2.0000299998, 3.9999700002},
    {"box_y_1e-06", 6.000002999998, 2.99999800048786e-06, 2.000002999998, 3.999997000002},
    {"box_y_3e-06", 6.000008999982, 8.99998199979684e-06, 2.000008999982, 3.999991000018},
    {"cyl_skew_0.0001", 4.11809562415537, 2.99999734931248, 1.11809562415537, 2.65068752002062e-06},
    {"cyl_skew_1e-05", 4.11809800978367, 2.99999973494078, 1.11809800978367, 2.65059224561078e-07},
    {"cyl_skew_1e-06", 4.11809824756905, 2.99999997272616, 1.11809824756905, 2.72738424690666e-08},
    {"cyl_x_0.0001", 4.11808777031131, 2.99998949546842, 1.11808777031131, 1.05045315782224e-05},
    {"cyl_x_1e-05", 4.11809722429158, 2.99999894944869, 1.11809722429158, 1.05055131068084e-06},
    {"cyl_x_1e-06", 4.11809816944608, 2.99999989460319, 1.11809816944608, 1.053968057845e-07},
    {"cyl_y_0.0001", 4.1180959549732, 2.99999768013031, 1.1180959549732, 2.31986969123158e-06},
    {"cyl_y_1e-05", 4.11809804292544, 2.99999976808255, 1.11809804292544, 2.31917454464208e-07},
    {"cyl_y_1e-06", 4.11809825140766, 2.99999997656477, 1.11809825140766, 2.34352292699867e-08},
    {"shift_1e-05", 1.0000299997, 2.9999700001e-05, 2.99997000011965e-05, 0.999970000299999},
    {"shift_1e-06", 1.000002999997, 2.999997000001e-06, 2.9999969997542e-06, 0.999997000003},
    {"shift_1e-07", 1.00000029999997, 2.99999970000001e-07, 2.99999970175161e-07, 0.99999970000003},
    {"shift_3e-06", 1.000008999973, 8.999973000027e-06, 8.99997299995273e-06, 0.999991000027},
    {"shift_3e-07", 1.00000089999973, 8.99999730000027e-07, 8.99999729859374e-07, 0.99999910000027},
    {"twin_0.0001_1e-05", 0.765402440422897, 3.55756927174414e-05, 3.55756927174475e-05, 0.765331289037462},
    {"twin_0.0001_1e-07", 0.765398138294968, 3.12735647879107e-05, 3.12735647879198e-05, 0.765335591165392},
    {"twin_1e-05_1e-05", 0.765388598267288, 2.17335371089339e-05, 2.17335371088759e-05, 0.765345131193071},
    {"twin_1e-05_1e-07", 0.765369996557693, 3.13182751334058e-06, 3.13182751331904e-06, 0.765363732902666},
    {"twin_1e-06_1e-05", 0.765388589726886, 2.17249967060583e-05, 2.17249967060194e-05, 0.765345139733474},
    {"twin_1e-06_1e-07", 0.765367220390093, 3.55659913595697e-07, 3.55659913589206e-07, 0.765366509070266},
    {"wall_x_0.0001", 4.01503599890513, 3.57703599890513, 3.59989051283311e-05, 0.437964001094872},
    {"wall_x_1e-05", 4.01500359998905, 3.57700359998905, 3.5999890501344e-06, 0.43799640001095},
    {"wall_x_1e-06", 4.01500035999989, 3.57700035999989, 3.59999890489815e-07, 0.43799964000011},
    {"wall_z_0.0001", 4.01502999890511, 3.57702999890511, 2.99989051099824e-05, 0.43797000109489},
    {"wall_z_1e-05", 4.01500299998905, 3.57700299998905, 2.99998905008881e-06, 0.43799700001095},
    {"wall_z_1e-06", 4.01500029999989, 3.57700029999989, 2.99999890471408e-07, 0.43799970000011},
};

void BM_NearlyMeetingSolids(benchmark::State& state) {
  mesh_boolean_tool = KAVRO_BENCH_GTS_BSO;
  ui_install(keeping_ui(true));
  const std::vector<NearPair> pairs = near_pairs();
  std::map<std::string, NearVolumes> volumes;
  for (const NearVolumes& v : kNearVolumes) volumes[v.name] = v;
  int runs = 0, refused = 0, wrong = 0, empty = 0;
  std::string first_failure;
  QuietStdout quiet;
  for (auto _ : state) {
    for (const NearPair& pair : pairs)
      for (int order = 0; order < 2; ++order)
        for (int mode : {MESH_BOOLEAN_UNION, MESH_BOOLEAN_DIFFERENCE, MESH_BOOLEAN_INTERSECTION}) {
          const NearVolumes& v = volumes.at(pair.name);
          double expected = mode == MESH_BOOLEAN_UNION          ? v.u
                            : mode == MESH_BOOLEAN_INTERSECTION ? v.i
                                                                : (order ? v.b_less_a : v.a_less_b);
          // Below the distance at which points are one, the copy is the solid.
          if (pair.move > 0 && pair.t == 0)
            expected = mode == MESH_BOOLEAN_DIFFERENCE ? 0 : solid_volume(pair.a);
          const double tolerance =
              1e-9 +
              pair.near *
                  (pair.move + (pair.t > 0 ? GTS_DUPLICATE_DISTANCE * GTS_DUPLICATE_DISTANCE / pair.t : 0));
          undo_record(UNDO_CLEAR, 0);
          drawing_free();
          ElemHeader* first = add(order ? pair.b : pair.a);
          ElemHeader* second = add(order ? pair.a : pair.b);
          said.clear();
          const int made = mesh_boolean(mode, first, second, temp_folder());
          ++runs;
          std::string failure;
          if (made) {
            const auto [got, closed] = last_volume_and_closed();
            if (!closed || std::fabs(got - expected) > tolerance) {
              ++wrong;
              failure = "volume " + std::to_string(got) + " for " + std::to_string(expected);
            }
          } else if (said == "The result is empty") {
            ++empty;
            if (expected > pair.near * GTS_DUPLICATE_DISTANCE) {
              ++wrong;
              failure = "empty for " + std::to_string(expected);
            }
          } else {
            ++refused;
            failure = said;
          }
          if (!failure.empty() && first_failure.empty())
            first_failure = pair.name + (order ? " B first" : " A first") + ", mode " + std::to_string(mode) +
                            ": " + failure;
        }
  }
  undo_record(UNDO_CLEAR, 0);
  drawing_free();
  quiet.restore();
  state.counters["runs"] = runs;
  state.counters["refused"] = refused;
  state.counters["wrong"] = wrong;
  state.counters["empty"] = empty;
  if (refused || wrong)
    return state.SkipWithError((std::to_string(refused) + " refused and " + std::to_string(wrong) +
                                " wrong of " + std::to_string(runs) + ", first " + first_failure)
                                   .c_str());
  state.SetLabel("every result right, or empty where it is a sheet");
}
BENCHMARK(BM_NearlyMeetingSolids)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace
