// Connecting walls drawn the way a plan is traced: along the full faces of
// an outline, on centre lines that run to the outer edge, or ending on the
// axis of the wall they meet. The walls overlap, by any depth; connected,
// they show one closed outline around all of them, without a line inside
// a wall and without a gap. The expected outline lengths are worked out by
// hand from the plans below.

#include "model/wall_overlap.h"

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "display/command_buffer.h"
#include "model/layers.h"
#include "model/wall_index.h"
#include "tools/edit_tools.h"
#include "wall_tool_fixture.h"

namespace {

struct Axis {
  double x0, y0, x1, y1, thickness;
};

struct Plan {
  const char* name;
  std::vector<Axis> walls;
  double outline;  // length of the one outline around the walls
};

// A house of 12 x 9 m traced along its outer faces, counter-clockwise:
// each wall runs to the outer corners, so the walls overlap by a square of
// the thickness at every corner. The outline is the outer rectangle (42)
// and the inner one, 2 (12 - 2t) + 2 (9 - 2t): 84 - 8t.
Plan traced_house(double t, double outline) {
  const double h = t / 2;
  return {"house",
          {{0, h, 12, h, t}, {12 - h, 0, 12 - h, 9, t}, {12, 9 - h, 0, 9 - h, t}, {h, 9, h, 0, t}},
          outline};
}

const std::vector<Plan>& plans() {
  static const std::vector<Plan> p = {
      traced_house(0.365, 81.08),
      traced_house(0.24, 82.08),
      traced_house(0.115, 83.08),
      // A 0.115 wall ending on the axis of a 0.24 wall (y from -0.12 to
      // 0.12): the bar's rectangle (12.48) less the stem's width on its
      // upper face (0.115), the stem's faces down to that face (2 x 3.88)
      // and its far end (0.115).
      {"T to the axis", {{0, 0, 6, 0, 0.24}, {3, 4, 3, 0, 0.115}}, 20.24},
      {"T 0.01 deep", {{0, 0, 6, 0, 0.24}, {3, 4, 3, 0.11, 0.115}}, 20.24},
      // Ending on the bar's far face: the stem's end face lies on it.
      {"T through to the far face", {{0, 0, 6, 0, 0.24}, {3, 4, 3, -0.12, 0.115}}, 20.24},
      // Running 0.1 past it: the stub below adds 2 x 0.1 + 0.115 and takes
      // 0.115 off the lower face.
      {"T running through", {{0, 0, 6, 0, 0.24}, {3, 4, 3, -0.22, 0.115}}, 20.44},
      // A cross: 2 (6 + 0.24) - 2 x 0.365 and 2 (6 + 0.365) - 2 x 0.24.
      {"X", {{0, 0, 6, 0, 0.24}, {3, -3, 3, 3, 0.365}}, 24.0},
      // An L whose upright starts 0.1 above the lower wall's outer face and
      // shares 0.14 of its outer face with the lower wall's end face:
      // 6 + 0.24 + 5.76 + 4.76 + 0.24 + 5.
      {"L partly", {{0, 0.12, 6, 0.12, 0.24}, {0.12, 5, 0.12, 0.1, 0.24}}, 22.0},
      // An L of two thicknesses, the thinner running to the outer corner:
      // 6 + 0.365 + 5.76 + 4.635 + 0.24 + 5.
      {"L of two thicknesses", {{0, 0.1825, 6, 0.1825, 0.365}, {0.12, 5, 0.12, 0, 0.24}}, 22.0},
  };
  return p;
}

// Where a plan is drawn: turned by an angle about the origin and moved.
struct Place {
  double degrees, dx, dy;
};
const Place places[] = {{0, 0, 0}, {17, 0, 0}, {30, 350000, -4200000}, {-17, -2500, 7000}};

struct Xy {
  double x, y;
};

class WallOverlapTest : public WallToolTest {
 protected:
  static Xy placed(const Place& at, double x, double y) {
    const double a = at.degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    return {at.dx + c * x - s * y, at.dy + s * x + c * y};
  }

