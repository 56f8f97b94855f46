#include "model/triangulate.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "model/geom.h"
#include "model/layers.h"
#include "model/long_work.h"
#include "model/settings.h"
#include "model/vec3.h"

namespace {

constexpr double MIN_FACE_AREA = TOL_POINT;
// Below this share of its size squared a face's area is rounding: its
// corners lie on one line.
constexpr double MIN_RELATIVE_FACE_AREA = 1e-9;
constexpr double CROSS_LOW = TOL_POINT;  // strict interior of a diagonal crossing
constexpr double CROSS_HIGH = 0.9999;
// Triangles joined into polygons across an edge shared by no more than this
// many (a surface has two at an edge, solids that touch along it four).
constexpr std::ptrdiff_t MAX_TRIANGLES_AT_EDGE = 16;
// Ear qualities closer than this count as equal, so that congruent ears are
// not told apart by the last bit of acos.
constexpr double QUALITY_TIE = 1e-9;

using Tri3 = std::array<int32_t, 3>;
struct Tri3Hash {
  size_t operator()(const Tri3& t) const {
    uint64_t h = static_cast<uint32_t>(t[0]);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(t[1]);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(t[2]);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

// A vertex number as faces are read: a negative index counts as its absolute
// value; -1 when it names no vertex of the list.
int32_t vertex_number(int32_t raw, int32_t vertex_count) {
  if (raw == INT32_MIN) return -1;
  const int32_t v = raw < 0 ? -raw : raw;
  return v < vertex_count ? v : -1;
}

// The half-open ray test towards +x: an edge counts when the point's y lies
// from its lower end (included) to its upper end (excluded) and the edge
// passes right of the point.
bool edge_crosses_ray(const Point2& m, const Point2& a, const Point2& b) {
  if (!((a.y <= m.y && m.y < b.y) || (b.y <= m.y && m.y < a.y))) return false;
  const double x = a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y);
  return x > m.x;
}

bool inside_remaining(const FaceList& l, const Point2& m) {
  const int n = l.remaining_count;
  int count = 0;
  for (int j = 0; j < n; ++j) {
    const Point2& a = l.work[l.remaining[(j + n - 1) % n]];
    const Point2& b = l.work[l.remaining[j]];
    if (edge_crosses_ray(m, a, b)) ++count;
  }
  return count % 2 != 0;
}

bool inside_triangle(const Point2& m, const Point2& a, const Point2& b, const Point2& c) {
  int count = 0;
  if (edge_crosses_ray(m, a, b)) ++count;
  if (edge_crosses_ray(m, b, c)) ++count;
  if (edge_crosses_ray(m, c, a)) ++count;
  return count % 2 != 0;
}

// True when the diagonal p-q crosses the edge e1-e2 strictly inside both.
bool diagonal_crosses(const Point2& p, const Point2& q, const Point2& e1, const Point2& e2) {
  if (!geom_intersect_lines(p.x, p.y, q.x, q.y, e1.x, e1.y, e2.x, e2.y)) return false;
  const double ix = geo_result.ix;
  const double iy = geo_result.iy;
  geom_project_on_segment(ix, iy, q.x, q.y, p.x, p.y);
  const double t_diag = geo_result.proj_t;
  geom_project_on_segment(ix, iy, e1.x, e1.y, e2.x, e2.y);
  const double t_edge = geo_result.proj_t;
  return t_diag > CROSS_LOW && t_diag < CROSS_HIGH && t_edge > CROSS_LOW && t_edge < CROSS_HIGH;
}

// Twice the signed area of the triangle a, b, c: the turn at b.
double corner_turn(const Point2& a, const Point2& b, const Point2& c) {
  return (b.x - a.x) * (c.y - b.y) - (b.y - a.y) * (c.x - b.x);
}

// A turn within rounding of a straight line tells nothing of the corner's
// side.
bool clear_turn(double turn, const Point2& a, const Point2& b, const Point2& c) {
  return std::fabs(turn) > 1e-9 * geom_dist(a.x, a.y, b.x, b.y) * geom_dist(b.x, b.y, c.x, c.y);
}

// The diagonal a-c across the ear (a, b, c), and how near to it another
// corner lies on it.
struct Diagonal {
  Point2 a, b, c;
  double dx, dy, len2, len, reach;
  Diagonal(const Point2& a_, const Point2& b_, const Point2& c_) : a(a_), b(b_), c(c_) {
    dx = c.x - a.x;
    dy = c.y - a.y;
    len2 = dx * dx + dy * dy;
    len = std::sqrt(len2);
    reach = 1e-9 * len +
            4 * DBL_EPSILON * std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(c.x), std::fabs(c.y)});
  }
};

// True when the corner m keeps the ear from being cut: it lies inside the
// ear's triangle, or on the diagonal strictly between its ends, where
// which side it falls on is a matter of rounding, and cutting the ear
// would leave a face that touches itself there, which no later ear test
// can read. A proper ear's diagonal meets no other corner.
bool blocks_ear(const Point2& m, const Diagonal& d) {
  if (d.len2 > 0) {
    const double t = ((m.x - d.a.x) * d.dx + (m.y - d.a.y) * d.dy) / d.len2;
    const double off = std::fabs((m.x - d.a.x) * d.dy - (m.y - d.a.y) * d.dx) / d.len;
    const double from_end = std::min(t, 1 - t) * d.len;
    if (off <= d.reach && from_end > d.reach) return true;
  }
  return inside_triangle(m, d.a, d.b, d.c);
}

