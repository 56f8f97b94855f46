// A long wall with windows and many walls standing on its faces: each
// partner is joined to it unless it stands in front of a window, by
// Connect -All and again after the long wall is moved. Its outline is
// long enough to be searched by place along its axis, and only the windows
// where a partner stands are looked at again for each partner: the
// decisions must be those of looking at every window.

#include <cmath>
#include <string>
#include <vector>

#include "model/xform.h"
#include "support/wall_fixture.h"
#include "wall_tool_fixture.h"

namespace {

class WallManyOpeningsTest : public WallToolTest {};

// The long wall along y = 0 from x 0 to 40, 0.3 thick (faces y = -0.15 and
// 0.15), with windows from 10 k + 2 to 10 k + 3 (stop 0.05 wide, 0.1 deep,
// so the inner face's gap is 1.1 m wide). Walls of 0.12 m, 2 m long, on
// its north face at every x = k + 0.5, and two on its south face at x =
// 12.5 (in front of a window) and 13.5. A partner whose foot (x +- 0.06)
// reaches into a window's gap is not joined.
TEST_F(WallManyOpeningsTest, EveryPartnerNotInFrontOfAWindowIsJoinedAndStaysJoinedWhenTheWallMoves) {
  WallElem* wall = axis_wall(0, 0, 40, 0, 0.3);
  for (int k = 0; k < 4; ++k) {
    wall = with_opening(wall, 10 * k + 2, 10 * k + 3, 0.05, 0.1);
    ASSERT_NE(wall, nullptr);
  }
  for (int k = 0; k < 40; ++k) axis_wall(k + 0.5, 0.15, k + 0.5, 2.15, 0.12);
  axis_wall(12.5, -0.15, 12.5, -2.15, 0.12);
  axis_wall(13.5, -0.15, 13.5, -2.15, 0.12);
  redraw();
  ui.calls.clear();
  tool_wall_connect_all();

  auto long_wall = [] {
    for (WallElem* w : walls())
      if (w->openings.size() == 4) return w;
    return static_cast<WallElem*>(nullptr);
  };
  auto check = [&](const char* when) {
    SCOPED_TRACE(when);
    WallElem* lw = long_wall();
    ASSERT_NE(lw, nullptr);
    // Partners are told apart by the middle of their plan.
    for (WallElem* p : walls()) {
      if (p == lw) continue;
      const double x = (p->corner[0].x + p->corner[2].x) / 2, y = p->corner[0].y + p->corner[2].y;
      // In front of a window: on the north face at x = 2.5, 12.5, 22.5,
      // 32.5; on the south face at 12.5.
      const bool in_front =
          std::fabs(std::fmod(x, 10.0) - 2.5) < 1e-9 && (y > 0 || std::fabs(x - 12.5) < 1e-9);
      EXPECT_EQ(wall_joined(*lw, *p), !in_front) << "partner at " << x << (y > 0 ? " north" : " south");
    }
    EXPECT_EQ(wall_open_ends(), std::vector<std::string>{});
  };
  check("connected");

  // The long wall moved 0.05 m north, as the Move tool moves it.
  for (WallElem* w : walls()) w->mark = w == long_wall() ? 1 : 0;
  const WallJointPlan plan = wall_joints_of_marked();
  undo_record(UNDO_CHANGE, 0);
  xform_move_marked(0, 0.05, 0);
  ASSERT_TRUE(wall_joints_refit(plan));
  for (WallElem* w : walls()) w->mark = 0;
  check("moved");
}

}  // namespace
