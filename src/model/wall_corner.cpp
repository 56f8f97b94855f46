#include "model/wall_corner.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <utility>

#include "model/wall_outline.h"

namespace {

struct Xy {
  double x, y;
};

Xy operator-(Xy a, Xy b) { return {a.x - b.x, a.y - b.y}; }
Xy operator+(Xy a, Xy b) { return {a.x + b.x, a.y + b.y}; }
Xy operator*(double s, Xy a) { return {s * a.x, s * a.y}; }
double cross(Xy a, Xy b) { return a.x * b.y - a.y * b.x; }
double dot(Xy a, Xy b) { return a.x * b.x + a.y * b.y; }
double norm(Xy a) { return std::hypot(a.x, a.y); }

// A wall's plan about an origin: products of coordinates far from the
// origin would drown the few millimetres that decide here.
struct Plan {
  std::array<Xy, 4> c;
  Xy s, e;  // the middles of the start face (corners 3, 0) and of the end face (1, 2)
  Xy u;     // unit direction from s to e
  double half = 0.0;
};

std::optional<Plan> plan_of(const WallElem& w, Xy o) {
  Plan p;
  for (int i = 0; i < 4; ++i) p.c[i] = Xy{w.corner[i].x, w.corner[i].y} - o;
  p.s = 0.5 * (p.c[3] + p.c[0]);
  p.e = 0.5 * (p.c[1] + p.c[2]);
  const double len = norm(p.e - p.s), face = norm(p.c[1] - p.c[0]);
  if (!(len > 0.0) || !std::isfinite(len) || !(face > 0.0)) return std::nullopt;
  p.u = (1.0 / len) * (p.e - p.s);
  // How far face 2-3 lies from face 0-1.
  const Xy f = (1.0 / face) * (p.c[1] - p.c[0]);
  p.half = 0.5 * std::max(std::fabs(cross(f, p.c[2] - p.c[0])), std::fabs(cross(f, p.c[3] - p.c[0])));
  return p;
}

// The corners of a wall's start face (3 and 0) or end face (1 and 2).
std::pair<int, int> end_corners(uint8_t end) { return end == WALL_START ? std::pair{3, 0} : std::pair{1, 2}; }

// Whether w's end face reaches across o's band (its faces' strip, grown by
// tol): not wholly on one side of it.
bool reaches(const Plan& w, uint8_t end, const Plan& o, double tol) {
  const auto [k, l] = end_corners(end);
  const double dk = cross(o.u, w.c[k] - o.s), dl = cross(o.u, w.c[l] - o.s);
  const double band = o.half + tol;
  return !(dk > band && dl > band) && !(dk < -band && dl < -band);
}

// The one end of w that reaches across o's band; none when neither or both
// do (a wall shorter than the other is thick meets it no corner).
std::optional<uint8_t> reaching_end(const Plan& w, const Plan& o, double tol) {
  const bool s = reaches(w, WALL_START, o, tol), e = reaches(w, WALL_END, o, tol);
  if (s == e) return std::nullopt;
  return s ? WALL_START : WALL_END;
}

double dist_to_segment(Xy p, Xy a, Xy b) {
  const Xy d = b - a;
  const double len2 = dot(d, d);
  const double t = len2 > 0.0 ? std::clamp(dot(p - a, d) / len2, 0.0, 1.0) : 0.0;
  return norm(p - (a + t * d));
}

bool inside_quad(Xy p, const Plan& q) {
  int pos = 0, neg = 0;
  for (int i = 0; i < 4; ++i) {
    const double s = cross(q.c[(i + 1) % 4] - q.c[i], p - q.c[i]);
    pos += s > 0.0;
    neg += s < 0.0;
  }
  return pos == 0 || neg == 0;
}

// How far apart the plans of two walls lie; 0 where they overlap.
double plan_gap(const Plan& a, const Plan& b) {
  if (inside_quad(a.c[0], b) || inside_quad(b.c[0], a)) return 0.0;
  double gap = INFINITY;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      const Xy p = a.c[i], q = a.c[(i + 1) % 4], r = b.c[j], s = b.c[(j + 1) % 4];
      const double d1 = cross(s - r, p - r), d2 = cross(s - r, q - r);
      const double d3 = cross(q - p, r - p), d4 = cross(q - p, s - p);
      if (((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0)
        return 0.0;
      gap = std::min({gap, dist_to_segment(p, r, s), dist_to_segment(q, r, s), dist_to_segment(r, p, q),
                      dist_to_segment(s, p, q)});
    }
  return gap;
}

std::optional<Xy> lines_cross(Xy p1, Xy p2, Xy q1, Xy q2) {
  const Xy d1 = p2 - p1, d2 = q2 - q1;
  const double den = cross(d1, d2);
  if (!(std::fabs(den) > 1e-12 * norm(d1) * norm(d2))) return std::nullopt;
  const Xy x = p1 + (cross(q1 - p1, d2) / den) * d1;
  if (!std::isfinite(x.x) || !std::isfinite(x.y)) return std::nullopt;
  return x;
}

// The faces of w at its end that meets the other wall: the outer one (away
// from the other wall's far end) and the inner one, each as its corner at
// that end and the corner at w's other end.
struct Faces {
  int outer_corner, outer_far, inner_corner, inner_far;
};

std::optional<Faces> faces_of(const Plan& w, uint8_t end, const Plan& o, uint8_t o_end, double tol) {
  const Xy o_far = o_end == WALL_END ? o.s : o.e;
  const double side = cross(w.u, o_far - w.s);
  // Walls in one line make no corner.
  if (!(std::fabs(side) > tol)) return std::nullopt;
  const bool face01_outer = (cross(w.u, w.c[0] - w.s) > 0.0) != (side > 0.0);
  const int k01 = end == WALL_END ? 1 : 0, k23 = end == WALL_END ? 2 : 3;
  const Faces on01{k01, k01 ^ 1, k23, k23 ^ 1}, on23{k23, k23 ^ 1, k01, k01 ^ 1};
  return face01_outer ? on01 : on23;
}

// The order that decides which wall's corners the meeting points are
// worked out from: the same whichever wall asks.
std::array<double, 8> corner_key(const WallElem& w) {
  std::array<double, 8> k{};
  for (int i = 0; i < 4; ++i) {
    k[2 * i] = w.corner[i].x;
    k[2 * i + 1] = w.corner[i].y;
  }
  return k;
}

// Mitre points farther from the corner than this many times the walls'
// thicknesses together (walls that meet at a very sharp angle, or nearly in
// line with different thicknesses) make no corner: their faces would run
// on far beyond either wall.
constexpr double REACH = 4.0;

}  // namespace

std::optional<WallCorner> wall_corner_of(const WallElem& a, const WallElem& b) {
  if (wall_pair_apart(a, b) == 1) return std::nullopt;
  const bool a_first = corner_key(a) <= corner_key(b);
  const WallElem& f = a_first ? a : b;
  const Xy o{f.corner[0].x, f.corner[0].y};
  const std::optional<Plan> pa = plan_of(a, o), pb = plan_of(b, o);
  if (!pa || !pb || !(pa->half > 0.0) || !(pb->half > 0.0)) return std::nullopt;
  double far = 0.0;
  for (const WallElem* w : {&a, &b})
    for (int i = 0; i < 4; ++i) far = std::max({far, std::fabs(w->corner[i].x), std::fabs(w->corner[i].y)});
  const double round = 64 * DBL_EPSILON * far;
  // The share within which walls are taken to abut elsewhere too.
  const double tol = std::max(2e-2 * std::min(pa->half, pb->half), round);
  const std::optional<uint8_t> ea = reaching_end(*pa, *pb, tol), eb = reaching_end(*pb, *pa, tol);
  if (!ea || !eb || plan_gap(*pa, *pb) > tol) return std::nullopt;
  const std::optional<Faces> fa = faces_of(*pa, *ea, *pb, *eb, tol), fb = faces_of(*pb, *eb, *pa, *ea, tol);
  if (!fa || !fb) return std::nullopt;
  // The meeting points, from the first wall's faces and then the second's.
  const Plan &p1 = a_first ? *pa : *pb, &p2 = a_first ? *pb : *pa;
  const Faces &f1 = a_first ? *fa : *fb, &f2 = a_first ? *fb : *fa;
  const std::optional<Xy> zo =
      lines_cross(p1.c[f1.outer_corner], p1.c[f1.outer_far], p2.c[f2.outer_corner], p2.c[f2.outer_far]);
  const std::optional<Xy> zi =
      lines_cross(p1.c[f1.inner_corner], p1.c[f1.inner_far], p2.c[f2.inner_corner], p2.c[f2.inner_far]);
  if (!zo || !zi || !(norm(*zo - *zi) > tol)) return std::nullopt;
  const double reach = REACH * 2 * (pa->half + pb->half);
  for (const auto& [p, end] : {std::pair{&*pa, *ea}, std::pair{&*pb, *eb}}) {
    const Xy at = end == WALL_END ? p->e : p->s, other = end == WALL_END ? p->s : p->e;
    const Xy toward = end == WALL_END ? p->u : -1.0 * p->u;
    for (const Xy& z : {*zo, *zi}) {
      // Near the corner, and beyond the wall's other end: the wall keeps
      // a length on both faces.
      if (!(norm(z - at) <= reach) || !(dot(z - other, toward) > tol)) return std::nullopt;
    }
    // The other end stands clear of the line through the meeting points.
    if (!(std::fabs(cross(*zi - *zo, other - *zo)) / norm(*zi - *zo) > tol)) return std::nullopt;
  }
  WallCorner c;
  c.outer = Point2{o.x + zo->x, o.y + zo->y, 0};
  c.inner = Point2{o.x + zi->x, o.y + zi->y, 0};
  c.outer_corner = fa->outer_corner;
  c.inner_corner = fa->inner_corner;
  c.tol = tol;
  return c;
}

std::vector<WallSegment> wall_corner_outline(const WallElem& a, const WallCorner& c,
                                             const std::vector<WallSegment>& segs) {
  // About the outer meeting point.
  const Xy o{c.outer.x, c.outer.y};
  auto local = [&o](const Point2& p) { return Xy{p.x, p.y} - o; };
  auto corner = [&](int k) { return Xy{a.corner[k].x, a.corner[k].y} - o; };
  const Xy zo{0.0, 0.0}, zi = local(c.inner);
  const Xy m = zi - zo;
  const double mlen = norm(m);
  const bool at_end = c.outer_corner == 1 || c.outer_corner == 2;
  const Xy far_end = at_end ? 0.5 * (corner(3) + corner(0)) : 0.5 * (corner(1) + corner(2));
  const double keep = cross(m, far_end - zo) > 0.0 ? 1.0 : -1.0;
  // Signed distance from the line through the meeting points, positive on
  // a's side.
  auto kept_by = [&](Xy p) { return keep * cross(m, p - zo) / mlen; };
  auto off_line = [](Xy p, Xy l0, Xy l1) { return std::fabs(cross(l1 - l0, p - l0)) / norm(l1 - l0); };
  const double tol = c.tol;
  const Xy k_out = corner(c.outer_corner), k_in = corner(c.inner_corner);
  const Xy far_out = corner(c.outer_corner ^ 1), far_in = corner(c.inner_corner ^ 1);
  double far = 0.0;
  for (const Point3& k : a.corner) far = std::max({far, std::fabs(k.x), std::fabs(k.y)});
  const double round = 64 * DBL_EPSILON * far;

  std::vector<WallSegment> out;
  out.reserve(segs.size());
  for (const WallSegment& g : segs) {
    const Xy p = local(g.start), q = local(g.end);
    auto on = [&](Xy l0, Xy l1) { return off_line(p, l0, l1) <= tol && off_line(q, l0, l1) <= tol; };
    // a's end face there, or an end face already on the line of the mitre.
    if (on(k_out, k_in) || on(zo, zi)) continue;
    const int face = on(far_out, k_out) ? 1 : on(far_in, k_in) ? 2 : 0;
    struct End {
      Point2 at;
      Xy xy;
    };
    End s{g.start, p}, e{g.end, q};
    // The face's end at a's corner there runs to where the faces meet.
    for (End* x : {&s, &e}) {
      if (face == 1 && norm(x->xy - k_out) <= tol) *x = End{c.outer, zo};
      if (face == 2 && norm(x->xy - k_in) <= tol) *x = End{c.inner, zi};
    }
    const double ks = kept_by(s.xy), ke = kept_by(e.xy);
    if (ks < -tol && ke < -tol) continue;
    auto cut = [&](const End& from, double kf, const End& to, double kt) {
      if (face == 1) return End{c.outer, zo};
      if (face == 2) return End{c.inner, zi};
      const Xy x = from.xy + (kf / (kf - kt)) * (to.xy - from.xy);
      return End{Point2{o.x + x.x, o.y + x.y, 0}, x};
    };
    if (ks < -tol) s = cut(s, ks, e, ke);
    if (ke < -tol) e = cut(e, ke, s, ks);
    if (!(norm(e.xy - s.xy) > round)) continue;
    out.push_back(WallSegment{Point2{s.at.x, s.at.y, 0}, Point2{e.at.x, e.at.y, 0}});
  }
  return out;
}

namespace {

// The stem s standing on a long face of the bar r at a slant.
std::optional<WallTee> tee(const WallElem& s, const WallElem& r) {
  const Xy o{r.corner[0].x, r.corner[0].y};
  const std::optional<Plan> ps = plan_of(s, o), pr = plan_of(r, o);
  if (!ps || !pr || !(ps->half > 0.0) || !(pr->half > 0.0)) return std::nullopt;
  // Across each other, not more than 45 degrees off square.
  if (!(std::fabs(cross(ps->u, pr->u)) > std::sqrt(0.5))) return std::nullopt;
  double far = 0.0;
  for (const WallElem* w : {&s, &r})
    for (int i = 0; i < 4; ++i) far = std::max({far, std::fabs(w->corner[i].x), std::fabs(w->corner[i].y)});
  const double round = 64 * DBL_EPSILON * far;
  const double tol = std::max(2e-2 * std::min(ps->half, pr->half), round);
  std::optional<WallTee> found;
  for (uint8_t end : {WALL_START, WALL_END}) {
    const Xy s_far = end == WALL_END ? ps->s : ps->e;
    const double side = cross(pr->u, s_far - pr->s);
    if (!(std::fabs(side) > pr->half + tol)) continue;
    // The bar's face towards the stem's other end, and how far a point lies
    // out from it towards that end.
    const bool on01 = (cross(pr->u, pr->c[0] - pr->s) > 0.0) == (side > 0.0);
    const Xy f0 = on01 ? pr->c[0] : pr->c[3], f1 = on01 ? pr->c[1] : pr->c[2];
    const double flen = norm(f1 - f0);
    const double sign = cross(f1 - f0, s_far - f0) > 0.0 ? 1.0 : -1.0;
    auto out_by = [&](Xy p) { return sign * cross(f1 - f0, p - f0) / flen; };
    const auto [k, l] = end_corners(end);
    const double dk = out_by(ps->c[k]), dl = out_by(ps->c[l]);
    // On the face at a slant: one corner at or in it, the other not off it
    // by more than the stem is thick, neither past the bar's axis.
    if (!(std::min(dk, dl) <= tol) || !(std::max(dk, dl) <= 2 * ps->half)) continue;
    if (!(std::fabs(dk - dl) > tol) || !(std::min(dk, dl) >= -(pr->half + tol))) continue;
    const int c01 = end == WALL_END ? 1 : 0, c23 = end == WALL_END ? 2 : 3;
    const std::optional<Xy> x01 = lines_cross(ps->c[c01 ^ 1], ps->c[c01], f0, f1);
    const std::optional<Xy> x23 = lines_cross(ps->c[c23 ^ 1], ps->c[c23], f0, f1);
    if (!x01 || !x23) continue;
    // The bar runs on past the stem on both sides.
    bool inside = true;
    for (const Xy& x : {*x01, *x23}) {
      const double u = dot(x - f0, f1 - f0) / flen;
      inside = inside && u > tol && u < flen - tol;
    }
    if (!inside || found) return std::nullopt;  // a stem on the bar at both ends is no T
    WallTee t;
    t.x01 = Point2{o.x + x01->x, o.y + x01->y, 0};
    t.x23 = Point2{o.x + x23->x, o.y + x23->y, 0};
    t.corner01 = c01;
    t.corner23 = c23;
    t.tol = tol;
    found = t;
  }
  return found;
}

}  // namespace

std::optional<WallTee> wall_tee_of(const WallElem& a, const WallElem& b) {
  if (wall_pair_apart(a, b) == 1) return std::nullopt;
  if (std::optional<WallTee> t = tee(a, b)) {
    t->stem = true;
    return t;
  }
  if (std::optional<WallTee> t = tee(b, a)) {
    t->stem = false;
    return t;
  }
  return std::nullopt;
}

std::vector<WallSegment> wall_tee_outline(const WallElem& a, const WallTee& t,
                                          const std::vector<WallSegment>& segs) {
  if (t.stem) {
    WallCorner c;
    c.outer = t.x01;
    c.inner = t.x23;
    c.outer_corner = t.corner01;
    c.inner_corner = t.corner23;
    c.tol = t.tol;
    return wall_corner_outline(a, c, segs);
  }
  // The bar: the segments along the face the stem stands on open between
  // the two points.
  const Xy o{t.x01.x, t.x01.y};
  const Xy x1{0.0, 0.0}, x2 = Xy{t.x23.x, t.x23.y} - o;
  const double len = norm(x2 - x1);
  double far = 0.0;
  for (const Point3& k : a.corner) far = std::max({far, std::fabs(k.x), std::fabs(k.y)});
  const double round = 64 * DBL_EPSILON * far;
  std::vector<WallSegment> out;
  out.reserve(segs.size() + 1);
  for (const WallSegment& g : segs) {
    const Xy p = Xy{g.start.x, g.start.y} - o, q = Xy{g.end.x, g.end.y} - o;
    const Xy d = q - p;
    const double glen = norm(d);
    const bool along = glen > 0.0 && std::fabs(cross(x2 - x1, p - x1)) / len <= t.tol &&
                       std::fabs(cross(x2 - x1, q - x1)) / len <= t.tol;
    if (!along) {
      out.push_back(g);
      continue;
    }
    double u1 = dot(x1 - p, d) / (glen * glen), u2 = dot(x2 - p, d) / (glen * glen);
    Point2 at1 = t.x01, at2 = t.x23;
    if (u2 < u1) {
      std::swap(u1, u2);
      std::swap(at1, at2);
    }
    const double slack = t.tol / glen;
    if (u2 <= slack || u1 >= 1.0 - slack) {
      out.push_back(g);
      continue;
    }
    if (u1 > slack && std::hypot(at1.x - g.start.x, at1.y - g.start.y) > round)
      out.push_back(WallSegment{g.start, Point2{at1.x, at1.y, 0}});
    if (u2 < 1.0 - slack && std::hypot(g.end.x - at2.x, g.end.y - at2.y) > round)
      out.push_back(WallSegment{Point2{at2.x, at2.y, 0}, g.end});
  }
  return out;
}

bool wall_outline_equal(const std::vector<WallSegment>& p, const std::vector<WallSegment>& q) {
  if (p.size() != q.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i].start.x != q[i].start.x || p[i].start.y != q[i].start.y || p[i].end.x != q[i].end.x ||
        p[i].end.y != q[i].end.y)
      return false;
  return true;
}
