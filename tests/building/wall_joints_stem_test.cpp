// Walls whose ends stand on the face of another wall (the stems of T
// joints) when an edit moves that wall, or copies the stems: the stem is
// fitted again at the end that stood on the wall before the edit, whichever
// way the stem was drawn, from whichever side it meets the wall, and also
// when the wall lands past the stem's middle, nearer the stem's other end.
// A stem the wall was carried away from follows it, shorter or longer. The expected corners and outlines
// are worked out by hand from the house's measures.

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "joined_house_fixture.h"
#include "tools/edit_tools.h"

namespace {

using namespace joined_house;

// An 8 m x 5 m house: outer walls 0.3 thick (the south and north walls
// run the full width), a bar from the south to the north wall at x 4 to
// 4.12, a west stem from the west wall to the bar at y 2 to 2.12 and an
// east stem from the bar to the east wall at y EY to EY + 0.12: 3 to 3.12
// in the offset house, 2 to 2.12 where the two stems meet the bar at one
// place from both sides (an X joint). Every inner wall is 0.12 thick.
enum StemHouseWall { BAR = INNER, WEST_STEM = 6, EAST_STEM = 7 };
constexpr double O = 0.3, S = 0.12, WY = 2;

enum Layout { OFFSET, CROSSING };

double east_y(Layout l) { return l == OFFSET ? 3 : 2; }

class StemHouseTest : public JoinedHouseTest {
 protected:
  // A wall along x from x0 to x1 at y0 to y0 + S, drawn from west to east
  // or, reversed, from east to west.
  static WallElem* x_wall(double x0, double x1, double y0, bool reversed, int group) {
    const double y1 = y0 + S;
    if (reversed) return plan_wall({{x1, y1}, {x0, y1}, {x0, y0}, {x1, y0}}, group);
    return plan_wall({{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}}, group);
  }

