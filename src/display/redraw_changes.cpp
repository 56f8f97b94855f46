#include "display/redraw_changes.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

#include "display/draw.h"
#include "display/draw_parallel.h"
#include "display/outdev.h"
#include "display/outdev_breakdown.h"
#include "display/outdev_screen.h"
#include "display/text_draw.h"
#include "display/view.h"
#include "model/geom.h"
#include "model/settings.h"
#include "model/view_rec.h"

uint32_t draw_places_count = 0;
uint64_t draw_places_elements = 0;

namespace {

constexpr double UNBOUNDED = std::numeric_limits<double>::infinity();

struct Reach : PlanBoxGrowing {
  void add(double x, double y) {
    if (std::isnan(x) || std::isnan(y)) return;
    PlanBoxGrowing::add(x, y);
  }
  void add(const PlanBox& b) {
    add(b.xmin, b.ymin);
    add(b.xmax, b.ymax);
  }
  void add_around(double x, double y, double r) {
    add(x - r, y - r);
    add(x + r, y + r);
  }
  void unbounded() { add(PlanBox{-UNBOUNDED, -UNBOUNDED, UNBOUNDED, UNBOUNDED}); }
};

// Slots that grow a reach by what the break-downs hand them, as the screen
// would get it: a text by its reach about its insertion point (a character
// more for the star of an edited figure and for where that shifts it), a
// curve by its control points and centre, which also hold its chords and
// the small marker of its centre.
Reach* measuring = nullptr;

void reach_line(uint8_t, uint8_t, double x1, double y1, double x2, double y2) {
  measuring->add(x1, y1);
  measuring->add(x2, y2);
}
void reach_arc(uint8_t, uint8_t, double cx, double cy, double rx, double ry, double, double, double) {
  const double r = std::max(std::fabs(rx), std::fabs(ry));
  if (std::isfinite(r))
    measuring->add_around(cx, cy, r);
  else
    measuring->unbounded();
}
void reach_bezier(uint8_t, uint8_t, double x0, double y0, double x1, double y1, double x2, double y2,
                  double x3, double y3) {
  measuring->add(x0, y0);
  measuring->add(x1, y1);
  measuring->add(x2, y2);
  measuring->add(x3, y3);
}
void reach_text(const OutdevText& t) {
  const double r = text_screen_reach(t, 2);
  if (r < 0.0) return;
  if (std::isfinite(r))
    measuring->add_around(t.x, t.y, r);
  else
    measuring->unbounded();
}
void reach_fill(double, double, double, int32_t n, const Point2* p) {
  for (int32_t i = 0; i < n; ++i)
    if (!geom_is_end_marker(p[i].x, p[i].y)) measuring->add(p[i].x, p[i].y);
}

// Runs the element's own drawing into the measuring slots. Nothing of it
// reaches the screen; culling by the view is off (the slots are not the
// screen's), what only the screen draws is drawn.
void measure_drawing(ElemHeader* e, Reach& r) {
  OutdevInstall install;
  outdev.context = OutdevContext{};
  outdev.context.as_screen = true;
  outdev.line = reach_line;
  outdev.arc = reach_arc;
  outdev.bezier = reach_bezier;
  outdev.text = reach_text;
  outdev.fill = reach_fill;
  outdev.dimension = outdev_screen_dimension;
  outdev.room = outdev_screen_room;
  outdev.active = 1;
  Reach* saved = measuring;
  measuring = &r;
  draw_element_any_layer(e);
  measuring = saved;
}

// The two sides of a camera's cone end where they cross the line through
// the target across the view direction.
void add_camera(const CameraElem& c, Reach& r) {
  r.add(c.eye.x, c.eye.y);
  r.add(c.target.x, c.target.y);
  const double half = c.view_angle / 360.0 * GEOM_PI;
  for (double turn : {half, -half}) {
    geom_rotate_point(c.eye.x, c.eye.y, c.target.x, c.target.y, turn);
    const double rx = geo_result.rot_x, ry = geo_result.rot_y;
    if (geom_intersect_lines(c.eye.x, c.eye.y, rx, ry, c.target.x, c.target.y,
                             c.target.x - (c.target.y - c.eye.y), c.target.y + (c.target.x - c.eye.x)))
      r.add(geo_result.ix, geo_result.iy);
  }
}

// What the reach of the elements depends on besides themselves: when any
// of it changes, the index is made again.
struct Setting {
  double scale = 0.0;
  ViewOptions options{};
  RoomUnits rooms{};
  DimSettings dims{};
  int32_t units[3] = {};
  bool operator==(const Setting& o) const {
    const ViewOptions& a = options;
    const ViewOptions& b = o.options;
    return scale == o.scale && a.exact_line_thickness == b.exact_line_thickness &&
           a.all_black == b.all_black && a.show_patterns == b.show_patterns &&
           a.show_guide_points == b.show_guide_points && a.show_room_borders == b.show_room_borders &&
           rooms.area_unit == o.rooms.area_unit && rooms.area_text == o.rooms.area_text &&
           rooms.volume_unit == o.rooms.volume_unit && rooms.volume_text == o.rooms.volume_text &&
           dims.link == o.dims.link && dims.move_figures == o.dims.move_figures &&
           dims.accuracy == o.dims.accuracy && dims.accuracy_architecture == o.dims.accuracy_architecture &&
           units[0] == o.units[0] && units[1] == o.units[1] && units[2] == o.units[2];
  }
};

Setting setting_now() {
  Setting s;
  s.scale = drawing_scale;
  s.options = view_options;
  s.rooms = room_units;
  s.dims = dim_settings;
  s.units[0] = length_unit;
  s.units[1] = angle_unit;
  s.units[2] = size_unit;
  return s;
}

// The state of the view the index was last brought in step with: which
// view, where it looked; and the settings the index was made with.
struct Synced {
  bool valid = false;
  int view = 0;
  ViewRec rec;
};

ElemBoxIndex& reach_index() {
  static ElemBoxIndex* index = new ElemBoxIndex(elem_screen_reach);
  return *index;
}
Synced synced;
Setting index_setting;
std::vector<PlanBox> places;
std::vector<const ElemHeader*> near;

bool same_rec(const ViewRec& a, const ViewRec& b) {
  return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom &&
         a.xmin == b.xmin && a.ymin == b.ymin && a.xmax == b.xmax && a.ymax == b.ymax &&
         a.xscale == b.xscale && a.yscale == b.yscale;
}

// Makes the index anew from the list as it is, which the current view has
// just been drawn from whole.
void make_in_step() {
  synced.valid = false;
  if (view_type != VIEW_PLAN) return;
  ElemBoxIndex& index = reach_index();
  index.reset();
  index.prepare(0);
  if (!index.ready()) return;
  index_setting = setting_now();
  synced = Synced{true, cur_view, view_current()};
}

struct PixelBox {
  int x0, y0, x1, y1;  // x0 <= x < x1, y0 <= y < y1
  long area() const { return static_cast<long>(x1 - x0) * (y1 - y0); }
  bool meets(const PixelBox& o) const { return x0 <= o.x1 && o.x0 <= x1 && y0 <= o.y1 && o.y0 <= y1; }
};

double clamp_px(double v) { return std::clamp(v, -1.0e6, 1.0e6); }

// The pixels a world box can draw, with the margin, inside the view.
bool pixels_of(const ViewRec& v, const PlanBox& b, int margin, int width, int height, PixelBox* out) {
  if (!(v.xscale > 0.0) || !(v.yscale > 0.0)) return false;
  const double sx0 = clamp_px(v.left + (b.xmin - v.xmin) / v.xscale);
  const double sx1 = clamp_px(v.left + (b.xmax - v.xmin) / v.xscale);
  const double sy0 = clamp_px(v.bottom - (b.ymax - v.ymin) / v.yscale);
  const double sy1 = clamp_px(v.bottom - (b.ymin - v.ymin) / v.yscale);
  PixelBox p{static_cast<int>(std::floor(sx0)) - margin, static_cast<int>(std::floor(sy0)) - margin,
             static_cast<int>(std::ceil(sx1)) + margin + 1, static_cast<int>(std::ceil(sy1)) + margin + 1};
  p.x0 = std::max(p.x0, 0);
  p.y0 = std::max(p.y0, 0);
  p.x1 = std::min(p.x1, width);
  p.y1 = std::min(p.y1, height);
  if (p.x0 >= p.x1 || p.y0 >= p.y1) return false;
  *out = p;
  return true;
}

// Boxes that meet are drawn as the box round both, until none meet; so
// many that this would cost become the one box round all.
constexpr std::size_t MOST_BOXES = 128;
void merge(std::vector<PixelBox>& boxes) {
  if (boxes.size() > MOST_BOXES) {
    PixelBox all = boxes.front();
    for (const PixelBox& b : boxes)
      all = {std::min(all.x0, b.x0), std::min(all.y0, b.y0), std::max(all.x1, b.x1), std::max(all.y1, b.y1)};
    boxes.assign(1, all);
    return;
  }
  for (bool merged = true; merged;) {
    merged = false;
    for (std::size_t i = 0; i < boxes.size() && !merged; ++i)
      for (std::size_t j = i + 1; j < boxes.size(); ++j) {
        if (!boxes[i].meets(boxes[j])) continue;
        const PixelBox& a = boxes[i];
        const PixelBox& b = boxes[j];
        boxes[i] = {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
        boxes.erase(boxes.begin() + static_cast<std::ptrdiff_t>(j));
        merged = true;
        break;
      }
  }
}

// Clears the box and draws into it, clipped, every element whose reach
// meets it, pass by pass in list order as the full redraw does.
void draw_box(const ViewRec& v, const PixelBox& p, int margin) {
  const double pad = margin + 1.0;
  const double wx0 = v.xmin + (p.x0 - v.left - pad) * v.xscale;
  const double wx1 = v.xmin + (p.x1 - v.left + pad) * v.xscale;
  const double wy0 = v.ymin + (v.bottom - p.y1 - pad) * v.yscale;
  const double wy1 = v.ymin + (v.bottom - p.y0 + pad) * v.yscale;
  reach_index().query(wx0, wy0, wx1, wy1, 0, near);
  static std::vector<ElemHeader*> passes[4];
  for (auto& pass : passes) pass.clear();
  const DrawPassRule rule{true, nullptr};
  for (const ElemHeader* e : near) {
    const int k = draw_pass_of(e, rule);
    if (k >= 0) passes[k].push_back(const_cast<ElemHeader*>(e));
  }
  view_clear_box(p.x0, p.y0, p.x1, p.y1);
  view_clip_pixels(p.x0, p.y0, p.x1, p.y1);
  for (const auto& pass : passes)
    for (ElemHeader* e : pass) {
      draw_element(DRAW_NORMAL, e);
      ++draw_places_elements;
    }
  view_unclip_pixels();
}

void redraw_whole() {
  view_redraw();
  if (!synced.valid && !view_redraw_held()) make_in_step();
}

}  // namespace

bool elem_screen_reach(const ElemHeader* e, PlanBox* box) {
  Reach r;
  if (view_type != VIEW_PLAN) {
    r.unbounded();
    *box = r.box;
    return true;
  }
  PlanBox plan;
  if (elem_plan_box(e, &plan)) r.add(plan);
  switch (e->kind) {
    case ELEM_LINE:
    case ELEM_ARC:
    case ELEM_SPLINE:
    case ELEM_LINE3D:
    case ELEM_MESH:
    case ELEM_PATTERN:
      break;  // drawn within the points of their plan box
    case ELEM_TEXT: {
      const auto* t = static_cast<const TextElem*>(e);
      const double reach = text_screen_reach(OutdevText{.pen = t->pen,
                                                        .lt = t->line_type,
                                                        .x = t->pos.x,
                                                        .y = t->pos.y,
                                                        .angle = t->angle,
                                                        .height = t->height,
                                                        .width_factor = t->width_factor,
                                                        .spacing = t->spacing,
                                                        .line_spacing = t->line_spacing,
                                                        .text = t->text.c_str(),
                                                        .fit_length = t->fit_length,
                                                        .font = t->font.c_str(),
                                                        .alignment = t->alignment});
      if (!std::isfinite(reach))
        r.unbounded();
      else if (reach > 0.0)
        r.add_around(t->pos.x, t->pos.y, reach);
      break;
    }
    case ELEM_WALL: {
      const auto* w = static_cast<const WallElem*>(e);
      if (w->gable == 1) {
        r.add(w->gable_a.x, w->gable_a.y);
        r.add(w->gable_b.x, w->gable_b.y);
      }
      for (const WallOpening& o : w->openings)
        for (const Point3& c : o.corner) r.add(c.x, c.y);
      if (!w->openings.empty()) measure_drawing(const_cast<ElemHeader*>(e), r);
      break;
    }
    case ELEM_CAMERA:
      add_camera(*static_cast<const CameraElem*>(e), r);
      break;
    case ELEM_DIM:
      for (const DimPoint& p : static_cast<const DimElem*>(e)->points) r.add(p.measured.x, p.measured.y);
      measure_drawing(const_cast<ElemHeader*>(e), r);
      break;
    case ELEM_ROOM:
    case ELEM_LIGHT:
      measure_drawing(const_cast<ElemHeader*>(e), r);
      break;
  }
  if (!r.any) return false;
  *box = r.box;
  return true;
}

int redraw_margin_px() {
  int widest = 0;
  for (int pen = 0; pen < 256; ++pen)
    widest = std::max<int>(widest, outdev_pen_width_px(static_cast<uint8_t>(pen)));
  // Half the widest pen rounded up, a marker's arm of 2 and a pixel of
  // rounding on either side.
  return (widest + 1) / 2 + 4;
}

void redraw_changes_drawn_whole() {
  synced.valid = false;
  ElemBoxIndex& index = reach_index();
  if (view_type != VIEW_PLAN || !index.ready()) return;
  if (!(index_setting == setting_now())) {
    index.reset();
    return;
  }
  if (index.follow_changes(places)) synced = Synced{true, cur_view, view_current()};
}

namespace {

// Draws anew the places of the changes since the view was drawn, and the
// places of the elements in looks as they stand now.
void redraw_places(const std::vector<ElemHeader*>& looks) {
  if (view_redraw_held() || !synced.valid || synced.view != cur_view || view_type != VIEW_PLAN ||
      !view_pixmaps[cur_view] || !same_rec(synced.rec, view_current()) || !(index_setting == setting_now()) ||
      !reach_index().follow_changes(places)) {
    redraw_whole();
    return;
  }
  for (const ElemHeader* e : looks) {
    PlanBox b;
    if (elem_screen_reach(e, &b)) places.push_back(b);
  }
  const ViewRec v = view_current();
  const int width = v.right - v.left, height = v.bottom - v.top;
  const int margin = redraw_margin_px();
  std::vector<PixelBox> boxes;
  PixelBox p;
  for (const PlanBox& b : places)
    if (pixels_of(v, b, margin, v.right, v.bottom, &p)) boxes.push_back(p);
  if (boxes.empty()) return;
  merge(boxes);
  long area = 0;
  for (const PixelBox& b : boxes) area += b.area();
  if (static_cast<double>(area) > REDRAW_CHANGES_MOST_SHARE * width * height) {
    redraw_whole();
    return;
  }
  ++draw_places_count;
  CursorHidden cursor;
  if (display_hooks.request_markers_toggle) display_hooks.request_markers_toggle();
  const uint8_t refresh = draw_refresh_now;
  draw_refresh_now = 0;
  for (const PixelBox& b : boxes) draw_box(v, b, margin);
  draw_refresh_now = refresh;
  view_flush_dirty();
  if (display_hooks.request_markers_toggle) display_hooks.request_markers_toggle();
}

}  // namespace

void view_redraw_changes() { redraw_places({}); }

void view_redraw_looks(const std::vector<ElemHeader*>& elems) {
  if (!elems.empty()) redraw_places(elems);
}

std::vector<const ElemHeader*> redraw_changes_stale() {
  std::vector<const ElemHeader*> out;
  if (synced.valid && index_setting == setting_now()) reach_index().stale(out);
  return out;
}

void view_redraw_changes_before_edit() {
  if (synced.valid && synced.view == cur_view) view_redraw_changes();
}

bool redraw_changes_index_read_drawing(bool (*go_on)(void* data, double share), void* data) {
  synced.valid = false;
  ElemBoxIndex& index = reach_index();
  index.reset();
  // The plan shows a drawing read, whatever view was shown before.
  const int32_t type = view_type;
  view_type = VIEW_PLAN;
  using Clock = std::chrono::steady_clock;
  constexpr auto SLICE = std::chrono::milliseconds(50);
  bool made = true;
  while (!index.prepare(0, Clock::now() + SLICE))
    if (!go_on(data, index.built_share())) {
      made = false;
      break;
    }
  view_type = type;
  if (!made) {
    index.reset();
    return false;
  }
  index_setting = setting_now();
  return true;
}

bool redraw_changes_in_step() { return synced.valid && reach_index().ready(); }

void redraw_changes_reset() {
  reach_index().reset();
  synced = Synced{};
}
