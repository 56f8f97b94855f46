// Booleans of solids whose faces nearly meet: a box and a box turned by a
// few millionths of a radian, whose faces lie within micrometres of each
// other, and a solid and its copy moved by less than the distance at which
// points are one. Both operand orders give the same solid, every operation
// is answered, and the volumes are those worked out apart from the
// program (by hand, and exactly with rational arithmetic on the
// coordinates in Python).

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "building/solid/gts_file.h"
#include "building/solid/mesh_boolean.h"
#include "building/solid/solid_mesh.h"
#include "solid_tool_fixture.h"
#include "support/temp_folder.h"
#include "test_solids.h"
#include "wall_tool_fixture.h"

namespace {

constexpr int kUnion = MESH_BOOLEAN_UNION, kDifference = MESH_BOOLEAN_DIFFERENCE,
              kIntersection = MESH_BOOLEAN_INTERSECTION;
constexpr double kEmpty = -1;

// s turned by angle about the axis through the origin, then moved.
SolidMesh turned(SolidMesh s, Point3 axis, double angle, Point3 move) {
  const double l = std::sqrt(axis.x * axis.x + axis.y * axis.y + axis.z * axis.z);
  const double ux = axis.x / l, uy = axis.y / l, uz = axis.z / l, c = std::cos(angle), n = std::sin(angle);
  for (Point3& p : s.vertices) {
    const double d = ux * p.x + uy * p.y + uz * p.z;
    const double cx = uy * p.z - uz * p.y, cy = uz * p.x - ux * p.z, cz = ux * p.y - uy * p.x;
    p = {p.x * c + cx * n + ux * d * (1 - c) + move.x, p.y * c + cy * n + uy * d * (1 - c) + move.y,
         p.z * c + cz * n + uz * d * (1 - c) + move.z, 0};
  }
  return s;
}

class MeshBooleanNearTest : public MeshBooleanToolTest {
 protected:
  // Runs mode on fresh copies of a and b: a closed solid of the volume
  // given (within tolerance), or, for kEmpty, "The result is empty" with
  // the operands left as they were.
  void expect(int mode, SolidMesh a, SolidMesh b, double volume, double tolerance) {
    static const char* const kNames[3] = {"union", "difference", "intersection"};
    SCOPED_TRACE(kNames[mode]);
    elem_new_mesh(0, 3, 3, a.vertex_count(), a.face_count(), a.face_sizes.data(), a.vertices.data(),
                  a.indices.data(), "Oak", 0);
    ElemHeader* first = elem_list_tail;
    elem_new_mesh(0, 5, 5, b.vertex_count(), b.face_count(), b.face_sizes.data(), b.vertices.data(),
                  b.indices.data(), "Oak", 0);
    ElemHeader* second = elem_list_tail;
    // "No": neither operand is kept.
    ui.answers = {2};
    testing::internal::CaptureStdout();
    const int made = mesh_boolean(mode, first, second, dir.path().string());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(errors().empty()) << errors().front();
    if (volume == kEmpty) {
      EXPECT_EQ(made, 0);
      EXPECT_EQ(ui.calls_starting("message"),
                std::vector<std::string>({"message Message: The result is empty"}));
      EXPECT_EQ(elements(), (std::vector<ElemHeader*>{first, second}));
    } else if (made) {
      ASSERT_EQ(elements().size(), 1u);
      const auto [v, closed] = volume_and_closed(*elem_as<MeshElem>(elem_list_tail));
      EXPECT_NEAR(v, volume, tolerance);
      EXPECT_TRUE(closed);
    } else {
      ADD_FAILURE() << "no result";
    }
    ui.calls.clear();
    ui.answers.clear();
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
  }

  // The volume of the result of mode on fresh copies of a and b, -1 when
  // there is none.
  double run_volume(int mode, SolidMesh a, SolidMesh b) {
    elem_new_mesh(0, 3, 3, a.vertex_count(), a.face_count(), a.face_sizes.data(), a.vertices.data(),
                  a.indices.data(), "Oak", 0);
    ElemHeader* first = elem_list_tail;
    elem_new_mesh(0, 5, 5, b.vertex_count(), b.face_count(), b.face_sizes.data(), b.vertices.data(),
                  b.indices.data(), "Oak", 0);
    ElemHeader* second = elem_list_tail;
    ui.answers = {2};
    testing::internal::CaptureStdout();
    const int made = mesh_boolean(mode, first, second, dir.path().string());
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(errors().empty()) << errors().front();
    double v = -1;
    if (made) {
      const auto [volume, closed] = volume_and_closed(*elem_as<MeshElem>(elem_list_tail));
      EXPECT_TRUE(closed);
      v = volume;
    }
    ui.calls.clear();
    ui.answers.clear();
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
    return v;
  }