  // The house joined by Connect -All; reversed draws both stems from east
  // to west, so that the west stem meets the bar with its start and the
  // east stem with its end (else the other way round).
  void stem_house(Layout layout, bool reversed) {
    plan_wall({{0, 0}, {8, 0}, {8, O}, {0, O}}, SOUTH);
    plan_wall({{0, 5 - O}, {8, 5 - O}, {8, 5}, {0, 5}}, NORTH);
    plan_wall({{O, O}, {O, 5 - O}, {0, 5 - O}, {0, O}}, WEST);
    plan_wall({{8, O}, {8, 5 - O}, {8 - O, 5 - O}, {8 - O, O}}, EAST);
    plan_wall({{4 + S, O}, {4 + S, 5 - O}, {4, 5 - O}, {4, O}}, BAR);
    x_wall(O, 4, WY, reversed, WEST_STEM);
    x_wall(4 + S, 8 - O, east_y(layout), reversed, EAST_STEM);
    tool_wall_connect_all();
    undo_record(UNDO_CLEAR, 0);
    pending_command = "nop";
  }
};

// A stem's plan: from x0 (its west end's corners at y0 and y0 + S) to x1
// (the same at its east end), in the order of its corners as drawn.
std::vector<Point2> stem_plan(double y0, double x0_low, double x0_high, double x1_low, double x1_high,
                              bool reversed) {
  const double y1 = y0 + S;
  if (reversed) return {{x1_high, y1, 0}, {x0_high, y1, 0}, {x0_low, y0, 0}, {x1_low, y0, 0}};
  return {{x0_low, y0, 0}, {x1_low, y0, 0}, {x1_high, y1, 0}, {x0_high, y1, 0}};
}

// Its outline: the two long faces, and an end face where it is closed.
std::vector<Seg> stem_outline(double y0, double x0_low, double x0_high, double x1_low, double x1_high,
                              bool west_closed, bool east_closed) {
  const double y1 = y0 + S;
  std::vector<Seg> s = {{x0_low, y0, x1_low, y0}, {x0_high, y1, x1_high, y1}};
  if (west_closed) s.push_back({x0_low, y0, x0_high, y1});
  if (east_closed) s.push_back({x1_low, y0, x1_high, y1});
  return s;
}

// One edit and where it leaves the stems' ends at the bar: the x of the
// west stem's east corners (at y 2 and 2.12) and of the east stem's west
// corners (at EY and EY + 0.12), and whether each is joined there.
struct StemEdit {
  const char* name;
  Layout layout;
  void (*tool)();
  std::vector<int> selected;
  // After the selection, as typed: "p X;Y" a point, "v TEXT" a value,
  // "k KEY" a command key.
  std::vector<std::string> steps;
  double bar_xmin, bar_xmax;  // the bar's plan after the edit
  double west_low, west_high;
  bool west_joined;
  double east_low, east_high;
  bool east_joined;
};

class StemHouseTable : public StemHouseTest {
 public:
  void run(const StemEdit& e, bool reversed) {
    SCOPED_TRACE(std::string(e.name) + (reversed ? ", stems drawn from east to west" : ""));
    stem_house(e.layout, reversed);
    const auto before = drawing_state();
    ASSERT_TRUE(wall_joined(*wall(BAR), *wall(WEST_STEM)));
    ASSERT_TRUE(wall_joined(*wall(BAR), *wall(EAST_STEM)));
    if (e.selected.front() == BAR_SOUTH_END) {
      // The Point type: a window round the bar's south end.
      rows()["z_toggle"] = [] { select_type = 4; };
      script.key("z_toggle").click_world(1, 3.9, 0.2).click_world(1, 4.2, 0.4).key("s_deffi_ok");
    } else {
      select(e.selected);
    }
    type_steps(e.steps);
    run_tool(e.tool);
    EXPECT_EQ(undo_used, 1);
    EXPECT_EQ(open_ends(), std::vector<std::string>{});
    EXPECT_EQ(crossings(), 0);
    EXPECT_EQ(connectable(), (std::vector<std::pair<int, int>>{}));
    const WallBox bar = wall_plan_box(*wall(BAR));
    EXPECT_NEAR(bar.xmin, e.bar_xmin, 1e-9);
    EXPECT_NEAR(bar.xmax, e.bar_xmax, 1e-9);
    const double ey = east_y(e.layout);
    expect_plan(wall(WEST_STEM), stem_plan(WY, O, O, e.west_low, e.west_high, reversed));
    expect_outline(wall(WEST_STEM), stem_outline(WY, O, O, e.west_low, e.west_high, false, !e.west_joined));
    expect_plan(wall(EAST_STEM), stem_plan(ey, e.east_low, e.east_high, 8 - O, 8 - O, reversed));
    expect_outline(wall(EAST_STEM),
                   stem_outline(ey, e.east_low, e.east_high, 8 - O, 8 - O, !e.east_joined, false));
    EXPECT_EQ(wall_joined(*wall(BAR), *wall(WEST_STEM)), e.west_joined);
    EXPECT_EQ(wall_joined(*wall(BAR), *wall(EAST_STEM)), e.east_joined);
    undo_step_back();
    EXPECT_EQ(drawing_state(), before);
    undo_record(UNDO_CLEAR, 0);
    elem_free_all();
  }

