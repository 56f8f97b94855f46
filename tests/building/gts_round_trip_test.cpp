// What the program writes as GTS, imported again as the import command
// does (reading and clean-up) and written again, holds the same points and
// the same triangles: each triangle over the same three points, turned the
// same way, whatever corner it is written from and wherever in the file.
// The expectation is always the first file itself, decoded here from the
// format's description, not by the program's reader.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "building/gts_tools.h"
#include "building/solid/gts_file.h"
#include "building/solid/mesh_boolean.h"
#include "building/solid/solid_mesh.h"
#include "solid_tool_fixture.h"
#include "support/temp_folder.h"
#include "test_solids.h"

namespace {

using Tri = std::array<int, 3>;

// A GTS text as the format describes it: the point lines as written, and
// each triangle (t0, t1, t2), written as the edges {t2, t0}, {t1, t2},
// {t0, t1}, as its 1-based point numbers.
struct GtsText {
  std::vector<std::string> points;
  std::vector<Tri> triangles;
};

GtsText decode(const std::string& text) {
  std::istringstream in(text);
  GtsText out;
  long v = 0, e = 0, t = 0;
  std::string word;
  in >> v >> e >> t;
  for (int k = 0; k < 4; ++k) in >> word;
  std::getline(in, word);
  for (long i = 0; i < v; ++i) {
    std::getline(in, word);
    out.points.push_back(word);
  }
  std::vector<std::array<int, 2>> edges(static_cast<size_t>(e));
  for (auto& edge : edges) in >> edge[0] >> edge[1];
  auto shared = [&](int a, int b) {
    for (int p : edges[static_cast<size_t>(a - 1)])
      for (int q : edges[static_cast<size_t>(b - 1)])
        if (p == q) return p;
    return 0;
  };
  for (long k = 0; k < t; ++k) {
    int a = 0, b = 0, c = 0;
    in >> a >> b >> c;
    out.triangles.push_back({shared(a, c), shared(b, c), shared(a, b)});
  }
  return out;
}

// Triangles begun at their least point, sorted: the same for two files
// that hold the same triangles turned the same way.
std::vector<Tri> as_set(std::vector<Tri> tris) {
  for (Tri& t : tris) std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
  std::sort(tris.begin(), tris.end());
  return tris;
}

// The same points, the same triangles.
void expect_same_surface(const std::string& first, const std::string& again) {
  const GtsText a = decode(first), b = decode(again);
  EXPECT_EQ(b.points, a.points);
  EXPECT_EQ(b.triangles.size(), a.triangles.size());
  const std::vector<Tri> sa = as_set(a.triangles), sb = as_set(b.triangles);
  std::vector<Tri> lost, gained;
  std::set_difference(sa.begin(), sa.end(), sb.begin(), sb.end(), std::back_inserter(lost));
  std::set_difference(sb.begin(), sb.end(), sa.begin(), sa.end(), std::back_inserter(gained));
  EXPECT_TRUE(lost.empty() && gained.empty()) << lost.size() << " triangles of " << sa.size()
                                              << " written otherwise, " << gained.size() << " new ones";
}

SolidMesh mesh_of(const std::vector<Point3>& points, const std::vector<std::vector<int32_t>>& faces) {
  SolidMesh m;
  m.vertices = points;
  for (const auto& f : faces) {
    m.face_sizes.push_back(static_cast<int32_t>(f.size()));
    m.indices.insert(m.indices.end(), f.begin(), f.end());
  }
  return m;
}

// A terrain of n x n squares of a metre, each cut along a diagonal chosen
// at random, its heights random up to bump (0: a flat one).
SolidMesh terrain(int n, double bump, unsigned seed) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<double> height(-bump, bump);
  std::vector<Point3> points;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) points.push_back({i * 1.0, j * 1.0, bump > 0 ? height(random) : 0.0, 0});
  auto p = [n](int i, int j) { return j * (n + 1) + i; };
  std::vector<std::vector<int32_t>> faces;
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i)
      if (random() % 2) {
        faces.push_back({p(i, j), p(i, j + 1), p(i + 1, j)});
        faces.push_back({p(i + 1, j), p(i, j + 1), p(i + 1, j + 1)});
      } else {
        faces.push_back({p(i, j), p(i + 1, j + 1), p(i + 1, j)});
        faces.push_back({p(i, j), p(i, j + 1), p(i + 1, j + 1)});
      }
  return mesh_of(points, faces);
}

