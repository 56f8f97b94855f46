#include "model/wall_outline.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/geom.h"
#include "model/nls.h"
#include "model/redraw.h"
#include "model/ui.h"
#include "model/undo.h"
#include "model/wall_corner.h"
#include "model/wall_index.h"
#include "model/wall_overlap.h"

namespace {

struct Xy {
  double x, y;
};

WallSegment segment(Xy a, Xy b) { return WallSegment{{a.x, a.y, 0}, {b.x, b.y, 0}}; }
WallSegment segment(const Point2& a, Xy b) { return segment(Xy{a.x, a.y}, b); }
WallSegment segment(Xy a, const Point2& b) { return segment(a, Xy{b.x, b.y}); }

bool overlaps(Xy p, Xy q, const WallSegment& g) {
  return geom_segments_overlap(p.x, p.y, q.x, q.y, g.start.x, g.start.y, g.end.x, g.end.y) == 1;
}

double param_on(Xy p, const WallSegment& g) {
  geom_project_on_segment(p.x, p.y, g.start.x, g.start.y, g.end.x, g.end.y);
  return geo_result.proj_t;
}

// Whether the parameter t on g lies on g, its ends included: a point that
// is an end of g may come out a rounding's width beyond it far from the
// origin.
bool within(double t, const WallSegment& g) {
  const double len = std::hypot(g.end.x - g.start.x, g.end.y - g.start.y);
  const double size =
      std::max({std::fabs(g.start.x), std::fabs(g.start.y), std::fabs(g.end.x), std::fabs(g.end.y)});
  const double slack = len > 0.0 ? geom_rounding(size) / len : 0.0;
  return t >= -slack && t <= 1.0 + slack;
}

void corners_of(const WallElem& w, double c[24]) {
  for (int i = 0; i < 8; ++i) {
    c[3 * i] = w.corner[i].x;
    c[3 * i + 1] = w.corner[i].y;
    c[3 * i + 2] = w.corner[i].z;
  }
}

// Appends a wall with w's header, corners, material and gable and the given
// outline and openings; returns it.
WallElem* append_like(const WallElem& w, std::vector<WallSegment>& segs, std::vector<WallOpening>& ops) {
  double c[24];
  corners_of(w, c);
  elem_new_wall(w.layer, w.pen, w.line_type, c, static_cast<int>(segs.size()), segs.data(),
                static_cast<int>(ops.size()), ops.data(), w.material.c_str(), w.gable, w.gable_a.x,
                w.gable_a.y, w.gable_a.z, w.gable_b.x, w.gable_b.y, w.gable_b.z);
  auto* fresh = static_cast<WallElem*>(elem_list_tail);
  fresh->group = w.group;
  return fresh;
}

void remove_element(ElemHeader* e) {
  elem_unlink(e);
  elem_destroy(e);
  drawing_modified = 1;
}

// The outline segs with the opening of plan box b0..b3 cut in (stop width sw,
// stop depth sd); false when either face has no segment that holds it.
bool cut_outline(const Point3 (&box)[8], double sw, double sd, const std::vector<WallSegment>& in,
                 std::vector<WallSegment>& segs) {
  const Xy b0{box[0].x, box[0].y}, b1{box[1].x, box[1].y};
  const Xy b2{box[2].x, box[2].y}, b3{box[3].x, box[3].y};
  const double a = geom_angle(b0.x, b0.y, b1.x, b1.y);
  const double dx = std::cos(a), dy = std::sin(a);  // along the outer face
  const double nx = -dy, ny = dx;                   // from the outer face into the wall
  // The inner face's gap is wider by the stop width at both ends; the stop's
  // steps lie at the stop depth behind the outer face.
  const Xy p3{b3.x - sw * dx, b3.y - sw * dy}, p2{b2.x + sw * dx, b2.y + sw * dy};
  const Xy s0{b0.x + sd * nx, b0.y + sd * ny}, s1{b1.x + sd * nx, b1.y + sd * ny};
  const Xy s0w{s0.x - sw * dx, s0.y - sw * dy}, s1w{s1.x + sw * dx, s1.y + sw * dy};
  const bool stop = !(sw == 0.0 && sd == 0.0);

  if (in.empty()) return false;
  segs.clear();
  segs.reserve(in.size() + 8);
  bool outer_split = false, inner_split = false;
  for (WallSegment g : in) {
    if (overlaps(b0, b1, g)) {
      const double t0 = param_on(b0, g), t1 = param_on(b1, g);
      if (!within(t0, g) || !within(t1, g)) continue;
      if (t0 > t1) std::swap(g.start, g.end);
      segs.push_back(segment(g.start, b0));
      segs.push_back(segment(b1, g.end));
      outer_split = true;
    } else if (overlaps(b2, b3, g)) {
      const double t0 = param_on(p3, g), t1 = param_on(p2, g);
      if (!within(t0, g) || !within(t1, g)) continue;
      if (t0 > t1) std::swap(g.start, g.end);
      segs.push_back(segment(g.start, p3));
      segs.push_back(segment(p2, g.end));
      if (stop) {
        segs.push_back(segment(b0, s0));
        segs.push_back(segment(s0, s0w));
        segs.push_back(segment(s0w, p3));
        segs.push_back(segment(b1, s1));
        segs.push_back(segment(s1, s1w));
        segs.push_back(segment(s1w, p2));
      } else {
        segs.push_back(segment(b0, b3));
        segs.push_back(segment(b1, b2));
      }
      inner_split = true;
    } else {
      segs.push_back(g);
    }
  }
  return outer_split && inner_split;
}

WallElem* cut(const Point3 (&box)[8], int kind, int style, double sill, double height, double sw, double sd,
              int quadrant, WallElem* w) {
  std::vector<WallSegment> segs;
  if (!cut_outline(box, sw, sd, w->segments, segs)) return w;
  std::vector<WallOpening> ops = w->openings;

  WallOpening o;
  for (int i = 0; i < 8; ++i) o.corner[i] = box[i];
  o.reserved = 0;
  o.kind = static_cast<uint8_t>(kind);
  o.symbol_style = static_cast<uint8_t>(style);
  o.leaf_quadrant = static_cast<uint8_t>(quadrant);
  o.sill = sill;
  o.height = height;
  o.stop_width = sw;
  o.stop_depth = sd;
  ops.push_back(o);
  return append_like(*w, segs, ops);
}

// How near an outline end must lie to one of an opening's plan points to
// belong to its gap. A move carries the ends and the corners by the same
// sums, so they agree to rounding.
constexpr double GAP_TOLERANCE = 1e-6;

// The plan points at which the outline meets an opening's gap, as the cut
// makes them: the box corners, the steps of the stop and the ends of the
// widened gap in the inner face (those two last).
std::vector<Xy> gap_points(const WallOpening& o) {
  const Point3* c = o.corner;
  const double a = geom_angle(c[0].x, c[0].y, c[1].x, c[1].y);
  const double dx = std::cos(a), dy = std::sin(a);
  const double nx = -dy, ny = dx;
  const double sw = o.stop_width, sd = o.stop_depth;
  const Xy s0{c[0].x + sd * nx, c[0].y + sd * ny}, s1{c[1].x + sd * nx, c[1].y + sd * ny};
  return {{c[0].x, c[0].y},
          {c[1].x, c[1].y},
          {c[2].x, c[2].y},
          {c[3].x, c[3].y},
          s0,
          s1,
          {s0.x - sw * dx, s0.y - sw * dy},
          {s1.x + sw * dx, s1.y + sw * dy},
          {c[3].x - sw * dx, c[3].y - sw * dy},
          {c[2].x + sw * dx, c[2].y + sw * dy}};
}

bool near(const Point2& p, Xy q) { return std::hypot(p.x - q.x, p.y - q.y) < GAP_TOLERANCE; }

// Takes the opening o out of the outline segs: the segments that run
// between points of its gap (the jambs) go, and on each face the two pieces
// that end at the gap become one segment from the far end of the one to the
// far end of the other. A piece the cut left with no length is dropped;
// the joined segment starts at the gap's end instead. False
// when a face shows no piece at the gap; segs may be changed then.
bool uncut(std::vector<WallSegment>& segs, const WallOpening& o, const WallElem& wall) {
  const std::vector<Xy> pts = gap_points(o);
  auto on_gap = [&pts](const Point2& p) {
    for (const Xy& q : pts)
      if (near(p, q)) return true;
    return false;
  };
  // The jambs as the cut makes them, by their gap points: straight without a
  // stop, stepped with one. Each goes once: at a wall's end a jamb may lie
  // on the end face, which stays.
  const bool stop = !(o.stop_width == 0.0 && o.stop_depth == 0.0);
  std::vector<std::pair<int, int>> jambs;
  if (stop)
    jambs = {{0, 4}, {4, 6}, {6, 8}, {1, 5}, {5, 7}, {7, 9}};
  else
    jambs = {{0, 3}, {1, 2}};
  std::vector<WallSegment> kept = segs;
  for (const auto& [i, j] : jambs) {
    for (auto it = kept.begin(); it != kept.end(); ++it) {
      if ((near(it->start, pts[i]) && near(it->end, pts[j])) ||
          (near(it->start, pts[j]) && near(it->end, pts[i]))) {
        kept.erase(it);
        break;
      }
    }
  }
  // Face pieces the cut left without length.
  std::erase_if(kept, [&](const WallSegment& g) {
    return on_gap(g.start) && std::hypot(g.end.x - g.start.x, g.end.y - g.start.y) < GAP_TOLERANCE;
  });

  constexpr std::size_t NONE = static_cast<std::size_t>(-1);
  // The index of the piece along the face from a to b with an end at q, and
  // its other end.
  auto piece_at = [&kept](Xy q, Xy a, Xy b, Point2& far) {
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    for (std::size_t i = 0; i < kept.size(); ++i) {
      const bool at_start = near(kept[i].start, q);
      if (!at_start && !near(kept[i].end, q)) continue;
      const Point2& f = at_start ? kept[i].end : kept[i].start;
      const double off = std::fabs((b.x - a.x) * (f.y - a.y) - (b.y - a.y) * (f.x - a.x));
      if (!(off <= GAP_TOLERANCE * len)) continue;
      far = f;
      return i;
    }
    return NONE;
  };
  // Any other end at the gap, unless it lies on one of the wall's corners,
  // was dragged along with the gap's points (an end face at a corner that
  // the opening meets): the outline no longer shows the gap as the cut made
  // it.
  auto at_corner = [&wall](const Point2& p) {
    for (int k = 0; k < 4; ++k)
      if (p.x == wall.corner[k].x && p.y == wall.corner[k].y) return true;
    return false;
  };
  int at_gap = 0;
  for (const WallSegment& g : kept)
    at_gap += (on_gap(g.start) && !at_corner(g.start)) || (on_gap(g.end) && !at_corner(g.end));
  int pieces = 0;
  auto join = [&](Xy a, Xy b) {
    Point2 far_a{a.x, a.y, 0}, far_b{b.x, b.y, 0};
    const std::size_t ia = piece_at(a, a, b, far_a), ib = piece_at(b, a, b, far_b);
    if (ia == NONE && ib == NONE) return false;
    auto counts = [&](std::size_t i, const Point2& far) {
      // A piece ending on a wall corner at the gap was not counted above.
      if (i == NONE) return 0;
      const Point2& q = near(kept[i].start, Xy{far.x, far.y}) ? kept[i].end : kept[i].start;
      return at_corner(q) ? 0 : 1;
    };
    pieces += counts(ia, far_a) + counts(ib, far_b);
    const WallSegment joined = segment(Xy{far_a.x, far_a.y}, far_b);
    if (ia == NONE) {
      kept[ib] = joined;
    } else {
      kept[ia] = joined;
      if (ib != NONE) kept.erase(kept.begin() + static_cast<std::ptrdiff_t>(ib));
    }
    return true;
  };
  if (!join(pts[0], pts[1]) || !join(pts[8], pts[9]) || pieces != at_gap) return false;
  segs = std::move(kept);
  return true;
}

WallElem* recut(WallElem* w, const std::vector<bool>& flags) {
  std::vector<WallSegment> segs = w->segments;
  std::vector<WallOpening> kept, again;
  for (std::size_t i = 0; i < w->openings.size(); ++i) {
    const WallOpening& o = w->openings[i];
    if (!flags[i]) {
      kept.push_back(o);
      continue;
    }
    if (!uncut(segs, o, *w)) return w;
    if (o.kind != OPENING_REMOVED) again.push_back(o);
  }
  // Every opening is cut in again before anything is appended: one that no
  // longer fits leaves the wall as it is, it is never dropped.
  std::vector<WallSegment> next;
  for (WallOpening o : again) {
    if (!cut_outline(o.corner, o.stop_width, o.stop_depth, segs, next)) return w;
    segs.swap(next);
    for (Point3& c : o.corner) c.mark = 0;
    o.reserved = 0;
    kept.push_back(o);
  }
  return append_like(*w, segs, kept);
}

// The plan box of the lower corners, grown by d on every side.
WallBox grown_box(const WallElem& w, double d) {
  const WallBox b = wall_plan_box(w);
  return {b.xmin - d, b.ymin - d, b.xmax + d, b.ymax + d};
}

// Four times the average height of the lower (first 0) or upper corners.
double z_sum(const WallElem& w, int first) {
  double s = 0.0;
  for (int i = first; i < first + 4; ++i) s += w.corner[i].z;
  return s;
}

WallSegment side_segment(const Point2& a, const Point3& b) {
  return WallSegment{{a.x, a.y, 0}, {b.x, b.y, 0}};
}

double param_on_side(const Point2& p, const Point3& a, const Point3& b) {
  geom_project_on_segment(p.x, p.y, a.x, a.y, b.x, b.y);
  return geo_result.proj_t;
}

// The pieces of b's side k (corners k and k + 1) that the face segment g,
// lying along that side, leaves showing: the face runs on past the side to
// b's corners; an end within the side gets nothing, so the outline stays
// open towards b there.
void add_side_pieces(const WallSegment& g, const WallElem& b, int k, std::vector<WallSegment>& out) {
  const Point3 &ck = b.corner[k], &cn = b.corner[(k + 1) % 4];
  const double t0 = param_on_side(g.start, ck, cn), t1 = param_on_side(g.end, ck, cn);
  // The end with the smaller parameter is low; on a tie the segment's end.
  const bool start_low = t0 < t1;
  const Point2& low = start_low ? g.start : g.end;
  const Point2& high = start_low ? g.end : g.start;
  const double t_low = start_low ? t0 : t1, t_high = start_low ? t1 : t0;
  if (t_low < 0.0) out.push_back(side_segment(low, ck));
  if (t_high > 1.0) out.push_back(side_segment(high, cn));
}

// The plan thickness of w: how far its face 2-3 lies from its face 0-1.
double plan_thickness(const WallElem& w) {
  const Point3 &a = w.corner[0], &b = w.corner[1];
  const double len = std::hypot(b.x - a.x, b.y - a.y);
  if (!(len > 0.0)) return 0.0;
  auto off = [&](const Point3& p) {
    return std::fabs((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x)) / len;
  };
  return std::max(off(w.corner[2]), off(w.corner[3]));
}

// How far the ends of a side may lie from the line of an outline segment
// for the segment to lie on that side: a share of the thinner wall's
// thickness, the scale of the walls' own features, and never a share of
// the segment's length. A tolerance that grows as the segment gets
// shorter takes the few millimetres a door's stop leaves at the inner face
// as lying on any face parallel to it and some centimetres away. The share
// holds what typing to the millimetre leaves in a turned plan (up to half
// a millimetre off in each coordinate, on walls as thin as 0.115 m), which
// an unturned plan typed alike never shows.
constexpr double ON_SIDE_SHARE = 1e-2;
// The least of it, for walls with next to no thickness: rounding only.
constexpr double ON_SIDE_LEAST = 1e-6;

double on_side_tolerance(const WallElem& a, const WallElem& b) {
  return std::max(ON_SIDE_SHARE * std::min(plan_thickness(a), plan_thickness(b)), ON_SIDE_LEAST);
}

// Whether the segment p-q lies on the side c-d within tol: the ends of the
// shorter of the two lie no farther than tol from the longer one's line,
// and the two overlap along the segment by more than tol. Distances are
// taken along and across the lines, so that a plan gives the same answer
// however it is turned; across from the longer line, as a short end face
// a hair out of line with a long face lies on it where it stands, however
// far that face runs on.
bool lies_on_side(const Point2& p, const Point2& q, const Point3& c, const Point3& d, double tol) {
  const double len = std::hypot(q.x - p.x, q.y - p.y), side = std::hypot(d.x - c.x, d.y - c.y);
  if (len < TOL_POINT || side < TOL_POINT) return false;
  const double ux = (q.x - p.x) / len, uy = (q.y - p.y) / len;
  if (len >= side) {
    auto off = [&](const Point3& r) { return std::fabs(ux * (r.y - p.y) - uy * (r.x - p.x)); };
    if (off(c) > tol || off(d) > tol) return false;
  } else {
    const double vx = (d.x - c.x) / side, vy = (d.y - c.y) / side;
    auto off = [&](const Point2& r) { return std::fabs(vx * (r.y - c.y) - vy * (r.x - c.x)); };
    if (off(p) > tol || off(q) > tol) return false;
  }
  // Places along the segment, from p.
  auto along = [&](const Point3& r) { return ux * (r.x - p.x) + uy * (r.y - p.y); };
  const double s2 = along(c), e2 = along(d);
  // Ends that meet within tol (a fitted end rounded past a face) share a point only.
  return std::min(s2, e2) < len - tol && 0.0 < std::max(s2, e2) - tol;
}

std::vector<WallSegment> quad_of(const WallElem& w) {
  std::vector<WallSegment> quad(4);
  wall_outline_quad(w.corner[0].x, w.corner[0].y, w.corner[1].x, w.corner[1].y, w.corner[2].x, w.corner[2].y,
                    w.corner[3].x, w.corner[3].y, quad.data());
  return quad;
}

// A work copy of w, outside the list.
std::unique_ptr<WallElem> work_copy(const WallElem& w) {
  return std::unique_ptr<WallElem>(static_cast<WallElem*>(w.clone().release()));
}

// Cuts the openings of w that are not removed into segs, in order; those
// that fit are added to ops when given. False when one does not fit.
bool cut_openings(const WallElem& w, std::vector<WallSegment>& segs, std::vector<WallOpening>* ops) {
  std::vector<WallSegment> next;
  bool all = true;
  for (const WallOpening& o : w.openings) {
    if (o.kind == OPENING_REMOVED) continue;
    if (!cut_outline(o.corner, o.stop_width, o.stop_depth, segs, next)) {
      all = false;
      continue;
    }
    segs.swap(next);
    if (ops) ops->push_back(o);
  }
  return all;
}

// a's outline was joined to b: its own outline (its corners' with its
// openings cut in) would lose a segment on a side of b, its present one
// has none left there. An opening's gap facing b is no joint.
// Walls with long outlines (one that many others stand on) asked about
// many partners: each is searched by the places of its segments along its
// axis, not segment by segment for each partner.
// The same holds for a's own outline (its corners' with its openings cut
// in), which a wall with many openings would otherwise cut anew for each
// partner.
struct JoinCache {
  std::unordered_map<const WallElem*, std::unique_ptr<WallOutlineJoin>> now, own;
};
constexpr std::size_t JOIN_CACHE_FROM = 32;

// Whether wall_connected_outline(a, b) gives an outline.
bool connects(const WallElem& a, const WallElem& b, JoinCache* cache) {
  if (!cache || a.segments.size() < JOIN_CACHE_FROM) return wall_connected_outline(a, b).has_value();
  std::unique_ptr<WallOutlineJoin>& join = cache->now[&a];
  if (!join) join = std::make_unique<WallOutlineJoin>(a, a.segments, 0);
  return join->propose(b);
}

bool joined_towards(const WallElem& a, const WallElem& b, JoinCache* cache) {
  if (connects(a, b, cache)) return false;
  auto own = [&a] {
    std::vector<WallSegment> plain = quad_of(a);
    cut_openings(a, plain, nullptr);
    return plain;
  };
  if (!cache || a.openings.empty()) return WallOutlineJoin(a, own(), 0).propose(b);
  std::unique_ptr<WallOutlineJoin>& join = cache->own[&a];
  if (!join) join = std::make_unique<WallOutlineJoin>(a, own(), 0);
  return join->propose(b);
}

bool joined(const WallElem& a, const WallElem& b, JoinCache* cache = nullptr) {
  if (wall_pair_apart(a, b) == 1) return false;
  return joined_towards(a, b, cache) || joined_towards(b, a, cache);
}

// Whether every opening of w that is not removed can be cut into segs.
bool openings_fit(const WallElem& w, std::vector<WallSegment> segs) {
  std::vector<WallSegment> next;
  for (const WallOpening& o : w.openings) {
    if (o.kind == OPENING_REMOVED) continue;
    if (!cut_outline(o.corner, o.stop_width, o.stop_depth, segs, next)) return false;
    segs.swap(next);
  }
  return true;
}

// Whether the opening o alone can be cut into segs.
bool opening_fits(const WallOpening& o, const std::vector<WallSegment>& segs) {
  std::vector<WallSegment> next;
  return cut_outline(o.corner, o.stop_width, o.stop_depth, segs, next);
}

// A partner of a wall being fitted: the wall it names and the shape it has
// now (a work copy when the edit's fits change its corners).
struct Partner {
  const WallElem* id;
  const WallElem* shape;
};

// The outline of w made anew: its corners' outline joined to every partner
// it still touches, then its openings cut in. A joint that would leave no
// room for an opening that fits the wall's own outline (a wall moved in
// front of a window) is not made, and the partner goes into refused: the
// opening is kept and both walls stay closed there. Partners in skip are
// not joined. Openings that fit nowhere are left out of ops, and the
// result is false.
bool joined_outline(const WallElem& w, const std::vector<Partner>& partners,
                    const std::vector<const WallElem*>& skip, std::vector<WallSegment>& segs,
                    std::vector<WallOpening>& ops, std::vector<const WallElem*>& refused) {
  std::vector<WallSegment> quad = quad_of(w);
  // Without openings every outline holds them all.
  const bool any_opening = std::any_of(w.openings.begin(), w.openings.end(),
                                       [](const WallOpening& o) { return o.kind != OPENING_REMOVED; });
  const bool all_fit = any_opening && openings_fit(w, quad);
  WallOutlineJoin join(w, std::move(quad), partners.size());
  for (const Partner& p : partners) {
    if (std::find(skip.begin(), skip.end(), p.id) != skip.end()) continue;
    if (!join.propose(*p.shape)) continue;
    if (all_fit && !join.openings_losing_room(*p.shape).empty()) {
      refused.push_back(p.id);
      continue;
    }
    join.commit();
  }
  segs = join.outline();
  ops.clear();
  return cut_openings(w, segs, &ops);
}

// ---- Fitting the ends of joined walls after an edit ----

// Plan points closer than this, or than the rounding of their coordinates,
// are one point: a fit that would move a corner by less keeps it as it is.
// Far from the origin the fit's intersections come out some units in the
// last place off; without the rounding a wall would shift by that much
// whenever its partner moves along its own face.
constexpr double FIT_SAME = 1e-9;
// How close two walls must come to count as touching: the distance the
// connection's box test allows.
constexpr double TOUCH = 0.01;

Xy xy(const Point3& p) { return {p.x, p.y}; }

std::optional<Xy> lines_cross(Xy a, Xy b, Xy c, Xy d) {
  const std::optional<Point2> x = geom_line_intersection(a.x, a.y, b.x, b.y, c.x, c.y, d.x, d.y);
  if (!x || !std::isfinite(x->x) || !std::isfinite(x->y)) return std::nullopt;
  return Xy{x->x, x->y};
}

double dist_to_segment(Xy p, Xy a, Xy b) {
  const double dx = b.x - a.x, dy = b.y - a.y, len2 = dx * dx + dy * dy;
  double t = len2 > 0.0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
  t = std::clamp(t, 0.0, 1.0);
  return std::hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

double cross_z(Xy o, Xy a, Xy b) { return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x); }

bool segments_cross(Xy a, Xy b, Xy c, Xy d) {
  const double d1 = cross_z(c, d, a), d2 = cross_z(c, d, b), d3 = cross_z(a, b, c), d4 = cross_z(a, b, d);
  return ((d1 > 0) != (d2 > 0)) && ((d3 > 0) != (d4 > 0)) && d1 != 0 && d2 != 0 && d3 != 0 && d4 != 0;
}

double segment_gap(Xy a, Xy b, Xy c, Xy d) {
  if (segments_cross(a, b, c, d)) return 0.0;
  return std::min({dist_to_segment(a, c, d), dist_to_segment(b, c, d), dist_to_segment(c, a, b),
                   dist_to_segment(d, a, b)});
}

// Whether p lies inside the plan of w (its four lower corners).
bool inside(Xy p, const WallElem& w) {
  bool in = false;
  for (int i = 0, j = 3; i < 4; j = i++) {
    const Xy a = xy(w.corner[i]), b = xy(w.corner[j]);
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) in = !in;
  }
  return in;
}

