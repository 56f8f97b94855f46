// Round and rectangular pillars standing on clicked positions.

#include "building/solid/archgen_mesh.h"
#include "building/tool_3d_common.h"
#include "building/tool_unit_common.h"
#include "building/unit_tools.h"
#include "display/outdev_screen.h"
#include "display/view.h"
#include "model/geom.h"
#include "model/nls.h"
#include "model/settings.h"
#include "tools/tool_common.h"

namespace {

// What the rubber bands draw: the round pillar's radius, the pillar's half
// width and half thickness.
double pillar_radius = 0.0;
// These live at file scope because the preview callbacks get only the request and the cursor; each
// tool sets them before place_each starts.
double pillar_half_width = 0.0;
double pillar_half_thickness = 0.0;

// A round pillar of a smaller radius would have no size.
constexpr double MIN_RADIUS = 0.000001;

// A full circle of pillar_radius centred on the cursor.
void preview_unit_rpillar(InputRequest*, double x, double y) {
  draw_xor_ellipse_arc(x, y, pillar_radius, pillar_radius, GEOM_TWO_PI, 0.0, 0.0);
}
// After the click the circle stays at the picked position, not at the cursor.
void preview_unit_rpillar_confirm(InputRequest* r, double, double) {
  preview_unit_rpillar(r, r->x[0], r->y[0]);
}

// Rectangle centred on the cursor: half width 0.2 and half thickness 0.15 at (1, 1) give (0.8,
// 0.85) to (1.2, 1.15).
void preview_unit_pillar(InputRequest*, double x, double y) {
  draw_xor_rect(x - pillar_half_width, y - pillar_half_thickness, x + pillar_half_width,
                y + pillar_half_thickness);
}
void preview_unit_pillar_confirm(InputRequest* r, double, double) {
  preview_unit_pillar(r, r->x[0], r->y[0]);
}

// Asks "Position:" until cancelled and appends make(x, y) for each position
// that make accepts.
template <class Make>
void place_each(InputPreviewFn move, InputPreviewFn confirm, Make make) {
  // One request serves every position; only a cancel at either step ends the loop.
  InputRequest r;
  for (;;) {
    if (tool_ask(r, {{STEP_POINT, nls_mark("Position:"), move},
                     {STEP_CONFIRM, nls_mark("Move/Confirm:"), confirm}}) != INPUT_DONE)
      return;
    // make runs only after the confirm step.
    make(r.x[0], r.y[0]);
  }
}

}  // namespace

// With a diameter at or below 2 * MIN_RADIUS, positions can still be picked, but no pillar is
// appended for them.
void tool_unit_rpillar() {
  double diameter = 0.0, base = 0.0, height = 0.0;
  if (!archgen_ask_real(nls_mark("Diameter:"), RANGE_PART_SIZE, diameter)) return;
  if (!archgen_ask_real(nls_mark("Base:"), RANGE_LEVEL, base)) return;
  if (!archgen_ask_real(nls_mark("Height:"), RANGE_PART_HEIGHT, height)) return;
  pillar_radius = diameter / 2.0;
  place_each(preview_unit_rpillar, preview_unit_rpillar_confirm, [&](double x, double y) {
    if (pillar_radius > MIN_RADIUS)
      solid_append(archgen_round_pillar(x, y, pillar_radius, base, base + height), cur_pen, 0);
  });
}

// The half sizes feed only the preview; archgen_pillar gets the full width and thickness, and
// unlike the round pillar no size is checked here.
void tool_unit_pillar() {
  double width = 0.0, thickness = 0.0, base = 0.0, height = 0.0;
  if (!archgen_ask_real(nls_mark("Width:"), RANGE_PART_SIZE, width)) return;
  if (!archgen_ask_real(nls_mark("Thickness:"), RANGE_PART_SIZE, thickness)) return;
  if (!archgen_ask_real(nls_mark("Base:"), RANGE_LEVEL, base)) return;
  if (!archgen_ask_real(nls_mark("Height:"), RANGE_PART_HEIGHT, height)) return;
  pillar_half_width = width / 2.0;
  pillar_half_thickness = thickness / 2.0;
  place_each(preview_unit_pillar, preview_unit_pillar_confirm, [&](double x, double y) {
    solid_append(archgen_pillar(x, y, width, thickness, base, base + height), cur_pen, 0);
  });
}
