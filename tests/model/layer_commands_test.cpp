/*
 * Tests for the layer commands on the drawing state the fixture shares: exchanging a layer with
 * its neighbour, deleting a layer's elements with a question and one undo step, saving, recalling
 * and deleting layer sets, the layer number text, stepping along the scale ladder and the period
 * of a line type. Each test builds its own elements with `elem_new_line` and checks them by
 * walking the element list. `RecordingUi` records the interface calls and supplies the answers to
 * questions. The undo cases record a step, exchange the layers, then undo or redo that step.
 */
#include "model/layer_commands.h"

#include <gtest/gtest.h>

#include "model/scale_ladder.h"
#include "model/settings.h"
#include "support/model_fixture.h"
#include "support/recording_ui.h"

namespace {

using LayerCommands = ModelTest;

// Walks the whole element list and returns the first line on `layer` in list order, or null when
// that layer has none; the undo cases use it to pick the line their step acts on.
LineElem* elem_first_line_on(int layer) {
  ElemHeader* it = nullptr;
  for (ElemHeader* e = elem_first(&it); e; e = elem_next(&it))
    if (auto* l = elem_as<LineElem>(e); l && l->layer == layer) return l;
  return nullptr;
}

void add_lines(int layer, int n) {
  for (int i = 0; i < n; ++i) elem_new_line(layer, 0, 0, 0, 0, 1, 1);
}

// Counts elements of every kind on `layer`; the comparison adds 0 or 1 for each element.
int count_on(int layer) {
  int n = 0;
  ElemHeader* it = nullptr;
  for (ElemHeader* e = elem_first(&it); e; e = elem_next(&it)) n += e->layer == layer;
  return n;
}

TEST_F(LayerCommands, UpExchangesElementsRecordsAndCurrentAcrossLists) {
  add_lines(99, 1);
  add_lines(100, 2);
  layers[99].name.set("Walls");
  layers[100].name.set("Doors");
  layers[100].shown = 1;
  cur_layer = 100;
  drawing_modified = 0;
  // Layer 100 goes up to 99: its two lines, name and shown flag move to 99, layer 99's go to 100,
  // and the current layer follows to 99.
  EXPECT_EQ(layer_exchange_up(cur_layer), 1);
  EXPECT_EQ(count_on(99), 2);
  EXPECT_EQ(count_on(100), 1);
  EXPECT_EQ(layers[99].name, "Doors");
  EXPECT_EQ(layers[100].name, "Walls");
  EXPECT_EQ(layers[99].shown, 1);
  EXPECT_EQ(layers[100].shown, 0);
  EXPECT_EQ(cur_layer, 99);
  EXPECT_EQ(drawing_modified, 1);  // else quitting would not ask to save
  // The exchange records no undo step of its own.
  EXPECT_EQ(undo_used, 0);

  EXPECT_EQ(layer_exchange_down(cur_layer), 1);
  EXPECT_EQ(count_on(100), 2);
  EXPECT_EQ(layers[100].name, "Doors");
  EXPECT_EQ(cur_layer, 100);
}

// The elements an undo step keeps belong to a storey, not to a number: after
// the storeys' layers are exchanged, undo and redo bring them back onto the
// number their storey has now. The lines of the lower storey end at x = 1,
// those of the upper one at x = 2.
TEST_F(LayerCommands, UndoAndRedoAfterAnExchangeBringElementsBackOnTheirOwnStorey) {
  struct Case {
    const char* step;
    void (*make)();
  } cases[] = {
      {"delete",
       [] {
         elem_first_line_on(99)->mark = 1;
         undo_record(UNDO_DELETE, 0);
         elem_purge_marked();
       }},
      {"change",
       [] {
         LineElem* l = elem_first_line_on(99);
         l->mark = 1;
         undo_record(UNDO_CHANGE, 0);
         l->mark = 0;
         l->p1.y = 5;
       }},
      {"create",
       [] {
         elem_new_line(99, 0, 0, 0, 1, 1, 1);
         undo_record(UNDO_CREATED, 1);
       }},
  };
  // Counts the lines that end at `x` and lie on `layer`; each such line on any other layer
  // subtracts 1000, so a single misplaced line makes the result negative.
  auto storey_on = [](double x, int layer) {
    int n = 0;
    ElemHeader* it = nullptr;
    for (ElemHeader* e = elem_first(&it); e; e = elem_next(&it))
      if (const auto* l = elem_as<LineElem>(e); l && l->p2.x == x) n += l->layer == layer ? 1 : -1000;
    return n;
  };
  for (const Case& c : cases)
    for (bool redo : {false, true}) {
      SCOPED_TRACE(testing::Message() << c.step << (redo ? ", redone" : ", undone"));
      // Empties the history before each case, so stepping back or forward acts only on the step
      // `make` records.
      undo_record(UNDO_CLEAR, 0);
      // Starts each case from two lower-storey lines on 99 and one upper-storey line on 100.
      elem_free_all();
      elem_new_line(99, 0, 0, 0, 0, 1, 1);
      elem_new_line(99, 0, 0, 0, 2, 1, 1);
      elem_new_line(100, 0, 0, 0, 0, 2, 2);
      c.make();
      // For the redo run the step is undone before the exchange, so the forward step afterwards
      // redoes it across the exchange.
      if (redo) undo_step_back();
      // The lower storey goes up to number 100, the upper one down to 99.
      cur_layer = 100;
      ASSERT_EQ(layer_exchange_up(100), 1);
      if (redo)
        undo_step_forward();
      else
        undo_step_back();
      // Greater than zero, not an exact count, because the cases leave one, two or three
      // lower-storey lines.
      EXPECT_GT(storey_on(1, 100), 0);
      EXPECT_EQ(storey_on(2, 99), 1);
    }
}

// Up at layer 0, down at 999, and numbers outside the layer range (1007, -1) all return 0 and
// leave the elements, names, current layer and modified flag as they were.
TEST_F(LayerCommands, UpAtTheFirstAndDownAtTheLastChangeNothing) {
  add_lines(0, 1);
  add_lines(999, 1);
  layers[0].name.set("first");
  drawing_modified = 0;
  struct Case {
    int layer;
    int (*step)(int);
  } cases[] = {{0, layer_exchange_up},
               {999, layer_exchange_down},
               {1007, layer_exchange_up},
               {-1, layer_exchange_down}};
  for (const Case& c : cases) {
    cur_layer = c.layer;
    // The failing layer is streamed into the message so the failing case can be found.
    EXPECT_EQ(c.step(c.layer), 0) << c.layer;
    EXPECT_EQ(cur_layer, c.layer);
  }
  EXPECT_EQ(count_on(0), 1);
  EXPECT_EQ(count_on(999), 1);
  EXPECT_EQ(layers[0].name, "first");
  EXPECT_EQ(drawing_modified, 0);
}

TEST_F(LayerCommands, DeleteAsksRemovesAsOneUndoStepAndEmptiesTheName) {
  add_lines(4, 3);
  add_lines(5, 1);
  layers[4].name.set("Furniture");
  RecordingUi ui;
  // Answer 1 is Delete.
  ui.answers = {1};
  EXPECT_EQ(layer_delete_elements(4), 1);
  EXPECT_EQ(ui.calls_starting("ask"),
            std::vector<std::string>{"ask This layer is containing drawing elements. [Delete] [Cancel]"});
  EXPECT_EQ(count_on(4), 0);
  EXPECT_EQ(count_on(5), 1);
  EXPECT_EQ(layers[4].name, "");
  // A single step back brings back all three lines, so the deletion was recorded as one step.
  undo_step_back();
  EXPECT_EQ(count_on(4), 3);
  EXPECT_EQ(count_on(5), 1);
}

TEST_F(LayerCommands, DeleteCancelledOrClosedKeepsEverything) {
  add_lines(4, 3);
  layers[4].name.set("Furniture");
  // 2 is Cancel and 0 is the box closed; both return 0 and record no step.
  for (int answer : {2, 0}) {
    RecordingUi ui;
    ui.answers = {answer};
    EXPECT_EQ(layer_delete_elements(4), 0);
    EXPECT_EQ(count_on(4), 3);
    EXPECT_EQ(layers[4].name, "Furniture");
    EXPECT_EQ(undo_used, 0);
  }
}

// With no element on the layer there is nothing to ask, yet `undo_used` reaches 1.
TEST_F(LayerCommands, DeleteOfAnEmptyLayerAsksNothingButStillRecordsAStep) {
  add_lines(1, 1);
  layers[2].name.set("Empty");
  RecordingUi ui;
  EXPECT_EQ(layer_delete_elements(2), 1);
  EXPECT_TRUE(ui.calls_starting("ask").empty());
  EXPECT_EQ(layers[2].name, "");
  EXPECT_EQ(undo_used, 1);
  EXPECT_EQ(count_on(1), 1);
}

TEST_F(LayerCommands, SetsSaveRecallAndUpdateByName) {
  cur_layer = 5;
  layers[7].shown = 1;
  // Returns 1 when it adds a new set and 0 when it updates a set of that name.
  EXPECT_EQ(layer_set_save("A"), 1);
  cur_layer = 9;
  layers[7].shown = 0;
  layers[8].shown = 1;
  EXPECT_EQ(layer_set_recall("A"), 1);
  EXPECT_EQ(cur_layer, 5);
  EXPECT_EQ(layers[7].shown, 1);
  EXPECT_EQ(layers[8].shown, 0);

  // Saving under a known name updates that set instead of adding one.
  cur_layer = 6;
  EXPECT_EQ(layer_set_save("A"), 0);
  cur_layer = 0;
  layer_set_recall("A");
  EXPECT_EQ(cur_layer, 6);
  int sets = 0;
  for (LayerSet* s = layer_sets; s; s = s->next) ++sets;
  // Two sets: the first set and "A".
  EXPECT_EQ(sets, 2);

  // An unknown name changes nothing.
  EXPECT_EQ(layer_set_recall("nope"), 0);
  EXPECT_EQ(cur_layer, 6);
}

// The first set can never be deleted, whatever its name. Deleting any other set reports its next
// neighbour, or the one before it when it was last. An unknown name returns false.
TEST_F(LayerCommands, DeleteShowsTheNeighbourAndNeverTheFirstSet) {
  for (const char* name : {"A", "B", "C"}) layer_set_save(name);
  layers[3].shown = 1;
  std::string next;
  EXPECT_FALSE(layer_set_delete("Default", &next));
  EXPECT_TRUE(layer_set_delete("B", &next));
  EXPECT_EQ(next, "C");
  EXPECT_TRUE(layer_set_delete("C", &next));
  EXPECT_EQ(next, "A");           // the last one went: the one before it
  EXPECT_EQ(layers[3].shown, 1);  // the shown name is not recalled
  EXPECT_FALSE(layer_set_delete("C", &next));
  EXPECT_EQ(layer_sets->name, "Default");
  EXPECT_EQ(layer_sets->next->name, "A");
  EXPECT_EQ(layer_sets->next->next, nullptr);

  // A first set under another name is protected as well.
  layer_sets->name.set("Mine");
  EXPECT_FALSE(layer_set_delete("Mine", &next));
}

TEST_F(LayerCommands, NumbersAreRightAligned) {
  // Pads the number to three characters.
  EXPECT_EQ(layer_number_text(5), "  5");
  EXPECT_EQ(layer_number_text(42), " 42");
  EXPECT_EQ(layer_number_text(342), "342");
}

TEST_F(LayerCommands, LadderStepsToTheNeighboursAndStaysAtTheEnds) {
  view_scale_ladder_metric();
  // 150 lies between the rungs 100 and 200, so a step goes to whichever neighbour lies in the
  // step's direction; from the rung 100 itself a step up goes to 200.
  EXPECT_DOUBLE_EQ(scale_ladder_step(150, -1), 100);
  EXPECT_DOUBLE_EQ(scale_ladder_step(150, 1), 200);
  EXPECT_DOUBLE_EQ(scale_ladder_step(100, 1), 200);
  // At the first and last rungs the step returns the rung itself.
  EXPECT_DOUBLE_EQ(scale_ladder_step(scale_ladder[0], -1), scale_ladder[0]);
  EXPECT_DOUBLE_EQ(scale_ladder_step(scale_ladder[SCALE_LADDER_SIZE - 1], 1),
                   scale_ladder[SCALE_LADDER_SIZE - 1]);
  view_scale_ladder_imperial();
  EXPECT_DOUBLE_EQ(scale_ladder_step(48, 1), 96);
}

// Only the first `pairs` dash and gap pairs count: 0, then 1 + 0.5 = 1.5, then 1.5 + 2 + 0.5 = 4,
// then 4 + 9 + 9 = 22.
TEST_F(LayerCommands, LineTypePeriodCountsOnlyTheUsedPairs) {
  LineTypeDef t;
  const double lengths[] = {1, 0.5, 2, 0.5, 9, 9};
  for (int i = 0; i < 3; ++i) {
    t.dash[i] = lengths[2 * i];
    t.gap[i] = lengths[2 * i + 1];
  }
  const double expected[] = {0.0, 1.5, 4.0, 22.0};
  for (int pairs = 0; pairs <= 3; ++pairs) {
    t.pairs = static_cast<uint8_t>(pairs);
    EXPECT_DOUBLE_EQ(line_type_period(t), expected[pairs]) << pairs;
  }
}

}  // namespace
