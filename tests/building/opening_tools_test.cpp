// The opening tools run end to end by scripts on a 6 m wall along x (0.3
// thick, face 0-1 at y = -0.15, face 2-3 at y = 0.15): placing by two
// points and by a fixed width in both directions, the outer side, door
// leaves, the limit of openings per wall, altering, dissolving and removing;
// every action one undo step.

#include "building/opening_tools.h"

#include <functional>

#include "../display/pixels.h"
#include "display/command_buffer.h"
#include "model/layers.h"
#include "tools/edit_tools.h"
#include "wall_tool_fixture.h"

namespace {

class OpeningToolTest : public WallToolTest {
 protected:
  void SetUp() override {
    WallToolTest::SetUp();
    for (OpeningPreset* p : {&opening_preset, &door_preset, &window_preset}) {
      p->symbol_variant = 1;
      p->base = 0.8;
      p->height = 1.2;
      p->stop_width = 0.0;
      p->stop_depth = 0.0;
    }
    opening_width = door_width = window_width = 1.01;
    opening_width_fixed = door_width_fixed = window_width_fixed = 0;
    wall = axis_wall(0, 0, 6, 0, 0.3);
    undo_record(UNDO_CLEAR, 0);
    redraw();
  }

  // The only wall's openings.
  std::vector<WallOpening>& openings() {
    const auto w = walls();
    EXPECT_EQ(w.size(), 1u);
    return w[0]->openings;
  }

  // After one action: one undo step, which brings back the drawing before.
  void expect_one_undo_step(const std::vector<std::string>& before) {
    expect_clean_surface();
    EXPECT_EQ(undo_used, 1);
    undo_step_back();
    EXPECT_EQ(drawing_state(), before);
    redraw();
  }

