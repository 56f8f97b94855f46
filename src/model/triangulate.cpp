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

#include "model/ear_clipper.h"
#include "model/face_crossings.h"
#include "model/geom.h"
#include "model/layers.h"
#include "model/settings.h"
#include "model/vec3.h"

namespace {

constexpr double MIN_FACE_AREA = TOL_POINT;
// Below this share of its size squared a face's area is rounding: its
// corners lie on one line.
constexpr double MIN_RELATIVE_FACE_AREA = 1e-9;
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

// A vertex number as faces are read: a negative index counts as its absolute
// value; -1 when it names no vertex of the list.
int32_t vertex_number(int32_t raw, int32_t vertex_count) {
  if (raw == INT32_MIN) return -1;
  const int32_t v = raw < 0 ? -raw : raw;
  return v < vertex_count ? v : -1;
}

void project_into(FaceList& l, int plane) {
  for (int j = 0; j < l.remaining_count; ++j) {
    const Point3& v = l.vertices[l.remaining[j]];
    Point2& w = l.work[l.remaining[j]];
    w.x = plane == 2 ? v.y : v.x;
    w.y = plane == 0 ? v.y : v.z;
  }
}

// How a face lies in the plane it is split in.
enum class Projected { NONE, BY_AREA, BY_PARTS };

// Projects the face's vertices into the work points along the first of the
// planes xy, xz, yz in which the face has an area; NONE when it has none.
// "An area" is one of at least MIN_FACE_AREA, or for a face smaller than
// that a hundredth of its area in its best plane: a fine mesh's faces are
// small but no less faces, while one whose corners lie on a line (within
// rounding of its own size) has none. A face that crosses itself may have
// no area as a sum (a figure eight of two equal lobes) and still enclose
// some: then the areas of the triangles from its first corner to each
// side, all taken as positive, tell the plane (BY_PARTS).
Projected project_face(FaceList& l) {
  double area[3] = {0, 0, 0};
  for (int plane = 0; plane < 3; ++plane) {
    project_into(l, plane);
    area[plane] = std::fabs(tri_subpolygon_area(l.remaining_count, l.remaining.data(), l.work.data()));
    if (area[plane] >= MIN_FACE_AREA) return Projected::BY_AREA;
  }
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
  const double least = MIN_RELATIVE_FACE_AREA * size * size;
  for (const Projected by : {Projected::BY_AREA, Projected::BY_PARTS}) {
    if (by == Projected::BY_PARTS) {
      for (int plane = 0; plane < 3; ++plane) {
        project_into(l, plane);
        const Point2& o = l.work[l.remaining[0]];
        double sum = 0;
        for (int j = 1; j + 1 < l.remaining_count; ++j) {
          const Point2& u = l.work[l.remaining[j]];
          const Point2& v = l.work[l.remaining[j + 1]];
          sum += std::fabs((u.x - o.x) * (v.y - o.y) - (v.x - o.x) * (u.y - o.y)) / 2;
        }
        area[plane] = sum;
      }
    }
    const double best = std::max({area[0], area[1], area[2]});
    if (!(best > least)) continue;
    for (int plane = 0; plane < 3; ++plane) {
      if (area[plane] < best / 100) continue;
      project_into(l, plane);
      return by;
    }
  }
  return Projected::NONE;
}

void take_back(FaceList& l, int32_t count) {
  l.t0.resize(static_cast<size_t>(count));
  l.t1.resize(static_cast<size_t>(count));
  l.t2.resize(static_cast<size_t>(count));
  l.triangle_count = count;
}

void add_triangle(FaceList& l, int32_t a, int32_t b, int32_t c) {
  l.t0.push_back(a);
  l.t1.push_back(b);
  l.t2.push_back(c);
  ++l.triangle_count;
}

// Splits the face in l.remaining, projected as said. One that neither
// crosses itself nor fools the clipper is split whole; otherwise it is
// cut where its sides cross or touch and each region it fills is split
// alone, the points where sides cross appended to the list's vertices.
// False when progress said stop.
bool split_face(FaceList& l, Projected projected, EarClipper& clipper, FaceCrossings& crossings,
                const std::function<bool(double)>& progress) {
  const int32_t n = l.remaining_count;
  if (n == 3) {
    add_triangle(l, l.remaining[0], l.remaining[1], l.remaining[2]);
    return true;
  }
  std::vector<Point2> ring(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) ring[static_cast<size_t>(k)] = l.work[l.remaining[k]];
  if (!crossings.find(ring, progress)) return false;
  const int32_t count = l.triangle_count;
  if (!crossings.crosses() && projected == Projected::BY_AREA) {
    if (clipper.split(l, false)) return true;
    take_back(l, count);
    if (clipper.split(l, true)) return true;
    take_back(l, count);
  }
  const std::vector<int32_t> corners(l.remaining.begin(), l.remaining.begin() + n);
  const std::vector<FaceCrossings::Cut>& cuts = crossings.cuts();
  std::vector<int32_t> cut_vertex(cuts.size(), -1);
  for (const FaceCrossings::Region& region : crossings.regions()) {
    l.remaining.clear();
    for (const int32_t id : region.ring) {
      if (id < n) {
        l.remaining.push_back(corners[static_cast<size_t>(id)]);
        continue;
      }
      const size_t k = static_cast<size_t>(id - n);
      if (cut_vertex[k] < 0) {
        const FaceCrossings::Cut& c = cuts[k];
        const Point3 p = l.vertices[static_cast<size_t>(corners[static_cast<size_t>(c.side)])];
        const Point3 q = l.vertices[static_cast<size_t>(corners[static_cast<size_t>((c.side + 1) % n)])];
        cut_vertex[k] = static_cast<int32_t>(l.vertices.size());
        l.vertices.push_back({p.x + c.t * (q.x - p.x), p.y + c.t * (q.y - p.y), p.z + c.t * (q.z - p.z), 0});
        l.work.push_back(c.at);
      }
      l.remaining.push_back(cut_vertex[k]);
    }
    l.remaining_count = static_cast<int32_t>(l.remaining.size());
    if (l.remaining_count == 3) {
      add_triangle(l, l.remaining[0], l.remaining[1], l.remaining[2]);
      continue;
    }
    const int32_t before = l.triangle_count;
    if (clipper.split(l, false)) continue;
    take_back(l, before);
    clipper.split(l, true);  // the best it can do
  }
  l.vertex_count = static_cast<int32_t>(l.vertices.size());
  return true;
}

}  // namespace

