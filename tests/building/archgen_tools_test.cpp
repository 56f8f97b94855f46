// The generators run end to end by scripts: the values they ask once and
// in which order, what they append (checked against the builders), the
// pen, material and layer of the results, one undo step per part, the one
// group of a stairway and of a window frame, and the ways the tools end.

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "building/solid/archgen_mesh.h"
#include "building/unit_tools.h"
#include "display/poly_input.h"
#include "mesh_winding.h"
#include "model/geom.h"
#include "model/layers.h"
#include "model/presets.h"
#include "solid_tool_fixture.h"

namespace {

// Adds script helpers to SolidToolTest for the generator tools.
class ArchgenToolTest : public SolidToolTest {
 protected:
  // Queues each text as the answer to the next value prompt, in order.
  void values(const std::vector<const char*>& v) {
    for (const char* s : v) script.value(s);
  }
  // The prompts shown so far without the "prompt " in front.
  std::vector<std::string> shown() const {
    // substr(7) drops the seven characters of "prompt ".
    std::vector<std::string> out;
    for (const std::string& p : prompts()) out.push_back(p.substr(7));
    return out;
  }
  // Checks every mesh in the drawing with the two winding helpers: its edges pair up and its faces
  // pass the inward check.
  static void expect_meshes_closed_and_inward() {
    for (const MeshElem* m : all<MeshElem>()) {
      expect_edges_paired(*m);
      expect_faces_inward(*m, false);
    }
  }
};

// Face sizes and indices must match exactly, vertices point by point. SCOPED_TRACE names the
// vertex that differs.
void expect_mesh(const MeshElem* m, const SolidMesh& want) {
  ASSERT_NE(m, nullptr);
  ASSERT_EQ(m->vertex_count(), want.vertex_count());
  EXPECT_EQ(m->face_sizes, want.face_sizes);
  EXPECT_EQ(m->indices, want.indices);
  for (int k = 0; k < want.vertex_count(); ++k) {
    SCOPED_TRACE(k);
    expect_point3(m->vertices[k], want.vertices[k].x, want.vertices[k].y, want.vertices[k].z);
  }
}

// Shorthand for a plan point with mark 0.
Point2 Q(double x, double y) { return {x, y, 0}; }

// The values are base 0, wall height 2.5 and gable height 1.5, so the gable points lie at 2.5 +
// 1.5 = 4, in the middle of the 6-long sides. The second rectangle, (1, 1) to (3, 1), has no
// depth: it is refused and the corners are asked again, so only two walls are made.
TEST_F(ArchgenToolTest, GableWallsAskTheirHeightsOnceAndRefuseAFlatRectangle) {
  guide_mode = 1;
  cur_layer = 2;
  cur_line_type = 1;
  values({"0", "2.5", "1.5"});
  // The second rectangle is flat: the corners are asked again.
  for (auto [first, second] : {std::pair{"0;0;0", "6;4;0"}, {"1;1;0", "3;1;0"}, {"4;6;0", "0;0;0"}}) {
    typed(first);
    typed(second);
    script.key("z_enter");
  }
  script.key("p_nop");
  run_tool(tool_unit_gablewall);

  // This is the only error the run reports, and both walls are still made.
  EXPECT_EQ(errors(), (std::vector<std::string>{"error Wallthickness is not defined"}));
  const auto w = walls();
  ASSERT_EQ(w.size(), 2u);
  expect_plan(w[0], {Q(0, 0), Q(6, 0), Q(6, 4), Q(0, 4)});
  expect_plan(w[1], {Q(4, 0), Q(4, 6), Q(0, 6), Q(0, 0)});
  expect_point3(w[0]->gable_a, 3, 0, 4);
  expect_point3(w[0]->gable_b, 3, 4, 4);
  expect_point3(w[1]->gable_a, 4, 3, 4);
  expect_point3(w[1]->gable_b, 0, 3, 4);
  for (const WallElem* e : w) {
    EXPECT_EQ(e->gable, 1);
    for (int k = 0; k < 4; ++k) {
      EXPECT_EQ(e->corner[k].z, 0.0);
      EXPECT_EQ(e->corner[k + 4].z, 2.5);
    }
    EXPECT_EQ(e->segments.size(), 4u);
    EXPECT_TRUE(e->openings.empty());
    // Unlike other walls: the current pen (here the guide pen), line type
    // and material, not the wall preset's.
    EXPECT_EQ(e->pen, PEN_GUIDE);
    EXPECT_EQ(e->line_type, 1);
    EXPECT_EQ(e->layer, 2);
    EXPECT_EQ(e->material, "Oak");
  }
  const auto p = shown();
  ASSERT_GE(p.size(), 4u);
  EXPECT_EQ(
      std::vector<std::string>(p.begin(), p.begin() + 4),
      (std::vector<std::string>{"Base:", "Height of wall:", "Height of gable wall:", "1st Corner point:"}));
  // One undo step per wall.
  EXPECT_EQ(undo_used, 2);
  expect_clean_surface();
}

// The expected mesh of each case comes from its builder. The builders take the top level: 0.5 + 3
// = 3.5 for the round pillar (a diameter of 0.4 gives radius 0.2), 2.5 + 0.3 = 2.8 for the beam
// and 2.75 + 0.2 = 2.95 for the ceiling. guide_mode is on, yet pen 5 is expected.
TEST_F(ArchgenToolTest, SingleSolidsFromTheirValuesInTheCurrentPenNeverTheGuidePen) {
  struct Case {
    const char* name;
    void (*tool)();
    std::vector<const char*> values;
    std::vector<std::string> asked;  // the value prompts, then the first point's
    std::function<void()> points;
    SolidMesh want;
    int v, f;
  };
  const std::vector<Case> cases = {
      {"round pillar",
       tool_unit_rpillar,
       {"0.4", "0.5", "3"},
       {"Diameter:", "Base:", "Height:", "Position:"},
       [this] {
         typed("1;1;0");
         script.key("z_enter");
       },
       archgen_round_pillar(1, 1, 0.2, 0.5, 3.5),
       24,
       14},
      {"pillar",
       tool_unit_pillar,
       {"0.3", "0.2", "0", "3"},
       {"Width:", "Thickness:", "Base:", "Height:", "Position:"},
       [this] {
         typed("2;1;0");
         script.key("z_enter");
       },
       archgen_pillar(2, 1, 0.3, 0.2, 0, 3),
       8,
       6},
      {"beam",
       tool_unit_beam,
       {"0.2", "2.5", "0.3"},
       {"Width:", "Base:", "Height:", "Start point:"},
       [this] {
         typed("0;0;0");
         typed("4;3;0");
         script.key("z_enter");
       },
       archgen_beam(Q(0, 0), Q(4, 3), 0.2, 2.5, 2.8),
       8,
       6},
      {"ceiling over a counter-clockwise square",
       tool_unit_ceiling,
       {"2.75", "0.2"},
       {"Base:", "Height:", "Polygon point:"},
       [this] {
         // The polygon is closed by clicking its first point again.
         for (Point2 q : {Q(0, 0), Q(4, 0), Q(4, 4), Q(0, 4), Q(0, 0)}) click_confirm(q.x, q.y);
       },
       archgen_ceiling({Q(0, 0), Q(4, 0), Q(4, 4), Q(0, 4)}, 2.75, 2.95),
       8,
       6},
  };
  guide_mode = 1;
  cur_layer = 4;
  cur_pen = 5;
  cur_line_type = 2;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the recorded calls makes shown() and errors() cover only this case.
    ui.calls.clear();
    values(c.values);
    c.points();
    script.key("p_nop");
    run_tool(c.tool);
    expect_clean_surface();

    const auto m = all<MeshElem>();
    ASSERT_EQ(m.size(), 1u);
    expect_mesh(m[0], c.want);
    EXPECT_EQ(m[0]->vertex_count(), c.v);
    EXPECT_EQ(m[0]->face_count(), c.f);
    EXPECT_EQ(m[0]->pen, 5);
    EXPECT_EQ(m[0]->line_type, 2);
    EXPECT_EQ(m[0]->layer, 4);
    EXPECT_EQ(m[0]->material, "Oak");
    EXPECT_EQ(m[0]->flag, 0);
    EXPECT_EQ(m[0]->group, 0);
    expect_meshes_closed_and_inward();
    const auto p = shown();
    ASSERT_GE(p.size(), c.asked.size());
    EXPECT_EQ(std::vector<std::string>(p.begin(), p.begin() + c.asked.size()), c.asked);
    EXPECT_TRUE(poly_input.points.empty());

    // One undo step takes it away.
    undo_step_back();
    EXPECT_TRUE(elements().empty());
    redraw();
  }
}