  WallElem* wall = nullptr;
};

void expect_box(const WallOpening& o, std::vector<Point2> plan, double z0, double z1) {
  for (int k = 0; k < 4; ++k) {
    for (int up : {0, 4}) {
      EXPECT_NEAR(o.corner[k + up].x, plan[k].x, 1e-9) << "box corner " << k + up;
      EXPECT_NEAR(o.corner[k + up].y, plan[k].y, 1e-9) << "box corner " << k + up;
      EXPECT_NEAR(o.corner[k + up].z, up ? z1 : z0, 1e-9) << "box corner " << k + up;
    }
  }
}

TEST_F(OpeningToolTest, PlacementByTwoPointsOrAFixedWidthWithTheOuterSide) {
  struct Case {
    const char* name;
    bool fixed;
    Point2 p0, p1;  // the end point, or the direction pick
    Point2 side;
    std::vector<Point2> box;
  } cases[] = {
      {"fixed width towards corner 1",
       true,
       {1, 0.1},
       {3, 0},
       {3, -1},
       {{1, -0.15}, {2.01, -0.15}, {2.01, 0.15}, {1, 0.15}}},
      {"fixed width towards corner 0",
       true,
       {3, 0},
       {2, 0.4},
       {3, -1},
       {{1.99, -0.15}, {3, -0.15}, {3, 0.15}, {1.99, 0.15}}},
      {"two points", false, {1, 0}, {2.5, 0.1}, {3, -1}, {{1, -0.15}, {2.5, -0.15}, {2.5, 0.15}, {1, 0.15}}},
      {"two points backwards",
       false,
       {2.5, 0.1},
       {1, 0},
       {3, -1},
       {{1, -0.15}, {2.5, -0.15}, {2.5, 0.15}, {1, 0.15}}},
      {"outer side 2-3", false, {1, 0}, {2.5, 0}, {3, 1}, {{2.5, 0.15}, {1, 0.15}, {1, -0.15}, {2.5, -0.15}}},
      {"side pick on the middle line",
       false,
       {1, 0},
       {2.5, 0},
       {3, 0},
       {{1, -0.15}, {2.5, -0.15}, {2.5, 0.15}, {1, 0.15}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    elem_free_all();
    undo_record(UNDO_CLEAR, 0);
    wall = axis_wall(0, 0, 6, 0, 0.3);
    wall->corner[0].z = 0.25;  // the box stands on corner 0's z
    redraw();
    const auto before = drawing_state();
    opening_width_fixed = c.fixed ? 1 : 0;
    ui.calls.clear();
    script.click_world(1, 3, 0.1).click_world(1, c.p0.x, c.p0.y);
    if (c.fixed)
      script.key("z_enter").click_world(1, c.p1.x, c.p1.y);
    else
      script.click_world(1, c.p1.x, c.p1.y).key("z_enter");
    script.click_world(1, c.side.x, c.side.y).key("p_nop");
    run_tool(tool_opening_opening);

    ASSERT_EQ(openings().size(), 1u);
    const WallOpening& o = openings()[0];
    expect_box(o, c.box, 1.05, 2.25);
    EXPECT_EQ(o.kind, OPENING_PLAIN);
    EXPECT_EQ(o.symbol_style, 1);
    EXPECT_EQ(o.leaf_quadrant, 0);
    EXPECT_EQ(o.sill, 0.8);
    EXPECT_EQ(o.height, 1.2);
    EXPECT_EQ(walls()[0]->segments.size(), 8u);
    EXPECT_EQ(walls()[0]->mark, 0);
    const std::vector<std::string> expected_prompts =
        c.fixed
            ? std::vector<std::string>{"prompt Select Wall:", "prompt Start point:", "prompt Move/Confirm:",
                                       "prompt Direction:",   "prompt Outer side:",  "prompt Select Wall:"}
            : std::vector<std::string>{
                  "prompt Select Wall:",  "prompt Start point:", "prompt Move/End point:",
                  "prompt Move/Confirm:", "prompt Outer side:",  "prompt Select Wall:"};
    EXPECT_EQ(prompts(), expected_prompts);
    expect_one_undo_step(before);
  }
}

// An opening in a wall as thin as its stop is deep, or thinner, has no
// stop, whether the tool placed it or it was stored so; either way it can
// be moved along its wall. A stop that fits is kept.
TEST_F(OpeningToolTest, AStopThatDoesNotFitTheWallIsLeftOutAndTheOpeningMoves) {
  const struct {
    double thickness, stop_depth;
    bool kept;
  } cases[] = {{0.115, 0.115, false}, {0.08, 0.1, false}, {0.115, 0.05, true}, {0.365, 0.115, true}};
  rows()["z_toggle"] = [] { select_type = 2; };
  for (const auto& c : cases)
    for (bool by_tool : {true, false}) {
      SCOPED_TRACE(testing::Message() << "a stop " << c.stop_depth << " deep in a wall " << c.thickness
                                      << (by_tool ? " thick, placed by the tool" : " thick, as stored"));
      elem_free_all();
      undo_record(UNDO_CLEAR, 0);
      const double h = c.thickness / 2;
      wall = axis_wall(0, 0, 6, 0, c.thickness);
      window_preset.stop_width = 0.05;
      window_preset.stop_depth = c.stop_depth;
      redraw();
      ui.calls.clear();
      if (by_tool) {
        script.click_world(1, 3, 0).click_world(1, 1, 0).click_world(1, 2.01, 0).key("z_enter");
        script.click_world(1, 3, -1).key("p_nop");
        run_tool(tool_opening_window);
        ASSERT_EQ(openings().size(), 1u);
        EXPECT_EQ(openings()[0].stop_width, c.kept ? 0.05 : 0.0);
        EXPECT_EQ(openings()[0].stop_depth, c.kept ? c.stop_depth : 0.0);
        // The jambs: two plain ones, or two runs of three.
        EXPECT_EQ(walls()[0]->segments.size(), c.kept ? 12u : 8u);
      } else {
        Point3 box[8] = {{1, -h, 1, 0}, {2.01, -h, 1, 0}, {2.01, h, 1, 0}, {1, h, 1, 0},
                         {1, -h, 2, 0}, {2.01, -h, 2, 0}, {2.01, h, 2, 0}, {1, h, 2, 0}};
        WallElem* n = opening_cut_wall(box, OPENING_WINDOW, 1, 1.0, 1.0, 0.05, c.stop_depth, 0, wall);
        ASSERT_NE(n, wall);
        wall->mark = 1;
        elem_purge_marked();
        redraw();
      }
      // Moved 1 m along its wall.
      pending_command = "nop";
      script.key("z_toggle").click_world(1, 1.5, 0).key("s_deffi_ok");
      script.key("z_abs").value("0;0").key("z_abs").value("1;0").key("z_enter");
      run_tool(tool_edit_move);
      EXPECT_EQ(errors(), std::vector<std::string>{});
      ASSERT_EQ(openings().size(), 1u);
      const WallOpening& o = openings()[0];
      expect_box(o, {{2, -h}, {3.01, -h}, {3.01, h}, {2, h}}, o.corner[0].z, o.corner[4].z);
      EXPECT_EQ(o.stop_width, c.kept ? 0.05 : 0.0);
      EXPECT_EQ(o.stop_depth, c.kept ? c.stop_depth : 0.0);
      EXPECT_EQ(walls()[0]->segments.size(), c.kept ? 12u : 8u);
    }
}

TEST_F(OpeningToolTest, RubberBandsFollowThePointer) {
  // A wall 3 m thick, so that the lines of the rubber bands lie apart.
  elem_free_all();
  wall = axis_wall(0, 0, 6, 0, 3.0);
  redraw();
  door_width_fixed = 1;
  // A row that draws the rubber band of the waiting step for a pointer at
  // (x, y) and keeps which pixels it inverted, then draws it again to take
  // it off.
  auto look_at = [&](std::vector<bool>& out, double x, double y) {
    return [&out, x, y] {
      InputRequest* r = active_request;
      ASSERT_NE(r->preview[r->step], nullptr);
      const std::vector<uint32_t> before = view_pixels(0);
      r->preview[r->step](r, x, y);
      const std::vector<uint32_t> now = view_pixels(0);
      r->preview[r->step](r, x, y);
      EXPECT_EQ(view_pixels(0), before);
      out.resize(now.size());
      for (std::size_t i = 0; i < now.size(); ++i) out[i] = now[i] != before[i];
    };
  };
  auto inverted = [&](const std::vector<bool>& band, double x, double y) {
    return bool(band[static_cast<std::size_t>(py(y)) * 600 + static_cast<std::size_t>(px(x))]);
  };
  std::vector<bool> direction, side, leaf;
  rows()["z_look"] = look_at(direction, 2, 0);
  rows()["z_look2"] = look_at(side, 2.5, -2);
  rows()["z_look3"] = look_at(leaf, 3, -2);
  script.click_world(1, 3, 0.1).click_world(1, 3, 0).key("z_enter");
  script.key("z_look").click_world(1, 2, 0).key("z_look2").click_world(1, 3, -2);
  script.key("z_look3").click_world(1, 2.9, -2).key("p_nop");
  run_tool(tool_opening_door);
  ASSERT_FALSE(direction.empty());
  // At "Direction:" the box from the start point towards corner 0, where
  // the pointer is, and nothing on the other side.
  EXPECT_TRUE(inverted(direction, 1.99, 1.0));
  EXPECT_TRUE(inverted(direction, 3.0, 1.0));
  EXPECT_FALSE(inverted(direction, 4.01, 1.0));
  // At "Outer side:" the jambs of the box 1.99 .. 3, not its diagonals.
  EXPECT_TRUE(inverted(side, 1.99, 1.0));
  EXPECT_TRUE(inverted(side, 3.0, 1.0));
  EXPECT_FALSE(inverted(side, 2.5, 0.0));
  // At "Doorleaf:" a leaf swinging out beyond the wall's outer face.
  int below = 0;
  for (std::size_t i = 0; i < leaf.size(); ++i)
    if (static_cast<int>(i / 600) > py(-1.7) && leaf[i]) ++below;
  EXPECT_GT(below, 5);
  ASSERT_EQ(openings().size(), 1u);
  EXPECT_NEAR(openings()[0].corner[0].x, 1.99, 1e-9);
  EXPECT_EQ(openings()[0].leaf_quadrant, 3);
  expect_clean_surface();
}

TEST_F(OpeningToolTest, CancelledOrUnfittingPlacementLeavesTheWall) {
  const auto before = drawing_state();
  // Escape at "Outer side:", then an opening reaching past the wall's end.
  script.click_world(1, 3, 0).click_world(1, 1, 0).click_world(1, 2, 0).key("z_enter").key("p_nop");
  script.click_world(1, 3, 0).click_world(1, 5.5, 0).click_world(1, 7, 0).key("z_enter").click_world(1, 3,
                                                                                                     -1);
  script.key("p_nop");
  run_tool(tool_opening_window);
  EXPECT_EQ(drawing_state(), before);
  EXPECT_EQ(undo_used, 0);
  EXPECT_TRUE(errors().empty());
  expect_clean_surface();
}

TEST_F(OpeningToolTest, DoorsAndWindowsAtSiteCoordinatesOnTurnedWalls) {
  // A 6 m wall from a site point O along the direction u, 0.3 thick; the
  // view looks at it. Openings by two points on the axis, the outer side on
  // the right (face 0-1), a door's leaf at the far end on the outer side.
  struct Site {
    double x, y;
  } sites[] = {{0, 0}, {500000, 5400000}, {4500000, 5400000}, {32500000, 5400000}, {5e6, 5e6}, {5e7, 5e7}};
  struct Case {
    const char* name;
    void (*tool)();
    uint8_t kind;
    double s0, s1;  // along the axis from O
  } cases[] = {
      {"door", tool_opening_door, OPENING_DOOR, 1, 2.5},
      {"window from the wall's start", tool_opening_window, OPENING_WINDOW, 0, 1.2},
      {"opening to the wall's end", tool_opening_opening, OPENING_PLAIN, 4.99, 6},
  };
  for (const Site& o : sites)
    for (double turn : {0.0, 90.0, 35.0, 200.0})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << o.x << "," << o.y << " turned " << turn);
        const double ux = std::cos(turn * M_PI / 180), uy = std::sin(turn * M_PI / 180);
        auto at = [&](double s, double right) {  // along the axis and to its right
          return Point2{o.x + s * ux + right * uy, o.y + s * uy - right * ux, 0};
        };
        elem_free_all();
        undo_record(UNDO_CLEAR, 0);
        const Point2 mid = at(3, 0);
        views[0].xmin = mid.x - 50;
        views[0].xmax = mid.x + 50;
        views[0].ymin = mid.y - 200.0 / 6.0;
        views[0].ymax = mid.y + 200.0 / 6.0;
        const Point2 end = at(6, 0);
        wall = axis_wall(o.x, o.y, end.x, end.y, 0.3);
        redraw();
        ui.calls.clear();
        const Point2 pick = at(3.5, 0.1), p0 = at(c.s0, 0), p1 = at(c.s1, 0), side = at(3, 1);
        const Point2 leaf = at(c.s1 - 0.1, 0.5);
        script.click_world(1, pick.x, pick.y).click_world(1, p0.x, p0.y).click_world(1, p1.x, p1.y);
        script.key("z_enter").click_world(1, side.x, side.y);
        if (c.kind == OPENING_DOOR) script.click_world(1, leaf.x, leaf.y);
        script.key("p_nop");
        run_tool(c.tool);

        if (openings().size() != 1u) {
          ADD_FAILURE() << "no opening placed";
          continue;
        }
        const WallOpening& op = openings()[0];
        EXPECT_EQ(op.kind, c.kind);
        if (c.kind == OPENING_DOOR) {
          EXPECT_EQ(op.leaf_quadrant, 3);
        }
        const Point2 box[4] = {at(c.s0, 0.15), at(c.s1, 0.15), at(c.s1, -0.15), at(c.s0, -0.15)};
        // Rounding grows with the coordinates, not with the wall.
        const double tol = 1e-9 + 4e-15 * std::max(std::fabs(o.x), std::fabs(o.y));
        for (int k = 0; k < 4; ++k) {
          EXPECT_NEAR(op.corner[k].x, box[k].x, tol) << "box corner " << k;
          EXPECT_NEAR(op.corner[k].y, box[k].y, tol) << "box corner " << k;
        }
        EXPECT_EQ(walls()[0]->segments.size(), 8u);
        EXPECT_TRUE(errors().empty());
      }
}

TEST_F(OpeningToolTest, WallToolsKeepTheDoorAtSiteCoordinates) {
  // A 6 m wall A from O along u with a door from 1 to 2.5 m, and a wall B
  // across its way beyond its end, both 0.3 thick: Join makes the corner
  // (a mitre), Connect All and Separate All join and part them. The door
  // stays as it was in A throughout.
  const double sites[][2] = {{0, 0}, {500100, 5400200}, {4500000, 5400000}, {32500000, 5400000}, {5e7, 5e7}};
  for (const auto& o : sites)
    for (double turn : {0.0, 35.0}) {
      SCOPED_TRACE(testing::Message() << o[0] << "," << o[1] << " turned " << turn);
      const double ux = std::cos(turn * M_PI / 180), uy = std::sin(turn * M_PI / 180);
      auto at = [&](double s, double left) {  // along u and to its left
        return Point2{o[0] + s * ux - left * uy, o[1] + s * uy + left * ux, 0};
      };
      elem_free_all();
      undo_record(UNDO_CLEAR, 0);
      const Point2 mid = at(4, 2);
      views[0].xmin = mid.x - 50;
      views[0].xmax = mid.x + 50;
      views[0].ymin = mid.y - 200.0 / 6.0;
      views[0].ymax = mid.y + 200.0 / 6.0;
      const Point2 a1 = at(6, 0), b0 = at(6.5, 0.5), b1 = at(6.5, 5);
      axis_wall(o[0], o[1], a1.x, a1.y, 0.3);
      const Point2 d0 = at(1, -0.15), d1 = at(2.5, -0.15), d2 = at(2.5, 0.15), d3 = at(1, 0.15);
      Point3 box[8] = {{d0.x, d0.y, 1, 0}, {d1.x, d1.y, 1, 0}, {d2.x, d2.y, 1, 0}, {d3.x, d3.y, 1, 0},
                       {d0.x, d0.y, 2, 0}, {d1.x, d1.y, 2, 0}, {d2.x, d2.y, 2, 0}, {d3.x, d3.y, 2, 0}};
      WallElem* a = walls()[0];
      WallElem* cut = opening_cut_wall(box, OPENING_DOOR, 1, 0.8, 1.2, 0, 0, 0, a);
      ASSERT_NE(cut, a);
      a->mark = 1;
      elem_purge_marked();
      axis_wall(b0.x, b0.y, b1.x, b1.y, 0.3);
      redraw();
      auto expect_door = [&](const char* after) {
        SCOPED_TRACE(after);
        ASSERT_EQ(walls().size(), 2u);
        const WallElem* w = walls()[0]->openings.empty() ? walls()[1] : walls()[0];
        ASSERT_EQ(w->openings.size(), 1u);
        const double tol = 1e-9 + 4e-15 * std::max(std::fabs(o[0]), std::fabs(o[1]));
        const Point2 d[4] = {d0, d1, d2, d3};
        for (int k = 0; k < 4; ++k) {
          EXPECT_NEAR(w->openings[0].corner[k].x, d[k].x, tol) << k;
          EXPECT_NEAR(w->openings[0].corner[k].y, d[k].y, tol) << k;
        }
        EXPECT_TRUE(errors().empty());
      };
      const Point2 pa = at(4, 0), pb = at(6.5, 3);
      script.click_world(1, pa.x, pa.y).click_world(1, pb.x, pb.y).key("p_nop");
      run_tool(tool_wall_join);
      expect_door("join");
      // The mitre: A's faces run on to B's outer and inner faces.
      const WallElem* wa = walls()[0]->openings.empty() ? walls()[1] : walls()[0];
      const double tol = 1e-9 + 4e-15 * std::max(std::fabs(o[0]), std::fabs(o[1]));
      EXPECT_NEAR(wa->corner[1].x, at(6.65, -0.15).x, tol);
      EXPECT_NEAR(wa->corner[1].y, at(6.65, -0.15).y, tol);
      EXPECT_NEAR(wa->corner[2].x, at(6.35, 0.15).x, tol);
      EXPECT_NEAR(wa->corner[2].y, at(6.35, 0.15).y, tol);
      run_tool(tool_wall_connect_all);
      expect_door("connect all");
      run_tool(tool_wall_separate_all);
      expect_door("separate all");
    }
}

TEST_F(OpeningToolTest, AnOpeningMovedToTheWallsEndAtSiteCoordinates) {
  // A free 5 m wall from O along u, 0.3 thick, an opening from 1 to 2 m:
  // moved by 3 m along the wall (Edit > Move, the Opening selection) it
  // ends where the wall ends, and it is still in it.
  rows()["z_toggle"] = [] { select_type = 2; };
  const double sites[][2] = {{0, 0}, {500100, 5400200}, {4500000, 5400000}, {32500000, 5400000}, {5e7, 5e7}};
  for (const auto& o : sites)
    for (double turn : {0.0, 35.0, 127.0, 200.0}) {
      SCOPED_TRACE(testing::Message() << o[0] << "," << o[1] << " turned " << turn);
      const double ux = std::cos(turn * M_PI / 180), uy = std::sin(turn * M_PI / 180);
      auto at = [&](double s, double right) {
        return Point2{o[0] + s * ux + right * uy, o[1] + s * uy - right * ux, 0};
      };
      elem_free_all();
      undo_record(UNDO_CLEAR, 0);
      const Point2 mid = at(2.5, 0);
      views[0].xmin = mid.x - 50;
      views[0].xmax = mid.x + 50;
      views[0].ymin = mid.y - 200.0 / 6.0;
      views[0].ymax = mid.y + 200.0 / 6.0;
      const Point2 end = at(5, 0);
      WallElem* w = axis_wall(o[0], o[1], end.x, end.y, 0.3);
      const Point2 d0 = at(1, 0.15), d1 = at(2, 0.15), d2 = at(2, -0.15), d3 = at(1, -0.15);
      Point3 box[8] = {{d0.x, d0.y, 1, 0}, {d1.x, d1.y, 1, 0}, {d2.x, d2.y, 1, 0}, {d3.x, d3.y, 1, 0},
                       {d0.x, d0.y, 2, 0}, {d1.x, d1.y, 2, 0}, {d2.x, d2.y, 2, 0}, {d3.x, d3.y, 2, 0}};
      WallElem* cut = opening_cut_wall(box, OPENING_WINDOW, 0, 1, 1, 0, 0, 0, w);
      ASSERT_NE(cut, w);
      w->mark = 1;
      elem_purge_marked();
      redraw();
      ui.calls.clear();
      char to[96];
      std::snprintf(to, sizeof to, "%.15g;%.15g", 3 * ux, 3 * uy);
      const Point2 pick = at(1.5, 0);
      pending_command = "nop";
      script.key("z_toggle").click_world(1, pick.x, pick.y).key("s_deffi_ok");
      script.key("z_abs").value("0;0").key("z_abs").value(to).key("z_enter");
      run_tool(tool_edit_move);
      EXPECT_EQ(errors(), std::vector<std::string>{});
      ASSERT_EQ(openings().size(), 1u);
      const double tol = 1e-9 + 4e-15 * std::max(std::fabs(o[0]), std::fabs(o[1]));
      const Point2 e[4] = {at(4, 0.15), at(5, 0.15), at(5, -0.15), at(4, -0.15)};
      for (int k = 0; k < 4; ++k) {
        EXPECT_NEAR(openings()[0].corner[k].x, e[k].x, tol) << k;
        EXPECT_NEAR(openings()[0].corner[k].y, e[k].y, tol) << k;
      }
    }
}

TEST_F(OpeningToolTest, WallToolsThatWouldLoseADoorAreRefusedAtSiteCoordinates) {
  // A 6 m wall A from O along u, 0.3 thick, with a door from 4.5 to 5.8 on
  // its right face. A mitre with a wall B across u at 5.3 ends A's faces at
  // 5.15 and 5.45; erasing from 5 to 6.5 runs through the door; a slanted
  // line through (6.2, 0) and (5.4, -0.15), in u and to its left, meets the
  // axis past A's end but the right face at 5.4, in the door: attaching or
  // extending A's end to it would leave the door outside. Each is refused
  // with its reason and changes nothing. Erasing from 4 to 6.5 takes the
  // door with the range: that is what was asked.
  const std::string joined =
      "error The walls were not joined: one of their openings would not fit in its "
      "wall any more.";
  const std::string erased = "error The wall was not erased: the range cuts through an opening.";
  const std::string moved =
      "error The wall end was not moved: one of the wall's openings would not fit in "
      "it any more.";
  const double sites[][2] = {{0, 0}, {500100, 5400200}, {4500000, 5400000}, {32500000, 5400000}, {5e7, 5e7}};
  for (const auto& o : sites)
    for (double turn : {0.0, 35.0, 150.0}) {
      const double ux = std::cos(turn * M_PI / 180), uy = std::sin(turn * M_PI / 180);
      auto at = [&](double s, double left) {
        return Point2{o[0] + s * ux - left * uy, o[1] + s * uy + left * ux, 0};
      };
      auto house = [&](bool with_b, bool with_line) {
        elem_free_all();
        undo_record(UNDO_CLEAR, 0);
        const Point2 mid = at(4, 1);
        views[0].xmin = mid.x - 50;
        views[0].xmax = mid.x + 50;
        views[0].ymin = mid.y - 200.0 / 6.0;
        views[0].ymax = mid.y + 200.0 / 6.0;
        const Point2 a1 = at(6, 0);
        axis_wall(o[0], o[1], a1.x, a1.y, 0.3);
        const Point2 d0 = at(4.5, -0.15), d1 = at(5.8, -0.15), d2 = at(5.8, 0.15), d3 = at(4.5, 0.15);
        Point3 box[8] = {{d0.x, d0.y, 1, 0}, {d1.x, d1.y, 1, 0}, {d2.x, d2.y, 1, 0}, {d3.x, d3.y, 1, 0},
                         {d0.x, d0.y, 2, 0}, {d1.x, d1.y, 2, 0}, {d2.x, d2.y, 2, 0}, {d3.x, d3.y, 2, 0}};
        WallElem* a = walls()[0];
        WallElem* cut = opening_cut_wall(box, OPENING_DOOR, 1, 0.8, 1.2, 0, 0, 0, a);
        ASSERT_NE(cut, a);
        a->mark = 1;
        elem_purge_marked();
        if (with_b) {
          const Point2 b0 = at(5.3, 0.5), b1 = at(5.3, 5);
          axis_wall(b0.x, b0.y, b1.x, b1.y, 0.3);
        }
        if (with_line) {
          const Point2 l0 = at(4.6, -0.3), l1 = at(7.8, 0.3);
          elem_new_line(0, 0, 0, l0.x, l0.y, l1.x, l1.y);
        }
        redraw();
        ui.calls.clear();
      };
      struct Case {
        const char* name;
        bool with_b, with_line;
        std::function<void()> run;
        std::string error;
      } cases[] = {
          {"join", true, false,
           [&] {
             const Point2 pa = at(2, 0), pb = at(5.3, 3);
             script.click_world(1, pa.x, pa.y).click_world(1, pb.x, pb.y).key("p_nop");
             run_tool(tool_wall_join);
           },
           joined},
          {"erase through the door", false, false,
           [&] {
             const Point2 p = at(3, 0.1), s = at(5, 0), e = at(6.5, 0);
             script.click_world(1, p.x, p.y).click_world(1, s.x, s.y).click_world(1, e.x, e.y);
             script.key("z_enter").key("p_nop");
             run_tool(tool_wall_erase);
           },
           erased},
          {"attach", false, true,
           [&] {
             const Point2 l = at(7.4, 0.225);
             script.click_world(1, l.x, l.y);
             const Point2 c[4] = {at(-1, -1), at(7, -1), at(7, 1), at(-1, 1)};
             double x0 = c[0].x, y0 = c[0].y, x1 = x0, y1 = y0;
             for (const Point2& p : c) {
               x0 = std::min(x0, p.x);
               y0 = std::min(y0, p.y);
               x1 = std::max(x1, p.x);
               y1 = std::max(y1, p.y);
             }
             select_window_of(x0, y0, x1, y1);
             script.key("p_nop");
             run_tool(tool_wall_attach);
           },
           moved},
          {"extend", false, true,
           [&] {
             const Point2 p = at(5.5, 0.1);
             script.click_world(1, p.x, p.y).key("p_nop");
             run_tool(tool_wall_extend);
           },
           moved},
      };
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << o[0] << "," << o[1] << " turned " << turn << ": " << c.name);
        house(c.with_b, c.with_line);
        const auto before = drawing_state();
        c.run();
        EXPECT_EQ(errors(), std::vector<std::string>{c.error});
        EXPECT_EQ(drawing_state(), before);
        EXPECT_EQ(undo_used, 0);
      }
      SCOPED_TRACE(testing::Message() << o[0] << "," << o[1] << " turned " << turn << ": erase the door");
      house(false, false);
      const Point2 p = at(3, 0.1), s = at(4, 0), e = at(6.5, 0);
      script.click_world(1, p.x, p.y).click_world(1, s.x, s.y).click_world(1, e.x, e.y);
      script.key("z_enter").key("p_nop");
      run_tool(tool_wall_erase);
      EXPECT_TRUE(errors().empty());
      ASSERT_EQ(walls().size(), 1u);
      EXPECT_TRUE(walls()[0]->openings.empty());
      const double tol = 1e-9 + 4e-15 * std::max(std::fabs(o[0]), std::fabs(o[1]));
      EXPECT_NEAR(walls()[0]->corner[1].x, at(4, -0.15).x, tol);
      EXPECT_NEAR(walls()[0]->corner[1].y, at(4, -0.15).y, tol);
      EXPECT_EQ(undo_used, 1);
    }
}