bool is_ear(const FaceList& l, int i) {
  const int n = l.remaining_count;
  const int p = (i + n - 1) % n;
  const int q = (i + 1) % n;
  const int32_t vp = l.remaining[p], vi = l.remaining[i], vq = l.remaining[q];
  const Point2& a = l.work[vp];
  const Point2& b = l.work[vi];
  const Point2& c = l.work[vq];
  // A corner that turns against the winding of what is left of the face
  // is no ear: its triangle lies outside the face. The ray test alone can
  // take it for one where a side of the face runs along the diagonal (a
  // corner of the face on it), as the diagonal's middle then lies on that
  // side. A turn within rounding of a straight line is left to the tests
  // below.
  const double turn = corner_turn(a, b, c);
  if (clear_turn(turn, a, b, c)) {
    // About its first corner, to keep the digits of far coordinates.
    const Point2& o = l.work[l.remaining[0]];
    double twice_area = 0;
    for (int j = 1; j + 1 < n; ++j) {
      const Point2& u = l.work[l.remaining[j]];
      const Point2& v = l.work[l.remaining[j + 1]];
      twice_area += (u.x - o.x) * (v.y - o.y) - (v.x - o.x) * (u.y - o.y);
    }
    if (turn * twice_area < 0) return false;
  }
  const Point2 mid{(a.x + c.x) / 2.0, (a.y + c.y) / 2.0, 0};
  if (!inside_remaining(l, mid)) return false;
  const Diagonal d(a, b, c);
  for (int j = 0; j < n; ++j) {
    const int32_t v = l.remaining[j];
    if (v == vp || v == vi || v == vq) continue;
    if (blocks_ear(l.work[v], d)) return false;
  }
  if (n > 4) {
    for (int k = (q + 1) % n; k != (p + n - 1) % n; k = (k + 1) % n) {
      if (diagonal_crosses(a, c, l.work[l.remaining[k]], l.work[l.remaining[(k + 1) % n]])) return false;
    }
  }
  return true;
}

// Projects the face's vertices into the work points along the first of the
// planes xy, xz, yz in which the face has an area; false when it has none.
// "An area" is one of at least MIN_FACE_AREA, or for a face smaller than
// that a hundredth of its area in its best plane: a fine mesh's faces are
// small but no less faces, while one whose corners lie on a line (within
// rounding of its own size) has none.
bool project_face(FaceList& l) {
  double area[3] = {0, 0, 0};
  for (int plane = 0; plane < 3; ++plane) {
    for (int j = 0; j < l.remaining_count; ++j) {
      const Point3& v = l.vertices[l.remaining[j]];
      Point2& w = l.work[l.remaining[j]];
      w.x = plane == 2 ? v.y : v.x;
      w.y = plane == 0 ? v.y : v.z;
    }
    area[plane] = std::fabs(tri_subpolygon_area(l.remaining_count, l.remaining.data(), l.work.data()));
    if (area[plane] >= MIN_FACE_AREA) return true;
  }
  const double best = std::max({area[0], area[1], area[2]});
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (int j = 0; j < l.remaining_count; ++j) {
    const Point3& v = l.vertices[l.remaining[j]];
    const double c[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], c[k]);
      hi[k] = std::max(hi[k], c[k]);
    }
  }
  const double size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  if (!(best > MIN_RELATIVE_FACE_AREA * size * size)) return false;
  for (int plane = 0; plane < 3; ++plane) {
    if (area[plane] < best / 100) continue;
    for (int j = 0; j < l.remaining_count; ++j) {
      const Point3& v = l.vertices[l.remaining[j]];
      Point2& w = l.work[l.remaining[j]];
      w.x = plane == 2 ? v.y : v.x;
      w.y = plane == 0 ? v.y : v.z;
    }
    return true;
  }
  return false;
}

// The box of the work points of positions i - 1, i and i + 1.
struct Box {
  double lo_x, lo_y, hi_x, hi_y;
  bool meets(const Box& o) const {
    return lo_x <= o.hi_x && o.lo_x <= hi_x && lo_y <= o.hi_y && o.lo_y <= hi_y;
  }
};
Box ear_box(const FaceList& l, int i) {
  const int n = l.remaining_count;
  const Point2& a = l.work[l.remaining[(i + n - 1) % n]];
  const Point2& b = l.work[l.remaining[i]];
  const Point2& c = l.work[l.remaining[(i + 1) % n]];
  return {std::min({a.x, b.x, c.x}), std::min({a.y, b.y, c.y}), std::max({a.x, b.x, c.x}),
          std::max({a.y, b.y, c.y})};
}

void judge_ear(FaceList& l, int i) {
  const int n = l.remaining_count;
  l.ear_flags[i] = is_ear(l, i) ? 1 : 0;
  l.ear_quality[i] = 0.0;
  if (!l.ear_flags[i]) return;
  l.ear_quality[i] = tri_min_angle(l.work[l.remaining[(i + n - 1) % n]], l.work[l.remaining[i]],
                                   l.work[l.remaining[(i + 1) % n]]);
}

// Every cut takes the best ear of all positions, judged as the face is
// then. Cutting the ear (p, i, q) changes only what lies in its triangle:
// vertex i, the edges p-i and i-q and the new edge p-q. So a position whose
// ear triangle keeps clear of that triangle's box keeps its judgement (its
// diagonal's middle, its triangle and its diagonal meet none of them, and
// the ray from the middle crosses the triangle's edges an even number of
// times), and only the others are judged again: about n^2 for a face of n
// corners instead of n^3. With four corners left the diagonals are no
// longer tested against edges, so all are judged again. Triangles and the
// faces that EarClipper below cannot split, such as those that cross
// themselves, are split so.
void split_face(FaceList& l) {
  int n = l.remaining_count;
  l.ear_flags.assign(n, 0);
  l.ear_quality.assign(n, 0.0);
  for (int i = 0; i < n; ++i) judge_ear(l, i);
  while (l.remaining_count > 3) {
    n = l.remaining_count;
    int best = -1;
    for (int i = 0; i < n; ++i) {
      if (!l.ear_flags[i]) continue;
      if (best < 0 || l.ear_quality[i] > l.ear_quality[best] + QUALITY_TIE) best = i;
    }
    const int cut = best < 0 ? 0 : best;
    Box gone = ear_box(l, cut);
    // A hair wider, so that rounding at its border changes nothing.
    const double margin =
        1e-9 * (gone.hi_x - gone.lo_x + gone.hi_y - gone.lo_y) +
        1e-12 * (std::fabs(gone.lo_x) + std::fabs(gone.hi_x) + std::fabs(gone.lo_y) + std::fabs(gone.hi_y));
    gone = {gone.lo_x - margin, gone.lo_y - margin, gone.hi_x + margin, gone.hi_y + margin};
    tri_cut_ear(&l, cut);
    n = l.remaining_count;
    if (n <= 3) break;
    for (int i = 0; i < n; ++i)
      if (n == 4 || ear_box(l, i).meets(gone)) judge_ear(l, i);
  }
  if (l.remaining_count == 3) tri_cut_ear(&l, 1);
}

