#pragma once

// Walls whose plans overlap: drawn along the full faces of a plan, on
// centre lines that run to the outer edge, or ending on the axis of the
// wall they meet. Connecting such walls gives each the part of its outline
// that lies outside the other, so that together they show one closed
// outline around both.

#include <optional>
#include <vector>

#include "model/elem.h"

enum class WallOverlap {
  NONE,      // the plans meet at most along a line (or by less than a rounding)
  CROSSING,  // they share an area and each has some of its plan outside the other
  NESTED,    // one plan lies wholly within the other
};
WallOverlap wall_plan_overlap(const WallElem& a, const WallElem& b);

// a's outline with the parts that lie inside b's plan taken out, and the
// parts that run along a side of b taken out where b lies on their other
// side (where the two meet face to face) or where b draws that stretch
// itself (both walls lie on the same side of it: one of the two, always
// the same, keeps it). Every segment keeps its place in the order, or is
// replaced there by its pieces; a new end lies on b's side, at b's corner
// where it is one. None when nothing of a's outline changes.
std::optional<std::vector<WallSegment>> wall_outline_outside(const WallElem& a, const WallElem& b);
