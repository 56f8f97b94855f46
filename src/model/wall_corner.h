#pragma once

// Two walls that meet at their ends (an L, however they overlap: traced on
// centre lines that run to the corner point, along the full faces, or one
// stopped at the other's face) make a corner: outside, their outer faces
// run on to the point where they meet, inside, their inner faces do. The
// outline connected at such a corner is the one the mitre of the two walls
// gives once connected, whatever the angle and without moving a corner of
// either wall.

#include <optional>
#include <vector>

#include "model/elem.h"

// How a meets b at a corner, worked out from the corners of both alone.
struct WallCorner {
  // Where the outer faces meet and where the inner ones do; the same
  // points, to the last bit, for a seen from b and b seen from a.
  Point2 outer, inner;
  // a's corners at the end that meets b, on its outer and its inner face.
  int outer_corner = 0, inner_corner = 0;
  // A distance below which points count as one: a share of the thinner
  // wall's thickness, never less than the rounding at the coordinates.
  double tol = 0.0;
};

// Whether a and b meet at their ends as a corner: an end face of each
// reaches across the other's band, the walls touch, and the points where
// their faces meet lie near the corner and beyond the far end of neither.
// Walls that meet otherwise (one runs on past the other, a T or a cross)
// are no corner.
std::optional<WallCorner> wall_corner_of(const WallElem& a, const WallElem& b);

// The outline segs of a (its own or one it is given on the way) connected
// at the corner c with b: the face segments that ended at a's corners there
// run to the meeting points of the faces, what lies past the line through
// those points goes, and so do a's end face there and any segment on that
// line. Segments keep their order; ends that do not change keep their
// exact coordinates.
std::vector<WallSegment> wall_corner_outline(const WallElem& a, const WallCorner& c,
                                             const std::vector<WallSegment>& segs);

// Whether two outlines hold the same segments in the same order, exactly.
bool wall_outline_equal(const std::vector<WallSegment>& p, const std::vector<WallSegment>& q);

// A wall (the stem) whose end stands on the face of another (the bar) at a
// slant: its end face is not parallel to that face, so one of its end
// corners pokes into the bar or stands off it. The joint is opened over the
// full width where the stem's faces meet the bar's face.
struct WallTee {
  bool stem = false;  // a is the stem; else a is the bar the stem stands on
  // Where the stem's faces 0-1 and 2-3 meet the bar's face; the same points
  // for either wall asked.
  Point2 x01, x23;
  // The stem's corners at the end that stands on the bar.
  int corner01 = 0, corner23 = 0;
  double tol = 0.0;
};
// Whether a and b meet so: one ends on a long face of the other, at a
// slant, without reaching past the other's axis, and the other runs on past
// it on both sides.
std::optional<WallTee> wall_tee_of(const WallElem& a, const WallElem& b);
// a's outline segs connected at the joint t: the stem's faces run to the
// bar's face and what lies past it goes; the bar's face opens between the
// points where the stem's faces meet it.
std::vector<WallSegment> wall_tee_outline(const WallElem& a, const WallTee& t,
                                          const std::vector<WallSegment>& segs);
