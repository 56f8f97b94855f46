/*
 * Tests for point snapping: snap_find_point must catch a click onto an exact element point, a
 * crossing or a request point, or leave it free, and snap_hover_test must classify what lies under
 * the cursor. Every test drives shared globals, not objects: it sets switches such as
 * snap_use_end_points, snap_index_threshold, cur_layer, view_type, layers[] or views[0], then
 * reads the result code and the global snap_point that the last search left behind. Tests that
 * loop over cases call drawing_free and drawing_init each time, so every case starts from an empty
 * list. The last two tests check that the element box grid answers as the plain list walk does.
 */
#include "display/snap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <random>
#include <string>

#include "display/input.h"
#include "input_fixture.h"
#include "model/xform.h"
#include "support/test_records.h"

namespace {

class SnapTest : public PlanViewTest {};

// Checks the global snap_point left by the last snap_find_point or snap_hover_test call, to 1e-9
// on each axis.
void expect_point(double x, double y, double z) {
  EXPECT_NEAR(snap_point.x, x, 1e-9);
  EXPECT_NEAR(snap_point.y, y, 1e-9);
  EXPECT_NEAR(snap_point.z, z, 1e-9);
}

template <class T>
T* adopt(std::unique_ptr<T> e) {
  // The raw pointer is read before e is moved into elem_adopt, which takes ownership.
  T* raw = e.get();
  elem_adopt(std::move(e));
  return raw;
}

TEST_F(SnapTest, FirstCandidateInOrderWinsOverANearerLaterOne) {
  line(0, 0, 10, 0);
  line(10.4, 0.3, 20, 5);  // its start lies nearer to the click
  // The click is about 0.07 from (10.4, 0.3) but 0.57 from (10, 0), and (10, 0) is still returned:
  // candidates are taken in list order, not ranked by distance.
  ASSERT_EQ(snap_find_point(nullptr, 10.45, 0.35), SNAP_CAUGHT);
  expect_point(10, 0, 0);
  // The catch window is +-7 pixels: 8 pixels away nothing is caught.
  ASSERT_EQ(snap_find_point(nullptr, 10 + 8 * PX, 40 * PX), SNAP_FREE);
  // A free click leaves snap_point at the clicked coordinates themselves.
  expect_point(10 + 8 * PX, 40 * PX, 0);
}

TEST_F(SnapTest, CatchWindowBordersAreIncluded) {
  line(0, 0, 10, 0);
  // 7 pixels off on both axes is about 9.9 pixels away and is still caught, so the window is a
  // square checked per axis, not a circle.
  EXPECT_EQ(snap_find_point(nullptr, 10 + 7 * PX, 7 * PX), SNAP_CAUGHT);
  EXPECT_EQ(snap_find_point(nullptr, 10 + 8 * PX, 0), SNAP_FREE);
}

// One element of each kind; a click 2 pixels off its characteristic point
// catches exactly that point.
struct KindCase {
  const char* name;
  // Builds the single element of the case into the freshly reset drawing.
  std::function<void()> make;
  double x, y;  // the point expected
};

TEST_F(SnapTest, EachKindOffersItsPoints) {
  const double pi = 3.141592653589793;
  const KindCase cases[] = {
      {"line end", [] { elem_new_line(0, 0, 0, 1, 1, 4, 1); }, 4, 1},
      {"arc centre", [&] { elem_new_arc(0, 0, 0, 0, 0, 5, 5, pi / 2, 0, 0); }, 0, 0},
      {"arc start", [&] { elem_new_arc(0, 0, 0, 0, 0, 5, 5, pi / 2, 0, 0); }, 5, 0},
      {"arc end", [&] { elem_new_arc(0, 0, 0, 0, 0, 5, 5, pi / 2, 0, 0); }, 0, 5},
      {"rotated ellipse arc end", [&] { elem_new_arc(0, 0, 0, 0, 0, 6, 3, pi / 2, 0, pi / 2); }, -3, 0},
      {"circle quadrant, unrotated", [&] { elem_new_arc(0, 0, 0, 0, 0, 6, 3, 2 * pi, 0, 1.0); }, 0, -3},
      {"text insertion point",
       [] {
         TextElem t = test_text(3, 4, "A");
         t.font = "Standard";
         t.height = 3;
         t.spacing = 0;
         t.line_spacing = 0;
         elem_append(t);
       },
       3, 4},
      {"dimension line point",
       [] {
         DimElem d = test_dim({test_dim_point(1, 2, 1, 0, 0), test_dim_point(7, 2, 7, 0, 0)});
         d.font = "Standard";
         d.figure_size = 3;
         d.figure_space = 1;
         elem_append(d);
       },
       7, 2},
      {"wall outline end",
       [this] {
         wall({{0, 0}, {6, 0}, {6, 3}, {0, 3}});
       },
       6, 3},
      {"pattern outline point",
       [] {
         PatternElem p = test_pattern(PATTERN_ONE_LINE, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, CONTOUR_END});
         p.spacing1 = p.spacing2 = 1;
         elem_append(p);
       },
       4, 4},
      {"Bezier control point", [] { elem_new_spline(0, 0, 0, 0, 0, 1, 3, 5, 3, 6, 0); }, 5, 3},
      {"3D line end, z dropped", [] { elem_new_line3d(0, 0, 0, 1, 1, 5, 2, 2, 9); }, 2, 2},
      {"camera target", [] { elem_new_camera(0, 0, 0, 0, -10, 2, 3, 3, 2, 60, 0); }, 3, 3},
      {"light position",
       [] {
         LightElem l;
         l.angle = 30;
         l.position = Point3{2, -2, 3, 0};
         elem_append(l);
       },
       2, -2},
      {"mesh vertex",
       [] {
         Point3 v[] = {{0, 0, 1, 0}, {3, 0, 1, 0}, {3, 3, 1, 0}};
         int32_t sizes[] = {3}, idx[] = {0, 1, 2};
         elem_new_mesh(0, 0, 0, 3, 1, sizes, v, idx, "", 0);
       },
       3, 3},
      {"room label",
       [] {
         RoomElem r = test_room(4, 4, {{0, 0, 0}, {8, 0, 0}, {8, 8, 0}, {0, 8, 0}, CONTOUR_END});
         r.font = "Standard";
         r.height = 3;
         r.spacing = 0;
         r.line_spacing = 0;
         elem_append(r);
       },
       4, 4},
  };
  for (const KindCase& c : cases) {
    SCOPED_TRACE(c.name);
    drawing_free();
    drawing_init();
    cur_layer = 0;
    c.make();
    // The click sits 2 pixels right of and 2 pixels below the expected point, inside the 7-pixel
    // window on both axes.
    ASSERT_EQ(snap_find_point(nullptr, c.x + 2 * PX, c.y - 2 * PX), SNAP_CAUGHT);
    expect_point(c.x, c.y, 0);
  }
}