// m turned about a slanting axis and moved far from the origin, so that
// its coordinates carry rounding.
SolidMesh turned(SolidMesh m) {
  for (Point3& p : m.vertices) {
    const double x = p.x * std::cos(0.3) - p.y * std::sin(0.3), y = p.x * std::sin(0.3) + p.y * std::cos(0.3);
    const double y2 = y * std::cos(0.7) - p.z * std::sin(0.7), z2 = y * std::sin(0.7) + p.z * std::cos(0.7);
    p = {x + 4512.25, y2 - 730.5, z2 + 12.125, 0};
  }
  return m;
}

class GtsRoundTripTest : public SolidToolTest {
 protected:
  // The GTS export of the mesh.
  static std::string exported(MeshElem* mesh) {
    for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = e == mesh ? 1 : 0;
    FILE* f = std::tmpfile();
    EXPECT_EQ(gts_write_marked(f), 1);
    std::rewind(f);
    std::string text;
    for (int c; (c = std::fgetc(f)) != EOF;) text += static_cast<char>(c);
    std::fclose(f);
    mesh->mark = 0;
    return text;
  }

  static MeshElem* add(SolidMesh s) {
    elem_new_mesh(0, 1, 0, s.vertex_count(), s.face_count(), s.face_sizes.data(), s.vertices.data(),
                  s.indices.data(), "Oak", 0);
    return elem_as<MeshElem>(elem_list_tail);
  }

  // The text imported by the command into an empty drawing: the mesh it
  // made, or null.
  MeshElem* imported(const std::string& text) {
    clear();
    dir.write("in.gts", text);
    ui.paths = {(dir / "in.gts").string()};
    testing::internal::CaptureStdout();
    cmd_p_file_import_gts();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(errors().empty());
    return elem_list_head == elem_list_tail ? elem_as<MeshElem>(elem_list_tail) : nullptr;
  }

  // The text imported and exported again.
  std::string round_trip(const std::string& text) {
    MeshElem* m = imported(text);
    return m ? exported(m) : std::string();
  }

  static void clear() {
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
    drawing_init();
  }

  TempFolder dir;
};

TEST_F(GtsRoundTripTest, SolidsComeBackAsTheirTrianglesByteForByte) {
  // The tools' solids, faces of four and more corners (congruent ears on
  // rectangles and trapezoids, caps of many corners, a concave cap), some
  // turned so that their coordinates carry rounding. Written, imported,
  // written again: the very same file.
  std::vector<Point3> plan = {{0, 0, 0, 0}, {4, 0, 0, 0}, {4, 1, 0, 0},
                              {1, 1, 0, 0}, {1, 3, 0, 0}, {0, 3, 0, 0}};
  std::vector<Point3> top = plan;
  for (Point3& p : top) p.z = 2.5;
  const struct {
    const char* what;
    SolidMesh solid;
  } cases[] = {
      {"box", solid_cuboid(0, 0, 2, 1, 0, 3)},
      {"box turned", turned(solid_cuboid(0, 0, 2, 1, 0, 3))},
      {"sphere", solid_sphere({1, 2, 3, 0}, 2)},
      {"cylinder on a slanting axis", solid_frustum({0, 0, 0, 0}, {1, 2, 3, 0}, 1, 1, 36)},
      {"cylinder of the most divisions",
       solid_frustum({0, 0, 0, 0}, {0, 0, 3, 0}, 1, 1, SOLID_MAX_DIVISIONS)},
      {"cone", solid_frustum({0, 0, 0, 0}, {0, 0, 3, 0}, 1, 0, 24)},
      {"frustum turned", turned(solid_frustum({0, 0, 0, 0}, {0, 0, 3, 0}, 1.5, 0.5, 16))},
      {"prism over an L", solid_prism(plan, top)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    const std::string first = exported(add(c.solid));
    const std::string again = round_trip(first);
    expect_same_surface(first, again);
    const auto differ = std::mismatch(first.begin(), first.end(), again.begin(), again.end());
    EXPECT_TRUE(again == first) << "written otherwise from line "
                                << std::count(first.begin(), differ.first, '\n') + 1;
  }
}

TEST_F(GtsRoundTripTest, TriangleMeshesComeBackAsTheirTriangles) {
  // Meshes of triangles as other programs make them: spheres, whose
  // neighbours lie nearly in one plane and whose quads are exactly flat
  // trapezoids with congruent ears; terrains cut along either diagonal at
  // random, bumpy, nearly flat and flat; written, imported, written again.
  const struct {
    const char* what;
    SolidMesh mesh;
  } cases[] = {
      {"sphere", uv_sphere({3, 4, 5, 0}, 1, 24, 40)},
      {"sphere turned", uv_sphere({3, 4, 5, 0}, 5, 16, 30, 0.2, 0.9)},
      {"small fine sphere", uv_sphere({100, -50, 3, 0}, 0.01, 12, 24, 0.5, 0.1)},
      {"bumpy terrain", terrain(16, 0.5, 1)},
      {"nearly flat terrain", terrain(16, 1e-4, 2)},
      {"flat terrain", terrain(16, 0, 3)},
      {"flat terrain turned", turned(terrain(12, 0, 4))},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    const std::string first = exported(add(c.mesh));
    expect_same_surface(first, round_trip(first));
  }
}

// Each face of m lies in one plane, its corners within rounding (a
// billionth of the mesh's size) of the plane of its first three.
void expect_flat_faces(const MeshElem& m, double size) {
  size_t at = 0;
  int bent = 0;
  for (int32_t n : m.face_sizes) {
    const auto p = [&](int k) {
      return m.vertices[static_cast<size_t>(m.indices[at + static_cast<size_t>(k)])];
    };
    Point3 normal = vec3_cross(vec3_sub(p(1), p(0)), vec3_sub(p(2), p(0)));
    vec3_normalize(&normal);
    for (int k = 3; k < n; ++k)
      if (std::fabs(vec3_dot(normal, vec3_sub(p(k), p(0)))) > 1e-9 * size) ++bent;
    at += static_cast<size_t>(n);
  }
  EXPECT_EQ(bent, 0) << "corners off the plane of their face";
}

TEST_F(GtsRoundTripTest, ImportJoinsOnlyFlatTrianglesAndStillJoinsThem) {
  // A fine sphere: neighbours differ by a fraction of a degree, which the
  // loose judgement of coplanar triangles joined into bent faces. Only
  // its flat quads join.
  clear();
  MeshElem* sphere = imported(exported(add(uv_sphere({0, 0, 0, 0}, 5, 30, 60, 0.4, 0.3))));
  ASSERT_NE(sphere, nullptr);
  expect_flat_faces(*sphere, 10);
  EXPECT_EQ(
      std::count_if(sphere->face_sizes.begin(), sphere->face_sizes.end(), [](int32_t n) { return n > 4; }),
      0);
  // A box of triangles comes back as its six sides.
  clear();
  MeshElem* box = imported(exported(add(turned(solid_cuboid(0, 0, 2, 1, 0, 3)))));
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->face_count(), 6);
  EXPECT_EQ(box->face_sizes, std::vector<int32_t>(6, 4));
  // A flat terrain of 512 triangles joins into polygons.
  clear();
  MeshElem* flat = imported(exported(add(terrain(16, 0, 3))));
  ASSERT_NE(flat, nullptr);
  expect_flat_faces(*flat, 20);
  EXPECT_LT(flat->face_count(), 512 / 4);
}

