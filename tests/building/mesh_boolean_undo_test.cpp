// The undo history around a boolean of walls: a pass that gives no result
// leaves the history as it was, also when all its steps are used; one that
// succeeds adds the operation's own steps only.

#include <gtest/gtest.h>

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "building/solid/mesh_boolean.h"
#include "building/solid/solid_mesh.h"
#include "model/undo.h"
#include "solid_tool_fixture.h"
#include "support/recording_process.h"
#include "support/temp_folder.h"
#include "wall_tool_fixture.h"

namespace {

MeshElem* cuboid(double x0, double y0, double z0, double x1, double y1, double z1) {
  SolidMesh s = solid_cuboid(x0, y0, x1, y1, z0, z1);
  elem_new_mesh(0, 1, 1, s.vertex_count(), s.face_count(), s.face_sizes.data(), s.vertices.data(),
                s.indices.data(), "Glass", 0);
  return elem_as<MeshElem>(elem_list_tail);
}

// The bits of the recorded steps, oldest first.
std::vector<uint32_t> history() {
  std::vector<uint32_t> masks;
  for (int i = 0; i < undo_used; ++i) masks.push_back(undo_steps[i].mask);
  return masks;
}

class MeshBooleanUndo : public MeshBooleanToolTest {
 protected:
  // Fills every undo step with a line drawn after the operands.
  void fill_history() {
    for (int i = 0; i < UNDO_STEPS; ++i) {
      elem_new_line(3, 0, 0, 100 + i, 0, 100 + i, 1);
      undo_record(UNDO_CREATED, 1);
    }
    ASSERT_EQ(undo_used, UNDO_STEPS);
  }
  // Takes every step back: the lines go, the drawing the steps began with
  // stays.
  void undo_all() {
    for (int i = 0; i < undo_used; ++i) undo_step_back();
    ASSERT_EQ(undo_undone, undo_used);
  }
  TempFolder dir;
};

// Whatever operands and however the pass fails: the drawing and all 32
// steps as they were, each still to be taken back.
TEST_F(MeshBooleanUndo, APassWithoutResultLeavesAFullHistoryAsItWas) {
  dir.make_folder("tmp");
  struct Case {
    const char* what;
    bool first_wall, second_wall;
    int mode;
    bool tool_fails;  // else the real tool, whose result is empty
  };
  const Case cases[] = {
      {"the tool fails, a wall first", true, false, MESH_BOOLEAN_UNION, true},
      {"the tool fails, a wall second", false, true, MESH_BOOLEAN_DIFFERENCE, true},
      {"the tool fails, two walls", true, true, MESH_BOOLEAN_UNION, true},
      {"nothing shared, a wall first", true, false, MESH_BOOLEAN_INTERSECTION, false},
      {"nothing shared, two walls far apart", true, true, MESH_BOOLEAN_INTERSECTION, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ElemHeader* a =
        c.first_wall ? static_cast<ElemHeader*>(axis_wall(0, 0, 4, 0)) : cuboid(0, -1, 1, 1, 1, 2);
    ElemHeader* b =
        c.second_wall ? static_cast<ElemHeader*>(axis_wall(0, 50, 4, 50)) : cuboid(20, 20, 0, 21, 21, 1);
    const std::vector<ElemHeader*> operands = elements();
    fill_history();
    const auto before = drawing_state();
    const std::vector<uint32_t> steps = history();
    {
      std::optional<RecordingProcess> tool;
      if (c.tool_fails) tool.emplace().answer(true, 1);
      testing::internal::CaptureStdout();
      EXPECT_EQ(mesh_boolean(c.mode, a, b, (dir / "tmp").string()), 0);
      testing::internal::GetCapturedStdout();
    }
    EXPECT_EQ(drawing_state(), before);
    EXPECT_EQ(history(), steps);
    EXPECT_EQ(undo_undone, 0);
    undo_all();
    EXPECT_EQ(elements(), operands);
    undo_record(UNDO_CLEAR, 0);
    drawing_free();
    ui.calls.clear();
  }
}

// A boolean of a wall and a box takes two steps, the operands' removal and
// the result: the two oldest steps go, and taking the two back gives the
// wall and the box again.
TEST_F(MeshBooleanUndo, ASuccessfulPassAddsItsOwnStepsOnly) {
  dir.make_folder("tmp");
  WallElem* w = axis_wall(0, 0, 4, 0);
  MeshElem* box = cuboid(1, -1, 1, 2, 1, 2);
  fill_history();
  const auto before = drawing_state();
  const std::vector<uint32_t> steps = history();
  testing::internal::CaptureStdout();
  ASSERT_EQ(mesh_boolean(MESH_BOOLEAN_UNION, w, box, (dir / "tmp").string()), 1);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(undo_used, UNDO_STEPS);
  const std::vector<uint32_t> after = history();
  EXPECT_EQ(std::vector<uint32_t>(after.begin(), after.end() - 2),
            std::vector<uint32_t>(steps.begin() + 2, steps.end()));
  undo_step_back();
  undo_step_back();
  EXPECT_EQ(drawing_state(), before);
}

}  // namespace