TEST_F(SnapTest, PatternEndMarkerIsNoPoint) {
  PatternElem p = test_pattern(PATTERN_ONE_LINE, {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, CONTOUR_END});
  p.spacing1 = p.spacing2 = 1;
  elem_append(p);
  // The view is moved so that the click at (999, 999) lies inside it; nothing must be caught
  // there.
  views[0].xmin = 950;
  views[0].xmax = 1050;
  views[0].ymin = 950;
  views[0].ymax = 1050;
  EXPECT_EQ(snap_find_point(nullptr, 999, 999), SNAP_FREE);
}

TEST_F(SnapTest, SwitchesTurnKindsOff) {
  line(0, 0, 10, 0);
  snap_use_end_points = 0;
  snap_use_center_points = 0;
  EXPECT_EQ(snap_find_point(nullptr, 10.1, 0.1), SNAP_FREE);
  snap_use_center_points = 1;
  // With end points still off, only the midpoint (5, 0) of the line can be caught, so the centre
  // switch covers line midpoints.
  ASSERT_EQ(snap_find_point(nullptr, 5.2, 0.3), SNAP_CAUGHT);
  expect_point(5, 0, 0);
}

TEST_F(SnapTest, LineCrossingCaughtButNotOnAnExtension) {
  snap_use_end_points = 0;
  snap_use_center_points = 0;
  line(-10, -10, 10, 10);
  line(-10, 4, 10, 4);
  // y = x and y = 4 cross at (4, 4); the click is 3 pixels right and 2 down of it.
  ASSERT_EQ(snap_find_point(nullptr, 4 + 3 * PX, 4 - 2 * PX), SNAP_CAUGHT);
  expect_point(4, 4, 0);

  // A short line whose extension would meet the long one at (0, 0).
  line(-10, 0, -2, 0);
  // The free result also leaves snap_point at the click, not at the crossing of the extension.
  ASSERT_EQ(snap_find_point(nullptr, 0.2, -0.1), SNAP_FREE);
  expect_point(0.2, -0.1, 0);
}

