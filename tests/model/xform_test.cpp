/*
 * Tests for the operations that move, rotate, mirror, scale, clone, re-pen and stretch marked
 * elements of the drawing. Each element is flattened by numbers() into a list of values, and each
 * value is tagged with the role it plays in a transform. snapshot() stores these lists for the
 * whole element list in order. expect_same() then compares two snapshots position by position,
 * comparing angles modulo a full turn. make_every_kind() builds a drawing with every element kind,
 * all marked, which the round-trip, move and scale tests share. The later tests build small
 * drawings of their own, often after drawing_free() and drawing_init(), and check exact results.
 */
#include "model/xform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "model/elem.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/wall_opening_move.h"
#include "model/wall_outline.h"
#include "support/model_fixture.h"
#include "support/recording_ui.h"
#include "support/test_records.h"
#include "support/wall_fixture.h"

namespace {

constexpr double PI = 3.141592653589793;
// TWO_PI is the period same_angle works modulo, and the sweep the cases below use for closed arcs
// and ellipses.
constexpr double TWO_PI = 6.283185307179586;

using Xform = ModelTest;

// Every number of an element, with the role it plays in a transform.
enum Role { X, Y, Z, ZS, ANGLE, OTHER };
// The enum order is load-bearing. The move test indexes the table {1, 2, 3, 0, 0, 0} by role, and
// the scale test indexes its factor and origin tables by role and skips every role above ZS.
// Reordering Role silently changes what those tests expect.
struct Num {
  double v;
  Role role;
};

// Only x and y are recorded; the point's other member is not part of the comparison.
void put(std::vector<Num>& out, const Point2& p) {
  out.push_back({p.x, X});
  out.push_back({p.y, Y});
}
void put(std::vector<Num>& out, const Point3& p) {
  out.push_back({p.x, X});
  out.push_back({p.y, Y});
  out.push_back({p.z, Z});
}
// Contour end markers are tagged OTHER, so the move and scale checks expect them unchanged. That
// matches the move test, where a marked contour end must stay a contour end.
void put_contours(std::vector<Num>& out, const std::vector<Point2>& pts) {
  for (const Point2& p : pts) {
    if (point_is_contour_end(p.x, p.y)) {
      out.push_back({p.x, OTHER});
      out.push_back({p.y, OTHER});
    } else {
      put(out, p);
    }
  }
}

// The values are listed in a fixed order per kind, so two snapshots of the same drawing line up
// index by index. A kind not handled here yields an empty list. Changing this layout changes every
// snapshot comparison, but stays consistent as long as both snapshots use it.
std::vector<Num> numbers(const ElemHeader* e) {
  std::vector<Num> out;
  switch (e->kind) {
    case ELEM_LINE: {
      auto* l = elem_as<LineElem>(e);
      put(out, l->p1);
      put(out, l->p2);
      break;
    }
    case ELEM_ARC: {
      auto* a = elem_as<ArcElem>(e);
      put(out, a->centre);
      // Radii and sweep are OTHER, so the move test expects them untouched and the scale test
      // skips them. Start and rotation are ANGLE, compared modulo a full turn.
      out.insert(out.end(), {{a->radius_x, OTHER},
                             {a->radius_y, OTHER},
                             {a->sweep, OTHER},
                             {a->start, ANGLE},
                             {a->rotation, ANGLE}});
      break;
    }
    case ELEM_TEXT: {
      auto* t = elem_as<TextElem>(e);
      put(out, t->pos);
      out.insert(
          out.end(),
          {{t->angle, ANGLE}, {t->height, OTHER}, {t->fit_length, OTHER}, {double(t->alignment), OTHER}});
      break;
    }
    case ELEM_DIM: {
      auto* d = elem_as<DimElem>(e);
      out.push_back({d->direction, ANGLE});
      for (const DimPoint& p : d->points) {
        put(out, p.line_point);
        put(out, p.measured);
        out.insert(out.end(), {{p.segment_length, OTHER},
                               {p.override_value, OTHER},
                               {p.second_value, OTHER},
                               {p.sixth_value, OTHER},
                               {p.text_dx, OTHER},
                               {p.text_dy, OTHER}});
      }
      break;
    }
    case ELEM_WALL: {
      auto* w = elem_as<WallElem>(e);
      for (const Point3& c : w->corner) put(out, c);
      // The gable points count only when gable is 1; make_every_kind sets it so they are
      // exercised.
      if (w->gable == 1) {
        put(out, w->gable_a);
        put(out, w->gable_b);
      }
      for (const WallSegment& s : w->segments) {
        put(out, s.start);
        put(out, s.end);
      }
      for (const WallOpening& o : w->openings) {
        for (const Point3& c : o.corner) put(out, c);
        out.push_back({double(o.leaf_quadrant), OTHER});
      }
      break;
    }
    case ELEM_PATTERN: {
      auto* p = elem_as<PatternElem>(e);
      put(out, p->origin);
      // The offset is recorded only when the second spacing is nonzero; make_every_kind sets
      // spacing2 to 0.3 so it is included.
      if (p->spacing2 != 0) put(out, p->offset);
      put_contours(out, p->points);
      out.insert(out.end(), {{p->angle1, ANGLE}, {p->angle2, ANGLE}});
      break;
    }
    case ELEM_SPLINE: {
      auto* s = elem_as<SplineElem>(e);
      for (const Point2* p : {&s->p0, &s->p1, &s->p2, &s->p3}) put(out, *p);
      break;
    }
    case ELEM_LINE3D: {
      auto* l = elem_as<Line3dElem>(e);
      put(out, l->p1);
      put(out, l->p2);
      break;
    }
    case ELEM_MESH: {
      auto* m = elem_as<MeshElem>(e);
      for (const Point3& v : m->vertices) put(out, v);
      // Mesh indices are recorded as OTHER values, so any reordering of them shows up as a
      // difference.
      for (int32_t i : m->indices) out.push_back({double(i), OTHER});
      break;
    }
    case ELEM_CAMERA: {
      auto* c = elem_as<CameraElem>(e);
      put(out, c->eye);
      put(out, c->target);
      break;
    }
    case ELEM_ROOM: {
      auto* r = elem_as<RoomElem>(e);
      put(out, r->label);
      put_contours(out, r->points);
      // The room's base and top heights are ZS: the move test expects no shift for them, while the
      // scale test scales them with the z factor about the z origin.
      out.insert(out.end(), {{r->angle, ANGLE}, {r->base_z, ZS}, {r->top_z, ZS}});
      break;
    }
    case ELEM_LIGHT: {
      auto* l = elem_as<LightElem>(e);
      put(out, l->position);
      put(out, l->target);
      break;
    }
  }
  return out;
}

// One list per element, in the order elem_first and elem_next visit them. That order must not
// change between two snapshots that are compared.
std::vector<std::vector<Num>> snapshot() {
  std::vector<std::vector<Num>> out;
  ElemHeader* it;
  for (elem_first(&it); it; elem_next(&it)) out.push_back(numbers(it));
  return out;
}

// std::remainder folds the difference into [-pi, pi], so 0 and 2 pi compare equal. For example,
// 6.0 + pi/2 - 2 pi and 6.0 + pi/2 differ by exactly one period and pass.
bool same_angle(double a, double b) { return std::fabs(std::remainder(a - b, TWO_PI)) < 1e-9; }

void expect_same(const std::vector<std::vector<Num>>& a, const std::vector<std::vector<Num>>& b,
                 const std::string& what) {
  // The sizes are asserted before the values, so the element-by-element walk below never reads
  // past either list.
  ASSERT_EQ(a.size(), b.size()) << what;
  for (size_t i = 0; i < a.size(); ++i) {
    ASSERT_EQ(a[i].size(), b[i].size()) << what << " element " << i;
    for (size_t k = 0; k < a[i].size(); ++k) {
      if (a[i][k].role == ANGLE)
        EXPECT_TRUE(same_angle(a[i][k].v, b[i][k].v))
            << what << " element " << i << " value " << k << ": " << a[i][k].v << " vs " << b[i][k].v;
      else
        EXPECT_NEAR(a[i][k].v, b[i][k].v, 1e-9) << what << " element " << i << " value " << k;
    }
  }
}

// The extra values are derived from seg so that each entry can be recognised after reordering. For
// seg 2 they are override 20, second 200 and text_dx 2.5. sixth_value and text_dy keep their
// defaults.
DimPoint dim_point(double x, double y, double mx, double my, double seg) {
  DimPoint p;
  p.line_point = {x, y, 0};
  p.measured = {mx, my, 0};
  p.segment_length = seg;
  p.override_value = seg * 10;
  p.second_value = seg * 100;
  p.text_dx = seg + 0.5;
  return p;
}

// A dimension in pen 1 with its figures in pen 2, 3 mm high.
void new_dim(uint8_t kind, std::vector<DimPoint> pts, double direction = 0) {
  DimElem d = test_dim(std::move(pts));
  // The caller picks the dimension kind, such as DIM_CHAIN or DIM_DIAMETER, and the direction. The
  // pens, font and spacings are fixed.
  d.dim_kind = kind;
  d.direction = direction;
  d.pen = 1;
  d.figure_pen = 2;
  d.font = "standard";
  d.figure_size = 3;
  d.figure_space = 0.5;
  d.chain_space = 0.2;
  elem_append(d);
}

// A chain dimension at the given direction, 0 by default.
void new_chain(const std::vector<DimPoint>& pts, double direction = 0) { new_dim(DIM_CHAIN, pts, direction); }

// A text in the "standard" font, 3 mm high, with neither letter nor line
// spacing.
TextElem standard_text(double x, double y, std::string_view text) {
  TextElem t = test_text(x, y, text);
  t.font = "standard";
  t.height = 3;
  t.spacing = 0;
  t.line_spacing = 0;
  return t;
}

// A room of contours with an empty inscription 1 mm high.
RoomElem bare_room(double label_x, double label_y, std::vector<Point2> contours) {
  RoomElem r = test_room(label_x, label_y, std::move(contours));
  r.font = "";
  r.height = 1;
  r.spacing = 0;
  r.line_spacing = 0;
  return r;
}

// The door box has four bottom corners at z 0 and the same four at z 2. They run x 1 to 2 along y
// -0.12, then back along y 0.12. opening_cut_wall returns a new wall holding the door. The plain
// wall is unlinked before it is destroyed, so only the cut wall stays in the list and the caller
// gets that one.
WallElem* new_wall_with_door() {
  WallElem* plain = new_axis_wall();
  Point3 box[8];
  const double xs[4] = {1, 2, 2, 1}, ys[4] = {-0.12, -0.12, 0.12, 0.12};
  for (int i = 0; i < 4; ++i) {
    box[i] = {xs[i], ys[i], 0, 0};
    box[i + 4] = {xs[i], ys[i], 2, 0};
  }
  WallElem* w = opening_cut_wall(box, OPENING_DOOR, 1, 0, 2, 0, 0, 1, plain);
  elem_unlink(plain);
  elem_destroy(plain);
  return w;
}

// One element of every kind (two arcs and two dimensions), all marked.
void make_every_kind() {
  // The elements are appended in a fixed order: line, two arcs, two texts, chain, diameter
  // dimension, wall, pattern, spline, 3D line, mesh, camera, room and light. Tests that index
  // snapshots or walk the list rely on this order.
  elem_new_line(0, 1, 0, 1, 2, 3, 5);
  elem_new_arc(0, 1, 0, 2, 1, 1.5, 1.5, 2.0, 0.3, 0);     // circular arc
  elem_new_arc(0, 1, 0, -1, 3, 2.0, 1.0, 4.0, 0.7, 0.4);  // elliptic arc
  TextElem left = standard_text(2, 2, "left");
  left.pen = 1;
  left.angle = 0.3;
  left.fit_length = 4;
  elem_append(left);
  TextElem justified = standard_text(1, 4, "justified");
  justified.pen = 1;
  justified.angle = 1.1;
  justified.fit_length = 2.5;
  justified.alignment = TEXT_JUSTIFIED;
  elem_append(justified);
  new_chain({dim_point(0, 1, 0, 0, 0), dim_point(2, 1, 2, 0, 2), dim_point(5, 1, 5, 0, 3)});
  new_dim(DIM_DIAMETER, {dim_point(0, 0, 0, 0, 0), dim_point(1, 0, 1, 0, 0), dim_point(-1, 0, -1, 0, 0)},
          0.5);
  WallElem* w = new_wall_with_door();
  // Setting gable to 1 makes numbers() include the two gable points.
  w->gable = 1;
  w->gable_a = {2.5, -0.12, 4, 0};
  w->gable_b = {2.5, 0.12, 4, 0};
  PatternElem pattern = test_pattern(PATTERN_TWO_LINES, {{0, 0}, {2, 0}, {2, 1}, {0, 1}, CONTOUR_END});
  pattern.pen = 1;
  pattern.origin = Point2{0.5, 0.5, 0};
  pattern.angle1 = 0.3;
  pattern.spacing1 = 0.1;
  pattern.pen2 = 1;
  pattern.offset = Point2{0.2, 0.1, 0};
  pattern.angle2 = 1.2;
  // A nonzero spacing2 makes numbers() include the pattern offset.
  pattern.spacing2 = 0.3;
  elem_append(pattern);
  elem_new_spline(0, 1, 0, 0, 0, 1, 2, 3, 2, 4, 0);
  elem_new_line3d(0, 1, 0, 1, 1, 0, 2, 3, 4);
  Point3 verts[4] = {{0, 0, 0}, {1, 0, 0}, {1, 1, 1}, {0, 1, 1}};
  int32_t faces[2] = {3, 3};
  int32_t idx[6] = {0, 1, 2, 0, 2, 3};
  elem_new_mesh(0, 1, 0, 4, 2, faces, verts, idx, "glass", 0);
  elem_new_camera(0, 1, 0, 0, -10, 1.6, 0, 0, 1.6, 60, 0);
  RoomElem room = test_room(4, 4, {{3, 3}, {6, 3}, {6, 5}, {3, 5}, CONTOUR_END});
  room.pen = 1;
  room.font = "standard";
  room.angle = 0.2;
  room.height = 3;
  room.spacing = 0;
  room.line_spacing = 0;
  room.description = "Kitchen";
  room.number = "1";
  room.show_area = room.show_volume = room.show_description = room.show_number = 1;
  elem_append(room);
  LightElem light;
  light.pen = 1;
  light.type = LIGHT_SPOT;
  light.shadow = 1;
  light.angle = 30;
  light.shadow_intensity = 0.5;
  light.position = Point3{1, 2, 3, 0};
  light.target = Point3{1, 2, 0, 0};
  elem_append(light);
  // Every element is marked, so each transform below acts on the whole drawing.
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 1;
}

// Each transform is followed by its inverse, and the drawing must come back to its snapshot. The
// quarter turn plus the three-quarter turn make one full turn, so angles may end a period away,
// which same_angle allows. Mirroring twice about the same axis, or about one axis given with its
// end points swapped, must also restore everything.
TEST_F(Xform, PlanRotateAndMirrorRoundTripsForEveryKind) {
  make_every_kind();
  const auto original = snapshot();
  xform_rotate_marked(1, 2, 0.7);
  xform_rotate_marked(1, 2, -0.7);
  expect_same(snapshot(), original, "rotate");
  xform_rotate_marked(-3, 1, PI / 2);
  xform_rotate_marked(-3, 1, 3 * PI / 2);
  expect_same(snapshot(), original, "quarter turns");
  xform_mirror_marked(1, 2, 4, 3);
  xform_mirror_marked(1, 2, 4, 3);
  expect_same(snapshot(), original, "mirror");
  xform_mirror_marked(0, 5, 0, -5);
  xform_mirror_marked(0, -5, 0, 5);
  expect_same(snapshot(), original, "mirror about one axis drawn both ways");
}

TEST_F(Xform, AxisRotateAndPlaneMirrorRoundTripsForEveryKind) {
  make_every_kind();
  const auto original = snapshot();
  // With view_type 1 the rotate and mirror calls take their axis or plane from xform_axis. The
  // zeros passed as plan points below are only placeholders.
  view_type = 1;
  xform_axis.a = {1, 2, 0, 0};
  xform_axis.b = {2, 3, 5, 0};
  xform_axis.c = {0, 4, 1, 0};
  xform_rotate_marked(0, 0, 0.9);
  xform_rotate_marked(0, 0, -0.9);
  expect_same(snapshot(), original, "rotate about an axis");
  xform_mirror_marked(0, 0, 0, 0);
  xform_mirror_marked(0, 0, 0, 0);
  expect_same(snapshot(), original, "mirror about a plane");
  view_type = 0;
  // xform_rotate_axis takes its axis directly. The test expects it to leave view_type at 0.
  xform_rotate_axis(0, 0, 0, 1, 1, 1, 1.3);
  EXPECT_EQ(view_type, 0);
  xform_rotate_axis(0, 0, 0, 1, 1, 1, -1.3);
  expect_same(snapshot(), original, "xform_rotate_axis");
}

// In the 3D views only the 3D kinds change, and a wall's plan outline
// follows its corners.
TEST_F(Xform, ThreeDViewsMoveOnlyThreeDKinds) {
  make_every_kind();
  const auto before = snapshot();
  // A quarter turn about the vertical axis through the origin, in view 2.
  view_type = 2;
  xform_axis.a = {0, 0, 0, 0};
  xform_axis.b = {0, 0, 1, 0};
  xform_rotate_marked(0, 0, PI / 2);
  auto after = snapshot();
  int k = 0;
  for (ElemHeader* e = elem_list_head; e; e = e->next, ++k) {
    const bool three_d = e->kind == ELEM_WALL || e->kind == ELEM_LINE3D || e->kind == ELEM_MESH ||
                         e->kind == ELEM_CAMERA || e->kind == ELEM_LIGHT;
    bool changed = false;
    // A value counts as changed when it moves by more than 1e-9. The plan kinds must keep every
    // value, and the five 3D kinds must change at least one.
    for (size_t i = 0; i < before[k].size(); ++i) changed |= std::fabs(before[k][i].v - after[k][i].v) > 1e-9;
    EXPECT_EQ(changed, three_d) << "kind " << int(e->kind);
  }
  // About the vertical axis the outline turns with the corners: it ends on
  // them exactly, and the door's pieces turned too.
  ElemHeader* it = elem_list_head;
  while (it->kind != ELEM_WALL) it = it->next;
  auto* w = elem_as<WallElem>(it);
  EXPECT_EQ(w->segments[0].start.x, w->corner[0].x);
  EXPECT_EQ(w->segments[0].start.y, w->corner[0].y);
  // The first segment ends where the door begins, at (1, -0.12). A quarter turn about the origin
  // maps (x, y) to (-y, x), which gives (0.12, 1).
  EXPECT_NEAR(w->segments[0].end.x, 0.12, 1e-12);
  EXPECT_NEAR(w->segments[0].end.y, 1, 1e-12);
}

TEST_F(Xform, PlaneMirrorTurnsThreeDLinesAndKeepsWallsCounterClockwise) {
  elem_new_line3d(0, 0, 0, 1, 0, 0, 2, 0, 3);
  WallElem* w = new_wall_with_door();
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 1;
  view_type = 4;
  // The three points span the plane x = -1, so a mirror maps x to -2 - x: 1 goes to -3 and 2 goes
  // to -4, while y and z stay.
  xform_axis.a = {-1, 0, 0, 0};  // the plane x = -1
  xform_axis.b = {-1, 1, 0, 0};
  xform_axis.c = {-1, 1, 1, 0};
  xform_mirror_marked(0, 0, 0, 0);
  auto* l = elem_as<Line3dElem>(elem_list_head);
  EXPECT_NEAR(l->p1.x, -3, 1e-12);
  EXPECT_NEAR(l->p2.x, -4, 1e-12);
  EXPECT_NEAR(l->p2.z, 3, 1e-12);
  // The shoelace sum is twice the signed area. A bare mirror would make it negative, so a positive
  // value means the corners were put back in counter-clockwise order.
  double area = 0;
  for (int i = 0; i < 4; ++i)
    area += w->corner[i].x * w->corner[(i + 1) % 4].y - w->corner[(i + 1) % 4].x * w->corner[i].y;
  EXPECT_GT(area, 0);
  // The door keeps its outer face, x 1 to 2 at y = -0.12 mirrored to x -3
  // to -4, and its hinge moves from the x = 2 end to the x = -4 end: box
  // corner 0 now, quadrant 1 becomes 0.
  EXPECT_EQ(w->openings[0].leaf_quadrant, 0);
  EXPECT_NEAR(w->openings[0].corner[0].x, -4, 1e-12);
  EXPECT_NEAR(w->openings[0].corner[0].y, -0.12, 1e-12);
  EXPECT_NEAR(w->openings[0].corner[1].x, -3, 1e-12);
  EXPECT_NEAR(w->openings[0].corner[3].y, 0.12, 1e-12);
  EXPECT_NEAR(w->corner[0].x, -2, 1e-12);  // old corner 3 (0, 0.12) mirrored
  EXPECT_NEAR(w->corner[0].y, 0.12, 1e-12);
  // The old far end x = 5 mirrors to -2 - 5 = -7.
  EXPECT_NEAR(w->corner[1].x, -7, 1e-12);
}

// The role-indexed table shifts X by 1, Y by 2 and Z by 3. It leaves ZS, ANGLE and OTHER alone, so
// room heights, angles, radii and indices must not move.
TEST_F(Xform, MoveShiftsMarkedElementsAndStretchesMarkedVertices) {
  make_every_kind();
  const auto before = snapshot();
  xform_move_marked(1, 2, 3);
  const auto after = snapshot();
  for (size_t k = 0; k < before.size(); ++k)
    for (size_t i = 0; i < before[k].size(); ++i) {
      const double shift[] = {1, 2, 3, 0, 0, 0};
      EXPECT_NEAR(after[k][i].v, before[k][i].v + shift[before[k][i].role], 1e-12) << k << " " << i;
    }

  // Only a line's p2 is point-marked, and a contour end that carries a mark
  // by mistake never moves.
  drawing_free();
  // A fresh drawing in which no element is marked; only single points carry marks.
  drawing_init();
  elem_new_line(0, 0, 0, 0, 0, 1, 1);
  auto* l = elem_as<LineElem>(elem_list_tail);
  l->p2.mark = 1;
  elem_append(bare_room(0, 0, {{0, 0}, {1, 0}, {0, 1}, CONTOUR_END}));
  auto* r = elem_as<RoomElem>(elem_list_tail);
  r->points[1].mark = 1;
  r->points[3].mark = 1;
  drawing_modified = 0;
  // The z shift of 9 has nothing to act on: the line and room points are 2D, and the room's base_z
  // must stay 0.
  xform_move_marked(0.5, 0.25, 9);
  EXPECT_EQ(drawing_modified, 1);
  EXPECT_EQ(l->p1.x, 0);
  EXPECT_EQ(l->p2.x, 1.5);
  EXPECT_EQ(l->p2.y, 1.25);
  EXPECT_EQ(r->points[0].x, 0);
  EXPECT_EQ(r->points[1].x, 1.5);
  // The contour end was marked too, but must still read as a contour end after the move.
  EXPECT_TRUE(point_is_contour_end(r->points[3].x, r->points[3].y));
  EXPECT_EQ(r->base_z, 0);
}

TEST_F(Xform, ScaleCarriesEveryPointAndRoomHeights) {
  make_every_kind();
  const auto before = snapshot();
  // Scales by (2, 3, 4) about (1, 2, 3). The last argument 0 also scales text heights, as
  // ScaleOfTextsAndChains shows.
  xform_scale_marked(1, 2, 3, 2, 3, 4, 0);
  const auto after = snapshot();
  // The factors and origins are indexed by role X, Y, Z, ZS. For example, an X value of 5 must
  // become 1 + (5 - 1) * 2 = 9.
  const double f[] = {2, 3, 4, 4}, o[] = {1, 2, 3, 3};
  int k = 0;
  for (ElemHeader* e = elem_list_head; e; e = e->next, ++k) {
    // Arcs and dimensions are rebuilt rather than scaled value by value, so positions in their
    // lists do not correspond. The arc and chain tests below cover them.
    if (e->kind == ELEM_ARC || e->kind == ELEM_DIM) continue;  // rebuilt, see below
    for (size_t i = 0; i < before[k].size(); ++i) {
      const Num& b = before[k][i];
      if (b.role > ZS) continue;
      EXPECT_NEAR(after[k][i].v, o[b.role] + (b.v - o[b.role]) * f[b.role], 1e-12) << "kind " << int(e->kind);
    }
  }
}

TEST_F(Xform, ScaleTurnsCirclesIntoEllipses) {
  struct Case {
    double fx, fy, start, sweep;
    double rx, ry, rotation, new_start;
  } cases[] = {
      {2, 1, 0, TWO_PI, 2, 1, 0, 0},
      {-1, 1, 0.5, 1.0, 1, 1, PI, TWO_PI - 1.5},
      {1, -1, 0.5, 1.0, 1, 1, 0, TWO_PI - 1.5},
      {3, 3, 0.5, 1.0, 3, 3, 0, 0.5},
  };
  for (const Case& c : cases) {
    drawing_free();
    drawing_init();
    elem_new_arc(0, 0, 0, 4, 5, 1, 1, c.sweep, c.start, 0);
    elem_list_tail->mark = 1;
    xform_scale_marked(4, 5, 0, c.fx, c.fy, 1, 0);
    auto* a = elem_as<ArcElem>(elem_list_tail);
    EXPECT_NEAR(a->radius_x, c.rx, 1e-12) << c.fx << " " << c.fy;
    EXPECT_NEAR(a->radius_y, c.ry, 1e-12) << c.fx << " " << c.fy;
    EXPECT_NEAR(a->rotation, c.rotation, 1e-12) << c.fx << " " << c.fy;
    EXPECT_NEAR(a->start, c.new_start, 1e-12) << c.fx << " " << c.fy;
    EXPECT_EQ(a->sweep, c.sweep);
    EXPECT_EQ(a->centre.x, 4);
  }
}

// The point of an arc element at parameter t, as the element describes it.
Point2 arc_point(const ArcElem& a, double t) {
  const double c = std::cos(a.rotation), s = std::sin(a.rotation);
  const double x = a.radius_x * std::cos(t), y = a.radius_y * std::sin(t);
  return {a.centre.x + x * c - y * s, a.centre.y + x * s + y * c, 0};
}

// The half-axes of the ellipse C + u cos t + v sin t: the square roots of
// the eigenvalues of the symmetric 2x2 matrix [u v][u v]^T, in closed form.
std::pair<double, double> image_half_axes(double ux, double uy, double vx, double vy) {
  const double a = ux * ux + vx * vx, b = ux * uy + vx * vy, d = uy * uy + vy * vy;
  const double mean = (a + d) / 2, spread = std::hypot((a - d) / 2, b);
  const double big = mean + spread;
  const double det = std::fabs(ux * vy - uy * vx);
  return {std::sqrt(big), det / std::sqrt(big)};  // the product of both is |det|
}

TEST_F(Xform, ScaleOfTurnedEllipsesAndArcsIsTheirImage) {
  // Worked by hand: 2 x 1 turned 30 degrees, stretched (2, 1) about the
  // centre. The half-axes turn into u = (2 sqrt 3, 1) and v = (-1, sqrt 3 / 2);
  // u u^T + v v^T = [13, 1.5 sqrt 3; 1.5 sqrt 3, 1.75], of trace 59/4 and
  // determinant 16, so the squared half-axes are (59 +- sqrt 2457) / 8 and
  // the first one is turned by atan(4 sqrt 3 / 15) / 2.
  elem_new_arc(0, 0, 0, 7, -3, 2, 1, TWO_PI, 0, PI / 6);
  elem_list_tail->mark = 1;
  xform_scale_marked(7, -3, 0, 2, 1, 1, 0);
  {
    auto* a = elem_as<ArcElem>(elem_list_tail);
    EXPECT_NEAR(a->radius_x, std::sqrt((59 + std::sqrt(2457.0)) / 8), 1e-12);  // 3.684
    EXPECT_NEAR(a->radius_y, std::sqrt((59 - std::sqrt(2457.0)) / 8), 1e-12);  // 1.086
    EXPECT_NEAR(a->rotation, std::atan(4 * std::sqrt(3.0) / 15) / 2, 1e-12);   // 12.4 degrees
    EXPECT_EQ(a->centre.x, 7);
    EXPECT_EQ(a->centre.y, -3);
  }

  // Turned ellipses, arcs and circles of 1 mm to 10 km, at the origin and at
  // site coordinates, stretched by factors of either sign. Judged by points:
  // the k-th of n evenly spread points of the old arc, stretched, is the
  // k-th of the new one (the n-k-th when the stretch mirrors), and the
  // half-axes are those of the stretched conic.
  std::mt19937 random(95);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  // The site coordinates reach 3.25e7, so the tolerances below also carry a term proportional to
  // coordinate size.
  const double sites[][2] = {{0, 0}, {4.5e6, 5.4e6}, {32.5e6, 5.4e6}};
  int mirrored = 0;
  for (int i = 0; i < 600; ++i) {
    drawing_free();
    drawing_init();
    const double size = std::pow(10.0, uniform(-3, 4));
    const double* site = sites[i % 3];
    const double cx = site[0] + uniform(-1, 1) * size, cy = site[1] + uniform(-1, 1) * size;
    const double rx = size, ry = size * std::pow(10.0, uniform(-2, 2));
    const double rot = uniform(0, TWO_PI);
    // Every fourth case is a full ellipse and every fifth a circle. fx is negative for odd i and
    // fy for i % 6 below 3, so about half the cases mirror.
    const double sweep = i % 4 == 0 ? TWO_PI : uniform(0.01, TWO_PI - 0.01);
    const double start = uniform(0, TWO_PI);
    const bool circle = i % 5 == 0;
    elem_new_arc(0, 0, 0, cx, cy, rx, circle ? rx : ry, sweep, start, rot);
    const ArcElem old = *elem_as<ArcElem>(elem_list_tail);
    elem_list_tail->mark = 1;
    const double fx = (i % 2 ? -1 : 1) * std::pow(10.0, uniform(-1.3, 1.3));
    const double fy = (i % 6 < 3 ? -1 : 1) * std::pow(10.0, uniform(-1.3, 1.3));
    const double bx = cx + uniform(-3, 3) * size, by = cy + uniform(-3, 3) * size;
    xform_scale_marked(bx, by, 0, fx, fy, 1, 0);
    const ArcElem& now = *elem_as<ArcElem>(elem_list_tail);
    auto stretched = [&](Point2 p) { return Point2{bx + (p.x - bx) * fx, by + (p.y - by) * fy, 0}; };

    const double cr = std::cos(old.rotation), sr = std::sin(old.rotation);
    // u and v are the images of the turned half-axes R(rotation) * (radius_x, 0) and R(rotation) *
    // (0, radius_y) under the stretch. They are the columns of the new ellipse's matrix.
    const auto [big, small] = image_half_axes(old.radius_x * cr * fx, old.radius_x * sr * fy,
                                              -old.radius_y * sr * fx, old.radius_y * cr * fy);
    const double axes_tol = 1e-9 * big;
    // Comparing max and min means the test does not depend on which radius the code stores as the
    // larger one.
    EXPECT_NEAR(std::max(now.radius_x, now.radius_y), big, axes_tol) << i;
    EXPECT_NEAR(std::min(now.radius_x, now.radius_y), small, axes_tol) << i;
    EXPECT_EQ(now.sweep, old.sweep) << i;

    const bool mirror = fx * fy < 0;
    mirrored += mirror;
    const double tol =
        1e-9 * big + 1e-15 * (std::fabs(cx * fx) + std::fabs(cy * fy) + std::fabs(bx) + std::fabs(by));
    const int n = 16;
    // The 17 points at k / 16 of the sweep must map onto the new arc. When the stretch mirrors,
    // the new arc runs the other way, so old point k is new point n - k.
    for (int k = 0; k <= n; ++k) {
      const Point2 want = stretched(arc_point(old, old.start + old.sweep * k / n));
      const Point2 got = arc_point(now, now.start + now.sweep * (mirror ? n - k : k) / n);
      ASSERT_NEAR(got.x, want.x, tol) << i << " point " << k << " fx " << fx << " fy " << fy;
      ASSERT_NEAR(got.y, want.y, tol) << i << " point " << k << " fx " << fx << " fy " << fy;
    }
  }
  // Ensures enough mirrored cases were drawn for the reversed traversal to be exercised.
  EXPECT_GT(mirrored, 100);
}

TEST_F(Xform, ScaleOfTextsAndChains) {
  for (const char* text : {"a", "b"}) {
    TextElem t = standard_text(1, 1, text);
    t.fit_length = 2;
    elem_append(t);
  }
  elem_list_head->mark = 1;
  elem_list_tail->mark = 1;
  // The last argument 1 scales positions and fit lengths but keeps text heights: the head text
  // ends with pos.x 2, fit_length 4 and height 3. The tail is scaled again below with 0, which
  // doubles its height to 6.
  xform_scale_marked(0, 0, 0, 2, 2, 2, 1);
  elem_list_head->mark = 0;
  xform_scale_marked(0, 0, 0, 2, 2, 2, 0);
  auto* kept = elem_as<TextElem>(elem_list_head);
  auto* scaled = elem_as<TextElem>(elem_list_tail);
  EXPECT_EQ(kept->pos.x, 2);
  EXPECT_EQ(kept->fit_length, 4);
  EXPECT_EQ(kept->height, 3);
  EXPECT_EQ(scaled->height, 6);

  // Scaled flat in x, two entries of the chain coincide: one is dropped and
  // the segment values follow the new order.
  drawing_free();
  drawing_init();
  new_chain({dim_point(0, 0, 0, 0, 0), dim_point(0, 1, 0, 1, 1), dim_point(1, 1, 1, 1, 1),
             dim_point(1, 3, 1, 3, 2)},
            HALF_PI);
  elem_list_tail->mark = 1;
  // Factor 0 in x maps the line points (0, 1) and (1, 1) both to (0, 1). One of the pair is
  // dropped, leaving y values 0, 1 and 3, so the last segment becomes 3 - 1 = 2. Its second value
  // stays 200 while its override is reset to 0.
  xform_scale_marked(0, 0, 0, 0, 1, 1, 0);
  auto* d = elem_as<DimElem>(elem_list_tail);
  ASSERT_EQ(d->points.size(), 3u);
  // The stored size must be recomputed after the point count shrinks.
  EXPECT_EQ(d->size, elem_compute_size(*d));
  EXPECT_EQ(d->points[1].line_point.y, 1);
  EXPECT_EQ(d->points[2].line_point.y, 3);
  EXPECT_EQ(d->points[2].segment_length, 2);
  EXPECT_EQ(d->points[2].second_value, 200);
  EXPECT_EQ(d->points[2].override_value, 0);
}

TEST_F(Xform, RotateTurnsArcsTextsAndAngles) {
  // The arguments after the centre are radius_x, radius_y, sweep, start and rotation. A full
  // circle keeps its start exactly. A circular arc turns its start, an ellipse turns its rotation,
  // and the results wrap below 2 pi: 6.0 + pi/2 - 2 pi is about 1.288.
  elem_new_arc(0, 0, 0, 1, 0, 1, 1, TWO_PI, 0.25, 0);  // circle keeps its angles
  elem_new_arc(0, 0, 0, 1, 0, 1, 1, 1.0, 6.0, 0);      // arc: start turns
  elem_new_arc(0, 0, 0, 1, 0, 2, 1, 1.0, 0.5, 6.0);    // ellipse: rotation turns
  TextElem text = standard_text(1, 0, "t");
  text.angle = 6.0;
  elem_append(text);
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 1;
  xform_rotate_marked(0, 0, PI / 2);
  auto els = elements();
  auto* circle = elem_as<ArcElem>(els[0]);
  EXPECT_EQ(circle->centre.x, 0);
  EXPECT_EQ(circle->centre.y, 1);
  EXPECT_EQ(circle->start, 0.25);
  // The quarter turn about the origin also moves the circle's centre from (1, 0) to (0, 1).
  EXPECT_NEAR(elem_as<ArcElem>(els[1])->start, 6.0 + PI / 2 - TWO_PI, 1e-12);
  EXPECT_EQ(elem_as<ArcElem>(els[1])->rotation, 0);
  EXPECT_NEAR(elem_as<ArcElem>(els[2])->rotation, 6.0 + PI / 2 - TWO_PI, 1e-12);
  EXPECT_EQ(elem_as<ArcElem>(els[2])->start, 0.5);
  EXPECT_NEAR(elem_as<TextElem>(els[3])->angle, 6.0 + PI / 2 - TWO_PI, 1e-12);
}

TEST_F(Xform, MirrorOfTexts) {
  struct Case {
    const char* what;
    int alignment;
    double ax, ay, bx, by;
    double x, y, angle;
    int new_alignment;
  } cases[] = {
      {"left text, vertical axis", TEXT_LEFT, 0, 0, 0, 1, -1, 2, TWO_PI, TEXT_RIGHT},
      {"axis drawn downwards", TEXT_LEFT, 0, 1, 0, 0, -1, 2, TWO_PI, TEXT_RIGHT},
      {"left text, horizontal axis", TEXT_LEFT, 0, 0, 1, 0, 1, -2, PI, TEXT_RIGHT},
      {"right text", TEXT_RIGHT, 0, 0, 0, 1, -1, 2, TWO_PI, TEXT_LEFT},
      {"centred text", TEXT_CENTRED, 0, 0, 0, 1, -1, 2, TWO_PI, TEXT_CENTRED},
      {"justified text starts at its far end", TEXT_JUSTIFIED, 0, 0, 0, 1, -4, 2, TWO_PI, TEXT_JUSTIFIED},
  };
  for (const Case& c : cases) {
    drawing_free();
    drawing_init();
    TextElem text = standard_text(1, 2, "t");
    text.fit_length = 3;
    text.alignment = static_cast<uint8_t>(c.alignment);
    elem_append(text);
    elem_list_tail->mark = 1;
    xform_mirror_marked(c.ax, c.ay, c.bx, c.by);
    auto* t = elem_as<TextElem>(elem_list_tail);
    EXPECT_NEAR(t->pos.x, c.x, 1e-12) << c.what;
    EXPECT_NEAR(t->pos.y, c.y, 1e-12) << c.what;
    EXPECT_NEAR(t->angle, c.angle, 1e-12) << c.what;
    EXPECT_EQ(t->alignment, c.new_alignment) << c.what;
  }
}

TEST_F(Xform, MirrorReversesChainsWithTheirSegmentValues) {
  new_chain({dim_point(0, 1, 0, 0, 0), dim_point(2, 1, 2, 0, 2), dim_point(5, 1, 5, 0, 3)});
  elem_list_tail->mark = 1;
  // Mirroring in x = 0 sends x 0, 2, 5 to 0, -2, -5, and the chain is reversed to -5, -2, 0. Each
  // segment value belongs to the segment ending at its entry, so 0, 2, 3 becomes 0, 3, 2. The text
  // displacements stay with their index.
  xform_mirror_marked(0, 0, 0, 1);
  auto* d = elem_as<DimElem>(elem_list_tail);
  ASSERT_EQ(d->points.size(), 3u);
  const double xs[3] = {-5, -2, 0};
  const double segs[3] = {0, 3, 2};
  const double dx[3] = {0.5, 2.5, 3.5};  // text displacements stay put
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(d->points[i].line_point.x, xs[i]) << i;
    EXPECT_EQ(d->points[i].measured.x, xs[i]) << i;
    EXPECT_EQ(d->points[i].segment_length, segs[i]) << i;
    EXPECT_EQ(d->points[i].second_value, segs[i] * 100) << i;
    EXPECT_EQ(d->points[i].text_dx, dx[i]) << i;
  }
  // The direction becomes twice the axis angle minus the old direction plus pi: 2 * pi/2 - 0 + pi
  // = 2 pi, which is kept as 2 pi and not folded to 0.
  EXPECT_NEAR(d->direction, TWO_PI, 1e-12);  // 2 * pi/2 - 0 + pi; 2 pi stays
}

