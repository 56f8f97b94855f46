#pragma once

// Faces of every kind the splitter of mesh faces meets, made from a seed,
// and a judge of its triangles that shares nothing with it: the area the
// outline fills under the nonzero rule, summed over vertical slabs in
// which no two sides cross, and a grid of points whose winding is counted
// by the crossings of a ray. Used by the property test and the fuzz
// target alike.

#include <gmpxx.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <vector>

#include "model/elem.h"

namespace face_classes {

enum Kind {
  RANDOM_WALK,
  STAR,          // {n/m}, gcd(n, m) > 1 among them: goes round several times
  FIGURE_EIGHT,  // with the crossing's corners a hair apart
  REPEATED,      // corners visited twice
  ON_SIDE,       // corners on other sides, some an ulp off
  SPIKE,         // zero-width spikes, crossing other sides
  COLLINEAR,     // runs of corners on one line
  BOW_TIE,
  FAN,    // triangles round one corner
  TWICE,  // a face drawn twice over, or a loop inside of its own turn
  TINY,
  HUGE_FAR,     // large and far from the origin
  TILTED,       // in a plane turned in space
  NEARLY_FLAT,  // a steep plane with its corners off it by rounding
  KINDS
};

inline const char* kind_name(int k) {
  static const char* names[] = {"random walk", "star",        "figure eight", "repeated corners",
                                "on a side",   "spike",       "collinear",    "bow-tie",
                                "fan",         "twice round", "tiny",         "huge",
                                "tilted",      "nearly flat"};
  return names[k];
}

// A face: its corners in its own plane (u, w), and the same in space.
struct Face {
  int kind = 0;
  double a = 0, b = 0;  // the turns that took the plane into space
  std::vector<Point2> plane;
  std::vector<Point3> space;
};

// Twice the signed area of o, a, b in long double.
inline long double cross(const Point2& o, const Point2& a, const Point2& b) {
  return (static_cast<long double>(a.x) - o.x) * (static_cast<long double>(b.y) - o.y) -
         (static_cast<long double>(b.x) - o.x) * (static_cast<long double>(a.y) - o.y);
}

inline Face make(int kind, uint32_t seed) {
  std::mt19937 rng(seed * 2654435761u + static_cast<uint32_t>(kind));
  auto uni = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(rng); };
  auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
  // Two decimals, as typed.
  auto typed = [&](double lo, double hi) { return std::round(uni(lo, hi) * 1000) / 1000; };
  Face f;
  f.kind = kind;
  std::vector<Point2>& p = f.plane;
  auto polygon = [&](int n, double r0, double r1) {
    const double turn = uni(0, 6.283);
    for (int i = 0; i < n; ++i) {
      const double a = turn + 6.283185307179586 * i / n, r = uni(r0, r1);
      p.push_back({5 + r * std::cos(a), 5 + r * std::sin(a)});
    }
  };
  switch (kind) {
    case RANDOM_WALK:
    case TINY:
    case HUGE_FAR:
    case TILTED:
    case NEARLY_FLAT: {
      const int n = pick(4, 12);
      for (int i = 0; i < n; ++i) p.push_back({typed(0, 10), typed(0, 10)});
      break;
    }
    case STAR: {
      const int n = pick(5, 14);
      int m = pick(2, (n - 1) / 2);
      const int rounds = pick(1, 2);
      const double r = uni(3, 6);
      for (int i = 0; i < n * rounds; ++i) {
        const double a = 6.283185307179586 * (i * m % n) / n;
        p.push_back({5 + r * std::cos(a), 5 + r * std::sin(a)});
      }
      break;
    }
    case FIGURE_EIGHT: {
      // Two lobes whose sides cross at the middle, the corners by the
      // crossing 1e-15 to 1e-3 apart.
      const double gap = std::pow(10.0, -pick(3, 15));
      const double w = uni(1, 3), h = uni(0.5, 2);
      p = {{0, 0}, {w, h}, {w, -h}, {gap, gap * uni(-1, 1)}, {-w, h}, {-w, -h}};
      break;
    }
    case REPEATED: {
      // A walk that comes back to corners it passed.
      const int n = pick(4, 9);
      for (int i = 0; i < n; ++i) p.push_back({typed(0, 10), typed(0, 10)});
      const int again = pick(1, 3);
      for (int k = 0; k < again; ++k) {
        const Point2 q = p[static_cast<size_t>(pick(0, static_cast<int>(p.size()) - 1))];
        p.insert(p.begin() + pick(0, static_cast<int>(p.size())), q);
      }
      break;
    }
    case ON_SIDE: {
      // A walk with corners put on its other sides, exactly at a share
      // that rounds or an ulp off it.
      const int n = pick(4, 8);
      for (int i = 0; i < n; ++i) p.push_back({typed(0, 10), typed(0, 10)});
      const int put = pick(1, 3);
      for (int k = 0; k < put; ++k) {
        const size_t s = static_cast<size_t>(pick(0, static_cast<int>(p.size()) - 1));
        const Point2 a = p[s], b = p[(s + 1) % p.size()];
        const double t = uni(0.1, 0.9);
        Point2 q{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        const int ulps = pick(-1, 1);
        if (ulps != 0) q.x = std::nextafter(q.x, ulps * HUGE_VAL);
        p.insert(p.begin() + pick(0, static_cast<int>(p.size())), q);
      }
      break;
    }
    case SPIKE: {
      // A walk with corners that go out and straight back.
      const int n = pick(4, 8);
      for (int i = 0; i < n; ++i) p.push_back({typed(0, 10), typed(0, 10)});
      const int spikes = pick(1, 2);
      for (int k = 0; k < spikes; ++k) {
        const size_t at = static_cast<size_t>(pick(0, static_cast<int>(p.size()) - 1));
        const Point2 foot = p[at];
        p.insert(p.begin() + static_cast<std::ptrdiff_t>(at) + 1, {foot, {typed(0, 10), typed(0, 10)}});
        std::swap(p[at + 1], p[at + 2]);
      }
      break;
    }
    case COLLINEAR: {
      // A polygon with runs of corners along its sides, some going back.
      polygon(pick(3, 6), 2, 5);
      std::vector<Point2> q;
      for (size_t i = 0; i < p.size(); ++i) {
        const Point2 a = p[i], b = p[(i + 1) % p.size()];
        q.push_back(a);
        const int run = pick(0, 3);
        for (int k = 1; k <= run; ++k) {
          const double t = pick(0, 3) == 0 ? uni(-0.2, 1.2) : static_cast<double>(k) / (run + 1);
          q.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
        }
      }
      p = q;
      break;
    }
    case BOW_TIE: {
      const double w = uni(1, 5), h = uni(1, 5), s = uni(-1, 1);
      p = {{0, 0}, {w, h + s}, {w, 0}, {0, h}};
      if (pick(0, 1)) p.push_back({w / 2, h * 2});
      break;
    }
    case FAN: {
      // Triangles round one corner, each from it and back to it.
      const int blades = pick(2, 5);
      const double start = uni(0, 6.283);
      for (int b = 0; b < blades; ++b) {
        const double a = start + uni(0, 6.283), spread = uni(0.1, 1.5), r = uni(1, 5);
        p.push_back({0, 0});
        p.push_back({r * std::cos(a), r * std::sin(a)});
        p.push_back({r * std::cos(a + spread), r * std::sin(a + spread)});
      }
      break;
    }
    case TWICE: {
      if (pick(0, 1)) {
        // Drawn twice over, or three times.
        polygon(pick(3, 6), 2, 5);
        const std::vector<Point2> once = p;
        for (int k = pick(1, 2); k > 0; --k) p.insert(p.end(), once.begin(), once.end());
      } else {
        // An outline with a loop inside of its own turn, through one of
        // its corners.
        const double s = uni(4, 8), t = uni(0.2, 0.4) * s;
        p = {{0, 0}, {s, 0}, {s, s}, {0, s}, {0, 0}, {t, t * 2}, {t, t}, {t * 2, t}};
        // The loop turns as the outline does: anticlockwise.
        std::reverse(p.begin() + 5, p.end());
      }
      break;
    }
    default:
      break;
  }
  if (kind == TINY)
    for (Point2& q : p) q = {q.x * 1e-4, q.y * 1e-4};
  if (kind == HUGE_FAR)
    for (Point2& q : p) q = {q.x * 1e4 + 6.5e6, q.y * 1e4 - 2.5e6};
  // Into space: the face's plane turned about two axes; a nearly flat
  // one steeply, its corners off the plane by about 1e-9.
  double a = 0, b = 0;
  if (kind == TILTED) a = uni(-1.5, 1.5), b = uni(-3, 3);
  if (kind == NEARLY_FLAT) a = 1.5707963267948966 - uni(1e-4, 1e-2), b = uni(-3, 3);
  f.a = a, f.b = b;
  const double ca = std::cos(a), sa = std::sin(a), cb = std::cos(b), sb = std::sin(b);
  for (const Point2& q : p) {
    const double off = kind == NEARLY_FLAT ? uni(-1e-9, 1e-9) : 0;
    // (u, w, off) turned by a about x, then by b about z.
    const double y1 = q.y * ca - off * sa, z1 = q.y * sa + off * ca;
    f.space.push_back({q.x * cb - y1 * sb, q.x * sb + y1 * cb, z1, 0});
  }
  return f;
}

// A point of space back in the face's own plane.
inline Point2 to_plane(const Face& f, const Point3& v) {
  const double ca = std::cos(f.a), sa = std::sin(f.a), cb = std::cos(f.b), sb = std::sin(f.b);
  const double x = v.x * cb + v.y * sb, y1 = -v.x * sb + v.y * cb;
  return {x, y1 * ca + v.z * sa};
}

// The area the closed outline fills under the nonzero rule: cut into
// vertical slabs at every corner and every crossing of two sides, within
// which sides do not cross, each slab is a stack of trapezoids between
// sides taken in their order, filled where the count of sides below
// (anticlockwise positive) is not zero.
inline long double nonzero_area(const std::vector<Point2>& p) {
  const size_t n = p.size();
  std::vector<long double> xs;
  for (const Point2& q : p) xs.push_back(q.x);
  for (size_t i = 0; i < n; ++i)
    for (size_t j = i + 1; j < n; ++j) {
      const Point2 &a = p[i], &b = p[(i + 1) % n], &c = p[j], &d = p[(j + 1) % n];
      const long double d1 = cross(c, d, a), d2 = cross(c, d, b), d3 = cross(a, b, c), d4 = cross(a, b, d);
      if (((d1 > 0 && d2 < 0) || (d1 < 0 && d2 > 0)) && ((d3 > 0 && d4 < 0) || (d3 < 0 && d4 > 0))) {
        const long double t = d1 / (d1 - d2);
        xs.push_back(a.x + t * (static_cast<long double>(b.x) - a.x));
      }
    }
  std::sort(xs.begin(), xs.end());
  xs.erase(std::unique(xs.begin(), xs.end()), xs.end());
  long double area = 0;
  struct Cut {
    long double y0, y1, mid;
    int dir;
  };
  std::vector<Cut> cuts;
  for (size_t s = 0; s + 1 < xs.size(); ++s) {
    const long double x0 = xs[s], x1 = xs[s + 1];
    if (!(x1 > x0)) continue;
    cuts.clear();
    for (size_t i = 0; i < n; ++i) {
      const Point2 &a = p[i], &b = p[(i + 1) % n];
      if (a.x == b.x) continue;
      const long double lo = std::min<long double>(a.x, b.x), hi = std::max<long double>(a.x, b.x);
      if (lo > x0 || hi < x1) continue;
      auto y_at = [&](long double x) {
        return a.y +
               (x - a.x) * (static_cast<long double>(b.y) - a.y) / (static_cast<long double>(b.x) - a.x);
      };
      cuts.push_back({y_at(x0), y_at(x1), y_at((x0 + x1) / 2), a.x < b.x ? 1 : -1});
    }
    std::sort(cuts.begin(), cuts.end(), [](const Cut& u, const Cut& v) { return u.mid < v.mid; });
    int w = 0;
    for (size_t k = 0; k + 1 < cuts.size(); ++k) {
      w += cuts[k].dir;
      if (w != 0) area += ((cuts[k + 1].y0 - cuts[k].y0) + (cuts[k + 1].y1 - cuts[k].y1)) / 2 * (x1 - x0);
    }
  }
  return area;
}

// How many times the closed outline goes round m, anticlockwise positive.
inline int winding(const std::vector<Point2>& p, const Point2& m) {
  int w = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point2& a = p[i];
    const Point2& b = p[(i + 1) % p.size()];
    if (a.y <= m.y && b.y > m.y && cross(a, b, m) > 0) ++w;
    if (a.y > m.y && b.y <= m.y && cross(a, b, m) < 0) --w;
  }
  return w;
}

