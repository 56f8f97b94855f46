// What the list knows of marked points: a clearing that walks the list and
// finds none says so, and the edits after it look at the marked elements
// alone; a Point selection says that points are marked again, so that the
// edits find the marked points wherever they are.

#include <gtest/gtest.h>

#include <vector>

#include "display/view_commands.h"
#include "model/xform.h"
#include "select_fixture.h"

namespace {

using SelectPointMarks = SelectTest;

TEST_F(SelectPointMarks, APointSelectionIsFoundByTheEditsAfterAClearing) {
  struct Case {
    const char* name;
    double x, y;  // the point the window holds
  } cases[] = {
      {"a line's end", 4000, 3000},
      {"a dimension point", 4000, 3008},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drawing_free();
    drawing_init();
    view_zoom_to_window(3960, 2960, 4060, 3040);
    auto* l = elem_as<LineElem>(line(4000, 3000, 4020, 3000));
    DimPoint p[2];
    p[0].line_point = Point2{4000, 3008, 0};
    p[0].measured = Point2{4000, 3004, 0};
    p[1].line_point = Point2{4030, 3008, 0};
    p[1].measured = Point2{4030, 3004, 0};
    elem_new_dim(0, 0, 0, 0, 0, 0, 2.5, 1, 0.1, 0.5, 1, "Simpel", 1, DIM_MARK_LINE, DIM_CHAIN, 2, p);
    auto* d = elem_as<DimElem>(elem_list_tail);
    ElemHeader* marked_line = line(3990, 3020, 3995, 3020);
    redraw();
    // A selection of whole elements, ended: the walk finds no marked point.
    radio(select_type, 1);
    click(3992, 3020);
    ok();
    ASSERT_EQ(run_select(0), 1);
    select_clear(0);
    EXPECT_EQ(elem_point_marks_maybe, 0);
    EXPECT_EQ(marked_line->mark, 0);

    radio(select_type, 4);
    window(c.x - 1, c.y - 1, c.x + 1, c.y + 1);
    ok();
    ASSERT_EQ(run_select(2), 1);
    EXPECT_EQ(elem_point_marks_maybe, 1);
    {
      RecordingOutdev rec;
      draw_selected(DRAW_NORMAL);
      EXPECT_FALSE(rec.calls.empty()) << "the element with the marked point is drawn";
    }
    xform_move_marked(0, -100, 0);
    const bool on_line = c.y == 3000;
    EXPECT_DOUBLE_EQ(l->p1.y, on_line ? 2900 : 3000);
    EXPECT_DOUBLE_EQ(l->p2.y, 3000);
    EXPECT_DOUBLE_EQ(d->points[0].line_point.y, on_line ? 3008 : 2908);
    EXPECT_DOUBLE_EQ(d->points[1].line_point.y, 3008);
    // Mode 0 leaves the point marked, and knows it; mode 2 clears it.
    select_clear(0);
    EXPECT_EQ(elem_point_marks_maybe, 1);
    select_clear(2);
    EXPECT_EQ(elem_point_marks_maybe, 0);
    EXPECT_EQ(l->p1.mark, 0);
    EXPECT_EQ(d->points[0].line_point.mark, 0);
  }
}

}  // namespace
