// The hatch pattern tools end to end: new patterns from polygons and
// rectangles, added contours and their limit, the alter tools, and the
// dissolve into lines; what they store, one undo step per pattern or change,
// and a clean view afterwards.

#include "tools/pattern_tools.h"

#include <cmath>
#include <string>

#include "display/draw_hatch.h"
#include "display/outdev.h"
#include "display/snap.h"
#include "line_tool_fixture.h"
#include "model/geom.h"
#include "model/presets.h"
#include "model/settings.h"

namespace {

using Strings = std::vector<std::string>;

// Fixture for the pattern tools: snapping is turned off so each scripted click lands on the exact
// world point given, patterns are shown in the view, and preset spacing 1 is set to 0.5, the value
// later tests expect on patterns that no tool has changed.
class PatternToolTest : public LineToolTest {
 protected:
  void SetUp() override {
    LineToolTest::SetUp();
    snap_on = 0;
    view_options.show_patterns = 1;
    pattern_preset.spacing1 = 0.5;
  }

  // Every pattern element in list order, with other kinds skipped; tests index the result, so the
  // order of creation decides which pattern is [0] or [1].
  static std::vector<PatternElem*> patterns() {
    std::vector<PatternElem*> out;
    for (ElemHeader* e : elements())
      if (auto* p = elem_as<PatternElem>(e)) out.push_back(p);
    return out;
  }

  // A pattern of the contour list from the preset, on layer 0.
  static PatternElem* pattern(std::vector<Point2> pts) {
    // The count passed includes the end marker. The element built by value is appended to the
    // element list, which then holds it as the tail, so the pointer returned is the stored copy
    // and stays owned by the list.
    elem_append(pattern_from_preset(static_cast<int>(pts.size()), pts.data()));
    return static_cast<PatternElem*>(elem_list_tail);
  }
  // A rectangle from (x0, y0) to (x1, y1) as one contour.
  static std::vector<Point2> box(double x0, double y0, double x1, double y1) {
    // Starts at the lower-left corner and runs counter-clockwise, which is the order the tools are
    // expected to store. The result has five entries with the marker.
    return {{x0, y0, 0}, {x1, y0, 0}, {x1, y1, 0}, {x0, y1, 0}, CONTOUR_END};
  }
  // A contour list of n entries: a polygon of n - 1 corners on a circle.
  static std::vector<Point2> ring(int n) {
    std::vector<Point2> pts;
    // Example: ring(495) puts 494 corners on a circle of radius 5 about (0, 0), at angles 2πk/494,
    // then the marker, for 495 entries in all.
    for (int k = 0; k + 1 < n; ++k) {
      const double a = 2 * GEOM_PI * k / (n - 1);
      pts.push_back({5 * std::cos(a), 5 * std::sin(a), 0});
    }
    pts.push_back(CONTOUR_END);
    return pts;
  }

  // corner is a single button-1 click; polygon_point follows its click with z_enter, which the
  // polygon tools take after each point in these scripts.
  void corner(double x, double y) { script.click_world(1, x, y); }
  void polygon_point(double x, double y) { script.click_world(1, x, y).key("z_enter"); }

