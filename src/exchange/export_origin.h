#pragma once

// What the 3D writers tell of the local corner they write relative to
// (model/local_corner.h) and of what floats lose around it.

#include <string>
#include <vector>

#include "model/elem.h"
#include "model/local_corner.h"

// The most a coordinate of the meshes loses when written as a float
// relative to origin, metres.
double export_float_loss(const std::vector<const MeshElem*>& meshes, const Point3& origin);

// Loss beyond this is told to the user.
inline constexpr double EXPORT_FLOAT_LOSS_MAX = LOCAL_CORNER_LOSS_MAX;

// The message after a writing: the origin it was written relative to, when
// that is not the world origin, and the loss when it exceeds
// EXPORT_FLOAT_LOSS_MAX. Empty when there is nothing to tell. Translated.
std::string export_origin_text(const Point3& origin, double loss);