// The ear clipping of split_face, with the same choice among the ears, in
// about n log n instead of n^2 and more, for a face that does not cross
// itself (it may touch itself, or have holes joined by bridges):
//
// - What is left of the face is a ring of positions (next, prev); the
//   ears wait in a tree of the positions that gives the best one, the
//   first position among equals, in log n per step.
// - The face keeps the winding of its area: an ear cut along a diagonal
//   that meets no side leaves the rest as it was on that side, so the
//   rest's area need not be summed again for each ear.
// - Only corners that do not clearly turn with the face can lie in an ear
//   or on its diagonal: of the corners inside (or on the diagonal), the
//   one farthest from the diagonal has the room towards the ear's corner
//   inside the face, and both its sides go away from it, so it turns
//   against the face or goes straight on. Those corners wait in a tree of
//   boxes, and an ear looks only at the ones near its triangle. A disc
//   has none.
// - Given that, the diagonal's middle lies inside the face and no side
//   crosses the diagonal: the tests of split_face that look at every
//   side tell nothing more for a corner that clearly turns with the face.
//   One that turns within rounding of a straight line has a triangle of
//   no area: cutting it leaves the face as it was, so it is an ear unless
//   a corner blocks it (split_face asks the ray test there, whose answer
//   on the side itself is a matter of rounding).
// - A judgement changes only when the ear's neighbours change, when the
//   corner that kept it from being an ear is cut or comes to turn with
//   the face (each corner keeps the positions it blocked), or when a
//   corner comes to turn against the face: an ear judged before that is
//   judged again before it is cut.
//
// A face that crosses itself can defeat the above. So can one that
// touches itself where the cuts on both sides of a part that meets the
// rest in a point leave it standing as a slit, with nothing of the face
// around it (two squares that meet at a corner, cut down to two of their
// sides): the corner at the slit's foot then looks like an ear of what is
// no longer there. Either shows, as the triangles of ears outside the
// face leave a rest that only a triangle turning against the face can
// close: no ear is left before the end, or the last triangle turns
// against the face. Then split returns false. Split again with the tips
// of slits, the corners that turn back on themselves, cut before any
// other ear, a slit is gone before its foot is judged.
class EarClipper {
 public:
  // Appends the triangles of the face in l.remaining, or returns false
  // with the triangles appended so far left to the caller.
  bool split(FaceList& l, bool slits_first) {
    slits_first_ = slits_first;
    n_ = l.remaining_count;
    vert_.assign(l.remaining.begin(), l.remaining.begin() + n_);
    pt_.resize(n_);
    for (int k = 0; k < n_; ++k) pt_[k] = l.work[vert_[k]];
    // The winding as split_face judges it at its first cut, about the
    // first corner to keep the digits of far coordinates.
    double twice_area = 0;
    for (int j = 1; j + 1 < n_; ++j) {
      const Point2& o = pt_[0];
      const Point2& u = pt_[j];
      const Point2& v = pt_[j + 1];
      twice_area += (u.x - o.x) * (v.y - o.y) - (v.x - o.x) * (u.y - o.y);
    }
    if (!(std::isfinite(twice_area) && twice_area != 0)) return false;
    sense_ = twice_area > 0 ? 1 : -1;
    next_.resize(n_);
    prev_.resize(n_);
    for (int k = 0; k < n_; ++k) {
      next_[k] = k + 1 < n_ ? k + 1 : 0;
      prev_[k] = k > 0 ? k - 1 : n_ - 1;
    }
    alive_.assign(n_, 1);
    active_.assign(n_, 0);
    version_.assign(n_, 0);
    judged_at_.assign(n_, 0);
    activations_ = 0;
    blocked_head_.assign(n_, -1);
    blocked_pos_.clear();
    blocked_version_.clear();
    blocked_next_.clear();
    head_ = 0;
    left_ = n_;
    size_ = 1;
    while (size_ < n_) size_ *= 2;
    best_.assign(2 * static_cast<size_t>(size_), GONE);
    build_boxes();
    for (int k = 0; k < n_; ++k)
      if (against(k)) activate(k);
    for (int k = 0; k < n_; ++k) judge(k);

    while (left_ > 3) {
      if (best_[1] < 0) return false;  // no ear
      const int j = pick();
      // A corner that came to turn against the face since the ear was
      // judged may block it: the judgement is made again first.
      if (judged_at_[j] != activations_) {
        const double was = best_[size_ + j];
        judge(j);
        if (best_[size_ + j] != was) continue;
      }
      cut(l, j);
    }
    const int a = head_, b = next_[a], c = next_[b];
    const double turn = corner_turn(pt_[a], pt_[b], pt_[c]);
    if (clear_turn(turn, pt_[a], pt_[b], pt_[c]) && turn * sense_ < 0) return false;
    emit(l, a, b, c);
    return true;
  }

 private:
  static constexpr double NO_EAR = -1;
  static constexpr double GONE = -2;
  static constexpr double SLIT = 360;  // above any angle of a triangle
  static constexpr int LEAF = 8;

  struct Node {
    double lo_x, lo_y, hi_x, hi_y;
    int32_t begin, end;  // in order_
    int32_t left, right, parent;
    int32_t live;  // active positions below
  };

  void emit(FaceList& l, int a, int b, int c) {
    l.t0.push_back(vert_[a]);
    l.t1.push_back(vert_[b]);
    l.t2.push_back(vert_[c]);
    ++l.triangle_count;
  }

  // True when the corner at k does not clearly turn with the face.
  bool against(int k) const {
    const Point2 &a = pt_[prev_[k]], &b = pt_[k], &c = pt_[next_[k]];
    const double turn = corner_turn(a, b, c);
    return !(clear_turn(turn, a, b, c) && turn * sense_ > 0);
  }