struct Tri2 {
  Point2 a, b, c;
};

// True when the triangle has no area, in exact rational arithmetic.
inline bool without_area(const Tri2& t) {
  const mpq_class ax(t.a.x), ay(t.a.y), bx(t.b.x), by(t.b.y), cx(t.c.x), cy(t.c.y);
  const mpq_class twice = (bx - ax) * (cy - ay) - (cx - ax) * (by - ay);
  return sgn(twice) == 0;
}

// What is wrong with the triangles of the outline p, or "" when they fill
// what it winds round once, each turning as it winds there, add up to
// the area it fills, and none is without area. grid is the count of
// points along each side of the box looked at.
inline std::string judge(const std::vector<Point2>& p, const std::vector<Tri2>& tris, int grid) {
  double lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
  for (const Point2& q : p) {
    lo_x = std::min(lo_x, q.x), hi_x = std::max(hi_x, q.x);
    lo_y = std::min(lo_y, q.y), hi_y = std::max(hi_y, q.y);
  }
  const double size = std::max(hi_x - lo_x, hi_y - lo_y);
  // Rounding of the points where sides cross, and of far coordinates.
  const double far = std::max({std::fabs(lo_x), std::fabs(hi_x), std::fabs(lo_y), std::fabs(hi_y)});
  const long double slack = 1e-9L * size * size + 1e3L * DBL_EPSILON * far * size;
  long double sum = 0;
  for (const Tri2& t : tris) {
    if (without_area(t)) return "a triangle without area";
    const long double a = cross(t.a, t.b, t.c);
    sum += std::fabs(a) / 2;
  }
  const long double want = nonzero_area(p);
  if (std::fabs(sum - want) > slack)
    return "triangles cover " + std::to_string(static_cast<double>(sum)) + " of " +
           std::to_string(static_cast<double>(want));
  for (int i = 0; i < grid; ++i)
    for (int j = 0; j < grid; ++j) {
      const Point2 m{lo_x + (hi_x - lo_x) * (i + 0.5031) / grid, lo_y + (hi_y - lo_y) * (j + 0.4987) / grid};
      const int w = winding(p, m);
      int cover = 0, turn = 0;
      bool near = false;
      for (const Tri2& t : tris) {
        const long double area = cross(t.a, t.b, t.c);
        const long double s1 = cross(t.a, t.b, m), s2 = cross(t.b, t.c, m), s3 = cross(t.c, t.a, m);
        const long double reach = 1e-9L * size * size;
        if (std::fabs(s1) < reach || std::fabs(s2) < reach || std::fabs(s3) < reach) near = true;
        if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0)) {
          ++cover;
          turn += area > 0 ? 1 : -1;
        }
      }
      // Points near a side of the outline are left to the area.
      for (size_t k = 0; k < p.size() && !near; ++k) {
        const Point2 &a = p[k], &b = p[(k + 1) % p.size()];
        const long double len = std::hypot(b.x - a.x, b.y - a.y);
        near = std::fabs(cross(a, b, m)) <= 1e-9L * size * std::max<long double>(len, size);
      }
      if (near) continue;
      const int want_turn = w > 0 ? 1 : w < 0 ? -1 : 0;
      if (cover != (want_turn != 0) || turn != want_turn)
        return "at " + std::to_string(m.x) + " " + std::to_string(m.y) + ": winding " + std::to_string(w) +
               ", covered " + std::to_string(cover) + " times, turning " + std::to_string(turn);
    }
  return "";
}

}  // namespace face_classes