// Files may hold chains longer than the tools make; the mirror must cope.
TEST_F(Xform, MirrorOfALongChainFromAFile) {
  std::vector<DimPoint> pts;
  // 150 entries at x 0 to 149, each with segment value 1 except the first.
  for (int i = 0; i < 150; ++i) pts.push_back(dim_point(i, 1, i, 0, i ? 1 : 0));
  new_chain(pts);
  elem_list_tail->mark = 1;
  xform_mirror_marked(0, 0, 0, 1);
  auto* d = elem_as<DimElem>(elem_list_tail);
  ASSERT_EQ(d->points.size(), 150u);
  EXPECT_EQ(d->points[0].line_point.x, -149);
  EXPECT_EQ(d->points[149].line_point.x, 0);
  // A second mirror must restore the original order and positions.
  xform_mirror_marked(0, 0, 0, 1);
  EXPECT_EQ(d->points[0].line_point.x, 0);
  EXPECT_EQ(d->points[149].line_point.x, 149);
}

TEST_F(Xform, MirrorOfWallsRoomsMeshesAndDiameters) {
  WallElem* w = new_wall_with_door();
  elem_append(bare_room(1, 0.5, {{0, 0}, {2, 0}, {2, 1}, {0, 1}, CONTOUR_END}));
  auto* r = elem_as<RoomElem>(elem_list_tail);
  Point3 verts[3] = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}};
  int32_t faces[1] = {3};
  int32_t idx[3] = {0, 1, 2};
  elem_new_mesh(0, 0, 0, 3, 1, faces, verts, idx, "", 0);
  auto* m = elem_as<MeshElem>(elem_list_tail);
  new_dim(DIM_DIAMETER, {dim_point(0, 0, 0, 0, 0), dim_point(1, 0, 1, 0, 0), dim_point(-1, 0, -1, 0, 0)});
  auto* d = elem_as<DimElem>(elem_list_tail);
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 1;
  // Mirroring in y = -3 maps y to -6 - y. Wall corner 3 at (0, 0.12) becomes corner 0 at (0,
  // -6.12), and the wall height 2.75 of corner 4 is untouched.
  xform_mirror_marked(0, -3, 1, -3);  // the line y = -3

  // The wall: corners still counter-clockwise, face 0-1 still on the right.
  EXPECT_NEAR(w->corner[0].x, 0, 1e-12);
  EXPECT_NEAR(w->corner[0].y, -6.12, 1e-12);
  EXPECT_NEAR(w->corner[1].x, 5, 1e-12);
  EXPECT_EQ(w->corner[4].z, 2.75);
  // The door's outer face stays the mirror of its old one (y -0.12 to
  // -5.88), its ends trade places, and the hinge goes from the x = 2 end
  // (quadrant 1) to the x = 2 end that is box corner 0 now (quadrant 0).
  EXPECT_EQ(w->openings[0].leaf_quadrant, 0);
  // Old door corner 1 at (2, -0.12) becomes the new corner 0 at (2, -5.88).
  EXPECT_NEAR(w->openings[0].corner[0].x, 2, 1e-12);
  EXPECT_NEAR(w->openings[0].corner[0].y, -5.88, 1e-12);
  EXPECT_NEAR(w->openings[0].corner[1].x, 1, 1e-12);
  EXPECT_NEAR(w->openings[0].corner[2].y, -6.12, 1e-12);

  // The room's outline keeps its turning sense and its end marker.
  double area = 0;
  for (int i = 0; i < 4; ++i)
    area += r->points[i].x * r->points[(i + 1) % 4].y - r->points[(i + 1) % 4].x * r->points[i].y;
  EXPECT_GT(area, 0);
  EXPECT_TRUE(point_is_contour_end(r->points[4].x, r->points[4].y));
  // The room's angle follows the same rule as a text's, 2 * 0 - 0 + pi = pi.
  EXPECT_NEAR(r->angle, PI, 1e-12);

  // The face's indices are reversed to keep its winding after the mirror. Vertex (0, 1) maps to y
  // -7.
  EXPECT_EQ(m->indices, (std::vector<int32_t>{2, 1, 0}));
  EXPECT_NEAR(m->vertices[2].y, -7, 1e-12);

  // The diameter's second and third entries trade line points, while point 1's measured point
  // keeps x 1.
  EXPECT_EQ(d->points[1].line_point.x, -1);
  EXPECT_EQ(d->points[2].line_point.x, 1);
  EXPECT_EQ(d->points[1].measured.x, 1);
}

