// Booleans of solids the tool meets in general position: boxes, prisms and
// L shapes turned every way, through the real mesh boolean tool. Every
// case must give the solid, closed and of the volume worked out apart from
// the program.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "building/solid/mesh_boolean.h"
#include "building/solid/solid_mesh.h"
#include "model/triangulate.h"
#include "model/vec3.h"
#include "solid_tool_fixture.h"
#include "support/temp_folder.h"
#include "test_solids.h"
#include "wall_tool_fixture.h"

namespace {

enum Kind { kBox, kPrism, kEll };

// A solid standing on the plan outline of its kind, centred on the origin
// from -h/2 to h/2, then turned by Rz(angle[0]) Ry(angle[1]) Rx(angle[2])
// and moved by at:
//   box    size = {x, y, h}
//   prism  size = {sides, circumradius, h}, a corner on the x axis
//   L      size = {x, y, arm width, h}: the outline (0,0) (x,0) (x,arm)
//          (arm,arm) (arm,y) (0,y), centred on its box
struct Shape {
  Kind kind;
  std::array<double, 4> size;
  std::array<double, 3> angle;
  std::array<double, 3> at;

  double height() const { return kind == kEll ? size[3] : size[2]; }
  // Worked out from the outline's area, not from the mesh.
  double volume() const {
    switch (kind) {
      case kBox:
        return size[0] * size[1] * size[2];
      case kPrism:
        return size[0] / 2 * size[1] * size[1] * std::sin(2 * M_PI / size[0]) * size[2];
      case kEll:
        return (size[0] * size[2] + size[2] * (size[1] - size[2])) * size[3];
    }
    return 0;
  }

  SolidMesh mesh() const {
    std::vector<std::array<double, 2>> plan;
    if (kind == kBox) {
      const double a = size[0] / 2, b = size[1] / 2;
      plan = {{-a, -b}, {a, -b}, {a, b}, {-a, b}};
    } else if (kind == kPrism) {
      const int n = static_cast<int>(size[0]);
      for (int i = 0; i < n; ++i)
        plan.push_back({size[1] * std::cos(2 * M_PI * i / n), size[1] * std::sin(2 * M_PI * i / n)});
    } else {
      const double w = size[0], l = size[1], t = size[2];
      plan = {{0, 0}, {w, 0}, {w, t}, {t, t}, {t, l}, {0, l}};
      for (auto& p : plan) p = {p[0] - w / 2, p[1] - l / 2};
    }
    std::vector<Point3> bottom, top;
    for (const auto& [x, y] : plan) {
      bottom.push_back({x, y, -height() / 2, 0});
      top.push_back({x, y, height() / 2, 0});
    }
    SolidMesh m = solid_prism(bottom, top);
    const double ca = std::cos(angle[0]), sa = std::sin(angle[0]), cb = std::cos(angle[1]),
                 sb = std::sin(angle[1]), cc = std::cos(angle[2]), sc = std::sin(angle[2]);
    for (Point3& p : m.vertices) {
      // Rx, then Ry, then Rz.
      const double y1 = cc * p.y - sc * p.z, z1 = sc * p.y + cc * p.z;
      const double x2 = cb * p.x + sb * z1, z2 = -sb * p.x + cb * z1;
      const double x3 = ca * x2 - sa * y1, y3 = sa * x2 + ca * y1;
      p = {x3 + at[0], y3 + at[1], z2 + at[2], 0};
    }
    return m;
  }
};

class MeshBooleanShapesTest : public MeshBooleanToolTest {
 protected:
  MeshElem* add(SolidMesh s, int pen) {
    elem_new_mesh(0, pen, pen, s.vertex_count(), s.face_count(), s.face_sizes.data(), s.vertices.data(),
                  s.indices.data(), "Oak", 0);
    return elem_as<MeshElem>(elem_list_tail);
  }

