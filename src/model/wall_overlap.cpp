#include "model/wall_overlap.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <tuple>

namespace {

struct Xy {
  double x, y;
};

Xy operator-(Xy a, Xy b) { return {a.x - b.x, a.y - b.y}; }
double cross(Xy a, Xy b) { return a.x * b.y - a.y * b.x; }
double dot(Xy a, Xy b) { return a.x * b.x + a.y * b.y; }

using Quad = std::array<Xy, 4>;

// The plan corners 0..3 of w, counter-clockwise whichever way they are
// stored.
Quad plan_ccw(const WallElem& w) {
  Quad q;
  for (int i = 0; i < 4; ++i) q[i] = {w.corner[i].x, w.corner[i].y};
  // Relative to a corner: products of coordinates far from the origin
  // would drown the area in their rounding.
  double a = 0.0;
  for (int i = 1; i < 3; ++i) a += cross(q[i] - q[0], q[i + 1] - q[0]);
  if (a < 0.0) std::swap(q[1], q[3]);
  return q;
}

Xy centre(const Quad& q) {
  return {(q[0].x + q[1].x + q[2].x + q[3].x) / 4, (q[0].y + q[1].y + q[2].y + q[3].y) / 4};
}

// How far face 2-3 of w lies from its face 0-1.
double thickness(const WallElem& w) {
  const Xy a{w.corner[0].x, w.corner[0].y}, b{w.corner[1].x, w.corner[1].y};
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  if (!(len > 0.0)) return 0.0;
  double t = 0.0;
  for (int k : {2, 3}) t = std::max(t, std::fabs(cross(b - a, Xy{w.corner[k].x, w.corner[k].y} - a)) / len);
  return t;
}

// What rounding leaves at the coordinates of two walls.
double rounding(const WallElem& a, const WallElem& b) {
  double far = 0.0;
  for (const WallElem* w : {&a, &b})
    for (int i = 0; i < 4; ++i) far = std::max({far, std::fabs(w->corner[i].x), std::fabs(w->corner[i].y)});
  return 64 * DBL_EPSILON * far;
}

// Distances below this count as none: a share of the thinner wall's
// thickness, the scale of the walls' own features, and never less than
// what rounding leaves at the coordinates in play. The share is the one
// within which walls are taken to abut (it holds what typing to the
// millimetre leaves in a turned plan): a thinner overlap is joined as
// walls that abut.
double tolerance(const WallElem& a, const WallElem& b) {
  return std::max(1e-2 * std::min(thickness(a), thickness(b)), rounding(a, b));
}

// Signed distance of p from the side i of q (i to i + 1), positive inside.
double inside_by(const Quad& q, int i, Xy p) {
  const Xy a = q[i], b = q[(i + 1) % 4];
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  return len > 0.0 ? cross(b - a, p - a) / len : 0.0;
}

// The part of the convex polygon poly inside the convex quad q.
std::vector<Xy> clip_to(std::vector<Xy> poly, const Quad& q) {
  for (int i = 0; i < 4 && !poly.empty(); ++i) {
    std::vector<Xy> out;
    for (std::size_t k = 0; k < poly.size(); ++k) {
      const Xy p = poly[k], n = poly[(k + 1) % poly.size()];
      const double fp = inside_by(q, i, p), fn = inside_by(q, i, n);
      if (fp >= 0.0) out.push_back(p);
      if ((fp >= 0.0) != (fn >= 0.0)) {
        const double t = fp / (fp - fn);
        out.push_back({p.x + t * (n.x - p.x), p.y + t * (n.y - p.y)});
      }
    }
    poly = std::move(out);
  }
  return poly;
}

bool within(const Quad& inner, const Quad& outer, double tol) {
  for (const Xy& p : inner)
    for (int i = 0; i < 4; ++i)
      if (inside_by(outer, i, p) < -tol) return false;
  return true;
}

// The order that decides which of two walls keeps a stretch of outline
// both would draw: by plan box, then by corners. The same for either
// wall asked, and for work copies with the same corners.
auto plan_key(const WallElem& w) {
  std::array<double, 8> c{};
  for (int i = 0; i < 4; ++i) {
    c[2 * i] = w.corner[i].x;
    c[2 * i + 1] = w.corner[i].y;
  }
  double xmin = c[0], xmax = c[0], ymin = c[1], ymax = c[1];
  for (int i = 1; i < 4; ++i) {
    xmin = std::min(xmin, c[2 * i]);
    xmax = std::max(xmax, c[2 * i]);
    ymin = std::min(ymin, c[2 * i + 1]);
    ymax = std::max(ymax, c[2 * i + 1]);
  }
  return std::tuple{xmin, ymin, xmax, ymax, c};
}

}  // namespace