TEST_F(OpeningToolTest, DoorLeafQuadrants) {
  const Point2 box[4] = {{1, -0.15, 0}, {2, -0.15, 0}, {2, 0.15, 0}, {1, 0.15, 0}};
  struct Case {
    Point2 p;
    uint8_t quadrant;
  } cases[] = {
      {{1.1, 0.1}, 0},  {{1.9, 0.1}, 1}, {{1.1, -0.5}, 2},
      {{1.9, -0.5}, 3}, {{1.5, 0.1}, 1},  // equally far from both ends: the corner-1 end
      {{1.2, 0.0}, 0},                    // on the middle line: the inner side
  };
  for (const Case& c : cases)
    EXPECT_EQ(opening_leaf_quadrant(box, c.p), c.quadrant) << c.p.x << ", " << c.p.y;
}

TEST_F(OpeningToolTest, ADoorAsksForItsLeafOnlyWithASymbol) {
  const auto before = drawing_state();
  script.click_world(1, 3, 0).click_world(1, 1, 0).click_world(1, 2, 0).key("z_enter").click_world(1, 3, -1);
  script.click_world(1, 1.9, -0.6).key("p_nop");
  run_tool(tool_opening_door);
  ASSERT_EQ(openings().size(), 1u);
  EXPECT_EQ(openings()[0].kind, OPENING_DOOR);
  EXPECT_EQ(openings()[0].leaf_quadrant, 3);
  EXPECT_EQ(openings()[0].symbol_style, 1);
  EXPECT_EQ(prompts()[5], "prompt Doorleaf:");
  expect_one_undo_step(before);

  // Variant 0: no question; Escape at "Doorleaf:" keeps the door bare and
  // ends the tool.
  for (int variant : {0, 2}) {
    SCOPED_TRACE(variant);
    door_preset.symbol_variant = variant;
    ui.calls.clear();
    script.click_world(1, 3, 0).click_world(1, 1, 0).click_world(1, 2, 0).key("z_enter").click_world(1, 3,
                                                                                                     -1);
    script.key("p_nop");
    run_tool(tool_opening_door);
    ASSERT_EQ(openings().size(), 1u);
    EXPECT_EQ(openings()[0].kind, OPENING_DOOR);
    EXPECT_EQ(openings()[0].symbol_style, 0);
    EXPECT_EQ(prompts().back(), variant ? "prompt Doorleaf:" : "prompt Select Wall:");
    expect_clean_surface();
    undo_step_back();
    redraw();
  }
}

