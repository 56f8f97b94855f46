#pragma once

// Writers of single-precision coordinates (3DS, LightWave) and the local
// origin they write relative to. A float keeps 24 bits: at a surveyor's
// 5,400,000 m that is half a metre, near the drawing a fraction of a
// millimetre.

#include <string>
#include <vector>

#include "model/elem.h"

// The most a coordinate of the meshes loses when written as a float
// relative to origin, metres.
double export_float_loss(const std::vector<const MeshElem*>& meshes, const Point3& origin);

// Loss beyond this is told to the user.
inline constexpr double EXPORT_FLOAT_LOSS_MAX = 0.001;

// The origin a writer takes on its own: the world origin when every point is
// kept to EXPORT_FLOAT_LOSS_MAX as it stands (files of drawings near the
// origin stay as they were), otherwise the corner of the meshes' plan
// extents with the smallest x and y, rounded down to whole metres, at
// height 0 so that heights stay heights.
Point3 export_float_origin(const std::vector<const MeshElem*>& meshes);

// The corner of the plan extents of the marked meshes and walls with the
// smallest x and y, rounded down to whole metres, at height 0; the world
// origin when nothing of the kind is marked. A writer that asks for its
// reference point offers it: Return at the point's prompt takes it.
Point3 export_marked_corner();

// The message after a writing: the origin it was written relative to, when
// that is not the world origin, and the loss when it exceeds
// EXPORT_FLOAT_LOSS_MAX. Empty when there is nothing to tell. Translated.
std::string export_origin_text(const Point3& origin, double loss);
