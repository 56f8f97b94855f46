#pragma once

// Exact signs for the tests that decide the topology of a face: which side
// of a line a point lies on, and whether two segments meet. Both are
// decided on the doubles as they stand, so every stage that asks about the
// same points gets the same answer whatever the order it asks in.

#include "model/elem.h"

// Twice the signed area of the triangle a, b, c: positive when c lies left
// of the line from a to b, negative right of it, zero only when the three
// lie exactly on one line. The sign is exact (the value is an estimate
// where it is far from zero): a quick sum whose rounding is bounded
// settles nearly every case, and only where that bound spans zero are the
// products summed without rounding.
double orient2d(const Point2& a, const Point2& b, const Point2& c);
inline int orient2d_sign(const Point2& a, const Point2& b, const Point2& c) {
  const double d = orient2d(a, b, c);
  return d > 0 ? 1 : d < 0 ? -1 : 0;
}

// True when p, exactly on the line through a and b, lies strictly between
// them.
bool strictly_between(const Point2& a, const Point2& b, const Point2& p);

// How the closed segments a-b and c-d meet, exactly.
enum class Meet { NONE, CROSS, TOUCH };
// CROSS when each passes from one side of the other's line to the other
// side between its ends; TOUCH when they share a point otherwise (an end
// on the other, or along a common line); NONE when they have no point in
// common.
Meet segments_meet(const Point2& a, const Point2& b, const Point2& c, const Point2& d);

// The point where a-b and c-d cross (segments_meet gave CROSS), rounded
// once, the same for the same two segments in whatever order and direction
// they are given.
Point2 crossing_point(Point2 a, Point2 b, Point2 c, Point2 d);
