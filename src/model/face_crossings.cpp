#include "model/face_crossings.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <set>
#include <utility>
#include <vector>

#include "model/orient.h"

namespace {

// Within this share of the sizes in play the boxes of sides are widened,
// so that a side's neighbours are not missed by the rounding of a box.
constexpr double ON_LINE = 1e-9;
constexpr int32_t LEAF = 8;
// Up to this many sides every pair is looked at.
constexpr size_t SMALL = 32;
// From this many corners on, their places are sorted by radix.
constexpr size_t RADIX_FROM = 4096;
// Bits sorted in each pass: the counts stay in the nearest cache.
constexpr int DIGIT = 11;
constexpr uint64_t DIGIT_MASK = (uint64_t{1} << DIGIT) - 1;
// Crossing points are rounded to doubles, which may bring a piece across
// another or onto it: the pieces are looked at again, this many times at
// most, until none meet but at their ends.
constexpr int SNAP_ROUNDS = 12;

// The side of the line a-b that c lies on: 1 left, -1 right, 0 exactly on
// it.
int side_of(const Point2& a, const Point2& b, const Point2& c) { return orient2d_sign(a, b, c); }

double share_along(const Point2& a, const Point2& b, const Point2& p) {
  const double ux = b.x - a.x, uy = b.y - a.y;
  return ((p.x - a.x) * ux + (p.y - a.y) * uy) / (ux * ux + uy * uy);
}

// True when u and v, on one line through p, lie on the same side of p.
bool same_way(const Point2& p, const Point2& u, const Point2& v) {
  auto sign = [](double d) { return d > 0 ? 1 : d < 0 ? -1 : 0; };
  return sign(u.x - p.x) == sign(v.x - p.x) && sign(u.y - p.y) == sign(v.y - p.y) &&
         !(u.x == p.x && u.y == p.y);
}

}  // namespace

void FaceCrossings::sort_places(std::vector<Placed>& placed) {
  auto before = [](const Placed& a, const Placed& b) {
    return a.x < b.x || (a.x == b.x && (a.y < b.y || (a.y == b.y && a.node < b.node)));
  };
  const size_t n = placed.size();
  if (n < RADIX_FROM) {
    std::sort(placed.begin(), placed.end(), before);
    return;
  }
  // Many corners are sorted by x in a few passes over their keys, 16 bits
  // at a time, each pass keeping the order of the one before: a sort by
  // comparisons reads the corners about log n times. The key orders as
  // the numbers do, -0 as 0. Passes over bits that all keys share are left
  // out.
  std::vector<uint64_t> key(n), key_to(n);
  std::vector<uint32_t> at(n), at_to(n);
  for (size_t i = 0; i < n; ++i) {
    const double x = placed[i].x + 0.0;
    uint64_t bits;
    std::memcpy(&bits, &x, sizeof bits);
    key[i] = bits >> 63 ? ~bits : bits | (uint64_t{1} << 63);
    at[i] = static_cast<uint32_t>(i);
  }
  std::vector<uint32_t> count(size_t{1} << DIGIT);
  for (int shift = 0; shift < 64; shift += DIGIT) {
    std::fill(count.begin(), count.end(), 0);
    for (size_t i = 0; i < n; ++i) ++count[(key[i] >> shift) & DIGIT_MASK];
    if (count[(key[0] >> shift) & DIGIT_MASK] == n) continue;
    uint32_t sum = 0;
    for (uint32_t& c : count) {
      const uint32_t here = c;
      c = sum;
      sum += here;
    }
    for (size_t i = 0; i < n; ++i) {
      const uint32_t to = count[(key[i] >> shift) & DIGIT_MASK]++;
      key_to[to] = key[i];
      at_to[to] = at[i];
    }
    key.swap(key_to);
    at.swap(at_to);
  }
  std::vector<Placed> sorted(n);
  for (size_t i = 0; i < n; ++i) sorted[i] = placed[at[i]];
  // Corners at one x, in the order of their numbers, by y.
  for (size_t i = 0; i < n;) {
    size_t j = i + 1;
    while (j < n && key[j] == key[i]) ++j;
    if (j - i > 1)
      std::sort(sorted.begin() + static_cast<std::ptrdiff_t>(i),
                sorted.begin() + static_cast<std::ptrdiff_t>(j), before);
    i = j;
  }
  placed.swap(sorted);
}