  TempFolder dir;
};

// A = (0,0,0)-(2,2,1); B = (-1,-0.5,-1)-(1,2.5,0) turned by t about an axis
// through the origin and moved by (1,0,1): B's top and bottom cross A's at
// x = 1 (about y), at y = 0 (about x), or along a slanting line (about
// (1,2,2)), and its ends lie a few micrometres beside A's. Turned about y,
// A - B is three wedges of 2 m by 1 m, each t m thick at one edge: 3 t;
// the union is B and that, 6 + 3 t. The slivers, 3 to 100 micrometres at
// their thick edge, are ten to a hundred times the distance at which
// points are one; what lies thinner than that distance (next to the line
// where the faces cross) the operation may take as nothing, which allows
// the volume about (1e-6)^2 / t a square metre of nearly meeting faces.
TEST_F(MeshBooleanNearTest, AFaceTurnedByMillionthsGivesTheSameSolidInEitherOrder) {
  const SolidMesh a = solid_cuboid(0, 0, 2, 2, 0, 1);
  const struct {
    const char* what;
    Point3 axis;
    double t;
    double u, a_less_b, b_less_a, i;  // volumes of the union, A - B, B - A, the intersection
  } cases[] = {
      {"about y by 1e-5", {0, 1, 0, 0}, 1e-5, 6.0000299998, 2.99998000012969e-05, 2.0000299998, 3.9999700002},
      {"about x by 1e-4",
       {1, 0, 0, 0},
       1e-4,
       6.00039998000158,
       0.00039998000158319,
       2.00039998000158,
       3.99960001999842},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const SolidMesh b = turned(solid_cuboid(-1, -0.5, 1, 2.5, -1, 0), c.axis, c.t, {1, 0, 1, 0});
    const double tolerance = 4e-12 / c.t;
    for (int order = 0; order < 2; ++order) {
      SCOPED_TRACE(order ? "B first" : "A first");
      expect(kUnion, order ? b : a, order ? a : b, c.u, tolerance);
      expect(kDifference, order ? b : a, order ? a : b, order ? c.b_less_a : c.a_less_b, tolerance);
      expect(kIntersection, order ? b : a, order ? a : b, c.i, tolerance);
    }
  }
}

// Slivers 3 micrometres thick at their thick edge: where the union and the
// intersection are built, so is the difference, in either order.
TEST_F(MeshBooleanNearTest, ASliverThreeMicrometresThickIsCutOutInEitherOrder) {
  const SolidMesh a = solid_cuboid(0, 0, 2, 2, 0, 1);
  const double t = 3e-6, tolerance = 4e-12 / t;
  const SolidMesh about_y = turned(solid_cuboid(-1, -0.5, 1, 2.5, -1, 0), {0, 1, 0, 0}, t, {1, 0, 1, 0});
  const SolidMesh slanting = turned(solid_cuboid(-1, -0.5, 1, 2.5, -1, 0), {1, 2, 2, 0}, t, {1, 0, 1, 0});
  // About y: 3 t and 2 + 3 t, as above.
  expect(kDifference, a, about_y, 8.99998199979684e-06, tolerance);
  expect(kDifference, about_y, a, 2.000008999982, tolerance);
  expect(kUnion, slanting, a, 6.00001133332142, tolerance);
  expect(kDifference, a, slanting, 1.13333214185015e-05, tolerance);
  expect(kDifference, slanting, a, 2.00001133332142, tolerance);
  expect(kIntersection, a, slanting, 3.99998866667858, tolerance);
}

// A solid and its copy moved by less than the distance at which points are
// one are the same solid: union and intersection are the solid, the
// difference is nothing, in either order. Each operation is judged on its
// own result.
TEST_F(MeshBooleanNearTest, ASolidAndItsCopyMovedByAHairAreTheSameSolid) {
  const SolidMesh a = solid_cuboid(0, 0, 1, 1, 0, 1);
  for (const Point3 move : {Point3{1e-7, 1e-7, 1e-7, 0}, Point3{0, 0, 3e-7, 0}}) {
    SCOPED_TRACE(move.x + move.y + move.z);
    SolidMesh b = a;
    for (Point3& p : b.vertices) p = {p.x + move.x, p.y + move.y, p.z + move.z, 0};
    for (int order = 0; order < 2; ++order) {
      SCOPED_TRACE(order ? "the copy first" : "the solid first");
      expect(kUnion, order ? b : a, order ? a : b, 1, 1e-9);
      expect(kIntersection, order ? b : a, order ? a : b, 1, 1e-9);
      expect(kDifference, order ? b : a, order ? a : b, kEmpty, 0);
    }
  }
}

// A box (0.2, 0.2, 1)-(0.8, 0.8, 1.5) standing on the unit cube, turned by
// t about the line through (0.5, 0.5, 1) along (1, 1, 0): the half of its
// base on one side of that diagonal dips into the cube. Cut across the
// axis, that part is a triangle of area tan(t) l^2 / 2, l the distance from
// the axis to the base's edge (0.3 sqrt 2 - |a| at a along the axis), so it
// holds W = tan(t) 2 sqrt(2) 0.3^3 / 3. Union 1.18 - W, intersection W,
// cube - box 1 - W, box - cube 0.18 - W (by hand; the numbers from
// Python), the same in either order.
TEST_F(MeshBooleanNearTest, ABoxTiltedIntoTheTopOfACubeGivesTheSameSolidInEitherOrder) {
  const SolidMesh cube = solid_cuboid(0, 0, 1, 1, 0, 1);
  const struct {
    double t;
    double u, i, cube_less_box, box_less_cube;
  } cases[] = {
      {3e-5, 1.179999236324676, 7.636753239105739e-07, 0.9999992363246761, 0.17999923632467607},
      {1e-4, 1.1799974544155791, 2.545584420756853e-06, 0.9999974544155792, 0.17999745441557924},
      {3e-4, 1.1799923632465341, 7.636753465917318e-06, 0.9999923632465341, 0.1799923632465341},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.t);
    const SolidMesh box =
        turned(solid_cuboid(-0.3, -0.3, 0.3, 0.3, 0, 0.5), {1, 1, 0, 0}, c.t, {0.5, 0.5, 1, 0});
    const double tolerance = 4e-12 / c.t;
    for (int order = 0; order < 2; ++order) {
      SCOPED_TRACE(order ? "the box first" : "the cube first");
      expect(kUnion, order ? box : cube, order ? cube : box, c.u, tolerance);
      expect(kIntersection, order ? box : cube, order ? cube : box, c.i, tolerance);
      expect(kDifference, order ? box : cube, order ? cube : box, order ? c.box_less_cube : c.cube_less_box,
             tolerance);
    }
  }
}

