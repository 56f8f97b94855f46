// Openings moved with Edit > Move (the Opening selection) from one wall
// into another of the 12 m x 9 m house of joined walls with mitred corners,
// whose walls run round the room with face 0-1 outside: an opening takes
// the thickness of the wall it lands in, its stop kept at its outer face,
// and faces out as that wall's openings do, or, in a wall without any, as
// it did in its own wall relative to the wall's direction. The boxes and
// outlines expected are worked out by hand from the house's measures.

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "joined_house_fixture.h"
#include "tools/edit_tools.h"

namespace {

using namespace joined_house;

using Box = std::vector<Xy>;  // plan corners 0..3

// The south wall joined with its window (x 2 to 3.01 on the outer face
// y = 0, a stop 0.05 wide and 0.1 deep), the mitres and the inner wall's T
// taken out; without the window when plain.
std::vector<Seg> south(bool window) {
  if (!window) return {{0, 0, 12, 0}, {T, T, 6 - IW, T}, {6 + IW, T, 12 - T, T}};
  return {{0, 0, 2, 0},           {3.01, 0, 12, 0},       {T, T, 1.95, T},     {3.06, T, 6 - IW, T},
          {6 + IW, T, 12 - T, T}, {2, 0, 2, 0.1},         {2, 0.1, 1.95, 0.1}, {1.95, 0.1, 1.95, T},
          {3.01, 0, 3.01, 0.1},   {3.01, 0.1, 3.06, 0.1}, {3.06, 0.1, 3.06, T}};
}

// The north wall joined: its outer face y = 9 from x 12 to 0, its inner face
// y = 8.635 cut by the inner wall's T.
const std::vector<Seg> north_joined = {
    {12, 9, 0, 9}, {T, 9 - T, 6 - IW, 9 - T}, {6 + IW, 9 - T, 12 - T, 9 - T}};

// The outline segs with the face pieces from a to b at height y replaced by
// the pieces between the cuts (pairs along x), and the jambs added.
std::vector<Seg> with_gaps(std::vector<Seg> segs, double y, double a, double b,
                           const std::vector<double>& cuts, const std::vector<Seg>& jambs) {
  std::erase_if(segs, [&](const Seg& s) {
    return s.y1 == y && s.y2 == y && std::min(s.x1, s.x2) == a && std::max(s.x1, s.x2) == b;
  });
  std::vector<double> ends = {a};
  ends.insert(ends.end(), cuts.begin(), cuts.end());
  ends.push_back(b);
  for (std::size_t i = 0; i + 1 < ends.size(); i += 2) segs.push_back({ends[i], y, ends[i + 1], y});
  segs.insert(segs.end(), jambs.begin(), jambs.end());
  return segs;
}

// A stepped jamb from (x, y0) into the wall to the stop depth at y1, out
// along the wall to x + w and on to the other face at y2.
std::vector<Seg> stepped(double x, double y0, double y1, double w, double y2) {
  return {{x, y0, x, y1}, {x, y1, x + w, y1}, {x + w, y1, x + w, y2}};
}

class OpeningMoveWallsTest : public JoinedHouseTest {
 protected:
  void SetUp() override {
    JoinedHouseTest::SetUp();
    rows()["z_toggle"] = [] { select_type = 2; };
    fresh_house();
  }

  void fresh_house() {
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
    house(true);
  }

  // w with an opening of the plan box b cut in, sill 1 and height 1; w is
  // replaced.
  static WallElem* cut(WallElem* w, const Box& b, int kind, double sw, double sd, int quadrant) {
    Point3 box[8];
    for (int k = 0; k < 4; ++k) {
      box[k] = {b[k].x, b[k].y, 1, 0};
      box[k + 4] = {b[k].x, b[k].y, 2, 0};
    }
    WallElem* n = opening_cut_wall(box, kind, 1, 1, 1, sw, sd, quadrant, w);
    EXPECT_NE(n, w) << "the opening does not fit";
    if (n == w) return w;
    n->group = w->group;
    w->mark = 1;
    elem_purge_marked();
    return n;
  }

  // Edit > Move, Type Opening, a click on the opening's middle, OK, the
  // vector typed as two points; the run ends with the placement.
  void move_opening(Xy pick, const char* to) {
    pending_command = "nop";
    script.key("z_toggle").click_world(1, pick.x, pick.y).key("s_deffi_ok");
    script.key("z_abs").value("0;0").key("z_abs").value(to).key("z_enter");
    run_tool(tool_edit_move);
  }

