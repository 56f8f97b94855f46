/*
 * Draws elements of the list through outdev, either as plan symbols or as projected 3D edges.
 * draw_element picks the draw mode from layer, mark and request mode, then dispatches to
 * draw_plan_element or draw_3d_element; in plan, 3D kinds still go through draw_3d_element.
 * draw_all and draw_selected sort elements into four passes with draw_pass_of, on every core when
 * that applies, inside a RefreshBatch so the dirty area is flushed once rather than per element. A
 * hold counter defers main-view redraws until the last release. draw_drag_preview stores a
 * rotate-and-move transform that draw_drag_x and draw_drag_y apply to draw XOR outlines of what is
 * being dragged.
 */
#include "display/draw.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "display/draw_hatch.h"
#include "display/draw_opening.h"
#include "display/draw_parallel.h"
#include "display/input.h"
#include "display/outdev.h"
#include "display/outdev_breakdown.h"
#include "display/outdev_screen.h"
#include "display/redraw_changes.h"
#include "display/text_draw.h"
#include "display/view.h"
#include "model/geom.h"
#include "model/layers.h"
#include "model/long_work.h"
#include "model/settings.h"
#include "model/view_rec.h"

// Counts draw_all calls made while the list held at least one element.
uint32_t draw_full_count = 0;

namespace {

// Nesting depth of view_redraw_hold; a main-view redraw is only deferred while it is above zero.
int redraw_holds = 0;
// Set when a main-view redraw was asked for during a hold; consumed by the final release.
bool redraw_due = false;

// Rotation about the reference point (rx, ry) by an angle kept as its sine and cosine, followed by
// moving that point onto (tx, ty). The defaults map every point to itself.
struct DragTransform {
  double rx = 0.0, ry = 0.0, tx = 0.0, ty = 0.0;
  double sine = 0.0, cosine = 1.0;
};
DragTransform drag;

// draw_refresh_now is 0 for one batch and `after` again when it ends, also
// when a writer's slot throws out of the batch.
class RefreshBatch {
 public:
  // Per-element flushing is switched off for the lifetime of the object, and the destructor writes
  // back `after` however the scope is left.
  explicit RefreshBatch(uint8_t after = 1) : after_(after) { draw_refresh_now = 0; }
  ~RefreshBatch() { draw_refresh_now = after_; }
  RefreshBatch(const RefreshBatch&) = delete;
  RefreshBatch& operator=(const RefreshBatch&) = delete;