TEST_F(Xform, CloneAppendsMarkedCopiesWithGroupsOfTheirOwn) {
  // With nothing marked, clone copies nothing and returns 0.
  EXPECT_EQ(clone(), 0);
  elem_new_line(0, 0, 0, 0, 0, 1, 0);
  elem_new_line(0, 0, 0, 0, 1, 1, 1);
  elem_new_line(0, 0, 0, 0, 2, 1, 2);
  elem_new_line(0, 0, 0, 0, 3, 1, 3);
  auto els = elements();
  els[0]->group = 5;
  els[2]->group = 5;
  els[3]->group = 9;
  // Copies of grouped elements get the next free group, so the counter must start at the highest
  // group in use.
  group_counter = 9;  // the highest group in use, as the program keeps it
  els[0]->mark = els[1]->mark = els[2]->mark = 1;
  els[0]->undo_mask = 4;
  // The three marked lines are copied to the end of the list in list order. The originals lose
  // their marks and the copies carry them. Copies get an undo_mask of 0. Both copies of group 5
  // share the new group 10, an ungrouped copy stays at 0, and the originals keep their groups.
  EXPECT_EQ(clone(), 3);
  auto now = elements();
  ASSERT_EQ(now.size(), 7u);
  for (int i = 0; i < 4; ++i) EXPECT_EQ(now[i]->mark, 0) << i;
  for (int i = 4; i < 7; ++i) EXPECT_EQ(now[i]->mark, 1) << i;
  EXPECT_EQ(elem_as<LineElem>(now[6])->p1.y, 2);
  EXPECT_EQ(now[4]->undo_mask, 0u);
  EXPECT_EQ(now[4]->group, 10);
  EXPECT_EQ(now[5]->group, 0);
  EXPECT_EQ(now[6]->group, 10);
  EXPECT_EQ(now[0]->group, 5);
}

