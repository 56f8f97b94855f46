// The joints an edit plans are looked up among the walls of the drawing,
// which are kept from one edit to the next instead of being sought again
// in the whole list. Whatever happened to the list in between (walls
// deleted, brought back by undo and redo, appended, the list freed, more
// changes than are remembered one by one), the plan names the walls that
// are in the list now and no other.

#include <algorithm>
#include <set>
#include <vector>

#include "joined_house_fixture.h"
#include "model/undo.h"

namespace {

using namespace joined_house;

class WallJointsListTest : public JoinedHouseTest {
 protected:
  // The partners the plan gives the inner wall when it alone is marked,
  // by group; each partner must be a wall of the list as it is now.
  std::multiset<int> inner_partners() {
    for (ElemHeader* e : elements()) e->mark = 0;
    WallElem* inner = wall(INNER);
    inner->mark = 1;
    const WallJointPlan plan = wall_joints_of_marked();
    inner->mark = 0;
    const std::vector<WallElem*> now = walls();
    std::multiset<int> groups;
    for (const WallJointPlan::Wall& w : plan.walls) {
      EXPECT_NE(std::find(now.begin(), now.end(), w.wall), now.end());
      for (const WallElem* p : w.partners) EXPECT_NE(std::find(now.begin(), now.end(), p), now.end());
      if (w.wall != inner) continue;
      for (const WallElem* p : w.partners) groups.insert(p->group);
    }
    return groups;
  }

  // Deletes the named wall as Delete does, with its undo step.
  static void delete_wall(int name) {
    for (ElemHeader* e : elements()) e->mark = 0;
    wall(name)->mark = 1;
    undo_record(UNDO_DELETE, 0);
    elem_purge_marked();
  }
};

const std::multiset<int> with_cross{SOUTH, NORTH, CROSS};
const std::multiset<int> without_cross{SOUTH, NORTH};

TEST_F(WallJointsListTest, DeleteUndoRedoAndAppendAreFollowed) {
  house(false);
  EXPECT_EQ(inner_partners(), with_cross);
  delete_wall(CROSS);
  EXPECT_EQ(inner_partners(), without_cross);
  // Undo links the saved record of the cross wall in again at the end.
  undo_step_back();
  ASSERT_NE(wall(CROSS), nullptr);
  EXPECT_EQ(inner_partners(), with_cross);
  undo_step_forward();
  EXPECT_EQ(wall(CROSS), nullptr);
  EXPECT_EQ(inner_partners(), without_cross);
  undo_step_back();
  // A copy of the cross wall appended, joined to the inner wall as the
  // cross wall is.
  ASSERT_EQ(elem_append_copy(wall(CROSS)), 1);
  const std::multiset<int> two_crosses{SOUTH, NORTH, CROSS, CROSS};
  EXPECT_EQ(inner_partners(), two_crosses);
  // Both cross walls go at once, and come back.
  for (ElemHeader* e : elements()) e->mark = e->group == CROSS ? 1 : 0;
  undo_record(UNDO_DELETE, 0);
  elem_purge_marked();
  EXPECT_EQ(inner_partners(), without_cross);
  undo_step_back();
  EXPECT_EQ(inner_partners(), two_crosses);
}

TEST_F(WallJointsListTest, AFreedListAndALongGapStartOver) {
  house(false);
  EXPECT_EQ(inner_partners(), with_cross);
  // A new drawing in the place of the old one: the records may come back
  // at the addresses of the old ones.
  elem_free_all();
  undo_record(UNDO_CLEAR, 0);
  house(true);
  EXPECT_EQ(inner_partners(), with_cross);
  // The cross wall deleted, then more changes than are remembered one by
  // one before the next plan.
  delete_wall(CROSS);
  ElemHeader* south = wall(SOUTH);
  for (uint64_t i = 0; i <= ELEM_JOURNAL_SIZE; ++i) elem_touch(south);
  EXPECT_EQ(inner_partners(), without_cross);
  // Undo brings the saved cross wall back among as many remembered changes.
  undo_step_back();
  for (uint64_t i = 0; i <= ELEM_JOURNAL_SIZE; ++i) elem_touch(south);
  EXPECT_EQ(inner_partners(), with_cross);
}

}  // namespace
