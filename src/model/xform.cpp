#include "model/xform.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <new>
#include <utility>
#include <vector>

#include "model/camera.h"
#include "model/elem_points.h"
#include "model/geom.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/redraw.h"
#include "model/settings.h"
#include "model/ui.h"
#include "model/undo.h"
#include "model/vec3.h"
#include "model/view_rec.h"
#include "model/wall_outline.h"

XformAxis xform_axis;

namespace {

constexpr double TWO_PI = GEOM_TWO_PI;

// State of the running scale and move, for the per-point operations.
double scale_x0 = 0.0, scale_y0 = 0.0, scale_z0 = 0.0;
double scale_fx = 1.0, scale_fy = 1.0, scale_fz = 1.0;
double move_dx = 0.0, move_dy = 0.0, move_dz = 0.0;

double normalised(double a) {
  geom_norm_angle(&a);
  return a;
}

bool is_ellipse(const ArcElem& a) { return std::fabs(a.radius_x - a.radius_y) > 1e-6; }
bool is_full_curve(const ArcElem& a) { return !(std::fabs(a.sweep - TWO_PI) > 1e-6); }

void apply_if_active(CameraElem* c) {
  if (c->active == 1) camera_apply_view(c);
}

// Exchanges the coordinates of two points; their point marks stay.
void swap_xyz(Point3& a, Point3& b) {
  std::swap(a.x, b.x);
  std::swap(a.y, b.y);
  std::swap(a.z, b.z);
}

// A mirrored wall keeps its corners counter-clockwise in plan.
void swap_mirrored_corners(Point3 (&c)[8]) {
  swap_xyz(c[0], c[3]);
  swap_xyz(c[1], c[2]);
  swap_xyz(c[4], c[7]);
  swap_xyz(c[5], c[6]);
}

// A mirrored opening keeps its outer face (corners 0 and 1) on the wall's
// face it was on and its rebate on that side: the two ends of the box trade
// places, so that it stays counter-clockwise, and only the door's hinge goes
// to the other end (quadrant 0 <-> 1, 2 <-> 3).
void swap_mirrored_opening(WallOpening& o) {
  swap_xyz(o.corner[0], o.corner[1]);
  swap_xyz(o.corner[2], o.corner[3]);
  swap_xyz(o.corner[4], o.corner[5]);
  swap_xyz(o.corner[6], o.corner[7]);
  if (o.leaf_quadrant < 4) o.leaf_quadrant ^= 1;
}

// The points the plan transforms carry along with an element; contour ends
// never move.
template <class F2, class F3>
void for_each_point(ElemHeader* e, F2&& f2, F3&& f3) {
  elem_for_each_point(e, 0, f2, f3);
}

// The height at (x, y) of the plane through a wall's base corners 0, 1 and
// 3; the height of corner 0 when that plane stands vertical.
double base_height(const Point3 (&c)[4], double x, double y) {
  const double ux = c[1].x - c[0].x, uy = c[1].y - c[0].y, uz = c[1].z - c[0].z;
  const double vx = c[3].x - c[0].x, vy = c[3].y - c[0].y, vz = c[3].z - c[0].z;
  const double nx = uy * vz - uz * vy, ny = uz * vx - ux * vz, nz = ux * vy - uy * vx;
  const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  if (!(std::fabs(nz) > 1e-9 * len)) return c[0].z;
  return c[0].z - (nx * (x - c[0].x) + ny * (y - c[0].y)) / nz;
}

// The kinds that turn and mirror in the 3D views, with the point operation
// f (in place on a Point3). The plan outline of a wall follows its corners:
// an end on a lower corner takes that corner's new place exactly, any other
// end is carried as the point of the wall's base below it. mirror exchanges
// the corners afterwards so that the wall stays counter-clockwise.
template <class F>
void transform_3d(ElemHeader* e, F&& f, bool mirror) {
  switch (e->kind) {
    case ELEM_LINE3D: {
      auto* l = static_cast<Line3dElem*>(e);
      f(l->p1);
      f(l->p2);
      break;
    }
    case ELEM_LIGHT: {
      auto* l = static_cast<LightElem*>(e);
      f(l->position);
      f(l->target);
      break;
    }
    case ELEM_CAMERA: {
      auto* c = static_cast<CameraElem*>(e);
      f(c->eye);
      f(c->target);
      apply_if_active(c);
      break;
    }
    case ELEM_MESH:
      for (Point3& v : static_cast<MeshElem*>(e)->vertices) f(v);
      break;
    case ELEM_WALL: {
      auto* w = static_cast<WallElem*>(e);
      Point3 old[4] = {w->corner[0], w->corner[1], w->corner[2], w->corner[3]};
      for (Point3& c : w->corner) f(c);
      if (w->gable == 1) {
        f(w->gable_a);
        f(w->gable_b);
      }
      for (WallOpening& o : w->openings)
        for (Point3& c : o.corner) f(c);
      auto carry = [&](Point2& p) {
        for (int i = 0; i < 4; ++i) {
          if (p.x == old[i].x && p.y == old[i].y) {
            p.x = w->corner[i].x;
            p.y = w->corner[i].y;
            return;
          }
        }
        Point3 q{p.x, p.y, base_height(old, p.x, p.y), 0};
        f(q);
        p.x = q.x;
        p.y = q.y;
      };
      for (WallSegment& s : w->segments) {
        carry(s.start);
        carry(s.end);
      }
      if (mirror) {
        swap_mirrored_corners(w->corner);
        if (w->gable == 1) swap_xyz(w->gable_a, w->gable_b);
        for (WallOpening& o : w->openings) swap_mirrored_opening(o);
      }
      break;
    }
    case ELEM_LINE:
    case ELEM_ARC:
    case ELEM_TEXT:
    case ELEM_DIM:
    case ELEM_PATTERN:
    case ELEM_SPLINE:
    case ELEM_ROOM:
      break;
  }
}

// Re-sorts a dimension after its points changed: chains are ordered along
// the line through their first two dimension-line points.
void resort_dimension(DimElem* d) {
  int n = static_cast<int>(d->points.size());
  if (n == 0) return;
  const Point2& a = d->points[0].line_point;
  const Point2& b = d->points[n > 1 ? 1 : 0].line_point;
  int kept = elem_dim_sort_chain_points(a.x, a.y, b.x, b.y, n, d->points.data(), d->dim_kind);
  if (kept >= 0 && kept < n) d->points.resize(static_cast<size_t>(kept));
  elem_update_size(*d);
}

// The image of an ellipse under the scale is again an ellipse: its points
// C + u cos t + v sin t, where u and v are the images of the two half-axes.
// Those are only conjugate half-diameters when the factors differ and the
// ellipse is turned, so the parameter is shifted by phi until they stand
// at right angles: then they are the new half-axes. The shift leaves every
// point of the curve where the scale took it, so an arc keeps its ends on
// the image of the old ones. Of the shifts, the one nearest to 0 is taken:
// the first half-axis stays the first one, and an unturned ellipse or a
// circle keeps its axes and its start.
void scale_arc(ArcElem* a) {
  const double cx = a->centre.x, cy = a->centre.y;
  const double cr = std::cos(a->rotation), sr = std::sin(a->rotation);
  const Point3 c = xform_scale_point(cx, cy, 0);
  const double ux = a->radius_x * cr * scale_fx, uy = a->radius_x * sr * scale_fy;
  const double vx = -a->radius_y * sr * scale_fx, vy = a->radius_y * cr * scale_fy;
  const double uu = ux * ux + uy * uy, vv = vx * vx + vy * vy, uv = ux * vx + uy * vy;
  double phi = 0.0;
  // Below the rounding of the squares the two are at right angles already
  // and of one length (a circle): any shift would only turn its axes.
  if (std::hypot(2 * uv, uu - vv) > 8 * std::numeric_limits<double>::epsilon() * (uu + vv)) {
    phi = 0.5 * std::atan2(2 * uv, uu - vv);
    if (phi > GEOM_PI / 4)
      phi -= HALF_PI;
    else if (phi < -GEOM_PI / 4)
      phi += HALF_PI;
  }
  const double cp = std::cos(phi), sp = std::sin(phi);
  const double px = ux * cp + vx * sp, py = uy * cp + vy * sp;
  const double qx = vx * cp - ux * sp, qy = vy * cp - uy * sp;
  a->centre.x = c.x;
  a->centre.y = c.y;
  a->radius_x = std::hypot(px, py);
  a->radius_y = std::hypot(qx, qy);
  a->rotation = normalised(std::atan2(py, px));
  if (px * qy - py * qx < 0) {
    // The scale mirrored the curve: it runs the other way round, with the
    // parameter phi - t.
    a->start = normalised(phi - a->start - a->sweep);
  } else if (phi != 0.0) {
    a->start = normalised(a->start - phi);
  }
}

void mirror_text(TextElem* t, double ax, double ay, double bx, double by, double theta) {
  double px = t->pos.x, py = t->pos.y;
  if (t->alignment == TEXT_JUSTIFIED) {
    // A justified text runs from its far end after the mirror.
    px += t->fit_length * std::cos(t->angle);
    py += t->fit_length * std::sin(t->angle);
  }
  geom_mirror_point(px, py, ax, ay, bx, by);
  t->pos.x = geo_result.mirror_x;
  t->pos.y = geo_result.mirror_y;
  // Turned by half a turn, so the glyphs never read in mirror image.
  t->angle = normalised(2 * theta - t->angle + GEOM_PI);
  if (t->alignment == TEXT_LEFT)
    t->alignment = TEXT_RIGHT;
  else if (t->alignment == TEXT_RIGHT)
    t->alignment = TEXT_LEFT;
}

// A mirrored chain runs the other way: points are reversed, and the values
// that belong to a segment travel with it.
void reverse_chain(DimElem* d) {
  const std::vector<DimPoint> old = d->points;
  const size_t n = old.size();
  for (size_t i = 0; i < n; ++i) {
    const DimPoint& src = old[n - 1 - i];
    DimPoint& dst = d->points[i];
    dst.line_point.x = src.line_point.x;
    dst.line_point.y = src.line_point.y;
    dst.measured.x = src.measured.x;
    dst.measured.y = src.measured.y;
    if (i + 1 < n) {
      DimPoint& next = d->points[i + 1];
      next.segment_length = src.segment_length;
      next.override_value = src.override_value;
      next.second_value = src.second_value;
      next.sixth_value = src.sixth_value;
    }
  }
}

void mirror_dim(DimElem* d, double theta) {
  d->direction = normalised(2 * theta - d->direction + GEOM_PI);
  switch (d->dim_kind) {
    case DIM_LEVEL:
      d->direction = normalised(d->direction + GEOM_PI);
      break;
    case DIM_DIAMETER:
    case DIM_ANGLE:
      if (d->points.size() >= 3) {
        std::swap(d->points[1].line_point.x, d->points[2].line_point.x);
        std::swap(d->points[1].line_point.y, d->points[2].line_point.y);
      }
      break;
    case DIM_CHAIN:
      reverse_chain(d);
      break;
    default:
      break;
  }
}

void rotate_plan(ElemHeader* e, double cx, double cy, double angle) {
  auto turn2 = [&](Point2& p) {
    geom_rotate_point(cx, cy, p.x, p.y, angle);
    p.x = geo_result.rot_x;
    p.y = geo_result.rot_y;
  };
  auto turn3 = [&](Point3& p) {
    geom_rotate_point(cx, cy, p.x, p.y, angle);
    p.x = geo_result.rot_x;
    p.y = geo_result.rot_y;
  };
  for_each_point(e, turn2, turn3);
  switch (e->kind) {
    case ELEM_ARC: {
      auto* a = static_cast<ArcElem*>(e);
      if (is_ellipse(*a))
        a->rotation = normalised(a->rotation + angle);
      else if (!is_full_curve(*a))
        a->start = normalised(a->start + angle);
      break;
    }
    case ELEM_TEXT: {
      auto* t = static_cast<TextElem*>(e);
      t->angle = normalised(t->angle + angle);
      break;
    }
    case ELEM_DIM: {
      auto* d = static_cast<DimElem*>(e);
      d->direction = normalised(d->direction + angle);
      break;
    }
    case ELEM_PATTERN: {
      auto* p = static_cast<PatternElem*>(e);
      p->angle1 = normalised(p->angle1 + angle);
      p->angle2 = normalised(p->angle2 + angle);
      break;
    }
    case ELEM_ROOM: {
      auto* r = static_cast<RoomElem*>(e);
      r->angle = normalised(r->angle + angle);
      break;
    }
    case ELEM_CAMERA:
      apply_if_active(static_cast<CameraElem*>(e));
      break;
    case ELEM_LINE:
    case ELEM_WALL:
    case ELEM_SPLINE:
    case ELEM_LINE3D:
    case ELEM_MESH:
    case ELEM_LIGHT:
      break;
  }
}

void mirror_plan(ElemHeader* e, double ax, double ay, double bx, double by, double theta) {
  auto flip2 = [&](Point2& p) {
    geom_mirror_point(p.x, p.y, ax, ay, bx, by);
    p.x = geo_result.mirror_x;
    p.y = geo_result.mirror_y;
  };
  auto flip3 = [&](Point3& p) {
    geom_mirror_point(p.x, p.y, ax, ay, bx, by);
    p.x = geo_result.mirror_x;
    p.y = geo_result.mirror_y;
  };
  switch (e->kind) {
    case ELEM_MESH:
      xform_mirror_mesh_faces(static_cast<MeshElem*>(e), ax, ay, bx, by);
      return;
    case ELEM_TEXT:
      mirror_text(static_cast<TextElem*>(e), ax, ay, bx, by, theta);
      return;
    case ELEM_LINE:
    case ELEM_ARC:
    case ELEM_DIM:
    case ELEM_WALL:
    case ELEM_PATTERN:
    case ELEM_SPLINE:
    case ELEM_LINE3D:
    case ELEM_CAMERA:
    case ELEM_ROOM:
    case ELEM_LIGHT:
      break;
  }
  for_each_point(e, flip2, flip3);
  switch (e->kind) {
    case ELEM_ARC: {
      auto* a = static_cast<ArcElem*>(e);
      if (is_ellipse(*a)) {
        a->rotation = normalised(2 * theta - a->rotation);
        a->start = normalised(-(a->start + a->sweep));
      } else if (!is_full_curve(*a)) {
        a->start = normalised(2 * theta - 2 * a->rotation - a->start - a->sweep);
      }
      break;
    }
    case ELEM_DIM:
      mirror_dim(static_cast<DimElem*>(e), theta);
      break;
    case ELEM_WALL: {
      auto* w = static_cast<WallElem*>(e);
      swap_mirrored_corners(w->corner);
      if (w->gable == 1) swap_xyz(w->gable_a, w->gable_b);
      for (WallOpening& o : w->openings) swap_mirrored_opening(o);
      break;
    }
    case ELEM_PATTERN: {
      auto* p = static_cast<PatternElem*>(e);
      p->angle1 = normalised(2 * theta - p->angle1);
      p->angle2 = normalised(2 * theta - p->angle2);
      break;
    }
    case ELEM_ROOM: {
      auto* r = static_cast<RoomElem*>(e);
      r->angle = normalised(2 * theta - r->angle + GEOM_PI);
      // Outlines keep their turning sense: areas stay areas, holes holes.
      geom_reverse_polygon(static_cast<int>(r->points.size()), r->points.data());
      break;
    }
    case ELEM_CAMERA:
      apply_if_active(static_cast<CameraElem*>(e));
      break;
    case ELEM_LINE:
    case ELEM_TEXT:
    case ELEM_SPLINE:
    case ELEM_LINE3D:
    case ELEM_MESH:
    case ELEM_LIGHT:
      break;
  }
}

// Appends the re-fitted chain. Returns false when it could not be made.
bool append_refit_dim(const DimElem& d, std::vector<DimPoint>& pts, int n) {
  try {
    elem_new_dim(d.layer, d.pen, d.line_type, d.figure_pen, d.figure_line_type, d.direction, d.figure_size,
                 d.figure_width, d.figure_space, d.chain_space, d.help_line_length, d.font.c_str(), d.format,
                 d.end_mark, d.dim_kind, n, pts.data());
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Appends a wall like w with the outline segs and the openings ops.
bool append_refit_wall(const WallElem& w, std::vector<WallSegment>& segs, std::vector<WallOpening>& ops) {
  double c[24];
  for (int i = 0; i < 8; ++i) {
    c[3 * i] = w.corner[i].x;
    c[3 * i + 1] = w.corner[i].y;
    c[3 * i + 2] = w.corner[i].z;
  }
  try {
    elem_new_wall(w.layer, w.pen, w.line_type, c, static_cast<int>(segs.size()), segs.data(),
                  static_cast<int>(ops.size()), ops.data(), w.material.c_str(), w.gable, w.gable_a.x,
                  w.gable_a.y, w.gable_a.z, w.gable_b.x, w.gable_b.y, w.gable_b.z);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Marks the replaced element for the caller's purge, swaps the two on the
// screen and gives the replacement to the current undo step.
void replace_on_screen(ElemHeader* old, ElemHeader* fresh) {
  fresh->group = old->group;
  undo_mark_element(fresh);
  old->mark = 1;
  redraw().input_cursor_toggle();
  redraw().draw_element(DRAW_ERASE, old);
  redraw().draw_last_element(DRAW_NORMAL);
  redraw().input_cursor_toggle();
}

void refit_chain(DimElem* d) {
  std::vector<DimPoint> pts = d->points;
  int n = static_cast<int>(pts.size());
  if (n > 0) {
    const double bx = pts[0].line_point.x, by = pts[0].line_point.y;
    const double ex = bx + 10 * std::cos(d->direction), ey = by + 10 * std::sin(d->direction);
    for (DimPoint& p : pts) {
      geom_foot_point(p.measured.x, p.measured.y, bx, by, ex, ey);
      p.line_point.x = geo_result.foot_x;
      p.line_point.y = geo_result.foot_y;
    }
    n = elem_dim_sort_chain_points(bx, by, ex, ey, n, pts.data(), d->dim_kind);
  }
  if (!append_refit_dim(*d, pts, n)) return;
  replace_on_screen(d, elem_list_tail);
}

bool any_marked(const Point3* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i].mark == 1) return true;
  return false;
}

// The outline and openings the stretch re-fit gives w. A wall of which
// only openings were moved keeps its outline, the joints to other walls
// with it: the moved openings are taken out of it and cut in again where
// they now are. Otherwise, or where the outline does not show their gaps,
// the wall gets the plain outline of its corners with all its openings cut
// in again. False when one of them would not fit: it is never dropped.
bool refit_outline(const WallElem& w, std::vector<WallSegment>& segs, std::vector<WallOpening>& ops) {
  auto cut_in = [&segs, &ops](WallOpening o) {
    if (!wall_outline_cut_box(o.corner, o.stop_width, o.stop_depth, segs)) return false;
    o.reserved = 0;
    ops.push_back(o);
    return true;
  };
  ops.clear();
  if (!any_marked(w.corner, 8) && !(w.gable == 1 && (w.gable_a.mark == 1 || w.gable_b.mark == 1))) {
    std::vector<bool> moved;
    for (const WallOpening& o : w.openings) moved.push_back(any_marked(o.corner, 8));
    if (std::find(moved.begin(), moved.end(), true) != moved.end() &&
        wall_outline_close_gaps(w, moved, segs)) {
      for (std::size_t i = 0; i < w.openings.size(); ++i)
        if (!moved[i]) ops.push_back(w.openings[i]);
      for (std::size_t i = 0; i < w.openings.size(); ++i) {
        if (!moved[i] || w.openings[i].kind == OPENING_REMOVED) continue;
        WallOpening o = w.openings[i];
        for (Point3& c : o.corner) c.mark = 0;
        if (!cut_in(o)) return false;
      }
      return true;
    }
  }
  segs.resize(4);
  wall_outline_quad(w.corner[0].x, w.corner[0].y, w.corner[1].x, w.corner[1].y, w.corner[2].x, w.corner[2].y,
                    w.corner[3].x, w.corner[3].y, segs.data());
  for (const WallOpening& o : w.openings)
    if (o.kind != OPENING_REMOVED && !cut_in(o)) return false;
  return true;
}

// Whether the re-fit keeps every opening of w; without memory to look, the
// re-fit is left to find out.
bool refit_keeps_openings(const WallElem& w) {
  try {
    std::vector<WallSegment> segs;
    std::vector<WallOpening> ops;
    return refit_outline(w, segs, ops);
  } catch (const std::bad_alloc&) {
    return true;
  }
}

// Replaces w by its re-fitted record; a wall that would lose an opening,
// or for which there is no memory, stays as it is.
void refit_wall(WallElem* w) {
  std::vector<WallSegment> segs;
  std::vector<WallOpening> ops;
  try {
    if (!refit_outline(*w, segs, ops)) return;
  } catch (const std::bad_alloc&) {
    return;
  }
  if (!append_refit_wall(*w, segs, ops)) return;
  replace_on_screen(w, elem_list_tail);
}

}  // namespace

Point3 xform_scale_point(double x, double y, double z) {
  return Point3{scale_x0 + (x - scale_x0) * scale_fx, scale_y0 + (y - scale_y0) * scale_fy,
                scale_z0 + (z - scale_z0) * scale_fz, 0};
}

void xform_scale_marked(double x0, double y0, double z0, double fx, double fy, double fz, int keep_text) {
  scale_x0 = x0;
  scale_y0 = y0;
  scale_z0 = z0;
  scale_fx = fx;
  scale_fy = fy;
  scale_fz = fz;
  auto scale2 = [](Point2& p) {
    Point3 q = xform_scale_point(p.x, p.y, 0);
    p.x = q.x;
    p.y = q.y;
  };
  auto scale3 = [](Point3& p) {
    Point3 q = xform_scale_point(p.x, p.y, p.z);
    p.x = q.x;
    p.y = q.y;
    p.z = q.z;
  };
  for (ElemHeader* e : elem_marked()) {
    drawing_modified = 1;
    elem_touch(e);
    switch (e->kind) {
      case ELEM_ARC:
        scale_arc(static_cast<ArcElem*>(e));
        break;
      case ELEM_TEXT: {
        auto* t = static_cast<TextElem*>(e);
        scale2(t->pos);
        t->fit_length *= fx;
        if (keep_text == 0) t->height *= fx;
        break;
      }
      case ELEM_DIM:
        for_each_point(e, scale2, scale3);
        resort_dimension(static_cast<DimElem*>(e));
        break;
      case ELEM_ROOM: {
        auto* r = static_cast<RoomElem*>(e);
        for_each_point(e, scale2, scale3);
        r->base_z = z0 + (r->base_z - z0) * fz;
        r->top_z = z0 + (r->top_z - z0) * fz;
        break;
      }
      case ELEM_CAMERA:
        for_each_point(e, scale2, scale3);
        apply_if_active(static_cast<CameraElem*>(e));
        break;
      case ELEM_LINE:
      case ELEM_WALL:
      case ELEM_PATTERN:
      case ELEM_SPLINE:
      case ELEM_LINE3D:
      case ELEM_MESH:
      case ELEM_LIGHT:
        for_each_point(e, scale2, scale3);
        break;
    }
  }
}

void xform_move_point2_if_marked(Point2* p) {
  if (p->mark != 1) return;
  p->x += move_dx;
  p->y += move_dy;
}

void xform_move_point3_if_marked(Point3* p) {
  if (p->mark != 1) return;
  p->x += move_dx;
  p->y += move_dy;
  p->z += move_dz;
}

namespace {

// Moves e by the offset in move_dx, move_dy, move_dz: whole, or only its
// marked points.
void move_one(ElemHeader* e, bool whole) {
  auto whole2 = [](Point2& p) {
    p.x += move_dx;
    p.y += move_dy;
  };
  auto whole3 = [](Point3& p) {
    p.x += move_dx;
    p.y += move_dy;
    p.z += move_dz;
  };
  auto marked2 = [](Point2& p) { xform_move_point2_if_marked(&p); };
  auto marked3 = [](Point3& p) { xform_move_point3_if_marked(&p); };
  if (whole || elem_has_marked_point(e)) elem_touch(e);
  if (whole)
    for_each_point(e, whole2, whole3);
  else
    for_each_point(e, marked2, marked3);
  if (auto* c = elem_as<CameraElem>(e)) {
    if (whole || c->eye.mark == 1 || c->target.mark == 1) apply_if_active(c);
  }
}

}  // namespace

void xform_move_marked(double dx, double dy, double dz) {
  move_dx = dx;
  move_dy = dy;
  move_dz = dz;
  drawing_modified = 1;
  // With no point marked in the list only the marked records move.
  if (elem_point_marks_maybe) {
    for (ElemHeader* e = elem_list_head; e; e = e->next) move_one(e, e->mark == 1);
  } else {
    for (ElemHeader* e : elem_marked()) move_one(e, true);
  }
}

void xform_move_element(ElemHeader* e, double dx, double dy, double dz) {
  move_dx = dx;
  move_dy = dy;
  move_dz = dz;
  drawing_modified = 1;
  move_one(e, true);
}

bool xform_stretch_marked_points() {
  // A wall that would lose an opening is not refitted: the edit is taken
  // back before anything is replaced, and the user told why.
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (auto* w = elem_as<WallElem>(e); w && elem_has_marked_point(w) && !refit_keeps_openings(*w)) {
      undo_cancel_newest();
      ui().msgbox_error(nls_translate(
          nls_mark("The wall was not stretched: one of its openings would not fit in it any more.")));
      return false;
    }
  // The stretched chains and walls are replaced, not changed in place.
  elem_restart_scans();
  ElemHeader* last = elem_list_tail;
  for (ElemHeader* e = elem_list_head; e; e = e->next) {
    if (auto* d = elem_as<DimElem>(e)) {
      if (d->dim_kind == DIM_CHAIN && elem_has_marked_point(d)) refit_chain(d);
    } else if (auto* w = elem_as<WallElem>(e)) {
      if (elem_has_marked_point(w)) refit_wall(w);
    }
    if (e == last) break;
  }
  return true;
}

void xform_rotate_element(ElemHeader* e, double cx, double cy, double angle) {
  drawing_modified = 1;
  elem_touch(e);
  if (view_type == VIEW_PLAN) {
    rotate_plan(e, cx, cy, angle);
  } else {
    auto turn = [angle](Point3& p) {
      vec3_rotate_about_axis(p, angle, xform_axis.a, xform_axis.b);
      p.x = geo_result.rot3.x;
      p.y = geo_result.rot3.y;
      p.z = geo_result.rot3.z;
    };
    transform_3d(e, turn, false);
  }
}

void xform_rotate_marked(double cx, double cy, double angle) {
  for (ElemHeader* e : elem_marked()) xform_rotate_element(e, cx, cy, angle);
}

void xform_rotate_axis(double ax, double ay, double az, double bx, double by, double bz, double angle) {
  xform_axis.a.x = ax;
  xform_axis.a.y = ay;
  xform_axis.a.z = az;
  xform_axis.b.x = bx;
  xform_axis.b.y = by;
  xform_axis.b.z = bz;
  const int32_t saved = view_type;
  view_type = VIEW_AXIS_ROTATION;
  xform_rotate_marked(0, 0, angle);
  view_type = saved;
}

void xform_mirror_mesh_faces(MeshElem* m, double ax, double ay, double bx, double by) {
  size_t offset = 0;
  for (int32_t size : m->face_sizes) {
    if (size <= 0) continue;
    const size_t n = static_cast<size_t>(size);
    if (offset + n > m->indices.size()) break;
    std::reverse(m->indices.begin() + static_cast<std::ptrdiff_t>(offset),
                 m->indices.begin() + static_cast<std::ptrdiff_t>(offset + n));
    offset += n;
  }
  for (Point3& v : m->vertices) {
    if (view_type == VIEW_PLAN) {
      geom_mirror_point(v.x, v.y, ax, ay, bx, by);
      v.x = geo_result.mirror_x;
      v.y = geo_result.mirror_y;
    } else {
      vec3_mirror_point_plane(v, xform_axis.a, xform_axis.b, xform_axis.c);
      v.x = geo_result.mirror3.x;
      v.y = geo_result.mirror3.y;
      v.z = geo_result.mirror3.z;
    }
  }
}

void xform_mirror_marked(double ax, double ay, double bx, double by) {
  double theta = geom_angle(ax, ay, bx, by);
  if (theta > GEOM_PI) theta -= GEOM_PI;
  for (ElemHeader* e : elem_marked()) {
    drawing_modified = 1;
    elem_touch(e);
    if (view_type == VIEW_PLAN) {
      mirror_plan(e, ax, ay, bx, by, theta);
    } else if (auto* m = elem_as<MeshElem>(e)) {
      xform_mirror_mesh_faces(m, ax, ay, bx, by);
    } else {
      auto flip = [](Point3& p) {
        vec3_mirror_point_plane(p, xform_axis.a, xform_axis.b, xform_axis.c);
        p.x = geo_result.mirror3.x;
        p.y = geo_result.mirror3.y;
        p.z = geo_result.mirror3.z;
      };
      transform_3d(e, flip, true);
    }
  }
}

int clone() {
  std::vector<ElemHeader*> copies;
  bool grouped = false;
  // The marked ones before the copies are appended: a copy is not copied.
  for (ElemHeader* e : elem_marked()) {
    elem_append_copy(e);
    e->mark = 0;
    copies.push_back(elem_list_tail);
    if (elem_list_tail->group != 0) grouped = true;
  }
  if (grouped) group_renumber_copies(copies);
  return static_cast<int>(copies.size());
}

void xform_set_pen_line_type(int pen, int line_type) {
  for (ElemHeader* e : elem_marked()) {
    drawing_modified = 1;
    if ((pen & 0xFF) != 255) e->pen = static_cast<uint8_t>(pen);
    if ((line_type & 0xFF) != 255) e->line_type = static_cast<uint8_t>(line_type);
  }
}

int elem_dim_sort_chain_points(double x1, double y1, double x2, double y2, int n, DimPoint* p, int dim_kind) {
  if (dim_kind != DIM_CHAIN || !p || n <= 0) return n;
  auto param = [&](const DimPoint& d) {
    geom_project_on_segment(d.line_point.x, d.line_point.y, x1, y1, x2, y2);
    return geo_result.proj_t;
  };
  for (int pass = 0; pass < n; ++pass)
    for (int i = 1; i < n; ++i)
      if (param(p[i]) < param(p[i - 1])) std::swap(p[i - 1], p[i]);

  DimPoint& first = p[0];
  first.segment_length = 0;
  first.override_value = 0;
  first.second_value = 0;
  first.sixth_value = 0;
  first.text_dx = 0;
  first.text_dy = 0;
  if (n <= 1) return n;

  int w = 1;
  for (int r = 1; r < n; ++r) {
    const DimPoint src = p[r];
    DimPoint& dst = p[w];
    dst.line_point.x = src.line_point.x;
    dst.line_point.y = src.line_point.y;
    dst.measured.x = src.measured.x;
    dst.measured.y = src.measured.y;
    dst.segment_length =
        geom_dist(p[w - 1].line_point.x, p[w - 1].line_point.y, dst.line_point.x, dst.line_point.y);
    dst.override_value = 0;
    dst.sixth_value = 0;
    dst.text_dx = 0;
    dst.text_dy = 0;
    dst.second_value = src.second_value;
    if (dst.segment_length >= 1e-4) ++w;
  }
  return w;
}
