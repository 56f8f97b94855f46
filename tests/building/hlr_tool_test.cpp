// The hidden-line command on the scripted view: what it collects, the lines
// it appends, and the three answers to where the result goes.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <tuple>
#include <vector>

#include "building/hlr_tools.h"
#include "building/solid/solid_mesh.h"
#include "building/tool_3d_common.h"
#include "model/camera.h"
#include "model/layers.h"
#include "model/long_work.h"
#include "model/view_rec.h"
#include "solid_tool_fixture.h"
#include "support/wall_fixture.h"

namespace {

class HlrToolTest : public SolidToolTest {
 protected:
  void SetUp() override {
    SolidToolTest::SetUp();
    saved_options_ = hlr_options;
    hlr_options = HlrOptions{};
  }
  void TearDown() override {
    hlr_options = saved_options_;
    SolidToolTest::TearDown();
  }

  // Runs the command in the isometric view and returns its statistics line.
  std::string render() {
    view_type = VIEW_ISO_FRONT_LEFT;
    testing::internal::CaptureStdout();
    run_tool(tool_3d_hlr);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(view_type, VIEW_ISO_FRONT_LEFT) << "the view type comes back";
    view_type = 0;
    return out;
  }

  // The same in the perspective view, what it prints dropped.
  void render_perspective() {
    view_type = VIEW_PERSPECTIVE;
    testing::internal::CaptureStdout();
    run_tool(tool_3d_hlr);
    testing::internal::GetCapturedStdout();
    view_type = 0;
  }

  static std::vector<LineElem*> lines() { return all<LineElem>(); }

