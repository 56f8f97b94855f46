#include "model/ear_clipper.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <functional>
#include <vector>

#include "model/geom.h"
#include "model/orient.h"
#include "model/quality_tree.h"
#include "model/triangulate.h"

namespace {

// Ear qualities closer than this count as equal, so that congruent ears are
// not told apart by the last bits of their angles.
constexpr double QUALITY_TIE = 1e-9;

// True when m lies strictly inside the triangle a, b, c (of either turn).
bool inside_triangle(const Point2& m, const Point2& a, const Point2& b, const Point2& c) {
  const int s1 = orient2d_sign(a, b, m), s2 = orient2d_sign(b, c, m), s3 = orient2d_sign(c, a, m);
  return s1 != 0 && s1 == s2 && s2 == s3;
}

// Twice the signed area of the triangle a, b, c: the turn at b, of exact
// sign.
double corner_turn(const Point2& a, const Point2& b, const Point2& c) { return orient2d(a, b, c); }

// Only a turn of exactly none tells nothing of the corner's side: the sign
// is exact, so the clipper and the search for crossings read every corner
// alike.
bool clear_turn(double turn, const Point2&, const Point2&, const Point2&) { return turn != 0; }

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
// cutting the ear would leave a face that touches itself there, which no
// later ear test can read. A proper ear's diagonal meets no other corner.
// Both are decided exactly. With near, a corner within rounding of the
// diagonal (but off its ends) blocks it too: cut, it would leave a sliver
// of no width to speak of by that corner, which another order of ears
// leaves out.
bool blocks_ear(double x, double y, const Diagonal& d, bool near) {
  Point2 m;
  m.x = x;
  m.y = y;
  if (near && d.len2 > 0) {
    const double t = ((x - d.a.x) * d.dx + (y - d.a.y) * d.dy) / d.len2;
    const double off = std::fabs((x - d.a.x) * d.dy - (y - d.a.y) * d.dx) / d.len;
    const double from_end = std::min(t, 1 - t) * d.len;
    if (off <= d.reach && from_end > d.reach) return true;
  }
  if (orient2d_sign(d.a, d.c, m) == 0 && strictly_between(d.a, d.c, m)) return true;
  return inside_triangle(m, d.a, d.b, d.c);
}

}  // namespace

// The ear clipping, in about n log n, for a face that does not cross
// itself (it may touch itself, or have holes joined by bridges). An ear
// is a corner that turns with the face or goes straight on, whose
// triangle holds no other corner and whose diagonal has none on it; of
// the ears, the one whose triangle has the largest smallest angle is cut,
// the first position among those within QUALITY_TIE of each other, and
// the ears are judged again as the face is then:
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
//   crosses the diagonal: a corner that clearly turns with the face and
//   holds no corner in its triangle is an ear without a look at every
//   side. One that turns within rounding of a straight line has a
//   triangle of no area: cutting it leaves the face as it was, so it is an
//   ear unless a corner blocks it.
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
// sides), or where parts meeting in a point lie across from each other
// with the room between them outside the face: a corner next to the
// point then looks like an ear of what is not there. Either shows, as
// the triangles cut so are the face's triangles as sums go (each cut
// takes its triangle off the rest), so one outside the face must be made
// up for by one turning against it: a triangle that clearly turns
// against the face, or no ear left before the end. Then split returns
// false. Split again with the tips of slits, the corners that turn back
// on themselves, cut before any other ear, a slit is gone before its
// foot is judged.
struct EarClipper::Work {
  // Appends the triangles of the face in l.remaining, or returns false
  // with the triangles appended so far left to the caller.
  bool split(FaceList& l, bool slits_first, const std::function<bool(double)>& progress, bool near) {
    stopped_ = false;
    slits_first_ = slits_first;
    near_ = near;
    against_face_ = false;
    n_ = l.remaining_count;
    vert_.assign(l.remaining.begin(), l.remaining.begin() + n_);
    pt_.resize(n_);
    for (int k = 0; k < n_; ++k) pt_[k] = l.work[vert_[k]];
    // The winding of the face, about its first corner to keep the digits
    // of far coordinates.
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
    low_ = 0;
    left_ = n_;
    quality_.reset(n_, GONE);
    // The boxes are built when a corner first turns against the face: a
    // convex face never needs them.
    nodes_.clear();
    for (int k = 0; k < n_; ++k)
      if (against(k)) activate(k);
    for (int k = 0; k < n_; ++k) judge(k);

    for (int looks = 0; left_ > 3; ++looks) {
      if (progress && (looks & 1023) == 1023 && !progress(static_cast<double>(n_ - left_) / n_)) {
        stopped_ = true;
        return false;
      }
      if (quality_.best() <= NO_EAR) return false;  // no ear
      const int j = pick();
      // A corner that came to turn against the face since the ear was
      // judged may block it: the judgement is made again first.
      if (judged_at_[j] != activations_) {
        const double was = quality_.at(j);
        judge(j);
        if (quality_.at(j) != was) continue;
      }
      cut(l, j);
    }
    const int a = head_, b = next_[a], c = next_[b];
    const double turn = corner_turn(pt_[a], pt_[b], pt_[c]);
    if (clear_turn(turn, pt_[a], pt_[b], pt_[c]) && turn * sense_ < 0) return false;
    emit(l, a, b, c);
    return !against_face_;
  }

