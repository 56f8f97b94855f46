// When memory runs out while the joints of the walls an edit changed are
// fitted again (for the re-fit's own work, or for the undo record of a wall
// it would change), no wall is left half fitted: the edit is taken back
// whole, the drawing is as before it, no undo or redo step is left of it,
// and an error box says so. Each allocation of the re-fit is made to fail
// in turn, until one run needs none of them to fail.

#include <string>
#include <vector>

#include "failing_alloc.h"
#include "joined_house_fixture.h"
#include "model/redraw.h"
#include "model/xform.h"

namespace {

using namespace joined_house;

const char* const undone_text =
    "error The walls could not be joined again for lack of memory: the edit was undone.";

class WallJointsMemoryTest : public JoinedHouseTest {
 protected:
  // The inner wall of the T house moved 3 m east, past the cross wall's
  // middle, and its joints fitted again with every allocation but the one
  // after skip succeeding (none failing with a negative skip). The model's
  // screen updates are silent meanwhile. Whether the re-fit finished.
  bool moved_inner_wall(long skip, bool& failed) {
    wall(INNER)->mark = 1;
    const WallJointPlan plan = wall_joints_of_marked();
    undo_record(UNDO_CHANGE, 0);
    xform_move_marked(3, 0, 0);
    const RedrawTable shown = redraw_install(RedrawTable{});
    failing_alloc::fail_after(skip);
    const bool done = wall_joints_refit(plan);
    failed = failing_alloc::failed();
    failing_alloc::off();
    redraw_install(shown);
    for (ElemHeader* e : elements()) e->mark = 0;
    return done;
  }
};

TEST_F(WallJointsMemoryTest, ARefitThatRunsOutOfMemoryUndoesTheEditAndSaysSo) {
  // Without a failure: the cross wall, which stood on the inner wall's
  // east face at its west end, is cut where the inner wall now stands.
  house(false);
  bool failed = false;
  ASSERT_TRUE(moved_inner_wall(-1, failed));
  expect_plan(wall(CROSS),
              {{9 + IW, 4.5 - IW, 0}, {12 - T, 4.5 - IW, 0}, {12 - T, 4.5 + IW, 0}, {9 + IW, 4.5 + IW, 0}});
  EXPECT_EQ(open_ends(), std::vector<std::string>{});
  EXPECT_EQ(connectable(), (std::vector<std::pair<int, int>>{}));
  const auto fitted = drawing_state();
  elem_free_all();
  undo_record(UNDO_CLEAR, 0);

  int undone = 0;
  for (long skip = 0;; ++skip) {
    SCOPED_TRACE("allocation " + std::to_string(skip) + " fails");
    house(false);
    const auto before = drawing_state();
    ui.calls.clear();
    const bool done = moved_inner_wall(skip, failed);
    if (done) {
      EXPECT_EQ(drawing_state(), fitted);
      EXPECT_EQ(errors(), std::vector<std::string>{});
      EXPECT_EQ(undo_used, 1);
    } else {
      ++undone;
      EXPECT_TRUE(failed);
      EXPECT_EQ(drawing_state(), before);
      EXPECT_EQ(errors(), std::vector<std::string>{undone_text});
      EXPECT_EQ(undo_used, 0);
      EXPECT_EQ(undo_undone, 0);
    }
    elem_free_all();
    undo_record(UNDO_CLEAR, 0);
    if (!failed || HasFailure()) break;
  }
  EXPECT_GT(undone, 0);
}

}  // namespace
