#include "model/triangle_joiner.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/vec3.h"

namespace {

// Triangles joined into polygons across an edge shared by no more than this
// many (a surface has two at an edge, solids that touch along it four).
constexpr std::ptrdiff_t MAX_TRIANGLES_AT_EDGE = 16;

using Tri3 = std::array<int32_t, 3>;
struct Tri3Hash {
  size_t operator()(const Tri3& t) const {
    uint64_t h = static_cast<uint32_t>(t[0]);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(t[1]);
    h = h * 0x9E3779B97F4A7C15ull ^ static_cast<uint32_t>(t[2]);
    return static_cast<size_t>(h ^ (h >> 29));
  }
};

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

enum : uint8_t { FREE = 0, USED = 1, ALONE = 2 };

uint64_t edge_key(int32_t a, int32_t b) {
  return (static_cast<uint64_t>(static_cast<uint32_t>(std::min(a, b))) << 32) |
         static_cast<uint32_t>(std::max(a, b));
}

}  // namespace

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
      l.vertices.resize(static_cast<size_t>(n));
      tri_triangulate_faces(&l, 0);
      // A polygon that crosses itself splits at points of its own.
      if (l.t0.size() != wanted.size() || l.vertices.size() != static_cast<size_t>(n)) continue;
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

TriangleJoiner::TriangleJoiner(const MeshElem& mesh, TriProgress progress, double off_plane, bool as_written)
    : mesh_(mesh),
      progress_(std::move(progress)),
      off_plane_(off_plane),
      as_written_(as_written),
      check_(std::make_unique<StartCheck>()) {}

TriangleJoiner::~TriangleJoiner() = default;

int32_t TriangleJoiner::corner(int face, int k) const {
  return tri_vertex_number(mesh_.indices[static_cast<size_t>(offset_[static_cast<size_t>(face)] + k)],
                           vertex_count_);
}

Point3 TriangleJoiner::point(int face, int k) const {
  return mesh_.vertices[static_cast<size_t>(corner(face, k))];
}

// Asked every few thousand triangles placed (a triangle joined again
// counts again).
bool TriangleJoiner::go_on() {
  return !progress_ || (++placed_ & 4095) != 0 ||
         progress_(std::min(1.0, static_cast<double>(placed_) / faces_));
}

// The three vertex numbers of every face that is a valid triangle. A
// triangle that repeats an earlier one corner for corner, begun at any
// corner, adds nothing: it goes. One that repeats a vertex has no edges
// to join by: it stays as it is.
void TriangleJoiner::read_triangles() {
  vertex_count_ = mesh_.vertex_count();
  faces_ = mesh_.face_count();
  offset_.assign(static_cast<size_t>(faces_), -1);
  size_t pos = 0;
  for (int j = 0; j < faces_; ++j) {
    const int32_t size = mesh_.face_sizes[static_cast<size_t>(j)];
    if (size < 0 || pos + static_cast<size_t>(size) > mesh_.indices.size()) break;
    if (size == 3) {
      bool valid = true;
      for (size_t k = 0; k < 3; ++k)
        valid = valid && tri_vertex_number(mesh_.indices[pos + k], vertex_count_) >= 0;
      if (valid) offset_[static_cast<size_t>(j)] = static_cast<int>(pos);
    }
    pos += static_cast<size_t>(size);
  }
  state_.assign(static_cast<size_t>(faces_), FREE);
  refused_.assign(as_written_ ? static_cast<size_t>(faces_) : 0, 0);
  std::unordered_map<Tri3, int, Tri3Hash> first;
  for (int j = 0; j < faces_; ++j) {
    if (offset_[static_cast<size_t>(j)] < 0) continue;
    Tri3 t{corner(j, 0), corner(j, 1), corner(j, 2)};
    if (t[0] == t[1] || t[1] == t[2] || t[2] == t[0]) {
      state_[static_cast<size_t>(j)] = ALONE;
      continue;
    }
    std::rotate(t.begin(), std::min_element(t.begin(), t.end()), t.end());
    if (!first.emplace(t, j).second) offset_[static_cast<size_t>(j)] = -1;
  }
}

// The triangles at each edge, sorted by the edge.
void TriangleJoiner::index_edges() {
  at_edge_.clear();
  for (int j = 0; j < faces_; ++j) {
    if (offset_[static_cast<size_t>(j)] < 0 || state_[static_cast<size_t>(j)] == ALONE) continue;
    for (int k = 0; k < 3; ++k) at_edge_.emplace_back(edge_key(corner(j, k), corner(j, (k + 1) % 3)), j);
  }
  std::sort(at_edge_.begin(), at_edge_.end());
}