 private:
  uint8_t after_;
};

void cursor_toggle() {
  if (display_hooks.cursor_toggle) display_hooks.cursor_toggle();
}

// Outside a batch each drawn element flushes its dirty area at once; inside one, the batch's owner
// flushes a single time at the end.
void flush_if_refreshing() {
  if (draw_refresh_now) view_flush_dirty();
}

// Only points whose mark is exactly 1 get a marker.
void marker_2d(uint8_t marker_mode, const Point2& p) {
  if (p.mark == 1) draw_point_marker(marker_mode, p.x, p.y);
}

void marker_3d(uint8_t marker_mode, const Point3& p) {
  if (p.mark == 1) draw_point_marker_3d(marker_mode, p.x, p.y, p.z);
}

// view_project leaves its result in the shared geo_result, so it is copied out before any other
// geometry call can overwrite it.
Point2 project(double x, double y, double z) {
  view_project(x, y, z);
  return Point2{geo_result.view_u, geo_result.view_v, 0};
}

void draw_line_2d(uint8_t pen, uint8_t lt, const Point2& a, const Point2& b) {
  outdev.line(pen, lt, a.x, a.y, b.x, b.y);
}

// An edge of a wall or 3D element as the view shows it. Seen end-on (a
// vertical edge in the plan) it has no length: an export leaves it out
// instead of writing a piece of nothing; the screen still shows its pixel.
void draw_edge_2d(uint8_t pen, uint8_t lt, const Point2& a, const Point2& b) {
  outdev_piece_line(pen, lt, a.x, a.y, b.x, b.y);
}

// Each opening is drawn as the twelve edges of its eight-corner box.
void draw_openings_3d(uint8_t pen, uint8_t marker_mode, uint8_t lt, const WallElem& w) {
  for (const WallOpening& o : w.openings) draw_3d_box_edges(pen, marker_mode, lt, o.corner);
}

// Corners 0–3 form the bottom loop. On the top, the edges 4–5 and 6–7 are broken at the gable
// peaks a and b, which the ridge a–b joins, and 5–6 and 7–4 close it. Four verticals join i to
// i+4. Both peaks and all eight corners get markers.
void draw_gable_wall_3d(uint8_t pen, uint8_t lt, const WallElem& w, uint8_t marker_mode) {
  const Point3* c = w.corner;
  const Point3& a = w.gable_a;
  const Point3& b = w.gable_b;
  auto line = [&](const Point3& p, const Point3& q) { draw_3d_line(pen, lt, p.x, p.y, p.z, q.x, q.y, q.z); };
  line(c[0], c[1]);
  line(c[1], c[2]);
  line(c[2], c[3]);
  line(c[3], c[0]);
  line(c[4], a);
  line(a, c[5]);
  line(c[6], b);
  line(b, c[7]);
  line(a, b);
  marker_3d(marker_mode, a);
  marker_3d(marker_mode, b);
  line(c[5], c[6]);
  line(c[7], c[4]);
  line(c[0], c[4]);
  line(c[1], c[5]);
  line(c[2], c[6]);
  line(c[3], c[7]);
  for (int i = 0; i < 8; ++i) marker_3d(marker_mode, c[i]);
}

// Face edges of a mesh, leaving out an edge whose reverse is in the same
// face: the bridge that joins a hole to its outline. A face of many
// corners looks the reverses up among its edges sorted, not edge by edge.
void draw_mesh_3d(uint8_t pen, uint8_t lt, const MeshElem& m, uint8_t marker_mode) {
  // Each vertex is projected once; the faces then index into uv, which carries the vertex's mark
  // for the markers.
  std::vector<Point2> uv(m.vertices.size());
  for (std::size_t i = 0; i < m.vertices.size(); ++i) {
    const Point3& v = m.vertices[i];
    uv[i] = project(v.x, v.y, v.z);
    uv[i].mark = v.mark;
  }
  // Faces up to this size test for reverse edges by scanning the face (quadratic); larger faces
  // sort packed edge keys once and binary-search them.
  constexpr int32_t FEW_CORNERS = 16;
  // Packs an edge as from in the high 32 bits and to in the low ones, e.g. key(3, 5) = 3 << 32 |
  // 5. Casting through uint32_t keeps a negative index from sign-extending into the high half.
  auto key = [](int32_t from, int32_t to) {
    return static_cast<uint64_t>(static_cast<uint32_t>(from)) << 32 | static_cast<uint32_t>(to);
  };
  std::vector<uint64_t> edges;
  const int nv = m.vertex_count();
  const std::size_t ni = m.indices.size();
  std::size_t at = 0;
  // face_sizes is consumed in order, and `at` walks the flat index array face by face.
  for (int32_t size : m.face_sizes) {
    // A face of size zero or less is skipped without consuming any indices.
    if (size <= 0) continue;
    // A face running past the end of the index array ends the drawing of that face and of every
    // face after it.
    if (at + size > ni) break;
    const int32_t* f = m.indices.data() + at;
    at += size;
    if (size > FEW_CORNERS) {
      edges.clear();
      for (int q = 0; q < size; ++q) edges.push_back(key(f[q], f[(q + 1) % size]));
      std::sort(edges.begin(), edges.end());
    }
    for (int j = 0; j < size; ++j) {
      const int32_t a = f[j], b = f[(j + 1) % size];
      // An edge with either index outside the vertex list is skipped; the rest of the face is
      // still drawn.
      if (a < 0 || a >= nv || b < 0 || b >= nv) continue;
      // For the face [0, 1, 2, 3, 1], the edges 0→1 and 1→0 each find their reverse and are left
      // out; only 1→2, 2→3 and 3→1 are drawn.
      bool bridge = false;
      if (size > FEW_CORNERS)
        bridge = std::binary_search(edges.begin(), edges.end(), key(b, a));
      else
        for (int q = 0; q < size && !bridge; ++q) bridge = f[q] == b && f[(q + 1) % size] == a;
      if (!bridge) draw_edge_2d(pen, lt, uv[a], uv[b]);
    }
  }
  // Markers come after all edges, so edges drawn later cannot cover them.
  for (const Point2& p : uv) marker_2d(marker_mode, p);
}

void draw_camera_3d(uint8_t pen, const CameraElem& cam, uint8_t marker_mode) {
  // Nothing is drawn for a camera while outdev.active is set.
  if (outdev.active) return;
  if (cam.active) pen = PEN_GUIDE;
  const Point2 e = project(cam.eye.x, cam.eye.y, cam.eye.z);
  const Point2 t = project(cam.target.x, cam.target.y, cam.target.z);
  // Looking straight along the view axis the cone has no direction.
  if (geom_dist(e.x, e.y, t.x, t.y) >= TOL_GEOM) {
    // Half the view angle in radians: a view_angle of 60 gives π/6.
    const double half = cam.view_angle / 360.0 * GEOM_PI;
    for (double turn : {half, -half}) {
      // Rotates the target about the eye by ±half, giving one ray of the cone.
      geom_rotate_point(e.x, e.y, t.x, t.y, turn);
      const double rx = geo_result.rot_x, ry = geo_result.rot_y;
      // Each ray is cut with the line through the target perpendicular to eye→target, whose
      // direction is (−(t.y−e.y), t.x−e.x). Where they meet, a cone side is drawn in line type 1;
      // parallel lines draw nothing.
      if (geom_intersect_lines(e.x, e.y, rx, ry, t.x, t.y, t.x - (t.y - e.y), t.y + (t.x - e.x)))
        outdev.line(pen, 1, e.x, e.y, geo_result.ix, geo_result.iy);
    }
  }
  // The eye-to-target axis is drawn in line type 0 even when it has no length.
  outdev.line(pen, 0, e.x, e.y, t.x, t.y);
  marker_3d(marker_mode, cam.eye);
  marker_3d(marker_mode, cam.target);
}

void draw_room_3d(uint8_t pen, uint8_t lt, const RoomElem& r, uint8_t marker_mode) {
  // The element is copied only when the requested pen or line type differs from its own, so the
  // usual case draws it directly.
  if (pen == r.pen && lt == r.line_type) {
    outdev.room(r);
  } else {  // asked for in another pen than its own
    RoomElem drawn = r;
    drawn.pen = pen;
    drawn.line_type = lt;
    outdev.room(drawn);
  }
  // The label marker is shown in the plan view only, at height 0.
  if (view_type == VIEW_PLAN && r.label.mark == 1)
    draw_point_marker_3d(marker_mode, r.label.x, r.label.y, 0.0);
  for (const Point2& p : r.points) {
    // Contour-end separators are not real points. Each marked point gets one marker at the room's
    // base height and one at its top height.
    if (p.mark != 1 || point_is_contour_end(p.x, p.y)) continue;
    draw_point_marker_3d(marker_mode, p.x, p.y, r.base_z);
    draw_point_marker_3d(marker_mode, p.x, p.y, r.top_z);
  }
}

void draw_light_3d(const LightElem& l, uint8_t marker_mode) {
  const Point3& p = l.position;
  // A cross of three guide lines, each one unit long and centred on the light.
  draw_3d_line(PEN_GUIDE, 0, p.x - 0.5, p.y, p.z, p.x + 0.5, p.y, p.z);
  draw_3d_line(PEN_GUIDE, 0, p.x, p.y - 0.5, p.z, p.x, p.y + 0.5, p.z);
  draw_3d_line(PEN_GUIDE, 0, p.x, p.y, p.z - 0.5, p.x, p.y, p.z + 0.5);
  marker_3d(marker_mode, l.position);
  marker_3d(marker_mode, l.target);
  const Point2 c = project(p.x, p.y, p.z);
  // A point light gets a screen circle of radius light_size, except in perspective. A spot light
  // instead gets two lines from the light towards its target, turned by ±half its angle.
  if (l.type == LIGHT_POINT && view_type != VIEW_PERSPECTIVE) {
    outdev_screen_arc(PEN_GUIDE, 0, c.x, c.y, l.light_size, l.light_size, GEOM_TWO_PI, 0.0, 0.0);
  } else if (l.type == LIGHT_SPOT) {
    const Point2 t = project(l.target.x, l.target.y, l.target.z);
    const double half = l.angle / 360.0 * GEOM_PI;
    for (double turn : {half, -half}) {
      geom_rotate_point(c.x, c.y, t.x, t.y, turn);
      outdev.line(PEN_GUIDE, 0, c.x, c.y, geo_result.rot_x, geo_result.rot_y);
    }
  }
}

// Plan drawing: kinds with a 3D shape go through draw_3d_element, so their edges are projected
// even in the plan.
void draw_plan_element(ElemHeader* e, uint8_t marker_mode) {
  const uint8_t pen = e->pen, lt = e->line_type;
  switch (e->kind) {
    case ELEM_LINE3D:
    case ELEM_MESH:
    case ELEM_CAMERA:
    case ELEM_ROOM:
    case ELEM_LIGHT:
      draw_3d_element(pen, lt, e, marker_mode);
      break;
    case ELEM_LINE: {
      const LineElem& l = *static_cast<LineElem*>(e);
      draw_line_2d(pen, lt, l.p1, l.p2);
      marker_2d(marker_mode, l.p1);
      marker_2d(marker_mode, l.p2);
      break;
    }
    case ELEM_ARC: {
      const ArcElem& a = *static_cast<ArcElem*>(e);
      outdev.arc(pen, lt, a.centre.x, a.centre.y, a.radius_x, a.radius_y, a.sweep, a.start, a.rotation);
      marker_2d(marker_mode, a.centre);
      break;
    }
    case ELEM_SPLINE: {
      const SplineElem& s = *static_cast<SplineElem*>(e);
      outdev.bezier(pen, lt, s.p0.x, s.p0.y, s.p1.x, s.p1.y, s.p2.x, s.p2.y, s.p3.x, s.p3.y);
      for (const Point2* p : {&s.p0, &s.p1, &s.p2, &s.p3}) marker_2d(marker_mode, *p);
      break;
    }
    case ELEM_WALL: {
      const WallElem& w = *static_cast<WallElem*>(e);
      // Gable peaks get markers only on gable walls; the segments and openings are drawn for every
      // wall.
      if (w.gable == 1) {
        if (w.gable_a.mark == 1) draw_point_marker(marker_mode, w.gable_a.x, w.gable_a.y);
        if (w.gable_b.mark == 1) draw_point_marker(marker_mode, w.gable_b.x, w.gable_b.y);
      }
      for (const WallSegment& s : w.segments) {
        draw_edge_2d(pen, lt, s.start, s.end);
        marker_2d(marker_mode, s.start);
        marker_2d(marker_mode, s.end);
      }
      for (const WallOpening& o : w.openings) {
        const Point3* c = o.corner;
        // The symbol is flagged as selected when the wall's mark is 1, and it uses the device's
        // current draw mode.
        draw_opening_symbol(w.mark == 1 ? 1 : 0, w.layer, outdev.draw_mode, o.kind, o.symbol_style, c[0].x,
                            c[0].y, c[1].x, c[1].y, c[2].x, c[2].y, c[3].x, c[3].y, o.stop_width,
                            o.stop_depth, o.leaf_quadrant);
      }
      break;
    }
    case ELEM_TEXT: {
      const TextElem& t = *static_cast<TextElem*>(e);
      outdev.text(OutdevText{.pen = pen,
                             .lt = lt,
                             .x = t.pos.x,
                             .y = t.pos.y,
                             .angle = t.angle,
                             .height = t.height,
                             .width_factor = t.width_factor,
                             .spacing = t.spacing,
                             .line_spacing = t.line_spacing,
                             .text = t.text.c_str(),
                             .fit_length = t.fit_length,
                             .font = t.font.c_str(),
                             .alignment = t.alignment});
      marker_2d(marker_mode, t.pos);
      break;
    }
    case ELEM_DIM: {
      const DimElem& d = *static_cast<DimElem*>(e);
      outdev.dimension(d);
      for (const DimPoint& p : d.points) {
        // If either point of a pair is marked, both of its points get markers.
        if (p.line_point.mark != 1 && p.measured.mark != 1) continue;
        draw_point_marker(marker_mode, p.line_point.x, p.line_point.y);
        draw_point_marker(marker_mode, p.measured.x, p.measured.y);
      }
      break;
    }
    case ELEM_PATTERN: {
      const PatternElem& p = *static_cast<PatternElem*>(e);
      const int32_t n = static_cast<int32_t>(p.points.size());
      const Point2* pts = p.points.data();
      switch (p.type) {
        case PATTERN_ONE_LINE:
        case PATTERN_TWO_LINES:
          // Two-line hatching draws a second family with its own pen, line type, origin offset,
          // angle and spacing.
          if (p.type == PATTERN_TWO_LINES)
            draw_hatch_two_lines({pen, lt, p.origin.x, p.origin.y, p.angle1, p.spacing1},
                                 {p.pen2, p.line_type2, p.offset.x, p.offset.y, p.angle2, p.spacing2}, n,
                                 pts);
          else
            draw_hatch_lines(pen, lt, p.origin.x, p.origin.y, p.angle1, p.spacing1, n, pts);
          break;
        case PATTERN_POINTS:
          draw_hatch_points(pen, lt, p.origin.x, p.origin.y, p.angle1, p.spacing1, n, pts);
          break;
        case PATTERN_FILLING:
          outdev.fill(p.r, p.g, p.b, n, pts);
          break;
        default:
          break;
      }
      // Markers skip the separators between contours.
      for (const Point2& q : p.points)
        if (!point_is_contour_end(q.x, q.y)) marker_2d(marker_mode, q);
      break;
    }
  }
}

// Counts as chosen when the element itself or any of its points is marked.
bool chosen_marked(const ElemHeader* e) { return e->mark == 1 || elem_has_marked_point(e); }

// The four passes: fillings under everything, the current layer over the
// others, each in list order (draw_pass_of). A large drawing is drawn on
// every core; otherwise one walk over the list sorts the elements into the
// passes and the passes then draw them.
void four_passes(uint8_t mode, const DrawPassRule& rule) {
  // Returns true when the parallel path has already drawn everything.
  if (draw_passes_in_parallel(mode, rule)) return;
  // Static so their capacity survives between redraws; they are cleared on each call.
  static std::vector<ElemHeader*> passes[4];
  for (auto& p : passes) p.clear();
  for (ElemHeader* e = elem_list_head; e; e = e->next) {
    // A negative pass number leaves the element out of the drawing.
    const int k = draw_pass_of(e, rule);
    if (k >= 0) passes[k].push_back(e);
  }
  // A writer's pass is long work: it shows how far it is and ends at a
  // Cancel, leaving the rest undrawn.
  std::size_t total = 0, done = 0;
  for (const auto& p : passes) total += p.size();
  for (auto& p : passes)
    for (ElemHeader* e : p) {
      // A false step means Cancel: the remaining elements in every pass stay undrawn.
      if (!long_work_step(done++, total)) return;
      draw_element(mode, e);
    }
}

// ALL passes every element through draw_pass_of's rule; MARKED also filters with chosen_marked.
void scope_passes(uint8_t mode, DrawScope which) {
  switch (which) {
    case DrawScope::ALL:
      four_passes(mode, DrawPassRule{true, nullptr});
      break;
    case DrawScope::MARKED:
      four_passes(mode, DrawPassRule{false, chosen_marked});
      break;
  }
}

// Applies the current drag transform; see draw_drag_x.
Point2 drag_map(double x, double y) { return Point2{draw_drag_x(x, y), draw_drag_y(x, y), 0}; }

void xor_line(const Point2& a, const Point2& b) { draw_xor_line(a.x, a.y, b.x, b.y); }

// Each contour as a closed polyline, under the drag transform.
void xor_contours(const std::vector<Point2>& pts) {
  // `first` is the start of the current contour. For A, B, C, separator, D, E the lines drawn are
  // A–B, B–C, C–A, D–E and E–D.
  std::size_t first = 0;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    if (point_is_contour_end(pts[i].x, pts[i].y)) {
      first = i + 1;
      continue;
    }
    const bool last = i + 1 == pts.size() || point_is_contour_end(pts[i + 1].x, pts[i + 1].y);
    const Point2& next = last ? pts[first] : pts[i + 1];
    xor_line(drag_map(pts[i].x, pts[i].y), drag_map(next.x, next.y));
  }
}