TEST_F(Xform, PenAndLineTypeOf255AreKept) {
  elem_new_line(0, 3, 4, 0, 0, 1, 0);
  elem_new_line(0, 3, 4, 0, 0, 1, 0);
  elem_list_tail->mark = 1;
  // A pen of 255 leaves the pen at 3, while the line type is set to 6. Only the marked tail
  // changes.
  xform_set_pen_line_type(255, 6);
  EXPECT_EQ(elem_list_tail->pen, 3);
  EXPECT_EQ(elem_list_tail->line_type, 6);
  // 0x102 sets pen 2 and 0x1FF leaves the line type at 6, just as 2 and 255 would.
  xform_set_pen_line_type(0x100 + 2, 0x1FF);
  EXPECT_EQ(elem_list_tail->pen, 2);
  EXPECT_EQ(elem_list_tail->line_type, 6);
  EXPECT_EQ(elem_list_head->pen, 3);
}

TEST_F(Xform, ChainSortOrdersResetsAndCompacts) {
  DimPoint two[2] = {dim_point(0, 0, 0, 0, 0), dim_point(5e-5, 0, 5e-5, 0, 1)};
  // Two entries only 5e-5 apart along x count as one, so the call returns a count of 1.
  EXPECT_EQ(elem_dim_sort_chain_points(0, 0, 1, 0, 2, two, DIM_CHAIN), 1);

  DimPoint pts[4] = {dim_point(3, 0, 3, 1, 7), dim_point(1, 0, 1, 1, 8), dim_point(0, 0, 0, 1, 9),
                     dim_point(6, 0, 6, 1, 4)};
  // A radius dimension is not reordered: the count is 4 and the first entry is still x 3.
  EXPECT_EQ(elem_dim_sort_chain_points(0, 0, 10, 0, 4, pts, DIM_RADIUS), 4);
  EXPECT_EQ(pts[0].line_point.x, 3);
  // As a chain, the entries are sorted by x to 0, 1, 3, 6, and the segment values become the gaps
  // 0, 1, 2, 3. Second values go with their entries, 800, 700 and 400, except the first, which
  // becomes 0. Override values and text displacements are reset to 0.
  EXPECT_EQ(elem_dim_sort_chain_points(0, 0, 10, 0, 4, pts, DIM_CHAIN), 4);
  const double xs[4] = {0, 1, 3, 6}, segs[4] = {0, 1, 2, 3}, seconds[4] = {0, 800, 700, 400};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(pts[i].line_point.x, xs[i]) << i;
    EXPECT_EQ(pts[i].segment_length, segs[i]) << i;
    EXPECT_EQ(pts[i].second_value, seconds[i]) << i;
    EXPECT_EQ(pts[i].override_value, 0) << i;
    EXPECT_EQ(pts[i].text_dx, 0) << i;
  }
}