// A cube and its copy moved by a micrometre along each axis: their faces
// lie the distance at which points are one apart. The intersection is
// (1 - 1e-6)^3 or, faces taken as lying on each other, the cube: never
// more than either, and the same in either order; so is the union,
// (1 + 1e-6)^3 less what lies outside both, or the cube.
TEST_F(MeshBooleanNearTest, ACubeAndItsCopyAMicrometreOffGiveNoMoreThanTheyHold) {
  const SolidMesh a = solid_cuboid(0, 0, 1, 1, 0, 1);
  SolidMesh b = a;
  for (Point3& p : b.vertices) p = {p.x + 1e-6, p.y + 1e-6, p.z + 1e-6, 0};
  double got[2][2] = {};
  for (int order = 0; order < 2; ++order) {
    SCOPED_TRACE(order ? "the copy first" : "the cube first");
    for (int k = 0; k < 2; ++k) {
      const int mode = k == 0 ? kUnion : kIntersection;
      got[order][k] = run_volume(mode, order ? b : a, order ? a : b);
    }
    // (1 - 1e-6)^3 and the cube; 1 + 3e-6 the union at most (both less
    // the overlap: 2 - 0.999997000003).
    EXPECT_GE(got[order][1], 0.999997000003 - 1e-9);
    EXPECT_LE(got[order][1], 1 + 1e-12);
    EXPECT_GE(got[order][0], 1 - 1e-12);
    EXPECT_LE(got[order][0], 1.000002999997 + 1e-9);
  }
  EXPECT_NEAR(got[0][0], got[1][0], 1e-9);
  EXPECT_NEAR(got[0][1], got[1][1], 1e-9);
}

}  // namespace
