// The join, cut, erase, delete-piece, extend and attach tools run end to
// end by scripts of clicks, typed values and keys: what they change, one
// undo step per action, the temporary guide line gone afterwards, and a
// view with nothing of the cursor or the highlight left behind.

#include "tools/trim_tools.h"

#include <cmath>

#include "edit_tool_fixture.h"
#include "model/geom.h"

namespace {

constexpr double PI = GEOM_PI;

// Fixture for the trim tools on top of EditToolTest; its helpers build elements straight into the
// drawing list, and each returns the element just appended at its tail, so a test can keep a
// pointer to what it made.
class TrimToolTest : public EditToolTest {
 protected:
  // Clicks land where they are, not on a nearby element point.
  void SetUp() override {
    EditToolTest::SetUp();
    snap_on = 0;
  }
  // Every recorded UI call that begins with "prompt ", in order, so a test can check the exact
  // sequence of questions a tool asked.
  std::vector<std::string> prompts() const { return ui.calls_starting("prompt "); }
  // The arguments after the first are pen and line type (the fillet test reads them back as layer
  // 3, pen 5, type 1), so these lines sit on layer 0 with pen 0 and line type 0.
  static ElemHeader* line(double x1, double y1, double x2, double y2) {
    elem_new_line(0, 0, 0, x1, y1, x2, y2);
    return elem_list_tail;
  }
  // A wall whose plan outline is the given quadrilateral.
  static ElemHeader* wall(std::vector<Point2> outline) {
    // Corners 0 to 3 take the outline points at height 0 and corners 4 to 7 the same points at
    // height 3, so the indices fit a four-point outline.
    auto w = std::make_unique<WallElem>();
    for (std::size_t i = 0; i < outline.size(); ++i) {
      // The modulo closes the outline: the last segment runs from the last point back to the
      // first.
      w->segments.push_back({outline[i], outline[(i + 1) % outline.size()]});
      w->corner[i] = {outline[i].x, outline[i].y, 0.0, 0};
      w->corner[i + 4] = {outline[i].x, outline[i].y, 3.0, 0};
    }
    elem_adopt(std::move(w));
    return elem_list_tail;
  }
  // ArcElem elements in list order; elem_as gives null for other kinds, which the if skips, and
  // tests index the result by that order.
  static std::vector<const ArcElem*> arcs() {
    std::vector<const ArcElem*> out;
    for (ElemHeader* e : elements())
      if (const auto* a = elem_as<ArcElem>(e)) out.push_back(a);
    return out;
  }
  static ArcElem* arc(double cx, double cy, double r, double sweep, double start, int layer = 0) {
    // Pen 4 and line type 2, with equal radii, so each of these arcs is circular; the layer test
    // checks pen 4 on both pieces.
    elem_new_arc(layer, 4, 2, cx, cy, r, r, sweep, start, 0);
    return elem_as<ArcElem>(elem_list_tail);
  }
  // True while any element still has the guide pen, which is how the cut and attach tests check
  // that their temporary guide line was removed.
  static bool has_guide_pen() {
    for (ElemHeader* e : elements())
      if (e->pen == PEN_GUIDE) return true;
    return false;
  }
  static void expect_arc(const ArcElem* a, double start, double sweep) {
    // ASSERT_NE only leaves this helper, so the calling test goes on after a null arc.
    ASSERT_NE(a, nullptr);
    EXPECT_NEAR(a->start, start, 1e-9);
    EXPECT_NEAR(a->sweep, sweep, 1e-9);
  }
};

TEST_F(TrimToolTest, JoinMakesACornerAndBothLinesStartThere) {
  line(0, 0, 2, 0);
  line(3, 1, 3, 3);
  redraw();
  // The first click near the left part of (0,0)-(2,0) picks the side to keep, the second picks the
  // vertical line; their corner is (3,0), and both results start there.
  script.click_world(1, 1, 0).click_world(1, 3, 2).key("p_nop");
  run_tool(tool_line_join);
  ASSERT_EQ(lines().size(), 2u);
  expect_line(lines()[0], 3, 0, 0, 0);
  expect_line(lines()[1], 3, 0, 3, 3);
  // After a finished join the tool asks for a first line again, and the key answers that third
  // prompt and ends the run.
  EXPECT_EQ(prompts(),
            (std::vector<std::string>{"prompt 1st Line:", "prompt 2nd Line:", "prompt 1st Line:"}));
  EXPECT_TRUE(nothing_marked());
  expect_clean_surface();
  // Both changed lines go into one undo step; stepping back keeps two lines, since nothing was
  // added.
  EXPECT_EQ(undo_used, 1);
  undo_step_back();
  ASSERT_EQ(lines().size(), 2u);
}

TEST_F(TrimToolTest, PickingTheFirstLineAgainAsksForTheSecondAgain) {
  line(0, 0, 2, 0);
  line(3, 1, 3, 3);
  redraw();
  // The second click at (1.5,0) hits the first line again, so the tool repeats the second-line
  // prompt before accepting (3,2).
  script.click_world(1, 1, 0).click_world(1, 1.5, 0).click_world(1, 3, 2).key("p_nop");
  run_tool(tool_line_join);
  expect_line(lines()[0], 3, 0, 0, 0);
  EXPECT_EQ(prompts(), (std::vector<std::string>{
                           "prompt 1st Line:", "prompt 2nd Line:", "prompt 2nd Line:", "prompt 1st Line:"}));
}

TEST_F(TrimToolTest, FilletAndChamferAddTheirPieceToTheJoinsUndoStep) {
  struct Case {
    void (*tool)();
    const char* prompt;
  } cases[] = {{tool_line_join_arc, "prompt Radius:"}, {tool_line_join_line, "prompt Length:"}};
  for (const Case& c : cases) {
    drawing_free();
    drawing_init();
    // Clearing the undo record per case makes undo_used count only this case's step.
    undo_record(UNDO_CLEAR, 0);
    // The tools pick only on the current layer, so it must match the lines' layer 3.
    cur_layer = 3;
    elem_new_line(3, 5, 1, 0, 0, 5, 0);
    elem_new_line(3, 6, 2, 0, 0, 0, 5);
    const auto before = chunks();
    redraw();
    ui.calls.clear();
    // The typed "1" answers the radius or length prompt before the two picks.
    script.value("1").click_world(1, 3, 0).click_world(1, 0, 3).key("p_nop");
    run_tool(c.tool);
    EXPECT_EQ(prompts().front(), c.prompt);
    ASSERT_EQ(elements().size(), 3u);
    // The new piece is appended last and takes the first line's layer, pen 5 and line type 1, not
    // the second's pen 6 and type 2.
    ElemHeader* piece = elements()[2];
    EXPECT_EQ(piece->layer, 3);
    EXPECT_EQ(piece->pen, 5);
    EXPECT_EQ(piece->line_type, 1);
    if (c.tool == tool_line_join_arc) {
      // Radius 1 in a right angle: tangent points at distance 1 from the corner, centre (1,1), arc
      // from PI turning PI/2 counter-clockwise.
      expect_line(lines()[0], 1, 0, 5, 0);
      expect_line(lines()[1], 0, 1, 0, 5);
      const auto* a = elem_as<ArcElem>(piece);
      ASSERT_NE(a, nullptr);
      EXPECT_NEAR(a->centre.x, 1, 1e-9);
      EXPECT_NEAR(a->centre.y, 1, 1e-9);
      EXPECT_EQ(a->radius_x, 1);
      expect_arc(a, PI, PI / 2);
    } else {
      ASSERT_EQ(lines().size(), 3u);
      // A chamfer of length 1 across a right angle cuts each leg at 1/(2 sin 45°) = sqrt(0.5).
      expect_line(lines()[2], std::sqrt(0.5), 0, 0, std::sqrt(0.5), 1e-6);
    }
    expect_clean_surface();
    EXPECT_EQ(undo_used, 1);
    undo_step_back();
    // One undo step restores both trimmed lines and removes the piece, leaving the drawing as it
    // was.
    EXPECT_EQ(chunks(), before);
    cur_layer = 0;
  }
}

TEST_F(TrimToolTest, JoiningParallelLinesRecordsNothing) {
  line(0, 0, 5, 0);
  line(0, 2, 5, 2);
  redraw();
  const auto before = chunks();
  script.click_world(1, 2, 0).click_world(1, 2, 2).key("p_nop");
  run_tool(tool_line_join);
  // Parallel lines have no corner, so nothing changes and no undo step is recorded.
  EXPECT_EQ(chunks(), before);
  EXPECT_EQ(undo_used, 0);
  expect_clean_surface();
}

class CutToolTest : public TrimToolTest {
 protected:
  void SetUp() override {
    TrimToolTest::SetUp();
    cur_layer = 0;
    // Two lines with pen 7 and type 3, a circle below, and the vertical cutter at x = 5 with pen
    // 1; the upper short line ends on the cutter and so must not be split.
    elem_new_line(0, 7, 3, 0, 0, 10, 0);
    elem_new_line(0, 7, 3, 0, 2, 5, 2);
    arc(5, -3, 1, 2 * PI, 0);
    elem_new_line(0, 1, 0, 5, -10, 5, 10);
    redraw();
  }
};

TEST_F(CutToolTest, SplitsTheSelectedLinesTheCutterCrossesInsideInOneStep) {
  const auto before = chunks();
  // The click at (5,7) picks the cutter; select_all then answers the element selection.
  script.click_world(1, 5, 7);
  select_all();
  script.key("p_nop");
  run_tool(tool_line_cut);
  ASSERT_EQ(lines().size(), 4u);
  // Only the first line crosses x = 5 strictly inside: it keeps 0..5, and the new part 5..10 is
  // appended after the cutter with the original's pen and line type.
  expect_line(lines()[0], 0, 0, 5, 0);
  expect_line(lines()[1], 0, 2, 5, 2);
  expect_line(lines()[3], 5, 0, 10, 0);
  EXPECT_EQ(lines()[3]->pen, 7);
  EXPECT_EQ(lines()[3]->line_type, 3);
  EXPECT_EQ(arcs().size(), 1u);
  EXPECT_FALSE(has_guide_pen());
  EXPECT_TRUE(nothing_marked());
  EXPECT_EQ(prompts().front(), "prompt Select Line of interesection:");
  EXPECT_EQ(prompts().back(), "prompt Select Line of interesection:");
  expect_clean_surface();
  EXPECT_EQ(undo_used, 1);
  undo_step_back();
  EXPECT_EQ(chunks(), before);
}

TEST_F(CutToolTest, EscapeInTheSelectionAsksForANewCutterAnotherToolEndsIt) {
  const auto before = chunks();
  script.click_world(1, 5, 7).key("p_nop").key("p_nop");
  run_tool(tool_line_cut);
  // Escape at the element prompt returns to the cutter prompt; the second escape there ends the
  // tool without change.
  EXPECT_EQ(prompts(), (std::vector<std::string>{"prompt Select Line of interesection:", "prompt Element:",
                                                 "prompt Select Line of interesection:"}));
  EXPECT_EQ(chunks(), before);

  ui.calls.clear();
  // A key of another tool ends the cut and is left in pending_command for the caller to run.
  script.click_world(1, 5, 7).key("b_line_line");
  run_tool(tool_line_cut);
  EXPECT_EQ(pending_command, "b_line_line");
  EXPECT_EQ(prompts(), (std::vector<std::string>{"prompt Select Line of interesection:", "prompt Element:"}));
  EXPECT_EQ(chunks(), before);
  EXPECT_EQ(undo_used, 0);
  expect_clean_surface();
}

TEST_F(TrimToolTest, EraseShortensSplitsOrDeletesALine) {
  cur_layer = 2;
  elem_new_line(2, 7, 3, 0, 0, 10, 0);
  redraw();
  // Pick the line, then the start (3,1) and end (6,-1), which fall at x = 3 and 6 along the line;
  // erasing 3..6 splits it in two.
  script.click_world(1, 1, 0).click_world(1, 3, 1).click_world(1, 6, -1).key("z_enter");
  // The pick at 8 hits the piece 6..10; erasing from 6.5 to 12 runs past its end, so it only
  // shortens it to 6..6.5.
  script.click_world(1, 8, 0).click_world(1, 6.5, 1).click_world(1, 12, 1).key("z_enter");
  script.key("p_nop");
  run_tool(tool_line_erase);
  ASSERT_EQ(lines().size(), 2u);
  expect_line(lines()[0], 0, 0, 3, 0);
  expect_line(lines()[1], 6, 0, 6.5, 0);
  EXPECT_EQ(lines()[1]->layer, 2);
  EXPECT_EQ(lines()[1]->pen, 7);
  expect_clean_surface();
  EXPECT_EQ(undo_used, 2);
  // The first step back restores 6..10 beside 0..3, still two lines; the second rejoins the
  // original.
  undo_step_back();
  ASSERT_EQ(lines().size(), 2u);
  undo_step_back();
  ASSERT_EQ(lines().size(), 1u);
  expect_line(lines()[0], 0, 0, 10, 0);

  // Points at -1 and 11 cover the whole line, so it is deleted.
  script.click_world(1, 5, 0).click_world(1, -1, 1).click_world(1, 11, 1).key("z_enter").key("p_nop");
  run_tool(tool_line_erase);
  EXPECT_TRUE(lines().empty());
  cur_layer = 0;
}

TEST_F(TrimToolTest, EraseGoesBackToThePickOnEscapeAndEndsForAnotherTool) {
  line(0, 0, 10, 0);
  redraw();
  const auto before = chunks();
  script.click_world(1, 5, 0).key("p_nop").key("p_nop");
  run_tool(tool_line_erase);
  // Escape at the start-point prompt goes back to line selection, then ends the tool.
  EXPECT_EQ(prompts(),
            (std::vector<std::string>{"prompt Select Line:", "prompt Start point:", "prompt Select Line:"}));
  ui.calls.clear();
  script.click_world(1, 5, 0).click_world(1, 3, 1).key("b_line_cut");
  run_tool(tool_line_erase);
  EXPECT_EQ(pending_command, "b_line_cut");
  // Another tool's key at the end-point prompt ends the erase with nothing changed and nothing
  // left marked.
  EXPECT_EQ(prompts().back(), "prompt Move/End point:");
  EXPECT_EQ(chunks(), before);
  EXPECT_TRUE(nothing_marked());
  expect_clean_surface();
}

TEST_F(TrimToolTest, CircleEraseLeavesTheArcOutsideThePoints) {
  arc(0, 0, 2, 2 * PI, 0);
  redraw();
  // The points lie off the circle and count by their angles, 0 and PI/2, so the quarter between
  // them goes and the arc from PI/2 with sweep 3PI/2 stays.
  script.click_world(1, 0, -2).click_world(1, 3, 0).click_world(1, 0, 3).key("z_enter").key("p_nop");
  run_tool(tool_circle_erase);
  ASSERT_EQ(arcs().size(), 1u);
  expect_arc(arcs()[0], PI / 2, 3 * PI / 2);
  expect_clean_surface();
  EXPECT_EQ(undo_used, 1);
}

TEST_F(TrimToolTest, ErasingTheMiddleOfAnArcLeavesTwoArcsOnItsLayerUndoneTogether) {
  arc(0, 0, 2, PI, 0, 4);
  cur_layer = 4;
  redraw();
  const auto before = chunks();
  // From 60 to 120 degrees.
  script.click_world(1, 0, 2)
      .click_world(1, 1.5, 1.5 * std::sqrt(3.0))
      .click_world(1, -1.5, 1.5 * std::sqrt(3.0));
  script.key("z_enter").key("p_nop");
  cur_layer = 0;
  run_tool(tool_circle_erase);
  ASSERT_EQ(arcs().size(), 1u);  // the arc is on layer 4, the tool picks on the current layer
  cur_layer = 4;
  script.click_world(1, 0, 2)
      .click_world(1, 1.5, 1.5 * std::sqrt(3.0))
      .click_world(1, -1.5, 1.5 * std::sqrt(3.0));
  script.key("z_enter").key("p_nop");
  run_tool(tool_circle_erase);
  ASSERT_EQ(arcs().size(), 2u);
  expect_arc(arcs()[0], 0, PI / 3);
  // Both pieces keep the arc's layer 4 and pen 4, and one undo step brings back the single arc.
  expect_arc(arcs()[1], 2 * PI / 3, PI / 3);
  for (const ArcElem* a : arcs()) {
    EXPECT_EQ(a->layer, 4);
    EXPECT_EQ(a->pen, 4);
  }
  expect_clean_surface();
  undo_step_back();
  EXPECT_EQ(chunks(), before);
  cur_layer = 0;
}

TEST_F(TrimToolTest, DpartRemovesThePieceBetweenTheNearestCuts) {
  line(0, 0, 10, 0);
  line(3, -2, 3, 2);
  line(7, -2, 7, 2);
  line(10, -2, 10, 2);  // at the line's end: no cut
  line(0, 5, 10, 5);
  redraw();
  // The pick at 5 removes 3..7, the one at 8.5 the appended piece 7..10, and the one at (5,5) the
  // line with no cut.
  script.click_world(1, 5, 0).click_world(1, 8.5, 0).click_world(1, 5, 5).key("p_nop");
  run_tool(tool_line_dpart);
  // The middle went, then the piece beyond x = 7 (no cut inside it: the
  // crossings lie at its ends), then the line without any cut.
  ASSERT_EQ(lines().size(), 4u);
  expect_line(lines()[0], 0, 0, 3, 0);
  for (std::size_t i = 1; i < 4; ++i) EXPECT_EQ(lines()[i]->p1.y, -2);
  expect_clean_surface();
  EXPECT_EQ(undo_used, 3);
  undo_step_back();
  undo_step_back();
  // The checks expect the piece 7..10 at the end of the list after two steps back, and the
  // restored original at the end after the third.
  ASSERT_EQ(lines().size(), 6u);
  expect_line(lines()[5], 7, 0, 10, 0);
  undo_step_back();
  ASSERT_EQ(lines().size(), 5u);
  expect_line(lines().back(), 0, 0, 10, 0);
}

TEST_F(TrimToolTest, DpartOnACircleTakesItsCutsRoundTheStart) {
  ArcElem* c = arc(0, 0, 2, 2 * PI, 0);
  line(0, -3, 0, 3);  // cuts at 90 and 270 degrees
  redraw();
  // The pick at 0.17 rad lies in the piece over the start, from -PI/2 to PI/2, so the same element
  // keeps PI/2 with sweep PI.
  script.click_world(1, 2 * std::cos(0.17), 2 * std::sin(0.17)).key("p_nop");
  run_tool(tool_circle_dpart);
  ASSERT_EQ(arcs().size(), 1u);
  EXPECT_EQ(arcs()[0], c);
  expect_arc(c, PI / 2, PI);
  expect_clean_surface();
  EXPECT_EQ(undo_used, 1);
  undo_step_back();
  ASSERT_EQ(arcs().size(), 1u);
  expect_arc(arcs()[0], 0, 2 * PI);
  redraw();

  // With no cut the curve goes as a whole.
  arc(20, 0, 2, 2 * PI, 0);
  redraw();
  // The second circle has no cut, since the vertical line only reaches x = 0, so it goes whole and
  // only the first remains.
  script.click_world(1, 20, -2).key("p_nop");
  run_tool(tool_circle_dpart);
  EXPECT_EQ(arcs().size(), 1u);
}

TEST_F(TrimToolTest, ExtendMovesThePickedLineEndToTheNearestCutBeyondIt) {
  line(0, 0, 2, 0);
  line(5, -2, 5, 2);
  line(8, -2, 8, 2);
  line(-3, -2, -3, 2);
  redraw();
  // The pick at 1.8 is nearer the end at x = 2, which goes to the nearest cut beyond it, x = 5,
  // not x = 8.
  script.click_world(1, 1.8, 0).key("p_nop");
  run_tool(tool_line_extend);
  expect_line(lines()[0], 0, 0, 5, 0);
  script.click_world(1, 0.2, 0).key("p_nop");
  run_tool(tool_line_extend);
  // The pick at 0.2 moves the end at x = 0 to -3; the checks expect the moved end as the second
  // point.
  expect_line(lines()[0], 5, 0, -3, 0);
  EXPECT_EQ(undo_used, 2);
  expect_clean_surface();
}

TEST_F(TrimToolTest, ExtendStopsAtAWallsNearerOutlineSide) {
  line(0, 0, 2, 0);
  wall({{6, -1, 0}, {6.4, -1, 0}, {6.4, 1, 0}, {6, 1, 0}});
  redraw();
  script.click_world(1, 1.8, 0).key("p_nop");
  run_tool(tool_line_extend);
  // The wall's outline has sides at x = 6 and 6.4; the line stops at the nearer one.
  expect_line(lines()[0], 0, 0, 6, 0);
}

TEST_F(TrimToolTest, ExtendClosesALoneArcAndLeavesAFullCircle) {
  ArcElem* a = arc(0, 0, 2, PI / 2, 0);
  ArcElem* full = arc(10, 0, 2, 2 * PI, 0);
  redraw();
  // The lone arc has no cut and closes into a circle; the pick on the full circle records nothing,
  // so one undo step in all.
  script.click_world(1, 2 * std::cos(1.4), 2 * std::sin(1.4)).click_world(1, 10, -2).key("p_nop");
  run_tool(tool_circle_extend);
  expect_arc(a, 0, 2 * PI);
  expect_arc(full, 0, 2 * PI);
  EXPECT_EQ(undo_used, 1);
}

TEST_F(TrimToolTest, ExtendGrowsAnArcToTheNearestCutAtThePickedEnd) {
  ArcElem* a = arc(0, 0, 2, PI / 2, 0);
  // The lower line meets the circle at -30 and 210 degrees, since sin = -1/2 at radius 2.
  line(-3, 0.5, 3, 0.5);  // meets the circle at the angles asin(1/4) and pi - asin(1/4), and below
  line(-3, -1, 3, -1);
  redraw();
  const double q = std::asin(0.25);
  script.click_world(1, 2 * std::cos(1.4), 2 * std::sin(1.4)).key("p_nop");
  run_tool(tool_line_extend);
  // Picking near the end at PI/2 grows it to PI - asin(1/4), the nearest crossing beyond it.
  expect_arc(a, 0, PI - q);
  script.click_world(1, 2 * std::cos(0.1), 2 * std::sin(0.1)).key("p_nop");
  run_tool(tool_line_extend);
  // Backwards from 0 to the crossing at -30 degrees.
  expect_arc(a, -PI / 6, PI - q + PI / 6);
}

TEST_F(TrimToolTest, AttachMovesTheNearerEndOfLinesThatDoNotReachTheBoundary) {
  line(0, 0, 5, 0);
  line(0, 1, 12, 1);
  line(10, -5, 10, 5);
  redraw();
  const auto before = chunks();
  script.click_world(1, 10, 3);
  // The boundary is x = 10; the line ending at 5 moves its nearer end there, the line reaching 12
  // already crosses it and stays.
  select_all();
  script.key("p_nop");
  run_tool(tool_line_attach);
  expect_line(lines()[0], 0, 0, 10, 0);
  expect_line(lines()[1], 0, 1, 12, 1);
  EXPECT_FALSE(has_guide_pen());
  EXPECT_EQ(prompts().front(), "prompt Select Line:");
  expect_clean_surface();
  EXPECT_EQ(undo_used, 1);
  undo_step_back();
  EXPECT_EQ(chunks(), before);
  redraw();

  // A cancelled selection ends the tool.
  ui.calls.clear();
  script.click_world(1, 10, 3).key("p_nop");
  run_tool(tool_line_attach);
  // Unlike the cut tool, escape in the selection ends the attach at once.
  EXPECT_EQ(prompts(), (std::vector<std::string>{"prompt Select Line:", "prompt Element:"}));
  EXPECT_EQ(chunks(), before);
  expect_clean_surface();
}

// Cutting or attaching hundreds of lines at once draws again everything
// their old and new places touch, whatever the layout: lines packed closer
// than the repair's margin, long lines across all of them, lines far from
// the rest, and circles and arcs over the changed lines that the tool does
// not draw itself (left out of the selection by its pen, after the lines in
// the list, so that a clean redraw puts them over the lines).
TEST_F(TrimToolTest, CutAndAttachOnManyLinesLeaveTheViewAsACleanRedraw) {
  struct Layout {
    const char* what;
    void (*build)();
    void (*tool)();
    double pick_x, pick_y;  // on the cutter or boundary
    std::size_t lines_after;
  };
  // Line counts: the cut layouts split each crossed line in two and keep the cutter; in the
  // second, 19 long lines are cut, the one at i = 10 lying along y = 0 parallel to the cutter,
  // plus the far line.
  const Layout layouts[] = {
      {"packed lines cut",
       [] {
         for (int i = 0; i < 400; ++i) line(0.02 * i, -4, 0.02 * i, 4);
         line(-1, 0.5, 9, 0.5);  // the cutter, across them
         arc(4, 0.5, 1.5, 2 * PI, 0);
       },
       tool_line_cut, -0.5, 0.5, 2 * 400 + 1},
      {"long and short lines cut",
       [] {
         for (int i = 0; i < 200; ++i) line(0.05 * i, 0.2, 0.05 * i + 0.02, 0.3);
         for (int i = 0; i < 20; ++i) line(-8, -5 + 0.5 * i, 18, 5 - 0.5 * i);  // across all of them
         line(100, -1, 101, 1);                                                 // far away
         line(-9, 0.25, 19, 0.25);                                              // the cutter
         arc(2, 0.25, 0.7, PI, 0.3);
         arc(100.5, 0, 0.3, 2 * PI, 0);
       },
       tool_line_cut, -8.5, 0.25, 2 * 200 + 2 * 19 + 1 + 2 + 1},
      {"fan attached",
       [] {
         for (int i = 0; i < 300; ++i) {
           const double a = PI * i / 300.0;
           line(5 + std::cos(a), std::sin(a), 5 + 2 * std::cos(a), 2 * std::sin(a));
         }
         line(-5, 3, 15, 3);  // the boundary above the fan
         arc(5, 0, 1.5, 2 * PI, 0);
         arc(5, 2.5, 0.4, 2 * PI, 0);
       },
       tool_line_attach, -4, 3, 301},
  };
  // The lines have pen 0, the arcs pen 4.
  select_filter.on = 1;
  select_filter.mode = 0;
  select_filter.pen = 0;
  for (const Layout& l : layouts) {
    SCOPED_TRACE(l.what);
    drawing_free();
    l.build();
    // Zooming to the extents puts the whole layout, including the far line, on screen before the
    // tool draws.
    view_zoom_to_extents(0);
    redraw();
    script.click_world(1, l.pick_x, l.pick_y);
    select_all();
    script.key("p_nop");
    run_tool(l.tool);
    EXPECT_EQ(lines().size(), l.lines_after);
    expect_clean_surface();
  }
  // Switching the filter off keeps it from reaching later tests.
  select_filter.on = 0;
}

}  // namespace