// Whether the plans of a and b overlap or come within TOUCH of each other,
// at heights that meet.
bool walls_touch(const WallElem& a, const WallElem& b) {
  if (wall_pair_apart(a, b) == 1) return false;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      if (segment_gap(xy(a.corner[i]), xy(a.corner[(i + 1) % 4]), xy(b.corner[j]),
                      xy(b.corner[(j + 1) % 4])) <= TOUCH)
        return true;
  return inside(xy(a.corner[0]), b) || inside(xy(b.corner[0]), a);
}

// The midpoints of a wall's start face (corners 3 and 0) and end face
// (corners 1 and 2).
Xy start_mid(const WallElem& w) {
  return {(w.corner[0].x + w.corner[3].x) / 2, (w.corner[0].y + w.corner[3].y) / 2};
}
Xy end_mid(const WallElem& w) {
  return {(w.corner[1].x + w.corner[2].x) / 2, (w.corner[1].y + w.corner[2].y) / 2};
}

// Sets the plan point of corner k and of the corner above it; a point
// within FIT_SAME, or the rounding of its coordinates, of the present one
// leaves it.
void set_plan(WallElem& w, int k, Xy p) {
  const double same = std::max(FIT_SAME, geom_rounding(std::max(std::fabs(p.x), std::fabs(p.y))));
  if (std::hypot(p.x - w.corner[k].x, p.y - w.corner[k].y) < same) return;
  w.corner[k].x = w.corner[k + 4].x = p.x;
  w.corner[k].y = w.corner[k + 4].y = p.y;
}

