// The view after an export, written or cancelled: the export's marks go,
// and only what they changed on the screen is drawn anew, never the whole
// view; what it shows then is what a full redraw shows.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "../display/input_fixture.h"
#include "display/draw.h"
#include "display/export_scope.h"
#include "display/redraw_changes.h"
#include "display/view_commands.h"
#include "exchange/svg_writer.h"
#include "export_fixture.h"
#include "model/long_work.h"
#include "model/settings.h"
#include "support/temp_folder.h"

namespace {

class ExportRedraw : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    snap_on = 0;
    saved_timing_ = long_work_timing;
    saved_select_ = export_scope_select;
    long_work_timing = LongWorkTiming{0, 0};
    export_path = dir.path().string() + "/";
    export_file = "";
    redraw_changes_reset();
  }
  void TearDown() override {
    long_work_timing = saved_timing_;
    export_scope_select = saved_select_;
    redraw_changes_reset();
    InputTest::TearDown();
  }

  // Short lines of several pens, each crossing its neighbours, and a
  // circle, shown whole with the index of places made.
  static void drawing() {
    drawing_free();
    for (int i = 0; i < 1200; ++i) {
      const double x = i % 15, y = (i / 15) * 2.0;
      elem_new_line(0, i % 6, 0, x, y, x + 1.5, y + 2.5);
      elem_new_line(0, (i + 3) % 6, 0, x + 1.5, y, x, y + 2.5);
    }
    elem_new_arc(0, 2, 0, 15, 10, 6, 6, 6.283185307179586, 0, 0);
    view_zoom_to_extents(0);
    draw_all(DRAW_CLEAR);
    view_redraw_changes();
  }

  static bool as_full_redraw() {
    const std::vector<uint32_t> shown = view_pixels(0);
    draw_all(DRAW_CLEAR);
    return shown == view_pixels(0);
  }

  TempFolder dir;

 private:
  LongWorkTiming saved_timing_;
  int (*saved_select_)(int) = nullptr;
};

TEST_F(ExportRedraw, OnlyWhatTheMarksChangedIsDrawnAnew) {
  // A selection of the lowest rows, shown marked as the selection shows
  // them: enough for the writer to look at its box a few times.
  export_scope_select = [](int) {
    int k = 0;
    for (ElemHeader* e = elem_list_head; e && k < 140; e = e->next, ++k) {
      e->mark = 1;
      draw_element(DRAW_NORMAL, e);
    }
    return 1;
  };
  struct Case {
    const char* what;
    int scope;         // All objects, All visible objects, Select objects
    int cancel_after;  // -1: written
  } cases[] = {
      {"all, written", 1, -1},      {"all, cancelled", 1, 2},      {"visible, written", 2, -1},
      {"selected, written", 3, -1}, {"selected, cancelled", 3, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    drawing();
    const uint32_t full = draw_full_count;
    ui.calls.clear();
    ui.answers = {c.scope};
    ui.paths = {(dir / "out.svg").string()};
    ui.cancel_after_updates = c.cancel_after;
    testing::internal::CaptureStdout();
    svg_export();
    testing::internal::GetCapturedStdout();
    if (c.cancel_after >= 0) {
      EXPECT_EQ(ui.calls_starting("error").size(), 1u) << "cancelled and said";
    }
    EXPECT_EQ(draw_full_count, full) << "no full redraw";
    for (ElemHeader* e = elem_list_head; e; e = e->next) ASSERT_EQ(e->mark, 0);
    EXPECT_TRUE(as_full_redraw());
  }
}

}  // namespace