  Strings prompts_of() const { return ui.calls_starting("prompt "); }
};

// Sizes must match before any point is compared; ASSERT leaves the helper at once on a mismatch.
// Coordinates are compared exactly, and every mark must be 0, so marks set in the input must have
// been cleared.
void expect_points(const std::vector<Point2>& got, const std::vector<Point2>& want) {
  ASSERT_EQ(got.size(), want.size());
  for (std::size_t k = 0; k < got.size(); ++k) {
    EXPECT_EQ(got[k].x, want[k].x) << "point " << k;
    EXPECT_EQ(got[k].y, want[k].y) << "point " << k;
    EXPECT_EQ(got[k].mark, 0);
  }
}

// Both corner orders give the same stored rectangle, lower-left first and counter-clockwise, on
// the current layer 2 with the origin at (0, 0). Three prompts per rectangle, then the first
// prompt again, where p_nop ends the tool.
TEST_F(PatternToolTest, RangeGivesTheSameCounterClockwiseRectangleFromEitherCorner) {
  cur_layer = 2;
  corner(1, 1);
  corner(0, 0);
  script.key("z_enter");
  corner(0, 0);
  corner(1, 1);
  script.key("z_enter").key("p_nop");
  run_tool(tool_pattern_range);

  ASSERT_EQ(patterns().size(), 2u);
  for (const PatternElem* p : patterns()) {
    expect_points(p->points, box(0, 0, 1, 1));
    EXPECT_EQ(p->layer, 2);
    EXPECT_EQ(p->origin.x, 0);
    EXPECT_EQ(p->origin.y, 0);
  }
  EXPECT_EQ(prompts_of(),
            (Strings{"prompt 1st Corner point:", "prompt Move/2nd Corner point:", "prompt Move/Confirm:",
                     "prompt 1st Corner point:", "prompt Move/2nd Corner point:", "prompt Move/Confirm:",
                     "prompt 1st Corner point:"}));
  // One undo record per pattern; stepping back once removes only the second.
  EXPECT_EQ(undo_used, 2);
  expect_clean_surface();
  undo_step_back();
  EXPECT_EQ(patterns().size(), 1u);
}

// The preset applied per type. Only two lines keeps spacing 2, the others store 0. Points and
// filling take fixed line types instead of line type 1. Guide mode replaces both pens with
// PEN_GUIDE. Line type 2 is copied as it is in every case.
TEST_F(PatternToolTest, ANewPatternTakesThePresetByItsType) {
  pattern_preset = PatternPreset{};
  pattern_preset.pen1 = 2;
  pattern_preset.line_type1 = 3;
  pattern_preset.pen2 = 4;
  pattern_preset.line_type2 = 5;
  pattern_preset.spacing1 = 0.1;
  pattern_preset.spacing2 = 0.1;
  pattern_preset.r = 0.25;
  struct Case {
    int type;
    int guide;
    int pen, pen2, line_type;
    double spacing2;
  } cases[] = {
      {PATTERN_ONE_LINE, 0, 2, 4, 3, 0.0},
      {PATTERN_TWO_LINES, 0, 2, 4, 3, 0.1},
      {PATTERN_POINTS, 0, 2, 4, LINE_TYPE_PATTERN_POINTS, 0.0},
      {PATTERN_FILLING, 0, 2, 4, LINE_TYPE_PATTERN_FILLING, 0.0},
      {PATTERN_TWO_LINES, 1, PEN_GUIDE, PEN_GUIDE, 3, 0.1},
  };
  // The first point carries mark 1, so the check below shows that the copy clears marks.
  const std::vector<Point2> tri = {{0, 0, 1}, {1, 0, 0}, {0, 1, 0}, CONTOUR_END};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    pattern_preset.type = c.type;
    guide_mode = c.guide;
    cur_layer = 7;
    const PatternElem p = pattern_from_preset(4, tri.data());
    EXPECT_EQ(p.layer, 7);
    EXPECT_EQ(p.type, c.type);
    EXPECT_EQ(p.pen, c.pen);
    EXPECT_EQ(p.pen2, c.pen2);
    EXPECT_EQ(p.line_type, c.line_type);
    EXPECT_EQ(p.line_type2, 5);
    EXPECT_EQ(p.spacing1, 0.1);
    EXPECT_EQ(p.spacing2, c.spacing2);
    EXPECT_EQ(p.r, 0.25);
    // Half of the set spacing 2 across angle 2, whatever is stored.
    EXPECT_NEAR(p.offset.x, 0, 1e-15);
    EXPECT_EQ(p.offset.y, 0.05);
    expect_points(p.points, {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, CONTOUR_END});
  }
}