TEST_F(SnapTest, CrossingsOfMillimetreLinesAtSiteCoordinates) {
  snap_use_end_points = 0;
  snap_use_center_points = 0;
  // Zoomed to a micrometre a pixel: two 1 mm lines crossing at their middles.
  const double sites[][2] = {{0, 0}, {500100, 5400200}, {4500000, 5400000}, {32500000, 5400000}, {5e7, 5e7}};
  for (const auto& o : sites) {
    SCOPED_TRACE(testing::Message() << o[0] << "," << o[1]);
    elem_free_all();
    const double px = 1e-6;
    // A 600 by 400 pixel view with 1e-6 per pixel, centred on the site point o.
    views[0] =
        ViewRec{0, 0, 600, 400, o[0] - 300 * px, o[1] - 200 * px, o[0] + 300 * px, o[1] + 200 * px, px, px};
    line(o[0] - 0.0005, o[1] - 0.0005, o[0] + 0.0005, o[1] + 0.0005);
    line(o[0] - 0.0005, o[1] + 0.0005, o[0] + 0.0005, o[1] - 0.0005);
    ASSERT_EQ(snap_find_point(nullptr, o[0] + 3 * px, o[1] - 2 * px), SNAP_CAUGHT);
    // The bound grows with the coordinate: at the origin it is 1e-12, at 5e7 it is 1e-12 + 2e-7, a
    // fifth of a pixel.
    const double tol = 1e-12 + 4e-15 * std::max(o[0], o[1]);
    EXPECT_NEAR(snap_point.x, o[0], tol);
    EXPECT_NEAR(snap_point.y, o[1], tol);
  }
}

TEST_F(SnapTest, CrossingsWithWallSegmentsAndMeshEdges) {
  snap_use_end_points = 0;
  snap_use_center_points = 0;
  wall({{0, 0}, {10, 0}, {10, 3}, {0, 3}});
  line(5, -5, 5, 5);
  // The wall outline's top edge y = 3 crosses x = 5 at (5, 3).
  ASSERT_EQ(snap_find_point(nullptr, 5.2, 2.9), SNAP_CAUGHT);
  expect_point(5, 3, 0);

  Point3 v[] = {{20, 0, 0, 0}, {30, 0, 0, 0}, {30, 10, 0, 0}};
  int32_t sizes[] = {3}, idx[] = {0, 1, 2};
  elem_new_mesh(0, 0, 0, 3, 1, sizes, v, idx, "", 0);
  line(25, -5, 25, 20);
  // The edge from (30, 10) back to (20, 0) runs along y = x - 20, which meets x = 25 at y = 5.
  ASSERT_EQ(snap_find_point(nullptr, 25.1, 5.2), SNAP_CAUGHT);  // the closing edge 30,10 -> 20,0
  expect_point(25, 5, 0);
}