std::optional<MeshElem> TriangleJoiner::join() {
  read_triangles();
  index_edges();
  // The polygon grown from triangle j is a ring of distinct vertices: next
  // and prev link those whose stamp is the polygon's. A triangle joins it
  // when one of its edges is an edge of the ring and its third vertex is
  // not on the ring, which no order of the ring's edges changes: the third
  // vertex goes between that edge's ends. A triangle can join only once one
  // of its edges is on the ring, so only the triangles at the edges a join
  // makes are looked at again. The passes over the candidates in list
  // order are kept: those behind the one that joined are looked at in this
  // pass, those before it in the next.
  next_.assign(static_cast<size_t>(vertex_count_), 0);
  prev_.assign(static_cast<size_t>(vertex_count_), 0);
  stamp_.assign(static_cast<size_t>(vertex_count_), -1);
  ring_id_ = -1;
  placed_ = 0;
  out_sizes_.clear();
  out_indices_.clear();
  for (int j = 0; j < faces_; ++j) {
    if (offset_[static_cast<size_t>(j)] < 0 || state_[static_cast<size_t>(j)] == USED) continue;
    if (!go_on() || !join_from(j)) return std::nullopt;
  }
  MeshElem out;
  out.vertices = mesh_.vertices;
  out.face_sizes = std::move(out_sizes_);
  out.indices = std::move(out_indices_);
  out.material.set("Default");
  return out;
}

// The polygon grown from triangle j, appended to the output; false when
// progress said stop. A polygon that does not split back into its
// triangles is grown again from j alone, smaller: what does not join then
// is free for the polygons after it; its triangles are refused (2 where it
// was larger than CHECKED_CORNERS, 1 where it was not), joined again only
// in smaller polygons, so that no region is joined whole twice. Capped, a
// polygon already as small would come back the same; two triangles would
// only come to the join just refused.
bool TriangleJoiner::join_from(int j) {
  if (state_[static_cast<size_t>(j)] == ALONE) {
    out_sizes_.push_back(3);
    for (int k = 0; k < 3; ++k) out_indices_.push_back(corner(j, k));
    return true;
  }
  state_[static_cast<size_t>(j)] = USED;
  first_ = j;
  c0_ = corner(j, 0), c1_ = corner(j, 1), c2_ = corner(j, 2);
  // The plane of j, for the flatness off_plane asks for.
  normal_ = vec3_cross(vec3_sub(point(j, 1), point(j, 0)), vec3_sub(point(j, 2), point(j, 0)));
  normal_length_ = vec3_length(normal_.x, normal_.y, normal_.z);
  if (off_plane_ >= 0 && normal_length_ > 0)
    normal_ = {normal_.x / normal_length_, normal_.y / normal_length_, normal_.z / normal_length_, 0};
  const uint8_t refused = as_written_ ? refused_[static_cast<size_t>(j)] : 0;
  phase_ = refused == 0 ? WHOLE : refused == 2 ? CAPPED : CHECKED;
  for (;;) {
    begin_ring();
    // The vertex the polygon begins at, so that it splits into its
    // triangles. Tried first is j's middle corner: where congruent ears
    // are told apart by their place, the first of them is then j itself,
    // which comes first again, as it did when the polygon was split
    // before.
    start_ = c1_;
    if (!grow()) return false;
    if (!as_written_ || phase_ == CHECKED || size_ == 3) break;
    if (size_ <= CHECKED_WHOLE && splits_into_members(starts_to_try(size_), phase_ == WHOLE)) break;
    const bool large = phase_ == WHOLE && size_ > CHECKED_CORNERS;
    for (int k : members_) {
      refused_[static_cast<size_t>(k)] = large ? 2 : 1;
      if (k != j) state_[static_cast<size_t>(k)] = FREE;
    }
    if (size_ == 4) {
      begin_ring();
      break;
    }
    phase_ = large ? CAPPED : CHECKED;
  }
  out_sizes_.push_back(size_);
  // Begun where it splits into its triangles, or (a triangle, or joined
  // without the check) at j's first corner.
  for (int32_t k = 0, at = as_written_ && size_ > 3 ? start_ : c0_; k < size_;
       ++k, at = next_[static_cast<size_t>(at)])
    out_indices_.push_back(at);
  return true;
}

void TriangleJoiner::begin_ring() {
  ++ring_id_;
  stamp_[static_cast<size_t>(c0_)] = stamp_[static_cast<size_t>(c1_)] = stamp_[static_cast<size_t>(c2_)] =
      ring_id_;
  next_[static_cast<size_t>(c0_)] = c1_, next_[static_cast<size_t>(c1_)] = c2_,
  next_[static_cast<size_t>(c2_)] = c0_;
  prev_[static_cast<size_t>(c1_)] = c0_, prev_[static_cast<size_t>(c2_)] = c1_,
  prev_[static_cast<size_t>(c0_)] = c2_;
  size_ = 3;
  members_.assign(1, first_);
}

bool TriangleJoiner::flat_with_first(int k) const {
  if (off_plane_ < 0) return true;
  if (!(normal_length_ > 0)) return false;
  for (int c = 0; c < 3; ++c)
    if (!(std::fabs(vec3_dot(normal_, vec3_sub(point(k, c), point(first_, 0)))) <= off_plane_)) return false;
  return true;
}