TEST_F(GtsRoundTripTest, FoldedFileKeepsEveryTriangleOnTheSecondRead) {
  // A file the program wrote of a small folded surface (a random file
  // imported): triangles 5 and 6 lie in one plane and share the edge 1-3,
  // as do 1 and 2 along 3-9, and each pair's quad has a straight corner
  // (points 6, 3, 4 on one line, and 6, 9, 7). The clean-up took those
  // corners out of the joined quads, and the second file held 8 points
  // and 6 triangles.
  const std::string first =
      "9 15 7 GtsSurface GtsFace GtsEdge GtsVertex\n"
      "1.500000000000000 1.000000000000000 0.000000000000000\n"
      "1.500000000000000 0.500000000000000 0.000000000000000\n"
      "0.000000000000000 0.000000000000000 0.500000000000000\n"
      "0.000000000000000 0.000000000000000 1.000000000000000\n"
      "1.000000000000000 0.000000000000000 0.000000000000000\n"
      "0.000000000000000 0.000000000000000 0.000000000000000\n"
      "0.000000000000000 1.000000000000000 0.000000000000000\n"
      "1.500000000000000 0.000000000000000 0.000000000000000\n"
      "0.000000000000000 0.500000000000000 0.000000000000000\n"
      "3 6\n6 9\n9 3\n9 7\n7 3\n3 8\n8 2\n2 3\n2 1\n1 3\n6 1\n1 4\n4 3\n2 5\n5 8\n"
      "3 1 2\n3 4 5\n8 6 7\n8 9 10\n10 1 11\n13 10 12\n15 7 14\n";
  // The triangles as the edges give them, by hand.
  const std::vector<Tri> triangles = {{9, 6, 3}, {3, 7, 9}, {2, 8, 3}, {3, 1, 2},
                                      {1, 6, 3}, {4, 1, 3}, {5, 2, 8}};
  ASSERT_EQ(as_set(decode(first).triangles), as_set(triangles));
  const std::string again = round_trip(first);
  const GtsText back = decode(again);
  EXPECT_EQ(back.points, decode(first).points);
  EXPECT_EQ(as_set(back.triangles), as_set(triangles));
  // And so on, read after read.
  expect_same_surface(again, round_trip(again));
}