size_t FaceCrossings::Place::operator()(const std::pair<double, double>& p) const {
  uint64_t x, y;
  const double px = p.first + 0.0, py = p.second + 0.0;  // -0 as 0
  std::memcpy(&x, &px, sizeof x);
  std::memcpy(&y, &py, sizeof y);
  uint64_t h = x * 0x9E3779B97F4A7C15ull ^ y;
  h ^= h >> 31;
  return static_cast<size_t>(h * 0xBF58476D1CE4E5B9ull);
}

int32_t FaceCrossings::node_at(const Point2& p, int32_t id) {
  // A corner's place, found among them sorted; else a point where sides
  // cross, found among the others.
  const auto place = std::lower_bound(
      places_.begin(), places_.end(), p,
      [](const Placed& q, const Point2& r) { return q.x < r.x || (q.x == r.x && q.y < r.y); });
  if (place != places_.end() && place->x == p.x && place->y == p.y) return place->node;
  const auto [it, added] = node_of_.emplace(std::make_pair(p.x, p.y), static_cast<int32_t>(node_pt_.size()));
  if (added) {
    node_pt_.push_back({p.x, p.y, 0});
    node_id_.push_back(id);
  }
  return it->second;
}

bool FaceCrossings::find(const std::vector<Point2>& ring, const std::function<bool(double)>& progress) {
  n_ = static_cast<int32_t>(ring.size());
  crossing_ = false;
  simple_ = false;
  corner_on_side_ = false;
  ring_ = ring;
  node_pt_.clear();
  node_id_.clear();
  node_of_.clear();
  rank_.clear();
  segs_.clear();
  splits_.clear();
  cuts_.clear();
  searched_ = false;
  stopped_ = false;
  // A face that goes once round the mean of its corners neither crosses
  // nor touches itself: a large disc or star is known to be simple before
  // its corners are sorted.
  prepared_ = false;
  if (goes_once_round(ring)) {
    simple_ = true;
    return true;
  }
  prepare(ring);
  // An outline that comes to a place twice touches itself there.
  const bool once_at_each = node_pt_.size() == segs_.size() && segs_.size() >= 3;
  // Boxes alone find the sides that may meet in time that grows with the
  // pairs of sides whose boxes meet: many where long sides lie side by
  // side (a star of fine points). So a large face is first swept for a
  // place where it meets itself, and searched only where it has one.
  // The sweep takes the first half of the bar, the search the second.
  if (once_at_each && segs_.size() > SMALL) {
    const bool meets_itself = any_meeting(progress);
    if (stopped_) return false;
    if (!meets_itself) {
      simple_ = true;
      return true;
    }
  }
  if (!search(progress)) return false;
  simple_ = once_at_each && !met_;
  return true;
}

