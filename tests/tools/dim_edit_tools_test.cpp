// The figure edits, the style and size edits of a selection, and the
// radius, diameter, angle and level dimensions end to end: what they store,
// one undo step per change or dimension, and a clean view afterwards.

#include <cmath>
#include <functional>
#include <string>

#include "dim_tool_fixture.h"
#include "display/key_state.h"
#include "model/geom.h"
#include "model/settings.h"

namespace {

using Strings = std::vector<std::string>;

// Radius, diameter, angle and level tools store only line points: measured stays at the origin and
// segment_length at 0. The ASSERT leaves this helper, not the test.
void expect_entries(const DimElem* d, std::initializer_list<Point2> want) {
  ASSERT_EQ(d->points.size(), want.size());
  std::size_t k = 0;
  for (const Point2& p : want) {
    SCOPED_TRACE("entry " + std::to_string(k));
    expect_point(d->points[k].line_point, p.x, p.y, 1e-12);
    expect_point(d->points[k].measured, 0, 0);
    EXPECT_EQ(d->points[k].segment_length, 0.0);
    ++k;
  }
}

TEST_F(DimToolTest, AlterValueChangesOneFigureAndABesideClickAsksAgain) {
  DimElem* d = chain({0, 1, 3});
  redraw();
  // Beside every segment: no figure, asked again.
  script.click_world(1, 5, -1).click_world(1, 2, -1).value("2.5");
  script.click_world(1, 0.5, -1).key("p_nop");
  run_tool(tool_dim_alter_value);

  EXPECT_EQ(d->points[0].override_value, 0);
  EXPECT_EQ(d->points[1].override_value, 0);
  EXPECT_EQ(d->points[2].override_value, 2.5);
  EXPECT_EQ(d->mark, 0);
  EXPECT_EQ(prompts(ui), (Strings{"prompt Select dimension figure:", "prompt Select dimension figure:",
                                  "prompt Value:", "prompt Select dimension figure:", "prompt Value:"}));
  // One step only: the cancelled second value adds none.
  EXPECT_EQ(undo_used, 1);
  expect_clean_surface();
  undo_step_back();
  // After the undo, the dimension is read again through dims().
  ASSERT_EQ(dims().size(), 1u);
  EXPECT_EQ(dims()[0]->points[2].override_value, 0);
}

TEST_F(DimToolTest, OriginalKeepsTheSecondValues) {
  DimElem* d = chain({0, 1, 3});
  redraw();
  // The pick at x 0.5 is the first segment's figure, on entry 1, which is why second_value lands
  // on points[1].
  script.click_world(1, 0.5, -1).value("4").key("p_nop");
  run_tool(tool_dim_height);
  EXPECT_EQ(d->points[1].second_value, 4);

  d->points[1].override_value = 9;
  d->points[2].text_dx = 0.3;
  d->points[2].text_dy = -0.2;
  redraw();
  script.click_world(1, 2, -1).key("p_nop");
  run_tool(tool_dim_original);
  for (const DimPoint& p : d->points) {
    EXPECT_EQ(p.override_value, 0);
    EXPECT_EQ(p.text_dx, 0);
    EXPECT_EQ(p.text_dy, 0);
  }
  EXPECT_EQ(d->points[1].second_value, 4);
  // One step for the height and one for the original.
  EXPECT_EQ(undo_used, 2);
  expect_clean_surface();
}

TEST_F(DimToolTest, TheFigureOfTheOtherKindsIsTheirThirdEntry) {
  const std::array<DimPoint, 3> e = dim_radius_entries({0, 0}, 2, {3, 4});
  // A radius dimension built by hand from its three entries. The click near (3, 4) picks its
  // figure on entry 2.
  elem_new_dim(0, 0, 0, 1, 0, 0.0, 2.5, 1, 0.1, 1.5, 1, "Simpel", 0, 0, DIM_RADIUS, 3, e.data());
  redraw();
  script.click_world(1, 2.5, 3.4).value("1.75").key("p_nop");
  run_tool(tool_dim_alter_value);
  EXPECT_EQ(dims()[0]->points[2].override_value, 1.75);
  EXPECT_EQ(dims()[0]->points[1].override_value, 0);
}

TEST_F(DimToolTest, CancelAtTheValueChangesNothing) {
  // Each tool gets a fresh chain in the same drawing. The pick at (1, -1) finds a figure, and
  // p_nop then cancels at the value prompt.
  for (void (*tool)() : {tool_dim_alter_value, tool_dim_height}) {
    chain({0, 2});
    redraw();
    script.click_world(1, 1, -1).key("p_nop");
    run_tool(tool);
    EXPECT_EQ(undo_used, 0);
    expect_clean_surface();  // not left highlighted
  }
}

TEST_F(DimToolTest, MovingAFigureTurnsTheDragIntoTheDimensionsFrame) {
  struct Case {
    const char* name;
    double direction;
    Point2 pick, from, to, moved;
  } cases[] = {
      {"horizontal", 0.0, {1, -1}, {0, 0}, {0.5, 0.2}, {0.5, 0.2}},
      {"vertical", HALF_PI, {-1, 1}, {0, 0}, {1, 0}, {0, -1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawing_free();
    drawing_init();
    undo_record(UNDO_CLEAR, 0);
    DimElem* d = chain({0, 2});
    // The vertical chain is made by turning the stored direction and putting its entries on x =
    // -1.
    if (c.direction != 0.0) {
      d->direction = c.direction;
      d->points[0].line_point = {-1, 0, 0};
      d->points[1].line_point = {-1, 2, 0};
    }
    redraw();
    script.click_world(1, c.pick.x, c.pick.y);
    // Two equal drags, each closed with z_enter, so the offset is twice the case's move and there
    // are two undo steps.
    for (int k = 0; k < 2; ++k)
      script.click_world(1, c.from.x, c.from.y).click_world(1, c.to.x, c.to.y).key("z_enter");
    script.key("p_nop");
    run_tool(tool_dim_alter_move);
    // Exactly, also on the vertical chain.
    EXPECT_EQ(d->points[1].text_dx, 2 * c.moved.x);
    EXPECT_EQ(d->points[1].text_dy, 2 * c.moved.y);
    EXPECT_EQ(d->points[0].text_dx, 0);
    EXPECT_EQ(undo_used, 2) << "each move its own step";
    expect_clean_surface();
  }
}

// The move of a figure takes its vector from the keyboard as well: an axis
// key with a distance at the start point, or typed start and end points.
TEST_F(DimToolTest, AFigureMovesByATypedOffsetOrTypedPoints) {
  struct Case {
    const char* name;
    std::function<void(ScriptedWait&)> vector;
    Point2 moved;
  } cases[] = {
      {"x and a distance", [](ScriptedWait& s) { s.key("z_cx").value("0.5"); }, {0.5, 0}},
      {"arrow down and a distance", [](ScriptedWait& s) { s.key("z_cdown").value("0.25"); }, {0, -0.25}},
      {"typed points",
       [](ScriptedWait& s) { s.key("z_abs").value("3;3").key("z_abs").value("3.5;3.2").key("z_enter"); },
       {0.5, 0.2}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawing_free();
    drawing_init();
    undo_record(UNDO_CLEAR, 0);
    DimElem* d = chain({0, 2});
    redraw();
    script.click_world(1, 1, -1);
    c.vector(script);
    script.key("p_nop");
    run_tool(tool_dim_alter_move);
    EXPECT_NEAR(d->points[1].text_dx, c.moved.x, 1e-12);
    EXPECT_NEAR(d->points[1].text_dy, c.moved.y, 1e-12);
    EXPECT_EQ(undo_used, 1);
    expect_clean_surface();
  }
}

TEST_F(DimToolTest, AMoveOfNothingEndsTheMoveWithoutAStep) {
  DimElem* d = chain({0, 2});
  redraw();
  // Start and end are both clicked at (3, 3), a vector of zero.
  script.click_world(1, 1, -1).click_world(1, 3, 3).click_world(1, 3, 3).key("z_enter");
  run_tool(tool_dim_alter_move);
  EXPECT_EQ(d->points[1].text_dx, 0);
  EXPECT_EQ(undo_used, 0);
  expect_clean_surface();
}

class DimSizeTest : public DimToolTest {
 protected:
  void SetUp() override {
    DimToolTest::SetUp();
    // Two chains at different offsets and a line, all selected. Only the dimensions have a figure
    // size to change.
    a = chain({0, 2}, -1);
    b = chain({0, 2}, -6);
    l = elem_new_line(0, 0, 0, 10, 10, 12, 10) ? elem_list_tail : nullptr;
    a->mark = b->mark = l->mark = 1;
    redraw();
  }
  DimElem *a = nullptr, *b = nullptr;
  ElemHeader* l = nullptr;
};

TEST_F(DimSizeTest, ATypedSizeGoesIntoEverySelectedDimension) {
  // Set before the run, yet the entry opens empty and the typed 5 is the one taken.
  input_text = "12";
  script.key("s_deffi_ok").value("5");
  run_tool(tool_dim_alter_size);
  EXPECT_EQ(a->figure_size, 5);
  EXPECT_EQ(b->figure_size, 5);
  EXPECT_EQ(elem_count_marked(), 0);
  EXPECT_EQ(undo_used, 1);
  EXPECT_EQ(ui.calls_starting("entry_open"), (Strings{"entry_open "})) << "opened empty";
  expect_clean_surface();
  undo_step_back();
  // Every dimension is back at 2.5 after the undo.
  for (DimElem* d : dims()) EXPECT_EQ(d->figure_size, 2.5);
}

TEST_F(DimSizeTest, NoSizeOrACancelLeavesTheDimensions) {
  // A text that is no size in millimetres, or a size outside 0 (not
  // included) to 1000 mm, is refused and asked again; the cancel then
  // leaves the dimensions.
  for (const char* typed :
       {"abc", "0", "-3", "1e9", "1001", "12abc", "nan", "2.5cm", static_cast<const char*>(nullptr)}) {
    SCOPED_TRACE(typed ? typed : "cancel");
    ui.calls.clear();
    // Reset each round, because the previous round's selection and command are gone.
    pending_command = "nop";
    a->mark = b->mark = 1;
    script.key("s_deffi_ok");
    if (typed) script.value(typed);
    script.key("p_nop");
    run_tool(tool_dim_alter_size);
    EXPECT_EQ(a->figure_size, 2.5);
    EXPECT_EQ(b->figure_size, 2.5);
    EXPECT_EQ(elem_count_marked(), 0);
    EXPECT_EQ(ui.calls_starting("error"),
              typed ? std::vector<std::string>{"error Enter a number above 0.00mm and at most 1000.00mm."}
                    : std::vector<std::string>{});
    EXPECT_EQ(ui.calls_starting("prompt Size:").size(), typed ? 2u : 1u);
    expect_clean_surface();
  }
  // Nine runs, one per text including the cancel, so nine steps.
  EXPECT_EQ(undo_used, 9) << "the step of each selection stays, empty";
}

TEST_F(DimSizeTest, ASizeIsTakenOnlyWhenTheWholeTextIsOne) {
  struct Case {
    const char* typed;
    double size;  // millimetres
  };
  // Spaces are trimmed and a comma is taken as the decimal point: " 3,5 " gives 3.5. A trailing mm
  // is allowed. 1000 is the upper bound and is included, and 0.01 is above zero.
  const Case cases[] = {{" 3,5 ", 3.5}, {"4.25mm", 4.25}, {"1000", 1000}, {"0.01", 0.01}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    a->mark = b->mark = 1;
    script.key("s_deffi_ok").value(c.typed);
    run_tool(tool_dim_alter_size);
    EXPECT_EQ(a->figure_size, c.size);
    EXPECT_EQ(b->figure_size, c.size);
  }
}

TEST_F(DimSizeTest, TheStyleLeavesFigureSizeAndPens) {
  dim_preset.font = "Other";
  dim_preset.figure_width = 0.8;
  dim_preset.figure_space = 0.3;
  dim_preset.figure_pen = 6;
  dim_preset.figure_line_type = 2;
  dim_preset.chain_space = 2.5;
  dim_preset.display_format = 3;
  dim_preset.end_mark = DIM_MARK_CIRCLE;
  dim_preset.help_line_length = 4;
  dim_preset.figure_size = 9;
  dim_preset.chain_pen = 5;
  // The element pen is set on one dimension only, so the check shows the style keeps each pen as
  // it was.
  a->pen = 3;
  // Cleared first, so the later check shows the tool itself set it.
  drawing_modified = 0;
  script.key("s_deffi_ok");
  run_tool(tool_dim_alter_style);
  for (const DimElem* d : {a, b}) {
    EXPECT_EQ(d->font, "Other");
    EXPECT_EQ(d->figure_width, 0.8);
    EXPECT_EQ(d->figure_space, 0.3);
    EXPECT_EQ(d->figure_pen, 6);
    EXPECT_EQ(d->figure_line_type, 2);
    EXPECT_EQ(d->chain_space, 2.5);
    EXPECT_EQ(d->format, 3);
    EXPECT_EQ(d->end_mark, DIM_MARK_CIRCLE);
    EXPECT_EQ(d->help_line_length, 4);
    // The preset's figure size 9 is not taken.
    EXPECT_EQ(d->figure_size, 2.5);
  }
  EXPECT_EQ(a->pen, 3);
  EXPECT_EQ(b->pen, 0);
  EXPECT_EQ(drawing_modified, 1);
  EXPECT_EQ(undo_used, 1);
  EXPECT_EQ(elem_count_marked(), 0);
}

TEST_F(DimToolTest, RadiusAndDiameterOfAPickedCircle) {
  struct Case {
    void (*tool)();
    int kind;
    Point2 through;
    std::initializer_list<Point2> entries;
  } cases[] = {
      {tool_dim_r, DIM_RADIUS, {3, 4}, {{0, 0}, {1.2, 1.6}, {3, 4}}},
      {tool_dim_d, DIM_DIAMETER, {0, 5}, {{0, 0}, {-2, 5}, {2, 5}}},
  };
  for (const Case& c : cases) {
    drawing_free();
    drawing_init();
    undo_record(UNDO_CLEAR, 0);
    // On another shown layer, picked though the selection keeps to the
    // current one; a line nearer to the click is passed over.
    layers[2].shown = 1;
    elem_new_arc(2, 0, 0, 0, 0, 2, 2, 2 * GEOM_PI, 0, 0);
    elem_new_line(0, 0, 0, -10, -3, 10, -3);
    redraw();
    // (0, -2.9) is nearest the line and is passed over, so the circle is asked for again. (0,
    // -2.1) is 0.1 outside the rim and picks the circle.
    script.click_world(1, 0, -2.9)
        .click_world(1, 0, -2.1)
        .click_world(1, c.through.x, c.through.y)
        .key("z_enter");
    script.key("p_nop");
    run_tool(c.tool);
    ASSERT_EQ(dims().size(), 1u);
    const DimElem* d = dims()[0];
    EXPECT_EQ(d->dim_kind, c.kind);
    EXPECT_EQ(d->direction, 0.0);
    // The dimension goes on the current layer 0, not the circle's layer 2.
    EXPECT_EQ(d->layer, 0);
    expect_entries(d, c.entries);
    EXPECT_EQ(prompts(ui)[0], "prompt Select Circle/Arc:");
    EXPECT_EQ(prompts(ui)[1], "prompt Select Circle/Arc:");
    EXPECT_EQ(undo_used, 1);
    expect_clean_surface();
  }
}

// A circle is picked on the ray of its start angle as anywhere else: the
// first click there gives the dimension, for circles starting at 0 and
// elsewhere, far from the origin too.
TEST_F(DimToolTest, ACircleIsPickedOnTheRayOfItsStartAngle) {
  struct Case {
    double cx, cy, start;
  } cases[] = {{0, 0, 0}, {3, -4, 0}, {0, 0, GEOM_PI / 2}};
  for (const Case& c : cases) {
    drawing_free();
    drawing_init();
    undo_record(UNDO_CLEAR, 0);
    ui.calls.clear();
    elem_new_arc(0, 0, 0, c.cx, c.cy, 2, 2, 2 * GEOM_PI, c.start, 0);
    redraw();
    // On the start ray, 0.1 outside the rim, then where the figure goes.
    script.click_world(1, c.cx + 2.1 * std::cos(c.start), c.cy + 2.1 * std::sin(c.start))
        .click_world(1, c.cx + 3, c.cy + 4)
        .key("z_enter")
        .key("p_nop");
    run_tool(tool_dim_r);
    EXPECT_EQ(dims().size(), 1u) << c.cx << " " << c.start;
    // Four prompts, with no second call for the circle.
    EXPECT_EQ(prompts(ui).size(), 4u) << c.cx << " " << c.start;
  }
}

TEST_F(DimToolTest, ACircleOfNoSizeGetsNoDimension) {
  // Radii of 0: the click finds nothing, and the tool asks for a circle once more.
  elem_new_arc(0, 0, 0, 0, 0, 0, 0, 2 * GEOM_PI, 0, 0);
  redraw();
  script.click_world(1, 0, 0).click_world(1, 3, 4).key("z_enter").key("p_nop");
  run_tool(tool_dim_r);
  EXPECT_TRUE(dims().empty());
  EXPECT_EQ(prompts(ui).back(), "prompt Select Circle/Arc:");
}

TEST_F(DimToolTest, AngleAndLevelDimensions) {
  script.click_world(1, 0, 0).click_world(1, 1, 0).click_world(1, 0, 2).key("z_enter").key("p_nop");
  run_tool(tool_dim_a);
  ASSERT_EQ(dims().size(), 1u);
  EXPECT_EQ(dims()[0]->dim_kind, DIM_ANGLE);
  EXPECT_EQ(dims()[0]->direction, 0.0);
  // The clicks (0, 0), (1, 0), (0, 2) give entries (0, 0), (2, 0), (0, 2). The point on the first
  // arm is as far out as the third click.
  expect_entries(dims()[0], {{0, 0}, {2, 0}, {0, 2}});

  // One run makes two level dimensions. The second click and z_enter set the zero height, and each
  // later point with z_enter adds a dimension.
  script.click_world(1, 5, 1).key("z_enter").click_world(1, 8, 0).key("z_enter");
  script.click_world(1, 9, 3).key("z_enter").click_world(1, -3, -2).key("z_enter").key("p_nop");
  run_tool(tool_dim_h);
  ASSERT_EQ(dims().size(), 3u);
  for (const DimElem* d : {dims()[1], dims()[2]}) {
    EXPECT_EQ(d->dim_kind, DIM_LEVEL);
    EXPECT_EQ(d->direction, HALF_PI);
  }
  // All three entries take the position's x of 5 and keep the y of each click.
  expect_entries(dims()[1], {{5, 1}, {5, 0}, {5, 3}});
  expect_entries(dims()[2], {{5, 1}, {5, 0}, {5, -2}});
  EXPECT_EQ(prompts(ui)[5], "prompt Position of dimension:");
  EXPECT_EQ(prompts(ui)[7], "prompt Point at zero height:");
  // Three steps: the angle and the two levels.
  EXPECT_EQ(undo_used, 3);
  expect_clean_surface();
}

TEST_F(DimToolTest, GuideModeGivesTheThreeEntryKindsTheGuidePenForBoth) {
  guide_mode = 1;
  script.click_world(1, 0, 0).click_world(1, 1, 0).click_world(1, 0, 2).key("z_enter").key("p_nop");
  run_tool(tool_dim_a);
  ASSERT_EQ(dims().size(), 1u);
  // Guide mode puts the guide pen on the element and on its figures.
  EXPECT_EQ(dims()[0]->pen, PEN_GUIDE);
  EXPECT_EQ(dims()[0]->figure_pen, PEN_GUIDE);
}

}  // namespace
