// The list keeps the set of its marked records as marks are written and as
// records are linked, unlinked, freed, taken back and brought back by undo
// and set aside by a load: the set always says what a walk over the list
// finds, never a record that left the list or is freed, never missing one.
// Undo takes a step back and forward again from the records that carry
// its bit, and the loops over marked records know when points may be
// marked.

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "model/elem.h"
#include "model/file_test_util.h"
#include "model/files/load_save.h"
#include "model/undo.h"
#include "model/xform.h"
#include "support/model_fixture.h"
#include "support/recording_ui.h"

namespace fs = std::filesystem;

namespace {

using MarkedSet = ModelTest;

LineElem* line_at(ElemHeader* e) { return elem_as<LineElem>(e); }

// What a walk over the list finds: the records marked 1 in list order.
std::vector<ElemHeader*> walked_marked() {
  std::vector<ElemHeader*> out;
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (e->mark == 1) out.push_back(e);
  return out;
}

// The records with any mark other than 0, by address.
std::vector<ElemHeader*> walked_any() {
  std::vector<ElemHeader*> out;
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (e->mark != 0) out.push_back(e);
  std::sort(out.begin(), out.end());
  return out;
}

std::vector<ElemHeader*> kept_any() {
  std::vector<ElemHeader*> out = elem_marked_any();
  std::sort(out.begin(), out.end());
  return out;
}

void expect_set_as_walked(const std::string& where) {
  SCOPED_TRACE(where);
  EXPECT_EQ(elem_marked(), walked_marked());
  EXPECT_EQ(kept_any(), walked_any());
  EXPECT_EQ(elem_count_marked(), static_cast<int>(walked_marked().size()));
}

// The lines of the list as (x1, y1, x2, y2), sorted: the drawing's content
// whatever the order undo leaves it in.
using Content = std::vector<std::tuple<double, double, double, double>>;
Content content() {
  Content out;
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (const LineElem* l = line_at(e)) out.emplace_back(l->p1.x, l->p1.y, l->p2.x, l->p2.y);
  std::sort(out.begin(), out.end());
  return out;
}

// Marks written in every way code writes them: 0 and 1, other values, the
// same value again, a mark copied from another record, and records whose
// mark changes while they are out of the list.
TEST_F(MarkedSet, MarksWrittenAnyWayAreKept) {
  for (int i = 0; i < 8; ++i) elem_new_line(0, 1, 0, i, 0, i, 1);
  std::vector<ElemHeader*> e = elements();
  expect_set_as_walked("none marked");
  e[5]->mark = 1;
  e[2]->mark = 1;
  e[2]->mark = 1;
  e[7]->mark = 2;  // in the set, not among those marked 1
  EXPECT_EQ(elem_marked(), (std::vector<ElemHeader*>{e[2], e[5]})) << "in list order";
  expect_set_as_walked("three marked");
  e[7]->mark = 1;
  e[5]->mark = e[0]->mark;
  expect_set_as_walked("one cleared by a copied mark");
  // Out of the list a record is in no set; its mark goes with it.
  elem_unlink(e[2]);
  expect_set_as_walked("the marked one unlinked");
  e[2]->mark = 0;
  e[2]->mark = 1;
  expect_set_as_walked("marked again while out");
  elem_link_tail(e[2]);
  EXPECT_EQ(elem_marked(), (std::vector<ElemHeader*>{e[7], e[2]})) << "linked at the tail";
  expect_set_as_walked("linked back");
  // A record assigned another's contents takes its mark.
  LineElem plain = *line_at(e[3]);
  plain.mark = 1;
  *line_at(e[3]) = plain;
  expect_set_as_walked("assigned a marked copy");
  LineElem unmarked = *line_at(e[7]);
  unmarked.mark = 0;
  *line_at(e[7]) = unmarked;
  expect_set_as_walked("assigned an unmarked copy");
  // A copy is another record: marked, but out of the list until appended.
  auto copy = e[3]->clone();
  expect_set_as_walked("a clone made");
  elem_adopt(std::move(copy));
  expect_set_as_walked("the clone appended");
  elem_append_copy(e[2]);
  expect_set_as_walked("a copy appended");
  elem_set_layer_marked(4);
  for (ElemHeader* m : walked_marked()) EXPECT_EQ(m->layer, 4);
  for (ElemHeader* u : elements()) {
    if (u->mark != 1) {
      EXPECT_EQ(u->layer, 0);
    }
  }
}

// Most of a large drawing marked, then a few: in list order either way,
// after an undo has taken records back to the tail.
TEST_F(MarkedSet, ManyOrFewMarkedComeInListOrder) {
  for (int i = 0; i < 9000; ++i) elem_new_line(0, 1, 0, i, 0, i, 1);
  std::vector<ElemHeader*> e = elements();
  for (int i = 0; i < 9000; i += 3) e[static_cast<std::size_t>(i)]->mark = 1;
  undo_record(UNDO_CHANGE, 0);
  for (ElemHeader* r : e) r->mark = 1;
  undo_step_back();  // the 3000 copies come back at the tail, unmarked
  expect_set_as_walked("all marked");
  EXPECT_EQ(elem_marked().size(), 6000u);
  for (ElemHeader* r : elements()) r->mark = r->order % 7 == 0 ? 1 : 0;
  expect_set_as_walked("one in seven marked");
  EXPECT_GT(elem_marked().size(), 1200u);
}

// Records freed in every way leave the set: a freed record found there
// would be read after its memory went back (the sanitizer build says so).
TEST_F(MarkedSet, FreedRecordsLeaveIt) {
  for (int i = 0; i < 10; ++i) elem_new_line(0, 1, 0, i, 0, i, 1);
  std::vector<ElemHeader*> e = elements();
  for (int i : {1, 3, 4, 8, 9}) e[i]->mark = 1;
  e[6]->mark = 2;
  elem_remove_last();
  expect_set_as_walked("the last removed");
  elem_purge_marked();
  EXPECT_EQ(elem_count(), 5);
  EXPECT_EQ(elem_count_marked(), 0);
  expect_set_as_walked("the marked purged");
  EXPECT_EQ(elem_marked_any(), (std::vector<ElemHeader*>{e[6]})) << "a mark of 2 is not purged";
  elem_unlink(e[6]);
  elem_destroy(e[6]);
  expect_set_as_walked("an unlinked one destroyed");
  for (ElemHeader* r : elements()) r->mark = 1;
  drawing_free();
  EXPECT_TRUE(elem_marked_any().empty());
  drawing_init();
  elem_new_line(0, 1, 0, 0, 0, 1, 1);
  elem_list_tail->mark = 1;
  expect_set_as_walked("a new drawing");
}

// Random edits with their undo steps, undos, redos and purges: after each
// the set is what a walk finds, and each undo and redo brings back the
// drawing as it was, whichever records carry the step's bit in the list
// and in the other steps.
TEST_F(MarkedSet, UndoAndRedoKeepTheSetAndTheDrawing) {
  std::mt19937 rng(5);
  auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); };
  // history[k]: the drawing after the k-th of the steps undo holds.
  std::vector<Content> history{content()};
  // A new step forgets those taken back, and the oldest beyond the limit.
  auto recording = [&] { history.resize(static_cast<std::size_t>(undo_used - undo_undone) + 1); };
  auto recorded = [&] {
    history.push_back(content());
    while (history.size() > static_cast<std::size_t>(undo_used) + 1) history.erase(history.begin());
  };
  double x = 0;
  for (int round = 0; round < 1500; ++round) {
    const std::string where = "round " + std::to_string(round);
    const int in_force = undo_used - undo_undone;
    ASSERT_EQ(content(), history[static_cast<std::size_t>(in_force)]) << where;
    for (ElemHeader* e : elements()) e->mark = pick(4) == 0 ? 1 : (pick(9) == 0 ? 2 : 0);
    expect_set_as_walked(where + " marked");
    switch (pick(6)) {
      case 0: {
        recording();
        const int n = pick(3) + 1;
        for (int i = 0; i < n; ++i, ++x) elem_new_line(0, 1, 0, x, 0, x, 1);
        undo_record(UNDO_CREATED, n);
        recorded();
        break;
      }
      case 1:
        recording();
        undo_record(UNDO_CHANGE, 0);
        for (ElemHeader* e : elem_marked()) line_at(e)->p2.y += 1;
        recorded();
        break;
      case 2:
        recording();
        undo_record(UNDO_DELETE, 0);
        elem_purge_marked();
        recorded();
        break;
      case 3:
      case 4:
        if (undo_undone < undo_used) undo_step_back();
        break;
      case 5:
        if (undo_undone > 0) undo_step_forward();
        break;
    }
    expect_set_as_walked(where + " edited");
    // The list's order is the order of its records' numbers, which the set
    // sorts by.
    for (ElemHeader* e = elem_list_head; e && e->next; e = e->next)
      ASSERT_LT(e->order, e->next->order) << where;
    if (testing::Test::HasFailure()) return;
  }
  // Every step back and forward again, all the way.
  while (undo_undone < undo_used) {
    undo_step_back();
    ASSERT_EQ(content(), history[static_cast<std::size_t>(undo_used - undo_undone)]);
    expect_set_as_walked("undone");
  }
  while (undo_undone > 0) {
    undo_step_forward();
    ASSERT_EQ(content(), history[static_cast<std::size_t>(undo_used - undo_undone)]);
    expect_set_as_walked("redone");
  }
}