  void cut(FaceList& l, int j) {
    const int p = prev_[j], q = next_[j];
    emit(l, p, j, q);
    alive_[j] = 0;
    set_best(j, GONE);
    if (active_[j]) deactivate(j);
    next_[p] = q;
    prev_[q] = p;
    if (head_ == j) head_ = q;
    --left_;
    if (left_ <= 3) return;
    todo_.clear();
    take_blocked(j);
    for (int k : {p, q}) {
      const bool now_against = against(k);
      if (active_[k] && !now_against) {
        deactivate(k);
        take_blocked(k);
      } else if (!active_[k] && now_against) {
        activate(k);
      }
    }
    if (left_ == 4) {
      for (int k = head_, m = 0; m < 4; k = next_[k], ++m) judge(k);
      return;
    }
    judge(p);
    judge(q);
    for (size_t t = 0; t < todo_.size(); t += 2)
      if (alive_[todo_[t]] && version_[todo_[t]] == static_cast<uint32_t>(todo_[t + 1])) judge(todo_[t]);
  }

  // The positions k blocked, to be judged again unless judged since.
  void take_blocked(int k) {
    for (int e = blocked_head_[k]; e >= 0; e = blocked_next_[e]) {
      todo_.push_back(blocked_pos_[e]);
      todo_.push_back(static_cast<int32_t>(blocked_version_[e]));
    }
    blocked_head_[k] = -1;
  }

  void judge(int k) {
    ++version_[k];
    judged_at_[k] = activations_;
    const int p = prev_[k], q = next_[k];
    const Point2 &a = pt_[p], &b = pt_[k], &c = pt_[q];
    const double turn = corner_turn(a, b, c);
    // A corner that turns within rounding of a straight line has a
    // triangle of no area: cutting it leaves the face as it was, so it is
    // an ear unless a corner blocks it. One that turns back on itself is
    // the tip of a slit; when slits go first, it is cut before any other.
    const bool flat = !clear_turn(turn, a, b, c);
    double quality = NO_EAR;
    if ((flat || turn * sense_ > 0) && unblocked(k, p, q)) {
      const bool back = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0;
      quality = slits_first_ && flat && back ? SLIT : tri_min_angle(a, b, c);
      if (!(quality == quality)) quality = 0;
    }
    set_best(k, quality);
  }

  // No active corner blocks the ear at k; else the first one found keeps k.
  bool unblocked(int k, int p, int q) {
    const int by = blocker(p, k, q);
    if (by < 0) return true;
    blocked_pos_.push_back(k);
    blocked_version_.push_back(version_[k]);
    blocked_next_.push_back(blocked_head_[by]);
    blocked_head_[by] = static_cast<int32_t>(blocked_pos_.size()) - 1;
    return false;
  }

  // The tree of the positions' ear qualities, for the best ear as
  // split_face takes it: going through the positions in order, an ear
  // better by more than QUALITY_TIE than the best so far becomes the
  // best. Each such step is one look into the tree. Where the qualities
  // climb by more than QUALITY_TIE over many positions (a spiral), the
  // steps stop after RECORDS, and of the rest the first ear within
  // QUALITY_TIE of the best is taken.
  static constexpr int RECORDS = 32;
  int pick() const {
    int best = first_above(0, -0.5);
    for (int step = 0; step < RECORDS; ++step) {
      const int better = first_above(best + 1, best_[static_cast<size_t>(size_ + best)] + QUALITY_TIE);
      if (better < 0) return best;
      best = better;
    }
    return first_at_least(best, max_from(best) - QUALITY_TIE);
  }
  void set_best(int k, double value) {
    size_t at = static_cast<size_t>(size_ + k);
    best_[at] = value;
    for (at /= 2; at >= 1; at /= 2) best_[at] = std::max(best_[2 * at], best_[2 * at + 1]);
  }
  // The first position from `from` on whose quality exceeds value, or -1.
  int first_above(int from, double value) const { return first_where(from, value, false); }
  // The first position from `from` on whose quality is at least value.
  int first_at_least(int from, double value) const { return first_where(from, value, true); }
  int first_where(int from, double value, bool or_equal) const {
    auto fits = [&](double v) { return or_equal ? v >= value : v > value; };
    if (from >= n_) return -1;
    // Up from the leaf of `from` to the first node whose right part
    // holds a fit, then down to its first fit.
    size_t at = static_cast<size_t>(size_ + from);
    if (fits(best_[at])) return from;
    for (;;) {
      while (at % 2 == 1) {
        at /= 2;
        if (at <= 1) return -1;
      }
      ++at;  // the right sibling
      if (fits(best_[at])) break;
    }
    while (at < static_cast<size_t>(size_)) at = fits(best_[2 * at]) ? 2 * at : 2 * at + 1;
    return static_cast<int>(at) - size_;
  }
  // The best quality from position `from` on.
  double max_from(int from) const {
    double best = GONE;
    size_t lo = static_cast<size_t>(size_ + from), hi = 2 * static_cast<size_t>(size_);
    for (; lo < hi; lo /= 2, hi /= 2) {
      if (lo % 2 == 1) best = std::max(best, best_[lo++]);
      if (hi % 2 == 1) best = std::max(best, best_[--hi]);
    }
    return best;
  }

  // A tree of boxes over all positions, each node counting the active
  // ones below it.
  void build_boxes() {
    nodes_.clear();
    order_.resize(n_);
    for (int k = 0; k < n_; ++k) order_[k] = k;
    leaf_of_.assign(n_, -1);
    build_node(0, n_, -1);
  }
  int build_node(int begin, int end, int parent) {
    const int id = static_cast<int>(nodes_.size());
    Node node{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, begin, end, -1, -1, parent, 0};
    for (int k = begin; k < end; ++k) {
      const Point2& m = pt_[order_[k]];
      node.lo_x = std::min(node.lo_x, m.x);
      node.lo_y = std::min(node.lo_y, m.y);
      node.hi_x = std::max(node.hi_x, m.x);
      node.hi_y = std::max(node.hi_y, m.y);
    }
    nodes_.push_back(node);
    if (end - begin <= LEAF) {
      for (int k = begin; k < end; ++k) leaf_of_[order_[k]] = id;
      return id;
    }
    const bool by_x = node.hi_x - node.lo_x >= node.hi_y - node.lo_y;
    const int mid = begin + (end - begin) / 2;
    std::nth_element(order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
                     [&](int32_t u, int32_t v) {
                       const double cu = by_x ? pt_[u].x : pt_[u].y, cv = by_x ? pt_[v].x : pt_[v].y;
                       return cu < cv || (cu == cv && u < v);
                     });
    const int left = build_node(begin, mid, id);
    const int right = build_node(mid, end, id);
    nodes_[id].left = left;
    nodes_[id].right = right;
    return id;
  }
  void activate(int k) {
    active_[k] = 1;
    ++activations_;
    for (int at = leaf_of_[k]; at >= 0; at = nodes_[at].parent) ++nodes_[at].live;
  }
  void deactivate(int k) {
    active_[k] = 0;
    for (int at = leaf_of_[k]; at >= 0; at = nodes_[at].parent) --nodes_[at].live;
  }

