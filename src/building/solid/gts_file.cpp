#include "building/solid/gts_file.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>
#include <unordered_set>

#include "display/export_scope.h"
#include "model/geom.h"
#include "model/import_range.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/point_grid.h"
#include "model/settings.h"
#include "model/triangulate.h"
#include "model/vec3.h"

namespace {

uint64_t pair_key(int a, int b) {
  const auto lo = static_cast<uint32_t>(std::min(a, b));
  const auto hi = static_cast<uint32_t>(std::max(a, b));
  return (static_cast<uint64_t>(hi) << 32) | lo;
}

// The largest number among the points kept in grid near p for which
// near(number) holds, or -1.
template <class Near>
int last_match(const PointGrid& grid, const Point3& p, Near near) {
  int best = -1;
  grid.near(p.x, p.y, p.z, [&](int i) {
    if (near(i) && i > best) best = i;
  });
  return best;
}

void append_mesh(std::vector<Point3>& vertices, const std::vector<int32_t>& face_sizes,
                 const std::vector<int32_t>& indices) {
  elem_new_mesh(cur_layer, cur_pen, cur_line_type, static_cast<int>(vertices.size()),
                static_cast<int>(face_sizes.size()), face_sizes.data(), vertices.data(), indices.data(),
                "Default", 0);
}

// The faces of m whose indices all name a vertex, as corner lists.
std::vector<std::vector<int32_t>> valid_faces(const MeshElem& m) {
  std::vector<std::vector<int32_t>> faces;
  size_t pos = 0;
  const int v = m.vertex_count();
  for (int32_t n : m.face_sizes) {
    if (n < 0 || pos + static_cast<size_t>(n) > m.indices.size()) break;
    std::vector<int32_t> face(m.indices.begin() + static_cast<std::ptrdiff_t>(pos),
                              m.indices.begin() + static_cast<std::ptrdiff_t>(pos + n));
    pos += static_cast<size_t>(n);
    if (std::all_of(face.begin(), face.end(), [v](int32_t i) { return i >= 0 && i < v; }))
      faces.push_back(std::move(face));
  }
  return faces;
}

// repair3d puts a point into an edge A-B when its foot lies between A and
// B, farther than this share of the edge's length from both, and it is
// closer to the edge than that share of the edge's length: on
// the edge for the edge's own size, so that a point a fraction of a
// millimetre beside an edge of a centimetre stays out of it, while one
// that a face lost as a straight corner goes back.
constexpr double REPAIR_SHARE = 1e-6;

// Points in a tree of boxes, each halved across its widest side, so that
// the points near a segment are found among the few boxes it passes near,
// however the points are spread.
class PointTree {
 public:
  explicit PointTree(const std::vector<Point3>& points)
      : points_(points), order_(points.size()), leaf_of_(points.size()) {
    for (size_t i = 0; i < order_.size(); ++i) order_[i] = static_cast<int>(i);
    if (!order_.empty()) build(0, static_cast<int>(order_.size()));
  }

  // Calls take(i) for every point closer than reach to the segment a-b,
  // and for some a little farther, removed ones among them: the search
  // only leaves out boxes whose points were all removed.
  template <class Take>
  void near_segment(const Point3& a, const Point3& b, double reach, Take take) const {
    if (!nodes_.empty()) visit(0, a, b, reach, take);
  }

  // Point i is of no more interest: once all of a box's points are, the
  // search passes the box by. At most once per point.
  void remove(int i) {
    for (int at = leaf_of_[static_cast<size_t>(i)]; at >= 0; at = nodes_[static_cast<size_t>(at)].parent)
      --nodes_[static_cast<size_t>(at)].alive;
  }

 private:
  static constexpr int LEAF = 8;
  struct Node {
    double lo[3], hi[3];
    int first, count;
    int left = -1, right = -1, parent = -1;
    int alive;  // points not removed
  };

  static double coord(const Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

  int build(int first, int count) {
    Node n{};
    n.first = first;
    n.count = count;
    n.alive = count;
    for (int k = 0; k < 3; ++k) n.lo[k] = HUGE_VAL, n.hi[k] = -HUGE_VAL;
    for (int i = first; i < first + count; ++i)
      for (int k = 0; k < 3; ++k) {
        const double c = coord(points_[static_cast<size_t>(order_[static_cast<size_t>(i)])], k);
        n.lo[k] = std::min(n.lo[k], c);
        n.hi[k] = std::max(n.hi[k], c);
      }
    const int at = static_cast<int>(nodes_.size());
    nodes_.push_back(n);
    if (count > LEAF) {
      int axis = 0;
      for (int k = 1; k < 3; ++k)
        if (n.hi[k] - n.lo[k] > n.hi[axis] - n.lo[axis]) axis = k;
      const int half = count / 2;
      std::nth_element(order_.begin() + first, order_.begin() + first + half, order_.begin() + first + count,
                       [&](int l, int r) {
                         return coord(points_[static_cast<size_t>(l)], axis) <
                                coord(points_[static_cast<size_t>(r)], axis);
                       });
      const int left = build(first, half);
      const int right = build(first + half, count - half);
      nodes_[static_cast<size_t>(at)].left = left;
      nodes_[static_cast<size_t>(at)].right = right;
      nodes_[static_cast<size_t>(left)].parent = nodes_[static_cast<size_t>(right)].parent = at;
    } else {
      for (int i = first; i < first + count; ++i)
        leaf_of_[static_cast<size_t>(order_[static_cast<size_t>(i)])] = at;
    }
    return at;
  }

  // Whether the segment a-b meets the node's box grown by reach.
  bool meets(const Node& n, const Point3& a, const Point3& b, double reach) const {
    double t0 = 0, t1 = 1;
    for (int k = 0; k < 3; ++k) {
      const double from = coord(a, k), d = coord(b, k) - from;
      const double lo = n.lo[k] - reach, hi = n.hi[k] + reach;
      if (d == 0) {
        if (from < lo || from > hi) return false;
        continue;
      }
      double enter = (lo - from) / d, leave = (hi - from) / d;
      if (enter > leave) std::swap(enter, leave);
      t0 = std::max(t0, enter);
      t1 = std::min(t1, leave);
      if (t0 > t1) return false;
    }
    return true;
  }

  template <class Take>
  void visit(int at, const Point3& a, const Point3& b, double reach, Take& take) const {
    const Node& n = nodes_[static_cast<size_t>(at)];
    if (n.alive == 0 || !meets(n, a, b, reach)) return;
    if (n.left < 0) {
      for (int i = n.first; i < n.first + n.count; ++i) take(order_[static_cast<size_t>(i)]);
      return;
    }
    visit(n.left, a, b, reach, take);
    visit(n.right, a, b, reach, take);
  }

  const std::vector<Point3>& points_;
  std::vector<int> order_;
  std::vector<int> leaf_of_;
  std::vector<Node> nodes_;
};

// What repeated mesh_face_drop_degenerate_vertex leaves of a face: the
// first corner in order that forms a degenerate triangle with its
// neighbours goes, again and again, while more than two are left. Only the
// neighbours of a corner that went change, so the search goes on from the
// one before it instead of from the start: linear in the corners.
void drop_degenerate_corners(std::vector<int32_t>& face, const Point3* vertices) {
  const int n = static_cast<int>(face.size());
  std::vector<int> next(static_cast<size_t>(n)), prev(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) next[i] = (i + 1) % n, prev[i] = (i + n - 1) % n;
  auto degenerate = [&](int i) {
    return mesh_triangle_degenerate(vertices, face[static_cast<size_t>(prev[i])],
                                    face[static_cast<size_t>(i)], face[static_cast<size_t>(next[i])]) != 0;
  };
  int head = 0, left = n, at = 0;
  while (left > 2) {
    // The first degenerate corner from at on; those before at are not.
    int found = -1;
    for (int i = at;;) {
      if (degenerate(i)) {
        found = i;
        break;
      }
      i = next[i];
      if (i == head) break;
    }
    if (found < 0) break;
    const int before = prev[found], after = next[found];
    const bool was_last = after == head;
    next[before] = after, prev[after] = before;
    --left;
    if (found == head) {
      head = at = after;
    } else if (was_last && degenerate(head)) {
      at = head;
    } else {
      at = before;
    }
  }
  std::vector<int32_t> kept;
  kept.reserve(static_cast<size_t>(left));
  for (int i = head, k = 0; k < left; ++k, i = next[i]) kept.push_back(face[static_cast<size_t>(i)]);
  face.swap(kept);
}

// The words of a GTS text, read from a stream one by one, with the line
// each begins on. A word longer than any number is read whole and is no
// number.
class Words {
 public:
  explicit Words(FILE* f) : f_(f) {}