bool same_plan(const WallElem& a, const WallElem& b) {
  for (int k = 0; k < 8; ++k)
    if (a.corner[k].x != b.corner[k].x || a.corner[k].y != b.corner[k].y) return false;
  return true;
}

// Twice the signed area of the plan: positive when its corners run
// counter-clockwise. Taken about corner 0: products of coordinates far
// from the origin would drown a small plan in their rounding.
double plan_area2(const WallElem& w) {
  double a = 0.0;
  for (int i = 1; i < 3; ++i) a += cross_z(xy(w.corner[0]), xy(w.corner[i]), xy(w.corner[i + 1]));
  return a;
}

// A fitted plan is kept only when the wall still runs the way it did, is
// not folded, and still holds every opening its own outline held.
bool fit_sound(const WallElem& before, const WallElem& after) {
  if (!(plan_area2(after) > 0.0) || (plan_area2(before) > 0.0) != (plan_area2(after) > 0.0)) return false;
  const Xy s0 = start_mid(before), e0 = end_mid(before), s1 = start_mid(after), e1 = end_mid(after);
  if ((e0.x - s0.x) * (e1.x - s1.x) + (e0.y - s0.y) * (e1.y - s1.y) <= 0.0) return false;
  return !openings_fit(before, quad_of(before)) || openings_fit(after, quad_of(after));
}

// The end of x whose middle lies nearer p's axis. Only for an end that
// nothing recorded before the edit.
uint8_t end_nearer(const WallElem& x, const WallElem& p) {
  const Xy pm0 = start_mid(p), pm1 = end_mid(p);
  return dist_to_segment(start_mid(x), pm0, pm1) < dist_to_segment(end_mid(x), pm0, pm1) ? WALL_START
                                                                                         : WALL_END;
}

uint8_t other_end(uint8_t end) { return end == WALL_START ? WALL_END : WALL_START; }

// x's end that met a face of p, put onto the first of p's long faces that
// its axis meets from its other end: a wall that a moved partner left
// poking into it is trimmed there, one that stops just short reaches it,
// one whose partner was carried past its middle is cut there, at the end
// that met it. With through, the end goes on through the partner to the
// face after that one, as walls traced along a plan's full faces overlap.
// With reaching, only where both new end corners lie on that face's
// stretch: x's line still meets p. False when nothing changes.
bool fit_t(WallElem& x, const WallElem& p, uint8_t end, bool through = false, bool reaching = false) {
  const bool at_start = end == WALL_START;
  const Xy s = start_mid(x), e = end_mid(x);
  const Xy stay = at_start ? e : s, joint = at_start ? s : e;
  const double len2 = (joint.x - stay.x) * (joint.x - stay.x) + (joint.y - stay.y) * (joint.y - stay.y);
  if (!(len2 > 0.0)) return false;
  const std::pair<Xy, Xy> faces[2] = {{xy(p.corner[0]), xy(p.corner[1])}, {xy(p.corner[3]), xy(p.corner[2])}};
  std::optional<std::pair<Xy, Xy>> face;
  double best = 0.0;
  for (const auto& f : faces) {
    const std::optional<Xy> c = lines_cross(stay, joint, f.first, f.second);
    if (!c) continue;
    const double t = ((c->x - stay.x) * (joint.x - stay.x) + (c->y - stay.y) * (joint.y - stay.y)) / len2;
    if (t > 0.0 && (!face || (through ? t > best : t < best))) {
      face = f;
      best = t;
    }
  }
  if (!face) return false;
  const std::optional<Xy> q1 = lines_cross(xy(x.corner[0]), xy(x.corner[1]), face->first, face->second);
  const std::optional<Xy> q2 = lines_cross(xy(x.corner[3]), xy(x.corner[2]), face->first, face->second);
  if (!q1 || !q2) return false;
  if (reaching) {
    const Xy a = face->first, b = face->second;
    const double len2 = (b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y);
    // An end flush with the face's end still meets it.
    const double slack = on_side_tolerance(x, p) / std::sqrt(len2);
    for (const Xy& q : {*q1, *q2}) {
      const double u = ((q.x - a.x) * (b.x - a.x) + (q.y - a.y) * (b.y - a.y)) / len2;
      if (!(u >= -slack && u <= 1.0 + slack)) return false;
    }
  }
  std::unique_ptr<WallElem> fitted = work_copy(x);
  set_plan(*fitted, at_start ? 0 : 1, *q1);
  set_plan(*fitted, at_start ? 3 : 2, *q2);
  if (same_plan(*fitted, x) || !fit_sound(x, *fitted)) return false;
  for (int k = 0; k < 8; ++k) x.corner[k] = fitted->corner[k];
  return true;
}