WallOverlap wall_plan_overlap(const WallElem& a, const WallElem& b) {
  const Quad qa = plan_ccw(a), qb = plan_ccw(b);
  const double tol = tolerance(a, b);
  const std::vector<Xy> common = clip_to(std::vector<Xy>(qa.begin(), qa.end()), qb);
  if (common.size() < 3) return WallOverlap::NONE;
  double area2 = 0.0, across = 0.0;
  for (std::size_t k = 0; k < common.size(); ++k) {
    area2 += cross(common[k] - common[0], common[(k + 1) % common.size()] - common[0]);
    for (std::size_t m = k + 1; m < common.size(); ++m)
      across = std::max(across, std::hypot(common[k].x - common[m].x, common[k].y - common[m].y));
  }
  // The common part must be thicker than the tolerance: walls that only
  // abut meet along a line, and rounding leaves at most a sliver.
  if (!(std::fabs(area2) / 2 > tol * across)) return WallOverlap::NONE;
  if (within(qa, qb, tol) || within(qb, qa, tol)) return WallOverlap::NESTED;
  return WallOverlap::CROSSING;
}

std::optional<std::vector<WallSegment>> wall_outline_outside(const WallElem& a, const WallElem& b) {
  const Quad qa = plan_ccw(a), qb = plan_ccw(b);
  const double tol = tolerance(a, b), round = rounding(a, b);
  const Xy ca = centre(qa), cb = centre(qb);
  const bool a_yields = plan_key(b) < plan_key(a);
  // A cut point within the tolerance of a corner of b is that corner.
  auto snapped = [&](Xy p) {
    for (const Xy& c : qb)
      if (std::hypot(p.x - c.x, p.y - c.y) <= tol) return c;
    return p;
  };
  std::vector<WallSegment> out;
  out.reserve(a.segments.size() + 4);
  bool changed = false;
  for (const WallSegment& g : a.segments) {
    const Xy p{g.start.x, g.start.y}, q{g.end.x, g.end.y};
    const Xy d = q - p;
    const double len = std::hypot(d.x, d.y);
    // The stretch [lo, hi] of the segment to take out, and the points
    // where it starts and ends.
    double lo = 1.0, hi = 0.0;
    Xy at_lo = p, at_hi = q;
    if (len > 0.0) {
      int along = -1;
      for (int i = 0; i < 4 && along < 0; ++i)
        if (std::fabs(inside_by(qb, i, p)) <= tol && std::fabs(inside_by(qb, i, q)) <= tol) along = i;
      if (along >= 0) {
        // On the line of b's side: the stretch beside the side goes where
        // the walls meet face to face, or where b keeps it.
        const bool same_side = (cross(d, ca - p) > 0.0) == (cross(d, cb - p) > 0.0);
        if (!same_side || a_yields) {
          const Xy c0 = qb[along], c1 = qb[(along + 1) % 4];
          double t0 = dot(c0 - p, d) / (len * len), t1 = dot(c1 - p, d) / (len * len);
          Xy e0 = c0, e1 = c1;
          if (t1 < t0) {
            std::swap(t0, t1);
            std::swap(e0, e1);
          }
          lo = std::max(t0, 0.0);
          hi = std::min(t1, 1.0);
          at_lo = t0 > 0.0 ? e0 : p;
          at_hi = t1 < 1.0 ? e1 : q;
        }
      } else {
        lo = 0.0;
        hi = 1.0;
        for (int i = 0; i < 4 && lo <= hi; ++i) {
          const double fp = inside_by(qb, i, p), fq = inside_by(qb, i, q);
          if (fp <= 0.0 && fq <= 0.0) {
            lo = 1.0;
            hi = 0.0;
          } else if (fp <= 0.0) {
            lo = std::max(lo, fp / (fp - fq));
          } else if (fq <= 0.0) {
            hi = std::min(hi, fp / (fp - fq));
          }
        }
        at_lo = lo > 0.0 ? snapped({p.x + lo * d.x, p.y + lo * d.y}) : p;
        at_hi = hi < 1.0 ? snapped({p.x + hi * d.x, p.y + hi * d.y}) : q;
      }
    }
    // A stretch no longer than the tolerance is a touch, not an overlap.
    if (!(hi > lo) || (hi - lo) * len <= tol) {
      out.push_back(g);
      continue;
    }
    changed = true;
    // What is left on either side, however short, unless rounding alone
    // made it: dropping more would open the outline there.
    auto left = [round](Xy from, Xy to) { return std::hypot(to.x - from.x, to.y - from.y) > round; };
    if (lo > 0.0 && left(p, at_lo)) out.push_back(WallSegment{g.start, {at_lo.x, at_lo.y, 0}});
    if (hi < 1.0 && left(at_hi, q)) out.push_back(WallSegment{{at_hi.x, at_hi.y, 0}, g.end});
  }
  if (!changed) return std::nullopt;
  return out;
}