  // Runs one operation on fresh copies of a and b; the result must be one
  // closed mesh of the volume given.
  void expect_solid(int mode, const SolidMesh& a, const SolidMesh& b, double volume, double tolerance) {
    static const char* const kNames[3] = {"union", "difference", "intersection"};
    SCOPED_TRACE(kNames[mode]);
    MeshElem* first = add(a, 3);
    MeshElem* second = add(b, 5);
    // "No": neither operand is kept.
    if (mode != MESH_BOOLEAN_UNION) ui.answers = {2};
    testing::internal::CaptureStdout();
    const int made = mesh_boolean(mode, first, second, dir.path().string());
    testing::internal::GetCapturedStdout();
    const auto said = errors().empty() ? ui.calls_starting("message") : errors();
    EXPECT_EQ(made, 1) << (said.empty() ? "" : said.front());
    if (made) {
      EXPECT_EQ(elements().size(), 1u);
      const auto* r = elem_as<MeshElem>(elem_list_tail);
      ASSERT_NE(r, nullptr);
      const auto [v, closed] = volume_and_closed(*r);
      EXPECT_NEAR(v, volume, tolerance);
      EXPECT_TRUE(closed);
    }
    ui.calls.clear();
    ui.answers.clear();
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
  }

  // Runs one operation that must leave the operands as they were, with
  // the message "The result is empty" (empty) or an error (refused).
  void expect_unchanged(int mode, const SolidMesh& a, const SolidMesh& b, bool empty) {
    static const char* const kNames[3] = {"union", "difference", "intersection"};
    SCOPED_TRACE(kNames[mode]);
    MeshElem* first = add(a, 3);
    MeshElem* second = add(b, 5);
    testing::internal::CaptureStdout();
    const int made = mesh_boolean(mode, first, second, dir.path().string());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(made, 0);
    EXPECT_EQ(elements().size(), 2u);
    if (empty) {
      EXPECT_TRUE(errors().empty());
      EXPECT_EQ(ui.calls_starting("message"),
                std::vector<std::string>({"message Message: The result is empty"}));
    } else {
      EXPECT_EQ(errors().size(), 1u);
      EXPECT_TRUE(ui.calls_starting("message").empty());
    }
    ui.calls.clear();
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
  }
  void expect_empty(int mode, const SolidMesh& a, const SolidMesh& b) { expect_unchanged(mode, a, b, true); }
  void expect_refused(int mode, const SolidMesh& a, const SolidMesh& b) {
    expect_unchanged(mode, a, b, false);
  }