  // An active position whose corner blocks the ear (prev_[k], k, next_[k])
  // as blocks_ear judges it, or -1. Such a corner lies in the triangle or
  // within reach of the diagonal, up to rounding: the boxes that keep a
  // margin clear of the triangle's box or of one of its sides are passed
  // by.
  int blocker(int p, int k, int q) {
    if (nodes_.empty() || nodes_[0].live == 0) return -1;
    const Point2 &a = pt_[p], &b = pt_[k], &c = pt_[q];
    const Diagonal d(a, b, c);
    const double lo_x = std::min({a.x, b.x, c.x}), hi_x = std::max({a.x, b.x, c.x});
    const double lo_y = std::min({a.y, b.y, c.y}), hi_y = std::max({a.y, b.y, c.y});
    const double far = std::max({std::fabs(lo_x), std::fabs(hi_x), std::fabs(lo_y), std::fabs(hi_y)});
    const double margin = 2 * d.reach + 16 * DBL_EPSILON * (far + (hi_x - lo_x) + (hi_y - lo_y));
    // The sides as lines with the triangle on their left, when it has an
    // area to speak of.
    const double twice_area = corner_turn(a, b, c);
    const bool sides = clear_turn(twice_area, a, b, c);
    const double sense = twice_area > 0 ? 1 : -1;
    const Point2* corner[3] = {&a, &b, &c};
    const int32_t va = vert_[p], vb = vert_[k], vc = vert_[q];
    stack_.clear();
    stack_.push_back(0);
    while (!stack_.empty()) {
      const Node& node = nodes_[stack_.back()];
      stack_.pop_back();
      if (node.live == 0 || node.lo_x > hi_x + margin || node.hi_x < lo_x - margin ||
          node.lo_y > hi_y + margin || node.hi_y < lo_y - margin)
        continue;
      if (sides) {
        bool clear = false;
        for (int e = 0; e < 3 && !clear; ++e) {
          const Point2& u = *corner[e];
          const Point2& w = *corner[(e + 1) % 3];
          const double ex = (w.x - u.x) * sense, ey = (w.y - u.y) * sense;
          // The box corner farthest to the left of u-w.
          const double px = ey > 0 ? node.lo_x : node.hi_x;
          const double py = ex > 0 ? node.hi_y : node.lo_y;
          const double left = ex * (py - u.y) - ey * (px - u.x);
          clear = left < -margin * std::sqrt(ex * ex + ey * ey);
        }
        if (clear) continue;
      }
      if (node.left >= 0) {
        stack_.push_back(node.right);
        stack_.push_back(node.left);
        continue;
      }
      for (int at = node.begin; at < node.end; ++at) {
        const int m = order_[at];
        if (!active_[m]) continue;
        const int32_t v = vert_[m];
        if (v == va || v == vb || v == vc) continue;
        if (blocks_ear(pt_[m], d)) return m;
      }
    }
    return -1;
  }

  int n_ = 0;
  bool slits_first_ = false;
  int sense_ = 1;
  int head_ = 0;  // the first position left
  int left_ = 0;  // positions left
  int size_ = 1;
  std::vector<int32_t> vert_;
  std::vector<Point2> pt_;
  std::vector<int32_t> next_, prev_;
  std::vector<uint8_t> alive_, active_;
  std::vector<uint32_t> version_;
  // Per position the count of activations when it was last judged.
  std::vector<uint32_t> judged_at_;
  uint32_t activations_ = 0;
  std::vector<double> best_;
  std::vector<Node> nodes_;
  std::vector<int32_t> order_, leaf_of_, stack_;
  // Per blocking position, a list of the positions it blocked and their
  // versions then.
  std::vector<int32_t> blocked_head_, blocked_pos_, blocked_next_;
  std::vector<uint32_t> blocked_version_;
  std::vector<int32_t> todo_;
};

}  // namespace

FaceList* tri_faces_new(const MeshElem* mesh) {
  auto* l = new FaceList;
  // The writers of meshes walk the list in order and take each mesh's
  // faces from here: after a Cancel of their long work they get none and
  // run through the rest at once.
  if (!mesh || !long_work_element(mesh)) return l;
  l->vertices = mesh->vertices;
  l->face_sizes = mesh->face_sizes;
  l->indices = mesh->indices;
  l->vertex_count = static_cast<int32_t>(l->vertices.size());
  l->face_count = static_cast<int32_t>(l->face_sizes.size());
  return l;
}

void tri_triangulate_faces(FaceList* list, int /*mode*/) {
  if (!list) return;
  FaceList& l = *list;
  const int32_t vertex_count = static_cast<int32_t>(l.vertices.size());
  l.work.assign(vertex_count, Point2{});
  EarClipper clipper;
  size_t offset = 0;
  for (int32_t face = 0; face < static_cast<int32_t>(l.face_sizes.size()); ++face) {
    const int32_t size = l.face_sizes[static_cast<size_t>(face)];
    if (size < 0 || offset + size > l.indices.size()) break;  // sizes beyond the indices
    const size_t first = offset;
    offset += size;
    l.remaining.clear();
    bool valid = size >= 3;
    for (size_t k = first; valid && k < offset; ++k) {
      const int32_t v = vertex_number(l.indices[k], vertex_count);
      valid = v >= 0;
      l.remaining.push_back(v);
    }
    if (!valid) continue;
    l.remaining_count = size;
    if (project_face(l)) {
      // A triangle is its own split. A bigger face goes to the clipper; a
      // face it cannot split goes to it again with the tips of slits cut
      // first, and failing that, to split_face.
      const int32_t count = l.triangle_count;
      auto undo = [&] {
        l.t0.resize(static_cast<size_t>(count));
        l.t1.resize(static_cast<size_t>(count));
        l.t2.resize(static_cast<size_t>(count));
        l.triangle_count = count;
      };
      bool done = size > 3 && clipper.split(l, false);
      if (!done && size > 3) {
        undo();
        done = clipper.split(l, true);
      }
      if (!done) {
        undo();
        split_face(l);
      }
    }
    l.face_of.resize(static_cast<size_t>(l.triangle_count), face);
  }
  l.remaining.clear();
  l.remaining_count = 0;
  l.ear_flags.clear();
  l.ear_quality.clear();
  l.work.clear();
}