// `a` is the drag angle. drag_map turns only an anchor point, so arcs and texts also add `a` to
// their own rotation.
void drag_element_outline(const ElemHeader* e, double a) {
  switch (e->kind) {
    case ELEM_LINE: {
      const LineElem& l = *static_cast<const LineElem*>(e);
      xor_line(drag_map(l.p1.x, l.p1.y), drag_map(l.p2.x, l.p2.y));
      break;
    }
    case ELEM_SPLINE: {
      const SplineElem& s = *static_cast<const SplineElem*>(e);
      const Point2 p0 = drag_map(s.p0.x, s.p0.y), p1 = drag_map(s.p1.x, s.p1.y);
      const Point2 p2 = drag_map(s.p2.x, s.p2.y), p3 = drag_map(s.p3.x, s.p3.y);
      draw_xor_bezier(p0.x, p0.y, p1.x, p1.y, p2.x, p2.y, p3.x, p3.y);
      break;
    }
    case ELEM_ARC: {
      const ArcElem& c = *static_cast<const ArcElem*>(e);
      const Point2 m = drag_map(c.centre.x, c.centre.y);
      // The radii stay as they are; only the centre is moved and the rotation turned.
      draw_xor_ellipse_arc(m.x, m.y, c.radius_x, c.radius_y, c.sweep, c.start, c.rotation + a);
      break;
    }
    case ELEM_TEXT: {
      const TextElem& t = *static_cast<const TextElem*>(e);
      const Point2 p = drag_map(t.pos.x, t.pos.y);
      text_draw_xor_frame(p.x, p.y, t.angle + a, t.height, t.width_factor, t.spacing, t.line_spacing,
                          t.text.c_str(), t.fit_length, t.font.c_str(), t.alignment);
      break;
    }
    case ELEM_WALL:
      for (const WallSegment& s : static_cast<const WallElem*>(e)->segments)
        xor_line(drag_map(s.start.x, s.start.y), drag_map(s.end.x, s.end.y));
      break;
    case ELEM_PATTERN:
      xor_contours(static_cast<const PatternElem*>(e)->points);
      break;
    case ELEM_ROOM:
      xor_contours(static_cast<const RoomElem*>(e)->points);
      break;
    case ELEM_DIM: {
      const std::vector<DimPoint>& p = static_cast<const DimElem*>(e)->points;
      const DimElem& d = *static_cast<const DimElem*>(e);
      // A chain dimension shows one line from its first to its last line point. Other dimensions
      // need at least three points and show p[1] to p[2].
      if (d.dim_kind == DIM_CHAIN && !p.empty())
        xor_line(drag_map(p.front().line_point.x, p.front().line_point.y),
                 drag_map(p.back().line_point.x, p.back().line_point.y));
      else if (d.dim_kind != DIM_CHAIN && p.size() >= 3)
        xor_line(drag_map(p[1].line_point.x, p[1].line_point.y),
                 drag_map(p[2].line_point.x, p[2].line_point.y));
      break;
    }
    case ELEM_MESH: {
      const MeshElem& m = *static_cast<const MeshElem*>(e);
      if (m.vertices.empty()) break;
      // The plan bounding box of the vertices, with z ignored. Only two opposite corners are
      // mapped, and the rectangle is drawn between them.
      double x0 = m.vertices[0].x, y0 = m.vertices[0].y, x1 = x0, y1 = y0;
      for (const Point3& v : m.vertices) {
        x0 = std::min(x0, v.x);
        y0 = std::min(y0, v.y);
        x1 = std::max(x1, v.x);
        y1 = std::max(y1, v.y);
      }
      const Point2 lo = drag_map(x0, y0), hi = drag_map(x1, y1);
      draw_xor_rect(lo.x, lo.y, hi.x, hi.y);
      break;
    }
    case ELEM_LINE3D:
    case ELEM_CAMERA:
    case ELEM_LIGHT:
      break;  // 3D lines, cameras and lights have no outline here
  }
}

}  // namespace