TEST_F(SnapTest, CircleCrossings) {
  circle(0, 0, 5);
  circle(6, 0, 5);
  // Circles of radius 5 about (0, 0) and (6, 0) meet at x = 6 / 2 = 3, y = sqrt(25 - 9) = 4.
  ASSERT_EQ(snap_find_point(nullptr, 3.2, 4.1), SNAP_CAUGHT);
  expect_point(3, 4, 0);

  snap_use_circle_intersections = 0;
  EXPECT_EQ(snap_find_point(nullptr, 3.2, 4.1), SNAP_FREE);
  snap_use_circle_intersections = 1;

  // An ellipse crossing a circle gives no circle crossing.
  drawing_free();
  drawing_init();
  elem_new_arc(0, 0, 0, 0, 0, 5, 4, 2 * 3.141592653589793, 0, 0);
  circle(6, 0, 5);
  EXPECT_EQ(snap_find_point(nullptr, 3.0, 3.6), SNAP_FREE);

  // A line across a circle: the crossing on the segment.
  drawing_free();
  drawing_init();
  circle(0, 0, 5);
  line(-20, 3, 20, 3);
  // y = 3 meets the radius-5 circle at x = sqrt(25 - 9) = 4.
  ASSERT_EQ(snap_find_point(nullptr, 4.1, 3.1), SNAP_CAUGHT);
  expect_point(4, 3, 0);
}

TEST_F(SnapTest, RequestPointsComeFirst) {
  line(2.3, 2, 9, 9);
  InputRequest r;
  r.npoints = 1;
  r.x[0] = 2;
  r.y[0] = 2;
  r.z[0] = 5;
  // The line's start (2.3, 2) is 0.14 from the click and the request point 0.22, yet the request
  // point is caught; its z of 5 is not carried, z stays 0.
  ASSERT_EQ(snap_find_point(&r, 2.2, 2.1), SNAP_CAUGHT);
  expect_point(2, 2, 0);
}

TEST_F(SnapTest, LayersDecideVisibility) {
  line(0, 0, 10, 0, 3);
  layers[3].shown = 0;
  EXPECT_EQ(snap_find_point(nullptr, 10.1, 0), SNAP_FREE);
  layers[3].shown = 1;
  EXPECT_EQ(snap_find_point(nullptr, 10.1, 0), SNAP_CAUGHT);
  layers[3].shown = 0;
  cur_layer = 3;
  // A hidden layer is still searched while it is the current one.
  EXPECT_EQ(snap_find_point(nullptr, 10.1, 0), SNAP_CAUGHT);

  // The temporary symbol layer counts only while it is current.
  cur_layer = 0;
  line(20, 0, 30, 0, LAYER_TEMP_SYMBOL);
  EXPECT_EQ(snap_find_point(nullptr, 30.1, 0), SNAP_FREE);
  cur_layer = LAYER_TEMP_SYMBOL;
  EXPECT_EQ(snap_find_point(nullptr, 30.1, 0), SNAP_CAUGHT);
}

TEST_F(SnapTest, FreePointByViewType) {
  snap_on = 0;
  line(0, 0, 1, 0);
  struct Case {
    int view;
    int result;
    double x, y, z;
  };
  // A free click at (1, 2) becomes a 3D point per view: front gives x = 1 and z = 2, back negates
  // x, left and right put the first coordinate into y with opposite signs; isometric and
  // perspective views return SNAP_IGNORE.
  const Case cases[] = {
      {VIEW_PLAN, SNAP_FREE, 1, 2, 0},          {VIEW_FRONT, SNAP_FREE, 1, 0, 2},
      {VIEW_BACK, SNAP_FREE, -1, 0, 2},         {VIEW_LEFT, SNAP_FREE, 0, -1, 2},
      {VIEW_RIGHT, SNAP_FREE, 0, 1, 2},         {VIEW_ISO_FRONT_LEFT, SNAP_IGNORE, 0, 0, 0},
      {VIEW_PERSPECTIVE, SNAP_IGNORE, 0, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.view);
    view_type = c.view;
    ASSERT_EQ(snap_find_point(nullptr, 1, 2), c.result);
    if (c.result == SNAP_FREE) expect_point(c.x, c.y, c.z);
  }
  // With snap on, an isometric click on empty space is still ignored.
  snap_on = 1;
  view_type = VIEW_ISO_FRONT_LEFT;
  EXPECT_EQ(snap_find_point(nullptr, 30, 20), SNAP_IGNORE);
}