TEST_F(GtsRoundTripTest, RandomSmallFilesComeBackAfterTheirFirstImport) {
  // Files as a fuzzer makes them: a few points on a coarse grid (points on
  // one line, in one plane, repeated), triangles over them at random,
  // edges shared or not. Whatever the first import makes of one, written,
  // imported and written again, it comes back.
  std::mt19937 random(11);
  int files = 0;
  for (int round = 0; round < 150; ++round) {
    const int v = 3 + static_cast<int>(random() % 8), t = 1 + static_cast<int>(random() % 10);
    std::vector<std::array<int, 3>> points(static_cast<size_t>(v));
    for (auto& p : points)
      for (int& c : p)
        c = round % 2 ? static_cast<int>(random() % 3) : static_cast<int>(random() % 2 * (random() % 4));
    std::vector<std::array<int, 2>> edges;
    auto edge = [&](int a, int b) {
      for (size_t i = 0; i < edges.size(); ++i)
        if ((edges[i][0] == a && edges[i][1] == b) || (edges[i][0] == b && edges[i][1] == a))
          return static_cast<int>(i) + 1;
      edges.push_back({a, b});
      return static_cast<int>(edges.size());
    };
    std::vector<std::array<int, 3>> tris;
    for (int k = 0; k < t; ++k) {
      const int a = 1 + static_cast<int>(random() % v), b = 1 + static_cast<int>(random() % v),
                c = 1 + static_cast<int>(random() % v);
      if (a != b && b != c && c != a) tris.push_back({edge(c, a), edge(b, c), edge(a, b)});
    }
    if (tris.empty()) continue;
    std::string text = std::to_string(v) + " " + std::to_string(edges.size()) + " " +
                       std::to_string(tris.size()) + " GtsSurface GtsFace GtsEdge GtsVertex\n";
    for (const auto& p : points)
      text += std::to_string(p[0] * 0.5) + " " + std::to_string(p[1] * 0.5) + " " +
              std::to_string(p[2] * 0.5) + "\n";
    for (const auto& e : edges) text += std::to_string(e[0]) + " " + std::to_string(e[1]) + "\n";
    for (const auto& x : tris)
      text += std::to_string(x[0]) + " " + std::to_string(x[1]) + " " + std::to_string(x[2]) + "\n";
    // Files without a triangle of area are refused.
    testing::internal::CaptureStdout();
    clear();
    dir.write("in.gts", text);
    ui.paths = {(dir / "in.gts").string()};
    cmd_p_file_import_gts();
    testing::internal::GetCapturedStdout();
    ui.calls.clear();
    if (!elem_list_tail) continue;
    ++files;
    SCOPED_TRACE(text);
    const std::string first = exported(elem_as<MeshElem>(elem_list_tail));
    expect_same_surface(first, round_trip(first));
  }
  EXPECT_GT(files, 100);
}

TEST_F(GtsRoundTripTest, BooleanResultsComeBackAsTheirTriangles) {
  // Results of the 3D booleans: polygons of many corners where the solids
  // cut each other, beside fine triangles of curved faces.
  const std::string saved = mesh_boolean_tool;
  mesh_boolean_tool = KAVRO_GTS_BSO;
  dir.make_folder("boolean");
  const struct {
    const char* what;
    int mode;
    SolidMesh a, b;
  } cases[] = {
      {"box and box", MESH_BOOLEAN_UNION, solid_cuboid(0, 0, 2, 2, 0, 2), solid_cuboid(1, 1, 3, 3, 1, 3)},
      {"sphere less a box", MESH_BOOLEAN_DIFFERENCE, solid_sphere({0, 0, 0, 0}, 1),
       solid_cuboid(0, 0, 2, 2, 0, 2)},
      {"cylinder in a sphere", MESH_BOOLEAN_INTERSECTION,
       solid_frustum({0, 0, -2, 0}, {0, 0, 2, 0}, 0.7, 0.7, 36), solid_sphere({0, 0, 0, 0}, 1)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    clear();
    ElemHeader* a = add(c.a);
    ElemHeader* b = add(c.b);
    if (c.mode != MESH_BOOLEAN_UNION) ui.answers = {2};  // the operands go
    testing::internal::CaptureStdout();
    const int made = mesh_boolean(c.mode, a, b, (dir / "boolean").string());
    testing::internal::GetCapturedStdout();
    ASSERT_EQ(made, 1);
    const std::string first = exported(elem_as<MeshElem>(elem_list_tail));
    expect_same_surface(first, round_trip(first));
  }
  mesh_boolean_tool = saved;
}

}  // namespace