  static constexpr double NO_EAR = -1;
  static constexpr double GONE = -2;
  static constexpr double STRAIGHT = -0.5;  // below every other ear
  static constexpr double SLIT = 360;       // above any angle of a triangle
  static constexpr int LEAF = 8;

  // A position in the order of the boxes, with what the look for a
  // blocking corner reads of it, side by side: the positions of a box lie
  // together in memory, where the positions themselves lie anywhere.
  struct Slot {
    double x, y;
    int32_t pos, vert;
  };

  // The part of the plane whose corners go below a node: bounded by the
  // splits above it, each bound included.
  struct Cell {
    double lo_x, lo_y, hi_x, hi_y;
  };

  struct Node {
    double lo_x, lo_y, hi_x, hi_y;
    int32_t begin, end;  // in slots_
    int32_t left, right, parent;
    int32_t live;  // active positions below
  };

  void emit(FaceList& l, int a, int b, int c) {
    const double turn = corner_turn(pt_[a], pt_[b], pt_[c]);
    if (clear_turn(turn, pt_[a], pt_[b], pt_[c]) && turn * sense_ < 0) against_face_ = true;
    // A triangle of no area covers nothing: cutting it leaves the face as
    // it was, and writing it would give readers a triangle with no normal.
    // Only a corner that goes straight on keeps its (see judge).
    if (turn == 0 && !straight_on(pt_[a], pt_[b], pt_[c])) return;
    l.t0.push_back(vert_[a]);
    l.t1.push_back(vert_[b]);
    l.t2.push_back(vert_[c]);
    ++l.triangle_count;
  }