TEST_F(SnapTest, OtherViewsCatchProjected3dPointsOnly) {
  view_type = VIEW_FRONT;  // u = x, v = z
  line(4, 0, 8, 0);        // a plan line: never in an elevation
  wall({{0, 0}, {6, 0}, {6, 1}, {0, 1}});
  // The wall corners (6, 0) and (6, 1) both project to u = 6; the first in outline order gives y =
  // 0.
  ASSERT_EQ(snap_find_point(nullptr, 6.1, 2.9), SNAP_CAUGHT);
  expect_point(6, 0, 3);  // the first corner over (6, *) at the top
  EXPECT_EQ(snap_find_point(nullptr, 8.0, 0.0), SNAP_FREE);

  // A room's outline at both heights; the base comes first.
  RoomElem room = test_room(22, 1, {{20, 0, 0}, {24, 0, 0}, {24, 4, 0}, CONTOUR_END});
  room.font = "Standard";
  room.height = 3;
  room.spacing = 0;
  room.line_spacing = 0;
  room.base_z = 0.5;
  elem_append(room);
  // The click at v = 2.4 is far from the base at 0.5, so the caught point is the outline at z =
  // 2.5.
  ASSERT_EQ(snap_find_point(nullptr, 24.1, 2.4), SNAP_CAUGHT);
  expect_point(24, 0, 2.5);
}

TEST_F(SnapTest, HoverCodes) {
  ElemHeader* a = line(0, 0, 10, 0);
  ElemHeader* b = line(2, -3, 2, 7);
  ElemHeader* c = circle(30, 0, 5);
  // These lambdas give snap_hover_test pixel coordinates: 6 pixels a unit, the drawing origin at
  // pixel (300, 200), y running down.
  auto px = [](double x) { return 300.0 + x * 6.0; };
  auto py = [](double y) { return 200.0 - y * 6.0; };
  EXPECT_EQ(snap_hover_test(px(10.1), py(0.1), a), HOVER_POINT);
  EXPECT_EQ(snap_hover_test(px(7.0), py(0.2), a), HOVER_NONE);
  EXPECT_EQ(snap_hover_test(px(5.1), py(0.1), a), HOVER_MIDPOINT);
  // Lines a and b cross at (2, 0); the hover test also leaves that crossing in snap_point.
  EXPECT_EQ(snap_hover_test(px(2.1), py(0.2), a), HOVER_INTERSECTION);
  expect_point(2, 0, 0);
  // The crossing belongs to the earlier line; the later one finds it not.
  EXPECT_EQ(snap_hover_test(px(2.1), py(0.2), b), HOVER_NONE);
  // For the circle the codes differ from the line's: its quadrant point (35, 0) gives
  // HOVER_MIDPOINT and its centre gives HOVER_POINT.
  EXPECT_EQ(snap_hover_test(px(35.1), py(0.0), c), HOVER_MIDPOINT);
  EXPECT_EQ(snap_hover_test(px(30.1), py(0.1), c), HOVER_POINT);
}