// The corner of two walls whose ends x_end and p_end met end to end,
// mitred again: each keeps its other end and runs to the points where its
// faces meet the other's. False when nothing changes or the axes run
// parallel.
bool fit_mitre(WallElem& x, WallElem& p, uint8_t x_end, uint8_t p_end) {
  if (!lines_cross(start_mid(x), end_mid(x), start_mid(p), end_mid(p))) return false;
  const bool xs = x_end == WALL_START, ps = p_end == WALL_START;
  // Seen from the staying end towards the corner: the face on the right
  // and the one on the left.
  auto right = [](const WallElem& w, bool joint_at_start) {
    return joint_at_start ? std::pair{xy(w.corner[2]), xy(w.corner[3])}
                          : std::pair{xy(w.corner[0]), xy(w.corner[1])};
  };
  auto left = [](const WallElem& w, bool joint_at_start) {
    return joint_at_start ? std::pair{xy(w.corner[1]), xy(w.corner[0])}
                          : std::pair{xy(w.corner[3]), xy(w.corner[2])};
  };
  const auto xr = right(x, xs), xl = left(x, xs), pr = right(p, ps), pl = left(p, ps);
  const std::optional<Xy> z1 = lines_cross(xr.first, xr.second, pl.first, pl.second);
  const std::optional<Xy> z2 = lines_cross(xl.first, xl.second, pr.first, pr.second);
  if (!z1 || !z2) return false;
  // The right face's corner at the joint gets the point on it.
  auto fitted = [](const WallElem& w, bool joint_at_start, Xy on_right, Xy on_left) {
    std::unique_ptr<WallElem> f = work_copy(w);
    set_plan(*f, joint_at_start ? 3 : 1, on_right);
    set_plan(*f, joint_at_start ? 0 : 2, on_left);
    return f;
  };
  std::unique_ptr<WallElem> fx = fitted(x, xs, *z1, *z2), fp = fitted(p, ps, *z2, *z1);
  if (same_plan(*fx, x) && same_plan(*fp, p)) return false;
  if (!fit_sound(x, *fx) || !fit_sound(p, *fp)) return false;
  for (int k = 0; k < 8; ++k) {
    x.corner[k] = fx->corner[k];
    p.corner[k] = fp->corner[k];
  }
  return true;
}

// Where an end of a lay on a side of b: which end of a, and whether on a
// long face of b (a T joint) or on an end face (a corner), and on which.
struct EndOnSide {
  uint8_t end;
  bool on_face;
  uint8_t partner_end;  // the end face of b, for a corner
  int side;             // the side of b it lay on
};
std::optional<EndOnSide> end_on_face(const WallElem& a, const WallElem& b) {
  const int ends[2][2] = {{3, 0}, {1, 2}};
  const double tol = on_side_tolerance(a, b);
  for (uint8_t end : {WALL_START, WALL_END}) {
    const Point3 &s = a.corner[ends[end][0]], &t = a.corner[ends[end][1]];
    for (int side = 0; side < 4; ++side) {
      const Point3 &c = b.corner[side], &d = b.corner[(side + 1) % 4];
      // Side 1 is b's end face, side 3 its start face.
      if (lies_on_side(Point2{s.x, s.y, 0}, Point2{t.x, t.y, 0}, c, d, tol))
        return EndOnSide{end, side % 2 == 0, side == 1 ? WALL_END : WALL_START, side};
    }
  }
  return std::nullopt;
}

// The corner a and b make, where their plans overlap at their ends. Walls
// that abut (one stopped at the other's face) are connected by their sides,
// which already gives the corner and keeps the outlines drawings hold;
// walls that touch only at a point are not connected at all.
std::optional<WallCorner> corner_of(const WallElem& a, const WallElem& b, WallOverlap overlap) {
  if (overlap != WallOverlap::CROSSING) return std::nullopt;
  return wall_corner_of(a, b);
}

// The T joint a and b make where one stands on the other's face at a slant;
// one standing square on it is connected by the sides it lies on.
std::optional<WallTee> tee_of(const WallElem& a, const WallElem& b, WallOverlap overlap) {
  if (overlap == WallOverlap::NESTED) return std::nullopt;
  if (overlap == WallOverlap::NONE && (end_on_face(a, b) || end_on_face(b, a))) return std::nullopt;
  return wall_tee_of(a, b);
}

// Whether side (0 or 2) of p, on which x's end lay, is the long face of p
// that x's axis meets first from its other end; not so where x ran on
// through p to its far face.
bool on_near_face(const WallElem& x, uint8_t end, const WallElem& p, int side) {
  const Xy s = start_mid(x), e = end_mid(x);
  const Xy stay = end == WALL_START ? e : s, joint = end == WALL_START ? s : e;
  const Xy dir{joint.x - stay.x, joint.y - stay.y};
  // How far along x's axis each long face of p lies.
  auto along = [&](int k) {
    const Xy m{(p.corner[k].x + p.corner[k + 1].x) / 2, (p.corner[k].y + p.corner[k + 1].y) / 2};
    return (m.x - stay.x) * dir.x + (m.y - stay.y) * dir.y;
  };
  return along(side) <= along(2 - side);
}

// Whether q lies in the plan of w or within TOUCH of it.
bool in_or_at(Xy q, const WallElem& w) {
  if (inside(q, w)) return true;
  for (int i = 0; i < 4; ++i)
    if (dist_to_segment(q, xy(w.corner[i]), xy(w.corner[(i + 1) % 4])) <= TOUCH) return true;
  return false;
}

// The corners of x's start face (3 and 0) or end face (1 and 2).
std::pair<int, int> end_corners(uint8_t end) { return end == WALL_START ? std::pair{3, 0} : std::pair{1, 2}; }

// Whether x's end face lies wholly in or at the plan of p.
bool end_face_within(const WallElem& x, uint8_t end, const WallElem& p) {
  const auto [a, b] = end_corners(end);
  return in_or_at(xy(x.corner[a]), p) && in_or_at(xy(x.corner[b]), p);
}

// Whether an end face of x lies wholly in or at the plan of p.
bool end_within(const WallElem& x, const WallElem& p) {
  return end_face_within(x, WALL_START, p) || end_face_within(x, WALL_END, p);
}

// Whether a corner of x's end face lies in or at the plan of p.
bool end_meets(const WallElem& x, uint8_t end, const WallElem& p) {
  const auto [a, b] = end_corners(end);
  return in_or_at(xy(x.corner[a]), p) || in_or_at(xy(x.corner[b]), p);
}

// The end of x to fit to p after the edit: the end that met p before it,
// unless only x's other end meets p now, because the edit turned x round
// or carried p over x's other end. Never a guess from distances: a
// partner carried past x's middle still cuts x at the end it met.
uint8_t end_to_fit(const WallElem& x, uint8_t was, const WallElem& p) {
  const uint8_t other = other_end(was);
  return !end_meets(x, was, p) && end_meets(x, other, p) ? other : was;
}

// A refit that cannot finish: the edit is taken back whole, and the user
// told. Without memory even for the message's text, only the message is
// left out.
void give_up_edit() {
  undo_cancel_newest();
  try {
    ui().msgbox_error(nls_translate(
        nls_mark("The walls could not be joined again for lack of memory: the edit was undone.")));
  } catch (const std::bad_alloc&) {
  }
}

bool any_corner_marked(const WallElem& w) {
  for (const Point3& c : w.corner)
    if (c.mark == 1) return true;
  return false;
}

}  // namespace

WallPlanCorners wall_band_corners(double sx, double sy, double ex, double ey, double h) {
  const double a = geom_angle(sx, sy, ex, ey);
  const double rx = std::sin(a), ry = -std::cos(a);  // right-hand normal of the direction
  return {Point2{sx + h * rx, sy + h * ry, 0}, Point2{ex + h * rx, ey + h * ry, 0},
          Point2{ex - h * rx, ey - h * ry, 0}, Point2{sx - h * rx, sy - h * ry, 0}};
}

WallPlanCorners wall_corners_from_axis(double sx, double sy, double ex, double ey, double h) {
  return wall_band_corners(sx, sy, ex, ey, h);
}

void wall_outline_quad(double x0, double y0, double x1, double y1, double x2, double y2, double x3, double y3,
                       WallSegment out[4]) {
  const Xy c[4] = {{x0, y0}, {x1, y1}, {x2, y2}, {x3, y3}};
  for (int i = 0; i < 4; ++i) out[i] = segment(c[i], c[(i + 1) % 4]);
}

WallElem* opening_cut_wall(const Point3 (&box)[8], int kind, int style, double sill, double height,
                           double stop_width, double stop_depth, int quadrant, WallElem* wall) {
  if (!wall) return wall;
  try {
    return cut(box, kind, style, sill, height, stop_width, stop_depth, quadrant, wall);
  } catch (const std::bad_alloc&) {
    return wall;
  }
}

WallElem* wall_recut_openings(WallElem* wall, const std::vector<bool>& recut_flags) {
  if (!wall || recut_flags.size() != wall->openings.size()) return wall;
  try {
    return recut(wall, recut_flags);
  } catch (const std::bad_alloc&) {
    return wall;
  }
}