// Each fourth click lands on the first point and closes the polygon, and the tool starts a new one
// until p_nop. The closing click is not stored: the second pattern holds three corners and the
// marker.
TEST_F(PatternToolTest, PolygonPatternsUntilCancelled) {
  for (double x : {0.0, 20.0}) {
    polygon_point(x, 0);
    polygon_point(x + 4, 0);
    polygon_point(x + 4, 3);
    polygon_point(x, 0);
  }
  script.key("p_nop");
  run_tool(tool_pattern_poly);
  ASSERT_EQ(patterns().size(), 2u);
  expect_points(patterns()[1]->points, {{20, 0, 0}, {24, 0, 0}, {24, 3, 0}, CONTOUR_END});
  EXPECT_EQ(undo_used, 2);
  // The guide lines drawn while clicking must be gone once the tool ends.
  EXPECT_TRUE(lines().empty()) << "no guide line left";
  expect_clean_surface();
}

// The click at (1, 1) lies inside the triangle and picks it. The rectangle from (8, 1) to (10, 4)
// is then appended as a second contour after the old marker, in box order. One undo step, and undo
// brings back the four-entry list.
TEST_F(PatternToolTest, AnAddedRectangleFollowsTheOldContourUpToTheLimit) {
  PatternElem* tri = pattern({{0, 0, 0}, {6, 0, 0}, {0, 6, 0}, CONTOUR_END});
  redraw();
  script.click_world(1, 1, 1);
  corner(8, 1);
  corner(10, 4);
  script.key("z_enter").key("p_nop");
  run_tool(tool_pattern_add_range);
  std::vector<Point2> want = {{0, 0, 0}, {6, 0, 0}, {0, 6, 0}, CONTOUR_END};
  for (const Point2& p : box(8, 1, 10, 4)) want.push_back(p);
  expect_points(tri->points, want);
  EXPECT_EQ(tri->mark, 0);
  EXPECT_EQ(undo_used, 1);
  expect_clean_surface();
  undo_step_back();
  ASSERT_EQ(patterns().size(), 1u);
  EXPECT_EQ(patterns()[0]->points.size(), 4u);
}

// The contour list may hold 499 entries at most. ring(494) plus a box of 5 gives 499 and is
// accepted; ring(495) plus 5 would give 500 and is refused with an error and no undo step. The
// pattern ends unmarked either way.
TEST_F(PatternToolTest, MoreThanTheLimitIsRefusedWithAMessage) {
  for (int n : {495, 494}) {
    SCOPED_TRACE(n);
    drawing_free();
    drawing_init();
    // Each round starts from a fresh drawing and undo record, so undo_used counts only this
    // round's step, and ui.calls is cleared so errors are counted per round.
    undo_record(UNDO_CLEAR, 0);
    ui.calls.clear();
    PatternElem* p = pattern(ring(n));
    redraw();
    // (0, 0) is the centre of the ring, inside its polygon, so this click picks the pattern.
    script.click_world(1, 0, 0);
    corner(-1, -1);
    corner(1, 1);
    script.key("z_enter").key("p_nop");
    run_tool(tool_pattern_add_range);
    const bool refused = n == 495;
    EXPECT_EQ(p->points.size(), refused ? 495u : 499u);
    EXPECT_EQ(ui.calls_starting("error "), refused ? Strings{"error To many points in polygon!"} : Strings{});
    EXPECT_EQ(undo_used, refused ? 0 : 1);
    EXPECT_EQ(p->mark, 0);
    expect_clean_surface();
  }
}

// A triangle added inside the box becomes a hole: (1, 1) stays inside the contours and (5, 5)
// falls out. The printed counts are 5 (four corners and the marker), 4 (three corners and the
// marker) and their sum 9. No other element is left.
TEST_F(PatternToolTest, AnAddedPolygonIsReportedAndMakesAHole) {
  PatternElem* p = pattern(box(0, 0, 10, 10));
  redraw();
  script.click_world(1, 1, 1);
  polygon_point(4, 4);
  polygon_point(6, 4);
  polygon_point(5, 6);
  polygon_point(4, 4);
  script.key("p_nop");
  // The add tool prints the counts to stdout, so stdout is captured around the run.
  testing::internal::CaptureStdout();
  run_tool(tool_pattern_add_poly);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "alt: 5 * neu: 4 * gesamt: 9\n");
  EXPECT_EQ(p->points.size(), 9u);
  EXPECT_TRUE(geom_point_in_contours(1, 1, 9, p->points.data()));
  EXPECT_FALSE(geom_point_in_contours(5, 5, 9, p->points.data()));
  EXPECT_EQ(elem_count(), 1);
  EXPECT_EQ(undo_used, 1);
  expect_clean_surface();
}