TEST_F(Xform, StretchRefitsChainsAndWallsAsOneUndoStep) {
  // Records the calls the code makes to the user interface, so their order can be checked.
  RecordingUi rec;
  new_chain({dim_point(0, 1, 0, 0, 0), dim_point(2, 1, 2, 0, 2), dim_point(5, 1, 5, 0, 3)});
  auto* chain = elem_as<DimElem>(elem_list_tail);
  WallElem* wall = new_wall_with_door();
  wall->group = 3;
  elem_new_line(0, 0, 0, 9, 9, 9, 10);
  // Only the chain's third measured point and wall corners 1 and 5 are marked, so the chain and
  // the wall are stretched while the line is not.
  chain->points[2].measured.mark = 1;
  wall->corner[1].mark = 1;
  wall->corner[5].mark = 1;
  // The change is recorded before the move, so the move and the stretch form one undo step.
  undo_record(UNDO_CHANGE_POINTS, 0);
  xform_move_marked(3, 0, 0);
  rec.calls.clear();
  // The stretch keeps the old chain and wall in the list, marked, and appends rebuilt copies. The
  // new chain entry at 5 + 3 = 8 gets the segment value 8 - 2 = 6. The new wall keeps group 3 and
  // has its door cut in again, for 8 segments.
  xform_stretch_marked_points();

  // Old chain and wall, the line, the new chain and the new wall with its
  // door, made whole at once.
  auto els = elements();
  ASSERT_EQ(els.size(), 5u);
  const int marks[5] = {1, 1, 0, 0, 0};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(els[i]->mark, marks[i]) << i;
  auto* new_chain_elem = elem_as<DimElem>(els[3]);
  ASSERT_NE(new_chain_elem, nullptr);
  ASSERT_EQ(new_chain_elem->points.size(), 3u);
  EXPECT_EQ(new_chain_elem->points[2].line_point.x, 8);
  EXPECT_EQ(new_chain_elem->points[2].line_point.y, 1);
  EXPECT_EQ(new_chain_elem->points[2].segment_length, 6);
  auto* new_wall = elem_as<WallElem>(els[4]);
  ASSERT_NE(new_wall, nullptr);
  EXPECT_EQ(new_wall->corner[1].x, 8);
  EXPECT_EQ(new_wall->segments.size(), 8u);  // the door is cut in again
  EXPECT_EQ(new_wall->segments[1].end.x, 8);
  EXPECT_EQ(new_wall->openings.size(), 1u);
  EXPECT_EQ(new_wall->group, 3);
  EXPECT_EQ(undo_in_current_step(new_wall), 1);
  EXPECT_EQ(undo_in_current_step(new_chain_elem), 1);
  EXPECT_EQ(rec.calls,
            (std::vector<std::string>{"cursor_toggle", "draw_element 2 kind 4", "draw_last_element 0",
                                      "cursor_toggle", "cursor_toggle", "draw_element 2 kind 5",
                                      "draw_last_element 0", "cursor_toggle"}));

  // Purging the marked originals and stepping back must bring both back with x 5, now after the
  // line.
  elem_purge_marked();
  undo_step_back();
  ASSERT_EQ(elem_count(), 3);
  auto back = elements();
  EXPECT_EQ(back[0]->kind, ELEM_LINE);
  EXPECT_EQ(elem_as<DimElem>(back[1])->points[2].measured.x, 5);
  EXPECT_EQ(elem_as<WallElem>(back[2])->corner[1].x, 5);
}