  static bool straight_on(const Point2& a, const Point2& b, const Point2& c) {
    const bool back = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0;
    const bool same_place = (a.x == b.x && a.y == b.y) || (b.x == c.x && b.y == c.y);
    return !back && !same_place;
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
    // A corner on a straight line through its neighbours has a triangle
    // of no area. One that turns back on itself (the tip of a slit), or
    // lies where a neighbour does, is cut without a triangle: that leaves
    // the face as it was, so it is an ear unless a corner blocks it; when
    // slits go first, a tip is cut before any other. One that goes
    // straight on is an ear after every other: it stays a corner of the
    // triangles round it, as it is one of the face beside it that shares
    // its sides, and only where the face runs back over itself there is
    // its triangle of no area written, which pairs the sides it passes.
    const bool flat = !clear_turn(turn, a, b, c);
    const bool back = (b.x - a.x) * (c.x - b.x) + (b.y - a.y) * (c.y - b.y) < 0;
    const bool same_place = (a.x == b.x && a.y == b.y) || (b.x == c.x && b.y == c.y);
    double quality = NO_EAR;
    if (flat && !back && !same_place) {
      if (unblocked(k, p, q)) quality = STRAIGHT;
      set_best(k, quality);
      return;
    }
    if ((flat || turn * sense_ > 0) && unblocked(k, p, q)) {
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

  // The tree of the positions' ear qualities, for the best ear: going through the positions in order, an ear
  // better by more than QUALITY_TIE than the best so far becomes the
  // best. Each such step is one look into the tree. Where the qualities
  // climb by more than QUALITY_TIE over many positions (a spiral), the
  // steps stop after RECORDS, and of the rest the first ear within
  // QUALITY_TIE of the best is taken.
  static constexpr int RECORDS = 32;
  int pick() {
    // The positions before the lowest one left are cut: no look there.
    while (!alive_[low_]) ++low_;
    int best = first_above(low_, NO_EAR);
    for (int step = 0; step < RECORDS; ++step) {
      const double beat = quality_.at(best) + QUALITY_TIE;
      // No ear at all is better (the root holds the best): no walk.
      if (!(quality_.best() > beat)) return best;
      const int better = first_above(best + 1, beat);
      if (better < 0) return best;
      best = better;
    }
    return first_at_least(best, max_from(best) - QUALITY_TIE);
  }
  void set_best(int k, double value) { quality_.set(k, value); }
  // The first position from `from` on whose quality exceeds value, or -1.
  int first_above(int from, double value) const { return quality_.first_where(from, value, false); }
  // The first position from `from` on whose quality is at least value.
  int first_at_least(int from, double value) const { return quality_.first_where(from, value, true); }
  // The best quality from position `from` on.
  double max_from(int from) const { return quality_.max_from(from); }

  // A tree of boxes over all positions, each node counting the active
  // ones below it.
  void build_boxes() {
    nodes_.clear();
    slots_.resize(n_);
    for (int k = 0; k < n_; ++k) slots_[k] = {pt_[k].x, pt_[k].y, k, vert_[k]};
    leaf_of_.assign(n_, -1);
    cells_.clear();
    build_node(0, n_, -1, {-HUGE_VAL, -HUGE_VAL, HUGE_VAL, HUGE_VAL});
    slot_of_.resize(n_);
    for (int at = 0; at < n_; ++at) slot_of_[slots_[at].pos] = at;
    slot_active_.assign(n_, 0);
  }
  int build_node(int begin, int end, int parent, const Cell& cell) {
    const int id = static_cast<int>(nodes_.size());
    Node node{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, begin, end, -1, -1, parent, 0};
    for (int k = begin; k < end; ++k) {
      const Slot& m = slots_[k];
      node.lo_x = std::min(node.lo_x, m.x);
      node.lo_y = std::min(node.lo_y, m.y);
      node.hi_x = std::max(node.hi_x, m.x);
      node.hi_y = std::max(node.hi_y, m.y);
    }
    nodes_.push_back(node);
    cells_.push_back(cell);
    if (end - begin <= LEAF) {
      for (int k = begin; k < end; ++k) leaf_of_[slots_[k].pos] = id;
      return id;
    }
    const bool by_x = node.hi_x - node.lo_x >= node.hi_y - node.lo_y;
    const int mid = begin + (end - begin) / 2;
    std::nth_element(slots_.begin() + begin, slots_.begin() + mid, slots_.begin() + end,
                     [by_x](const Slot& u, const Slot& v) {
                       const double cu = by_x ? u.x : u.y, cv = by_x ? v.x : v.y;
                       return cu < cv || (cu == cv && u.pos < v.pos);
                     });
    // The positions before the middle one lie up to it on the axis, those
    // after it from it on.
    const double split = by_x ? slots_[mid].x : slots_[mid].y;
    Cell left_cell = cell, right_cell = cell;
    (by_x ? left_cell.hi_x : left_cell.hi_y) = split;
    (by_x ? right_cell.lo_x : right_cell.lo_y) = split;
    const int left = build_node(begin, mid, id, left_cell);
    const int right = build_node(mid, end, id, right_cell);
    nodes_[id].left = left;
    nodes_[id].right = right;
    return id;
  }
  void activate(int k) {
    if (nodes_.empty()) build_boxes();
    active_[k] = 1;
    slot_active_[slot_of_[k]] = 1;
    ++activations_;
    for (int at = leaf_of_[k]; at >= 0; at = nodes_[at].parent) ++nodes_[at].live;
  }
  void deactivate(int k) {
    active_[k] = 0;
    slot_active_[slot_of_[k]] = 0;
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
    // A corner that blocks by lying within reach of the diagonal, between
    // its ends, is no farther from any side's line than from the
    // diagonal's: the reach and rounding are margin enough. A wider one
    // would have each long thin ear of a comb look at the corners along it.
    const double margin = d.reach + 16 * DBL_EPSILON * (far + (hi_x - lo_x) + (hi_y - lo_y));
    // The sides as lines with the triangle on their left, when it has an
    // area to speak of.
    const double twice_area = corner_turn(a, b, c);
    const bool sides = clear_turn(twice_area, a, b, c);
    const double sense = twice_area > 0 ? 1 : -1;
    // Per side its start, its direction and the least distance to its left
    // (scaled by its length) that a box must keep to be passed by.
    struct Side {
      double ux, uy, ex, ey, clear_below;
    } side[3] = {};
    if (sides) {
      const Point2* corner[3] = {&a, &b, &c};
      for (int e = 0; e < 3; ++e) {
        const Point2& u = *corner[e];
        const Point2& w = *corner[(e + 1) % 3];
        const double ex = (w.x - u.x) * sense, ey = (w.y - u.y) * sense;
        side[e] = {u.x, u.y, ex, ey, -margin * std::sqrt(ex * ex + ey * ey)};
      }
    }
    const int32_t va = vert_[p], vb = vert_[k], vc = vert_[q];
    stack_.clear();
    // The look starts at the smallest node round k whose cell holds the
    // triangle's box with its margin strictly inside: a corner within that
    // box lies strictly on the node's side of every split above it, so
    // no other node holds one, and the nodes below are seen in the order
    // a look from the top sees them.
    const double box_lo_x = lo_x - margin, box_hi_x = hi_x + margin;
    const double box_lo_y = lo_y - margin, box_hi_y = hi_y + margin;
    int start = leaf_of_[k];
    while (start > 0) {
      const Cell& cell = cells_[start];
      if (cell.lo_x < box_lo_x && box_hi_x < cell.hi_x && cell.lo_y < box_lo_y && box_hi_y < cell.hi_y) break;
      start = nodes_[start].parent;
    }
    stack_.push_back(start);
    while (!stack_.empty()) {
      const Node& node = nodes_[stack_.back()];
      stack_.pop_back();
      if (node.live == 0 || node.lo_x > box_hi_x || node.hi_x < box_lo_x || node.lo_y > box_hi_y ||
          node.hi_y < box_lo_y)
        continue;
      if (sides) {
        bool clear = false;
        for (int e = 0; e < 3 && !clear; ++e) {
          const Side& s = side[e];
          // The box corner farthest to the left of the side.
          const double px = s.ey > 0 ? node.lo_x : node.hi_x;
          const double py = s.ex > 0 ? node.hi_y : node.lo_y;
          const double left = s.ex * (py - s.uy) - s.ey * (px - s.ux);
          clear = left < s.clear_below;
        }
        if (clear) continue;
      }
      if (node.left >= 0) {
        stack_.push_back(node.right);
        stack_.push_back(node.left);
        continue;
      }
      for (int at = node.begin; at < node.end; ++at) {
        if (!slot_active_[at]) continue;
        const Slot& m = slots_[at];
        if (m.vert == va || m.vert == vb || m.vert == vc) continue;
        if (blocks_ear(m.x, m.y, d, near_)) return m.pos;
      }
    }
    return -1;
  }

  int n_ = 0;
  bool stopped_ = false;
  bool slits_first_ = false;
  bool near_ = true;           // corners near a diagonal block it
  bool against_face_ = false;  // a triangle cut turns against the face
  int sense_ = 1;
  int head_ = 0;  // the first position left
  int low_ = 0;   // no position below it is left
  int left_ = 0;  // positions left
  std::vector<int32_t> vert_;
  std::vector<Point2> pt_;
  std::vector<int32_t> next_, prev_;
  std::vector<uint8_t> alive_, active_;
  std::vector<uint32_t> version_;
  // Per position the count of activations when it was last judged.
  std::vector<uint32_t> judged_at_;
  uint32_t activations_ = 0;
  QualityTree quality_;
  std::vector<Node> nodes_;
  std::vector<Cell> cells_;
  std::vector<Slot> slots_;
  std::vector<int32_t> slot_of_, leaf_of_, stack_;
  std::vector<uint8_t> slot_active_;
  // Per blocking position, a list of the positions it blocked and their
  // versions then.
  std::vector<int32_t> blocked_head_, blocked_pos_, blocked_next_;
  std::vector<uint32_t> blocked_version_;
  std::vector<int32_t> todo_;
};

EarClipper::EarClipper() : work_(std::make_unique<Work>()) {}
EarClipper::~EarClipper() = default;

bool EarClipper::split(FaceList& l, bool slits_first, const std::function<bool(double)>& progress,
                       bool exact_only) {
  return work_->split(l, slits_first, progress, !exact_only);
}

bool EarClipper::stopped() const { return work_->stopped_; }