TEST_F(OpeningToolTest, AWallWithFifteenOpeningsTakesNoMore) {
  for (int k = 0; k < WALL_MAX_OPENINGS; ++k) {
    wall = with_opening(wall, 0.1 + 0.35 * k, 0.3 + 0.35 * k);
    ASSERT_NE(wall, nullptr) << k;
  }
  undo_record(UNDO_CLEAR, 0);
  redraw();
  const auto before = drawing_state();
  script.click_world(1, 3, 0);
  run_tool(tool_opening_opening);
  EXPECT_EQ(errors(), (std::vector<std::string>{"error To many openings in this wall!"}));
  EXPECT_EQ(drawing_state(), before);
  EXPECT_EQ(walls()[0]->mark, 0);
  EXPECT_EQ(undo_used, 0);
  expect_clean_surface();
}

class OpeningEditTest : public OpeningToolTest {
 protected:
  // Two openings: 1..2 a door (quadrant 3, stop 0.05 x 0.1), 4..5 plain.
  void SetUp() override {
    OpeningToolTest::SetUp();
    wall = with_opening(with_opening(wall, 1, 2, 0.05, 0.1), 4, 5);
    wall->openings[0].kind = OPENING_DOOR;
    wall->openings[0].symbol_style = 1;
    wall->openings[0].leaf_quadrant = 3;
    undo_record(UNDO_CLEAR, 0);
    redraw();
  }
};