  // The next word; false at the end of the file.
  bool next() {
    int c = getc_unlocked(f_);
    while (c != EOF && std::isspace(c)) {
      if (c == '\n') ++line_;
      c = getc_unlocked(f_);
    }
    size_ = 0;
    // At the end the fault is told at the last word.
    if (c == EOF) return false;
    word_line_ = line_;
    while (c != EOF && !std::isspace(c)) {
      if (size_ < sizeof word_) word_[size_] = static_cast<char>(c);
      ++size_;
      c = getc_unlocked(f_);
    }
    // The white space after the word belongs to the next one.
    if (c != EOF) ungetc(c, f_);
    return true;
  }
  bool number(double& out) { return next() && parse(out); }
  bool number(long long& out) { return next() && parse(out); }
  // The line the last word began on.
  long long line() const { return word_line_; }
  bool at_end() const { return size_ == 0; }

 private:
  template <class T>
  bool parse(T& out) const {
    if (size_ == 0 || size_ > sizeof word_) return false;
    const char* first = word_;
    const char* last = word_ + size_;
    if (*first == '+' && size_ > 1 && first[1] != '-') ++first;
    const auto [end, ec] = std::from_chars(first, last, out);
    return ec == std::errc() && end == last;
  }

  FILE* f_;
  char word_[64];
  size_t size_ = 0;
  long long line_ = 1, word_line_ = 1;
};

// Bytes left in f from its position, or -1 when it cannot be told.
long long bytes_left(FILE* f) {
  const long here = std::ftell(f);
  if (here < 0 || std::fseek(f, 0, SEEK_END) != 0) return -1;
  const long end = std::ftell(f);
  if (std::fseek(f, here, SEEK_SET) != 0 || end < here) return -1;
  return end - here;
}

// Puts every point no triangle uses into the edge of the first triangle
// it lies on (closer than GTS_LEFTOVER_DISTANCE, its foot within the edge),
// splitting that triangle in two with its winding kept, and with it every
// other triangle along the same edge, in order, so that the triangles on
// either side stay joined and a closed surface stays closed. The points are
// taken in order, the triangles in order with those split off at the end.
// A point may come to lie on an edge that a later point made, so the round
// is repeated until it puts in none.
//
// The edges a point may lie on are found from the point, so that an edge
// split many times costs no more than one split once. Every edge with
// waiting points near it belongs to a family: that of the edge it was split
// from, or for an edge a split made across a triangle, one of its own. A
// family keeps a line, its first edge, and each waiting point within the
// family's reach of that line knows its place along it; the family's edges
// are kept in order of place, so the edges at a point's place are found by
// a search. While the ends of an edge lie within STRAY of the line, every
// point on the edge lies within the family's reach; a point put in farther
// off, or outside the span of its edge, gives each half a family of its
// own. A point looked for in vain is looked for again only once one of its
// families changed.
class LeftoverPoints {
 public:
  LeftoverPoints(const std::vector<Point3>& points, std::vector<int32_t>& tris)
      : points_(points), tris_(tris) {
    std::vector<char> used(points.size(), 0);
    for (int32_t x : tris) used[static_cast<size_t>(x)] = 1;
    double far = 0;
    for (size_t p = 0; p < points.size(); ++p) {
      if (!used[p]) waiting_.push_back(static_cast<int>(p));
      far = std::max({far, std::fabs(points[p].x), std::fabs(points[p].y), std::fabs(points[p].z)});
    }
    // The rounding of a distance or a place computed among coordinates as
    // far out as these.
    const double rounding = 1e-14 * far;
    point_reach_ = GTS_LEFTOVER_DISTANCE * (1 + 1e-3) + rounding;
    family_reach_ = point_reach_ + STRAY + rounding;
  }

  int unused() const { return static_cast<int>(waiting_.size()); }
  int placed() const { return placed_; }
  int created() const { return created_; }

  // False when step said stop; the triangles are then half done.
  bool run(const std::function<bool()>& step) {
    if (waiting_.empty()) return true;
    std::vector<Point3> spots;
    spots.reserve(waiting_.size());
    for (int p : waiting_) spots.push_back(at(p));
    tree_ = std::make_unique<PointTree>(spots);
    placed_flag_.assign(waiting_.size(), 0);
    first_near_.assign(waiting_.size(), -1);
    checked_.assign(waiting_.size(), -1);

    // The edges of the triangles read; an edge two triangles share is
    // one. Edges no waiting point lies near are left out: no point will
    // ever be put into them.
    const int count = static_cast<int>(tris_.size() / 3);
    slot_.assign(tris_.size(), -1);
    std::unordered_map<uint64_t, int> edge_of;
    for (int k = 0; k < count; ++k) {
      if (step && !step()) return false;
      for (int c = 0; c < 3; ++c) {
        const int a = corner(k, c), b = corner(k, (c + 1) % 3);
        auto it = edge_of.find(pair_key(a, b));
        const int e = it != edge_of.end() ? it->second : start_family(a, b);
        if (e < 0) continue;
        if (it == edge_of.end()) edge_of.emplace(pair_key(a, b), e);
        slot_[3 * static_cast<size_t>(k) + static_cast<size_t>(c)] = e;
        add_user(e, k);
      }
    }

    for (bool again = true; again;) {
      again = false;
      for (size_t w = 0; w < waiting_.size(); ++w) {
        if (placed_flag_[w] || !changed_since_checked(w)) continue;
        if (step && !step()) return false;
        int c = -1;
        const int k = first_triangle_with(w, &c);
        if (k < 0) {
          checked_[w] = clock_;
          continue;
        }
        placed_flag_[w] = 1;
        tree_->remove(static_cast<int>(w));
        ++placed_;
        split(k, c, waiting_[w]);
        again = true;
      }
    }
    return true;
  }