void FaceCrossings::prepare(const std::vector<Point2>& ring) {
  prepared_ = true;
  // Corners at one place are one node, numbered in the order the outline
  // first comes to them. Sorting the corners by place finds them (-0 and
  // 0 are one place), and gives the order in which the sweep meets the
  // nodes.
  const size_t n = ring.size();
  std::vector<Placed>& placed = places_;
  placed.resize(n);
  // Sorted with the corner's number, which becomes its node's below.
  for (size_t i = 0; i < n; ++i) placed[i] = {ring[i].x, ring[i].y, static_cast<int32_t>(i)};
  sort_places(placed);
  // Per corner the first corner at its place; per such corner its place's
  // rank in the sweep's order. Each place is kept once, in that order.
  std::vector<int32_t> lead(n), place_rank(n);
  int32_t places = 0;
  for (size_t g = 0; g < n; ++places) {
    const Placed first = placed[g];
    place_rank[static_cast<size_t>(first.node)] = places;
    for (; g < n && placed[g].x == first.x && placed[g].y == first.y; ++g)
      lead[static_cast<size_t>(placed[g].node)] = first.node;
    placed[static_cast<size_t>(places)] = first;
  }
  placed.resize(static_cast<size_t>(places));
  std::vector<int32_t> corner(n);
  node_pt_.reserve(static_cast<size_t>(places));
  node_id_.reserve(static_cast<size_t>(places));
  rank_.reserve(static_cast<size_t>(places));
  for (size_t i = 0; i < n; ++i) {
    const size_t at = static_cast<size_t>(lead[i]);
    if (at != i) {
      corner[i] = corner[at];
      continue;
    }
    corner[i] = static_cast<int32_t>(node_pt_.size());
    node_pt_.push_back({ring[i].x, ring[i].y, 0});
    node_id_.push_back(static_cast<int32_t>(i));
    rank_.push_back(place_rank[i]);
  }
  for (Placed& place : placed) place.node = corner[static_cast<size_t>(place.node)];
  for (int32_t i = 0; i < n_; ++i) {
    const int32_t a = corner[static_cast<size_t>(i)], b = corner[static_cast<size_t>((i + 1) % n_)];
    if (a != b) segs_.push_back({a, b, i});
  }
}

bool FaceCrossings::search(const std::function<bool(double)>& progress) {
  searched_ = true;
  if (!search_round(progress)) return false;
  met_ = !splits_.empty();
  // The pieces between the points found, looked at again: a crossing
  // point rounded may lie on a piece or bring two across each other.
  for (int round = 1; round < SNAP_ROUNDS && !splits_.empty(); ++round) {
    cut_into_pieces();
    if (!search_round({})) return false;
  }
  return true;
}

// The sides cut at the points found on them, in their order along each,
// as the sides to look at next.
void FaceCrossings::cut_into_pieces() {
  sort_splits();
  std::vector<Seg> pieces;
  pieces.reserve(segs_.size() + splits_.size());
  size_t at = 0;
  for (int32_t k = 0; k < static_cast<int32_t>(segs_.size()); ++k) {
    const Seg s = segs_[static_cast<size_t>(k)];
    int32_t from = s.a;
    for (; at < splits_.size() && splits_[at].seg == k; ++at) {
      if (splits_[at].node == from || splits_[at].node == s.b) continue;
      pieces.push_back({from, splits_[at].node, s.side});
      from = splits_[at].node;
    }
    pieces.push_back({from, s.b, s.side});
  }
  segs_.swap(pieces);
  splits_.clear();
}

// The points on each side in the order the side goes through them: along
// its larger extent, by their places, which are exact where shares of its
// length computed from rounded points may tie or swap.
void FaceCrossings::sort_splits() {
  for (Split& sp : splits_) {
    const Seg& s = segs_[static_cast<size_t>(sp.seg)];
    const Point2 &a = node_pt_[static_cast<size_t>(s.a)], &b = node_pt_[static_cast<size_t>(s.b)];
    const Point2& p = node_pt_[static_cast<size_t>(sp.node)];
    const bool by_x = std::fabs(b.x - a.x) >= std::fabs(b.y - a.y);
    sp.t = by_x ? (b.x > a.x ? p.x : -p.x) : (b.y > a.y ? p.y : -p.y);
    sp.u = by_x ? (b.y > a.y ? p.y : -p.y) : (b.x > a.x ? p.x : -p.x);
  }
  std::sort(splits_.begin(), splits_.end(), [](const Split& p, const Split& q) {
    if (p.seg != q.seg) return p.seg < q.seg;
    if (p.t != q.t) return p.t < q.t;
    if (p.u != q.u) return p.u < q.u;
    return p.node < q.node;
  });
}

