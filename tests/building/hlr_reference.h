#pragma once

// The hidden-line renderer written the plain way: every scan walks the face
// list from its start, every edge is compared with every edge of every
// later face, every face with every other for the lines where meshes pass
// through each other. Slow (quadratic and worse), but easy to check by reading; the
// fast renderer must give the same lines in the same order.

#include <algorithm>

#include "building/solid/hlr.h"

HlrCounts hlr_render_reference(HlrScene& scene, const HlrOptions& options, HlrSink& sink);

// Cuts l to the box [x0, x1] x [y0, y1] (Liang-Barsky), as a sink that
// keeps a window would; false when no part of l lies inside.
inline bool hlr_clip_to_box(HlrLine& l, double x0, double y0, double x1, double y1) {
  double t0 = 0, t1 = 1;
  const double dx = l.x2 - l.x1, dy = l.y2 - l.y1;
  const double p[4] = {-dx, dx, -dy, dy};
  const double q[4] = {l.x1 - x0, x1 - l.x1, l.y1 - y0, y1 - l.y1};
  for (int i = 0; i < 4; ++i) {
    if (p[i] == 0) {
      if (q[i] < 0) return false;
      continue;
    }
    const double t = q[i] / p[i];
    if (p[i] < 0)
      t0 = std::max(t0, t);
    else
      t1 = std::min(t1, t);
  }
  if (t0 > t1) return false;
  const HlrLine in = l;
  l.x1 = in.x1 + t0 * dx, l.y1 = in.y1 + t0 * dy;
  l.x2 = in.x1 + t1 * dx, l.y2 = in.y1 + t1 * dy;
  return true;
}