  // The walls of a plan, each drawn the given way round, in the given
  // order.
  std::vector<WallElem*> draw(const Plan& plan, const Place& at, bool reversed, bool last_first) {
    std::vector<WallElem*> out;
    for (std::size_t n = 0; n < plan.walls.size(); ++n) {
      const Axis& w = plan.walls[last_first ? plan.walls.size() - 1 - n : n];
      Xy s = placed(at, w.x0, w.y0), e = placed(at, w.x1, w.y1);
      if (reversed) std::swap(s, e);
      out.push_back(axis_wall(s.x, s.y, e.x, e.y, w.thickness));
    }
    return out;
  }

  static void clear_drawing() {
    for (ElemHeader* e : elements()) e->mark = 1;
    elem_purge_marked();
  }

  // The outline of the walls is one closed line around them: its length,
  // each end meeting an even number of ends, no segment inside a wall,
  // no two crossing. eps is relative to the coordinates in play.
  static void expect_one_outline(double length, double eps) {
    const std::vector<WallElem*> ws = walls();
    std::vector<Xy> ends;
    struct S {
      Xy a, b;
      const WallElem* w;
    };
    std::vector<S> segs;
    double total = 0.0;
    for (const WallElem* w : ws)
      for (const WallSegment& g : w->segments) {
        ends.push_back({g.start.x, g.start.y});
        ends.push_back({g.end.x, g.end.y});
        segs.push_back({{g.start.x, g.start.y}, {g.end.x, g.end.y}, w});
        total += std::hypot(g.end.x - g.start.x, g.end.y - g.start.y);
      }
    EXPECT_NEAR(total, length, 50 * eps);
    for (const Xy& p : ends) {
      int meet = 0;
      for (const Xy& q : ends) meet += std::hypot(p.x - q.x, p.y - q.y) <= eps;
      EXPECT_EQ(meet % 2, 0) << "an open end at " << p.x << ", " << p.y;
    }
    for (const S& s : segs) {
      const Xy m{(s.a.x + s.b.x) / 2, (s.a.y + s.b.y) / 2};
      for (const WallElem* w : ws) {
        if (w == s.w) continue;
        // How far m lies inside w's plan (corners counter-clockwise).
        double in = INFINITY;
        for (int i = 0; i < 4; ++i) {
          const Point3 &c = w->corner[i], &d = w->corner[(i + 1) % 4];
          in = std::min(
              in, ((d.x - c.x) * (m.y - c.y) - (d.y - c.y) * (m.x - c.x)) / std::hypot(d.x - c.x, d.y - c.y));
        }
        EXPECT_LE(in, eps) << "a line inside a wall at " << m.x << ", " << m.y;
      }
    }
    auto side = [](Xy o, Xy a, Xy b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); };
    for (std::size_t i = 0; i < segs.size(); ++i)
      for (std::size_t j = i + 1; j < segs.size(); ++j) {
        const S &s = segs[i], &t = segs[j];
        const double ls = std::hypot(s.b.x - s.a.x, s.b.y - s.a.y),
                     lt = std::hypot(t.b.x - t.a.x, t.b.y - t.a.y);
        if (ls <= eps || lt <= eps) continue;
        // Distances of each segment's ends from the other's line.
        const double d1 = side(t.a, t.b, s.a) / lt, d2 = side(t.a, t.b, s.b) / lt;
        const double d3 = side(s.a, s.b, t.a) / ls, d4 = side(s.a, s.b, t.b) / ls;
        const bool crossing = ((d1 > eps && d2 < -eps) || (d1 < -eps && d2 > eps)) &&
                              ((d3 > eps && d4 < -eps) || (d3 < -eps && d4 > eps));
        EXPECT_FALSE(crossing) << "segments cross near " << s.a.x << ", " << s.a.y;
      }
  }

  static double eps_for(const Place& at) { return 1e-9 + 1e-12 * (std::fabs(at.dx) + std::fabs(at.dy)); }
};

TEST_F(WallOverlapTest, ConnectAllGivesOneClosedOutlineAroundOverlappingWalls) {
  for (const Plan& plan : plans())
    for (const Place& at : places)
      for (bool reversed : {false, true})
        for (bool last_first : {false, true}) {
          SCOPED_TRACE(testing::Message()
                       << plan.name << " " << plan.walls[0].thickness << ", turned " << at.degrees << " at "
                       << at.dx << ", " << at.dy << (reversed ? ", drawn the other way round" : "")
                       << (last_first ? ", last wall first" : ""));
          clear_drawing();
          draw(plan, at, reversed, last_first);
          run_tool(tool_wall_connect_all);
          expect_one_outline(plan.outline, eps_for(at));
          EXPECT_TRUE(errors().empty()) << errors().front();
          // A second pass finds nothing left to connect.
          ui.calls.clear();
          const std::vector<std::string> once = drawing_state();
          run_tool(tool_wall_connect_all);
          EXPECT_EQ(drawing_state(), once);
          EXPECT_EQ(ui.calls_starting("message"),
                    std::vector<std::string>{"message Message: No walls to connect"});
          ui.calls.clear();
        }
}