// A record changed in two steps: its copy in the later step carries the
// earlier step's bit too, and after both are taken back the record itself
// waits in the later step's list with both bits. Taking the earlier step
// forward and back again must move only what is in the drawing.
TEST_F(MarkedSet, UndoMovesOnlyTheRecordsInTheDrawing) {
  elem_new_line(0, 1, 0, 0, 0, 0, 1);
  elem_new_line(0, 1, 0, 5, 0, 5, 1);
  ElemHeader* a = elem_list_head;
  for (double y : {2.0, 3.0}) {
    a->mark = 1;
    undo_record(UNDO_CHANGE, 0);
    line_at(a)->p2.y = y;
    a->mark = 0;
  }
  const Content changed_twice = content();
  undo_step_back();
  undo_step_back();
  const Content original = content();
  EXPECT_EQ(original, (Content{{0, 0, 0, 1}, {5, 0, 5, 1}}));
  undo_step_forward();
  EXPECT_EQ(content(), (Content{{0, 0, 0, 2}, {5, 0, 5, 1}}));
  undo_step_back();
  EXPECT_EQ(content(), original);
  EXPECT_EQ(elem_count(), 2);
  undo_step_forward();
  undo_step_forward();
  EXPECT_EQ(content(), changed_twice);
  EXPECT_EQ(elem_count(), 2);
}

