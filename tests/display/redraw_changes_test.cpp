// Drawing anew only the places that changed leaves the view exactly as a
// full redraw of the drawing leaves it: every element of drawings of all
// kinds (texts, dimensions, walls with door and window symbols, rooms,
// hatches, fillings, cameras, lights) moved, deleted, copied, and each of
// those undone and redone, at several zooms and far from the origin; and
// nothing away from the changed places is drawn.

#include "display/redraw_changes.h"

#include <cairo.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "display/display_init.h"
#include "display/draw.h"
#include "display/select.h"
#include "display/view.h"
#include "display/view_commands.h"
#include "display_fixture.h"
#include "model/elem.h"
#include "model/files/kavfile.h"
#include "model/files/load_save.h"
#include "model/geom.h"
#include "model/redraw.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/xform.h"
#include "pixels.h"
#include "support/render_fixture.h"

namespace {

class RedrawChanges : public DisplayTest {
 protected:
  void SetUp() override {
    DisplayTest::SetUp();
    redraw_changes_reset();
  }
  void TearDown() override {
    redraw_changes_reset();
    DisplayTest::TearDown();
  }

  static constexpr int WIDTH = 280;

  // The fixture drawing moved by (dx, dy), shown whole on a view of 280 x
  // 200 pixels zoomed by `zoom` about its middle, and the index made.
  static void show(const std::string& fixture, double dx, double dy, double zoom) {
    drawing_free();
    drawing_init();
    undo_record(UNDO_CLEAR, 0);
    ASSERT_TRUE(render_fixture_build(fixture));
    for (ElemHeader* e = elem_list_head; e; e = e->next) xform_move_element(e, dx, dy, 0);
    DisplayTest::offscreen(WIDTH, 200);
    view_zoom_to_extents(0);
    ViewRec& v = views[0];
    const double cx = (v.xmin + v.xmax) / 2, cy = (v.ymin + v.ymax) / 2;
    const double hw = (v.xmax - v.xmin) / 2 / zoom, hh = (v.ymax - v.ymin) / 2 / zoom;
    view_zoom_to_window(cx - hw, cy - hh, cx + hw, cy + hh);
    draw_all(DRAW_CLEAR);
    view_redraw_changes();  // the first makes the index, drawing the whole view
  }

  static std::vector<ElemHeader*> elements() {
    std::vector<ElemHeader*> out;
    for (ElemHeader* e = elem_list_head; e; e = e->next) out.push_back(e);
    return out;
  }

  // The pixels differing between the view as it is and a full redraw of it.
  static std::string differs_from_full() {
    const std::vector<uint32_t> shown = view_pixels(0);
    draw_all(DRAW_CLEAR);
    const std::vector<uint32_t> full = view_pixels(0);
    int n = 0, first = -1;
    for (std::size_t i = 0; i < shown.size(); ++i)
      if (shown[i] != full[i]) {
        if (first < 0) first = static_cast<int>(i);
        ++n;
      }
    if (n == 0) return "";
    return std::to_string(n) + " pixels, the first at (" + std::to_string(first % WIDTH) + ", " +
           std::to_string(first / WIDTH) + ")";
  }

  // Redraws the changes and compares; counts the redraws of places.
  void check(const std::string& what) {
    const uint32_t before = draw_places_count;
    view_redraw_changes();
    places += draw_places_count - before;
    ++edits;
    EXPECT_EQ(differs_from_full(), "") << what;
  }