// Spacing: 0 and -1 each give an error and are asked again, and 0.2 is taken. Spacing 2 is scaled
// by the same ratio, 0.2 / 0.1 = 2, so 0.3 becomes 0.6. Angle: 30 sets angle 1 to π/6 and turns
// angle 2 by the same amount, π/2 + π/6 = 2π/3.
TEST_F(PatternToolTest, OriginAngleAndSpacing) {
  PatternElem* p = pattern(box(0, 0, 10, 10));
  p->spacing1 = 0.1;
  p->spacing2 = 0.3;
  p->angle1 = 0;
  p->angle2 = HALF_PI;
  redraw();
  // Zero, below zero: refused with a message and asked again.
  script.click_world(1, 5, 5).value("0").value("-1").value("0.2").key("p_nop");
  run_tool(tool_pattern_alter_space);
  EXPECT_EQ(p->spacing1, 0.2);
  EXPECT_NEAR(p->spacing2, 0.6, 1e-15);
  EXPECT_EQ(ui.calls_starting("error ").size(), 2u);
  EXPECT_EQ(undo_used, 1);

  script.click_world(1, 5, 5).value("30").key("p_nop");
  run_tool(tool_pattern_alter_angle);
  EXPECT_NEAR(p->angle1, GEOM_PI / 6, 1e-15);
  EXPECT_NEAR(p->angle2, GEOM_PI * 2 / 3, 1e-15);

  // Different angles: the second family passes through the origin.
  script.click_world(1, 5, 5).click_world(1, 1, 1).key("z_enter").key("p_nop");
  // The first click picks the pattern and the second sets the origin to (1, 1).
  run_tool(tool_pattern_alter_origin);
  EXPECT_EQ(p->origin.x, 1);
  EXPECT_EQ(p->offset.x, 1);
  EXPECT_EQ(p->offset.y, 1);

  // Equal angles: half a spacing 2 beside it.
  p->angle1 = p->angle2 = 0;
  p->spacing2 = 0.1;
  redraw();
  script.click_world(1, 5, 5).click_world(1, 1, 1).key("z_enter").key("p_nop");
  run_tool(tool_pattern_alter_origin);
  EXPECT_EQ(p->offset.x, 1);
  // 1.05 is 1 plus half of spacing 2, which is 0.1.
  EXPECT_EQ(p->offset.y, 1.05);
  EXPECT_EQ(undo_used, 4);
  expect_clean_surface();

  // Three steps back undo both origin changes and the angle change; the spacing step stays, so
  // spacing 1 is still 0.2 and angle 1 is 0 again.
  undo_step_back();
  undo_step_back();
  undo_step_back();
  ASSERT_EQ(patterns().size(), 1u);
  EXPECT_EQ(patterns()[0]->spacing1, 0.2);
  EXPECT_EQ(patterns()[0]->angle1, 0);
}

// For each of the three alter tools, p_nop at the value prompt, or at the second point for the
// origin tool, leaves the pattern unmarked and unchanged with no undo step.
TEST_F(PatternToolTest, CancelAtTheValueLeavesThePatternUnmarked) {
  PatternElem* p = pattern(box(0, 0, 10, 10));
  redraw();
  for (void (*tool)() : {tool_pattern_alter_space, tool_pattern_alter_angle, tool_pattern_alter_origin}) {
    script.click_world(1, 5, 5).key("p_nop");
    run_tool(tool);
    EXPECT_EQ(p->mark, 0);
    expect_clean_surface();
  }
  EXPECT_EQ(undo_used, 0);
  EXPECT_EQ(p->spacing1, 0.5);
}

