// Storeys drawn on layers of their own share their wall lines: the upper
// storey's outer walls stand exactly over the lower ones, its inner wall
// elsewhere. Walls join and follow only walls of their own layer, so an
// edit of the lower storey's walls leaves every element of the upper
// storey as it was, shown or hidden, and the lower storey comes out as the
// same edit gives in a drawing that holds that storey alone.

#include <algorithm>
#include <map>
#include <regex>
#include <string>
#include <vector>

#include "joined_house_fixture.h"
#include "model/layers.h"
#include "tools/edit_tools.h"

namespace {

using namespace joined_house;

// The upper storey's walls: the outer walls of the house and an inner
// wall along x = 4.
enum UpperName { UP_SOUTH = 11, UP_NORTH, UP_WEST, UP_EAST, UP_INNER };

struct StoreyEdit {
  const char* name;
  void (*tool)();
  std::vector<int> selected;
  std::vector<std::string> steps;
  bool picks;  // the edit picks a wall where the storeys' walls lie over each other
};

class WallStoreysTest : public JoinedHouseTest {
 protected:
  void upper_storey(bool shown) {
    std::vector<WallElem*> up = {
        plan_wall({{0, 0}, {12, 0}, {12, T}, {0, T}}, UP_SOUTH),
        plan_wall({{0, 9 - T}, {12, 9 - T}, {12, 9}, {0, 9}}, UP_NORTH),
        plan_wall({{T, T}, {T, 9 - T}, {0, 9 - T}, {0, T}}, UP_WEST),
        plan_wall({{12, T}, {12, 9 - T}, {12 - T, 9 - T}, {12 - T, T}}, UP_EAST),
        plan_wall({{4 + IW, T}, {4 + IW, 9 - T}, {4 - IW, 9 - T}, {4 - IW, T}}, UP_INNER),
    };
    for (WallElem* w : up) w->layer = 1;
    cur_layer = 1;
    tool_wall_connect_all();
    cur_layer = 0;
    layers[1].shown = shown ? 1 : 0;
    undo_record(UNDO_CLEAR, 0);
    pending_command = "nop";
  }

  // The elements of one layer as drawing_state gives them, without the
  // group numbers (copies are numbered after every group in use).
  static std::vector<std::string> layer_state(int layer) {
    const std::regex group(" group [0-9]+");
    const std::string tag = " layer " + std::to_string(layer) + " ";
    std::vector<std::string> out;
    for (const std::string& s : drawing_state())
      if (s.find(tag) != std::string::npos) out.push_back(std::regex_replace(s, group, ""));
    std::sort(out.begin(), out.end());
    return out;
  }

  // Outline ends on a layer that no other segment of that layer meets.
  static std::vector<std::string> open_ends_on(int layer) {
    std::map<std::pair<long long, long long>, int> ends;
    auto key = [](const Point2& p) {
      return std::make_pair(std::llround(p.x * 1e6), std::llround(p.y * 1e6));
    };
    for (WallElem* w : walls())
      if (w->layer == layer)
        for (const WallSegment& g : w->segments) {
          ++ends[key(g.start)];
          ++ends[key(g.end)];
        }
    std::vector<std::string> out;
    for (const auto& [p, n] : ends)
      if (n % 2 == 1) out.push_back(std::to_string(p.first * 1e-6) + ";" + std::to_string(p.second * 1e-6));
    return out;
  }

  void play(const StoreyEdit& e) {
    redraw();
    if (!e.selected.empty()) select(e.selected);
    type_steps(e.steps);
    run_tool(e.tool);
  }

  void reset() {
    undo_record(UNDO_CLEAR, 0);
    elem_free_all();
    layers[1].shown = 1;
    ui.calls.clear();
  }
};

TEST_F(WallStoreysTest, AnEditOfOneStoreyLeavesTheOtherStoreysWallsAlone) {
  const StoreyEdit edits[] = {
      {"the inner wall moved under the upper one",
       tool_edit_move,
       {INNER},
       {"p 6;4", "p 4;4", "k z_enter", "k p_nop"},
       false},
      {"the inner wall moved 0.4 m",
       tool_edit_move,
       {INNER},
       {"p 6;4", "p 5.6;4", "k z_enter", "k p_nop"},
       false},
      {"the inner wall deleted", tool_edit_delete, {INNER}, {}, false},
      {"a series of three at 1 m west",
       tool_edit_series,
       {INNER},
       {"v 3", "p 6;4", "p 5;4", "k z_enter"},
       false},
      {"the inner wall mirrored about x = 5",
       tool_edit_mirror,
       {INNER},
       {"p 5;1", "p 5;5", "k z_enter"},
       false},
      {"the inner wall scaled to 0.4 of its length",
       [] { tool_edit_stretch(0); },
       {INNER},
       {"p 6;0.365", "k z_enter", "v 1", "v 0.4", "v 1"},
       false},
      {"a piece of the south wall erased around x = 4",
       tool_wall_erase,
       {},
       {"c 8 0.1", "p 3.5;0.18", "p 4.5;0.18", "k z_enter", "k p_nop"},
       true},
  };
  for (const StoreyEdit& e : edits) {
    SCOPED_TRACE(e.name);
    // The same edit on the lower storey alone.
    house(false);
    if (HasFatalFailure()) return;
    play(e);
    const std::vector<std::string> alone = layer_state(0);
    EXPECT_EQ(open_ends_on(0), std::vector<std::string>{});
    reset();
    for (bool shown : {false, true}) {
      // A pick where the storeys lie over each other would find either.
      if (e.picks && shown) continue;
      SCOPED_TRACE(shown ? "the upper storey shown" : "the upper storey hidden");
      house(false);
      upper_storey(shown);
      const std::vector<std::string> upper = layer_state(1);
      play(e);
      EXPECT_EQ(layer_state(1), upper);
      EXPECT_EQ(layer_state(0), alone);
      EXPECT_EQ(open_ends_on(0), std::vector<std::string>{});
      EXPECT_EQ(open_ends_on(1), std::vector<std::string>{});
      reset();
    }
  }
}

}  // namespace