void tri_faces_free(FaceList* list) { delete list; }

double tri_subpolygon_area(int n, const int32_t* idx, const Point2* pts) {
  if (n < 3) return 0.0;
  std::vector<Point2> poly(n);
  for (int i = 0; i < n; ++i) poly[i] = pts[idx[i]];
  return geom_polygon_area(n, poly.data());
}

void tri_cut_ear(FaceList* list, int i) {
  FaceList& l = *list;
  const int n = l.remaining_count;
  if (n < 3 || i < 0 || i >= n) return;
  l.t0.push_back(l.remaining[(i + n - 1) % n]);
  l.t1.push_back(l.remaining[i]);
  l.t2.push_back(l.remaining[(i + 1) % n]);
  ++l.triangle_count;
  l.remaining.erase(l.remaining.begin() + i);
  if (static_cast<int>(l.ear_flags.size()) > i) l.ear_flags.erase(l.ear_flags.begin() + i);
  if (static_cast<int>(l.ear_quality.size()) > i) l.ear_quality.erase(l.ear_quality.begin() + i);
  --l.remaining_count;
}

double tri_min_angle(Point2 a, Point2 b, Point2 c) {
  // Sides opposite the corners a, b, c.
  const double la = geom_dist(b.x, b.y, c.x, c.y);
  const double lb = geom_dist(a.x, a.y, c.x, c.y);
  const double lc = geom_dist(a.x, a.y, b.x, b.y);
  if (!(la > 0.0 && lb > 0.0 && lc > 0.0)) return 0.0;
  auto corner = [](double opposite, double s1, double s2) {
    double cosine = (s1 * s1 + s2 * s2 - opposite * opposite) / (2.0 * s1 * s2);
    if (cosine > 1.0) cosine = 1.0;
    if (cosine < -1.0) cosine = -1.0;
    return std::acos(cosine) * 180.0 / GEOM_PI;
  };
  const double angle_a = corner(la, lb, lc);
  const double angle_b = corner(lb, la, lc);
  const double angle_c = corner(lc, la, lb);
  return geom_min(angle_a, geom_min(angle_b, angle_c));
}

int tri_insert_shared_vertex(int32_t* poly, int n, int32_t a, int32_t b, int32_t c) {
  for (int k = 0; k < n; ++k) {
    const int32_t u = poly[k];
    const int32_t v = poly[(k + 1) % n];
    auto joins = [&](int32_t s, int32_t t) { return (u == s && v == t) || (u == t && v == s); };
    int32_t third = -1;
    bool shared = false;
    if (joins(a, c)) third = b, shared = true;
    if (joins(b, c)) third = a, shared = true;
    if (joins(a, b)) third = c, shared = true;
    if (!shared) continue;
    for (int j = 0; j < n; ++j) {
      if (poly[j] == third) return 0;
    }
    for (int j = n; j > k + 1; --j) poly[j] = poly[j - 1];
    poly[k + 1] = third;
    return 1;
  }
  return 0;
}

namespace {

// A polygon written as triangles is split as the writers split it
// (tri_triangulate_faces); a polygon joined from triangles is written back
// as those triangles only where that split gives them. Where it begins
// matters: congruent ears (a rectangle's four, the two at either base of
// a sphere's trapezoid) are told apart by their place. So starts are
// tried one after the other, as many as cost about this many squared
// corners (a split of n corners costs n squared or more): every start of
// a polygon up to 40 corners, 16 of 64 corners, one of 256.
constexpr long TRIED_CORNERS_SQUARED = 1L << 16;
// Polygons that did not split back whole are joined again up to this
// many corners: first as the triangles join, and where that one does not
// split back either, a triangle at a time, each join kept only where the
// polygon still splits into what it was joined from. Every join then
// costs a split or more, so those polygons stay this small.
constexpr int CHECKED_CORNERS = 12;
// A polygon of more corners than this is not split to be checked: a split
// of it costs more than the whole joining of a large mesh, and such a
// polygon, a flat region of hundreds of triangles, hardly splits back
// into them. It is joined again as above.
constexpr int CHECKED_WHOLE = 256;

// The starts to try of a polygon of n corners.
int starts_to_try(int n) {
  return static_cast<int>(
      std::clamp(TRIED_CORNERS_SQUARED / (static_cast<long>(n) * n), 1L, static_cast<long>(n)));
}

// Where a polygon must begin for the writers' split to give back the
// triangles it was joined from. Keeps its work lists from call to call.
class StartCheck {
 public:
  // ring holds the polygon's vertex numbers; wanted the triangles, three
  // vertex numbers each, in their order. Of tries starts, from position
  // first in ring on, the first whose split is wanted as a set of
  // triangles, each taken at any of its corners; -1 when none is. With
  // in_order, one whose split gives wanted in its order, each triangle
  // begun at its own first corner, is taken before the others, so that
  // the polygon is written again as the triangles were.
  int find(const std::vector<Point3>& vertices, const std::vector<int32_t>& ring,
           const std::vector<Tri3>& wanted, int tries, int first, bool in_order) {
    const int n = static_cast<int>(ring.size());
    if (static_cast<int>(wanted.size()) != n - 2) return -1;
    FaceList& l = list_;
    l.vertices.resize(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) l.vertices[static_cast<size_t>(i)] = vertices[static_cast<size_t>(ring[i])];
    l.vertex_count = n;
    l.face_sizes.assign(1, n);
    l.face_count = 1;
    sorted_wanted_.clear();
    for (const Tri3& t : wanted) sorted_wanted_.push_back(turned_to_least(t));
    std::sort(sorted_wanted_.begin(), sorted_wanted_.end());
    tries = std::clamp(tries, 1, n);
    int found = -1;
    for (int k = 0; k < tries; ++k) {
      const int r = (first + k) % n;
      l.indices.clear();
      for (int i = 0; i < n; ++i) l.indices.push_back((r + i) % n);
      l.triangle_count = 0;
      l.t0.clear(), l.t1.clear(), l.t2.clear(), l.face_of.clear();
      tri_triangulate_faces(&l, 0);
      if (l.t0.size() != wanted.size()) continue;
      bool same_order = true;
      got_.clear();
      for (size_t i = 0; i < l.t0.size(); ++i) {
        const Tri3 t{ring[l.t0[i]], ring[l.t1[i]], ring[l.t2[i]]};
        same_order = same_order && t == wanted[i];
        got_.push_back(turned_to_least(t));
      }
      if (same_order) return r;
      if (found >= 0) continue;
      std::sort(got_.begin(), got_.end());
      if (got_ != sorted_wanted_) continue;
      found = r;
      if (!in_order) break;
    }
    return found;
  }