void draw_element(uint8_t mode, ElemHeader* e) {
  // Null elements and elements on hidden layers draw nothing.
  if (!e || !layer_visible(e->layer)) return;
  // Later assignments win: a marked element in DRAW_ERASE is erased, and DRAW_PLAIN draws normally
  // even if the element is marked.
  uint8_t dm = e->layer != cur_layer ? DRAWMODE_OTHER_LAYER : DRAWMODE_NORMAL;
  if (e->mark == 1 || mode == DRAW_HIGHLIGHT) dm = DRAWMODE_SELECTED;
  if (mode == DRAW_ERASE) dm = DRAWMODE_ERASE;
  if (mode == DRAW_PLAIN) dm = DRAWMODE_NORMAL;
  outdev.draw_mode = dm;
  // Markers are off while erasing.
  const uint8_t marker_mode = mode == DRAW_ERASE ? 0 : 1;
  if (view_type != VIEW_PLAN) {
    // draw_3d_element returns 0 for plan-only kinds, which then draw nothing and flush nothing in
    // non-plan views.
    if (draw_3d_element(e->pen, e->line_type, e, marker_mode)) flush_if_refreshing();
    return;
  }
  draw_plan_element(e, marker_mode);
  flush_if_refreshing();
}

// Ignores layer visibility and marks: always normal mode with markers, and no flush, so the caller
// handles refreshing.
void draw_element_any_layer(ElemHeader* e) {
  outdev.draw_mode = DRAWMODE_NORMAL;
  if (view_type != VIEW_PLAN)
    draw_3d_element(e->pen, e->line_type, e, 1);
  else
    draw_plan_element(e, 1);
}