// A record that enters the list with a marked point says that points may
// be marked, so that the loops over marked records look at the whole list
// again: moved, its point goes along; recorded for undo, it is kept.
TEST_F(MarkedSet, ARecordWithAMarkedPointEnteringTheListIsFound) {
  struct Case {
    const char* name;
    void (*enter)(const LineElem& l);
  } cases[] = {
      {"appended", [](const LineElem& l) { elem_append(l); }},
      {"brought back by undo",
       [](const LineElem& l) {
         elem_append(l);
         elem_point_marks_maybe = 0;
         undo_record(UNDO_CREATED, 1);
         undo_step_back();
         // Gone with the step: the point marks known of the list are none.
         elem_point_marks_maybe = 0;
         undo_step_forward();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawing_free();
    drawing_init();
    elem_new_line(0, 1, 0, 1000, 2000, 1001, 2000);
    LineElem l;
    l.p1 = {5000, 7000, 1};
    l.p2 = {5003, 7004, 0};
    elem_point_marks_maybe = 0;  // as after a walk that found no marked point
    c.enter(l);
    EXPECT_EQ(elem_point_marks_maybe, 1);
    xform_move_marked(10, -20, 0);
    const LineElem* moved = line_at(elem_list_tail);
    EXPECT_DOUBLE_EQ(moved->p1.x, 5010);
    EXPECT_DOUBLE_EQ(moved->p1.y, 6980);
    EXPECT_DOUBLE_EQ(moved->p2.x, 5003) << "an unmarked point stays";
    EXPECT_DOUBLE_EQ(line_at(elem_list_head)->p1.x, 1000);
    undo_record(UNDO_CHANGE_POINTS, 0);
    EXPECT_NE(undo_in_current_step(elem_list_tail), 0);
    EXPECT_EQ(undo_in_current_step(elem_list_head), 0);
  }
}

// A file read while the open drawing is set aside: a damaged file puts it
// back with its marks kept; a good one replaces it and nothing of the old
// marks is left.
TEST_F(MarkedSet, LoadSetsTheMarksAsideWithTheDrawing) {
  RecordingUi ui;
  TempDir dir;
  const ByteVec whole = file_bytes(fs::path(KAVRO_TEST_DATA_DIR) / "every_kind.kav");
  put_file(dir / "cut.kav", ByteVec(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
  put_file(dir / "whole.kav", whole);
  for (int i = 0; i < 4; ++i) elem_new_line(0, 1, 0, i, 0, i, 1);
  std::vector<ElemHeader*> e = elements();
  e[1]->mark = 1;
  e[3]->mark = 1;
  drawing_modified = 0;
  EXPECT_EQ(kavfile_load_drawing(1, (dir / "cut.kav").c_str()), 0);
  EXPECT_EQ(elem_marked(), (std::vector<ElemHeader*>{e[1], e[3]}));
  expect_set_as_walked("after the damaged file");
  drawing_modified = 0;
  EXPECT_EQ(kavfile_load_drawing(1, (dir / "whole.kav").c_str()), 1);
  expect_set_as_walked("after the good file");
  for (ElemHeader* r : elements()) r->mark = 1;
  expect_set_as_walked("the loaded drawing marked");
  EXPECT_EQ(elem_marked().size(), static_cast<std::size_t>(elem_count()));
}

}  // namespace
