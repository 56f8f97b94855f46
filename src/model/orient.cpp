#include "model/orient.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace {

// a + b = s + e exactly.
inline void two_sum(double a, double b, double& s, double& e) {
  s = a + b;
  const double bv = s - a;
  const double av = s - bv;
  e = (a - av) + (b - bv);
}

// a * b = p + e exactly (barring underflow).
inline void two_product(double a, double b, double& p, double& e) {
  p = a * b;
  e = std::fma(a, b, -p);
}

// Adds q to the expansion h[0..n) (components of increasing size that do
// not overlap), giving n + 1 components, zeros left out.
int grow(const double* h, int n, double q, double* out) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    double s, e;
    two_sum(q, h[i], s, e);
    q = s;
    if (e != 0) out[m++] = e;
  }
  if (q != 0 || m == 0) out[m++] = q;
  return m;
}

// The sign of (bx - ax)(cy - ay) - (by - ay)(cx - ax) summed without
// rounding: each difference is split into its rounded value and its
// error, each product of parts into two doubles, and the 32 doubles are
// summed as an expansion whose largest component has the sign of the sum.
double orient_exact(Point2 a, Point2 b, Point2 c) {
  // Scaled up by a power of two (which keeps the sign) until the largest
  // coordinate is near 2^500, so that the errors of differences and
  // products of small coordinates do not fall below the smallest double.
  const double largest = std::max(
      {std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y), std::fabs(c.x), std::fabs(c.y)});
  if (largest == 0) return 0;
  int exp = 0;
  std::frexp(largest, &exp);
  const int up = exp < 500 ? 500 - exp : 0;
  for (Point2* p : {&a, &b, &c}) {
    p->x = std::ldexp(p->x, up);
    p->y = std::ldexp(p->y, up);
  }
  double ux[2], uy[2], vx[2], vy[2];
  two_sum(b.x, -a.x, ux[0], ux[1]);
  two_sum(c.y, -a.y, vy[0], vy[1]);
  two_sum(b.y, -a.y, uy[0], uy[1]);
  two_sum(c.x, -a.x, vx[0], vx[1]);
  double buf_a[40], buf_b[40];
  double* h = buf_a;
  double* t = buf_b;
  int n = 0;
  for (int i = 0; i < 2; ++i)
    for (int j = 0; j < 2; ++j) {
      double p, e;
      two_product(ux[i], vy[j], p, e);
      n = grow(h, n, e, t);
      std::swap(h, t);
      n = grow(h, n, p, t);
      std::swap(h, t);
      two_product(-uy[i], vx[j], p, e);
      n = grow(h, n, e, t);
      std::swap(h, t);
      n = grow(h, n, p, t);
      std::swap(h, t);
    }
  // The largest component, scaled back, is near the sum.
  for (int i = n - 1; i >= 0; --i)
    if (h[i] != 0) {
      const double back = std::ldexp(h[i], -2 * up);
      return back != 0 ? back : std::copysign(DBL_TRUE_MIN, h[i]);
    }
  return 0;
}

}  // namespace

double orient2d(const Point2& a, const Point2& b, const Point2& c) {
  const double left = (b.x - a.x) * (c.y - a.y);
  const double right = (b.y - a.y) * (c.x - a.x);
  const double det = left - right;
  // The bound on the rounding of det when the differences are exact, and
  // the same again for differences that are not: past it the sign holds.
  const double sum = std::fabs(left) + std::fabs(right);
  constexpr double eps = DBL_EPSILON / 2;
  constexpr double bound = (3.0 + 16.0 * eps) * eps * 2;
  // Where the products could fall among the numbers below the smallest
  // normal double the bound does not hold.
  constexpr double tiny = 0x1p-960;
  if (std::fabs(det) > bound * sum && sum > tiny) return det;
  if (!std::isfinite(det)) return det;
  return orient_exact(a, b, c);
}

bool strictly_between(const Point2& a, const Point2& b, const Point2& p) {
  if (a.x != b.x) return (a.x < p.x && p.x < b.x) || (b.x < p.x && p.x < a.x);
  return (a.y < p.y && p.y < b.y) || (b.y < p.y && p.y < a.y);
}

Meet segments_meet(const Point2& a, const Point2& b, const Point2& c, const Point2& d) {
  const int s1 = orient2d_sign(a, b, c), s2 = orient2d_sign(a, b, d);
  if (s1 * s2 > 0) return Meet::NONE;
  const int s3 = orient2d_sign(c, d, a), s4 = orient2d_sign(c, d, b);
  if (s3 * s4 > 0) return Meet::NONE;
  if (s1 * s2 < 0 && s3 * s4 < 0) return Meet::CROSS;
  auto same = [](const Point2& p, const Point2& q) { return p.x == q.x && p.y == q.y; };
  auto on = [&](const Point2& u, const Point2& v, const Point2& p) {
    return same(u, p) || same(v, p) || strictly_between(u, v, p);
  };
  // Here at least one end lies on the other segment's line.
  if (s1 == 0 && on(a, b, c)) return Meet::TOUCH;
  if (s2 == 0 && on(a, b, d)) return Meet::TOUCH;
  if (s3 == 0 && on(c, d, a)) return Meet::TOUCH;
  if (s4 == 0 && on(c, d, b)) return Meet::TOUCH;
  return Meet::NONE;
}

Point2 crossing_point(Point2 a, Point2 b, Point2 c, Point2 d) {
  // The same two segments give the same point: each from its lower end,
  // the lower segment first.
  auto lower = [](const Point2& p, const Point2& q) { return p.x < q.x || (p.x == q.x && p.y < q.y); };
  if (lower(b, a)) std::swap(a, b);
  if (lower(d, c)) std::swap(c, d);
  if (lower(c, a) || (c.x == a.x && c.y == a.y && lower(d, b))) {
    std::swap(a, c);
    std::swap(b, d);
  }
  // The share along a-b from the areas of the triangles c-d-a and c-d-b,
  // each of exact sign, in long double.
  const long double da = orient2d(c, d, a), db = orient2d(c, d, b);
  long double t = da / (da - db);
  t = std::clamp(t, 0.0L, 1.0L);
  Point2 x{};
  x.x = static_cast<double>(a.x + t * (static_cast<long double>(b.x) - a.x));
  x.y = static_cast<double>(a.y + t * (static_cast<long double>(b.y) - a.y));
  // Kept within the box both segments share.
  x.x = std::clamp(x.x, std::max(std::min(a.x, b.x), std::min(c.x, d.x)),
                   std::min(std::max(a.x, b.x), std::max(c.x, d.x)));
  x.y = std::clamp(x.y, std::max(std::min(a.y, b.y), std::min(c.y, d.y)),
                   std::min(std::max(a.y, b.y), std::max(c.y, d.y)));
  return x;
}