TEST_F(Xform, StretchKeepsEveryOpeningOrIsTakenBack) {
  // A 5 m wall from a site point O along u, 0.24 thick, with a door from 1
  // to 2 m along it; one end face stretched along the wall.
  struct Case {
    const char* name;
    bool end;  // the end face (corners 1, 2), else the start face (3, 0)
    double along;
    bool kept;
  } cases[] = {
      {"end lengthened", true, 1.0, true},
      {"start shortened up to the door", false, 1.0, true},
      {"end shortened past the door", true, -3.5, false},
      {"start shortened into the door", false, 1.5, false},
  };
  const double sites[][2] = {{0, 0}, {500100, 5400200}, {4500000, 5400000}, {32500000, 5400000}, {5e7, 5e7}};
  for (const auto& o : sites)
    for (double turn : {0.0, 90.0, 35.0})
      for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.name << " at " << o[0] << "," << o[1] << " turned " << turn);
        elem_free_all();
        undo_record(UNDO_CLEAR, 0);
        const double ux = std::cos(turn * PI / 180), uy = std::sin(turn * PI / 180);
        // at(s, right) is the point s along u from O and right to the right of the wall line,
        // using the perpendicular (uy, -ux). With u = (1, 0), at(1, 0.12) is (1, -0.12).
        auto at = [&](double s, double right) {
          return Point3{o[0] + s * ux + right * uy, o[1] + s * uy - right * ux, 0, 0};
        };
        WallElem* plain = new_axis_wall(o[0], o[1], at(5, 0).x, at(5, 0).y, 0.12, "brick");
        // The bottom box corners run 1 to 2 along the right face, then back along the left; the
        // top four are copies at z 2.
        Point3 box[8] = {at(1, 0.12), at(2, 0.12), at(2, -0.12), at(1, -0.12)};
        for (int i = 0; i < 4; ++i) box[i + 4] = {box[i].x, box[i].y, 2, 0};
        WallElem* w = opening_cut_wall(box, OPENING_DOOR, 1, 0, 2, 0, 0, 1, plain);
        ASSERT_NE(w, plain);
        elem_unlink(plain);
        elem_destroy(plain);
        const WallElem before = *w;
        // The undo step count before the stretch, for checking that a taken-back move adds no
        // step.
        const int steps = undo_used;

        RecordingUi rec;
        // The end face is corners 1, 2, 5, 6 and the start face is 0, 3, 4, 7. The door runs from
        // 1 to 2 m along the 5 m wall. Shortening the end by 3.5 puts the end at 1.5 and starting
        // at 1.5 puts the start inside the door, so both are refused, while starting at 1 just
        // reaches it.
        for (int k : c.end ? std::vector<int>{1, 2, 5, 6} : std::vector<int>{0, 3, 4, 7})
          w->corner[k].mark = 1;
        // The check the Move tool makes before the move agrees.
        EXPECT_EQ(wall_stretch_keeps_openings(c.along * ux, c.along * uy, 0), c.kept);
        rec.calls.clear();
        undo_record(UNDO_CHANGE_POINTS, 0);
        xform_move_marked(c.along * ux, c.along * uy, 0);
        // The return value reports whether the stretch was kept, and it must agree with the
        // prediction above.
        EXPECT_EQ(xform_stretch_marked_points(), c.kept);
        elem_purge_marked();

        auto els = elements();
        ASSERT_EQ(els.size(), 1u);
        const auto* now = elem_as<WallElem>(els[0]);
        ASSERT_NE(now, nullptr);
        ASSERT_EQ(now->openings.size(), 1u) << "the door is kept";
        // The tolerance grows with the site coordinates: at 5e7 it is about 2e-7.
        const double tol = 1e-9 + 4e-15 * std::max(o[0], o[1]);
        // In every case the door's corners stay where they were cut.
        for (int k = 0; k < 4; ++k) EXPECT_NEAR(now->openings[0].corner[k].x, box[k].x, tol);
        if (c.kept) {
          // A kept stretch moves the marked face: the end to 5 + along, or the start to along.
          const Point3 moved = c.end ? at(5 + c.along, 0.12) : at(c.along, 0.12);
          const int k = c.end ? 1 : 0;
          EXPECT_NEAR(now->corner[k].x, moved.x, tol);
          EXPECT_NEAR(now->corner[k].y, moved.y, tol);
          EXPECT_EQ(now->segments.size(), 8u);
          EXPECT_TRUE(rec.calls_starting("error ").empty());
          EXPECT_EQ(undo_used, steps + 1);
        } else {
          // Taken back whole: the wall as it was, the move no undo step.
          for (int k = 0; k < 8; ++k) {
            EXPECT_EQ(now->corner[k].x, before.corner[k].x) << k;
            EXPECT_EQ(now->corner[k].y, before.corner[k].y) << k;
          }
          EXPECT_EQ(now->segments.size(), before.segments.size());
          EXPECT_EQ(
              rec.calls_starting("error "),
              std::vector<std::string>{
                  "error The wall was not stretched: one of its openings would not fit in it any more."});
          EXPECT_EQ(undo_used, steps);
        }
      }
}

}  // namespace
