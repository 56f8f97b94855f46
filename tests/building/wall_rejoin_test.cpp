// A wall moved so that its end lands on a wall it was not joined to (in a
// corner, or poking through a face) is joined to that one as Connect
// joins walls: after the edit no outline is open, none runs across
// another wall, and Connect finds nothing left to join.

#include <cstdio>
#include <random>
#include <string>

#include "joined_house_fixture.h"
#include "tools/edit_tools.h"

namespace {

using namespace joined_house;

class WallRejoinTest : public JoinedHouseTest {};

TEST_F(WallRejoinTest, AWallMovedOntoAnotherWallIsJoinedToIt) {
  // The inner wall (x 6 -+ 0.0575, y T to 9 - T) moved towards the west or
  // the east wall until it overlaps that wall's inner face by a few
  // millimetres to its whole thickness, and up or down by up to 0.1.
  std::mt19937 rng(4);
  std::uniform_real_distribution<double> overlap(0.003, 2 * IW), shift(-0.1, 0.1);
  std::bernoulli_distribution coin(0.5);
  for (int n = 0; n < 12; ++n) {
    const bool mitred = n % 2 == 1, west = coin(rng);
    const double o = overlap(rng), dy = n < 4 ? 0.0 : shift(rng);
    // Where the inner wall's axis lands.
    const double x = west ? T - o + IW : 12 - T + o - IW;
    SCOPED_TRACE(testing::Message() << (mitred ? "mitred" : "T corners") << ", onto the "
                                    << (west ? "west" : "east") << " wall by " << o << ", shifted by " << dy);
    house(mitred);
    if (HasFatalFailure()) return;
    redraw();
    select({INNER});
    char to[64];
    std::snprintf(to, sizeof to, "%.17g;%.17g", x, 4 + dy);
    type_steps({"p 6;4", std::string("p ") + to, "k z_enter", "k p_nop"});
    run_tool(tool_edit_move);
    EXPECT_EQ(open_ends(), std::vector<std::string>{});
    EXPECT_EQ(crossings(), 0);
    EXPECT_EQ(connectable(), (std::vector<std::pair<int, int>>{}));
    undo_record(UNDO_CLEAR, 0);
    elem_free_all();
    ui.calls.clear();
  }
}

}  // namespace