bool FaceCrossings::search_round(const std::function<bool(double)>& progress) {
  build_tree();
  const int32_t count = static_cast<int32_t>(segs_.size());
  for (int32_t i = 0; i < count; ++i) {
    if (progress && (i & 1023) == 1023 && !progress(0.5 + 0.5 * i / count)) return false;
    const Point2 &a = node_pt_[static_cast<size_t>(segs_[static_cast<size_t>(i)].a)],
                 &b = node_pt_[static_cast<size_t>(segs_[static_cast<size_t>(i)].b)];
    const double reach =
        ON_LINE * std::sqrt((b.x - a.x) * (b.x - a.x) + (b.y - a.y) * (b.y - a.y)) +
        4 * DBL_EPSILON * std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(b.x), std::fabs(b.y)});
    const double lo_x = std::min(a.x, b.x) - reach, hi_x = std::max(a.x, b.x) + reach;
    const double lo_y = std::min(a.y, b.y) - reach, hi_y = std::max(a.y, b.y) + reach;
    stack_.assign(1, 0);
    while (!stack_.empty()) {
      const Node& node = tree_[static_cast<size_t>(stack_.back())];
      stack_.pop_back();
      if (node.lo_x > hi_x || node.hi_x < lo_x || node.lo_y > hi_y || node.hi_y < lo_y) continue;
      if (node.left >= 0) {
        stack_.push_back(node.left);
        stack_.push_back(node.right);
        continue;
      }
      for (int32_t at = node.begin; at < node.end; ++at)
        if (order_[static_cast<size_t>(at)] > i) meet(i, order_[static_cast<size_t>(at)]);
    }
  }
  return true;
}

void FaceCrossings::build_tree() {
  tree_.clear();
  order_.resize(segs_.size());
  for (size_t k = 0; k < segs_.size(); ++k) order_[k] = static_cast<int32_t>(k);
  build_node(0, static_cast<int32_t>(segs_.size()));
}

int32_t FaceCrossings::build_node(int32_t begin, int32_t end) {
  const int32_t id = static_cast<int32_t>(tree_.size());
  Node node{HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL, begin, end, -1, -1};
  for (int32_t k = begin; k < end; ++k) {
    const Seg& s = segs_[static_cast<size_t>(order_[static_cast<size_t>(k)])];
    for (const int32_t p : {s.a, s.b}) {
      const Point2& q = node_pt_[static_cast<size_t>(p)];
      node.lo_x = std::min(node.lo_x, q.x);
      node.lo_y = std::min(node.lo_y, q.y);
      node.hi_x = std::max(node.hi_x, q.x);
      node.hi_y = std::max(node.hi_y, q.y);
    }
  }
  // A hair wider, as the segments' own boxes are.
  const double reach =
      ON_LINE * (node.hi_x - node.lo_x + node.hi_y - node.lo_y) +
      4 * DBL_EPSILON *
          std::max({std::fabs(node.lo_x), std::fabs(node.lo_y), std::fabs(node.hi_x), std::fabs(node.hi_y)});
  node.lo_x -= reach, node.lo_y -= reach, node.hi_x += reach, node.hi_y += reach;
  tree_.push_back(node);
  if (end - begin <= LEAF) return id;
  const bool by_x = node.hi_x - node.lo_x >= node.hi_y - node.lo_y;
  const int32_t mid = begin + (end - begin) / 2;
  auto centre = [&](int32_t s) {
    const Point2& a = node_pt_[static_cast<size_t>(segs_[static_cast<size_t>(s)].a)];
    const Point2& b = node_pt_[static_cast<size_t>(segs_[static_cast<size_t>(s)].b)];
    return by_x ? a.x + b.x : a.y + b.y;
  };
  std::nth_element(
      order_.begin() + begin, order_.begin() + mid, order_.begin() + end,
      [&](int32_t u, int32_t v) { return centre(u) < centre(v) || (centre(u) == centre(v) && u < v); });
  const int32_t left = build_node(begin, mid);
  const int32_t right = build_node(mid, end);
  tree_[static_cast<size_t>(id)].left = left;
  tree_[static_cast<size_t>(id)].right = right;
  return id;
}

