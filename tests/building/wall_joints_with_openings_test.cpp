// One move of walls together with openings of other walls (the Opening
// type and the Element or Point type in one selection): every joint is
// fitted again as when the walls alone are moved, and each opening is
// taken out where it was and cut in where it lands, or stays where it was
// when no wall holds it there. The expected outlines are worked out by
// hand from the house's measures.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "display/command_buffer.h"
#include "house_fixture.h"
#include "model/settings.h"
#include "tools/edit_tools.h"

namespace {

constexpr double T = 0.365;

// The pieces of a face from a to b with the gaps cut out, at y.
std::vector<Seg> face_pieces(double a, double b, double y, std::vector<std::pair<double, double>> gaps) {
  std::sort(gaps.begin(), gaps.end());
  std::vector<Seg> out;
  double from = a;
  for (const auto& [g0, g1] : gaps) {
    out.push_back({from, y, g0, y});
    from = g1;
  }
  out.push_back({from, y, b, y});
  return out;
}

// The south wall of the house (y 0 to 0.365, x 0 to 10, both end faces
// closed): its door (stop 0.05 wide, 0.1 deep, from the outer face y = 0)
// from a to b, the walls standing on its inner face at the gaps given, the
// inner face running from x 0.365 to inner_end.
std::vector<Seg> south(double a, double b, std::vector<std::pair<double, double>> walls,
                       double inner_end = 10 - T) {
  std::vector<Seg> s = {{10, 0, 10, T}, {0, T, 0, 0}, {0, 0, a, 0}, {b, 0, 10, 0}};
  for (const Seg& g : std::vector<Seg>{{a, 0, a, 0.1},
                                       {a, 0.1, a - 0.05, 0.1},
                                       {a - 0.05, 0.1, a - 0.05, T},
                                       {b, 0, b, 0.1},
                                       {b, 0.1, b + 0.05, 0.1},
                                       {b + 0.05, 0.1, b + 0.05, T}})
    s.push_back(g);
  walls.emplace_back(a - 0.05, b + 0.05);
  for (const Seg& g : face_pieces(T, inner_end, T, walls)) s.push_back(g);
  return s;
}

// The north wall (y 7.635 to 8): its windows (no stop) and the walls
// standing on its inner face y = 7.635.
std::vector<Seg> north(std::vector<std::pair<double, double>> windows,
                       std::vector<std::pair<double, double>> walls, double inner_end = 10 - T) {
  std::vector<Seg> s = {{10, 7.635, 10, 8}, {0, 8, 0, 7.635}};
  for (const Seg& g : face_pieces(0, 10, 8, windows)) s.push_back(g);
  for (const auto& [a, b] : windows) {
    s.push_back({a, 7.635, a, 8});
    s.push_back({b, 7.635, b, 8});
    walls.emplace_back(a, b);
  }
  for (const Seg& g : face_pieces(T, inner_end, 7.635, walls)) s.push_back(g);
  return s;
}

// A wall joined at both ends that runs from (x0, y0) to (x1, y1) on its
// face a and from (x0 + w, y0) to (x1 + w, y1) on the other.
std::vector<Seg> faces(double x0, double y0, double x1, double y1, double w) {
  return {{x0, y0, x1, y1}, {x0 + w, y0, x1 + w, y1}};
}

class WallJointsWithOpeningsTest : public HouseWithOpeningsTest {
 protected:
  // One pick of the selection: a click with a selection type (1 Element,
  // 2 Opening) or, with type 4 (Point), a window from p to q.
  struct Pick {
    int type;
    Point2 p, q;
  };
  void select(const std::vector<Pick>& picks) {
    static std::vector<int> types;
    types.clear();
    for (const Pick& k : picks) types.push_back(k.type);
    std::reverse(types.begin(), types.end());
    rows()["z_toggle"] = [] {
      select_type = types.back();
      types.pop_back();
    };
    for (const Pick& k : picks) {
      script.key("z_toggle").click_world(1, k.p.x, k.p.y);
      if (k.type == 4) script.click_world(1, k.q.x, k.q.y);
    }
    script.key("s_deffi_ok");
  }
};

const Point2 door{2.505, 0.1825, 0}, window1{3.005, 7.8175, 0}, inner{6.0575, 4, 0}, east{9.8175, 4, 0};

TEST_F(WallJointsWithOpeningsTest, WallsAndOpeningsMovedTogetherLeaveEveryJointFittedAsForWallsAlone) {
  struct Case {
    const char* name;
    std::vector<Pick> picks;
    const char *from, *to;
    bool refused;  // the opening fits nowhere and stays
    std::vector<Seg> south, north;
    int moved_wall;
    std::vector<Seg> moved_outline;
  };
  const Case cases[] = {
      {"the door and the inner wall 1 m east",
       {{2, door, {}}, {1, inner, {}}},
       "0;0",
       "1;0",
       false,
       south(3, 4.01, {{7, 7.115}}),
       north({{2.5, 3.51}, {7.5, 8.51}}, {{7, 7.115}}),
       INNER,
       faces(7, T, 7, 7.635, 0.115)},
      {"the door and the inner wall 3.2 m east: the door lands where the inner wall stood",
       {{2, door, {}}, {1, inner, {}}},
       "0;0",
       "3.2;0",
       false,
       south(5.2, 6.21, {{9.2, 9.315}}),
       north({{2.5, 3.51}, {7.5, 8.51}}, {{9.2, 9.315}}),
       INNER,
       faces(9.2, T, 9.2, 7.635, 0.115)},
      {"a window of the north wall and the inner wall 1.5 m west",
       {{1, inner, {}}, {2, window1, {}}},
       "0;0",
       "-1.5;0",
       false,
       south(2, 3.01, {{4.5, 4.615}}),
       north({{1, 2.01}, {7.5, 8.51}}, {{4.5, 4.615}}),
       INNER,
       faces(4.5, T, 4.5, 7.635, 0.115)},
      // The south and north walls' inner faces now run on past the east
      // wall to their ends at x = 10.
      {"the door and the east wall 0.5 m west",
       {{2, door, {}}, {1, east, {}}},
       "0;0",
       "-0.5;0",
       false,
       south(1.5, 2.51, {{6, 6.115}, {9.135, 9.5}}, 10),
       north({{2.5, 3.51}, {7.5, 8.51}}, {{6, 6.115}, {9.135, 9.5}}, 10),
       EAST,
       faces(9.135, T, 9.135, 7.635, T)},
      // The inner wall's south end leaves the south wall, which is closed
      // there; its north end is trimmed back to the north wall's face.
      {"the inner wall 0.5 m north, the door with it into no wall",
       {{2, door, {}}, {1, inner, {}}},
       "0;0",
       "0;0.5",
       true,
       south(2, 3.01, {}),
       north({{2.5, 3.51}, {7.5, 8.51}}, {{6, 6.115}}),
       INNER,
       {{6, 0.865, 6, 7.635}, {6.115, 0.865, 6.115, 7.635}, {6, 0.865, 6.115, 0.865}}},
      // The Point type: the inner wall's north corners go 1 m east.
      {"the door and the inner wall's north end 1 m east",
       {{2, door, {}}, {4, {5.8, 7.5, 0}, {6.3, 7.75, 0}}},
       "0;0",
       "1;0",
       false,
       south(3, 4.01, {{6, 6.115}}),
       north({{2.5, 3.51}, {7.5, 8.51}}, {{7, 7.115}}),
       INNER,
       faces(6, T, 7, 7.635, 0.115)},
  };
  const auto before = drawing_state();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    pending_command = "nop";
    select(c.picks);
    script.key("z_abs").value(c.from).key("z_abs").value(c.to).key("z_enter");
    run_tool(tool_edit_move);
    EXPECT_EQ(errors().size(), c.refused ? 1u : 0u);
    EXPECT_EQ(walls().size(), 5u);
    std::size_t openings = 0;
    for (WallElem* w : walls()) openings += w->openings.size();
    EXPECT_EQ(openings, 3u);
    expect_no_open_ends();
    EXPECT_EQ(wall_outline_of(wall(SOUTH)->segments), outline(c.south));
    EXPECT_EQ(wall_outline_of(wall(NORTH)->segments), outline(c.north));
    EXPECT_EQ(wall_outline_of(wall(c.moved_wall)->segments), outline(c.moved_outline));
    for (WallElem* a : walls())
      for (WallElem* b : walls())
        if (a != b) {
          EXPECT_FALSE(wall_connected_outline(*a, *b).has_value()) << "walls " << a->group << " " << b->group;
        }
    for (WallElem* w : walls())
      for (const Point3& p : w->corner) EXPECT_EQ(p.mark, 0);
    EXPECT_EQ(undo_used, 1);
    undo_step_back();
    EXPECT_EQ(drawing_state(), before);
    undo_record(UNDO_CLEAR, 0);
    ui.calls.clear();
  }
}