  // Stands for the Point selection of the bar's south end.
  static constexpr int BAR_SOUTH_END = -1;
};

TEST_F(StemHouseTable, AStemIsFittedAtTheEndThatMetTheMovedWall) {
  // The bar's west face lands at x; the west stem then runs from 0.3 to
  // x. Its middle is at 2.15, the east stem's at 5.91.
  const StemEdit edits[] = {
      {"the bar moved 1 m west, short of the west stem's middle",
       OFFSET,
       tool_edit_move,
       {BAR},
       {"p 4;1", "p 3;1", "k z_enter", "k p_nop"},
       3,
       3 + S,
       3,
       3,
       true,
       3 + S,
       3 + S,
       true},
      {"the bar moved 2.5 m west, past the west stem's middle",
       OFFSET,
       tool_edit_move,
       {BAR},
       {"p 4;1", "p 1.5;1", "k z_enter", "k p_nop"},
       1.5,
       1.5 + S,
       1.5,
       1.5,
       true,
       1.5 + S,
       1.5 + S,
       true},
      {"the bar moved 2.5 m east, past the east stem's middle",
       OFFSET,
       tool_edit_move,
       {BAR},
       {"p 4;1", "p 6.5;1", "k z_enter", "k p_nop"},
       6.5,
       6.5 + S,
       6.5,
       6.5,
       true,
       6.5 + S,
       6.5 + S,
       true},
      {"the bar mirrored about x = 2.5, past the west stem's middle",
       OFFSET,
       tool_edit_mirror,
       {BAR},
       {"p 2.5;0", "p 2.5;1", "k z_enter"},
       1 - S,
       1,
       1 - S,
       1 - S,
       true,
       1,
       1,
       true},
      {"the bar mirrored about x = 3.5",
       OFFSET,
       tool_edit_mirror,
       {BAR},
       {"p 3.5;0", "p 3.5;1", "k z_enter"},
       3 - S,
       3,
       3 - S,
       3 - S,
       true,
       3,
       3,
       true},
      {"the bar turned half round about (2.5, 2.5), past the west stem's middle",
       OFFSET,
       tool_edit_rotate,
       {BAR},
       {"p 2.5;2.5", "k z_enter", "v 180", "k p_nop"},
       1 - S,
       1,
       1 - S,
       1 - S,
       true,
       1,
       1,
       true},
      {"the bar turned half round about (5.5, 2.5), past the east stem's middle",
       OFFSET,
       tool_edit_rotate,
       {BAR},
       {"p 5.5;2.5", "k z_enter", "v 180", "k p_nop"},
       7 - S,
       7,
       7 - S,
       7 - S,
       true,
       7,
       7,
       true},
      {"the bar scaled across to 0.4 about (0.3, 2.5), past the west stem's middle",
       OFFSET,
       [] { tool_edit_stretch(0); },
       {BAR},
       {"p 0.3;2.5", "k z_enter", "v 0.4", "v 1", "v 1"},
       O + 3.7 * 0.4,
       O + (3.7 + S) * 0.4,
       O + 3.7 * 0.4,
       O + 3.7 * 0.4,
       true,
       O + (3.7 + S) * 0.4,
       O + (3.7 + S) * 0.4,
       true},
      // The bar's west face then runs from (0.5, 0.3) to (4, 4.7): x is
      // 0.5 + 3.5 (y - 0.3) / 4.4.
      {"the bar's south end stretched 3.5 m west, its face past the west stem's middle",
       OFFSET,
       tool_edit_move,
       {StemHouseTable::BAR_SOUTH_END},
       {"p 4;0.3", "p 0.5;0.3", "k z_enter", "k p_nop"},
       0.5,
       4 + S,
       0.5 + 3.5 * 1.7 / 4.4,
       0.5 + 3.5 * 1.82 / 4.4,
       true,
       4 + S,
       4 + S,
       false},
      {"where the stems meet from both sides: the bar moved 2.5 m west",
       CROSSING,
       tool_edit_move,
       {BAR},
       {"p 4;1", "p 1.5;1", "k z_enter", "k p_nop"},
       1.5,
       1.5 + S,
       1.5,
       1.5,
       true,
       1.5 + S,
       1.5 + S,
       true},
      {"where the stems meet from both sides: the bar mirrored about x = 5.5",
       CROSSING,
       tool_edit_mirror,
       {BAR},
       {"p 5.5;0", "p 5.5;1", "k z_enter"},
       7 - S,
       7,
       7 - S,
       7 - S,
       true,
       7,
       7,
       true},
      {"where the stems meet from both sides: the bar moved 0.05 m east into the east stem",
       CROSSING,
       tool_edit_move,
       {BAR},
       {"p 4;1", "p 4.05;1", "k z_enter", "k p_nop"},
       4.05,
       4.05 + S,
       4.05,
       4.05,
       true,
       4.05 + S,
       4.05 + S,
       true},
      {"where the stems meet from both sides: the bar moved 0.05 m west into the west stem",
       CROSSING,
       tool_edit_move,
       {BAR},
       {"p 4;1", "p 3.95;1", "k z_enter", "k p_nop"},
       3.95,
       3.95 + S,
       3.95,
       3.95,
       true,
       3.95 + S,
       3.95 + S,
       true},
  };
  for (const StemEdit& e : edits)
    for (bool reversed : {false, true}) run(e, reversed);
}

// Copies of a stem made by every copy tool: each copy is joined where it
// lands to the walls its original met, at the end that met each of them
// (a copy turned half round meets the bar with its other end); one that
// stops short of a wall is closed there. The original keeps its joints.
TEST_F(StemHouseTest, CopiesOfAStemAreFittedAtTheEndsThatMetTheWalls) {
  struct Copy {
    const char* name;
    void (*tool)();
    int stem;
    std::vector<std::string> steps;
    // Each copy's plan: its y (low face), the x of its west and east end,
    // and whether its west end stops short of the west wall.
    std::vector<double> ys;
    double x0, x1;
    bool turned;  // half round: drawn the other way
    bool west_closed;
  };
  const Copy copies[] = {
      {"copied 1.5 m north",
       tool_edit_copy,
       WEST_STEM,
       {"p 1;1", "p 1;2.5", "k z_enter", "k p_nop"},
       {3.5},
       O,
       4,
       false,
       false},
      {"copied to two target points",
       tool_edit_mcopy,
       EAST_STEM,
       {"p 5;3", "k z_enter", "p 5;4", "k z_enter", "p 5;1", "k z_enter", "k p_nop"},
       {4, 1},
       4 + S,
       8 - O,
       false,
       false},
      {"a series of three 0.6 m south",
       tool_edit_series,
       WEST_STEM,
       {"v 3", "p 1;1", "p 1;0.4", "k z_enter"},
       {1.4, 0.8},
       O,
       4,
       false,
       false},
      {"turned with a copy half round about (2.15, 1.5)",
       tool_edit_rotate,
       WEST_STEM,
       {"p 2.15;1.5", "k z_enter", "v 180", "k p_nop"},
       {1 - S},
       O,
       4,
       true,
       false},
      // x becomes 4.34 - x: the copy's start pokes 0.04 into the bar, its
      // end stops 0.04 short of the west wall.
      {"turned with a copy half round about (2.17, 1.5)",
       tool_edit_rotate,
       WEST_STEM,
       {"p 2.17;1.5", "k z_enter", "v 180", "k p_nop"},
       {1 - S},
       4.34 - 4,
       4,
       true,
       true},
      {"mirrored with a copy about y = 2.5",
       tool_edit_mirror,
       EAST_STEM,
       {"p 0;2.5", "p 1;2.5", "k z_enter"},
       {2 - S},
       4 + S,
       8 - O,
       false,
       false},
  };
  rotate_copy = 1;
  mirror_copy = 1;
  for (const Copy& c : copies)
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (reversed ? ", stems drawn from east to west" : ""));
      stem_house(OFFSET, reversed);
      const auto before = drawing_state();
      const WallOutline stem_before = wall_outline_of(wall(c.stem)->segments);
      const std::vector<WallElem*> house = walls();
      select({c.stem});
      type_steps(c.steps);
      run_tool(c.tool);
      EXPECT_EQ(open_ends(), std::vector<std::string>{});
      EXPECT_EQ(crossings(), 0);
      EXPECT_EQ(connectable(), (std::vector<std::pair<int, int>>{}));
      EXPECT_EQ(wall_outline_of(wall(c.stem)->segments), stem_before);
      std::vector<WallElem*> made;
      for (WallElem* w : walls())
        if (std::find(house.begin(), house.end(), w) == house.end()) made.push_back(w);
      ASSERT_EQ(made.size(), c.ys.size());
      for (double y : c.ys) {
        SCOPED_TRACE(y);
        WallElem* copy = nullptr;
        for (WallElem* w : made)
          if (std::fabs(wall_plan_box(*w).ymin - y) < 1e-9) copy = w;
        ASSERT_NE(copy, nullptr);
        expect_plan(copy, stem_plan(y, c.x0, c.x0, c.x1, c.x1, reversed != c.turned));
        expect_outline(copy, stem_outline(y, c.x0, c.x0, c.x1, c.x1, c.west_closed, false));
      }
      for (int k = 0; k < undo_used; ++k) undo_step_back();
      EXPECT_EQ(drawing_state(), before);
      undo_record(UNDO_CLEAR, 0);
      elem_free_all();
    }
  rotate_copy = 0;
  mirror_copy = 0;
}

}  // namespace

