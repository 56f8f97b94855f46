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

bool wall_outline_equal(const std::vector<WallSegment>& p, const std::vector<WallSegment>& q) {
  if (p.size() != q.size()) return false;
  for (std::size_t i = 0; i < p.size(); ++i)
    if (p[i].start.x != q[i].start.x || p[i].start.y != q[i].start.y || p[i].end.x != q[i].end.x ||
        p[i].end.y != q[i].end.y)
      return false;
  return true;
}