void draw_scope(uint8_t mode, DrawScope which) {
  // The batch gets the current flag as its `after`, so it restores whatever value was in effect
  // rather than forcing 1.
  RefreshBatch batch(draw_refresh_now);
  scope_passes(mode, which);
}

void draw_all(uint8_t mode) {
  if (elem_list_head) ++draw_full_count;
  const bool whole = mode == DRAW_CLEAR;
  // DRAW_CLEAR empties the view and then draws as DRAW_NORMAL. It also makes one extra cursor
  // toggle after the clear: three toggles in all, against two otherwise.
  if (mode == DRAW_CLEAR) {
    view_clear();
    cursor_toggle();
    mode = DRAW_NORMAL;
  }
  cursor_toggle();
  {
    RefreshBatch batch;
    scope_passes(mode, DrawScope::ALL);
    // The single flush for the whole pass happens before the batch ends and flushing per element
    // resumes.
    view_flush_dirty();
  }
  cursor_toggle();
  // Only a redraw from a cleared view reports that the whole drawing is now shown.
  if (whole) redraw_changes_drawn_whole();
}

void draw_selected(uint8_t mode) {
  cursor_toggle();
  {
    RefreshBatch batch;
    // When a point may be marked, elements must be chosen by chosen_marked, which needs the full
    // walk.
    if (elem_point_marks_maybe) {
      scope_passes(mode, DrawScope::MARKED);
    } else {
      // With no point marked in the list the marked records are all that is
      // chosen: they go into the passes from the list's set of them, in
      // list order, without a walk over the drawing.
      std::vector<ElemHeader*> passes[4];
      for (ElemHeader* e : elem_marked()) {
        const int k = draw_pass_of(e, DrawPassRule{false, nullptr});
        if (k >= 0) passes[k].push_back(e);
      }
      std::vector<ElemSpan> spans;
      std::size_t total = 0;
      for (const std::vector<ElemHeader*>& p : passes)
        if (!p.empty()) {
          spans.push_back(ElemSpan{p.data(), p.size()});
          total += p.size();
        }
      // A false return means nothing was drawn in parallel and the passes are drawn here. The
      // lambda's return on Cancel leaves both loops at once.
      if (!draw_in_parallel(mode, spans)) {
        std::size_t done = 0;
        [&] {
          for (const std::vector<ElemHeader*>& p : passes)
            for (ElemHeader* e : p) {
              if (!long_work_step(done++, total)) return;
              draw_element(mode, e);
            }
        }();
      }
    }
    view_flush_dirty();
  }
  cursor_toggle();
}