// The picked pattern takes the preset's type, spacings, angle 1, pens and line type 1, but keeps
// its own origin, and guide mode is not applied. The unpicked pattern keeps spacing 0.5. The _b
// variant then applies the preset to every marked pattern once s_deffi_ok confirms, and clears the
// marks: two undo steps in all.
TEST_F(PatternToolTest, ThePresetOntoPickedAndSelectedPatterns) {
  PatternElem* a = pattern(box(0, 0, 4, 4));
  a->origin = {1, 2, 0};
  PatternElem* b = pattern(box(10, 0, 14, 4));
  redraw();
  pattern_preset.type = PATTERN_POINTS;
  pattern_preset.spacing1 = 0.7;
  pattern_preset.spacing2 = 0.4;
  pattern_preset.angle1 = 0.3;
  pattern_preset.pen1 = 3;
  pattern_preset.line_type1 = 2;
  pattern_preset.pen2 = 5;
  guide_mode = 1;  // not applied
  script.click_world(1, 1, 1).key("p_nop");
  run_tool(tool_pattern_alter_pattern);
  EXPECT_EQ(a->type, PATTERN_POINTS);
  EXPECT_EQ(a->spacing1, 0.7);
  EXPECT_EQ(a->spacing2, 0.4);
  EXPECT_EQ(a->angle1, 0.3);
  EXPECT_EQ(a->pen, 3);
  EXPECT_EQ(a->line_type, 2) << "the line-1 type, whatever the type";
  EXPECT_EQ(a->pen2, 5);
  EXPECT_EQ(a->origin.x, 1) << "origin stays";
  EXPECT_EQ(b->spacing1, 0.5);

  pattern_preset.spacing1 = 0.9;
  a->mark = b->mark = 1;
  pending_command = "nop";  // as the command loop leaves it
  script.key("s_deffi_ok");
  run_tool(tool_pattern_alter_pattern_b);
  EXPECT_EQ(a->spacing1, 0.9);
  EXPECT_EQ(b->spacing1, 0.9);
  EXPECT_EQ(elem_count_marked(), 0);
  EXPECT_EQ(undo_used, 2);
  expect_clean_surface();
}

// The colour goes onto every filling on the picked pattern's layer whose colour equals the picked
// one. A pattern on another layer is left out, and so is one whose red differs by only 1e-7. One
// undo step covers both changed patterns, and undo restores them.
TEST_F(PatternToolTest, OneColourOntoEveryFillOfThePickedColourOnTheLayer) {
  pattern_preset.type = PATTERN_FILLING;
  pattern_preset.r = 0.5;
  PatternElem* picked = pattern(box(0, 0, 4, 4));
  PatternElem* same = pattern(box(10, 0, 14, 4));
  PatternElem* other_layer = pattern(box(20, 0, 24, 4));
  other_layer->layer = 3;
  pattern_preset.r = 0.5000001;
  PatternElem* other_colour = pattern(box(30, 0, 34, 4));
  redraw();
  pattern_preset.r = 0.1;
  pattern_preset.g = 0.2;
  pattern_preset.b = 0.3;
  script.click_world(1, 1, 1).key("p_nop");
  run_tool(tool_pattern_alter_pattern_a);
  for (const PatternElem* p : {picked, same}) {
    EXPECT_EQ(p->r, 0.1);
    EXPECT_EQ(p->g, 0.2);
    EXPECT_EQ(p->b, 0.3);
  }
  EXPECT_EQ(other_layer->r, 0.5);
  EXPECT_EQ(other_colour->r, 0.5000001);
  EXPECT_EQ(elem_count_marked(), 0);
  EXPECT_EQ(undo_used, 1);
  undo_step_back();
  for (const PatternElem* p : patterns()) EXPECT_NE(p->r, 0.1);
}