  TempFolder dir;
};

// Pairs drawn once (seeded) as an architect's model holds them: sizes of
// 2.4 to 10 m, some 140 m from the origin, prisms of 3 to 32 sides, each
// pair overlapping by a tenth to nine tenths of the smaller one and every
// face of one crossing faces of the other at an angle no axis favours. The
// overlap was computed apart from the program: each L split into two
// boxes, each convex piece of one clipped by every face plane of each
// piece of the other, and the clipped pieces' volumes summed; a
// Monte-Carlo count agreed within its scatter. Union and difference follow
// as vol(a) + vol(b) - overlap and vol(a) - overlap.
TEST_F(MeshBooleanShapesTest, TurnedBoxesPrismsAndLShapesGiveTheSolid) {
  const struct {
    Shape a, b;
    double overlap;
  } pairs[] = {
      {{kBox, {5.657, 6.43, 9.054, 0}, {-0.2158, 0.0493, 0.5491}, {118.991, -79.962, 6.416}},
       {kBox, {8.109, 3.078, 4.584, 0}, {-2.5719, 1.9456, 1.2154}, {120.534, -77.257, 8.287}},
       38.642384552},
      {{kBox, {7.108, 6.832, 3.534, 0}, {-3.0473, 0.1783, -2.7674}, {119.009, -80.826, 4.496}},
       {kPrism, {24, 2.914, 6.655, 0}, {-1.9144, -1.6736, -1.2934}, {120.415, -80.128, 7.295}},
       41.955859480},
      {{kBox, {5.329, 6.369, 9.108, 0}, {-2.6188, -1.5457, 1.621}, {120.041, -81.505, 6.202}},
       {kEll, {5.577, 5.576, 1.997, 2.881}, {-3.0355, 1.1617, -1.8001}, {123.367, -80.233, 6.401}},
       26.653610045},
      {{kPrism, {16, 3.175, 6.477, 0}, {-1.8944, 1.099, -1.0248}, {119.396, -81.552, 5.712}},
       {kPrism, {4, 2.377, 7.491, 0}, {-3.0728, -0.2203, -0.0828}, {122.583, -79.797, 6.828}},
       18.476795945},
      {{kPrism, {5, 3.174, 5.163, 0}, {-0.6607, 3.0791, -3.1386}, {121.166, -78.48, 6.297}},
       {kEll, {11.985, 4.941, 1.667, 9.57}, {0.641, 0.4836, -2.877}, {120.868, -78.987, 5.231}},
       42.088777906},
      {{kEll, {9.194, 10.778, 3.468, 2.935}, {-1.8301, 0.8582, -3.0441}, {119.58, -79.609, 4.807}},
       {kEll, {9.028, 10.793, 2.953, 5.18}, {0.7995, -1.1887, -1.7066}, {122.353, -78.079, 5.707}},
       20.652539266},
      {{kBox, {6.929, 6.388, 7.346, 0}, {-0.7024, -0.1099, -2.6484}, {118.552, -81.251, 6.04}},
       {kBox, {4.237, 7.727, 5.22, 0}, {-0.4975, 2.5436, -0.0566}, {122.064, -77.426, 8.327}},
       24.232631728},
      {{kBox, {3.31, 5.851, 7.105, 0}, {0.728, -2.6758, -1.807}, {121.328, -79.203, 4.621}},
       {kPrism, {16, 3.248, 2.835, 0}, {-2.0342, -0.8244, 0.4535}, {120.821, -79.241, 8.051}},
       23.555979838},
      {{kBox, {9.46, 7.13, 7.377, 0}, {0.5306, -2.2598, -2.9212}, {118.457, -78.687, 6.643}},
       {kEll, {11.732, 4.953, 2.116, 5.872}, {1.4483, -1.1379, 3.1376}, {120.641, -78.652, 7.558}},
       121.550386570},
      {{kPrism, {5, 4.221, 8.988, 0}, {-0.931, 1.1633, 2.5185}, {121.188, -80.265, 6.93}},
       {kPrism, {24, 3.604, 6.9, 0}, {-0.7393, 0.5195, 0.684}, {120.657, -78.354, 8.379}},
       165.263860217},
      {{kPrism, {16, 4.039, 5.197, 0}, {1.4768, 0.5086, -0.3737}, {121.083, -81.332, 6.801}},
       {kEll, {5.014, 9.129, 1.987, 4.058}, {1.2462, -0.0173, 0.7194}, {123.345, -79.581, 5.236}},
       44.399740122},
      {{kEll, {6.967, 9.683, 2.372, 3.621}, {2.5492, 1.0052, -0.3648}, {121.254, -80.554, 6.531}},
       {kEll, {6.229, 7.902, 2.873, 8.982}, {2.3893, -0.7262, 0.5222}, {121.413, -79.964, 6.789}},
       69.247963039},
      {{kBox, {8.427, 8.511, 7.521, 0}, {2.8274, -1.4024, -2.0789}, {119.842, -80.719, 5.085}},
       {kBox, {5.381, 6.905, 5.956, 0}, {-1.1601, 2.1307, 3.0287}, {121.848, -80.161, 5.301}},
       170.632057687},
      {{kBox, {8.684, 2.699, 7.502, 0}, {0.4435, -1.1999, 1.8316}, {118.461, -81.165, 5.855}},
       {kPrism, {3, 4.154, 4.318, 0}, {1.7546, 1.8651, 3.0411}, {120.769, -80.051, 6.913}},
       30.802650394},
      {{kBox, {7.007, 5.055, 2.961, 0}, {-1.8972, 2.0347, -1.5328}, {120.686, -79.184, 6.112}},
       {kEll, {5.06, 6.43, 2.306, 6.286}, {2.8074, 0.0026, 3.1215}, {120.909, -77.684, 7.439}},
       52.712346917},
      {{kPrism, {6, 2.244, 9.115, 0}, {1.3972, -2.3253, -0.2919}, {120.402, -78.688, 5.606}},
       {kPrism, {32, 4.231, 9.199, 0}, {-0.228, 0.9508, -1.8542}, {122.71, -77.781, 7.253}},
       78.613652206},
      {{kPrism, {4, 2.597, 8.88, 0}, {3.019, 2.9993, 0.2322}, {120.931, -80.575, 7.312}},
       {kEll, {10.962, 7.309, 2.314, 5.574}, {0.3161, 1.6854, -0.0789}, {120.491, -77.811, 5.405}},
       66.446155917},
      {{kEll, {10.874, 8.832, 3.2, 5.145}, {2.1693, 2.5166, -1.8332}, {121.122, -78.501, 6.078}},
       {kEll, {8.926, 6.247, 2.544, 6.023}, {0.6612, -2.9672, 2.9494}, {122.051, -79.118, 7.763}},
       32.059007215},
      {{kBox, {6.453, 5.935, 7.375, 0}, {-2.7275, 0.2433, -0.5418}, {121.462, -78.645, 5.261}},
       {kBox, {5.807, 3.314, 5.522, 0}, {1.9837, 2.5168, -0.1474}, {121.415, -79.787, 7.177}},
       81.116155218},
      {{kBox, {9.062, 3.332, 8.011, 0}, {-2.9984, -1.922, -1.7137}, {120.599, -80.569, 5.537}},
       {kPrism, {24, 2.294, 7.662, 0}, {-2.3701, 0.0658, -1.5673}, {121.033, -78.703, 6.598}},
       68.340139841},
      {{kBox, {9.588, 8.79, 3.364, 0}, {-1.6377, 1.4236, -1.5111}, {118.71, -78.937, 5.749}},
       {kEll, {10.488, 5.707, 2.172, 7.334}, {-3.03, -1.8791, 1.1459}, {123.316, -77.301, 5.569}},
       29.185169842},
      {{kPrism, {32, 3.777, 4.873, 0}, {3.1327, 2.092, 1.9028}, {119.943, -81.522, 6.838}},
       {kPrism, {32, 4.534, 5.865, 0}, {-1.9505, -2.4194, -2.0578}, {120.906, -79.494, 7.353}},
       162.333738862},
      {{kPrism, {3, 2.376, 7.303, 0}, {-2.654, -2.5339, -0.6856}, {119.765, -80.465, 5.072}},
       {kEll, {7.487, 9.365, 2.307, 3.842}, {-0.5783, -0.8824, -0.8156}, {123.35, -78.464, 5.503}},
       13.343360120},
      {{kEll, {10.505, 7.131, 2.26, 8.462}, {2.3601, 2.5682, 2.762}, {120.223, -80.989, 6.271}},
       {kEll, {7.255, 10.289, 2.582, 3.237}, {1.5267, -2.1361, 2.7256}, {120.826, -79.344, 6.924}},
       47.334374195},
      {{kBox, {5.063, 5.508, 3.707, 0}, {-1.842, -1.9804, 1.8682}, {119.365, -81.277, 7.242}},
       {kBox, {9.532, 8.899, 2.757, 0}, {-1.4264, 2.8992, -1.2638}, {121.091, -79.1, 5.782}},
       26.601208762},
      {{kBox, {6.36, 6.056, 9.363, 0}, {0.4271, 3.1108, 0.8672}, {120.99, -81.356, 6.312}},
       {kPrism, {3, 3.082, 9.158, 0}, {-0.7169, 2.9535, 2.2348}, {122.134, -78.491, 6.575}},
       68.172168786},
      {{kBox, {5.961, 4.448, 5.27, 0}, {-1.1788, 0.1911, -0.1053}, {119.263, -78.626, 6.523}},
       {kEll, {10.184, 4.993, 2.269, 6.618}, {0.8356, -0.573, 1.1582}, {120.569, -79.392, 6.473}},
       33.856006983},
      {{kPrism, {12, 2.206, 8.92, 0}, {-0.4429, -0.1407, 2.973}, {119.18, -79.925, 7.399}},
       {kPrism, {24, 2.404, 9.312, 0}, {-1.6011, 1.2969, -2.8249}, {121.735, -80.023, 7.956}},
       22.923768578},
      {{kPrism, {12, 3.479, 3.295, 0}, {-0.359, 1.0549, -0.2793}, {119.239, -79.737, 5.743}},
       {kEll, {10.401, 8.622, 4.307, 9.259}, {1.4721, -1.6436, -2.4261}, {123.257, -77.89, 7.2}},
       56.718782316},
      {{kEll, {7.386, 6.755, 2.952, 6.467}, {0.576, 0.8363, 1.5918}, {119.007, -80.803, 7.535}},
       {kEll, {11.393, 11.127, 3.426, 2.838}, {-1.4392, -0.47, 0.775}, {120.728, -78.667, 5.432}},
       30.884347344},
      {{kBox, {3.022, 7.269, 6.365, 0}, {0.8238, -0.7968, -0.1347}, {119.074, -80.5, 6.783}},
       {kBox, {8.438, 2.935, 3.262, 0}, {1.9427, 0.7774, 1.6886}, {121.082, -79.042, 6.026}},
       27.220376408},
      {{kBox, {7.564, 6.682, 4.013, 0}, {-1.9793, -1.3756, -2.0577}, {120.824, -80.602, 6.154}},
       {kBox, {8.283, 5.852, 4.275, 0}, {2.4342, 2.6028, -0.9923}, {122.152, -77.338, 6.744}},
       52.652262767},
      {{kBox, {5.838, 3.831, 5.381, 0}, {-1.7569, 0.8775, -0.8353}, {119.467, -79.73, 6.507}},
       {kPrism, {8, 2.82, 7.403, 0}, {1.0811, -1.604, -0.5559}, {120.823, -77.535, 6.005}},
       60.683459628},
      {{kBox, {8.293, 7.688, 7.531, 0}, {-2.1579, 0.1952, -2.9623}, {118.753, -80.638, 7.492}},
       {kBox, {7.03, 8.503, 2.732, 0}, {-0.5269, -2.6493, -1.5028}, {120.758, -77.46, 6.252}},
       75.358888184},
      {{kPrism, {12, 2.944, 8.725, 0}, {-1.7694, -0.1639, -1.1705}, {119.814, -79.001, 6.224}},
       {kPrism, {32, 4.764, 4.008, 0}, {-1.7421, 0.7521, -2.1977}, {123.486, -79.308, 6.608}},
       72.708544932},
      {{kEll, {7.474, 7.868, 3.197, 4.134}, {-2.8036, 0.2486, -1.0889}, {119.821, -80.685, 5.757}},
       {kEll, {6.322, 7.978, 2.974, 5.871}, {2.5755, -2.1563, -1.4692}, {122.125, -79.25, 6.369}},
       65.534119138},
  };
  int row = 0;
  for (const auto& c : pairs) {
    SCOPED_TRACE("pair " + std::to_string(row++));
    const SolidMesh a = c.a.mesh(), b = c.b.mesh();
    // The mesh as built holds the outline's volume.
    EXPECT_NEAR(solid_volume(a), c.a.volume(), 1e-9);
    EXPECT_NEAR(solid_volume(b), c.b.volume(), 1e-9);
    const double expected[3] = {c.a.volume() + c.b.volume() - c.overlap, c.a.volume() - c.overlap, c.overlap};
    for (int mode : {MESH_BOOLEAN_UNION, MESH_BOOLEAN_DIFFERENCE, MESH_BOOLEAN_INTERSECTION})
      expect_solid(mode, a, b, expected[mode], 1e-6);
  }
}

// A prism over the regular polygon of n corners about (x, y), corner k at
// angle phase + 2 pi k / n on the circle of radius r, from z0 up to z1.
SolidMesh upright(int n, double x, double y, double r, double phase, double z0, double z1) {
  std::vector<Point3> bottom, top;
  for (int k = 0; k < n; ++k) {
    const double a = phase + 2 * M_PI * k / n;
    bottom.push_back({x + r * std::cos(a), y + r * std::sin(a), z0, 0});
    top.push_back({x + r * std::cos(a), y + r * std::sin(a), z1, 0});
  }
  return solid_prism(bottom, top);
}

// The volume of a prism of n sides on a circle of radius r, length h.
double prism_volume(int n, double r, double h) { return n / 2.0 * r * r * std::sin(2 * M_PI / n) * h; }

// Solids that touch along a line and nowhere else: the answer must not
// depend on which is the first operand. Nothing is inside the other, so
// the difference is the first solid whole and the intersection is empty.
// Where an edge of one lies across a face of the other, the union is both
// solids whole, as for solids apart, and so it is where part of an edge
// is shared: each keeps its own edge there, both surfaces closed. Where
// the whole edge is shared, no surface of two faces at every edge can
// hold both, and the union is refused either way.
TEST_F(MeshBooleanShapesTest, SolidsTouchingAlongALineGiveTheSameAnswerInEitherOrder) {
  const double r = 0.5;
  // Prisms whose corner k lies at angle 2 pi k / n: corner 0 on +x. Turned
  // by half a step, a prism has a face across +x at the apothem.
  auto beside = [&](int n) { return r + r * std::cos(M_PI / n); };
  struct Row {
    const char* what;
    int n;
    SolidMesh a, b;
    double va, vb;
    bool union_made;
  };
  const Row rows[] = {
      {"an edge across a taller side face", 32, upright(32, 0, 0, r, 0, 0, 3),
       upright(32, beside(32), 0, r, M_PI / 32, -1, 4), prism_volume(32, r, 3), prism_volume(32, r, 5), true},
      {"an edge across a lower side face", 8, upright(8, 0, 0, r, 0, 0, 3),
       upright(8, beside(8), 0, r, M_PI / 8, 1, 2), prism_volume(8, r, 3), prism_volume(8, r, 1), true},
      // solid_frustum puts a corner of a prism along x straight down.
      {"a lying prism across the top", 24, upright(32, 0, 0, r, 0, 0, 3),
       solid_frustum({-0.2, 0.1, 3 + r, 0}, {1.7, 0.1, 3 + r, 0}, r, r, 24), prism_volume(32, r, 3),
       prism_volume(24, r, 1.9), true},
      {"a lying prism within the top", 48, upright(48, 0, 0, r, 0, 0, 3),
       solid_frustum({-0.3, 0.1, 3 + r, 0}, {0.3, 0.1, 3 + r, 0}, r, r, 48), prism_volume(48, r, 3),
       prism_volume(48, r, 0.6), true},
      {"corner to corner, the edge shared", 32, upright(32, 0, 0, r, 0, 0, 3),
       upright(32, 2 * r, 0, r, M_PI, 0, 3), prism_volume(32, r, 3), prism_volume(32, r, 3), false},
      {"lying prisms stacked, part of the edge shared", 32,
       solid_frustum({0, 0, r, 0}, {3, 0, r, 0}, r, r, 32),
       solid_frustum({1, 0, 3 * r, 0}, {4.3, 0, 3 * r, 0}, r, r, 32), prism_volume(32, r, 3),
       prism_volume(32, r, 3.3), true},
  };
  for (const Row& c : rows) {
    for (int order = 0; order < 2; ++order) {
      SCOPED_TRACE(std::string(c.what) + ", " + std::to_string(c.n) + " sides" +
                   (order ? ", the second first" : ""));
      const SolidMesh& a = order ? c.b : c.a;
      const SolidMesh& b = order ? c.a : c.b;
      const double va = order ? c.vb : c.va, vb = order ? c.va : c.vb;
      ASSERT_NEAR(solid_volume(a), va, 1e-9);
      ASSERT_NEAR(solid_volume(b), vb, 1e-9);
      if (c.union_made)
        expect_solid(MESH_BOOLEAN_UNION, a, b, va + vb, 1e-6);
      else
        expect_refused(MESH_BOOLEAN_UNION, a, b);
      expect_solid(MESH_BOOLEAN_DIFFERENCE, a, b, va, 1e-6);
      expect_empty(MESH_BOOLEAN_INTERSECTION, a, b);
    }
  }
}

// Fine spheres meet in a curve across faces that are nearly coplanar with
// their neighbours; the result must close as the tool made it. The
// difference and the intersection of a sphere of radius R = 10 and one of
// r = 9.5 whose centres lie d = 2.567 apart (36 rings of 36 segments
// each): together they make up the first sphere, and each lies within
// 1.5 % of the exact spheres' answer. The lens they share is
// pi (R + r - d)^2 (d^2 + 2 d r - 3 r^2 + 2 d R + 6 r R - 3 R^2) / (12 d)
// = 3098.26 of 4188.79 for the sphere of radius 10; the faceted sphere
// holds 4159.63 (summed over its triangles in python), 0.7 % less.
TEST_F(MeshBooleanShapesTest, FineSpheresCutEachOtherIntoClosedSolids) {
  const SolidMesh a = wound(uv_sphere({0, 0, 0, 0}, 10, 36, 36)),
                  b = wound(uv_sphere({2.1, -1.3, 0.7, 0}, 9.5, 36, 36));
  const double va = solid_volume(a);
  EXPECT_NEAR(va, 4159.627, 1e-3);
  double volume[3] = {0, 0, 0};
  for (int mode : {MESH_BOOLEAN_DIFFERENCE, MESH_BOOLEAN_INTERSECTION}) {
    MeshElem* first = add(a, 3);
    MeshElem* second = add(b, 5);
    ui.answers = {2};
    testing::internal::CaptureStdout();
    const int made = mesh_boolean(mode, first, second, dir.path().string());
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(made, 1) << mode << (errors().empty() ? "" : errors().front());
    if (made) {
      const auto [v, closed] = volume_and_closed(*elem_as<MeshElem>(elem_list_tail));
      EXPECT_TRUE(closed) << mode;
      volume[mode] = v;
    }
    ui.calls.clear();
    ui.answers.clear();
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
  }
  EXPECT_NEAR(volume[MESH_BOOLEAN_INTERSECTION], 3098.26, 0.015 * 3098.26);
  EXPECT_NEAR(volume[MESH_BOOLEAN_DIFFERENCE], 4188.79 - 3098.26, 0.015 * (4188.79 - 3098.26));
  EXPECT_NEAR(volume[MESH_BOOLEAN_DIFFERENCE] + volume[MESH_BOOLEAN_INTERSECTION], va, 1e-6 * va);
}

// Spheres a metre across and less meet at so shallow an angle near a pole
// that the points of their seam stand a fraction of a micrometre off the
// faces of one of them. Joining such a face into a polygon flat only to a
// micrometre split it along its other diagonal into a sliver folded over
// the other sphere's face, and the difference was refused; joined where
// the seam runs along a corner, a face split into a triangle of the other
// sphere turned over, and the intersection came out with an edge of four
// triangles. A sphere of radius R at the origin and one of r turned by
// Rz(a) Ry(b) Rx(c) about its centre and moved to d, rings x rings quads
// each: the exact spheres share, for a distance d between the centres,
// pi (R + r - d)^2 (d^2 + 2 d r - 3 r^2 + 2 d R + 6 r R - 3 R^2) / (12 d),
// worked out in python with the rest: 0.077149 for the first pair, which
// leaves 0.44645 of the first sphere, 0.0051570 for the second pair,
// 0.069577 for the third, 54.458 for the fourth, whose union then holds
// 829.25. The facets hold less than the spheres by 0.4 % and 0.2 %
// (python, summed over the triangles). In the third, the tool's first try
// left a sliver of the seam turned over, an edge of four triangles; it
// goes on to another try instead. In the fourth, spheres 10 m across, the
// seam passes a few micrometres from a vertex and every try left a speck
// of a triangle there unpaired. In the fifth, also 10 m across, the seam
// leaves a thin triangle whose corner lies 3 micrometres from another and
// 0.08 micrometres off the edge across from it: the clean-up put that
// corner into the edge, on both sides, folding the thin triangle, and
// opened the result. Its spheres share 58.086 (the formula above); the
// facets, 0.36 % short of the sphere's volume, about 6 mm deep on average
// (python), take some 0.37 off over the two caps, 0.6 %.
TEST_F(MeshBooleanShapesTest, SpheresMeetingAtAShallowAngleGiveTheSolid) {
  const struct {
    double R, r;
    int rings;
    std::array<double, 3> angle;
    Point3 at;
    int mode;
    double volume;
  } cases[] = {
      {0.5,
       0.3206862211227417,
       50,
       {2.6681232665922203, 1.3605480811115471, 2.3324031822060141},
       {-0.16442315081920542, -0.21850081041447392, 0.31812556935955638, 0},
       MESH_BOOLEAN_DIFFERENCE,
       0.44645},
      {0.15,
       0.13857577800750731,
       70,
       {5.4486941409643732, 0.80191560862677014, 6.1736270211229298},
       {-0.0057653683997898738, 0.0690322194784843, -0.098108132116432031, 0},
       MESH_BOOLEAN_INTERSECTION,
       0.0051570},
      {0.5,
       0.4112282738089561,
       50,
       {6.1377417576719528, 1.9123819402582183, 4.9603455897327438},
       {-0.2354926304743811, 0.34797193395715764, -0.39315563874359782, 0},
       MESH_BOOLEAN_INTERSECTION,
       0.069577},
      {5,
       4.4135075062513351,
       50,
       {5.2889796266366291, 2.5239002354897915, 5.2800850847146847},
       {5.4242680187966084, 2.5432298971888052, -2.6256930421139892, 0},
       MESH_BOOLEAN_UNION,
       829.25},
      {5,
       3.0866761952638626,
       50,
       {4.502681897357223, 1.2853566197596562, 0.8631589302169392},
       {4.080394063563453, 1.2895846667540594, -1.7278030284411574, 0},
       MESH_BOOLEAN_INTERSECTION,
       58.086},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.R);
    const SolidMesh a = wound(uv_sphere({0, 0, 0, 0}, c.R, c.rings, c.rings));
    SolidMesh b = wound(uv_sphere({0, 0, 0, 0}, c.r, c.rings, c.rings));
    const double ca = std::cos(c.angle[0]), sa = std::sin(c.angle[0]), cb = std::cos(c.angle[1]),
                 sb = std::sin(c.angle[1]), cc = std::cos(c.angle[2]), sc = std::sin(c.angle[2]);
    for (Point3& p : b.vertices) {
      const double y1 = cc * p.y - sc * p.z, z1 = sc * p.y + cc * p.z;
      const double x2 = cb * p.x + sb * z1, z2 = -sb * p.x + cb * z1;
      p = {ca * x2 - sa * y1 + c.at.x, sa * x2 + ca * y1 + c.at.y, z2 + c.at.z, 0};
    }
    expect_solid(c.mode, a, b, c.volume, 0.01 * c.volume);
  }
}

}  // namespace
