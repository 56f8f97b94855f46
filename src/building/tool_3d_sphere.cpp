// Spheres of 24 segments and 12 rings about a clicked centre.

#include "building/solid_tools.h"
#include "building/tool_3d_common.h"
#include "model/geom.h"
#include "model/nls.h"
#include "model/settings.h"
#include "model/value_range.h"
#include "tools/tool_common.h"

namespace {

// One sphere; false when the tool ends.
bool pass(InputRequest& r) {
  // Read once per sphere: only in the plan view do the radius steps get their rubber bands.
  const bool plan = solid_plan_view();
  // Centre and radius are asked again until the radius exceeds 1e-7, so a circle point clicked on
  // the centre itself, giving 0, starts over from the centre.
  do {
    if (tool_ask(r, {{STEP_POINT, nls_mark("Center:")}, {STEP_CONFIRM, nls_mark("Move XYZ/Confirm:")}}) !=
        INPUT_DONE)
      return false;
    solid_centre = {r.x[0], r.y[0], r.z[0], 0};
    const int res = tool_ask(
        r, {{STEP_POINT_OR_LENGTH, nls_mark("Radius/Circle point:"), plan ? preview_3d_radius : nullptr},
            {STEP_CONFIRM, nls_mark("Move XYZ/Confirm:"), plan ? preview_3d_radius_confirm : nullptr}});
    // A point gives the radius as its plan distance from the centre, its z unused; a typed value
    // is taken as it is.
    if (res == INPUT_DONE)
      solid_radius = geom_dist(solid_centre.x, solid_centre.y, r.x[0], r.y[0]);
    else if (res == INPUT_VALUE)
      solid_radius = r.length;
    else
      return false;
  } while (!(solid_radius > 1e-7));
  // A centre at z 0 gets a base level asked, which becomes its z.
  if (solid_centre.z == 0.0) {
    if (tool_ask(r, {{STEP_LENGTH, nls_mark("Base:"), nullptr, &RANGE_LEVEL}}) != INPUT_DONE) return false;
    solid_centre.z = r.length;
  }
  solid_append(solid_sphere(solid_centre, solid_radius), cur_pen, 0);
  return true;
}

}  // namespace

void tool_3d_sphere() {
  InputRequest r;
  while (pass(r)) {
  }
}