// Compares dissolved line elements with the lines the pattern draws through the export device,
// both written as text.
class PatternDissolveTest : public PatternToolTest {
 protected:
  // The hatch lines of p as an export receives them.
  static Strings exported_lines(const PatternElem& p) {
    // out is static because the capture-free callback must reach it. It is cleared on each call
    // and returned by copy, so each result stands on its own.
    static Strings out;
    out.clear();
    OutdevInstall guard;
    outdev.active = 1;
    outdev.line = [](uint8_t pen, uint8_t lt, double x1, double y1, double x2, double y2) {
      out.push_back(line_text(pen, lt, x1, y1, x2, y2));
    };
    pattern_draw_lines(p);
    return out;
  }
  // Nine decimals, so lines compare exactly as text down to that precision.
  static std::string line_text(int pen, int lt, double x1, double y1, double x2, double y2) {
    char buf[160];
    std::snprintf(buf, sizeof buf, "%d %d %.9f %.9f %.9f %.9f", pen, lt, x1, y1, x2, y2);
    return buf;
  }
  static Strings line_texts() {
    Strings out;
    for (const LineElem* l : lines())
      out.push_back(line_text(l->pen, l->line_type, l->p1.x, l->p1.y, l->p2.x, l->p2.y));
    return out;
  }
};

// Spacing 0.01 across a unit box gives 1 / 0.01 = 100 lines. With patterns hidden, the dissolved
// lines still match the exported ones exactly and in order. ui.answers {1} answers yes to the one
// question. One undo step, and undo removes the lines and restores the pattern with its spacing.
TEST_F(PatternDissolveTest, ALinePatternBecomesItsLinesInOneUndoStepWhateverTheView) {
  pattern_preset.pen1 = 2;
  pattern_preset.line_type1 = 4;
  pattern_preset.spacing1 = 0.01;  // well below a pixel
  PatternElem* p = pattern(box(0, 0, 1, 1));
  const Strings want = exported_lines(*p);
  ASSERT_EQ(want.size(), 100u);
  // Hidden patterns, a view far away: the lines are the pattern's own.
  view_options.show_patterns = 0;
  redraw();
  ui.answers = {1};
  script.click_world(1, 0.5, 0.5).key("p_nop");
  run_tool(tool_pattern_dissolve);

  EXPECT_TRUE(patterns().empty());
  EXPECT_EQ(line_texts(), want);
  EXPECT_EQ(ui.calls_starting("ask "),
            (Strings{"ask Really dissolve the pattern into single lines? [Yes] [Cancel]"}));
  EXPECT_EQ(undo_used, 1);
  expect_clean_surface();
  undo_step_back();
  EXPECT_TRUE(lines().empty());
  ASSERT_EQ(patterns().size(), 1u);
  EXPECT_EQ(patterns()[0]->spacing1, 0.01);
}

// want holds the points pattern's exported lines, then the two-family pattern's. The answers say
// yes to the points, two families and guide pattern, and 2 cancels the last one. The filling is
// never asked. Only two patterns turn into lines, so undo_used is 2 and three patterns remain, in
// creation order.
TEST_F(PatternDissolveTest, PointsTwoFamiliesFillsGuidesAndCancel) {
  pattern_preset.type = PATTERN_POINTS;
  Strings want = exported_lines(*pattern(box(0, 0, 1, 1)));
  pattern_preset.type = PATTERN_TWO_LINES;
  pattern_preset.spacing2 = 0.25;
  pattern_preset.angle2 = HALF_PI;
  for (const std::string& l : exported_lines(*pattern(box(10, 0, 11, 1)))) want.push_back(l);
  pattern_preset.type = PATTERN_FILLING;
  pattern(box(20, 0, 21, 1));
  pattern_preset.type = PATTERN_ONE_LINE;
  guide_mode = 1;
  pattern(box(30, 0, 31, 1));
  guide_mode = 0;
  pattern(box(40, 0, 41, 1));
  redraw();
  ui.answers = {1, 1, 1, 2};
  for (double x : {0.5, 10.5, 20.5, 30.5, 40.5}) script.click_world(1, x, 0.5);
  script.key("p_nop");
  run_tool(tool_pattern_dissolve);

  // Dots as lines of no length and line type 0; both families; the fill
  // asked nothing and stays; guide lines are not made, so the guide
  // pattern stays; the last one was cancelled.
  EXPECT_EQ(ui.calls_starting("ask ").size(), 4u);
  EXPECT_EQ(line_texts(), want);
  const auto l = lines();
  ASSERT_GE(l.size(), 4u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(l[k]->p1.x, l[k]->p2.x);
    EXPECT_EQ(l[k]->p1.y, l[k]->p2.y);
    EXPECT_EQ(l[k]->line_type, 0);
  }
  const auto p = patterns();
  ASSERT_EQ(p.size(), 3u);
  EXPECT_EQ(p[0]->type, PATTERN_FILLING);
  EXPECT_EQ(p[1]->pen, PEN_GUIDE);
  EXPECT_EQ(p[2]->points[0].x, 40);
  EXPECT_EQ(undo_used, 2);
  expect_clean_surface();
}