void view_redraw() {
  // Holds defer only the main view (cur_view 0); any other view redraws at once.
  if (redraw_holds > 0 && cur_view == 0) {
    redraw_due = true;
    return;
  }
  draw_all(DRAW_CLEAR);
  // The marker toggle runs after the full redraw.
  if (display_hooks.request_markers_toggle) display_hooks.request_markers_toggle();
  // Every change of the main view ends here: the pointer now stands over
  // another world point, though it has not moved.
  if (cur_view == 0) input_refresh_coordinates(active_request);
}

void view_redraw_hold() { ++redraw_holds; }

bool view_redraw_held() { return redraw_holds > 0 && cur_view == 0; }

// Hold, hold, then a redraw marks it due; the first release only lowers the count, and the second
// redraws the main view. A release with no hold is ignored, and drop discards a due redraw.
void view_redraw_release(bool drop) {
  if (redraw_holds == 0 || --redraw_holds > 0) return;
  const bool due = redraw_due;
  redraw_due = false;
  if (!due || drop) return;
  // The deferred redraw runs under CurrentView for view 0, the only view that holds apply to.
  CurrentView main_view(0);
  view_redraw();
}

void draw_last_element(uint8_t mode) {
  if (elem_list_tail) draw_element(mode, elem_list_tail);
}