 private:
  // How far an end of an edge may lie from its family's line.
  static constexpr double STRAY = GTS_LEFTOVER_DISTANCE;

  struct Family {
    int a, b;       // the line through points a (place 0) and b (place 1)
    double window;  // the reach of a point's edge, in places
    int64_t changed;
    int edge;   // its one edge while it has no more, or -1
    int chain;  // else its edges in chains_, or -1
  };
  struct Edge {
    int family;
    double t_low, t_high;  // the places of its lower and higher numbered end
    int users[2];          // the triangles that have it
    int count;
    int more;  // those past two in more_users_, or -1
  };
  struct Near {
    int family;
    int next;  // the point's next, or -1
    double t;  // the point's place on the family's line
  };

  int corner(int k, int c) const { return tris_[3 * static_cast<size_t>(k) + static_cast<size_t>(c)]; }
  const Point3& at(int p) const { return points_[static_cast<size_t>(p)]; }
  Family& family(int f) { return families_[static_cast<size_t>(f)]; }
  const Family& family(int f) const { return families_[static_cast<size_t>(f)]; }
  Edge& edge(int e) { return edges_[static_cast<size_t>(e)]; }
  const Edge& edge(int e) const { return edges_[static_cast<size_t>(e)]; }

  // q's place on the family's line and its distance from the family's
  // first edge.
  double place(const Family& f, const Point3& q) const {
    const Point3 d = vec3_sub(at(f.b), at(f.a));
    const double length2 = vec3_dot(d, d);
    return length2 > 0 ? vec3_dot(vec3_sub(q, at(f.a)), d) / length2 : 0;
  }
  double distance(const Family& f, const Point3& q) const {
    const Point3 a = at(f.a), d = vec3_sub(at(f.b), a);
    const double t = std::clamp(place(f, q), 0.0, 1.0);
    return vec3_distance(q, {a.x + t * d.x, a.y + t * d.y, a.z + t * d.z, 0});
  }

  template <class F>
  void each_user(const Edge& e, F f) const {
    for (int i = 0; i < std::min(e.count, 2); ++i) f(e.users[i]);
    if (e.more >= 0)
      for (int k : more_users_[static_cast<size_t>(e.more)]) f(k);
  }
  void add_user(int e, int k) {
    if (e < 0) return;
    Edge& r = edge(e);
    if (r.count < 2) {
      r.users[r.count++] = k;
      return;
    }
    ++r.count;
    if (r.more < 0) {
      r.more = static_cast<int>(more_users_.size());
      more_users_.emplace_back();
    }
    more_users_[static_cast<size_t>(r.more)].push_back(k);
  }
  void replace_user(int e, int from, int to) {
    if (e < 0) return;
    Edge& r = edge(e);
    for (int i = 0; i < std::min(r.count, 2); ++i)
      if (r.users[i] == from) r.users[i] = to;
    if (r.more >= 0) {
      auto& more = more_users_[static_cast<size_t>(r.more)];
      std::replace(more.begin(), more.end(), from, to);
    }
  }

  bool changed_since_checked(size_t w) const {
    if (checked_[w] < 0) return true;
    for (int n = first_near_[w]; n >= 0; n = near_[static_cast<size_t>(n)].next)
      if (family(near_[static_cast<size_t>(n)].family).changed > checked_[w]) return true;
    return false;
  }

  // The edge a-b as the first of a new family, when a waiting point lies
  // near it; -1 (and nothing kept) when none does.
  int start_family(int a, int b) {
    Family f{a, b, 0, 0, -1, -1};
    const Point3 pa = at(a), pb = at(b);
    const double length = vec3_distance(pa, pb);
    f.window = length > 0 ? point_reach_ / length : HUGE_VAL;
    const int number = static_cast<int>(families_.size());
    bool any = false;
    tree_->near_segment(pa, pb, family_reach_, [&](int w) {
      const Point3& q = at(waiting_[static_cast<size_t>(w)]);
      if (placed_flag_[static_cast<size_t>(w)] || distance(f, q) > family_reach_) return;
      near_.push_back({number, first_near_[static_cast<size_t>(w)], place(f, q)});
      first_near_[static_cast<size_t>(w)] = static_cast<int>(near_.size()) - 1;
      any = true;
    });
    if (!any) return -1;
    f.changed = ++clock_;
    families_.push_back(f);
    return add_edge(a, b, number, place(f, pa), place(f, pb));
  }

  int add_edge(int a, int b, int number, double ta, double tb) {
    const int e = static_cast<int>(edges_.size());
    edges_.push_back({number, a < b ? ta : tb, a < b ? tb : ta, {-1, -1}, 0, -1});
    Family& f = family(number);
    if (f.chain >= 0) {
      chains_[static_cast<size_t>(f.chain)].emplace(std::min(ta, tb), e);
    } else if (f.edge < 0) {
      f.edge = e;
    } else {
      f.chain = static_cast<int>(chains_.size());
      const Edge& first = edge(f.edge);
      chains_.push_back({{std::min(first.t_low, first.t_high), f.edge}, {std::min(ta, tb), e}});
      f.edge = -1;
    }
    return e;
  }

  void drop_edge(int e) {
    Edge& r = edge(e);
    Family& f = family(r.family);
    if (f.chain >= 0)
      chains_[static_cast<size_t>(f.chain)].erase(std::min(r.t_low, r.t_high));
    else
      f.edge = -1;
    f.changed = ++clock_;
  }

  // Which edge of triangle k point p lies on, first in the triangle's
  // order; -1 for none.
  int edge_holding(int k, int p) const {
    const Point3 pp = at(p);
    for (int c = 0; c < 3; ++c) {
      Point3 foot{};
      const double d = vec3_project_on_segment(pp, at(corner(k, c)), at(corner(k, (c + 1) % 3)), &foot);
      if (foot.mark == 1 && d < GTS_LEFTOVER_DISTANCE) return c;
    }
    return -1;
  }