 private:
  static Tri3 turned_to_least(Tri3 t) {
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    return t;
  }
  FaceList list_;
  std::vector<Tri3> sorted_wanted_, got_;
};

}  // namespace

bool tri_merge_triangles(const MeshElem* mesh, const TriProgress& progress, double off_plane,
                         bool as_written) {
  if (!mesh) return true;
  const int32_t vertex_count = mesh->vertex_count();
  const int f = mesh->face_count();
  // The three vertex numbers of every face that is a valid triangle.
  std::vector<int> offset(f, -1);
  size_t pos = 0;
  for (int j = 0; j < f; ++j) {
    const int32_t size = mesh->face_sizes[j];
    if (size < 0 || pos + size > mesh->indices.size()) break;
    if (size == 3) {
      bool valid = true;
      for (int k = 0; k < 3; ++k) valid = valid && vertex_number(mesh->indices[pos + k], vertex_count) >= 0;
      if (valid) offset[j] = static_cast<int>(pos);
    }
    pos += size;
  }
  auto corner = [&](int face, int k) { return vertex_number(mesh->indices[offset[face] + k], vertex_count); };
  auto point = [&](int face, int k) { return mesh->vertices[corner(face, k)]; };

  enum : uint8_t { FREE = 0, USED = 1, ALONE = 2 };
  std::vector<uint8_t> state(f, FREE);
  // The triangles of a polygon that did not split back into them: joined
  // again only in smaller polygons (see phase below), so that no region is
  // joined whole twice. 2 where the polygon was larger than CHECKED_CORNERS,
  // 1 where it was not.
  std::vector<uint8_t> refused(as_written ? f : 0, 0);
  // A triangle that repeats an earlier one corner for corner, begun at any
  // corner, adds nothing: it goes. One that repeats a vertex has no edges
  // to join by: it stays as it is.
  {
    std::unordered_map<Tri3, int, Tri3Hash> first;
    for (int j = 0; j < f; ++j) {
      if (offset[j] < 0) continue;
      Tri3 t{corner(j, 0), corner(j, 1), corner(j, 2)};
      if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) {
        state[j] = ALONE;
        continue;
      }
      std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
      if (!first.emplace(t, j).second) offset[j] = -1;
    }
  }

  // The triangles at each edge, sorted by the edge.
  auto edge_key = [](int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) |
           static_cast<uint32_t>(std::max(a, b));
  };
  std::vector<std::pair<uint64_t, int>> at_edge;
  for (int j = 0; j < f; ++j) {
    if (offset[j] < 0 || state[j] == ALONE) continue;
    for (int k = 0; k < 3; ++k) at_edge.emplace_back(edge_key(corner(j, k), corner(j, (k + 1) % 3)), j);
  }
  std::sort(at_edge.begin(), at_edge.end());

  // The polygon grown from triangle j is a ring of distinct vertices: next
  // and prev link those whose stamp is the polygon's. A triangle joins it
  // when one of its edges is an edge of the ring and its third vertex is
  // not on the ring, which no order of the ring's edges changes: the third
  // vertex goes between that edge's ends. A triangle can join only once one
  // of its edges is on the ring, so only the triangles at the edges a join
  // makes are looked at again. The passes over the candidates in list
  // order are kept: those behind the one that joined are looked at in this
  // pass, those before it in the next.
  std::vector<int32_t> next(vertex_count), prev(vertex_count);
  std::vector<int> stamp(vertex_count, -1);
  int ring_id = -1;
  std::vector<int32_t> out_sizes;
  std::vector<int32_t> out_indices;
  std::vector<int> now, later;  // now: a min-heap of triangle numbers
  // The polygon's triangles in the order they joined, and for the check of
  // a polygon against them its ring and theirs in list order.
  std::vector<int> members, sorted_members;
  std::vector<int32_t> ring;
  std::vector<Tri3> wanted;
  StartCheck check;
  // Asked every few thousand triangles placed (a triangle joined again
  // counts again).
  int placed = 0;
  auto go_on = [&] {
    return !progress || (++placed & 4095) != 0 || progress(std::min(1.0, static_cast<double>(placed) / f));
  };
  for (int j = 0; j < f; ++j) {
    if (offset[j] < 0 || state[j] == USED) continue;
    if (!go_on()) return false;
    if (state[j] == ALONE) {
      out_sizes.push_back(3);
      for (int k = 0; k < 3; ++k) out_indices.push_back(corner(j, k));
      continue;
    }
    state[j] = USED;
    const int32_t c0 = corner(j, 0), c1 = corner(j, 1), c2 = corner(j, 2);
    int32_t size = 3;
    auto begin_ring = [&] {
      ++ring_id;
      stamp[c0] = stamp[c1] = stamp[c2] = ring_id;
      next[c0] = c1, next[c1] = c2, next[c2] = c0;
      prev[c1] = c0, prev[c2] = c1, prev[c0] = c2;
      size = 3;
      members.assign(1, j);
    };
    // The plane of j, for the flatness off_plane asks for.
    Point3 normal = vec3_cross(vec3_sub(point(j, 1), point(j, 0)), vec3_sub(point(j, 2), point(j, 0)));
    const double normal_length = vec3_length(normal.x, normal.y, normal.z);
    const bool flat_only = off_plane >= 0;
    if (flat_only && normal_length > 0)
      normal = {normal.x / normal_length, normal.y / normal_length, normal.z / normal_length, 0};
    auto flat_with_j = [&](int k) {
      if (!flat_only) return true;
      if (!(normal_length > 0)) return false;
      for (int c = 0; c < 3; ++c)
        if (!(std::fabs(vec3_dot(normal, vec3_sub(point(k, c), point(j, 0)))) <= off_plane)) return false;
      return true;
    };
    auto on_ring = [&](int32_t a, int32_t b) {
      return stamp[a] == ring_id && stamp[b] == ring_id && (next[a] == b || next[b] == a);
    };
    // How the polygon grows: WHOLE joins what joins, but no triangle of a
    // polygon that did not split back whole; CAPPED joins what joins up to
    // CHECKED_CORNERS; CHECKED likewise, but keeps a join only where the
    // polygon then splits into its triangles.
    enum { WHOLE, CAPPED, CHECKED } phase = WHOLE;
    // Offers the free triangles in j's plane at the edge a-b, after the
    // one numbered from (in this pass) or in the next pass.
    auto offer_at = [&](int32_t a, int32_t b, int from) {
      const uint64_t key = edge_key(a, b);
      const auto first = std::lower_bound(at_edge.begin(), at_edge.end(), std::make_pair(key, INT_MIN));
      auto end = first;
      while (end != at_edge.end() && end->first == key) ++end;
      // An edge that a crowd of triangles shares lies in no surface: none
      // joins across it, or each polygon would look at the whole crowd.
      if (end - first > MAX_TRIANGLES_AT_EDGE) return;
      for (auto it = first; it != end; ++it) {
        const int k = it->second;
        if (state[k] != FREE || (as_written && phase == WHOLE && refused[k]) ||
            !vec3_same_plane(point(j, 0), point(j, 1), point(j, 2), point(k, 0), point(k, 1), point(k, 2)) ||
            !flat_with_j(k))
          continue;
        if (k > from) {
          now.push_back(k);
          std::push_heap(now.begin(), now.end(), std::greater<>());
        } else {
          later.push_back(k);
        }
      }
    };
    // The vertex the polygon begins at, so that it splits into its
    // triangles. Tried first is j's middle corner: where congruent ears
    // are told apart by their place, the first of them is then j itself,
    // which comes first again, as it did when the polygon was split
    // before.
    int32_t start = c1;
    // Whether the polygon splits into its triangles at one of tries
    // starts, from start on; start becomes the one that does (see
    // StartCheck::find for in_order).
    auto splits_into_members = [&](int tries, bool in_order) {
      ring.clear();
      int from = 0;
      for (int32_t k = 0, at = c0; k < size; ++k, at = next[at]) {
        if (at == start) from = k;
        ring.push_back(at);
      }
      sorted_members = members;
      std::sort(sorted_members.begin(), sorted_members.end());
      wanted.clear();
      for (int k : sorted_members) wanted.push_back({corner(k, 0), corner(k, 1), corner(k, 2)});
      const int found = check.find(mesh->vertices, ring, wanted, tries, from, in_order);
      if (found < 0) return false;
      start = ring[static_cast<size_t>(found)];
      return true;
    };
    // Grows the polygon as phase says.
    auto grow = [&] {
      now.clear();
      later.clear();
      offer_at(c0, c1, j);
      offer_at(c1, c2, j);
      offer_at(c2, c0, j);
      while (!now.empty()) {
        int last = -1;
        while (!now.empty()) {
          std::pop_heap(now.begin(), now.end(), std::greater<>());
          const int k = now.back();
          now.pop_back();
          if (k == last || state[k] != FREE) continue;
          last = k;
          for (int e = 0; e < 3; ++e) {
            const int32_t a = corner(k, e), b = corner(k, (e + 1) % 3), third = corner(k, (e + 2) % 3);
            if (!on_ring(a, b)) continue;
            if (stamp[third] == ring_id) break;
            const int32_t u = next[a] == b ? a : b, v = next[u];
            next[u] = third, prev[third] = u, next[third] = v, prev[v] = third;
            stamp[third] = ring_id;
            ++size;
            state[k] = USED;
            members.push_back(k);
            // Each join tried first at the start the polygon had.
            if (phase == CHECKED && !splits_into_members(starts_to_try(size), false)) {
              next[u] = v, prev[v] = u;
              stamp[third] = -1;
              --size;
              state[k] = FREE;
              members.pop_back();
              break;
            }
            offer_at(u, third, k);
            offer_at(third, v, k);
            if (!go_on()) return false;
            break;
          }
          if (phase != WHOLE && size >= CHECKED_CORNERS) {
            now.clear();
            later.clear();
          }
        }
        std::sort(later.begin(), later.end());
        later.erase(std::unique(later.begin(), later.end()), later.end());
        now.swap(later);
        later.clear();
        std::make_heap(now.begin(), now.end(), std::greater<>());
      }
      return true;
    };
    // A polygon that does not split back into its triangles is grown
    // again from j alone, smaller: what does not join then is free for the
    // polygons after it. Capped, a polygon already as small would come
    // back the same; two triangles would only come to the join just
    // refused.
    phase = !as_written || !refused[j] ? WHOLE : refused[j] == 2 ? CAPPED : CHECKED;
    for (;;) {
      begin_ring();
      start = c1;
      if (!grow()) return false;
      if (!as_written || phase == CHECKED || size == 3) break;
      if (size <= CHECKED_WHOLE && splits_into_members(starts_to_try(size), phase == WHOLE)) break;
      const bool large = phase == WHOLE && size > CHECKED_CORNERS;
      for (int k : members) {
        refused[k] = large ? 2 : 1;
        if (k != j) state[k] = FREE;
      }
      if (size == 4) {
        begin_ring();
        break;
      }
      phase = large ? CAPPED : CHECKED;
    }
    out_sizes.push_back(size);
    // Begun where it splits into its triangles, or (a triangle, or joined
    // without the check) at j's first corner.
    for (int32_t k = 0, at = as_written && size > 3 ? start : c0; k < size; ++k, at = next[at])
      out_indices.push_back(at);
  }
  std::vector<Point3> vertices = mesh->vertices;
  elem_new_mesh(cur_layer, cur_pen, cur_line_type, vertex_count, static_cast<int>(out_sizes.size()),
                out_sizes.data(), vertices.data(), out_indices.data(), "Default", 0);
  return true;
}