namespace {

using namespace joined_house;

// The mitred house of joined_house_fixture.h (a window in the south wall
// from x 2 to 3.01, its stop widening the inner face's gap to 1.95 to
// 3.06): its west wall carried 4 m east, along the south and north walls
// and away from their ends. Its ends now stand in those walls' length and
// are put on their inner faces as T joints; the south and north walls are
// closed where the corners were.
TEST_F(JoinedHouseTest, AWallCarriedAlongTheWallsItMetAtCornersStandsOnTheirFaces) {
  house(true);
  const auto before = drawing_state();
  select({WEST});
  point("1;1");
  point("5;1");
  script.key("z_enter").key("p_nop");
  run_tool(tool_edit_move);
  EXPECT_EQ(open_ends(), std::vector<std::string>{});
  EXPECT_EQ(crossings(), 0);
  EXPECT_EQ(connectable(), (std::vector<std::pair<int, int>>{}));
  expect_plan(wall(WEST), {{4, 9 - T, 0}, {4, T, 0}, {4 + T, T, 0}, {4 + T, 9 - T, 0}});
  expect_outline(wall(WEST), {{4, T, 4, 9 - T}, {4 + T, T, 4 + T, 9 - T}});
  expect_plan(wall(SOUTH), {{0, 0, 0}, {12, 0, 0}, {12 - T, T, 0}, {T, T, 0}});
  expect_outline(wall(SOUTH), {{0, 0, 2, 0},
                               {3.01, 0, 12, 0},
                               {T, T, 0, 0},
                               {T, T, 1.95, T},
                               {3.06, T, 4, T},
                               {4 + T, T, 6 - IW, T},
                               {6 + IW, T, 12 - T, T},
                               {2, 0, 2, 0.1},
                               {2, 0.1, 1.95, 0.1},
                               {1.95, 0.1, 1.95, T},
                               {3.01, 0, 3.01, 0.1},
                               {3.01, 0.1, 3.06, 0.1},
                               {3.06, 0.1, 3.06, T}});
  expect_outline(wall(NORTH), {{12, 9, 0, 9},
                               {0, 9, T, 9 - T},
                               {T, 9 - T, 4, 9 - T},
                               {4 + T, 9 - T, 6 - IW, 9 - T},
                               {6 + IW, 9 - T, 12 - T, 9 - T}});
  undo_step_back();
  EXPECT_EQ(drawing_state(), before);
}

// Six walls of a 6 m x 4 m house of 0.24 m walls: an inner wall at x 3 to
// 3.12 and a wall from the west wall to it at y 2 to 2.12, joined at both
// ends. The inner wall mirrored about x = 2 lands at x 0.88 to 1, across
// the other wall: that one is cut at 0.88, where the mirrored wall's face
// now stands, and stays joined to both walls.
TEST_F(StemHouseTest, AWallMirroredAcrossTheWallJoinedToItCutsItAtItsFace) {
  // Either wall drawn either way round: the same plan, corners 0, 1 and
  // 2, 3 exchanged.
  auto drawn = [](std::vector<Xy> c, bool reversed) {
    return reversed ? std::vector<Xy>{c[2], c[3], c[0], c[1]} : c;
  };
  for (int way = 0; way < 4; ++way) {
    SCOPED_TRACE(testing::Message() << "drawn the other way round: inner wall " << (way & 1)
                                    << ", other wall " << (way >> 1));
    undo_record(UNDO_CLEAR, 0);
    elem_free_all();
    plan_wall({{0, 0}, {6, 0}, {6, 0.24}, {0, 0.24}}, SOUTH);
    plan_wall({{0, 3.76}, {6, 3.76}, {6, 4}, {0, 4}}, NORTH);
    plan_wall({{0.24, 0.24}, {0.24, 3.76}, {0, 3.76}, {0, 0.24}}, WEST);
    plan_wall({{6, 0.24}, {6, 3.76}, {5.76, 3.76}, {5.76, 0.24}}, EAST);
    plan_wall(drawn({{3.12, 0.24}, {3.12, 3.76}, {3, 3.76}, {3, 0.24}}, way & 1), BAR);
    plan_wall(drawn({{0.24, 2}, {3, 2}, {3, 2.12}, {0.24, 2.12}}, way >> 1), WEST_STEM);
    tool_wall_connect_all();
    undo_record(UNDO_CLEAR, 0);
    pending_command = "nop";
    select({BAR});
    type_steps({"p 2;0", "p 2;1", "k z_enter"});
    run_tool(tool_edit_mirror);
    const WallBox bar = wall_plan_box(*wall(BAR)), stem = wall_plan_box(*wall(WEST_STEM));
    EXPECT_NEAR(bar.xmin, 0.88, 1e-9);
    EXPECT_NEAR(bar.xmax, 1, 1e-9);
    EXPECT_NEAR(stem.xmin, 0.24, 1e-9);
    EXPECT_NEAR(stem.xmax, 0.88, 1e-9);
    expect_outline(wall(WEST_STEM), {{0.24, 2, 0.88, 2}, {0.24, 2.12, 0.88, 2.12}});
    EXPECT_EQ(open_ends(), std::vector<std::string>{});
    EXPECT_EQ(crossings(), 0);
    EXPECT_EQ(connectable(), (std::vector<std::pair<int, int>>{}));
  }
}

}  // namespace