TEST_F(WallOverlapTest, ConnectingPickedPairsGivesTheSameOutlineInEitherOrder) {
  // Picks near the origin: the view shows 100 x 67 m around it.
  const struct {
    std::size_t plan;
    Xy pick1, pick2;
  } cases[] = {
      {3, {5, 0}, {3, 2}},        // T to the axis
      {7, {1, 0}, {3, 2}},        // X
      {8, {4, 0.12}, {0.12, 3}},  // L partly
  };
  for (const auto& c : cases)
    for (bool second_first : {false, true}) {
      const Plan& plan = plans()[c.plan];
      SCOPED_TRACE(testing::Message() << plan.name << (second_first ? ", picked the other way" : ""));
      clear_drawing();
      draw(plan, places[0], false, false);
      const Xy p = second_first ? c.pick2 : c.pick1, q = second_first ? c.pick1 : c.pick2;
      script.click_world(1, p.x, p.y).click_world(1, q.x, q.y).key("p_nop");
      run_tool(tool_wall_connect);
      expect_one_outline(plan.outline, 1e-9);
      EXPECT_TRUE(errors().empty());
    }
}

TEST_F(WallOverlapTest, AWallWhollyWithinAnotherIsLeftAsItIsAndTheUserIsTold) {
  // A 0.115 wall drawn inside a 0.365 one, and one exactly over another.
  for (const Axis& inner : {Axis{1, 0, 3, 0, 0.115}, Axis{0, 0, 6, 0, 0.365}}) {
    SCOPED_TRACE(testing::Message() << "inner wall " << inner.x0 << " to " << inner.x1);
    clear_drawing();
    ui.calls.clear();
    axis_wall(0, 0, 6, 0, 0.365);
    axis_wall(inner.x0, inner.y0, inner.x1, inner.y1, inner.thickness);
    const std::vector<std::string> before = drawing_state();
    const int undo_before = undo_used;
    run_tool(tool_wall_connect_all);
    EXPECT_EQ(drawing_state(), before);
    EXPECT_EQ(undo_used, undo_before);
    EXPECT_EQ(errors(),
              std::vector<std::string>{"error Some walls were not connected: one lies wholly within "
                                       "another. They stay as they are."});
    ui.calls.clear();
    if (inner.thickness == 0.365) continue;  // the same wall twice cannot be picked apart
    script.click_world(1, 2, 0).click_world(1, 5, 0.15).key("p_nop");
    run_tool(tool_wall_connect);
    EXPECT_EQ(drawing_state(), before);
    EXPECT_EQ(undo_used, undo_before);
    EXPECT_EQ(errors(), std::vector<std::string>{"error The walls were not connected: one lies wholly within "
                                                 "the other. Both stay as they are."});
  }
}