TEST_F(OpeningEditTest, AlterKindKeepsTheBoxAndStop) {
  const auto before = drawing_state();
  window_preset.symbol_variant = 2;
  script.click_world(1, 1.5, 0).key("p_nop");
  run_tool(tool_opening_alter_window);
  const WallOpening& o = openings()[0];
  EXPECT_EQ(o.kind, OPENING_WINDOW);
  EXPECT_EQ(o.symbol_style, 2);
  EXPECT_EQ(o.leaf_quadrant, 0);
  EXPECT_EQ(o.stop_width, 0.05);
  expect_box(o, {{1, -0.15}, {2, -0.15}, {2, 0.15}, {1, 0.15}}, 1, 2);
  EXPECT_EQ(walls()[0]->segments.size(), 16u);
  expect_one_undo_step(before);

  // To a door: the leaf at the corner-0 end, inner side.
  script.click_world(1, 4.5, 0).click_world(1, 4.1, 0.1).key("p_nop");
  run_tool(tool_opening_alter_door);
  EXPECT_EQ(openings()[1].kind, OPENING_DOOR);
  EXPECT_EQ(openings()[1].leaf_quadrant, 0);
  EXPECT_EQ(openings()[1].symbol_style, 1);
  expect_one_undo_step(before);
}

TEST_F(OpeningEditTest, AlterHeightMovesOnlyTheBox) {
  wall->corner[0].z = 0.2;
  const auto before = drawing_state();
  script.value("0.5").value("1").click_world(1, 4.5, 0).key("p_nop");
  run_tool(tool_opening_alter_height);
  const WallOpening& o = openings()[1];
  expect_box(o, {{4, -0.15}, {5, -0.15}, {5, 0.15}, {4, 0.15}}, 0.7, 1.7);
  EXPECT_EQ(o.sill, 1.0);
  EXPECT_EQ(o.height, 1.0);
  EXPECT_EQ(openings()[0].corner[0].z, 1.0);
  expect_clean_surface();
  EXPECT_EQ(undo_used, 1);
  undo_step_back();
  EXPECT_EQ(openings()[1].corner[0].z, 1.0);
  EXPECT_EQ(drawing_state(), before);
}