  // The first triangle with the waiting point w on an edge, and that edge.
  int first_triangle_with(size_t w, int* which) const {
    const int p = waiting_[w];
    int best = -1;
    auto look = [&](const Edge& e) {
      each_user(e, [&](int k) {
        if (best >= 0 && k >= best) return;
        const int c = edge_holding(k, p);
        if (c >= 0) best = k, *which = c;
      });
    };
    for (int n = first_near_[w]; n >= 0; n = near_[static_cast<size_t>(n)].next) {
      const Near& near = near_[static_cast<size_t>(n)];
      const Family& f = family(near.family);
      const double from = near.t - f.window, to = near.t + f.window;
      auto meets = [&](const Edge& e) {
        return std::max(e.t_low, e.t_high) >= from && std::min(e.t_low, e.t_high) <= to;
      };
      if (f.chain < 0) {
        if (f.edge >= 0 && meets(edge(f.edge))) look(edge(f.edge));
        continue;
      }
      // The edges whose span of places meets [from, to]: they neither
      // overlap nor cross, so the search stops at the first that ends
      // before.
      const auto& chain = chains_[static_cast<size_t>(f.chain)];
      for (auto it = chain.upper_bound(to); it != chain.begin();) {
        --it;
        const Edge& e = edge(it->second);
        if (std::max(e.t_low, e.t_high) < from) break;
        look(e);
      }
    }
    return best;
  }

  // Point p goes into edge c of triangle k, and so into every triangle
  // along that edge.
  void split(int k, int c, int p) {
    const int x = corner(k, c), y = corner(k, (c + 1) % 3);
    const int e0 = slot_[3 * static_cast<size_t>(k) + static_cast<size_t>(c)];
    std::vector<int> users;
    int ex = -1, ey = -1;  // the halves x-p and p-y
    if (e0 < 0) {
      // An edge made with no waiting point near holds none; should
      // rounding have it otherwise, the triangle found is split alone.
      users.push_back(k);
    } else {
      const Edge e = edge(e0);
      each_user(e, [&](int u) { users.push_back(u); });
      std::sort(users.begin(), users.end());
      drop_edge(e0);
      const double tx = x < y ? e.t_low : e.t_high, ty = x < y ? e.t_high : e.t_low;
      // The halves stay in the family while p lies near its line and
      // between the ends; else each starts a family of its own.
      const double tp = place(family(e.family), at(p));
      if (tp > std::min(tx, ty) && tp < std::max(tx, ty) && distance(family(e.family), at(p)) <= STRAY) {
        ex = add_edge(x, p, e.family, tx, tp);
        ey = add_edge(p, y, e.family, tp, ty);
      } else {
        ex = start_family(x, p);
        ey = start_family(p, y);
      }
    }
    // The edges from p across each triangle, by the corner across.
    std::vector<std::pair<int, int>> inside;
    for (int u : users) {
      int cu = 0;
      while (cu < 3 && pair_key(corner(u, cu), corner(u, (cu + 1) % 3)) != pair_key(x, y)) ++cu;
      if (cu == 3) continue;
      const size_t at_u = 3 * static_cast<size_t>(u);
      const int from = corner(u, cu), to = corner(u, (cu + 1) % 3), across = corner(u, (cu + 2) % 3);
      const int to_across = slot_[at_u + static_cast<size_t>((cu + 1) % 3)];
      const int across_from = slot_[at_u + static_cast<size_t>((cu + 2) % 3)];
      const int t0 = tris_[at_u], t1 = tris_[at_u + 1], t2 = tris_[at_u + 2];
      int32_t keep[3], added[3];
      if (cu == 0) {
        keep[0] = t0, keep[1] = p, keep[2] = t2;
        added[0] = p, added[1] = t1, added[2] = t2;
      } else if (cu == 1) {
        keep[0] = t0, keep[1] = t1, keep[2] = p;
        added[0] = p, added[1] = t2, added[2] = t0;
      } else {
        keep[0] = p, keep[1] = t1, keep[2] = t2;
        added[0] = p, added[1] = t0, added[2] = t1;
      }
      std::copy(keep, keep + 3, tris_.begin() + static_cast<std::ptrdiff_t>(at_u));
      tris_.insert(tris_.end(), added, added + 3);
      const int n = static_cast<int>(tris_.size() / 3) - 1;
      ++created_;
      auto found =
          std::find_if(inside.begin(), inside.end(), [&](const auto& i) { return i.first == across; });
      const int across_p = found != inside.end() ? found->second : start_family(p, across);
      if (found == inside.end()) inside.emplace_back(across, across_p);
      const int from_p = from == x ? ex : ey, p_to = from == x ? ey : ex;
      add_user(from_p, u);
      add_user(p_to, n);
      add_user(across_p, u);
      add_user(across_p, n);
      replace_user(to_across, u, n);
      // Each new side's edge by its ends.
      auto side = [&](int a, int b) {
        const uint64_t key = pair_key(a, b);
        if (key == pair_key(from, p)) return from_p;
        if (key == pair_key(p, to)) return p_to;
        if (key == pair_key(p, across)) return across_p;
        if (key == pair_key(to, across)) return to_across;
        return across_from;
      };
      slot_.resize(tris_.size());
      for (int i = 0; i < 3; ++i) {
        slot_[at_u + static_cast<size_t>(i)] = side(keep[i], keep[(i + 1) % 3]);
        slot_[3 * static_cast<size_t>(n) + static_cast<size_t>(i)] = side(added[i], added[(i + 1) % 3]);
      }
    }
  }

