// Collects the model for the hidden-line core, shows its lines as they come
// and asks where the result goes.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <ctime>
#include <optional>
#include <vector>

#include "building/hlr_tools.h"
#include "building/solid/wall_mesh.h"
#include "display/draw.h"
#include "display/input.h"
#include "display/select.h"
#include "display/view.h"
#include "display/view_commands.h"
#include "model/geom.h"
#include "model/layers.h"
#include "model/local_corner.h"
#include "model/long_work.h"
#include "model/nls.h"
#include "model/settings.h"
#include "model/ui.h"
#include "model/undo.h"
#include "model/value_range.h"
#include "model/view_rec.h"
#include "tools/tool_common.h"

HlrOptions hlr_options;

namespace {

constexpr double kBehind = 999.0;

bool is_behind(double u, double v, double d) {
  return std::fabs(u - kBehind) <= 1e-9 && std::fabs(v - kBehind) <= 1e-9 && std::fabs(d - kBehind) <= 1e-9;
}

// The current view's projection; the perspective view works at ten times
// its size, except for the mark of a point behind the camera.
HlrUvd project(const Point3& p) {
  view_project(p.x, p.y, p.z);
  HlrUvd r{geo_result.view_u, geo_result.view_v, geo_result.view_depth};
  if (view_type == VIEW_PERSPECTIVE && !is_behind(r.u, r.v, r.depth)) {
    r.u *= 10.0;
    r.v *= 10.0;
    r.depth *= 10.0;
  }
  return r;
}

// How far in front of the eye the perspective view begins. Whatever lies
// nearer is cut away, as by the near plane of other programs' cameras;
// everything from there on hides and shows as seen from outside.
constexpr double kNearDistance = 0.01;

// The near plane of the perspective view; the other views show everything.
std::optional<HlrClipPlane> near_plane() {
  if (view_type != VIEW_PERSPECTIVE) return std::nullopt;
  // The distance ahead of the eye is linear in the point: its gradient is
  // the line of sight.
  const ViewCamera& c = view_camera;
  HlrClipPlane plane;
  plane.nx = view_camera_ahead(c.eye_x + 1, c.eye_y, c.eye_z);
  plane.ny = view_camera_ahead(c.eye_x, c.eye_y + 1, c.eye_z);
  plane.nz = view_camera_ahead(c.eye_x, c.eye_y, c.eye_z + 1);
  plane.offset = -(plane.nx * c.eye_x + plane.ny * c.eye_y + plane.nz * c.eye_z) - kNearDistance;
  return plane;
}

bool collected_layer(int layer) { return layer == cur_layer || layer_shown(layer) || layer == LAYER_TEMP_3D; }

// The model is seen relative to its local corner, the point every 3D
// output of the drawing is written about: the hidden-line work then deals
// with the model's own sizes, so that a model far from the origin (a site
// in surveyors' coordinates) gives the same picture as at the origin. Where
// the view's projection is linear, the picture is moved by that point's
// projection afterwards (offset); the perspective projects the world
// points themselves, relative to its eye.
struct Collected {
  HlrScene scene;
  double du = 0.0, dv = 0.0;
};

Collected collect() {
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (e->layer == cur_layer || layer_shown(e->layer)) e->mark = 1;
  WallTempMeshes temp;
  std::vector<const MeshElem*> meshes;
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (const auto* m = elem_as<MeshElem>(e); m && collected_layer(e->layer)) meshes.push_back(m);
  const Point3 c = local_corner(meshes);
  std::vector<std::vector<Point3>> near(meshes.size());
  std::vector<HlrMeshInput> inputs;
  for (std::size_t i = 0; i < meshes.size(); ++i) {
    if (!long_work_step(i, meshes.size())) break;
    const MeshElem* m = meshes[i];
    near[i].reserve(m->vertices.size());
    for (const Point3& p : m->vertices) near[i].push_back({p.x - c.x, p.y - c.y, p.z - c.z, p.mark});
    inputs.push_back({&near[i], &m->face_sizes, &m->indices, m->pen, m->line_type});
  }
  Collected out;
  std::optional<HlrClipPlane> plane = near_plane();
  if (plane) {
    plane->offset += plane->nx * c.x + plane->ny * c.y + plane->nz * c.z;
    out.scene = hlr_build(
        inputs,
        [&c](const Point3& q) {
          return project({q.x + c.x, q.y + c.y, q.z + c.z, 0});
        },
        plane);
  } else {
    out.scene = hlr_build(inputs, project, plane);
    const HlrUvd o = project(c);
    out.du = o.u;
    out.dv = o.v;
  }
  select_clear_flags();
  return out;
}

// Fits the current view to the window, with a tenth to spare.
void hlr_zoom_to_result(const HlrWindow& w) {
  ViewRec& v = view_current();
  const double old_w = v.xmax - v.xmin, old_h = v.ymax - v.ymin;
  const double ratio = old_h > 0 ? old_w / old_h : 1.0;
  v.xmin = w.umin, v.ymin = w.vmin, v.xmax = w.umax, v.ymax = w.vmax;
  const double width = w.umax - w.umin, height = w.vmax - w.vmin;
  const double px_w = (v.right - v.left) * screen_aspect.width / SCREEN_SCALE_DIVISOR;
  const double px_h = (v.bottom - v.top) * screen_aspect.height / SCREEN_SCALE_DIVISOR;
  double scale = 0.0;
  if (1.1 * width > 1.1 * height * ratio) {
    if (px_w > 0) scale = 1.1 * width / px_w;
  } else if (px_h > 0) {
    scale = 1.1 * height / px_h;
  }
  if (scale > 0 && std::isfinite(scale)) view_scale = scale;
  view_apply_scale(cur_view);
  view_clear();
}

// Appends the lines to the drawing and draws them into the backing store.
// The lines come relative to the point the model was seen from and are
// moved by (du, dv) into the view; a line the window cuts is cut there and
// handed back relative again, so that the joins compare like with like.
class DrawingSink : public HlrSink {
 public:
  DrawingSink(uint16_t group, double du, double dv) : group_(group), du_(du), dv_(dv) {}
  bool clip(HlrLine& l) override {
    const double x1 = l.x1 + du_, y1 = l.y1 + dv_, x2 = l.x2 + du_, y2 = l.y2 + dv_;
    if (!view_clip_line(x1, y1, x2, y2)) return false;
    if (clip_result.x1 != x1 || clip_result.y1 != y1)
      l.x1 = clip_result.x1 - du_, l.y1 = clip_result.y1 - dv_;
    if (clip_result.x2 != x2 || clip_result.y2 != y2)
      l.x2 = clip_result.x2 - du_, l.y2 = clip_result.y2 - dv_;
    return true;
  }
  void line_new(const HlrLine& l) override {
    elem_new_line(cur_layer, l.pen, l.line_type, l.x1 + du_, l.y1 + dv_, l.x2 + du_, l.y2 + dv_);
    elem_list_tail->group = group_;
    draw_last_element(DRAW_NORMAL);
  }
  void line_extend(double x2, double y2) override {
    auto* line = elem_as<LineElem>(elem_list_tail);
    if (!line) return;
    line->p2.x = x2 + du_;
    line->p2.y = y2 + dv_;
    elem_touch();
    draw_last_element(DRAW_NORMAL);
  }
  void flush() override { view_flush_dirty(); }