// The rubber band is checked by pixels: at the pointer step it must cover the outline points in on
// and miss those in off. At the confirm step it must be the same band, wherever the pointer is.
TEST_F(ArchgenToolTest, RubberBandsShowThePartAtThePointerThenAtTheEnteredPoint) {
  struct Case {
    const char* name;
    void (*tool)();
    std::vector<const char*> values;
    Point2 start;  // clicked before the band shows, unless the band is the first step's
    bool two_points;
    Point2 pointer;
    std::vector<Point2> on, off;
  };
  const std::vector<Case> cases = {
      {"gable wall",
       tool_unit_gablewall,
       {"0", "2.5", "1.5"},
       Q(0, 0),
       true,
       Q(6, 4),
       {Q(3, 0), Q(6, 2), Q(3, 4), Q(0, 2)},
       {Q(3, 2)}},
      {"round pillar",
       tool_unit_rpillar,
       {"4", "0", "3"},
       {},
       false,
       Q(1, 1),
       {Q(3, 1), Q(1, 3), Q(-1, 1), Q(1, -1)},
       {Q(1, 1)}},
      {"pillar",
       tool_unit_pillar,
       {"4", "2", "0", "3"},
       {},
       false,
       Q(1, 1),
       {Q(1, 0), Q(3, 1), Q(1, 2), Q(-1, 1)},
       {Q(1, 1)}},
      {"beam",
       tool_unit_beam,
       {"2", "0", "3"},
       Q(0, 0),
       true,
       Q(6, 0),
       {Q(3, -1), Q(3, 1), Q(6, 0.5), Q(0, 0.5)},
       {Q(3, 0)}},
      {"stairway",
       tool_unit_stairway,
       {"2", "0.2", "0", "10", "0", "1.75"},
       Q(0, 0),
       true,
       Q(6, 0),
       {Q(3, -1), Q(3, 1), Q(3, 0), Q(6, 0.5), Q(0, 0.5)},
       {Q(3, 0.5)}},
  };
  // Draws the waiting step's rubber band for a pointer at (x, y), keeps the
  // pixels it inverted and takes it off again.
  auto look_at = [](std::vector<bool>& out, double x, double y) {
    // Draws the preview twice. The second call must restore the pixels, as an XOR band does; out
    // keeps the pixels the first call changed.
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
  // Whether a pixel within one of the point's was inverted.
  auto near = [](const std::vector<bool>& band, Point2 p) {
    // Looks at the 3 × 3 pixels around the point; 600 is the row width used to index the pixel
    // list.
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (band[static_cast<std::size_t>(py(p.y) + dy) * 600 + static_cast<std::size_t>(px(p.x) + dx)])
          return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::vector<bool> moving, confirming;
    // Installs the look-ups as scripted keys, which run at whatever step the tool is waiting in.
    rows()["z_look"] = look_at(moving, c.pointer.x, c.pointer.y);
    // At the confirm step the band stays at the entered point wherever the
    // pointer goes.
    rows()["z_look2"] = look_at(confirming, -40, -30);
    values(c.values);
    // Gable walls, beams and stairways get their band at the second point, so their first point is
    // clicked first.
    if (c.two_points) script.click_world(1, c.start.x, c.start.y);
    script.key("z_look").click_world(1, c.pointer.x, c.pointer.y).key("z_look2").key("z_enter").key("p_nop");
    run_tool(c.tool);
    ASSERT_FALSE(moving.empty());
    for (Point2 p : c.on) EXPECT_TRUE(near(moving, p)) << p.x << ", " << p.y;
    for (Point2 p : c.off) EXPECT_FALSE(near(moving, p)) << p.x << ", " << p.y;
    EXPECT_EQ(confirming, moving);
    expect_clean_surface();
    elem_free_all();
    redraw();
  }
}

// The script holds only the listed values, then p_nop at the next prompt. The tool must end there,
// with nothing made and no undo step.
TEST_F(ArchgenToolTest, ACancelAtAValueEndsTheToolWithNothingMade) {
  struct Case {
    const char* name;
    void (*tool)();
    std::vector<const char*> values;  // before the cancel
    std::string last;                 // the prompt cancelled
  };
  const std::vector<Case> cases = {
      {"gable wall", tool_unit_gablewall, {"0", "2.5"}, "Height of gable wall:"},
      {"round pillar", tool_unit_rpillar, {"0.4"}, "Base:"},
      {"pillar", tool_unit_pillar, {"0.3", "0.2", "0"}, "Height:"},
      {"beam", tool_unit_beam, {}, "Width:"},
      {"stairway", tool_unit_stairway, {"1", "0.2", "0.03"}, "Number of steps:"},
      {"window frame", tool_unit_profile, {"1"}, "Number of transoms:"},
      {"ceiling", tool_unit_ceiling, {"2.75"}, "Height:"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.calls.clear();
    values(c.values);
    script.key("p_nop");
    run_tool(c.tool);
    EXPECT_TRUE(elements().empty());
    EXPECT_EQ(shown().back(), c.last);
    // One prompt per value plus the last one: no value prompt was shown twice.
    EXPECT_EQ(shown().size(), c.values.size() + 1);
    EXPECT_EQ(undo_used, 0);
  }
}

// A diameter of 0.000002 is taken as a value, but each position is then refused and asked again.
// After the two typed positions, the third Position: prompt is where the script ends.
TEST_F(ArchgenToolTest, RoundPillarWithoutSizeAsksThePositionAgain) {
  values({"0.000002", "0", "3"});
  for (const char* at : {"1;1;0", "2;2;0"}) {
    typed(at);
    script.key("z_enter");
  }
  script.key("p_nop");
  run_tool(tool_unit_rpillar);
  EXPECT_TRUE(elements().empty());
  const auto p = shown();
  EXPECT_EQ(std::count(p.begin(), p.end(), "Position:"), 3);
  EXPECT_EQ(undo_used, 0);
  expect_clean_surface();
}

// Each stairway is 10 treads, a circle and 4 lines, so two stairways make 30 elements. The circle
// of radius 0.05 sits on the start point. The lines are the walking line (0, 0)–(3, 0) and an
// arrowhead at its end: two strokes back to (2.9, ±0.1) and the line across them.
TEST_F(ArchgenToolTest, StairwayIsItsTreadsAndSymbolInOneGroupAndOneUndoStep) {
  cur_pen = 3;
  values({"1", "0.2", "0.03", "10", "0", "1.75"});
  for (const char* end : {"0;0;0", "3;0;0"}) typed(end);
  script.key("z_enter");
  for (const char* end : {"0;5;0", "3;5;0"}) typed(end);
  script.key("z_enter").key("p_nop");
  run_tool(tool_unit_stairway);
  expect_clean_surface();

  const auto all_elems = elements();
  ASSERT_EQ(all_elems.size(), 30u);
  // The values in the order they are asked; the last one is the top level, base 0 + height 1.75.
  const ArchgenStair st{1.0, 0.2, 0.03, 10, 0.0, 1.75};
  const auto treads = archgen_stair_steps(Q(0, 0), Q(3, 0), st);
  for (int k = 0; k < 10; ++k) {
    SCOPED_TRACE(k);
    const auto* m = elem_as<MeshElem>(all_elems[k]);
    expect_mesh(m, treads[k]);
    EXPECT_EQ(m->material, "Oak");
  }
  const auto* circle = elem_as<ArcElem>(all_elems[10]);
  ASSERT_NE(circle, nullptr);
  EXPECT_EQ(circle->centre.x, 0.0);
  EXPECT_EQ(circle->centre.y, 0.0);
  EXPECT_EQ(circle->radius_x, 0.05);
  EXPECT_EQ(circle->radius_y, 0.05);
  EXPECT_EQ(circle->sweep, GEOM_TWO_PI);
  struct L {
    double x1, y1, x2, y2;
  };
  const L lines[4] = {{0, 0, 3, 0}, {3, 0, 2.9, 0.1}, {3, 0, 2.9, -0.1}, {2.9, 0.1, 2.9, -0.1}};
  for (int k = 0; k < 4; ++k) {
    SCOPED_TRACE(k);
    const auto* l = elem_as<LineElem>(all_elems[11 + k]);
    ASSERT_NE(l, nullptr);
    EXPECT_NEAR(l->p1.x, lines[k].x1, 1e-12);
    EXPECT_NEAR(l->p1.y, lines[k].y1, 1e-12);
    EXPECT_NEAR(l->p2.x, lines[k].x2, 1e-12);
    EXPECT_NEAR(l->p2.y, lines[k].y2, 1e-12);
  }
  for (const ElemHeader* e : all_elems) {
    EXPECT_EQ(e->pen, 3);
    EXPECT_EQ(e->layer, 0);
  }
  // Each stairway is one group of its own.
  const uint16_t first = all_elems[0]->group, second = all_elems[15]->group;
  EXPECT_NE(first, 0);
  EXPECT_NE(second, 0);
  EXPECT_NE(first, second);
  for (int k = 0; k < 30; ++k) EXPECT_EQ(all_elems[k]->group, k < 15 ? first : second) << k;
  expect_meshes_closed_and_inward();

  // One undo step per stairway, all 15 elements each.
  EXPECT_EQ(undo_used, 2);
  undo_step_back();
  ASSERT_EQ(elements().size(), 15u);
  for (const ElemHeader* e : elements()) EXPECT_EQ(e->group, first);
  undo_step_back();
  EXPECT_TRUE(elements().empty());
  undo_step_forward();
  EXPECT_EQ(elements().size(), 15u);
}

// With 0 steps, only the 5 symbol elements are made, still grouped and still one undo step. In the
// second run, the counts 100001, 501, 1e9, -1 and 2.5 are each refused, and the run ends at the
// same prompt, leaving the first stairway alone.
TEST_F(ArchgenToolTest, StairwayWithoutStepsIsItsSymbolAloneAndTooManyStepsAreRefused) {
  values({"1", "0.2", "0.03", "0", "0", "1.75"});
  for (const char* end : {"0;0;0", "3;0;0"}) typed(end);
  script.key("z_enter").key("p_nop");
  run_tool(tool_unit_stairway);
  ASSERT_EQ(elements().size(), 5u);
  EXPECT_TRUE(all<MeshElem>().empty());
  for (const ElemHeader* e : elements()) EXPECT_NE(e->group, 0);
  EXPECT_EQ(undo_used, 1);
  expect_clean_surface();

  ui.calls.clear();
  values({"1", "0.2", "0.03", "100001", "501", "1e9", "-1", "2.5"});
  script.key("p_nop");
  run_tool(tool_unit_stairway);
  EXPECT_EQ(errors(), std::vector<std::string>(5, "error Enter a number from 0 to 500."));
  EXPECT_EQ(shown().back(), "Number of steps:");
  EXPECT_EQ(elements().size(), 5u);
}

class ArchgenFrameTest : public ArchgenToolTest {
 protected:
  // Recording UNDO_CLEAR after building the wall makes undo_used count only what the tool does.
  void SetUp() override {
    ArchgenToolTest::SetUp();
    // A wall along x, 0.3 thick, with an opening from 1 to 2.2 (sill 1,
    // head 2) and a stop 0.05 wide and 0.1 deep.
    wall = with_opening(axis_wall(0, 0, 5, 0), 1, 2.2, 0.05, 0.1);
    undo_record(UNDO_CLEAR, 0);
    redraw();
  }
  WallElem* wall = nullptr;
};

// The click at (1.6, 0) lies on the wall's axis inside the opening from 1 to 2.2. One mullion and
// one transom give 2 × 2 glazed fields, hence 4 glass boxes. The wall itself stays outside the
// frame's group. After the frame is made, Select Opening: is shown again, and the run ends there.
TEST_F(ArchgenFrameTest, OneMullionAndOneTransomMakeThirteenBoxesInOneGroupAndOneUndoStep) {
  ASSERT_NE(wall, nullptr);
  const auto before = drawing_state();
  values({"1", "1"});
  script.click_world(1, 1.6, 0).key("p_nop");
  run_tool(tool_unit_profile);
  expect_clean_surface();

  const auto m = all<MeshElem>();
  ASSERT_EQ(m.size(), 13u);
  // 0.08 is the profile size the tool takes when the test does not set one.
  const auto want = archgen_window_frame(wall->openings[0], 1, 1, 0.08);
  int glass = 0;
  for (std::size_t k = 0; k < m.size(); ++k) {
    SCOPED_TRACE(k);
    expect_mesh(m[k], want[k].mesh);
    EXPECT_EQ(m[k]->material, want[k].glazing ? "Glas" : "Oak");
    glass += m[k]->material == "Glas";
    EXPECT_EQ(m[k]->group, m[0]->group);
  }
  EXPECT_EQ(glass, 4);
  EXPECT_NE(m[0]->group, 0);
  EXPECT_EQ(walls()[0]->group, 0);
  expect_meshes_closed_and_inward();
  EXPECT_EQ(shown(), (std::vector<std::string>{
                         "Number of monials:", "Number of transoms:", "Select Opening:", "Select Opening:"}));
  EXPECT_EQ(undo_used, 1);
  undo_step_back();
  EXPECT_EQ(drawing_state(), before);
}

// profile_size and glazing_material are read when the tool runs, so changes made before the run
// show in its meshes.
TEST_F(ArchgenFrameTest, TheProfileSizeAndGlazingMaterialAreTheCurrentOnes) {
  profile_size = 0.1;
  glazing_material = "Float";
  values({"0", "0"});
  script.click_world(1, 1.6, 0).key("p_nop");
  run_tool(tool_unit_profile);
  const auto m = all<MeshElem>();
  const auto want = archgen_window_frame(wall->openings[0], 0, 0, 0.1);
  ASSERT_EQ(m.size(), want.size());
  for (std::size_t k = 0; k < m.size(); ++k) {
    expect_mesh(m[k], want[k].mesh);
    EXPECT_EQ(m[k]->material, want[k].glazing ? "Float" : "Oak") << k;
  }
}

// Counts outside 0 to 100, non-integers, text and empty input are refused, each with one error. In
// {"50000", "101", "0", "1e9"}, 0 is taken for the mullions and 1e9 is refused for the transoms,
// which makes 3 errors. The run always ends at a count prompt, never at Select Opening:.
TEST_F(ArchgenFrameTest, NegativeOrTooManyCountsAreRefusedBeforeAnyPick) {
  struct Case {
    std::vector<const char*> values;
    std::size_t refused;
  };
  const std::vector<Case> cases = {
      {{"-1"}, 1},
      {{"2", "-1"}, 1},
      {{"50000", "101", "0", "1e9"}, 3},
      {{"1.5", "abc", ""}, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.values.size());
    ui.calls.clear();
    values(c.values);
    script.key("p_nop");
    run_tool(tool_unit_profile);
    EXPECT_EQ(errors(), std::vector<std::string>(c.refused, "error Enter a number from 0 to 100."));
    EXPECT_EQ(shown().size(), c.values.size() + 1);
    EXPECT_NE(shown().back(), "Select Opening:");
    EXPECT_TRUE(all<MeshElem>().empty());
  }
}

// A frame needs room for each field and row beside its profiles: with
// profiles as wide as a field, or a row, the opening is refused and another
// asked for. The opening is 1.2 wide plus two stops of 0.05 (1.3) and 1 high.
TEST_F(ArchgenFrameTest, ProfilesThatFillAFieldOrARowRefuseTheOpening) {
  struct Case {
    const char* mullions;
    const char* transoms;
    double profile;
    bool made;
  };
  const Case cases[] = {
      // 12 fields of (1.3 - 0.1) / 12 = 0.1: no room beside a profile of 0.1.
      {"11", "0", 0.1, false},
      {"12", "0", 0.1, false},  // fields of 1.2 / 13 = 0.092
      {"10", "0", 0.1, true},   // fields of 1.2 / 11 = 0.109
      // Rows of (1 - 0.2) / 4 = 0.2 beside profiles of 0.2.
      {"0", "3", 0.2, false},
      {"0", "4", 0.2, false},  // rows of 0.16
      {"0", "2", 0.2, true},   // rows of 0.267
      {"0", "0", 1.0, false},  // a profile as high as the opening
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.mullions) + " " + c.transoms);
    ui.calls.clear();
    profile_size = c.profile;
    values({c.mullions, c.transoms});
    script.click_world(1, 1.6, 0).key("p_nop");
    run_tool(tool_unit_profile);
    EXPECT_EQ(all<MeshElem>().empty(), !c.made);
    EXPECT_EQ(errors(), c.made
                            ? std::vector<std::string>{}
                            : std::vector<std::string>{"error The profiles do not fit into this opening."});
    expect_meshes_closed_and_inward();
    // Freeing the elements also removes the wall, so it is built again for the next case.
    elem_free_all();
    wall = with_opening(axis_wall(0, 0, 5, 0), 1, 2.2, 0.05, 0.1);
    redraw();
  }
}

}  // namespace