  const std::vector<Point3>& points_;
  std::vector<int32_t>& tris_;
  std::vector<int> waiting_;
  std::unique_ptr<PointTree> tree_;
  std::vector<char> placed_flag_;
  std::vector<int> first_near_;  // per waiting point, its first in near_
  std::vector<Near> near_;
  std::vector<int64_t> checked_;  // the clock when a point was last looked for in vain
  std::vector<Family> families_;
  std::vector<std::map<double, int>> chains_;
  std::vector<Edge> edges_;
  std::vector<std::vector<int>> more_users_;
  std::vector<int> slot_;  // the edge of each triangle's side, or -1
  int64_t clock_ = 0;
  double point_reach_ = 0, family_reach_ = 0;
  int placed_ = 0, created_ = 0;
};

using Tri3 = std::array<int32_t, 3>;

// The triangles a mesh is written as: faces of more corners split as the
// exporters split them, in the faces' order; a triangle of three distinct
// vertices as it is, however thin, since leaving it out would open the
// surface and the reader keeps it. points becomes the mesh's vertices and
// the points where the sides of a face that crosses itself cross.
std::vector<Tri3> gts_triangles(const MeshElem& mesh, std::vector<Point3>& points) {
  FaceList* split = tri_faces_new(&mesh);
  tri_triangulate_faces(split, 0);
  export_count_untiled(*split);
  points = split->vertices;
  std::vector<Tri3> out;
  out.reserve(static_cast<size_t>(split->triangle_count));
  const int v = mesh.vertex_count();
  size_t at = 0, k = 0;
  for (int32_t face = 0; face < mesh.face_count(); ++face) {
    const int32_t n = mesh.face_sizes[static_cast<size_t>(face)];
    if (n < 0 || at + static_cast<size_t>(n) > mesh.indices.size()) break;
    const int32_t* c = mesh.indices.data() + at;
    at += static_cast<size_t>(n);
    const bool whole = n == 3 && c[0] != c[1] && c[1] != c[2] && c[2] != c[0] &&
                       std::all_of(c, c + 3, [v](int32_t i) { return i >= 0 && i < v; });
    // The split's triangles of this face, taken either way.
    const size_t from = k;
    while (k < split->face_of.size() && split->face_of[k] == face) ++k;
    if (whole) {
      out.push_back({c[0], c[1], c[2]});
      continue;
    }
    for (size_t i = from; i < k; ++i) out.push_back({split->t0[i], split->t1[i], split->t2[i]});
  }
  tri_faces_free(split);
  return out;
}

// Writes c with a blank after it and returns the characters written: with
// the fifteen decimals of the format where they give c back exactly, and
// otherwise with the digits that do, so that a file read back holds the
// very points that were written.
int write_exact(double c, char* out) {
  int n = std::snprintf(out, 40, "%.15f", c);
  if (n <= 0 || n >= 39 || std::strtod(out, nullptr) != c) n = std::snprintf(out, 40, "%.17g", c);
  out[n] = ' ';
  return n + 1;
}

}  // namespace

std::string gts_read_error_message(const GtsReadError& error) {
  const char* reason = "";
  switch (error.kind) {
    case GtsReadError::NONE:
    case GtsReadError::CANCELLED:
      return "";
    case GtsReadError::EMPTY:
      return "***ERROR***\nGTS file is empty\n";
    case GtsReadError::HEADER:
      reason = nls_mark("Line %lld of the GTS file holds no surface header: three counts and four words.");
      break;
    case GtsReadError::NEGATIVE_COUNT:
      reason = nls_mark(
          "The GTS file counts %lld points, %lld edges and %lld triangles: no count can be below zero.");
      break;
    case GtsReadError::COUNTS_BEYOND_FILE:
      reason = nls_mark(
          "The GTS file counts %lld points, %lld edges and %lld triangles: more than the file holds.");
      break;
    case GtsReadError::POINT:
      reason = nls_mark("Line %lld of the GTS file: point %lld is not three numbers.");
      break;
    case GtsReadError::POINT_NOT_FINITE:
      reason = nls_mark("Line %lld of the GTS file: point %lld has a coordinate that is no finite number.");
      break;
    case GtsReadError::POINT_OUT_OF_RANGE:
      reason =
          nls_mark("Line %lld of the GTS file: point %lld has a coordinate beyond what a drawing can hold.");
      break;
    case GtsReadError::ENDS_IN_POINTS:
      reason = nls_mark("The GTS file ends at line %lld, before point %lld of %lld.");
      break;
    case GtsReadError::EDGE:
      reason = nls_mark("Line %lld of the GTS file: edge %lld is not two point numbers.");
      break;
    case GtsReadError::EDGE_POINT:
      reason = nls_mark("Line %lld of the GTS file: edge %lld names point %lld; there are points 1 to %lld.");
      break;
    case GtsReadError::ENDS_IN_EDGES:
      reason = nls_mark("The GTS file ends at line %lld, before edge %lld of %lld.");
      break;
    case GtsReadError::TRIANGLE:
      reason = nls_mark("Line %lld of the GTS file: triangle %lld is not three edge numbers.");
      break;
    case GtsReadError::TRIANGLE_EDGE:
      reason =
          nls_mark("Line %lld of the GTS file: triangle %lld names edge %lld; there are edges 1 to %lld.");
      break;
    case GtsReadError::ENDS_IN_TRIANGLES:
      reason = nls_mark("The GTS file ends at line %lld, before triangle %lld of %lld.");
      break;
    case GtsReadError::NO_AREA:
      reason = nls_mark("No triangle of the GTS file has an area.");
      break;
  }
  char text[512];
  switch (error.kind) {
    case GtsReadError::NEGATIVE_COUNT:
    case GtsReadError::COUNTS_BEYOND_FILE:
      std::snprintf(text, sizeof text, nls_translate(reason), error.counts[0], error.counts[1],
                    error.counts[2]);
      break;
    case GtsReadError::ENDS_IN_POINTS:
      std::snprintf(text, sizeof text, nls_translate(reason), error.line, error.item, error.counts[0]);
      break;
    case GtsReadError::ENDS_IN_EDGES:
      std::snprintf(text, sizeof text, nls_translate(reason), error.line, error.item, error.counts[1]);
      break;
    case GtsReadError::ENDS_IN_TRIANGLES:
      std::snprintf(text, sizeof text, nls_translate(reason), error.line, error.item, error.counts[2]);
      break;
    default:
      std::snprintf(text, sizeof text, nls_translate(reason), error.line, error.item, error.value,
                    error.limit);
      break;
  }
  return std::string("***ERROR***\nLoading .gts file failed\n") + text;
}

std::string gts_left_out_message(const GtsReadError& error) {
  if (error.unjoined + error.collapsed == 0) return "";
  char text[512];
  std::snprintf(text, sizeof text,
                nls_translate("%lld triangles of the GTS file were left out: %lld whose two edges share no "
                              "point, %lld whose corners lie within a micrometre of each other."),
                error.unjoined + error.collapsed, error.unjoined, error.collapsed);
  return text;
}

int gts_edge_add(std::vector<int32_t>& first, std::vector<int32_t>& second, int a, int b, int count) {
  if (gts_edge_find(first, second, a, b, count)) return count;
  first.resize(static_cast<size_t>(count) + 1);
  second.resize(static_cast<size_t>(count) + 1);
  first[static_cast<size_t>(count)] = a;
  second[static_cast<size_t>(count)] = b;
  return count + 1;
}

int gts_edge_find(const std::vector<int32_t>& first, const std::vector<int32_t>& second, int a, int b,
                  int count) {
  const int n = std::min({count, static_cast<int>(first.size()), static_cast<int>(second.size())});
  for (int i = 0; i < n; ++i)
    if ((first[i] == a && second[i] == b) || (first[i] == b && second[i] == a)) return i + 1;
  return 0;
}

int gts_write_marked(FILE* f) {
  bool ok = true;
  for (const ElemHeader* e = elem_list_head; e; e = e->next) {
    const auto* mesh = elem_as<MeshElem>(e);
    if (mesh && e->mark == 1 && tri_mesh_has_area(*mesh)) ok = gts_write_mesh(f, *mesh) && ok;
  }
  return ok ? 1 : 0;
}

int gts_write_mesh(FILE* f, const MeshElem& mesh) {
  bool ok = true;
  std::vector<Point3> points;
  const std::vector<Tri3> tris = gts_triangles(mesh, points);
  // The edges in first-seen order and direction; the map stands in for
  // the linear search of gts_edge_find, with the same answers.
  std::vector<int32_t> first, second;
  std::unordered_map<uint64_t, int> edge_of;
  auto add = [&](int a, int b) {
    if (edge_of.emplace(pair_key(a, b), static_cast<int>(first.size()) + 1).second) {
      first.push_back(a);
      second.push_back(b);
    }
  };
  for (const Tri3& t : tris) {
    add(t[2], t[1]);
    add(t[1], t[0]);
    add(t[0], t[2]);
  }
  if (std::fprintf(f, "%d %d %d GtsSurface GtsFace GtsEdge GtsVertex\n", static_cast<int>(points.size()),
                   static_cast<int>(first.size()), static_cast<int>(tris.size())) < 0)
    ok = false;
  for (const Point3& p : points) {
    char line[3 * 40];
    int at = 0;
    for (double c : {p.x, p.y, p.z}) at += write_exact(c, line + at);
    line[at - 1] = '\n';
    std::fwrite(line, 1, static_cast<size_t>(at), f);
  }
  for (size_t i = 0; i < first.size(); ++i) std::fprintf(f, "%d %d\n", first[i] + 1, second[i] + 1);
  for (const Tri3& t : tris)
    std::fprintf(f, "%d %d %d\n", edge_of[pair_key(t[2], t[0])], edge_of[pair_key(t[1], t[2])],
                 edge_of[pair_key(t[0], t[1])]);
  if (std::fflush(f) != 0 || std::ferror(f)) ok = false;
  return ok ? 1 : 0;
}

int mesh_triangle_degenerate(const Point3* vertices, int i, int j, int k) {
  const Point3 ab = vec3_sub(vertices[j], vertices[i]), ac = vec3_sub(vertices[k], vertices[i]);
  const Point3 bc = vec3_sub(vertices[k], vertices[j]);
  const Point3 n = vec3_cross(ab, ac);
  const double longest = std::max({vec3_dot(ab, ab), vec3_dot(ac, ac), vec3_dot(bc, bc)});
  // Not above: a triangle whose corners are one point is degenerate too.
  return !((std::fabs(n.x) + std::fabs(n.y) + std::fabs(n.z)) / 2.0 > MESH_DEGENERATE_SHARE * longest) ? 1
                                                                                                       : 0;
}

int translate_gts_kavro(FILE* f, int flip, const std::function<bool()>& step, GtsReadError* why) {
  GtsReadError error_store;
  GtsReadError& error = why ? *why : error_store;
  error = GtsReadError{};
  if (!f) return 0;
  Words in(f);
  auto fail = [&](GtsReadError::Kind kind, long long item = 0, long long value = 0, long long limit = 0) {
    error.kind = kind;
    error.line = in.line();
    error.item = item;
    error.value = value;
    error.limit = limit;
    return 0;
  };
  // The header is one line: three counts and four words. A line that
  // ends early must not take its words from the lines after it.
  long long counts[3] = {0, 0, 0};
  long long header_line = 0;
  auto no_header = [&] {
    fail(GtsReadError::HEADER);
    if (header_line > 0) error.line = header_line;
    return 0;
  };
  for (long long& c : counts) {
    if (!in.number(c) || (header_line > 0 && in.line() != header_line)) return no_header();
    header_line = in.line();
  }
  for (int k = 0; k < 4; ++k)
    if (!in.next() || in.line() != header_line) return no_header();
  const long long v = counts[0], e = counts[1], t = counts[2];
  error.counts[0] = v, error.counts[1] = e, error.counts[2] = t;
  if (v < 0 || e < 0 || t < 0) return fail(GtsReadError::NEGATIVE_COUNT);
  if (v == 0 || e == 0 || t == 0) return fail(GtsReadError::EMPTY);
  // Every line holds at least one character per number and a separator, so
  // counts the rest of the file cannot hold are refused before allocating.
  const long long left = bytes_left(f);
  if (v > 100000000 || e > 100000000 || t > 100000000 || (left >= 0 && v * 6 + e * 4 + t * 6 - 1 > left))
    return fail(GtsReadError::COUNTS_BEYOND_FILE, 0, left);
  auto cancelled = [&] {
    if (step && !step()) {
      error.kind = GtsReadError::CANCELLED;
      return true;
    }
    return false;
  };

  std::vector<Point3> retained;
  std::vector<int> map(static_cast<size_t>(v));
  PointGrid grid(GTS_DUPLICATE_DISTANCE);
  for (long long i = 0; i < v; ++i) {
    if (cancelled()) return 0;
    Point3 p{};
    if (!in.number(p.x) || !in.number(p.y) || !in.number(p.z))
      return fail(in.at_end() ? GtsReadError::ENDS_IN_POINTS : GtsReadError::POINT, i + 1);
    if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
      return fail(GtsReadError::POINT_NOT_FINITE, i + 1);
    // Farther out, a cross product of two edges would not stay finite.
    if (!import_in_range(p.x) || !import_in_range(p.y) || !import_in_range(p.z))
      return fail(GtsReadError::POINT_OUT_OF_RANGE, i + 1);
    const int hit = last_match(grid, p, [&](int r) {
      return geom_dist3(p.x, p.y, p.z, retained[r].x, retained[r].y, retained[r].z) < GTS_DUPLICATE_DISTANCE;
    });
    if (hit >= 0) {
      map[static_cast<size_t>(i)] = hit;
    } else {
      map[static_cast<size_t>(i)] = static_cast<int>(retained.size());
      grid.add(p.x, p.y, p.z, static_cast<int>(retained.size()));
      retained.push_back(p);
    }
  }
  std::vector<int> ea(static_cast<size_t>(e)), eb(static_cast<size_t>(e));
  for (long long i = 0; i < e; ++i) {
    if (cancelled()) return 0;
    long long ends[2] = {0, 0};
    for (long long& x : ends) {
      if (!in.number(x)) return fail(in.at_end() ? GtsReadError::ENDS_IN_EDGES : GtsReadError::EDGE, i + 1);
      if (x < 1 || x > v) return fail(GtsReadError::EDGE_POINT, i + 1, x, v);
    }
    ea[static_cast<size_t>(i)] = static_cast<int>(ends[0] - 1);
    eb[static_cast<size_t>(i)] = static_cast<int>(ends[1] - 1);
  }
  std::vector<int32_t> tris;
  int dropped = 0;
  bool any_area = false;
  for (long long k = 0; k < t; ++k) {
    if (cancelled()) return 0;
    long long n[3] = {0, 0, 0};
    for (long long& x : n) {
      if (!in.number(x))
        return fail(in.at_end() ? GtsReadError::ENDS_IN_TRIANGLES : GtsReadError::TRIANGLE, k + 1);
      if (x < 1 || x > e) return fail(GtsReadError::TRIANGLE_EDGE, k + 1, x, e);
    }
    if (flip) std::swap(n[0], n[2]);
    const int a1 = ea[n[0] - 1], a2 = eb[n[0] - 1], b1 = ea[n[1] - 1], b2 = eb[n[1] - 1];
    int c[3] = {-1, -1, -1};
    if (a1 == b1) c[0] = a2, c[1] = a1, c[2] = b2;
    if (a1 == b2) c[0] = a2, c[1] = a1, c[2] = b1;
    if (a2 == b1) c[0] = a1, c[1] = a2, c[2] = b2;
    if (a2 == b2) c[0] = a1, c[1] = a2, c[2] = b1;
    // Two edges that share no vertex describe no triangle.
    if (c[0] < 0) {
      ++dropped;
      ++error.unjoined;
      continue;
    }
    for (int& x : c) x = map[static_cast<size_t>(x)];
    // Only a triangle whose corners became one vertex goes: its edge
    // collapsed with the points, and so did the edge of its neighbour
    // across it, which goes too, so a closed surface stays closed. A thin
    // triangle stays, however small: taking it out would open the surface.
    if (c[0] == c[1] || c[1] == c[2] || c[2] == c[0]) {
      ++dropped;
      ++error.collapsed;
      continue;
    }
    // Area judged as the writers judge it, so that what is read can be
    // written again.
    const Point3 corners[3] = {retained[static_cast<size_t>(c[0])], retained[static_cast<size_t>(c[1])],
                               retained[static_cast<size_t>(c[2])]};
    any_area = any_area || tri_points_have_area(corners, 3);
    tris.insert(tris.end(), c, c + 3);
  }
  const int u = static_cast<int>(retained.size());
  LeftoverPoints leftovers(retained, tris);
  if (!leftovers.run(step)) {
    error.kind = GtsReadError::CANCELLED;
    return 0;
  }
  std::printf(
      "STATS: ### translate_gts_kavro ###\n%d points read\n%d duplicate points removed\n%d triangles "
      "read\n%d "
      "degenerated triangles removed\n",
      static_cast<int>(v), static_cast<int>(v) - u, static_cast<int>(t), dropped);
  std::printf("%d unused points\n%d triangles created\n", leftovers.unused(), leftovers.created());
  if (leftovers.placed() < leftovers.unused())
    std::printf("%d unused points left !!!!!\n", leftovers.unused() - leftovers.placed());

  if (!any_area || u <= 2) return fail(GtsReadError::NO_AREA);
  const std::vector<int32_t> sizes(tris.size() / 3, 3);
  append_mesh(retained, sizes, tris);
  return 1;
}

int mesh_face_drop_degenerate_vertex(int n, int32_t* corners, const Point3* vertices) {
  for (int i = 0; i < n; ++i) {
    const int prev = corners[(i + n - 1) % n], next = corners[(i + 1) % n];
    if (mesh_triangle_degenerate(vertices, prev, corners[i], next)) {
      std::copy(corners + i + 1, corners + n, corners + i);
      return 1;
    }
  }
  return 0;
}

int mesh_compact_points(int v, int f, const int32_t* face_sizes, Point3* vertices, int32_t* indices) {
  long long total = 0;
  for (int k = 0; k < f; ++k) total += face_sizes[k];
  std::vector<int> renumber(static_cast<size_t>(v), -1);
  for (long long i = 0; i < total; ++i) renumber[static_cast<size_t>(indices[i])] = 0;
  int kept = 0;
  for (int i = 0; i < v; ++i) {
    if (renumber[static_cast<size_t>(i)] < 0) continue;
    renumber[static_cast<size_t>(i)] = kept;
    vertices[kept++] = vertices[i];
  }
  for (long long i = 0; i < total; ++i) indices[i] = renumber[static_cast<size_t>(indices[i])];
  return kept;
}

void merge3d(const MeshElem& a, const MeshElem& b) {
  std::vector<Point3> vertices = a.vertices;
  PointGrid grid(GTS_DUPLICATE_DISTANCE);
  for (int i = 0; i < a.vertex_count(); ++i) {
    const Point3& p = a.vertices[static_cast<size_t>(i)];
    grid.add(p.x, p.y, p.z, i);
  }
  std::vector<int32_t> map(b.vertices.size());
  int pairs = 0;
  for (size_t j = 0; j < b.vertices.size(); ++j) {
    const Point3 q = b.vertices[j];
    const int hit = last_match(grid, q, [&](int i) {
      const bool eq = vec3_equal(a.vertices[static_cast<size_t>(i)], q) == 1;
      pairs += eq ? 1 : 0;
      return eq;
    });
    if (hit >= 0) {
      map[j] = hit;
    } else {
      map[j] = static_cast<int32_t>(vertices.size());
      vertices.push_back(q);
    }
  }
  std::vector<int32_t> sizes, indices;
  for (const auto& face : valid_faces(a)) {
    sizes.push_back(static_cast<int32_t>(face.size()));
    indices.insert(indices.end(), face.begin(), face.end());
  }
  for (const auto& face : valid_faces(b)) {
    sizes.push_back(static_cast<int32_t>(face.size()));
    for (int32_t x : face) indices.push_back(map[static_cast<size_t>(x)]);
  }
  std::printf("merge3d: removed %d duplicate points\n", pairs);
  append_mesh(vertices, sizes, indices);
}

bool clean3d(const MeshElem& mesh, const TriProgress& progress) {
  std::vector<Point3> vertices = mesh.vertices;
  std::vector<int32_t> sizes, indices;
  auto faces = valid_faces(mesh);
  size_t done = 0;
  for (auto& face : faces) {
    if (progress && (++done & 4095) == 0 && !progress(static_cast<double>(done) / faces.size())) return false;
    drop_degenerate_corners(face, vertices.data());
    if (face.size() < 3) continue;
    sizes.push_back(static_cast<int32_t>(face.size()));
    indices.insert(indices.end(), face.begin(), face.end());
  }
  const int before = static_cast<int>(vertices.size());
  const int after = mesh_compact_points(before, static_cast<int>(sizes.size()), sizes.data(), vertices.data(),
                                        indices.data());
  vertices.resize(static_cast<size_t>(after));
  std::printf("clean3d: removed %d unused points\n", before - after);
  append_mesh(vertices, sizes, indices);
  return true;
}

bool repair3d(const MeshElem& mesh, const TriProgress& progress) {
  std::vector<Point3> vertices = mesh.vertices;
  const PointTree tree(vertices);
  const auto faces = valid_faces(mesh);
  std::vector<int32_t> sizes, indices;
  int inserted = 0, old_total = 0;
  std::vector<std::pair<double, int>> on;
  // A corner of the face itself is no point the edge lost, and an edge
  // that a face runs along the other way is closed: it lost none. A point
  // near such an edge is the apex of a thin triangle beside it (a few
  // micrometres from a corner, where fine curved surfaces cut each other,
  // or on a sliver between faces turned by a millionth); put into the
  // edge, it would fold that triangle onto itself and open the surface.
  auto key = [](int32_t a, int32_t b) {
    return (static_cast<uint64_t>(static_cast<uint32_t>(a)) << 32) | static_cast<uint32_t>(b);
  };
  std::unordered_set<uint64_t> face_along;
  for (const auto& face : faces)
    for (size_t c = 0; c < face.size(); ++c) face_along.insert(key(face[c], face[(c + 1) % face.size()]));
  // The last face each vertex is a corner of, stamped face by face, so
  // that whether a point is a corner of the face at hand takes one look
  // however many corners the face has.
  std::vector<size_t> corner_in(vertices.size(), SIZE_MAX);
  size_t done = 0;
  for (size_t f = 0; f < faces.size(); ++f) {
    const auto& face = faces[f];
    if (progress && (++done & 4095) == 0 && !progress(static_cast<double>(done) / faces.size())) return false;
    for (int32_t c : face) corner_in[static_cast<size_t>(c)] = f;
    old_total += static_cast<int>(face.size());
    const size_t start = indices.size();
    for (size_t c = 0; c < face.size(); ++c) {
      const int a = face[c], b = face[(c + 1) % face.size()];
      const Point3 pa = vertices[static_cast<size_t>(a)], pb = vertices[static_cast<size_t>(b)];
      indices.push_back(a);
      const Point3 d = vec3_sub(pb, pa);
      const double ab2 = vec3_dot(d, d);
      const double reach = REPAIR_SHARE * std::sqrt(ab2);
      on.clear();
      const bool closed = face_along.count(key(b, a)) != 0;
      if (ab2 > 0 && !closed)
        tree.near_segment(pa, pb, reach, [&](int p) {
          if (p == a || p == b || corner_in[static_cast<size_t>(p)] == f) return;
          const Point3 ap = vec3_sub(vertices[static_cast<size_t>(p)], pa);
          const double t = vec3_dot(ap, d) / ab2;
          // A point by an end is at that end, not on the edge.
          if (!(t > REPAIR_SHARE && t < 1 - REPAIR_SHARE)) return;
          const Point3 off = vec3_cross(ap, d);
          // |AP x AB| / |AB| is the distance from the line.
          if (vec3_dot(off, off) < reach * reach * ab2) on.emplace_back(t, p);
        });
      // Along the edge from A, so several points on one edge keep the
      // boundary from folding back on itself.
      std::sort(on.begin(), on.end());
      for (const auto& [d, p] : on) indices.push_back(p);
      inserted += static_cast<int>(on.size());
    }
    sizes.push_back(static_cast<int32_t>(indices.size() - start));
  }
  std::printf("repair3d: inserted %d new vertices (old: %d new: %d)\n", inserted, old_total,
              static_cast<int>(indices.size()));
  append_mesh(vertices, sizes, indices);
  return true;
}

namespace {

// Replaces the last mesh by what step appends for it; false when step
// was stopped and appended nothing.
template <class Step>
bool replace_last(Step step) {
  auto* m = elem_as<MeshElem>(elem_list_tail);
  if (!m) return true;
  if (!step(*m)) return false;
  if (elem_list_tail == m) return true;
  m->mark = 1;
  elem_purge_marked();
  return true;
}

// The faces the writers write as triangles, over the points they use: a
// triangle that repeats a vertex is written as none, and the points only
// it uses, or none, would be written as points of no triangle.
void keep_written_faces(const MeshElem& mesh) {
  std::vector<Point3> vertices = mesh.vertices;
  std::vector<int32_t> sizes, indices;
  for (const auto& face : valid_faces(mesh)) {
    if (face.size() == 3 && (face[0] == face[1] || face[1] == face[2] || face[2] == face[0])) continue;
    sizes.push_back(static_cast<int32_t>(face.size()));
    indices.insert(indices.end(), face.begin(), face.end());
  }
  const int kept = mesh_compact_points(static_cast<int>(vertices.size()), static_cast<int>(sizes.size()),
                                       sizes.data(), vertices.data(), indices.data());
  vertices.resize(static_cast<size_t>(kept));
  append_mesh(vertices, sizes, indices);
}

}  // namespace

bool mesh_clean_up_last(const TriProgress& progress, double off_plane, bool as_written) {
  // The shares of the bar follow the time each step takes.
  auto part = [&progress](double from, double to) -> TriProgress {
    if (!progress) return {};
    return [&progress, from, to](double done) { return progress(from + (to - from) * done); };
  };
  // Every face the merge makes as written splits into the triangles it was
  // joined from, and a triangle is written as it is. Whatever clean3d took
  // from such a face would be a corner its triangles need, and whatever
  // repair3d put into it a point they do not hold: the face would be
  // written as other triangles, and would have to be taken back as it
  // was. So neither runs.
  if (as_written)
    return replace_last(
               [&](const MeshElem& m) { return tri_merge_triangles(&m, part(0.0, 0.9), off_plane, true); }) &&
           (!progress || progress(0.9)) && replace_last([](const MeshElem& m) {
             keep_written_faces(m);
             return true;
           });
  return replace_last(
             [&](const MeshElem& m) { return tri_merge_triangles(&m, part(0.0, 0.5), off_plane); }) &&
         (!progress || progress(0.5)) &&
         replace_last([&](const MeshElem& m) { return clean3d(m, part(0.5, 0.6)); }) &&
         (!progress || progress(0.6)) &&
         replace_last([&](const MeshElem& m) { return repair3d(m, part(0.6, 1.0)); });
}

double gts_flat_distance(const MeshElem& mesh) {
  if (mesh.vertices.empty()) return 0;
  Point3 lo = mesh.vertices[0], hi = lo;
  for (const Point3& p : mesh.vertices) {
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z), 0};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z), 0};
  }
  const Point3 span = vec3_sub(hi, lo);
  return gts_flat_distance(vec3_length(span.x, span.y, span.z));
}

double gts_flat_distance(double size) { return std::min(GTS_DUPLICATE_DISTANCE, 1e-9 * size); }

bool gts_import_clean_up_last(const TriProgress& progress) {
  const auto* read = elem_as<MeshElem>(elem_list_tail);
  return mesh_clean_up_last(progress, read ? gts_flat_distance(*read) : 0, true);
}