// Spacing 0.001: the 150 m wide box makes 1000 lines and needs only the usual question. The box
// 998 m tall makes about 998000, so after yes a second warning gives the count, which begins with
// 99. Answer 2 cancels it, so that pattern stays and only 1000 lines exist.
TEST_F(PatternDissolveTest, AskedAgainBeforeAMillionLines) {
  pattern_preset.spacing1 = 0.001;
  pattern(box(0, 0, 150, 1));   // 1000 lines of 150 m: fine
  pattern(box(0, 2, 1, 1000));  // a million
  redraw();
  ui.answers = {1, 1, 2};
  script.click_world(1, 5, 0.5).click_world(1, 0.5, 5).key("p_nop");
  run_tool(tool_pattern_dissolve);
  const Strings asked = ui.calls_starting("ask ");
  ASSERT_EQ(asked.size(), 3u);
  EXPECT_EQ(asked[2].rfind("ask The pattern becomes 99", 0), 0u) << asked[2];
  EXPECT_NE(asked[2].find(" lines. Dissolve it all the same? [Yes] [Cancel]"), std::string::npos) << asked[2];
  EXPECT_EQ(lines().size(), 1000u);
  ASSERT_EQ(patterns().size(), 1u);
}

}  // namespace

namespace {

// A polygon clicked point by point stops where a pattern's contour list is
// full: said once, and the pattern holds the 498 points and the end marker,
// no more than the add tools let a list grow to.
TEST_F(PatternToolTest, APolygonOfManyClicksEndsAtTheLimitOfAPattern) {
  // Points on a circle of radius 12 about (20, 15).
  for (int k = 0; k < 498; ++k) {
    // Angle of point k among 498 evenly spaced points on the circle.
    const double a = 2.0 * 3.141592653589793 * k / 498.0;
    polygon_point(20 + 12 * std::cos(a), 15 + 12 * std::sin(a));
  }
  script.key("p_nop");
  run_tool(tool_pattern_poly);
  EXPECT_EQ(ui.calls_starting("error "), Strings{"error To many points in polygon!"});
  const auto all_patterns = patterns();
  ASSERT_EQ(all_patterns.size(), 1u);
  // 498 points and the marker fill the list at 499 entries; clicks beyond that are refused with a
  // single error.
  EXPECT_EQ(all_patterns[0]->points.size(), 499u);
  EXPECT_TRUE(geom_is_end_marker(all_patterns[0]->points[498].x, all_patterns[0]->points[498].y));
  // Index 497 is the last point kept; it must be the 498th click, so none of the earlier ones was
  // dropped.
  EXPECT_NEAR(all_patterns[0]->points[497].x, 20 + 12 * std::cos(2.0 * 3.141592653589793 * 497 / 498.0),
              1e-9);
  EXPECT_EQ(undo_used, 1);
  expect_clean_surface();
}

}  // namespace