bool TriangleJoiner::on_ring(int32_t a, int32_t b) const {
  return stamp_[static_cast<size_t>(a)] == ring_id_ && stamp_[static_cast<size_t>(b)] == ring_id_ &&
         (next_[static_cast<size_t>(a)] == b || next_[static_cast<size_t>(b)] == a);
}

// Offers the free triangles in the first triangle's plane at the edge a-b,
// after the one numbered from (in this pass) or in the next pass.
void TriangleJoiner::offer_at(int32_t a, int32_t b, int from) {
  const uint64_t key = edge_key(a, b);
  const auto first = std::lower_bound(at_edge_.begin(), at_edge_.end(), std::make_pair(key, INT_MIN));
  auto end = first;
  while (end != at_edge_.end() && end->first == key) ++end;
  // An edge that a crowd of triangles shares lies in no surface: none
  // joins across it, or each polygon would look at the whole crowd.
  if (end - first > MAX_TRIANGLES_AT_EDGE) return;
  for (auto it = first; it != end; ++it) {
    const int k = it->second;
    if (state_[static_cast<size_t>(k)] != FREE ||
        (as_written_ && phase_ == WHOLE && refused_[static_cast<size_t>(k)]) ||
        !vec3_same_plane(point(first_, 0), point(first_, 1), point(first_, 2), point(k, 0), point(k, 1),
                         point(k, 2)) ||
        !flat_with_first(k))
      continue;
    if (k > from) {
      now_.push_back(k);
      std::push_heap(now_.begin(), now_.end(), std::greater<>());
    } else {
      later_.push_back(k);
    }
  }
}

// Whether the polygon splits into its triangles at one of tries starts,
// from start_ on; start_ becomes the one that does (see StartCheck::find
// for in_order).
bool TriangleJoiner::splits_into_members(int tries, bool in_order) {
  ring_.clear();
  int from = 0;
  for (int32_t k = 0, at = c0_; k < size_; ++k, at = next_[static_cast<size_t>(at)]) {
    if (at == start_) from = k;
    ring_.push_back(at);
  }
  sorted_members_ = members_;
  std::sort(sorted_members_.begin(), sorted_members_.end());
  wanted_.clear();
  for (int k : sorted_members_) wanted_.push_back({corner(k, 0), corner(k, 1), corner(k, 2)});
  const int found = check_->find(mesh_.vertices, ring_, wanted_, tries, from, in_order);
  if (found < 0) return false;
  start_ = ring_[static_cast<size_t>(found)];
  return true;
}

// Grows the polygon as phase_ says; false when progress said stop.
bool TriangleJoiner::grow() {
  now_.clear();
  later_.clear();
  offer_at(c0_, c1_, first_);
  offer_at(c1_, c2_, first_);
  offer_at(c2_, c0_, first_);
  while (!now_.empty()) {
    int last = -1;
    while (!now_.empty()) {
      std::pop_heap(now_.begin(), now_.end(), std::greater<>());
      const int k = now_.back();
      now_.pop_back();
      if (k == last || state_[static_cast<size_t>(k)] != FREE) continue;
      last = k;
      if (join(k) && !go_on()) return false;
      if (phase_ != WHOLE && size_ >= CHECKED_CORNERS) {
        now_.clear();
        later_.clear();
      }
    }
    std::sort(later_.begin(), later_.end());
    later_.erase(std::unique(later_.begin(), later_.end()), later_.end());
    now_.swap(later_);
    later_.clear();
    std::make_heap(now_.begin(), now_.end(), std::greater<>());
  }
  return true;
}

// Joins triangle k to the polygon where one of its edges is on the ring
// and its third vertex is not (in CHECKED, only where the polygon then
// splits into its triangles, each join tried first at the start the
// polygon had); true when it joined.
bool TriangleJoiner::join(int k) {
  for (int e = 0; e < 3; ++e) {
    const int32_t a = corner(k, e), b = corner(k, (e + 1) % 3), third = corner(k, (e + 2) % 3);
    if (!on_ring(a, b)) continue;
    if (stamp_[static_cast<size_t>(third)] == ring_id_) return false;
    const int32_t u = next_[static_cast<size_t>(a)] == b ? a : b, v = next_[static_cast<size_t>(u)];
    next_[static_cast<size_t>(u)] = third, prev_[static_cast<size_t>(third)] = u;
    next_[static_cast<size_t>(third)] = v, prev_[static_cast<size_t>(v)] = third;
    stamp_[static_cast<size_t>(third)] = ring_id_;
    ++size_;
    state_[static_cast<size_t>(k)] = USED;
    members_.push_back(k);
    if (phase_ == CHECKED && !splits_into_members(starts_to_try(size_), false)) {
      next_[static_cast<size_t>(u)] = v, prev_[static_cast<size_t>(v)] = u;
      stamp_[static_cast<size_t>(third)] = -1;
      --size_;
      state_[static_cast<size_t>(k)] = FREE;
      members_.pop_back();
      return false;
    }
    offer_at(u, third, k);
    offer_at(third, v, k);
    return true;
  }
  return false;
}