bool FaceCrossings::meets(int32_t i, int32_t j) const {
  const Seg s = segs_[static_cast<size_t>(i)], r = segs_[static_cast<size_t>(j)];
  const Point2 &a = node_pt_[static_cast<size_t>(s.a)], &b = node_pt_[static_cast<size_t>(s.b)];
  const Point2 &c = node_pt_[static_cast<size_t>(r.a)], &d = node_pt_[static_cast<size_t>(r.b)];
  const bool share_a = s.a == r.a || s.a == r.b, share_b = s.b == r.a || s.b == r.b;
  if (share_a && share_b) return true;
  // Sides that follow each other meet at their common corner; beyond it
  // only where they run back along each other.
  if (share_a || share_b) {
    const Point2& p = share_a ? a : b;
    const Point2& u = share_a ? b : a;
    const Point2& v = (r.a == (share_a ? s.a : s.b)) ? d : c;
    return side_of(p, u, v) == 0 && same_way(p, u, v);
  }
  return segments_meet(a, b, c, d) != Meet::NONE;
}

// True when the outline has more than SMALL sides and goes once round the
// mean of its corners, each side turning about it the same way (not
// along a line through it): each side then keeps to an angle of its own about that point,
// from its first corner's to its last, and no two sides can meet but at a
// common corner. A disc or a star is such, and is known to be simple
// without a sweep, which would have to hold many sides at once for a star
// of fine points. Corners at one place one after the other are one.
bool FaceCrossings::goes_once_round(const std::vector<Point2>& ring) {
  const size_t n = ring.size();
  auto next = [&](size_t i) -> const Point2& { return ring[i + 1 < n ? i + 1 : 0]; };
  auto side = [&](size_t i) { return !(ring[i].x == next(i).x && ring[i].y == next(i).y); };
  double mx = 0, my = 0;
  size_t sides = 0;
  for (size_t i = 0; i < n; ++i)
    if (side(i)) {
      mx += ring[i].x;
      my += ring[i].y;
      ++sides;
    }
  if (sides <= SMALL) return false;
  const Point2 m{mx / static_cast<double>(sides), my / static_cast<double>(sides), 0};
  int sense = 0;
  size_t rounds = 0;
  for (size_t i = 0; i < n; ++i) {
    if (!side(i)) continue;
    const Point2 &a = ring[i], &b = next(i);
    const int turn = side_of(m, a, b);
    if (turn == 0 || (sense != 0 && turn != sense)) return false;
    sense = turn;
    // Each side turns by less than a half turn: the outline passes the
    // direction of +x going that way once for each time round.
    if (turn > 0 ? a.y < m.y && b.y >= m.y : b.y < m.y && a.y >= m.y) ++rounds;
  }
  return rounds == 1;
}