namespace {

// Every value a generator asks once refuses what no building part can be
// and asks again; the part is then made from the values finally taken.
TEST_F(ArchgenToolTest, EveryValueRefusesWhatNoPartCanBeAndAsksAgain) {
  // The range messages each prompt refuses with; each case names the one its prompt gives.
  const char* const size = "error Enter a number above 0.0000m and at most 1000.0000m.";
  const char* const level = "error Enter a number from -100000.0000m to 100000.0000m.";
  const char* const height = "error Enter a number above 0.0000m and at most 100000.0000m.";
  const char* const nosing = "error Enter a number from 0.0000m to 1.0000m.";
  const char* const steps = "error Enter a number from 0 to 500.";
  // Texts no prompt takes: no number, part of one, or none a double holds.
  const std::vector<const char*> garbage = {"", "abc", "nan", "1e999", "12abc", "1.500,5", "5,400,000"};
  struct Prompt {
    const char* refused_message;
    std::vector<const char*> refused;  // besides the garbage
    const char* taken;
  };
  struct Case {
    const char* name;
    void (*tool)();
    std::vector<Prompt> prompts;
    std::function<void()> points;
    std::function<SolidMesh()> want;  // the first mesh made
  };
  const std::vector<Case> cases = {
      {"round pillar",
       tool_unit_rpillar,
       {{size, {"0", "-0.4", "1001", "1e9"}, "0.4"},
        {level, {"100001", "-1e9"}, "0.5"},
        {height, {"0", "-1", "1e9"}, "3"}},
       [this] {
         typed("1;1;0");
         script.key("z_enter");
       },
       [] { return archgen_round_pillar(1, 1, 0.2, 0.5, 3.5); }},
      {"pillar",
       tool_unit_pillar,
       {{size, {"0", "-1", "5400000"}, "0.3"},
        {size, {"-0.2", "1000.5"}, "0.2"},
        {level, {"1e9"}, "-2"},
        {height, {"0", "-1"}, "3"}},
       [this] {
         typed("2;1;0");
         script.key("z_enter");
       },
       [] { return archgen_pillar(2, 1, 0.3, 0.2, -2, 1); }},
      {"beam",
       tool_unit_beam,
       {{size, {"-1", "0"}, "0,2"}, {level, {"1e9"}, "2.5"}, {height, {"-0.3", "0"}, " 0.3 "}},
       [this] {
         typed("0;0;0");
         typed("4;3;0");
         script.key("z_enter");
       },
       [] { return archgen_beam(Q(0, 0), Q(4, 3), 0.2, 2.5, 2.8); }},
      {"stairway",
       tool_unit_stairway,
       {{size, {"-1", "0"}, "1"},
        {size, {"-0.2", "0"}, "0.2"},
        {nosing, {"-1", "1.5"}, "0.03"},
        {steps, {"-1", "501", "1e9", "2.5", "10.5"}, "10"},
        {level, {"1e9", "-100000.5"}, "100"},
        {height, {"0", "-1.75"}, "1.75"}},
       [this] {
         typed("0;0;0");
         typed("3;0;0");
         script.key("z_enter");
       },
       [] {
         return archgen_stair_steps(Q(0, 0), Q(3, 0), ArchgenStair{1.0, 0.2, 0.03, 10, 100.0, 101.75})[0];
       }},
      {"ceiling",
       tool_unit_ceiling,
       {{level, {"1e9"}, "2.75"}, {height, {"0", "-0.2"}, "0.2"}},
       [this] {
         for (Point2 q : {Q(0, 0), Q(4, 0), Q(4, 4), Q(0, 4), Q(0, 0)}) click_confirm(q.x, q.y);
       },
       [] {
         return archgen_ceiling({Q(0, 0), Q(4, 0), Q(4, 4), Q(0, 4)}, 2.75, 2.95);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui.calls.clear();
    std::vector<std::string> want_errors;
    std::vector<std::string> want_prompts;
    // Each prompt gets the garbage, then its own refusals, then the value it takes. Every refused
    // text expects one error of that prompt's message, in order. The beam shows that "0,2" and "
    // 0.3 " are taken as 0.2 and 0.3, while "1.500,5" is refused. The pillar's level -2 with
    // height 3 gives top 1; the stairway's level 100 with height 1.75 gives top 101.75.
    for (const Prompt& p : c.prompts) {
      std::vector<const char*> refused = garbage;
      refused.insert(refused.end(), p.refused.begin(), p.refused.end());
      values(refused);
      script.value(p.taken);
      want_errors.insert(want_errors.end(), refused.size(), p.refused_message);
    }
    c.points();
    script.key("p_nop");
    run_tool(c.tool);
    EXPECT_EQ(errors(), want_errors);
    const auto m = all<MeshElem>();
    ASSERT_FALSE(m.empty());
    expect_mesh(m[0], c.want());
    expect_meshes_closed_and_inward();
    expect_clean_surface();
    elem_free_all();
    redraw();
  }
}

// abc, 1e9 and -100001 are refused at the base with the level message, and 0 is taken. Both
// heights refuse the whole list before taking 2.5 and 1.5, so the gable lies at 4.
TEST_F(ArchgenToolTest, AGableWallRefusesABaseOrHeightsNoWallCanHave) {
  const std::vector<const char*> refused = {"", "abc", "nan", "1e999", "12abc", "-1", "0", "1e9"};
  values({"abc", "1e9", "-100001", "0"});
  values(refused);
  script.value("2.5");
  values(refused);
  script.value("1.5");
  typed("0;0;0");
  typed("6;4;0");
  script.key("z_enter").key("p_nop");
  run_tool(tool_unit_gablewall);
  std::vector<std::string> want(3, "error Enter a number from -100000.0000m to 100000.0000m.");
  want.insert(want.end(), 2 * refused.size(), "error Enter a number above 0.0000m and at most 100000.0000m.");
  EXPECT_EQ(errors(), want);
  const auto w = walls();
  ASSERT_EQ(w.size(), 1u);
  for (int k = 0; k < 4; ++k) {
    EXPECT_EQ(w[0]->corner[k].z, 0.0);
    EXPECT_EQ(w[0]->corner[k + 4].z, 2.5);
  }
  expect_point3(w[0]->gable_a, 3, 0, 4);
}

}  // namespace