TEST_F(OpeningEditTest, DissolveMakesLinesAndArcsOfTheSymbol) {
  const auto before = drawing_state();
  ui.answers = {2, 1};  // Cancel first, then Yes
  script.click_world(1, 1.5, 0).click_world(1, 1.5, 0).key("p_nop");
  run_tool(tool_opening_dissolve);
  EXPECT_EQ(ui.calls_starting("ask ").size(), 2u);
  int lines = 0, arcs = 0;
  for (ElemHeader* e : elements()) {
    lines += elem_as<LineElem>(e) != nullptr;
    arcs += elem_as<ArcElem>(e) != nullptr;
  }
  EXPECT_GT(lines, 0);
  EXPECT_EQ(arcs, 1);  // the door's swing
  EXPECT_EQ(openings()[0].symbol_style, 0);
  EXPECT_EQ(openings()[0].leaf_quadrant, 0);
  EXPECT_EQ(openings()[0].kind, OPENING_DOOR);
  expect_one_undo_step(before);

  // A symbol-less opening: no elements, the unchanged wall recorded.
  ui.answers = {1};
  script.click_world(1, 4.5, 0).key("p_nop");
  wall = walls()[0];
  wall->openings[1].symbol_style = 0;
  const auto bare = drawing_state();
  run_tool(tool_opening_dissolve);
  EXPECT_EQ(drawing_state(), bare);
  EXPECT_EQ(undo_used, 1);
}

TEST_F(OpeningEditTest, RemoveClosesTheWallAndKeepsTheOtherOpening) {
  const auto before = drawing_state();
  script.click_world(1, 1.5, 0).key("p_nop");
  run_tool(tool_opening_remove);
  ASSERT_EQ(openings().size(), 1u);
  EXPECT_EQ(openings()[0].corner[0].x, 4);
  expect_segments(walls()[0], {{0, -0.15, 4, -0.15},
                               {5, -0.15, 6, -0.15},
                               {6, -0.15, 6, 0.15},
                               {0, 0.15, 4, 0.15},
                               {5, 0.15, 6, 0.15},
                               {4, -0.15, 4, 0.15},
                               {5, -0.15, 5, 0.15},
                               {0, 0.15, 0, -0.15}});
  expect_one_undo_step(before);
}

}  // namespace