// A traced house, connected, then one wall moved across its length: the
// walls joined to its ends follow it, shorter or longer, still overlapping
// it as they did, so the outline stays one closed line. The outer
// rectangle becomes 12 x (9 - d) or (12 - d) x 9, the inner one loses d
// on the same side: 84 - 4d - 8t.
TEST_F(WallOverlapTest, WallsTracedOverlappingFollowAWallMovedAcrossItsLength) {
  const struct {
    double t, d;
    bool south;  // else the west wall, moved along x
  } cases[] = {{0.365, 0.05, true},
               {0.365, -0.05, true},
               {0.24, 1.0, true},
               {0.115, 0.3, false},
               {0.365, -0.2, false}};
  for (const auto& c : cases)
    for (const Place& at : {places[0], places[1]})
      for (bool reversed : {false, true}) {
        SCOPED_TRACE(testing::Message()
                     << (c.south ? "south" : "west") << " wall " << c.t << " moved by " << c.d << ", turned "
                     << at.degrees << (reversed ? ", drawn the other way round" : ""));
        clear_drawing();
        draw(traced_house(c.t, 84 - 8 * c.t), at, reversed, false);
        run_tool(tool_wall_connect_all);
        // A window around the moved wall alone (the walls keep their order).
        const WallBox box = wall_plan_box(*walls()[c.south ? 0 : 3]);
        pending_command = "nop";
        rows()["z_toggle"] = [] { select_type = 0; };
        script.key("z_toggle").click_world(1, box.xmin - 0.4, box.ymin - 0.4);
        script.click_world(1, box.xmax + 0.4, box.ymax + 0.4).key("s_deffi_ok");
        const Xy from = placed(at, 5, 5), to = c.south ? placed(at, 5, 5 + c.d) : placed(at, 5 + c.d, 5);
        char a[80], b[80];
        std::snprintf(a, sizeof a, "%.17g;%.17g", from.x, from.y);
        std::snprintf(b, sizeof b, "%.17g;%.17g", to.x, to.y);
        script.key("z_abs").value(a).key("z_abs").value(b).key("z_enter").key("p_nop");
        run_tool(tool_edit_move);
        EXPECT_TRUE(errors().empty());
        expect_one_outline(84 - 4 * c.d - 8 * c.t, 1e-9);
        // The outline runs through the house's outer corners: none of them
        // is cut off.
        const double d = c.d;
        for (Xy corner : c.south ? std::vector<Xy>{{0, d}, {12, d}, {12, 9}, {0, 9}}
                                 : std::vector<Xy>{{d, 0}, {12, 0}, {12, 9}, {d, 9}}) {
          const Xy p = placed(at, corner.x, corner.y);
          bool found = false;
          for (const WallElem* w : walls())
            for (const WallSegment& g : w->segments)
              found = found || std::hypot(g.start.x - p.x, g.start.y - p.y) <= 1e-9 ||
                      std::hypot(g.end.x - p.x, g.end.y - p.y) <= 1e-9;
          EXPECT_TRUE(found) << "the outer corner " << corner.x << ", " << corner.y << " is cut off";
        }
      }
}

TEST_F(WallOverlapTest, OverlapIsJudgedAlikeAtSiteCoordinatesAndTurned) {
  // A wall A 6 m along u, 0.3 thick, and a wall B across u at s, 0.3
  // thick, from 2 m to the right of A's axis to 5 m to its left: with s =
  // 5.65 B's face runs 0.5 m into A's end (a 0.3 x 0.3 square in common),
  // with s = 6.15 B stands against A's end face (a line in common), with s
  // = 3 B crosses A in the middle. A short wall 0.3 x 0.3 wholly in B
  // (centred at s = 3) is nested. As near the origin, so far from it.
  const double sites[][2] = {{0, 0}, {500100, 5400200}, {4500000, 5400000}, {32500000, 5400000}, {5e7, 5e7}};
  struct Case {
    double a0, a1, s;
    WallOverlap expect;
  } cases[] = {{0, 6, 5.65, WallOverlap::CROSSING},
               {0, 6, 6.15, WallOverlap::NONE},
               {0, 6, 3, WallOverlap::CROSSING},
               {2.85, 3.15, 3, WallOverlap::NESTED}};
  for (const auto& o : sites)
    for (double turn : {0.0, 35.0, 150.0})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << o[0] << "," << o[1] << " turned " << turn << " B at " << c.s << " A from " << c.a0);
        const double ux = std::cos(turn * M_PI / 180), uy = std::sin(turn * M_PI / 180);
        auto at = [&](double s, double left) {
          return Point2{o[0] + s * ux - left * uy, o[1] + s * uy + left * ux, 0};
        };
        elem_free_all();
        const Point2 a0 = at(c.a0, 0), a1 = at(c.a1, 0), b0 = at(c.s, -2), b1 = at(c.s, 5);
        WallElem* a = axis_wall(a0.x, a0.y, a1.x, a1.y, 0.3);
        WallElem* b = axis_wall(b0.x, b0.y, b1.x, b1.y, 0.3);
        EXPECT_EQ(wall_plan_overlap(*a, *b), c.expect);
        // Either way round, and with either wall's corners stored
        // clockwise.
        EXPECT_EQ(wall_plan_overlap(*b, *a), c.expect);
        std::swap(b->corner[1], b->corner[3]);
        EXPECT_EQ(wall_plan_overlap(*b, *a), c.expect);
      }
}

}  // namespace