// A wall moved, turned or mirrored so that its end stands over the door's
// gap in the south wall (x 1.95 to 3.06 on the inner face) is not joined
// there: both walls stay closed, the door stays, and the user is told, as
// Connect tells in the same place.
TEST_F(WallJointsWithOpeningsTest, AWallEditedOverADoorsGapStaysClosedThereAndTheUserIsTold) {
  const struct {
    const char* name;
    void (*tool)();
    std::vector<const char*> steps;
  } cases[] = {
      {"moved 3.5 m west", tool_edit_move, {"p 0;0", "p -3.5;0", "k z_enter", "k p_nop"}},
      {"mirrored about x = 4.3", tool_edit_mirror, {"p 4.3;0", "p 4.3;1", "k z_enter"}},
  };
  const auto before = drawing_state();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    pending_command = "nop";
    ui.calls.clear();
    select({{1, inner, {}}});
    for (const char* s : c.steps) {
      if (s[0] == 'p') script.key("z_abs").value(s + 2);
      if (s[0] == 'k') script.key(s + 2);
    }
    run_tool(c.tool);
    EXPECT_EQ(errors(), std::vector<std::string>{"error Some walls were not connected: an opening lies where "
                                                 "they meet. They stay closed there."});
    expect_no_open_ends();
    // The door stays, and the inner wall's south end is closed.
    EXPECT_EQ(wall(SOUTH)->openings.size(), 1u);
    const WallElem* w = wall(INNER);
    bool closed = false;
    for (const WallSegment& g : w->segments)
      closed = closed || (std::fabs(g.start.y - T) < 1e-9 && std::fabs(g.end.y - T) < 1e-9);
    EXPECT_TRUE(closed);
    EXPECT_EQ(undo_used, 1);
    undo_step_back();
    EXPECT_EQ(drawing_state(), before);
    undo_record(UNDO_CLEAR, 0);
  }
}

}  // namespace