bool wall_outline_close_gaps(const WallElem& w, const std::vector<bool>& flags,
                             std::vector<WallSegment>& segs) {
  if (flags.size() != w.openings.size()) return false;
  try {
    std::vector<WallSegment> work = w.segments;
    for (std::size_t i = 0; i < flags.size(); ++i)
      if (flags[i] && !uncut(work, w.openings[i], w)) return false;
    segs = std::move(work);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool wall_outline_cut_box(const Point3 (&box)[8], double stop_width, double stop_depth,
                          std::vector<WallSegment>& segs) {
  try {
    std::vector<WallSegment> next;
    if (!cut_outline(box, stop_width, stop_depth, segs, next)) return false;
    segs = std::move(next);
    return true;
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool wall_openings_fit_corners(const WallElem& w) {
  if (std::none_of(w.openings.begin(), w.openings.end(),
                   [](const WallOpening& o) { return o.kind != OPENING_REMOVED; }))
    return true;
  std::vector<WallSegment> segs(4);
  wall_outline_quad(w.corner[0].x, w.corner[0].y, w.corner[1].x, w.corner[1].y, w.corner[2].x, w.corner[2].y,
                    w.corner[3].x, w.corner[3].y, segs.data());
  for (const WallOpening& o : w.openings)
    if (o.kind != OPENING_REMOVED && !wall_outline_cut_box(o.corner, o.stop_width, o.stop_depth, segs))
      return false;
  return true;
}

WallElem* wall_rebuild_outline(WallElem* wall) {
  WallElem* current = nullptr;
  try {
    // The whole outline is worked out first: an opening that does not fit
    // the plain outline leaves the wall as it is.
    std::vector<WallSegment> segs = quad_of(*wall), next;
    std::vector<WallOpening> ops;
    for (WallOpening o : wall->openings) {
      if (o.kind == OPENING_REMOVED) continue;
      if (!cut_outline(o.corner, o.stop_width, o.stop_depth, segs, next)) return nullptr;
      segs.swap(next);
      o.reserved = 0;
      ops.push_back(o);
    }
    current = append_like(*wall, segs, ops);
  } catch (const std::bad_alloc&) {
    return wall;  // no memory for the copy: the wall stays as it was
  }
  redraw().input_cursor_toggle();
  redraw().draw_element(DRAW_ERASE, wall);
  remove_element(wall);
  redraw().draw_last_element(DRAW_NORMAL);
  redraw().input_cursor_toggle();
  return current;
}

int wall_pair_apart(const WallElem& a, const WallElem& b) {
  const WallBox p = grown_box(a, 0.01), q = grown_box(b, 0.01);
  if (p.xmin > q.xmax || q.xmin > p.xmax || p.ymin > q.ymax || q.ymin > p.ymax) return 1;
  const double a_low = z_sum(a, 0), a_high = z_sum(a, 4);
  const double b_low = z_sum(b, 0), b_high = z_sum(b, 4);
  if (a_low >= b_high || a_high <= b_low) return 1;
  return 0;
}

std::optional<std::vector<WallSegment>> wall_connected_outline(const WallElem& a, const WallElem& b) {
  if (wall_pair_apart(a, b) == 1 || a.segments.empty()) return std::nullopt;
  // Walls that overlap keep what lies outside each other; a wall wholly
  // within another is left alone. Walls that meet at their ends make a
  // corner, however they overlap.
  const WallOverlap overlap = wall_plan_overlap(a, b);
  if (const std::optional<WallCorner> corner = corner_of(a, b, overlap)) {
    std::vector<WallSegment> segs = wall_corner_outline(a, *corner, a.segments);
    if (wall_outline_equal(segs, a.segments)) return std::nullopt;
    return segs;
  }
  if (const std::optional<WallTee> tee = tee_of(a, b, overlap)) {
    std::vector<WallSegment> segs = wall_tee_outline(a, *tee, a.segments);
    if (wall_outline_equal(segs, a.segments)) return std::nullopt;
    return segs;
  }
  switch (overlap) {
    case WallOverlap::NESTED:
      return std::nullopt;
    case WallOverlap::CROSSING:
      return wall_outline_outside(a, b);
    case WallOverlap::NONE:
      break;
  }
  std::size_t match = a.segments.size();
  int k = 0;
  const double tol = on_side_tolerance(a, b);
  for (std::size_t i = 0; i < a.segments.size() && match == a.segments.size(); ++i) {
    const WallSegment& g = a.segments[i];
    for (int side = 0; side < 4; ++side) {
      const Point3 &c = b.corner[side], &d = b.corner[(side + 1) % 4];
      if (lies_on_side(g.start, g.end, c, d, tol)) {
        match = i;
        k = side;
        break;
      }
    }
  }
  if (match == a.segments.size()) return std::nullopt;

  // A vector, not a fixed list: a wall with many openings has many segments.
  std::vector<WallSegment> out;
  out.reserve(a.segments.size() + 1);
  for (std::size_t i = 0; i < a.segments.size(); ++i)
    if (i != match) out.push_back(a.segments[i]);
  add_side_pieces(a.segments[match], b, k, out);
  return out;
}

// Outlines of fewer segments are searched in order, without an index.
constexpr std::size_t JOIN_INDEX_FROM = 32;

WallOutlineJoin::WallOutlineJoin(const WallElem& a, std::vector<WallSegment> segs, std::size_t partners)
    : a_(a) {
  const double len = std::hypot(a.corner[1].x - a.corner[0].x, a.corner[1].y - a.corner[0].y);
  ox_ = a.corner[0].x;
  oy_ = a.corner[0].y;
  if (len > 0.0 && std::isfinite(len)) {
    dx_ = (a.corner[1].x - a.corner[0].x) / len;
    dy_ = (a.corner[1].y - a.corner[0].y) / len;
  }
  double umax = 0.0, scale = 0.0;
  for (int k = 0; k < 4; ++k) {
    const double u = along(Point2{a.corner[k].x, a.corner[k].y, 0});
    umin_ = k == 0 ? u : std::min(umin_, u);
    umax = k == 0 ? u : std::max(umax, u);
    scale = std::max({scale, std::fabs(a.corner[k].x), std::fabs(a.corner[k].y)});
  }
  // Rounding of the places along the axis, far from the origin.
  margin_ = 1e-9 * (1.0 + scale);
  // About two buckets for each segment the outline will have.
  const std::size_t want = 2 * (segs.size() + 2 * partners);
  while (count_ < want && count_ < (1u << 20)) count_ *= 2;
  width_ = (umax - umin_) / count_;
  if (!(width_ > 0.0) || !std::isfinite(width_)) count_ = 1;
  reset(std::move(segs));
}

void WallOutlineJoin::index() {
  nodes_.assign(2 * static_cast<std::size_t>(count_), {});
  range_.resize(segs_.size());
  indexed_ = true;
  for (uint32_t id = 0; id < segs_.size(); ++id) {
    if (!live_[id]) continue;
    range_[id] = buckets(along(segs_[id].start), along(segs_[id].end));
    place(id, true);
  }
}

double WallOutlineJoin::along(const Point2& p) const { return (p.x - ox_) * dx_ + (p.y - oy_) * dy_; }

std::pair<uint32_t, uint32_t> WallOutlineJoin::buckets(double u0, double u1) const {
  if (count_ == 1 || !std::isfinite(u0) || !std::isfinite(u1)) return {0, count_ - 1};
  auto at = [&](double u) {
    const double f = (u - umin_) / width_;
    if (!(f > 0.0)) return uint32_t{0};
    if (f >= count_) return count_ - 1;
    return static_cast<uint32_t>(f);
  };
  return {at(std::min(u0, u1)), at(std::max(u0, u1))};
}

void WallOutlineJoin::place_at(std::size_t node, uint32_t lo, uint32_t hi, uint32_t id, bool add, uint32_t l,
                               uint32_t r) {
  if (r < lo || l > hi) return;
  if (l <= lo && hi <= r) {
    std::vector<uint32_t>& v = nodes_[node];
    if (add) {
      v.push_back(id);
    } else {
      auto it = std::find(v.begin(), v.end(), id);
      if (it != v.end()) {
        *it = v.back();
        v.pop_back();
      }
    }
    return;
  }
  const uint32_t mid = lo + (hi - lo) / 2;
  place_at(2 * node, lo, mid, id, add, l, r);
  place_at(2 * node + 1, mid + 1, hi, id, add, l, r);
}

void WallOutlineJoin::place(uint32_t id, bool add) {
  place_at(1, 0, count_ - 1, id, add, range_[id].first, range_[id].second);
}

void WallOutlineJoin::find_at(std::size_t node, uint32_t lo, uint32_t hi, uint32_t l, uint32_t r,
                              std::vector<uint32_t>& out) const {
  if (r < lo || l > hi) return;
  out.insert(out.end(), nodes_[node].begin(), nodes_[node].end());
  if (lo == hi) return;
  const uint32_t mid = lo + (hi - lo) / 2;
  find_at(2 * node, lo, mid, l, r, out);
  find_at(2 * node + 1, mid + 1, hi, l, r, out);
}

void WallOutlineJoin::reset(std::vector<WallSegment> segs) {
  segs_ = std::move(segs);
  live_.assign(segs_.size(), 1);
  range_.clear();
  nodes_.clear();
  indexed_ = false;
  if (segs_.size() >= JOIN_INDEX_FROM) index();
}

bool WallOutlineJoin::propose(const WallElem& b) {
  whole_ = false;
  pieces_.clear();
  std::vector<WallSegment> now;
  if (wall_pair_apart(a_, b) == 1) return false;
  const WallOverlap overlap = wall_plan_overlap(a_, b);
  if (const std::optional<WallCorner> corner = corner_of(a_, b, overlap)) {
    const std::vector<WallSegment> now_segs = outline();
    std::vector<WallSegment> segs = wall_corner_outline(a_, *corner, now_segs);
    if (wall_outline_equal(segs, now_segs)) return false;
    whole_ = true;
    pieces_ = std::move(segs);
    return true;
  }
  if (const std::optional<WallTee> tee = tee_of(a_, b, overlap)) {
    const std::vector<WallSegment> now_segs = outline();
    std::vector<WallSegment> segs = wall_tee_outline(a_, *tee, now_segs);
    if (wall_outline_equal(segs, now_segs)) return false;
    whole_ = true;
    pieces_ = std::move(segs);
    return true;
  }
  switch (overlap) {
    case WallOverlap::NESTED:
      return false;
    case WallOverlap::CROSSING: {
      // Rare: the whole outline is worked out anew.
      std::unique_ptr<WallElem> work = work_copy(a_);
      work->segments = outline();
      std::optional<std::vector<WallSegment>> s = wall_connected_outline(*work, b);
      if (!s) return false;
      whole_ = true;
      pieces_ = std::move(*s);
      return true;
    }
    case WallOverlap::NONE:
      break;
  }
  // A segment on a side of b overlaps it along a's axis: only the segments
  // whose places along the axis come within a few tolerances of b's are
  // looked at, in the outline's order.
  const double tol = on_side_tolerance(a_, b);
  double u0 = along(Point2{b.corner[0].x, b.corner[0].y, 0}), u1 = u0;
  for (int k = 1; k < 4; ++k) {
    const double u = along(Point2{b.corner[k].x, b.corner[k].y, 0});
    u0 = std::min(u0, u);
    u1 = std::max(u1, u);
  }
  std::vector<uint32_t> near;
  if (indexed_) {
    const double m = 4 * tol + margin_;
    const auto [l, r] = buckets(u0 - m, u1 + m);
    find_at(1, 0, count_ - 1, l, r, near);
    std::sort(near.begin(), near.end());
  } else {
    // A short outline is simply searched in order.
    near.resize(segs_.size());
    for (uint32_t id = 0; id < segs_.size(); ++id) near[id] = id;
  }
  std::size_t match = segs_.size();
  int k = 0;
  for (uint32_t id : near) {
    if (!live_[id]) continue;
    const WallSegment& g = segs_[id];
    for (int side = 0; side < 4 && match == segs_.size(); ++side)
      if (lies_on_side(g.start, g.end, b.corner[side], b.corner[(side + 1) % 4], tol)) {
        match = id;
        k = side;
      }
    if (match != segs_.size()) break;
  }
  if (match == segs_.size()) return false;
  match_ = static_cast<uint32_t>(match);
  add_side_pieces(segs_[match], b, k, pieces_);
  return true;
}

void WallOutlineJoin::commit() {
  if (whole_) {
    reset(std::move(pieces_));
  } else {
    live_[match_] = 0;
    if (indexed_) place(match_, false);
    for (const WallSegment& g : pieces_) {
      const auto id = static_cast<uint32_t>(segs_.size());
      segs_.push_back(g);
      live_.push_back(1);
      if (!indexed_) continue;
      range_.push_back(buckets(along(g.start), along(g.end)));
      place(id, true);
    }
    if (!indexed_ && segs_.size() >= JOIN_INDEX_FROM) index();
  }
  whole_ = false;
  pieces_.clear();
}

std::vector<const WallOpening*> WallOutlineJoin::openings_losing_room(const WallElem& b) const {
  std::vector<const WallOpening*> out;
  if (whole_) {
    for (const WallOpening& o : a_.openings)
      if (o.kind != OPENING_REMOVED && !opening_fits(o, pieces_)) out.push_back(&o);
    return out;
  }
  // The stretch along a's axis where b stands: only there does the outline
  // lose anything.
  double b0 = along(Point2{b.corner[0].x, b.corner[0].y, 0}), b1 = b0;
  for (int k = 1; k < 4; ++k) {
    const double u = along(Point2{b.corner[k].x, b.corner[k].y, 0});
    b0 = std::min(b0, u);
    b1 = std::max(b1, u);
  }
  const WallSegment& g = segs_[match_];
  const double m = 4 * on_side_tolerance(a_, b) + margin_;
  for (const WallOpening& o : a_.openings) {
    if (o.kind == OPENING_REMOVED) continue;
    // The opening's stretch along the axis, its stop's width on either side.
    double u0 = along(Point2{o.corner[0].x, o.corner[0].y, 0}), u1 = u0;
    for (int k = 1; k < 4; ++k) {
      const double u = along(Point2{o.corner[k].x, o.corner[k].y, 0});
      u0 = std::min(u0, u);
      u1 = std::max(u1, u);
    }
    u0 -= o.stop_width + m;
    u1 += o.stop_width + m;
    if (u1 < b0 || u0 > b1) continue;
    const Xy c0{o.corner[0].x, o.corner[0].y}, c1{o.corner[1].x, o.corner[1].y};
    const Xy c2{o.corner[2].x, o.corner[2].y}, c3{o.corner[3].x, o.corner[3].y};
    if (!overlaps(c0, c1, g) && !overlaps(c2, c3, g)) continue;
    // Cut again into the proposed outline's segments along it.
    std::vector<WallSegment> local = pieces_;
    if (indexed_) {
      std::vector<uint32_t> near;
      const auto [l, r] = buckets(u0, u1);
      find_at(1, 0, count_ - 1, l, r, near);
      std::sort(near.begin(), near.end());
      near.erase(std::unique(near.begin(), near.end()), near.end());
      for (uint32_t id : near)
        if (live_[id] && id != match_) local.push_back(segs_[id]);
    } else {
      for (std::size_t id = 0; id < segs_.size(); ++id)
        if (live_[id] && id != match_) local.push_back(segs_[id]);
    }
    if (!opening_fits(o, local)) out.push_back(&o);
  }
  return out;
}

std::vector<WallSegment> WallOutlineJoin::outline() const {
  std::vector<WallSegment> out;
  for (std::size_t i = 0; i < segs_.size(); ++i)
    if (live_[i]) out.push_back(segs_[i]);
  return out;
}

std::vector<WallSegment> WallOutlineJoin::proposed_outline() const {
  if (whole_) return pieces_;
  std::vector<WallSegment> out;
  for (std::size_t i = 0; i < segs_.size(); ++i)
    if (live_[i] && i != match_) out.push_back(segs_[i]);
  out.insert(out.end(), pieces_.begin(), pieces_.end());
  return out;
}

bool wall_joined(const WallElem& a, const WallElem& b) {
  try {
    return joined(a, b);
  } catch (const std::bad_alloc&) {
    return false;
  }
}

bool wall_joint_blocked_by_opening(const WallElem& a, const WallElem& b) {
  try {
    for (const auto& [w, other] : {std::pair{&a, &b}, std::pair{&b, &a}}) {
      if (std::none_of(w->openings.begin(), w->openings.end(),
                       [](const WallOpening& o) { return o.kind != OPENING_REMOVED; }))
        continue;
      // A wall with many openings and many partners is asked once for each
      // partner: only the openings where the partner stands are cut again.
      std::vector<WallSegment> quad = quad_of(*w);
      WallOutlineJoin join(*w, quad, 0);
      if (!join.propose(*other)) continue;
      // An opening its own outline cannot hold is no reason to keep walls apart.
      for (const WallOpening* o : join.openings_losing_room(*other))
        if (opening_fits(*o, quad)) return true;
    }
  } catch (const std::bad_alloc&) {
    return false;
  }
  return false;
}

namespace {

// The walls of the list in list order, kept up to date from the list's
// journal: an edit of a few elements on a large drawing then costs the
// walls, not a walk over every element.
struct WallList {
  bool valid = false;
  uint32_t epoch = 0;
  uint64_t journal_at = 0;
  uint32_t newest = 0;  // the highest order looked at
  std::vector<WallElem*> walls;
  std::vector<uint32_t> orders;  // of walls, growing
};

WallList& wall_list() {
  static WallList* list = new WallList;
  return *list;
}

// Takes out the walls that left the list since the last look; false when
// the journal no longer holds all of it.
bool follow_journal(WallList& list) {
  if (elem_journal_end - list.journal_at > ELEM_JOURNAL_SIZE) return false;
  bool gone = false;
  ElemJournalEntry j;
  for (uint64_t p = list.journal_at; p < elem_journal_end; ++p) {
    if (!elem_journal_entry(p, &j)) return false;
    if (!j.removed || j.kind != ELEM_WALL || j.order > list.newest) continue;
    const auto it = std::lower_bound(list.orders.begin(), list.orders.end(), j.order);
    if (it == list.orders.end() || *it != j.order) continue;
    list.walls[static_cast<std::size_t>(it - list.orders.begin())] = nullptr;
    gone = true;
  }
  if (gone) {
    std::size_t k = 0;
    for (std::size_t i = 0; i < list.walls.size(); ++i)
      if (list.walls[i]) {
        list.walls[k] = list.walls[i];
        list.orders[k++] = list.orders[i];
      }
    list.walls.resize(k);
    list.orders.resize(k);
  }
  return true;
}

std::vector<WallElem*> all_walls() {
  WallList& list = wall_list();
  if (!list.valid || list.epoch != elem_list_epoch || !follow_journal(list)) {
    list = WallList{};
    list.valid = true;
    list.epoch = elem_list_epoch;
  }
  list.journal_at = elem_journal_end;
  // The elements appended since: a run at the end of the list.
  ElemHeader* first = nullptr;
  for (ElemHeader* e = elem_list_tail; e && e->order > list.newest; e = e->previous) first = e;
  try {
    for (ElemHeader* e = first; e; e = e->next) {
      if (auto* w = elem_as<WallElem>(e)) {
        list.walls.push_back(w);
        list.orders.push_back(w->order);
      }
      list.newest = e->order;
    }
    return list.walls;
  } catch (const std::bad_alloc&) {
    list.valid = false;  // looked at again from the start
    throw;
  }
}

// wall_joints_of_marked over walls, all walls of the drawing in list order.
WallJointPlan joints_of_marked(const std::vector<WallElem*>& walls) {
  WallJointPlan plan;
  JoinCache cache;
  auto joined_pair = [&cache](const WallElem& a, const WallElem& b) {
    try {
      return joined(a, b, &cache);
    } catch (const std::bad_alloc&) {
      return false;
    }
  };
  // What the edit does to each wall: carries it whole (marked), moves some
  // of its corners (a stretch), or leaves it. Walls carried together keep
  // their joints as they are; every other joint of a wall the edit changes
  // is fitted again.
  enum Change : uint8_t { STILL, CARRIED, STRETCHED };
  std::vector<uint8_t> change(walls.size(), STILL);
  bool any = false;
  for (std::size_t i = 0; i < walls.size(); ++i) {
    if (walls[i]->mark == 1)
      change[i] = CARRIED;
    else if (any_corner_marked(*walls[i]))
      change[i] = STRETCHED;
    any = any || change[i] != STILL;
  }
  // Walls carried together keep their joints: with nothing left behind
  // and nothing stretched there is nothing to fit.
  if (!any || std::all_of(change.begin(), change.end(), [](uint8_t c) { return c == CARRIED; })) return plan;
  // The pairs of walls to look at, (i, j) with i changed, in the order of
  // a walk over i and then j: where nothing is stretched, only a carried
  // wall and one left behind; the smaller of the two sets is indexed and
  // the other asks it, so that walls carried together are never compared.
  const bool stretch = std::any_of(change.begin(), change.end(), [](uint8_t c) { return c == STRETCHED; });
  std::optional<WallIndex> all_index;
  auto index_of_all = [&]() -> const WallIndex& {
    if (!all_index) all_index.emplace(walls);
    return *all_index;
  };
  std::vector<std::pair<std::size_t, std::size_t>> pairs;
  if (stretch) {
    for (std::size_t i = 0; i < walls.size(); ++i) {
      if (change[i] == STILL) continue;
      for (std::size_t j : index_of_all().near(*walls[i], TOUCH)) {
        if (j == i || (change[i] == CARRIED && change[j] == CARRIED)) continue;
        // A pair of changed walls is looked at from the first of them.
        if (change[j] != STILL && j < i) continue;
        pairs.emplace_back(i, j);
      }
    }
  } else {
    std::vector<std::size_t> carried, still;
    for (std::size_t i = 0; i < walls.size(); ++i) (change[i] == CARRIED ? carried : still).push_back(i);
    const bool ask_still = carried.size() < still.size();
    const std::vector<std::size_t>& indexed = ask_still ? carried : still;
    const std::vector<std::size_t>& asking = ask_still ? still : carried;
    std::vector<WallElem*> subset;
    subset.reserve(indexed.size());
    for (std::size_t k : indexed) subset.push_back(walls[k]);
    const WallIndex index(subset);
    for (std::size_t a : asking)
      for (std::size_t k : index.near(*walls[a], TOUCH)) {
        const std::size_t b = indexed[k];
        pairs.push_back(ask_still ? std::pair{b, a} : std::pair{a, b});
      }
    std::sort(pairs.begin(), pairs.end());
  }
  // A stretched wall gets the outline of its new corners in any case.
  std::vector<bool> affected(walls.size(), false);
  for (std::size_t i = 0; i < walls.size(); ++i) affected[i] = change[i] == STRETCHED;
  for (const auto& [i, j] : pairs) {
    if (walls[i]->layer != walls[j]->layer || !joined_pair(*walls[i], *walls[j])) continue;
    affected[i] = affected[j] = true;
    for (const auto& [a, b] : {std::pair{walls[i], walls[j]}, std::pair{walls[j], walls[i]}}) {
      const std::optional<EndOnSide> at = end_on_face(*a, *b);
      // A corner is fitted once, from either wall.
      if (!at || !(at->on_face || a == walls[i])) continue;
      WallJointPlan::End end{a, b, at->on_face};
      end.end = at->end;
      end.partner_end = at->partner_end;
      end.through = at->on_face && !on_near_face(*a, at->end, *b, at->side);
      plan.ends.push_back(end);
    }
  }
  for (std::size_t i = 0; i < walls.size(); ++i) {
    if (!affected[i]) continue;
    WallJointPlan::Wall entry{walls[i], {}};
    for (std::size_t j : index_of_all().near(*walls[i], TOUCH))
      if (j != i && walls[j]->layer == walls[i]->layer && joined_pair(*walls[i], *walls[j]))
        entry.partners.push_back(walls[j]);
    plan.walls.push_back(std::move(entry));
  }
  return plan;
}

// Whether boxes a and b, each grown by pad, overlap, as the wall index
// finds them: a box that is no place is near every other.
bool boxes_near(const WallBox& a, const WallBox& b, double pad) {
  for (double v : {a.xmin, a.ymin, a.xmax, a.ymax, b.xmin, b.ymin, b.xmax, b.ymax})
    if (!std::isfinite(v)) return true;
  return !(a.xmin - pad > b.xmax + pad || a.xmax + pad < b.xmin - pad || a.ymin - pad > b.ymax + pad ||
           a.ymax + pad < b.ymin - pad);
}

// The walls of the list, in list order, that the joints of the marked walls
// can concern when no corner is marked: the marked walls, the walls near
// them (which may be joined to them) and the walls near those (which may
// be their partners). Each wall is looked at by its box only.
std::vector<WallElem*> walls_near_marked() {
  const std::vector<WallElem*> walls = all_walls();
  std::vector<WallBox> boxes;
  boxes.reserve(walls.size());
  std::vector<uint8_t> in(walls.size(), 0);
  std::vector<WallBox> ring;  // the boxes of the walls taken in last
  for (std::size_t i = 0; i < walls.size(); ++i) {
    boxes.push_back(wall_plan_box(*walls[i]));
    if (walls[i]->mark != 1) continue;
    in[i] = 1;
    ring.push_back(boxes[i]);
  }
  for (int hop = 0; hop < 2 && !ring.empty(); ++hop) {
    WallBox all = ring[0];
    for (const WallBox& b : ring) {
      all.xmin = std::min(all.xmin, b.xmin);
      all.ymin = std::min(all.ymin, b.ymin);
      all.xmax = std::max(all.xmax, b.xmax);
      all.ymax = std::max(all.ymax, b.ymax);
    }
    const bool place = std::all_of(ring.begin(), ring.end(), [](const WallBox& b) {
      return std::isfinite(b.xmin) && std::isfinite(b.ymin) && std::isfinite(b.xmax) && std::isfinite(b.ymax);
    });
    std::vector<WallBox> next;
    for (std::size_t i = 0; i < walls.size(); ++i) {
      if (in[i] || (place && !boxes_near(boxes[i], all, TOUCH))) continue;
      if (std::none_of(ring.begin(), ring.end(),
                       [&](const WallBox& b) { return boxes_near(boxes[i], b, TOUCH); }))
        continue;
      in[i] = 1;
      next.push_back(boxes[i]);
    }
    ring = std::move(next);
  }
  std::vector<WallElem*> out;
  for (std::size_t i = 0; i < walls.size(); ++i)
    if (in[i]) out.push_back(walls[i]);
  return out;
}

}  // namespace

WallJointPlan wall_joints_of_marked() {
  // With no point marked no wall is stretched: only the marked walls and
  // their neighbours need a look.
  return joints_of_marked(elem_point_marks_maybe ? all_walls() : walls_near_marked());
}

void wall_joints_drop_marked(WallJointPlan& plan) {
  std::erase_if(plan.walls, [](const WallJointPlan::Wall& w) { return w.wall->mark == 1; });
  for (WallJointPlan::Wall& w : plan.walls)
    std::erase_if(w.partners, [](const WallElem* p) { return p->mark == 1; });
  std::erase_if(plan.ends,
                [](const WallJointPlan::End& e) { return e.wall->mark == 1 || e.partner->mark == 1; });
}

void wall_joints_replace(WallJointPlan& plan, WallElem* old, const std::vector<WallElem*>& by) {
  std::vector<WallJointPlan::Wall> walls;
  for (WallJointPlan::Wall& w : plan.walls) {
    std::vector<WallElem*> partners;
    for (WallElem* p : w.partners)
      if (p == old)
        partners.insert(partners.end(), by.begin(), by.end());
      else
        partners.push_back(p);
    if (w.wall != old) {
      walls.push_back({w.wall, std::move(partners)});
      continue;
    }
    for (WallElem* n : by) walls.push_back({n, partners});
  }
  plan.walls = std::move(walls);
  std::vector<WallJointPlan::End> ends;
  for (const WallJointPlan::End& e : plan.ends) {
    if (e.wall != old && e.partner != old) {
      ends.push_back(e);
      continue;
    }
    for (WallElem* n : by) {
      WallJointPlan::End f = e;
      if (f.wall == old) f.wall = n;
      if (f.partner == old) f.partner = n;
      if (f.changed == old) f.changed = n;
      ends.push_back(f);
    }
  }
  plan.ends = std::move(ends);
}

void wall_joints_settle(WallJointPlan& plan, const std::vector<WallElem*>& changed, bool fit_changed) {
  plan.fit_changed = fit_changed;
  auto is_changed = [&changed](const WallElem* w) {
    return std::find(changed.begin(), changed.end(), w) != changed.end();
  };
  // A joint between two changed walls is what the tool made of it.
  std::erase_if(plan.ends,
                [&](const WallJointPlan::End& e) { return is_changed(e.wall) && is_changed(e.partner); });
  for (WallJointPlan::End& e : plan.ends)
    if (is_changed(e.wall))
      e.changed = e.wall;
    else if (is_changed(e.partner))
      e.changed = e.partner;
}

WallCopyJoints wall_copy_joints() {
  WallCopyJoints j;
  // One list of walls serves both. With no point marked only the marked
  // walls and their neighbours can be joined to the copies: the rest of a
  // large drawing is never looked at.
  const std::vector<WallElem*> walls = elem_point_marks_maybe ? all_walls() : walls_near_marked();
  for (WallElem* w : walls)
    if (w->mark == 1) j.originals.push_back(w);
  if (!j.originals.empty()) j.plan = joints_of_marked(walls);
  return j;
}

WallJointPlan wall_joints_of_copies(const WallCopyJoints& joints,
                                    const std::vector<std::vector<WallElem*>>& sets) {
  WallJointPlan plan;
  plan.copies = true;
  if (joints.plan.walls.empty()) return plan;
  std::unordered_map<const WallElem*, std::size_t> original;
  for (std::size_t i = 0; i < joints.originals.size(); ++i) original[joints.originals[i]] = i;
  std::vector<const std::vector<WallElem*>*> usable;
  for (const std::vector<WallElem*>& s : sets)
    if (s.size() == joints.originals.size()) usable.push_back(&s);
  // The walls the originals were joined to keep the joints they have now
  // (with the originals, with earlier copies, with each other).
  const std::vector<WallElem*> walls = all_walls();
  const WallIndex index(walls);
  // Each copy is joined to the walls its original was joined to and to the
  // copies of them made with it; those walls to every copy.
  for (const WallJointPlan::Wall& w : joints.plan.walls) {
    auto it = original.find(w.wall);
    if (it != original.end()) {
      for (const std::vector<WallElem*>* s : usable) {
        WallJointPlan::Wall entry{(*s)[it->second], {}};
        for (WallElem* p : w.partners) {
          auto q = original.find(p);
          entry.partners.push_back(q == original.end() ? p : (*s)[q->second]);
        }
        plan.walls.push_back(std::move(entry));
      }
      continue;
    }
    WallJointPlan::Wall entry{w.wall, {}};
    for (std::size_t j : index.near(*w.wall, TOUCH))
      if (walls[j] != w.wall && walls[j]->mark != 1 && wall_joined(*w.wall, *walls[j]))
        entry.partners.push_back(walls[j]);
    for (const std::vector<WallElem*>* s : usable)
      for (WallElem* p : w.partners)
        if (auto q = original.find(p); q != original.end()) entry.partners.push_back((*s)[q->second]);
    plan.walls.push_back(std::move(entry));
  }
  // Only the copies may be fitted: the walls they meet stay joined to the
  // originals as they are.
  for (const WallJointPlan::End& e : joints.plan.ends) {
    auto it = original.find(e.wall);
    if (it == original.end() || original.count(e.partner)) continue;
    for (const std::vector<WallElem*>* s : usable) {
      WallJointPlan::End copy = e;
      copy.wall = (*s)[it->second];
      copy.changed = nullptr;
      plan.ends.push_back(copy);
    }
  }
  return plan;
}

namespace {

// One refit, worked out on copies: the drawing is changed only once every
// outline is worked out, and every wall to change is in the newest undo
// step.
class Refit {
 public:
  explicit Refit(const WallJointPlan& plan) : plan_(plan) {}

  // The plan: the joined ends fitted to their partners again, on work
  // copies of the walls whose corners change.
  void fit_ends() {
    // The ends first: a joined end that the edit left poking into its
    // partner or just short of it, or a corner turned the wrong way round,
    // is fitted to the partner again while the two still touch. Copies
    // change only themselves.
    for (const WallJointPlan::End& e : plan_.ends) {
      if (plan_.copies && e.wall->mark != 1) continue;
      if (!walls_touch(*shape(e.wall), *shape(e.partner))) {
        // The edit carried one of the two away from the other. The one
        // left follows it, shorter or longer, while its line still meets
        // it; else its end is closed where it is, and the user told.
        if (e.changed || plan_.copies || (e.wall->mark == 1) == (e.partner->mark == 1)) continue;
        WallElem x = *shape(e.wall), p = *shape(e.partner);
        if (e.on_face) {
          if (e.wall->mark == 1) continue;  // the wall moved off its partner's face
          if (fit_t(x, p, e.end, e.through, true))
            for (int k = 0; k < 8; ++k) editable(e.wall).corner[k] = x.corner[k];
          else
            ++capped_;
        } else if (fit_mitre(x, p, e.end, e.partner_end)) {
          for (int k = 0; k < 8; ++k) {
            editable(e.wall).corner[k] = x.corner[k];
            editable(e.partner).corner[k] = p.corner[k];
          }
        } else {
          ++capped_;
        }
        continue;
      }
      // The ends that met before the edit, as they lie now.
      const uint8_t wall_end = end_to_fit(*shape(e.wall), e.end, *shape(e.partner));
      const uint8_t partner_end =
          e.on_face ? e.partner_end : end_to_fit(*shape(e.partner), e.partner_end, *shape(e.wall));
      if (e.changed) {
        // A joint the tool left as it was needs no fit.
        WallElem a = *shape(e.wall), b = *shape(e.partner);
        if (e.on_face ? !fit_t(a, b, wall_end) : !fit_mitre(a, b, wall_end, partner_end)) continue;
        WallElem* changed = e.changed == e.wall ? e.wall : e.partner;
        WallElem* other = changed == e.wall ? e.partner : e.wall;
        WallElem trial = *shape(other);
        // The other wall's end that lies in or on the changed wall now: the
        // one that met it, or for the wall met, the one the tool's change
        // reached.
        const uint8_t other_end_in = other == e.wall                                       ? wall_end
                                     : end_face_within(trial, WALL_START, *shape(changed)) ? WALL_START
                                                                                           : WALL_END;
        if (end_within(trial, *shape(changed)) && fit_t(trial, *shape(changed), other_end_in)) {
          for (int k = 0; k < 8; ++k) editable(other).corner[k] = trial.corner[k];
          continue;
        }
        // The partner cannot stop at the changed wall (it runs through, or
        // an opening of its own is in the way).
        trial = *shape(changed);
        const uint8_t changed_end = changed == e.wall ? wall_end : end_nearer(trial, *shape(other));
        if (plan_.fit_changed && fit_t(trial, *shape(other), changed_end))
          for (int k = 0; k < 8; ++k) editable(changed).corner[k] = trial.corner[k];
        continue;
      }
      if (e.on_face) {
        WallElem trial = *shape(e.wall);
        if (fit_t(trial, *shape(e.partner), wall_end, e.through))
          for (int k = 0; k < 8; ++k) editable(e.wall).corner[k] = trial.corner[k];
      } else if (!plan_.copies) {
        WallElem x = *shape(e.wall), p = *shape(e.partner);
        const bool x_meets = end_meets(x, wall_end, p), p_meets = end_meets(p, partner_end, x);
        if (x_meets && p_meets) {
          if (fit_mitre(x, p, wall_end, partner_end))
            for (int k = 0; k < 8; ++k) {
              editable(e.wall).corner[k] = x.corner[k];
              editable(e.partner).corner[k] = p.corner[k];
            }
        } else if (x_meets && end_face_within(x, wall_end, p)) {
          // Carried along the other wall, away from its end: the end now
          // stands in it and is put on its face, as a T.
          if (fit_t(x, p, wall_end))
            for (int k = 0; k < 8; ++k) editable(e.wall).corner[k] = x.corner[k];
        } else if (p_meets && end_face_within(p, partner_end, x)) {
          if (fit_t(p, x, partner_end))
            for (int k = 0; k < 8; ++k) editable(e.partner).corner[k] = p.corner[k];
        }
      }
    }
  }

  // The fit: every wall's outline from the walls' new corners.
  void fit_outlines() {
    // Every outline is worked out from the walls' new corners: a wall's
    // joints depend on its partners' corners only. A joint one wall refuses
    // for its openings is left out on both sides.
    std::vector<std::vector<Partner>> partners;
    for (const WallJointPlan::Wall& entry : plan_.walls) {
      std::vector<Partner> ps;
      for (WallElem* p : entry.partners) ps.push_back({p, shape(p)});
      partners.push_back(std::move(ps));
    }
    for (std::size_t i = 0; i < plan_.walls.size(); ++i) {
      Fit f{plan_.walls[i].wall, {}, {}, true};
      std::vector<const WallElem*> refused;
      f.holds_all = joined_outline(*shape(f.wall), partners[i], {}, f.segs, f.ops, refused);
      for (const WallElem* p : refused) refused_pairs_.emplace_back(f.wall, p);
      fits_.push_back(std::move(f));
    }
    if (!refused_pairs_.empty())
      for (std::size_t i = 0; i < fits_.size(); ++i) {
        std::vector<const WallElem*> skip, refused;
        for (const auto& [a, b] : refused_pairs_) {
          if (a == fits_[i].wall) skip.push_back(b);
          if (b == fits_[i].wall) skip.push_back(a);
        }
        if (!skip.empty())
          fits_[i].holds_all =
              joined_outline(*shape(fits_[i].wall), partners[i], skip, fits_[i].segs, fits_[i].ops, refused);
      }
  }

  // Whether a wall would lose one of its openings: it holds it neither in
  // its joined outline nor in its own.
  bool loses_opening() const {
    return std::any_of(fits_.begin(), fits_.end(), [](const Fit& f) { return !f.holds_all; });
  }

  // The undo on failure: a wall the edit left is not in its undo step
  // yet. Every wall joins it before any changes, so that undo brings each
  // back as it was, or none changes: a refit done in part would leave a
  // wall joined to a partner that is not joined to it. False when one
  // cannot join it.
  bool save_for_undo() const {
    for (const Fit& f : fits_)
      if (!undo_save_element(f.wall)) return false;
    return true;
  }

  // Every wall changed as worked out, and the user told what was left out.
  void apply() {
    redraw().input_cursor_toggle();
    for (Fit& f : fits_) {
      WallElem* w = f.wall;
      // The calling tool redraws what it carried or stretched.
      const bool tool_draws = w->mark == 1 || elem_has_marked_point(w);
      if (!tool_draws) redraw().draw_element(DRAW_ERASE, w);
      if (auto it = fitted_.find(w); it != fitted_.end())
        for (int k = 0; k < 8; ++k) {
          // The corner keeps its point mark: a stretch goes on from it.
          const uint8_t mark = w->corner[k].mark;
          w->corner[k] = it->second->corner[k];
          w->corner[k].mark = mark;
        }
      w->segments = std::move(f.segs);
      w->openings = std::move(f.ops);
      elem_update_size(*w);
      elem_touch(w);
      drawing_modified = 1;
      if (!tool_draws) redraw().draw_element(DRAW_NORMAL, w);
    }
    redraw().input_cursor_toggle();
    if (!refused_pairs_.empty())
      ui().msgbox_error(nls_translate(nls_mark(
          "Some walls were not connected: an opening lies where they meet. They stay closed there.")));
    if (capped_ > 0)
      ui().msgbox_message(
          nls_translate("Message"),
          nls_translate(nls_mark("Some walls no longer reach the wall they were joined to: their "
                                 "ends were closed where they are.")));
  }

 private:
  struct Fit {
    WallElem* wall;
    std::vector<WallSegment> segs;
    std::vector<WallOpening> ops;
    bool holds_all = true;  // every opening that is not removed is in ops
  };
  const WallElem* shape(const WallElem* w) const {
    auto it = fitted_.find(w);
    return it == fitted_.end() ? w : it->second.get();
  }
  WallElem& editable(const WallElem* w) {
    std::unique_ptr<WallElem>& f = fitted_[w];
    if (!f) f = work_copy(*w);
    return *f;
  }

  const WallJointPlan& plan_;
  // Work copies of the walls whose corners the fits change.
  std::unordered_map<const WallElem*, std::unique_ptr<WallElem>> fitted_;
  std::vector<Fit> fits_;
  // Joints left out for an opening that lies where the walls meet.
  std::vector<std::pair<const WallElem*, const WallElem*>> refused_pairs_;
  // Walls whose joined end could not follow the wall it was joined to.
  int capped_ = 0;
};

// A wall the edit carried or stretched whose end now lands on a wall it
// was not joined to (in a corner, or poking through a face) is joined to
// that one too, as Connect would join them: the wall met joins the plan
// with the partners it has.
void reach_new_partners(WallJointPlan& plan) {
  if (plan.copies) return;
  std::vector<WallElem*> changed;
  for (const WallJointPlan::Wall& w : plan.walls)
    if (w.wall->mark == 1 || any_corner_marked(*w.wall)) changed.push_back(w.wall);
  if (changed.empty()) return;
  const std::vector<WallElem*> walls = all_walls();
  const WallIndex index(walls);
  auto entry_of = [&plan](WallElem* w) -> WallJointPlan::Wall* {
    for (WallJointPlan::Wall& e : plan.walls)
      if (e.wall == w) return &e;
    return nullptr;
  };
  for (WallElem* w : changed) {
    for (std::size_t j : index.near(*w, TOUCH)) {
      WallElem* o = walls[j];
      if (o == w || o->layer != w->layer || !walls_touch(*w, *o)) continue;
      WallJointPlan::Wall* we = entry_of(w);
      if (std::find(we->partners.begin(), we->partners.end(), o) != we->partners.end()) continue;
      // Walls the edit carried together kept their joints as they were.
      if (o->mark == 1 && w->mark == 1) continue;
      const bool ends_meet = end_meets(*w, WALL_START, *o) || end_meets(*w, WALL_END, *o) ||
                             end_meets(*o, WALL_START, *w) || end_meets(*o, WALL_END, *w);
      if (!ends_meet || wall_plan_overlap(*w, *o) == WallOverlap::NESTED) continue;
      if (!wall_connected_outline(*w, *o) && !wall_connected_outline(*o, *w)) continue;
      we->partners.push_back(o);
      if (WallJointPlan::Wall* oe = entry_of(o)) {
        oe->partners.push_back(w);
        continue;
      }
      WallJointPlan::Wall added{o, {w}};
      for (std::size_t k : index.near(*o, TOUCH))
        if (walls[k] != o && walls[k] != w && walls[k]->layer == o->layer && joined(*o, *walls[k]))
          added.partners.push_back(walls[k]);
      plan.walls.push_back(std::move(added));
    }
  }
}

}  // namespace

bool wall_joints_refit(const WallJointPlan& given) {
  if (given.walls.empty()) return true;
  // Walls join only walls of their own layer: a storey drawn on a layer of
  // its own shares its wall lines with the storeys above and below, and an
  // edit of one storey leaves the others as they are, copies on another
  // layer included.
  WallJointPlan plan;
  try {
    plan = given;
    for (WallJointPlan::Wall& w : plan.walls)
      std::erase_if(w.partners, [&w](const WallElem* p) { return p->layer != w.wall->layer; });
    std::erase_if(plan.ends, [](const WallJointPlan::End& e) { return e.wall->layer != e.partner->layer; });
  } catch (const std::bad_alloc&) {
    give_up_edit();
    return false;
  }
  try {
    reach_new_partners(plan);
  } catch (const std::bad_alloc&) {
    give_up_edit();
    return false;
  }
  Refit refit(plan);
  try {
    refit.fit_ends();
    refit.fit_outlines();
  } catch (const std::bad_alloc&) {
    give_up_edit();
    return false;
  }
  if (refit.loses_opening()) {
    // Nothing has changed yet: the edit is taken back whole.
    undo_cancel_newest();
    ui().msgbox_error(nls_translate(
        nls_mark("The edit was undone: one of the walls would no longer hold one of its openings.")));
    return false;
  }
  if (!refit.save_for_undo()) {
    give_up_edit();
    return false;
  }
  refit.apply();
  return true;
}

void wall_clear_outline_point_marks(WallElem& w) {
  if (!any_corner_marked(w)) return;
  for (Point3& c : w.corner) c.mark = 0;
  w.gable_a.mark = w.gable_b.mark = 0;
  for (WallSegment& g : w.segments) g.start.mark = g.end.mark = 0;
}