 private:
  uint16_t group_;
  double du_, dv_;
};

// Puts the view type and the batch drawing back however the run ends.
class RunState {
 public:
  RunState() : saved_type_(view_type) {}
  ~RunState() {
    draw_refresh_now = 1;
    view_type = saved_type_;
  }
  RunState(const RunState&) = delete;
  RunState& operator=(const RunState&) = delete;

 private:
  int32_t saved_type_;
};

// The elements appended after `before` (the whole list when it is null).
std::vector<ElemHeader*> appended_after(ElemHeader* before) {
  std::vector<ElemHeader*> out;
  for (ElemHeader* e = before ? before->next : elem_list_head; e; e = e->next) out.push_back(e);
  return out;
}

// Asks for a layer 0..999 until one is given; false when cancelled.
// The layers results can go to.
constexpr ValueRange LAYERS{0.0, LAYER_COUNT - 1.0, false, 0.0};

bool ask_layer(int& layer) {
  InputRequest r;
  for (;;) {
    tool_fill_request(r, {{STEP_INTEGER, "Layer:", nullptr, &LAYERS}});
    tool_set_prompt(r.prompt[0], "Layer:");  // the same in every language
    if (input_run_request(&r) != INPUT_DONE) return false;
    if (r.integer >= 0 && r.integer < LAYER_COUNT) {
      layer = r.integer;
      return true;
    }
  }
}

// Removes the result lines: the drawing is as before the run.
void hlr_drop_result(const std::vector<ElemHeader*>& result, int modified_before) {
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 0;
  for (ElemHeader* e : result) e->mark = 1;
  elem_purge_marked();
  // The drawing is as it was: no reason to ask for a save.
  drawing_modified = modified_before;
  view_zoom_to_extents(0);
}

// The result lines are known by their place at the end of the list, not by
// their group number, which may be shared when no number is left.
void hlr_store_result(const std::vector<ElemHeader*>& result, int modified_before) {
  const int count = static_cast<int>(result.size());
  const char* labels[] = {nls_translate(nls_mark("Current layer")), nls_translate(nls_mark("Other layer")),
                          nls_translate(nls_mark("Cancel"))};
  const int answer = ui().msgbox_ask(nls_translate(nls_mark("Store result on:")), 3, labels);
  if (answer == 1 || answer == 2) {
    int layer = 0;
    if (answer == 2 && ask_layer(layer)) {
      for (ElemHeader* e : result) e->layer = static_cast<uint16_t>(layer);
      elem_touch();
    }
    view_zoom_to_extents(0);
    if (count > 0) undo_record(UNDO_CREATED, count);
    return;
  }
  hlr_drop_result(result, modified_before);
}

}  // namespace