  HlrOptions saved_options_;
};

std::string stats_tail(const std::string& out) { return out.substr(out.find("sec")); }

TEST_F(HlrToolTest, CuboidKeptOnTheCurrentLayerInOneGroupAsOneUndoStep) {
  solid_append(solid_cuboid(0, 0, 2, 1, 0, 3), 1, 0);
  ui.answers = {1};
  const std::string out = render();
  EXPECT_EQ(stats_tail(out), "sec  lines:9 joins:0\n");
  EXPECT_EQ(out.rfind("hlr render time: ", 0), 0u);
  const auto result = lines();
  ASSERT_EQ(result.size(), 9u);
  for (LineElem* l : result) {
    EXPECT_EQ(l->layer, cur_layer);
    EXPECT_EQ(l->group, 1);
    EXPECT_EQ(l->line_type, 0);
  }
  const std::vector<std::string> progress = {"progress_open_cancel Hidden line rendering:", "progress 0",
                                             "progress_close"};
  EXPECT_EQ(ui.calls_starting("progress"), progress);
  undo_step_back();
  EXPECT_EQ(lines().size(), 0u);
  EXPECT_EQ(all<MeshElem>().size(), 1u);
}

// An n x n terrain of 1 m cells, rolling gently, with a box standing on it,
// all moved by (ox, oy).
void terrain_with_box(int n, double ox, double oy) {
  auto height = [](int i, int j) { return 0.4 * std::sin(0.3 * i) * std::cos(0.2 * j) + 0.02 * i; };
  SolidMesh t;
  for (int j = 0; j <= n; ++j)
    for (int i = 0; i <= n; ++i) t.vertices.push_back({ox + i, oy + j, height(i, j), 0});
  for (int j = 0; j < n; ++j)
    for (int i = 0; i < n; ++i) {
      const int a = j * (n + 1) + i, b = a + 1, c = b + n + 1, d = a + n + 1;
      // Seen from above clockwise: the upper side faces up.
      for (const std::vector<int32_t>& f : {std::vector<int32_t>{a, d, c}, std::vector<int32_t>{a, c, b}}) {
        t.face_sizes.push_back(3);
        t.indices.insert(t.indices.end(), f.begin(), f.end());
      }
    }
  solid_append(t, 1, 0);
  solid_append(solid_cuboid(ox + n / 2 - 2, oy + n / 2 - 3, ox + n / 2 + 2, oy + n / 2 + 3, -0.5, 3), 2, 0);
}

TEST_F(HlrToolTest, AModelFarFromTheOriginGivesTheSamePicture) {
  // Moved by whole metres, the model's own points are the same; its picture
  // must be the one at the origin moved by the offset's projection (the
  // isometric view: u = 0.866 (x - y), v = 0.5 (x + y) + z).
  const int n = 30;
  terrain_with_box(n, 0, 0);
  ui.answers = {1};
  render();
  std::vector<LineElem> at_origin;
  for (LineElem* l : lines()) at_origin.push_back(*l);
  ASSERT_GT(at_origin.size(), 100u);

  const double sites[][2] = {{500100, 5400200}, {4500100, 5400200}, {32500100, 5400200}, {5e7, 5e7}};
  for (const auto& o : sites) {
    SCOPED_TRACE(testing::Message() << o[0] << "," << o[1]);
    elem_free_all();
    undo_record(UNDO_CLEAR, 0);
    terrain_with_box(n, o[0], o[1]);
    ui.answers = {1};
    render();
    const std::vector<LineElem*> moved = lines();
    ASSERT_EQ(moved.size(), at_origin.size());
    const double du = 0.866 * (o[0] - o[1]), dv = 0.5 * (o[0] + o[1]);
    // Rounding at the size of the coordinates written.
    const double tol = 4e-15 * (std::fabs(du) + std::fabs(dv)) + 1e-12;
    for (std::size_t k = 0; k < moved.size(); ++k) {
      const LineElem &a = at_origin[k], &b = *moved[k];
      EXPECT_NEAR(b.p1.x - du, a.p1.x, tol) << k;
      EXPECT_NEAR(b.p1.y - dv, a.p1.y, tol) << k;
      EXPECT_NEAR(b.p2.x - du, a.p2.x, tol) << k;
      EXPECT_NEAR(b.p2.y - dv, a.p2.y, tol) << k;
      if (testing::Test::HasFailure()) break;
    }
  }
}

TEST_F(HlrToolTest, APerspectiveFarFromTheOriginGivesTheSamePicture) {
  // The eye moved with the model: the perspective picture is drawn in the
  // eye's own frame, so it is the same line for line.
  view_camera.view_angle = 60.0;
  const double eye[3] = {15, -40, 12};
  auto look_from = [&](double ox, double oy) {
    view_camera.eye_x = ox + eye[0];
    view_camera.eye_y = oy + eye[1];
    view_camera.eye_z = eye[2];
    view_camera.azimuth = 0.0;
    view_camera.elevation = -0.2;
  };
  const int n = 30;
  terrain_with_box(n, 0, 0);
  look_from(0, 0);
  ui.answers = {1};
  render_perspective();
  std::vector<LineElem> at_origin;
  for (LineElem* l : lines()) at_origin.push_back(*l);
  ASSERT_GT(at_origin.size(), 100u);

  const double sites[][2] = {{500100, 5400200}, {4500100, 5400200}, {32500100, 5400200}};
  for (const auto& o : sites) {
    SCOPED_TRACE(testing::Message() << o[0] << "," << o[1]);
    elem_free_all();
    undo_record(UNDO_CLEAR, 0);
    terrain_with_box(n, o[0], o[1]);
    look_from(o[0], o[1]);
    ui.answers = {1};
    render_perspective();
    const std::vector<LineElem*> moved = lines();
    ASSERT_EQ(moved.size(), at_origin.size());
    // The picture is some units across; the eye's offset is rounded at the
    // site's size, and a distance of some tens of metres divides it.
    const double tol = 1e-15 * std::max(o[0], o[1]);
    for (std::size_t k = 0; k < moved.size(); ++k) {
      const LineElem &a = at_origin[k], &b = *moved[k];
      EXPECT_NEAR(b.p1.x, a.p1.x, tol) << k;
      EXPECT_NEAR(b.p1.y, a.p1.y, tol) << k;
      EXPECT_NEAR(b.p2.x, a.p2.x, tol) << k;
      EXPECT_NEAR(b.p2.y, a.p2.y, tol) << k;
      if (testing::Test::HasFailure()) break;
    }
  }
  view_camera = ViewCamera{};
}

TEST_F(HlrToolTest, HiddenEdgesAndWallsOfShownLayers) {
  hlr_options.hidden_edges = 1;
  solid_append(solid_cuboid(0, 0, 2, 1, 0, 3), 1, 0);
  // A wall on a shown layer counts; one on a hidden layer does not.
  WallElem* shown = axis_wall(10, 0, 14, 0);
  shown->layer = 5;
  layers[5].shown = 1;
  WallElem* hidden = axis_wall(20, 0, 24, 0);
  hidden->layer = 6;
  layers[6].shown = 0;
  ui.answers = {1};
  render();
  int dashed = 0;
  for (LineElem* l : lines()) dashed += l->line_type == 1;
  // The cuboid's three hidden edges and three of the wall box.
  EXPECT_EQ(dashed, 6);
  EXPECT_EQ(lines().size(), 24u);
  // The temporary wall meshes are gone and no mark is left.
  for (ElemHeader* e : elements()) {
    EXPECT_NE(e->layer, LAYER_TEMP_3D);
    EXPECT_EQ(e->mark, 0);
  }
  layers[5].shown = 0;
}

// A slab passing through a wall, worked out by hand: the line where the
// slab's top meets the wall's front face is drawn, and the wall's front
// corner shows only above the slab, not inside it.
TEST_F(HlrToolTest, AWallThroughASlabShowsWhereTheyMeet) {
  axis_wall(0, 0, 6, 0);  // faces at y = -0.15 and 0.15, 2.75 high
  solid_append(solid_cuboid(-1, -2, 7, 2, 1.2, 1.45), 1, 0);
  ui.answers = {1};
  render();
  const auto result = lines();
  // The isometric view maps (x, y, z) to (0.866 (x - y), z + (x + y) / 2).
  auto drawn = [&](double x, double y, double z) {
    const double u = 0.866 * (x - y), v = z + 0.5 * (x + y);
    return std::any_of(result.begin(), result.end(), [&](const LineElem* l) {
      const double dx = l->p2.x - l->p1.x, dy = l->p2.y - l->p1.y;
      const double t = std::clamp(((u - l->p1.x) * dx + (v - l->p1.y) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      return std::hypot(u - l->p1.x - t * dx, v - l->p1.y - t * dy) < 1e-6;
    });
  };
  for (int k = 1; k < 20; ++k) EXPECT_TRUE(drawn(0.3 * k, -0.15, 1.45)) << 0.3 * k;
  for (double z : {1.25, 1.3, 1.4}) EXPECT_FALSE(drawn(0, -0.15, z)) << z;
  for (double z : {1.6, 2.0, 2.5}) EXPECT_TRUE(drawn(0, -0.15, z)) << z;
}

TEST_F(HlrToolTest, CancelLeavesTheDrawingAsItWas) {
  solid_append(solid_cuboid(0, 0, 2, 1, 0, 3), 1, 0);
  // An ungrouped line that a purge by group number 0 would take away.
  elem_new_line(cur_layer, 1, 0, 5, 5, 6, 6);
  const auto before = drawing_state();
  const uint8_t steps = undo_used;
  drawing_modified = 0;
  for (int answer : {3, 0}) {  // Cancel, and the box closed
    ui.answers = {answer};
    render();
    EXPECT_EQ(drawing_state(), before) << answer;
    EXPECT_EQ(undo_used, steps) << answer;
    EXPECT_EQ(drawing_modified, 0) << answer;
  }
}

// Cancel in the progress window ends the run at the next update: the lines
// made so far go, nothing is asked and no undo step is left, however far
// the run was.
TEST_F(HlrToolTest, CancelInTheProgressWindowEndsTheRunAndLeavesTheDrawingAsItWas) {
  struct Restore {
    LongWorkTiming timing = long_work_timing;
    ~Restore() { long_work_timing = timing; }
  } restore;
  long_work_timing = {0, 0};
  // 80 cuboids, 480 faces.
  for (int k = 0; k < 80; ++k) solid_append(solid_cuboid(3 * k, 0, 3 * k + 2, 1, 0, 3), 1, 0);
  elem_new_line(cur_layer, 1, 0, 5, 5, 6, 6);
  const auto before = drawing_state();
  const uint8_t steps = undo_used;
  drawing_modified = 0;
  for (int updates : {1, 2, 3}) {
    SCOPED_TRACE(updates);
    ui.calls.clear();
    ui.cancel_after_updates = updates;
    render();
    EXPECT_EQ(ui.calls_starting("progress_open_cancel").size(), 1u);
    EXPECT_EQ(ui.calls_starting("progress ").size(), static_cast<std::size_t>(std::max(updates, 2)));
    EXPECT_TRUE(ui.calls_starting("ask").empty()) << ui.calls_starting("ask")[0];
    EXPECT_EQ(drawing_state(), before);
    EXPECT_EQ(undo_used, steps);
    EXPECT_EQ(drawing_modified, 0);
  }
}

// Every stage of the rendering looks at the box, not only the faces in
// hundreds: a Cancel at any look, in a scene of fewer than a hundred faces
// whose solids cut each other and whose hidden edges are drawn, ends the
// run there with nothing asked and the drawing as it was.
TEST_F(HlrToolTest, EveryStageOfTheRenderingTakesACancel) {
  struct Restore {
    LongWorkTiming timing = long_work_timing;
    ~Restore() { long_work_timing = timing; }
  } restore;
  long_work_timing = {0, 0};
  hlr_options.hidden_edges = 1;
  for (int k = 0; k < 4; ++k) solid_append(solid_cuboid(k, 0, k + 1.5, 1, 0.5 * k, 3), 1, 0);
  const auto before = drawing_state();
  const uint8_t steps = undo_used;
  drawing_modified = 0;
  ui.calls.clear();
  ui.answers = {3};  // the whole run, its result not kept
  render();
  const int looks = static_cast<int>(ui.calls_starting("progress ").size());
  EXPECT_GE(looks, 24) << "the 24 faces looked at one by one";
  ASSERT_EQ(drawing_state(), before);
  for (int updates = 1; updates <= looks; ++updates) {
    SCOPED_TRACE(updates);
    ui.calls.clear();
    ui.answers.clear();
    ui.cancel_after_updates = updates;
    render();
    EXPECT_EQ(ui.calls_starting("progress ").size(), static_cast<std::size_t>(std::max(updates, 2)));
    EXPECT_TRUE(ui.calls_starting("ask").empty());
    EXPECT_EQ(drawing_state(), before);
    EXPECT_EQ(undo_used, steps);
    EXPECT_EQ(drawing_modified, 0);
  }
  ui.cancel_after_updates = -1;
}

// The box shows before the meshes are collected, which for a large drawing
// takes seconds (its walls are made meshes first), and a Cancel pressed
// while they are ends the run there: nothing is asked, no mesh made for the
// run is left and the drawing is as it was.
TEST_F(HlrToolTest, TheBoxShowsBeforeTheMeshesAreCollectedAndTakesACancelThere) {
  struct Restore {
    LongWorkTiming timing = long_work_timing;
    ~Restore() { long_work_timing = timing; }
  } restore;
  long_work_timing = {0, 0};
  for (int i = 0; i < 300; ++i) new_axis_wall(0, 3.0 * i, 6, 3.0 * i, 0.12, "brick");
  const auto before = drawing_state();
  const uint8_t steps = undo_used;
  drawing_modified = 0;
  const auto run_meshes = [] {
    for (ElemHeader* e = elem_list_head; e; e = e->next)
      if (e->layer == LAYER_TEMP_3D) return true;
    return false;
  };
  ui.calls.clear();
  ui.cancel_when = run_meshes;
  render();
  ui.cancel_when = nullptr;
  const auto progress = ui.calls_starting("progress");
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.front(), "progress_open_cancel Hidden line rendering:");
  EXPECT_EQ(progress.back(), "progress_close");
  EXPECT_EQ(ui.calls_starting("progress_open").size(), 1u);
  EXPECT_TRUE(ui.calls_starting("ask").empty()) << "the run ended at the Cancel";
  EXPECT_FALSE(run_meshes());
  EXPECT_EQ(drawing_state(), before);
  EXPECT_EQ(undo_used, steps);
  EXPECT_EQ(drawing_modified, 0);
}

TEST_F(HlrToolTest, OtherLayerAsksAgainUntilTheNumberIsALayer) {
  solid_append(solid_cuboid(0, 0, 2, 1, 0, 3), 1, 0);
  ui.answers = {2};
  script.value("1500").value("12");
  render();
  EXPECT_EQ(std::count(ui.calls.begin(), ui.calls.end(), "prompt Layer:"), 2);
  const auto result = lines();
  ASSERT_EQ(result.size(), 9u);
  for (LineElem* l : result) EXPECT_EQ(l->layer, 12);
  undo_step_back();
  EXPECT_EQ(lines().size(), 0u);
}

TEST_F(HlrToolTest, OtherLayerCancelledKeepsTheLinesOnTheCurrentLayer) {
  solid_append(solid_cuboid(0, 0, 2, 1, 0, 3), 1, 0);
  ui.answers = {2};
  script.key("p_nop");
  render();
  const auto result = lines();
  ASSERT_EQ(result.size(), 9u);
  for (LineElem* l : result) EXPECT_EQ(l->layer, cur_layer);
}

TEST_F(HlrToolTest, NoGroupNumberLeftLeavesOtherElementsAlone) {
  solid_append(solid_cuboid(0, 0, 2, 1, 0, 3), 1, 0);
  elem_new_line(cur_layer, 1, 0, 5, 5, 6, 6);  // ungrouped
  elem_new_line(cur_layer, 1, 0, 7, 5, 8, 6);
  elem_list_tail->group = 65535;
  const auto before = drawing_state();
  ui.answers = {3};
  render();
  EXPECT_EQ(drawing_state(), before);

  ui.answers = {2};
  script.value("12");
  render();
  int moved = 0;
  for (LineElem* l : lines()) moved += l->layer == 12;
  EXPECT_EQ(moved, 9);
  EXPECT_EQ(lines().size(), 11u);
}

TEST_F(HlrToolTest, PerspectiveResultStaysInItsWindow) {
  view_camera.view_angle = 60.0;
  solid_append(solid_cuboid(-2, 0, 2, 1, 0, 3), 1, 0);
  ui.answers = {1};
  render_perspective();
  const auto result = lines();
  EXPECT_GT(result.size(), 0u);
  for (LineElem* l : result)
    for (double c : {l->p1.x, l->p1.y, l->p2.x, l->p2.y}) EXPECT_LE(std::fabs(c), 6.0 + 1e-9);
}

// The hidden-line command in the perspective view from inside a closed
// room of walls, floor and ceiling, with a beam above the ceiling and boxes
// outside: from inside an empty box room the eye sees each of the room's
// twelve inner edges as far as it lies in front of the eye, and nothing
// else. The pictures are worked out with the eye's own frame (the line of
// sight, right level with the floor, up), ten times the ratio to the
// distance ahead as the perspective view draws.
TEST_F(HlrToolTest, PerspectiveFromInsideARoomShowsTheRoomsEdgesOnly) {
  const double room[2][3] = {{0, 0, 0}, {6, 4, 3}};
  for (const auto& [lo, hi, z0, z1] : {std::tuple{Point2{-0.3, -0.3}, Point2{6.3, 4.3}, -0.25, 0.0},  // floor
                                       {Point2{-0.3, -0.3}, Point2{6.3, 4.3}, 3.0, 3.25},  // ceiling
                                       {Point2{-0.3, -0.3}, Point2{6.3, 0}, 0.0, 3.0},
                                       {Point2{-0.3, 4}, Point2{6.3, 4.3}, 0.0, 3.0},
                                       {Point2{-0.3, 0}, Point2{0, 4}, 0.0, 3.0},
                                       {Point2{6, 0}, Point2{6.3, 4}, 0.0, 3.0},
                                       {Point2{1, 1.8}, Point2{5, 2.2}, 3.6, 3.9},  // a beam above
                                       {Point2{7, 1}, Point2{8, 2}, 0.0, 1.0},
                                       {Point2{-2, 1}, Point2{-1, 3}, 0.5, 1.5}})
    solid_append(solid_cuboid(lo.x, lo.y, hi.x, hi.y, z0, z1), 1, 0);
  struct Camera {
    double eye[3], target[3];
  };
  const Camera cameras[] = {
      {{1.5, 2, 1.5}, {6, 2, 1.5}},      // level, along the room
      {{3, 3.8, 2.2}, {3, 0, 0.5}},      // across it, looking down
      {{5, 0.5, 1.2}, {0.5, 3.5, 2.5}},  // askew, up into a corner
      {{0.4, 3.6, 2.6}, {6, 0, 0}},      // from a corner under the ceiling, down
      {{4.8, 3, 1.5}, {5.2, 3.3, 3}},    // steeply up into a corner of the ceiling
  };
  struct KeepCamera {
    ViewCamera saved = view_camera;
    ~KeepCamera() { view_camera = saved; }
  } keep_camera;
  view_camera.view_angle = 60.0;
  for (const Camera& cam : cameras) {
    SCOPED_TRACE(testing::Message() << "eye " << cam.eye[0] << "," << cam.eye[1] << "," << cam.eye[2]);
    for (LineElem* l : lines()) l->mark = 1;
    elem_purge_marked();
    view_camera.eye_x = cam.eye[0], view_camera.eye_y = cam.eye[1], view_camera.eye_z = cam.eye[2];
    view_camera.target_x = cam.target[0], view_camera.target_y = cam.target[1],
    view_camera.target_z = cam.target[2];
    view_camera_update_angles();
    // The eye's frame.
    double d[3] = {cam.target[0] - cam.eye[0], cam.target[1] - cam.eye[1], cam.target[2] - cam.eye[2]};
    const double dl = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
    for (double& c : d) c /= dl;
    double r[3] = {d[1], -d[0], 0};
    const double rl = std::hypot(r[0], r[1]);
    for (double& c : r) c /= rl;
    const double up[3] = {r[1] * d[2] - r[2] * d[1], r[2] * d[0] - r[0] * d[2], r[0] * d[1] - r[1] * d[0]};
    auto frame = [&](const double p[3], const double axis[3]) {
      return (p[0] - cam.eye[0]) * axis[0] + (p[1] - cam.eye[1]) * axis[1] + (p[2] - cam.eye[2]) * axis[2];
    };
    // The room's inner edges from corner to corner, cut 1 mm ahead of the
    // eye (what lies nearer shows far out of the window).
    struct Pic {
      double u1, v1, u2, v2;
    };
    std::vector<Pic> edges;
    for (int i = 0; i < 8; ++i)
      for (int axis = 0; axis < 3; ++axis) {
        if (i & (1 << axis)) continue;
        double a[3], b[3];
        for (int k = 0; k < 3; ++k) a[k] = b[k] = room[(i >> k) & 1][k];
        b[axis] = room[1][axis];
        double fa = frame(a, d) - 0.001, fb = frame(b, d) - 0.001;
        if (fa < 0 && fb < 0) continue;
        if (fa < 0 || fb < 0) {
          double* out = fa < 0 ? a : b;
          const double t = fa / (fa - fb);
          for (int k = 0; k < 3; ++k) out[k] = a[k] + t * (b[k] - a[k]);
        }
        const double ea = frame(a, d), eb = frame(b, d);
        edges.push_back(
            {10 * frame(a, r) / ea, 10 * frame(a, up) / ea, 10 * frame(b, r) / eb, 10 * frame(b, up) / eb});
      }
    auto off = [](double u, double v, const Pic& s) {
      const double dx = s.u2 - s.u1, dy = s.v2 - s.v1;
      const double t = std::clamp(((u - s.u1) * dx + (v - s.v1) * dy) / (dx * dx + dy * dy), 0.0, 1.0);
      return std::hypot(u - s.u1 - t * dx, v - s.v1 - t * dy);
    };
    ui.answers = {1};
    render_perspective();
    const auto result = lines();
    ASSERT_GT(result.size(), 0u);
    for (LineElem* l : result)
      for (int k = 0; k <= 10; ++k) {
        const double u = l->p1.x + (l->p2.x - l->p1.x) * k / 10, v = l->p1.y + (l->p2.y - l->p1.y) * k / 10;
        EXPECT_TRUE(
            std::any_of(edges.begin(), edges.end(), [&](const Pic& e) { return off(u, v, e) < 1e-7; }))
            << "(" << u << ", " << v << ") on no edge of the room";
      }
    // Every point of an edge well inside the window is drawn: the part of
    // its picture within 5.9 of the middle (Liang-Barsky).
    for (const Pic& e : edges) {
      double t0 = 0, t1 = 1;
      const double du = e.u2 - e.u1, dv = e.v2 - e.v1;
      for (auto [p, q] :
           {std::pair{-du, e.u1 + 5.9}, {du, 5.9 - e.u1}, {-dv, e.v1 + 5.9}, {dv, 5.9 - e.v1}}) {
        if (p == 0) {
          if (q < 0) t0 = 2;
        } else if (p < 0) {
          t0 = std::max(t0, q / p);
        } else {
          t1 = std::min(t1, q / p);
        }
      }
      for (int k = 0; k <= 50 && t0 <= t1; ++k) {
        const double t = t0 + (t1 - t0) * k / 50;
        const double u = e.u1 + du * t, v = e.v1 + dv * t;
        EXPECT_TRUE(std::any_of(result.begin(), result.end(),
                                [&](const LineElem* l) {
                                  return off(u, v, {l->p1.x, l->p1.y, l->p2.x, l->p2.y}) < 1e-7;
                                }))
            << "(" << u << ", " << v << ") of an edge of the room not drawn";
      }
    }
    // No piece twice: lines on one line do not overlap.
    for (size_t i = 0; i < result.size(); ++i)
      for (size_t j = i + 1; j < result.size(); ++j) {
        const LineElem &a = *result[i], &b = *result[j];
        const Pic pa{a.p1.x, a.p1.y, a.p2.x, a.p2.y};
        if (off(b.p1.x, b.p1.y,
                {pa.u1 - 1e3 * (pa.u2 - pa.u1), pa.v1 - 1e3 * (pa.v2 - pa.v1), pa.u2 + 1e3 * (pa.u2 - pa.u1),
                 pa.v2 + 1e3 * (pa.v2 - pa.v1)}) > 1e-7)
          continue;
        const double mu = (b.p1.x + b.p2.x) / 2, mv = (b.p1.y + b.p2.y) / 2;
        EXPECT_GT(off(mu, mv, pa), 1e-7) << "lines " << i << " and " << j << " overlap";
      }
  }
}

TEST_F(HlrToolTest, EmptyModelStillAsks) {
  ui.answers = {1};
  const std::string out = render();
  EXPECT_EQ(stats_tail(out), "sec  lines:0 joins:0\n");
  EXPECT_EQ(ui.answers.size(), 0u);
}

}  // namespace