  int places = 0, edits = 0;
};

struct Zoom {
  const char* fixture;
  double dx, dy, zoom;
  bool wide_pens = false;  // pens several pixels wide ("Show exact line thickness")
};

TEST_F(RedrawChanges, EveryElementMovedDeletedCopiedUndoneAndRedoneAsAFullRedrawShowsIt) {
  // Zoomed out, texts and symbols shrink to a few pixels (texts to frames);
  // zoomed in, much lies off the view; far out, the sites' coordinates.
  const Zoom zooms[] = {{"basic", 0, 0, 1.0},         {"symbols", 0, 0, 1.0},
                        {"basic", 0, 0, 0.15},        {"symbols", 0, 0, 0.2},
                        {"basic", 0, 0, 3.0},         {"symbols", 0, 0, 2.5},
                        {"basic", 2.5e6, 5.7e6, 1.0}, {"symbols", -4.1e6, 3.3e6, 1.0},
                        {"basic", 0, 0, 2.0, true},   {"symbols", 0, 0, 1.5, true}};
  const ViewOptions options = view_options;
  PenDef saved_pens[PEN_COUNT];
  std::copy(pens, pens + PEN_COUNT, saved_pens);
  for (const Zoom& z : zooms) {
    view_options.exact_line_thickness = z.wide_pens ? 1 : 0;
    for (int k = 0; k < PEN_COUNT; ++k) pens[k].width = z.wide_pens ? 2.0 + 3.0 * k : saved_pens[k].width;
    show(z.fixture, z.dx, z.dy, z.zoom);
    const std::size_t count = elements().size();
    ASSERT_GT(count, 10u);
    for (std::size_t i = 0; i < count; ++i) {
      // Undo puts elements back at the end of the list: each starts afresh.
      show(z.fixture, z.dx, z.dy, z.zoom);
      const std::string what = std::string(z.fixture) + (z.wide_pens ? " wide pens" : "") + " zoom " +
                               std::to_string(z.zoom) + " at (" + std::to_string(z.dx) + ", " +
                               std::to_string(z.dy) + "), element " + std::to_string(i) + ": ";
      ElemHeader* e = elements()[i];
      const int kind = e->kind;
      const ViewRec& v = views[0];
      // A few pixels' move, and a move by a tenth of the view.
      for (double step : {3.0 * v.xscale, 0.1 * (v.xmax - v.xmin)}) {
        e = elements()[i];
        e->mark = 1;
        undo_record(UNDO_CHANGE, 0);
        xform_move_marked(step, -0.6 * step, 0);
        e->mark = 0;
        check(what + "moved, kind " + std::to_string(kind));
        undo_step_back();
        check(what + "move undone");
        undo_step_forward();
        check(what + "move redone");
      }
      e = elements()[i];
      e->mark = 1;
      undo_record(UNDO_DELETE, 0);
      elem_purge_marked();
      check(what + "deleted");
      undo_step_back();
      check(what + "delete undone");
      e = elements()[i];
      e->mark = 0;
      elem_append_copy(e);
      undo_record(UNDO_CREATED, 1);
      xform_move_element(elem_list_tail, 2.0 * v.xscale * 7, 5.0 * v.yscale, 0);
      check(what + "copied");
      undo_step_back();
      check(what + "copy undone");
      undo_step_forward();
      check(what + "copy redone");
    }
  }
  view_options = options;
  std::copy(saved_pens, saved_pens + PEN_COUNT, pens);
  // Most edits were shown by their places, not by full redraws.
  EXPECT_GT(places, edits / 2);
}

// Clearing a selection, as every tool does when it ends, shows each
// element that was marked in its own colour under the elements that come
// after it in the list, as a full redraw shows it, not drawn over them;
// one at a time and all of those of one pen at once.
TEST_F(RedrawChanges, ClearingASelectionShowsItAsAFullRedrawShowsIt) {
  const Zoom zooms[] = {{"basic", 0, 0, 1.0}, {"symbols", 0, 0, 1.0}, {"basic", 2.5e6, 5.7e6, 3.0}};
  for (const Zoom& z : zooms) {
    show(z.fixture, z.dx, z.dy, z.zoom);
    const std::vector<ElemHeader*> all = elements();
    std::vector<std::vector<ElemHeader*>> selections;
    for (ElemHeader* e : all) selections.push_back({e});
    for (int pen = 0; pen < 4; ++pen) {
      selections.emplace_back();
      for (ElemHeader* e : all)
        if (e->pen % 4 == pen) selections.back().push_back(e);
    }
    for (std::size_t i = 0; i < selections.size(); ++i) {
      for (ElemHeader* e : selections[i]) {
        e->mark = 1;
        draw_element(DRAW_NORMAL, e);  // as a selection shows it
      }
      select_clear(0);
      EXPECT_EQ(differs_from_full(), "") << z.fixture << " zoom " << z.zoom << ", selection " << i;
    }
  }
}

// A line marked under lines drawn after it: its clearing leaves the later
// ones whole where they cross it.
TEST_F(RedrawChanges, AClearedSelectionStaysUnderTheElementsAfterIt) {
  drawing_free();
  drawing_init();
  undo_record(UNDO_CLEAR, 0);
  elem_new_line(0, 1, 0, -40, 0, 40, 0);
  ElemHeader* under = elem_list_tail;
  for (int k = -4; k <= 4; ++k) elem_new_line(0, 3, 0, k * 8, -20, k * 8, 20);
  DisplayTest::offscreen(WIDTH, 200);
  view_zoom_to_extents(0);
  draw_all(DRAW_CLEAR);
  view_redraw_changes();
  const uint32_t over = view_pixel(0, view_wx_to_sx(8), view_wy_to_sy(0));
  under->mark = 1;
  draw_element(DRAW_NORMAL, under);
  select_clear(0);
  EXPECT_EQ(view_pixel(0, view_wx_to_sx(8), view_wy_to_sy(0)), over);
  EXPECT_EQ(differs_from_full(), "");
}

// An element moved within a cluster of crossing elements far from another
// cluster: the far cluster is not drawn (a pixel put there stays), and only
// a few of the elements are.
TEST_F(RedrawChanges, NothingAwayFromTheChangedPlacesIsDrawn) {
  drawing_free();
  drawing_init();
  undo_record(UNDO_CLEAR, 0);
  for (int k = 0; k < 40; ++k) {
    elem_new_line(0, k % 8, 0, -50 + k * 0.1, -40, -40 + k * 0.1, -30);      // near cluster
    elem_new_line(0, k % 8, 0, 30 + k * 0.2, 30, 45 - k * 0.2, 40 + k % 3);  // far cluster
  }
  elem_new_arc(0, 2, 0, 40, 35, 3, 3, 6.283185307179586, 0, 0);
  ElemHeader* moved = nullptr;
  elem_new_line(0, 3, 0, -48, -38, -42, -32);
  moved = elem_list_tail;
  DisplayTest::offscreen(WIDTH, 200);
  view_zoom_to_extents(0);
  draw_all(DRAW_CLEAR);
  view_redraw_changes();

  // A pixel of a colour no pen has, in the middle of the far cluster.
  const int sx = view_wx_to_sx(40), sy = view_wy_to_sy(35);
  cairo_surface_t* s = view_surface(0);
  uint8_t* data = cairo_image_surface_get_data(s);
  const uint32_t odd = 0x123456;
  std::memcpy(data + sy * cairo_image_surface_get_stride(s) + sx * 4, &odd, 4);
  cairo_surface_mark_dirty(s);

  const uint32_t count_before = draw_places_count;
  const uint64_t drawn_before = draw_places_elements;
  const uint32_t full_before = draw_full_count;
  moved->mark = 1;
  undo_record(UNDO_CHANGE, 0);
  xform_move_marked(0.5, 0.25, 0);
  moved->mark = 0;
  view_redraw_changes();
  EXPECT_EQ(draw_places_count, count_before + 1);
  EXPECT_EQ(draw_full_count, full_before);
  EXPECT_EQ(view_pixel(0, sx, sy), odd);
  // At most the near cluster and the moved line.
  EXPECT_GT(draw_places_elements - drawn_before, 0u);
  EXPECT_LE(draw_places_elements - drawn_before, 41u);
}

// Elements far larger than the place, crossing it or reaching into it from
// far away (a line across the whole view, a circle round it, a long text,
// a wall), are drawn there as a full redraw draws them, whichever way the
// small element moves over them.
TEST_F(RedrawChanges, WideElementsCrossingThePlacesShowThereAsAFullRedrawShowsThem) {
  for (const Point2 d : {Point2{0.4, 0.1, 0}, Point2{-0.3, 0.5, 0}, Point2{2.0, -1.5, 0}}) {
    drawing_free();
    drawing_init();
    undo_record(UNDO_CLEAR, 0);
    elem_new_line(0, 1, 0, -60, -45, 60, 45);
    elem_new_arc(0, 2, 0, 0, 0, 4.2, 4.2, 6.283185307179586, 0, 0);
    elem_new_arc(0, 4, 0, 30, -20, 36, 20, 4.0, 1.0, 0.3);
    TextElem t;
    t.font = "Simpel";
    t.height = 5.0;
    t.width_factor = 1.0;
    t.spacing = 0.1;
    t.line_spacing = 1.5;
    t.pos = Point2{-12, 0.2, 0};
    t.text = "A long note reaching far across the plan";
    elem_append(t);
    const double c[24] = {-50, -2, 0, 50, -2, 0, 50, -1.7, 0, -50, -1.7, 0,
                          -50, -2, 3, 50, -2, 3, 50, -1.7, 3, -50, -1.7, 3};
    WallSegment seg[4] = {{{-50, -2, 0}, {50, -2, 0}},
                          {{50, -2, 0}, {50, -1.7, 0}},
                          {{50, -1.7, 0}, {-50, -1.7, 0}},
                          {{-50, -1.7, 0}, {-50, -2, 0}}};
    elem_new_wall(0, 3, 0, c, 4, seg, 0, nullptr, "", 0, 0, 0, 0, 0, 0, 0);
    elem_new_line(0, 5, 0, -1, -1, 1, 2);
    ElemHeader* moved = elem_list_tail;
    DisplayTest::offscreen(WIDTH, 200);
    view_zoom_to_extents(0);
    draw_all(DRAW_CLEAR);
    view_redraw_changes();
    const uint32_t count = draw_places_count;
    moved->mark = 1;
    undo_record(UNDO_CHANGE, 0);
    xform_move_marked(d.x, d.y, 0);
    moved->mark = 0;
    view_redraw_changes();
    EXPECT_EQ(draw_places_count, count + 1);
    EXPECT_EQ(differs_from_full(), "") << d.x << ", " << d.y;
    undo_step_back();
    view_redraw_changes();
    EXPECT_EQ(draw_places_count, count + 2);
    EXPECT_EQ(differs_from_full(), "") << d.x << ", " << d.y << " undone";
  }
}

// The redraw of places falls back to the whole view where it cannot tell
// what changed or the change covers much of the view.
TEST_F(RedrawChanges, LargeOrUntoldChangesDrawTheWholeView) {
  drawing_free();
  drawing_init();
  undo_record(UNDO_CLEAR, 0);
  for (int k = 0; k < 30; ++k) elem_new_line(0, 1, 0, k, 0, k + 0.5, 20);
  DisplayTest::offscreen(WIDTH, 200);
  view_zoom_to_extents(0);
  draw_all(DRAW_CLEAR);
  view_redraw_changes();

  // Every element moved: more than a quarter of the view.
  uint32_t full = draw_full_count;
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 1;
  undo_record(UNDO_CHANGE, 0);
  xform_move_marked(0.25, 0.5, 0);
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 0;
  view_redraw_changes();
  EXPECT_EQ(draw_full_count, full + 1);
  EXPECT_EQ(differs_from_full(), "");

  // A change nobody named.
  full = draw_full_count;
  static_cast<LineElem*>(elem_list_head)->p2.x += 3;
  elem_touch();
  view_redraw_changes();
  EXPECT_EQ(draw_full_count, full + 1);
  EXPECT_EQ(differs_from_full(), "");

  // The view zoomed since it was drawn: the whole view.
  full = draw_full_count;
  views[0].xmin -= 1;
  views[0].xmax -= 1;
  static_cast<LineElem*>(elem_list_tail)->p2.x += 1;
  elem_touch(elem_list_tail);
  view_redraw_changes();
  EXPECT_EQ(draw_full_count, full + 1);
}

// A drawing loaded (from any view) has its index made by the load: the
// first edit after it draws only its places, as later ones do, and the
// view ends as a full redraw leaves it.
TEST_F(RedrawChanges, TheFirstEditAfterALoadFindsTheIndexMade) {
  const RedrawTable previous = redraw_install(RedrawTable{});
  display_init();
  namespace fs = std::filesystem;
  const fs::path path =
      fs::temp_directory_path() / ("kavro-redraw-load-" + std::to_string(::getpid()) + ".kav");
  for (const char* fixture : {"basic", "symbols"})
    for (const int32_t view_before : {int32_t{VIEW_PLAN}, int32_t{1}}) {
      SCOPED_TRACE(std::string(fixture) + " from view type " + std::to_string(view_before));
      drawing_free();
      drawing_init();
      ASSERT_TRUE(render_fixture_build(fixture));
      ASSERT_EQ(kavfile_write_file(path.string(), kavfile_write_drawing, "open", "write"), 1);
      drawing_free();
      drawing_init();
      drawing_modified = 0;
      redraw_changes_reset();
      view_type = view_before;
      DisplayTest::offscreen(WIDTH, 200);
      ASSERT_EQ(kavfile_load_drawing(1, path.c_str()), 1);
      ASSERT_EQ(view_type, VIEW_PLAN);
      view_zoom_to_extents(0);
      draw_all(DRAW_CLEAR);
      EXPECT_TRUE(redraw_changes_in_step());

      const uint32_t full = draw_full_count, places_before = draw_places_count;
      ElemHeader* e = elem_list_head;
      ASSERT_NE(e, nullptr);
      e->mark = 1;
      undo_record(UNDO_CHANGE, 0);
      xform_move_marked(0.05 * (views[0].xmax - views[0].xmin), 0, 0);
      e->mark = 0;
      view_redraw_changes();
      EXPECT_EQ(draw_full_count, full);
      EXPECT_EQ(draw_places_count, places_before + 1);
      EXPECT_EQ(differs_from_full(), "");
    }
  fs::remove(path);
  redraw_install(previous);
}

}  // namespace
