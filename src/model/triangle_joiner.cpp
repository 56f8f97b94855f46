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

}  // namespace

std::optional<MeshElem> TriangleJoiner::join() const {
  const MeshElem* mesh = &mesh_;
  const TriProgress& progress = progress_;
  const double off_plane = off_plane_;
  const bool as_written = as_written_;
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
      for (int k = 0; k < 3; ++k)
        valid = valid && tri_vertex_number(mesh->indices[pos + k], vertex_count) >= 0;
      if (valid) offset[j] = static_cast<int>(pos);
    }
    pos += size;
  }
  auto corner = [&](int face, int k) {
    return tri_vertex_number(mesh->indices[offset[face] + k], vertex_count);
  };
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
    if (!go_on()) return std::nullopt;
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
      if (!grow()) return std::nullopt;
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
  MeshElem out;
  out.vertices = mesh->vertices;
  out.face_sizes = std::move(out_sizes);
  out.indices = std::move(out_indices);
  out.material.set("Default");
  return out;
}