// Goes through draw_edge_2d, so an end-on 3D line is left out of an export.
void draw_3d_line(uint8_t pen, uint8_t line_type, double x1, double y1, double z1, double x2, double y2,
                  double z2) {
  draw_edge_2d(pen, line_type, project(x1, y1, z1), project(x2, y2, z2));
}

void draw_3d_box_edges(uint8_t pen, uint8_t marker_mode, uint8_t line_type, const Point3* corners) {
  // Corners 0–3 and 4–7 are opposite faces, and the last four edges join corner i to i+4.
  static constexpr int edges[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                       {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
  Point2 uv[8];
  for (int i = 0; i < 8; ++i) {
    uv[i] = project(corners[i].x, corners[i].y, corners[i].z);
    uv[i].mark = corners[i].mark;
  }
  for (const auto& edge : edges) draw_edge_2d(pen, line_type, uv[edge[0]], uv[edge[1]]);
  for (const Point2& p : uv) marker_2d(marker_mode, p);
}

// Returns 1 when the kind has a 3D drawing and 0 for the plan-only kinds, which draw nothing here.
int draw_3d_element(uint8_t pen, uint8_t line_type, ElemHeader* e, uint8_t marker_mode) {
  switch (e->kind) {
    case ELEM_WALL: {
      const WallElem& w = *static_cast<WallElem*>(e);
      if (w.gable == 1)
        draw_gable_wall_3d(pen, line_type, w, marker_mode);
      else
        draw_3d_box_edges(pen, marker_mode, line_type, w.corner);
      draw_openings_3d(pen, marker_mode, line_type, w);
      return 1;
    }
    case ELEM_LINE3D: {
      const Line3dElem& l = *static_cast<Line3dElem*>(e);
      draw_3d_line(pen, line_type, l.p1.x, l.p1.y, l.p1.z, l.p2.x, l.p2.y, l.p2.z);
      marker_3d(marker_mode, l.p1);
      marker_3d(marker_mode, l.p2);
      return 1;
    }
    case ELEM_MESH:
      draw_mesh_3d(pen, line_type, *static_cast<MeshElem*>(e), marker_mode);
      return 1;
    case ELEM_CAMERA:
      draw_camera_3d(pen, *static_cast<CameraElem*>(e), marker_mode);
      return 1;
    case ELEM_ROOM:
      draw_room_3d(pen, line_type, *static_cast<RoomElem*>(e), marker_mode);
      return 1;
    case ELEM_LIGHT:
      draw_light_3d(*static_cast<LightElem*>(e), marker_mode);
      return 1;
    case ELEM_LINE:
    case ELEM_ARC:
    case ELEM_TEXT:
    case ELEM_DIM:
    case ELEM_PATTERN:
    case ELEM_SPLINE:
      break;
  }
  return 0;
}

// With reference (0, 0), target (10, 10) and a 90° angle, the point (1, 0) maps to x = 10 and y =
// 11.
double draw_drag_x(double x, double y) {
  return (x - drag.rx) * drag.cosine - (y - drag.ry) * drag.sine + drag.tx;
}

double draw_drag_y(double x, double y) {
  return (y - drag.ry) * drag.cosine + (x - drag.rx) * drag.sine + drag.ty;
}

void draw_drag_preview(const DragPreview& p) {
  // The transform is stored even in perspective, where no outline is drawn, so draw_drag_x and
  // draw_drag_y still apply it.
  drag = DragTransform{p.ref_x, p.ref_y, p.target_x, p.target_y, std::sin(p.angle), std::cos(p.angle)};
  if (view_type == VIEW_PERSPECTIVE) return;
  // The vertical move; only the box outlines use it, and the per-element outlines ignore z.
  const double dz = p.target_z - p.ref_z;
  if (view_type != VIEW_PLAN) {
    // The 3D bounds are moved in plan by the drag, then projected at their low and high heights,
    // both raised by dz.
    const Point2 base[4] = {drag_map(p.xmin3, p.ymin3), drag_map(p.xmax3, p.ymin3),
                            drag_map(p.xmax3, p.ymax3), drag_map(p.xmin3, p.ymax3)};
    Point2 c[8];
    for (int i = 0; i < 8; ++i)
      c[i] = project(base[i % 4].x, base[i % 4].y, (i < 4 ? p.zmin3 : p.zmax3) + dz);
    // Iso views show all twelve box edges; other non-plan views show only the six edges in
    // `outline`.
    const bool iso = view_type == VIEW_ISO_FRONT_LEFT || view_type == VIEW_ISO_FRONT_RIGHT ||
                     view_type == VIEW_ISO_BACK_LEFT || view_type == VIEW_ISO_BACK_RIGHT;
    static constexpr int all[12][2] = {{0, 1}, {1, 2}, {2, 3}, {3, 0}, {4, 5}, {5, 6},
                                       {6, 7}, {7, 4}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    static constexpr int outline[6][2] = {{0, 1}, {1, 2}, {6, 7}, {7, 4}, {0, 4}, {2, 6}};
    if (iso)
      for (const auto& edge : all) xor_line(c[edge[0]], c[edge[1]]);
    else
      for (const auto& edge : outline) xor_line(c[edge[0]], c[edge[1]]);
    return;
  }
  // With 50 or more elements, only the moved 2D bounds are outlined, projected at height dz,
  // instead of walking the list.
  if (p.count >= 50) {
    const Point2 b[4] = {drag_map(p.xmin, p.ymin), drag_map(p.xmax, p.ymin), drag_map(p.xmax, p.ymax),
                         drag_map(p.xmin, p.ymax)};
    Point2 c[4];
    for (int i = 0; i < 4; ++i) c[i] = project(b[i].x, b[i].y, dz);
    for (int i = 0; i < 4; ++i) xor_line(c[i], c[(i + 1) % 4]);
    return;
  }
  // With no element marked (only points, such as openings), nothing is
  // shown, and the list need not be walked at every move of the cursor.
  if (p.count == 0) return;
  // Each marked element gets its own XOR outline; kinds without one draw nothing.
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (e->mark == 1) drag_element_outline(e, p.angle);
}

// Packs the separate arguments into a DragPreview in the struct's field order.
void draw_drag_preview(double ref_x, double ref_y, double ref_z, double target_x, double target_y,
                       double target_z, double angle, uint32_t count, double xmin, double ymin, double xmax,
                       double ymax, double xmin3, double ymin3, double zmin3, double xmax3, double ymax3,
                       double zmax3) {
  draw_drag_preview(DragPreview{ref_x, ref_y, ref_z, target_x, target_y, target_z, angle, count, xmin, ymin,
                                xmax, ymax, xmin3, ymin3, zmin3, xmax3, ymax3, zmax3});
}