void tool_3d_hlr() {
  const std::clock_t start = std::clock();
  const int modified_before = drawing_modified;
  // The box shows before the meshes are collected (walls made meshes, the
  // scene projected), which takes seconds for a large drawing; its Cancel
  // is answered there as in the rendering.
  std::optional<LongWork> work(std::in_place, nls_translate(nls_mark("Hidden line rendering:")),
                               LongWork::AT_ONCE);
  Collected seen = collect();
  if (work->cancelled()) {
    work.reset();
    select_clear_flags();
    drawing_modified = modified_before;
    return;
  }
  HlrScene& scene = seen.scene;
  // Taken after the temporary wall meshes are gone: all that follows it
  // is the result.
  ElemHeader* const before = elem_list_tail;
  HlrCounts counts;
  {
    RunState state;
    std::optional<HlrWindow> window;
    if (view_type == VIEW_PERSPECTIVE) {
      const double half = 0.1 * view_camera.view_angle;
      window = HlrWindow{-half, -half, half, half};
    } else {
      window = hlr_front_window(scene);
      if (window)
        *window = HlrWindow{window->umin + seen.du, window->vmin + seen.dv, window->umax + seen.du,
                            window->vmax + seen.dv};
    }
    view_type = VIEW_PLAN;
    // Without a front face there is nothing to fit: the view stays.
    if (window) hlr_zoom_to_result(*window);
    // No group number left: the lines stay ungrouped.
    const int group = group_max() + 1;
    group_counter = static_cast<uint16_t>(group <= 65535 ? group : 0);
    view_clear_and_refresh();
    draw_refresh_now = 0;
    DrawingSink sink(group_counter, seen.du, seen.dv);
    counts = hlr_render(scene, hlr_options, sink);
    view_flush_dirty();
  }
  work.reset();
  std::printf("hlr render time: %.2f sec  lines:%d joins:%d\n",
              static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC, counts.lines, counts.joins);
  std::fflush(stdout);
  if (counts.cancelled) {
    hlr_drop_result(appended_after(before), modified_before);
    return;
  }
  hlr_store_result(appended_after(before), modified_before);
}
