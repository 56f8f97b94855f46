/*
 * Measures how far the vertices of the 3D meshes move when stored as single precision floats
 * relative to an origin, and composes the message shown after a writing. export_float_loss takes
 * the largest per-axis error over all vertices; export_origin_text joins an origin line and a loss
 * line as they apply.
 */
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
  // Example: 100000.3 m stored as float is 100000.296875, a loss of 0.003125 m, about 3.1 mm.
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

std::string export_origin_text(const Point3& origin, double loss) {
  std::string text;
  char line[512];
  // An origin at the world's zero gives no line.
  if (origin.x != 0.0 || origin.y != 0.0 || origin.z != 0.0) {
    std::snprintf(line, sizeof line,
                  nls_translate("The coordinates were written relative to the point %.3f; %.3f; %.3f."),
                  origin.x, origin.y, origin.z);
    text = line;
  }
  // The loss is in metres and shown in millimetres with one decimal.
  if (loss > EXPORT_FLOAT_LOSS_MAX) {
    std::snprintf(
        line, sizeof line,
        nls_translate(
            "Some points lie so far from the reference point that they were written up to %.1f mm off."),
        loss * 1000.0);
    // A line break stands only between two lines.
    if (!text.empty()) text += "\n";
    text += line;
  }
  return text;
}