// The sweep of a vertical line from left to right (from below to above
// along it), holding the sides it meets in their order along it: two
// sides that cross are next to each other in that order somewhere before
// their crossing, so only neighbours are compared, in n log n.
bool FaceCrossings::any_meeting(const std::function<bool(double)>& progress) {
  const size_t count = segs_.size();
  auto before = [&](int32_t p, int32_t q) {
    return rank_[static_cast<size_t>(p)] < rank_[static_cast<size_t>(q)];
  };
  // Each side from its left end to its right one.
  std::vector<std::array<int32_t, 2>> ends(count);
  for (size_t k = 0; k < count; ++k) {
    const Seg& s = segs_[k];
    ends[k] = before(s.a, s.b) ? std::array<int32_t, 2>{s.a, s.b} : std::array<int32_t, 2>{s.b, s.a};
  }
  // Events in the order of their points, counted into place: a side goes
  // at its right end before sides come at that point. Event 2k + 1 brings
  // side k, 2k takes it.
  const size_t places = node_pt_.size();
  std::vector<int32_t> first(2 * places + 1, 0), events(2 * count);
  auto slot = [&](size_t k, bool in) {
    return 2 * static_cast<size_t>(rank_[static_cast<size_t>(ends[k][in ? 0 : 1])]) + (in ? 1 : 0);
  };
  for (size_t k = 0; k < count; ++k) {
    ++first[slot(k, true) + 1];
    ++first[slot(k, false) + 1];
  }
  for (size_t k = 0; k < 2 * places; ++k) first[k + 1] += first[k];
  for (size_t k = 0; k < count; ++k) {
    events[static_cast<size_t>(first[slot(k, true)]++)] = static_cast<int32_t>(2 * k + 1);
    events[static_cast<size_t>(first[slot(k, false)]++)] = static_cast<int32_t>(2 * k);
  }
  first = {};
  Point2 at{};
  auto height = [&](int32_t k) {
    const Point2 &a = node_pt_[static_cast<size_t>(ends[static_cast<size_t>(k)][0])],
                 &b = node_pt_[static_cast<size_t>(ends[static_cast<size_t>(k)][1])];
    if (b.x == a.x) return std::clamp(at.y, std::min(a.y, b.y), std::max(a.y, b.y));
    if (at.x <= a.x) return a.y;
    if (at.x >= b.x) return b.y;
    return a.y + (at.x - a.x) * (b.y - a.y) / (b.x - a.x);
  };
  auto slope = [&](int32_t k) {
    const Point2 &a = node_pt_[static_cast<size_t>(ends[static_cast<size_t>(k)][0])],
                 &b = node_pt_[static_cast<size_t>(ends[static_cast<size_t>(k)][1])];
    return b.x == a.x ? HUGE_VAL : (b.y - a.y) / (b.x - a.x);
  };
  auto below = [&](int32_t p, int32_t q) {
    const double hp = height(p), hq = height(q);
    if (hp != hq) return hp < hq;
    const double sp = slope(p), sq = slope(q);
    if (sp != sq) return sp < sq;
    return p < q;
  };
  std::set<int32_t, decltype(below)> line(below);
  std::vector<std::set<int32_t, decltype(below)>::iterator> place(count);
  for (size_t k = 0; k < events.size(); ++k) {
    if (progress && (k & 4095) == 4095 && !progress(0.5 * static_cast<double>(k) / events.size())) {
      stopped_ = true;
      return false;
    }
    const int32_t seg = events[k] / 2;
    const bool in = events[k] % 2 == 1;
    at = node_pt_[static_cast<size_t>(ends[static_cast<size_t>(seg)][in ? 0 : 1])];
    if (in) {
      const auto it = line.insert(seg).first;
      place[static_cast<size_t>(seg)] = it;
      if (it != line.begin() && meets(*std::prev(it), seg)) return true;
      if (std::next(it) != line.end() && meets(*std::next(it), seg)) return true;
    } else {
      const auto it = place[static_cast<size_t>(seg)];
      if (it != line.begin() && std::next(it) != line.end() && meets(*std::prev(it), *std::next(it)))
        return true;
      line.erase(it);
    }
  }
  return false;
}

// Where the sides i and j meet: a crossing gets a new point on both; a
// corner of one on the other splits the other there.
void FaceCrossings::meet(int32_t i, int32_t j) {
  const Seg s = segs_[static_cast<size_t>(i)], r = segs_[static_cast<size_t>(j)];
  const bool share_a = s.a == r.a || s.a == r.b, share_b = s.b == r.a || s.b == r.b;
  if (share_a && share_b) return;
  const Point2 &a = node_pt_[static_cast<size_t>(s.a)], &b = node_pt_[static_cast<size_t>(s.b)];
  const Point2 &c = node_pt_[static_cast<size_t>(r.a)], &d = node_pt_[static_cast<size_t>(r.b)];
  const int s1 = side_of(a, b, c), s2 = side_of(a, b, d), s3 = side_of(c, d, a), s4 = side_of(c, d, b);
  if (!share_a && !share_b && s1 * s2 < 0 && s3 * s4 < 0) {
    // One point for the two, rounded once: a corner's place where it
    // rounds to one, else shared by every pair that rounds to it.
    const Point2 x = crossing_point(a, b, c, d);
    const int32_t id = n_ + static_cast<int32_t>(cuts_.size());
    const int32_t node = node_at(x, id);
    if (node_id_[static_cast<size_t>(node)] == id) {
      const Point2& p = ring_[static_cast<size_t>(s.side)];
      const Point2& q = ring_[static_cast<size_t>((s.side + 1) % n_)];
      cuts_.push_back({s.side, std::clamp(share_along(p, q, x), 0.0, 1.0), x});
    }
    if (node != s.a && node != s.b) splits_.push_back({i, 0, 0, node});
    if (node != r.a && node != r.b) splits_.push_back({j, 0, 0, node});
    crossing_ = true;
    return;
  }
  const size_t had = splits_.size();
  if (s1 == 0 && r.a != s.a && r.a != s.b && strictly_between(a, b, c)) splits_.push_back({i, 0, 0, r.a});
  if (s2 == 0 && r.b != s.a && r.b != s.b && strictly_between(a, b, d)) splits_.push_back({i, 0, 0, r.b});
  if (s3 == 0 && s.a != r.a && s.a != r.b && strictly_between(c, d, a)) splits_.push_back({j, 0, 0, s.a});
  if (s4 == 0 && s.b != r.a && s.b != r.b && strictly_between(c, d, b)) splits_.push_back({j, 0, 0, s.b});
  if (splits_.size() > had) corner_on_side_ = true;
}