// The grid of element boxes must give what walking the list gives, also
// after elements are appended, moved and removed.
TEST_F(SnapTest, GridAgreesWithTheListWalk) {
  // Fixed seeds keep the drawing and the clicks the same on every run.
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(-40, 40), len(-3, 3);
  for (int i = 0; i < 3000; ++i) {
    const double x = pos(rng), y = pos(rng) * 0.7;
    switch (i % 4) {
      case 0:
      case 1:
        line(x, y, x + len(rng), y + len(rng));
        break;
      case 2:
        circle(x, y, std::fabs(len(rng)) + 0.5);
        break;
      default:
        wall({{x, y}, {x + 2, y}, {x + 2, y + 0.3}, {x, y + 0.3}});
        break;
    }
  }
  std::vector<std::pair<double, double>> clicks;
  for (int i = 0; i < 400; ++i) clicks.emplace_back(pos(rng), pos(rng) * 0.7);

  auto run_all = [&](int threshold) {
    snap_index_threshold = threshold;
    std::vector<std::string> out;
    // Each result is turned into a string, so code and coordinates are compared together at the
    // six decimals std::to_string writes.
    for (auto [x, y] : clicks) {
      const int r = snap_find_point(nullptr, x, y);
      out.push_back(std::to_string(r) + " " + std::to_string(snap_point.x) + " " +
                    std::to_string(snap_point.y));
    }
    return out;
  };
  auto compare = [&](const char* when) {
    SCOPED_TRACE(when);
    // A threshold of 1 << 30 gives the list walk and 0 the grid, as the two names say; both run
    // over the same clicks.
    const auto plain = run_all(1 << 30);
    const auto grid = run_all(0);
    ASSERT_EQ(plain.size(), grid.size());
    int caught = 0;
    for (std::size_t i = 0; i < plain.size(); ++i) {
      EXPECT_EQ(plain[i], grid[i]) << "click " << i;
      caught += plain[i][0] == '2';
    }
    // caught must exceed 50 of the 400 clicks, so the runs are compared on clicks that catch
    // something and not on free ones alone.
    EXPECT_GT(caught, 50);
  };
  compare("fresh");

  snap_index_threshold = 0;
  // The grid is built before the appends, so the new lines must reach it through its update and
  // not through a fresh build.
  snap_find_point(nullptr, 0, 0);  // builds the grid
  for (int i = 0; i < 200; ++i) line(pos(rng), pos(rng) * 0.7, pos(rng), pos(rng) * 0.7);
  compare("appended");

  int k = 0;
  // Every third element is marked, starting with the head, for the move and then the purge.
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = (k++ % 3 == 0) ? 1 : 0;
  snap_index_threshold = 0;
  // The grid is built again before the move, so the move must change the boxes of elements already
  // in it.
  snap_find_point(nullptr, 0, 0);
  xform_move_marked(1.7, -2.3, 0);
  compare("moved");

  elem_purge_marked();
  compare("removed");
}

}  // namespace

namespace {

// Built a slice at a time with a deadline already passed, the grid is
// finished over many calls and answers as the list walk does.
TEST_F(SnapTest, GridBuiltInSlicesAnswersTheSame) {
  std::mt19937 rng(3);
  std::uniform_real_distribution<double> pos(-40, 40), len(-3, 3);
  for (int i = 0; i < 5000; ++i) {
    const double x = pos(rng), y = pos(rng) * 0.7;
    line(x, y, x + len(rng), y + len(rng));
  }
  int calls = 0;
  while (!elem_grid_prepare(0, std::chrono::steady_clock::now() - std::chrono::seconds(1))) ++calls;
  EXPECT_GT(calls, 10);

  std::vector<const ElemHeader*> grid, walk;
  for (int i = 0; i < 50; ++i) {
    const double x = pos(rng), y = pos(rng) * 0.7;
    elem_grid_query(x - 2, y - 2, x + 2, y + 2, 0, grid);
    elem_grid_query(x - 2, y - 2, x + 2, y + 2, 1 << 30, walk);
    // The vectors compare element pointers in order, so the grid must give the same elements in
    // the same order as the walk.
    EXPECT_EQ(grid, walk);
  }
}

}  // namespace
