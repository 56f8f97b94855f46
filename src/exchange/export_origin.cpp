#include "exchange/export_origin.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>

#include "model/nls.h"

namespace {

double float_loss(double v) {
  // Past what a float holds the writer refuses the file anyway.
  if (!(std::fabs(v) < std::numeric_limits<float>::max())) return 0.0;
  return std::fabs(static_cast<double>(static_cast<float>(v)) - v);
}

}  // namespace

double export_float_loss(const std::vector<const MeshElem*>& meshes, const Point3& origin) {
  double loss = 0.0;
  for (const MeshElem* m : meshes)
    for (const Point3& p : m->vertices)
      loss = std::max(
          {loss, float_loss(p.x - origin.x), float_loss(p.y - origin.y), float_loss(p.z - origin.z)});
  return loss;
}

Point3 export_float_origin(const std::vector<const MeshElem*>& meshes) {
  const Point3 world{0.0, 0.0, 0.0, 0};
  if (!(export_float_loss(meshes, world) > EXPORT_FLOAT_LOSS_MAX)) return world;
  double x = std::numeric_limits<double>::infinity(), y = x;
  for (const MeshElem* m : meshes)
    for (const Point3& p : m->vertices) {
      if (std::isfinite(p.x)) x = std::min(x, p.x);
      if (std::isfinite(p.y)) y = std::min(y, p.y);
    }
  if (!std::isfinite(x) || !std::isfinite(y)) return world;
  return Point3{std::floor(x), std::floor(y), 0.0, 0};
}

Point3 export_marked_corner() {
  double x = std::numeric_limits<double>::infinity(), y = x;
  auto take = [&](const Point3& p) {
    if (std::isfinite(p.x)) x = std::min(x, p.x);
    if (std::isfinite(p.y)) y = std::min(y, p.y);
  };
  for (ElemHeader* e = elem_list_head; e; e = e->next) {
    if (e->mark != 1) continue;
    if (const auto* m = elem_as<MeshElem>(e))
      for (const Point3& p : m->vertices) take(p);
    else if (const auto* w = elem_as<WallElem>(e))
      for (const Point3& p : w->corner) take(p);
  }
  if (!std::isfinite(x) || !std::isfinite(y)) return Point3{0.0, 0.0, 0.0, 0};
  return Point3{std::floor(x), std::floor(y), 0.0, 0};
}

std::string export_origin_text(const Point3& origin, double loss) {
  std::string text;
  char line[512];
  if (origin.x != 0.0 || origin.y != 0.0 || origin.z != 0.0) {
    std::snprintf(line, sizeof line,
                  nls_translate("The coordinates were written relative to the point %.3f; %.3f; %.3f."),
                  origin.x, origin.y, origin.z);
    text = line;
  }
  if (loss > EXPORT_FLOAT_LOSS_MAX) {
    std::snprintf(
        line, sizeof line,
        nls_translate(
            "Some points lie so far from the reference point that they were written up to %.1f mm off."),
        loss * 1000.0);
    if (!text.empty()) text += "\n";
    text += line;
  }
  return text;
}