FaceList* tri_faces_new(const MeshElem* mesh) {
  auto* l = new FaceList;
  if (!mesh) return l;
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
  l.stopped = false;
  const int32_t vertex_count = static_cast<int32_t>(l.vertices.size());
  l.work.assign(static_cast<size_t>(vertex_count), Point2{});
  EarClipper clipper;
  FaceCrossings crossings;
  const double corners = static_cast<double>(std::max<size_t>(l.indices.size(), 1));
  size_t offset = 0, report_at = 0;
  for (int32_t face = 0; face < static_cast<int32_t>(l.face_sizes.size()); ++face) {
    const int32_t size = l.face_sizes[static_cast<size_t>(face)];
    if (size < 0 || offset + size > l.indices.size()) break;  // sizes beyond the indices
    const size_t first = offset;
    offset += size;
    // Told now and then how far the corners are split, within a large
    // face too.
    auto progress = [&](double share) {
      return !l.progress || l.progress((static_cast<double>(first) + share * size) / corners);
    };
    if (l.progress && first >= report_at) {
      report_at = first + 65536;
      if (!progress(0)) {
        l.stopped = true;
        break;
      }
    }
    l.remaining.clear();
    bool valid = size >= 3;
    for (size_t k = first; valid && k < offset; ++k) {
      const int32_t v = vertex_number(l.indices[k], vertex_count);
      valid = v >= 0;
      l.remaining.push_back(v);
    }
    if (!valid) continue;
    l.remaining_count = size;
    const Projected projected = project_face(l);
    const int32_t count = l.triangle_count;
    if (projected != Projected::NONE && !split_face(l, projected, clipper, crossings,
                                                    l.progress ? progress : std::function<bool(double)>())) {
      take_back(l, count);
      l.stopped = true;
      break;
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

bool tri_mesh_has_area(const MeshElem& mesh) {
  const int32_t vertex_count = mesh.vertex_count();
  size_t offset = 0;
  for (const int32_t size : mesh.face_sizes) {
    if (size < 0 || offset + static_cast<size_t>(size) > mesh.indices.size()) break;
    const size_t first = offset;
    offset += static_cast<size_t>(size);
    if (size < 3) continue;
    std::vector<Point3> p;
    for (size_t k = first; k < offset; ++k) {
      const int32_t v = vertex_number(mesh.indices[k], vertex_count);
      if (v < 0) break;
      p.push_back(mesh.vertices[static_cast<size_t>(v)]);
    }
    if (p.size() != static_cast<size_t>(size)) continue;
    // The triangles from its first corner to each side, taken whole, against
    // the face's size squared.
    double area = 0, size2 = 0;
    for (size_t k = 1; k < p.size(); ++k) {
      const Point3 d = vec3_sub(p[k], p[0]);
      size2 = std::max(size2, vec3_dot(d, d));
      if (k + 1 < p.size()) {
        const Point3 c = vec3_cross(d, vec3_sub(p[k + 1], p[0]));
        area += vec3_length(c.x, c.y, c.z) / 2;
      }
    }
    // Points that are no number are no matter of area: the writers refuse
    // them on their own.
    if (!(area <= MIN_RELATIVE_FACE_AREA * size2) || !std::isfinite(size2)) return true;
  }
  return false;
}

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