  static void expect_box(const WallOpening& o, const Box& b) {
    for (int k = 0; k < 8; ++k) {
      EXPECT_NEAR(o.corner[k].x, b[k % 4].x, 1e-9) << "corner " << k;
      EXPECT_NEAR(o.corner[k].y, b[k % 4].y, 1e-9) << "corner " << k;
      EXPECT_DOUBLE_EQ(o.corner[k].z, k < 4 ? 1.0 : 2.0) << "corner " << k;
    }
  }

  // The opening of w whose box has its corner 0 at p.
  static const WallOpening* opening_at(const WallElem* w, Xy p) {
    for (const WallOpening& o : w->openings)
      if (std::fabs(o.corner[0].x - p.x) < 1e-9 && std::fabs(o.corner[0].y - p.y) < 1e-9) return &o;
    return nullptr;
  }

  // The checks every accepted move must pass, and one undo step that gives
  // back the drawing as it was.
  void expect_sound(const std::vector<std::string>& before) {
    EXPECT_EQ(errors(), std::vector<std::string>{});
    EXPECT_EQ(open_ends(), std::vector<std::string>{});
    EXPECT_EQ(crossings(), 0);
    // The gaps lie where the boxes say: cut in anew, they give the same
    // outline.
    for (WallElem* w : walls()) {
      if (w->openings.empty()) continue;
      WallElem* recut = wall_recut_openings(w, std::vector<bool>(w->openings.size(), true));
      ASSERT_NE(recut, w) << "wall " << w->group << ": a gap is not where its box says";
      EXPECT_EQ(wall_outline_of(recut->segments), wall_outline_of(w->segments)) << "wall " << w->group;
      recut->mark = 1;
      elem_purge_marked();
    }
    EXPECT_EQ(undo_used, 1);
    undo_step_back();
    EXPECT_EQ(drawing_state(), before);
  }
};

// The south window is made a door with its leaf at the corner-1 end on the
// outer side, moved onto the north wall by (0, 8.635): translated, its
// outer face would lie on the north wall's room side. The north wall's own
// openings decide the side: most of them outside, it faces out, turned end
// for end with its leaf (corner 0 now at x 3.01); all of them inside, it
// faces in as they do; none, or as many on each face, it keeps the face it
// had relative to its wall's direction: face 0-1, outside.
TEST_F(OpeningMoveWallsTest, AnOpeningInAnotherWallFacesOutAsThatWallsOpeningsDo) {
  const Box out = {{3.01, 9}, {2, 9}, {2, 9 - T}, {3.01, 9 - T}};
  const Box in = {{2, 9 - T}, {3.01, 9 - T}, {3.01, 9}, {2, 9}};
  // The door's gap with its stop at the outer face y = 9, or y = 8.635.
  const std::vector<Seg> stop_out = {{3.01, 9, 3.01, 8.9}, {3.01, 8.9, 3.06, 8.9}, {3.06, 8.9, 3.06, 9 - T},
                                     {2, 9, 2, 8.9},       {2, 8.9, 1.95, 8.9},    {1.95, 8.9, 1.95, 9 - T}};
  const std::vector<Seg> stop_in = {{2, 9 - T, 2, 8.735},       {2, 8.735, 1.95, 8.735},
                                    {1.95, 8.735, 1.95, 9},     {3.01, 9 - T, 3.01, 8.735},
                                    {3.01, 8.735, 3.06, 8.735}, {3.06, 8.735, 3.06, 9}};
  // Windows of the north wall without stops, from x 8 to 9 and 10 to 11.
  const Box w8_out = {{9, 9}, {8, 9}, {8, 9 - T}, {9, 9 - T}},
            w8_in = {{8, 9 - T}, {9, 9 - T}, {9, 9}, {8, 9}};
  const Box w10_in = {{10, 9 - T}, {11, 9 - T}, {11, 9}, {10, 9}};
  // The north wall with the window from x 8 to 9 cut in.
  const std::vector<Seg> north_w8 =
      with_gaps(with_gaps(north_joined, 9, 0, 12, {8, 9}, {{8, 9, 8, 9 - T}, {9, 9, 9, 9 - T}}), 9 - T,
                6 + IW, 12 - T, {8, 9}, {});
  struct Case {
    const char* name;
    std::vector<Box> north_openings;
    Box box;
    std::vector<Seg> north;  // empty: not compared
  } cases[] = {
      {"into a wall without openings",
       {},
       out,
       with_gaps(with_gaps(north_joined, 9, 0, 12, {2, 3.01}, stop_out), 9 - T, T, 6 - IW, {1.95, 3.06}, {})},
      {"into a wall whose window faces out",
       {w8_out},
       out,
       with_gaps(with_gaps(north_w8, 9, 0, 8, {2, 3.01}, stop_out), 9 - T, T, 6 - IW, {1.95, 3.06}, {})},
      {"into a wall whose window faces in",
       {w8_in},
       in,
       with_gaps(with_gaps(north_w8, 9, 0, 8, {1.95, 3.06}, stop_in), 9 - T, T, 6 - IW, {2, 3.01}, {})},
      {"into a wall with a window facing each way", {w8_out, w10_in}, out, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_house();
    WallElem* s = wall(SOUTH);
    s->openings[0].kind = OPENING_DOOR;
    s->openings[0].leaf_quadrant = 3;
    for (const Box& b : c.north_openings) cut(wall(NORTH), b, OPENING_WINDOW, 0, 0, 0);
    undo_record(UNDO_CLEAR, 0);
    const auto before = drawing_state();
    move_opening({2.505, T / 2}, "0;8.635");
    expect_outline(wall(SOUTH), south(false));
    if (!c.north.empty()) expect_outline(wall(NORTH), c.north);
    ASSERT_EQ(wall(NORTH)->openings.size(), c.north_openings.size() + 1);
    const WallOpening& door = wall(NORTH)->openings.back();
    expect_box(door, c.box);
    EXPECT_EQ(door.kind, OPENING_DOOR);
    EXPECT_EQ(door.leaf_quadrant, 3);
    EXPECT_DOUBLE_EQ(door.stop_width, 0.05);
    EXPECT_DOUBLE_EQ(door.stop_depth, 0.1);
    expect_sound(before);
  }
}

// An opening facing the room in its own wall (outer face on face 2-3, on
// the left of the wall's direction) keeps facing the room in a wall without
// openings: on that wall's face 2-3, turned end for end.
TEST_F(OpeningMoveWallsTest, AnOpeningKeepsItsSideOfTheWallsDirectionInAWallWithoutOpenings) {
  cut(wall(SOUTH), {{5.01, T}, {4, T}, {4, 0}, {5.01, 0}}, OPENING_WINDOW, 0.05, 0.1, 0);
  undo_record(UNDO_CLEAR, 0);
  const auto before = drawing_state();
  move_opening({4.505, T / 2}, "0;8.635");
  ASSERT_EQ(wall(NORTH)->openings.size(), 1u);
  expect_box(wall(NORTH)->openings[0], {{4, 9 - T}, {5.01, 9 - T}, {5.01, 9}, {4, 9}});
  std::vector<Seg> jambs = stepped(4, 9 - T, 8.735, -0.05, 9);
  const std::vector<Seg> other = stepped(5.01, 9 - T, 8.735, 0.05, 9);
  jambs.insert(jambs.end(), other.begin(), other.end());
  expect_outline(wall(NORTH), with_gaps(with_gaps(north_joined, 9, 0, 12, {3.95, 5.06}, jambs), 9 - T, T,
                                        6 - IW, {4, 5.01}, {}));
  expect_outline(wall(SOUTH), south(true));
  expect_sound(before);
}

// An opening that lands in a wall of another thickness takes that wall's
// thickness, its stop kept at its outer face: the south window (0.365 m)
// in the cross wall (0.115 m), and the cross wall's door in the south
// wall; each faces out as the openings already there do (face 0-1).
TEST_F(OpeningMoveWallsTest, AnOpeningTakesTheThicknessOfTheWallItLandsIn) {
  const double c0 = 4.5 - IW, c1 = 4.5 + IW;  // the cross wall's faces
  struct Case {
    const char* name;
    Xy pick;
    const char* to;
    int from, into;
    Box box;
    double stop_width, stop_depth;
    std::vector<Seg> left, landed;  // the outlines of the walls it left and landed in
  } cases[] = {
      {"the window into the thinner cross wall",
       {2.505, T / 2},
       "6;4.4425",
       SOUTH,
       CROSS,
       {{8, c0}, {9.01, c0}, {9.01, c1}, {8, c1}},
       0.05,
       0.1,
       south(false),
       [&] {
         std::vector<Seg> s = cross_from(6 + IW, false);
         std::vector<Seg> jambs = stepped(8, c0, 4.5425, -0.05, c1);
         const std::vector<Seg> other = stepped(9.01, c0, 4.5425, 0.05, c1);
         jambs.insert(jambs.end(), other.begin(), other.end());
         s = with_gaps(s, c0, 6 + IW, 10, {8, 9.01}, jambs);
         return with_gaps(s, c1, 6 + IW, 10, {7.95, 9.06}, {});
       }()},
      {"the door into the thicker south wall",
       {10.5, 4.5},
       "-2;-4.4425",
       CROSS,
       SOUTH,
       {{8, 0}, {9, 0}, {9, T}, {8, T}},
       0,
       0,
       {{6 + IW, c0, 12 - T, c0}, {6 + IW, c1, 12 - T, c1}},
       [&] {
         std::vector<Seg> s = with_gaps(south(true), 0, 3.01, 12, {8, 9}, {{8, 0, 8, T}, {9, 0, 9, T}});
         return with_gaps(s, T, 6 + IW, 12 - T, {8, 9}, {});
       }()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fresh_house();
    const auto before = drawing_state();
    const std::map<int, std::size_t> counts = opening_counts();
    move_opening(c.pick, c.to);
    std::map<int, std::size_t> want = counts;
    --want[c.from];
    ++want[c.into];
    EXPECT_EQ(opening_counts(), want);
    const WallOpening* o = opening_at(wall(c.into), c.box[0]);
    ASSERT_NE(o, nullptr);
    expect_box(*o, c.box);
    EXPECT_DOUBLE_EQ(o->stop_width, c.stop_width);
    EXPECT_DOUBLE_EQ(o->stop_depth, c.stop_depth);
    expect_outline(wall(c.from), c.left);
    expect_outline(wall(c.into), c.landed);
    expect_sound(before);
  }
}

// Where an opening cannot go into another wall, it stays, nothing changes,
// and the message gives the true reason.
TEST_F(OpeningMoveWallsTest, AnOpeningThatCannotGoIntoAnotherWallStaysAndTheUserIsToldWhy) {
  struct Case {
    const char* name;
    const char* to;
    const char* told;
  } cases[] = {
      {"the window across the north wall's T joint", "3.5;8.635",
       "The opening was not moved: where it would go, it would reach across a joint of walls."},
      {"the window past the cross wall's end", "9;4.4425",
       "The opening was not moved: where it would go, it would reach past the end of the wall."},
      {"the window over the cross wall's door", "8.5;4.4425",
       "The opening was not moved: where it would go, it would overlap another opening."},
      {"the window into the east wall", "9.3;3",
       "The opening was not moved: the wall where it would go runs in another direction."},
  };
  plan_wall({{7, 6}, {11, 6}, {11, 6.08}, {7, 6.08}}, CROSS + 1);
  undo_record(UNDO_CLEAR, 0);
  const auto before = drawing_state();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    move_opening({2.505, T / 2}, c.to);
    EXPECT_EQ(errors(), std::vector<std::string>{std::string("error ") + c.told});
    EXPECT_EQ(drawing_state(), before);
    EXPECT_EQ(undo_used, 0);
    ui.calls.clear();
  }
}

// A window whose stop (0.1 m deep) does not fit into a wall 0.08 m thick
// lands there without a stop: plain jambs across the thin wall. Walls lie
// ahead of both its faces; it faces away from the middle of the house, as
// it did in the south wall (turned end for end).
TEST_F(OpeningMoveWallsTest, AnOpeningMovedIntoAWallThinnerThanItsStopTakesNoStop) {
  plan_wall({{7, 6}, {11, 6}, {11, 6.08}, {7, 6.08}}, CROSS + 1);
  undo_record(UNDO_CLEAR, 0);
  const auto before = drawing_state();
  move_opening({2.505, T / 2}, "6;6");
  const WallOpening* o = opening_at(wall(CROSS + 1), {9.01, 6.08});
  ASSERT_NE(o, nullptr);
  expect_box(*o, {{9.01, 6.08}, {8, 6.08}, {8, 6}, {9.01, 6}});
  EXPECT_EQ(o->stop_width, 0.0);
  EXPECT_EQ(o->stop_depth, 0.0);
  expect_outline(wall(SOUTH), south(false));
  expect_outline(wall(CROSS + 1), {{7, 6, 8, 6},
                                   {9.01, 6, 11, 6},
                                   {11, 6, 11, 6.08},
                                   {7, 6.08, 8, 6.08},
                                   {9.01, 6.08, 11, 6.08},
                                   {8, 6, 8, 6.08},
                                   {9.01, 6, 9.01, 6.08},
                                   {7, 6.08, 7, 6}});
  expect_sound(before);
}

// A window moved from an outer wall into the outer wall opposite, which
// has no openings, faces out of the house there, whichever way each wall
// was drawn: its outer face on the building's outer line (y = 0 or 9,
// x = 0 or 12), its inner face on the room's.
TEST_F(OpeningMoveWallsTest, AWindowMovedIntoAnotherOuterWallFacesOutWhicheverWayTheWallsRun) {
  // The mitred house's outer walls, counter-clockwise with face 0-1 outside.
  const std::vector<Xy> plans[4] = {{{0, 0}, {12, 0}, {12 - T, T}, {T, T}},
                                    {{12, 9}, {0, 9}, {T, 9 - T}, {12 - T, 9 - T}},
                                    {{0, 9}, {0, 0}, {T, T}, {T, 9 - T}},
                                    {{12, 0}, {12, 9}, {12 - T, 9 - T}, {12 - T, T}}};
  const int names[4] = {SOUTH, NORTH, WEST, EAST};
  // A window 1.01 wide, its outer face outside, in each wall; where it is
  // picked; the outer and inner lines of each wall (y for south and north,
  // x for west and east).
  const Box windows[4] = {{{4, 0}, {5.01, 0}, {5.01, T}, {4, T}},
                          {{5.01, 9}, {4, 9}, {4, 9 - T}, {5.01, 9 - T}},
                          {{0, 5.01}, {0, 4}, {T, 4}, {T, 5.01}},
                          {{12, 4}, {12, 5.01}, {12 - T, 5.01}, {12 - T, 4}}};
  const Xy picks[4] = {{4.505, T / 2}, {4.505, 9 - T / 2}, {T / 2, 4.505}, {12 - T / 2, 4.505}};
  const double outer[4] = {0, 9, 0, 12}, inner[4] = {T, 9 - T, T, 12 - T};
  const struct {
    int from, into;
    const char* by;
  } moves[] = {{0, 1, "0;8.635"}, {1, 0, "0;-8.635"}, {2, 3, "11.635;0"}, {3, 2, "-11.635;0"}};
  for (const auto& m : moves)
    for (int drawn = 0; drawn < 16; ++drawn) {
      SCOPED_TRACE(testing::Message() << "from wall " << names[m.from] << " into wall " << names[m.into]
                                      << ", walls drawn the other way round: " << drawn);
      undo_record(UNDO_CLEAR, 0);
      drawing_free();
      for (int k = 0; k < 4; ++k) {
        std::vector<Xy> c = plans[k];
        // Drawn the other way round: the same plan, corners 0, 1 and 2, 3
        // exchanged.
        if (drawn & (1 << k)) c = {c[2], c[3], c[0], c[1]};
        plan_wall(c, names[k]);
      }
      tool_wall_connect_all();
      cut(wall(names[m.from]), windows[m.from], OPENING_WINDOW, 0.05, 0.1, 0);
      undo_record(UNDO_CLEAR, 0);
      pending_command = "nop";
      ui.calls.clear();
      const auto before = drawing_state();
      move_opening(picks[m.from], m.by);
      ASSERT_EQ(wall(names[m.into])->openings.size(), 1u);
      const WallOpening& o = wall(names[m.into])->openings[0];
      const bool along_x = m.into < 2;
      for (int k = 0; k < 8; ++k)
        EXPECT_NEAR(along_x ? o.corner[k].y : o.corner[k].x, k % 4 < 2 ? outer[m.into] : inner[m.into], 1e-9)
            << "corner " << k;
      expect_sound(before);
    }
}

}  // namespace