std::vector<FaceCrossings::Region> FaceCrossings::regions(const std::vector<Point2>& ring) {
  if (!prepared_) prepare(ring);
  if (!searched_) search({});
  // The pieces of the sides between the points on them, as edges u < v
  // with the count of times the outline goes from u to v less those it
  // goes back. Sides that run along each other become one edge; where the
  // outline goes there and back (a bridge to a hole, a crack) the count is
  // 0 and the edge stays, so that the regions on its sides stay joined.
  sort_splits();
  std::vector<std::pair<uint64_t, int32_t>> pieces;
  auto piece = [&](int32_t u, int32_t v) {
    if (u == v) return;
    const uint32_t lo = static_cast<uint32_t>(std::min(u, v)), hi = static_cast<uint32_t>(std::max(u, v));
    pieces.emplace_back(static_cast<uint64_t>(lo) << 32 | hi, u < v ? 1 : -1);
  };
  size_t at = 0;
  for (int32_t k = 0; k < static_cast<int32_t>(segs_.size()); ++k) {
    int32_t from = segs_[static_cast<size_t>(k)].a;
    for (; at < splits_.size() && splits_[at].seg == k; ++at) {
      piece(from, splits_[at].node);
      from = splits_[at].node;
    }
    piece(from, segs_[static_cast<size_t>(k)].b);
  }
  std::sort(pieces.begin(), pieces.end());
  struct Edge {
    int32_t u, v, count;
  };
  std::vector<Edge> edges;
  for (size_t k = 0; k < pieces.size();) {
    int32_t count = 0;
    size_t e = k;
    for (; e < pieces.size() && pieces[e].first == pieces[k].first; ++e) count += pieces[e].second;
    edges.push_back({static_cast<int32_t>(pieces[k].first >> 32),
                     static_cast<int32_t>(pieces[k].first & 0xFFFFFFFFu), count});
    k = e;
  }
  pieces = {};

  // Half-edge 2e goes from u to v, 2e + 1 back. At each point its
  // outgoing half-edges in anticlockwise order.
  const size_t nodes = node_pt_.size(), halves = 2 * edges.size();
  auto from = [&](size_t h) { return h % 2 ? edges[h / 2].v : edges[h / 2].u; };
  auto to = [&](size_t h) { return h % 2 ? edges[h / 2].u : edges[h / 2].v; };
  std::vector<int32_t> first(nodes + 1, 0), out(halves), place(halves);
  for (size_t h = 0; h < halves; ++h) ++first[static_cast<size_t>(from(h)) + 1];
  for (size_t k = 0; k < nodes; ++k) first[k + 1] += first[k];
  {
    std::vector<int32_t> fill(first.begin(), first.end() - 1);
    for (size_t h = 0; h < halves; ++h)
      out[static_cast<size_t>(fill[static_cast<size_t>(from(h))]++)] = static_cast<int32_t>(h);
  }
  // Round each point its half-edges in the order of their directions,
  // from +x anticlockwise, decided exactly: pieces that meet only at
  // their ends leave no two alike.
  auto upper = [&](size_t h) {
    const Point2& p = node_pt_[static_cast<size_t>(from(h))];
    const Point2& q = node_pt_[static_cast<size_t>(to(h))];
    return q.y > p.y || (q.y == p.y && q.x > p.x);
  };
  for (size_t k = 0; k < nodes; ++k) {
    const Point2& p = node_pt_[k];
    std::sort(out.begin() + first[k], out.begin() + first[k + 1], [&](int32_t g, int32_t h) {
      const bool ug = upper(static_cast<size_t>(g)), uh = upper(static_cast<size_t>(h));
      if (ug != uh) return ug;
      const int turn = side_of(p, node_pt_[static_cast<size_t>(to(static_cast<size_t>(g)))],
                               node_pt_[static_cast<size_t>(to(static_cast<size_t>(h)))]);
      if (turn != 0) return turn > 0;
      return g < h;
    });
    for (int32_t q = first[k]; q < first[k + 1]; ++q)
      place[static_cast<size_t>(out[static_cast<size_t>(q)])] = q;
  }
  // The region on the left of u-v goes on at v along the edge next
  // clockwise from v-u.
  auto next = [&](size_t h) {
    const size_t back = h ^ 1;
    const size_t v = static_cast<size_t>(from(back));
    int32_t p = place[back] - 1;
    if (p < first[v]) p = first[v + 1] - 1;
    return static_cast<size_t>(out[static_cast<size_t>(p)]);
  };

  // The regions: each a walk of half-edges with the region on their left.
  std::vector<int32_t> region(halves, -1), walk, walk_start;
  std::vector<double> twice_area;
  for (size_t h0 = 0; h0 < halves; ++h0) {
    if (region[h0] >= 0) continue;
    const int32_t id = static_cast<int32_t>(walk_start.size());
    walk_start.push_back(static_cast<int32_t>(walk.size()));
    const Point2& o = node_pt_[static_cast<size_t>(from(h0))];
    double area = 0;
    for (size_t h = h0; region[h] < 0; h = next(h)) {
      region[h] = id;
      walk.push_back(static_cast<int32_t>(h));
      const Point2& p = node_pt_[static_cast<size_t>(from(h))];
      const Point2& q = node_pt_[static_cast<size_t>(to(h))];
      area += (p.x - o.x) * (q.y - o.y) - (q.x - o.x) * (p.y - o.y);
    }
    twice_area.push_back(area);
  }
  walk_start.push_back(static_cast<int32_t>(walk.size()));
  const size_t count = twice_area.size();
  if (count == 0) return {};

  // The region outside goes round clockwise; windings spread from it
  // across the edges: the left of u-v has the count of u-v more than its
  // right.
  const size_t outside =
      static_cast<size_t>(std::min_element(twice_area.begin(), twice_area.end()) - twice_area.begin());
  std::vector<int32_t> winding(count, 0);
  std::vector<uint8_t> known(count, 0);
  std::vector<size_t> queue = {outside};
  known[outside] = 1;
  for (size_t q = 0; q < queue.size(); ++q) {
    const size_t f = queue[q];
    for (int32_t k = walk_start[f]; k < walk_start[f + 1]; ++k) {
      const size_t h = static_cast<size_t>(walk[static_cast<size_t>(k)]);
      const size_t g = static_cast<size_t>(region[h ^ 1]);
      if (known[g]) continue;
      const int32_t c = h % 2 ? -edges[h / 2].count : edges[h / 2].count;
      winding[g] = winding[f] - c;
      known[g] = 1;
      queue.push_back(g);
    }
  }

  std::vector<Region> filled;
  for (size_t f = 0; f < count; ++f) {
    if (f == outside || winding[f] == 0 || walk_start[f + 1] - walk_start[f] < 3) continue;
    Region r{{}, winding[f]};
    for (int32_t k = walk_start[f]; k < walk_start[f + 1]; ++k)
      r.ring.push_back(
          node_id_[static_cast<size_t>(from(static_cast<size_t>(walk[static_cast<size_t>(k)])))]);
    if (r.winding < 0) std::reverse(r.ring.begin(), r.ring.end());
    filled.push_back(std::move(r));
  }
  return filled;
}
