#include "model/triangulate.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_map>
#include <vector>

#include "model/ear_clipper.h"
#include "model/face_crossings.h"
#include "model/geom.h"
#include "model/layers.h"
#include "model/long_work.h"
#include "model/orient.h"
#include "model/settings.h"
#include "model/triangle_joiner.h"
#include "model/vec3.h"

namespace {

// Below this share of its size squared a face's area is rounding: its
// corners lie on one line.
constexpr double MIN_RELATIVE_FACE_AREA = 1e-9;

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

// Projects the face's vertices into the work points along the axis plane
// in which it has the largest area: the plane most nearly its own, found
// by its normal (Newell's: the sum of the cross products round it, here
// about its first corner to keep the digits of far coordinates), so that
// an unevenness of the face is made no larger by the projection than it
// is. A face whose area is rounding of its size squared (its corners lie
// on one line) has none: NONE. A face that crosses itself may have no
// area as a sum (a figure eight of two equal lobes) and still enclose
// some: then the areas of the triangles from its first corner to each
// side, all taken as positive, tell the plane (BY_PARTS).
Projected project_face(FaceList& l, int& plane_used) {
  const int32_t n = l.remaining_count;
  const Point3& o = l.vertices[static_cast<size_t>(l.remaining[0])];
  double lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  // Per plane (xy, xz, yz) twice the signed area, and twice the areas of
  // the parts taken whole.
  double area[3] = {0, 0, 0}, parts[3] = {0, 0, 0};
  for (int32_t j = 0; j < n; ++j) {
    const Point3& v = l.vertices[static_cast<size_t>(l.remaining[j])];
    const double c[3] = {v.x, v.y, v.z};
    for (int k = 0; k < 3; ++k) {
      lo[k] = std::min(lo[k], c[k]);
      hi[k] = std::max(hi[k], c[k]);
    }
    if (j == 0 || j + 1 >= n) continue;
    const Point3 u = vec3_sub(v, o);
    const Point3 w = vec3_sub(l.vertices[static_cast<size_t>(l.remaining[j + 1])], o);
    const Point3 cr = vec3_cross(u, w);
    const double by_plane[3] = {cr.z, cr.y, cr.x};
    for (int k = 0; k < 3; ++k) {
      area[k] += by_plane[k];
      parts[k] += std::fabs(by_plane[k]);
    }
  }
  const double size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  const double least = 2 * MIN_RELATIVE_FACE_AREA * size * size;
  for (const Projected by : {Projected::BY_AREA, Projected::BY_PARTS}) {
    const double* a = by == Projected::BY_AREA ? area : parts;
    int plane = 0;
    for (int k = 1; k < 3; ++k)
      if (std::fabs(a[k]) > std::fabs(a[plane])) plane = k;
    // A sum that is mostly rounding of its parts tells no direction.
    const double floor = by == Projected::BY_AREA ? 1e-6 * std::max({parts[0], parts[1], parts[2]}) : 0;
    if (!(std::fabs(a[plane]) > least && std::fabs(a[plane]) > floor)) continue;
    project_into(l, plane);
    plane_used = plane;
    return by;
  }
  return Projected::NONE;
}

void take_back(FaceList& l, int32_t count) {
  l.t0.resize(static_cast<size_t>(count));
  l.t1.resize(static_cast<size_t>(count));
  l.t2.resize(static_cast<size_t>(count));
  l.triangle_count = count;
}

// Appends the triangle unless it has no area in the plane the face is
// split in.
void add_triangle(FaceList& l, int32_t a, int32_t b, int32_t c) {
  if (orient2d(l.work[static_cast<size_t>(a)], l.work[static_cast<size_t>(b)],
               l.work[static_cast<size_t>(c)]) == 0)
    return;
  l.t0.push_back(a);
  l.t1.push_back(b);
  l.t2.push_back(c);
  ++l.triangle_count;
}

enum class Clipped { DONE, FAILED };

// Twice the area the triangles from the count `from` on cover, and the
// largest extent of their corners: a tiling of a face covers its area,
// and one that covers some of it twice or goes outside it covers more.
double covered(const FaceList& l, int32_t from, double& extent) {
  double sum = 0, lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
  for (int32_t k = from; k < l.triangle_count; ++k) {
    const Point2& a = l.work[static_cast<size_t>(l.t0[static_cast<size_t>(k)])];
    const Point2& b = l.work[static_cast<size_t>(l.t1[static_cast<size_t>(k)])];
    const Point2& c = l.work[static_cast<size_t>(l.t2[static_cast<size_t>(k)])];
    sum += std::fabs(orient2d(a, b, c));
    for (const Point2* p : {&a, &b, &c}) {
      lo_x = std::min(lo_x, p->x), hi_x = std::max(hi_x, p->x);
      lo_y = std::min(lo_y, p->y), hi_y = std::max(hi_y, p->y);
    }
  }
  extent = l.triangle_count > from ? std::max(hi_x - lo_x, hi_y - lo_y) : 0;
  return sum;
}

// Twice the area of the ring of work points, its sign its turn.
double twice_area(const FaceList& l, const std::vector<int32_t>& ring) {
  double sum = 0;
  const Point2& o = l.work[static_cast<size_t>(ring[0])];
  for (size_t j = 1; j + 1 < ring.size(); ++j) {
    const Point2& u = l.work[static_cast<size_t>(ring[j])];
    const Point2& v = l.work[static_cast<size_t>(ring[j + 1])];
    sum += (u.x - o.x) * (v.y - o.y) - (v.x - o.x) * (u.y - o.y);
  }
  return sum;
}

// Clips the face in l.remaining, whose area is half of want: first as
// the ears' quality has it, then with the tips of slits first, then each
// again with only what exactly blocks an ear blocking it, until the
// triangles cover the area. FAILED with the last try's triangles appended
// when none does; DONE when one did or progress said stop
// (clipper.stopped()).
Clipped clip(FaceList& l, EarClipper& clipper, const std::function<bool(double)>& progress, double want) {
  const int32_t before = l.triangle_count;
  // Each try is told on from where the one before it got to.
  double high = 0;
  const std::function<bool(double)> onward = progress ? std::function<bool(double)>([&](double done) {
    high = std::max(high, done);
    return progress(high);
  })
                                                      : std::function<bool(double)>();
  for (const bool exact_only : {false, true})
    for (const bool slits_first : {false, true}) {
      take_back(l, before);
      const bool whole = clipper.split(l, slits_first, onward, exact_only);
      if (clipper.stopped()) return Clipped::DONE;
      if (!whole) continue;
      // The sums round by a few units in the last place of the extent
      // squared for each triangle.
      double extent = 0;
      const double got = covered(l, before, extent);
      const double slack = 1e-12 * want + 8 * DBL_EPSILON * extent * extent * (l.triangle_count - before + 1);
      if (std::fabs(got - std::fabs(want)) <= slack) return Clipped::DONE;
    }
  return Clipped::FAILED;
}

// Splits the face in l.remaining, projected as said. One that neither
// crosses nor touches itself is split whole, as is one that touches
// itself and goes once round all it encloses (holes joined by bridges)
// where the triangles cover its area. Otherwise it is cut where its
// sides cross or touch and each region it fills is split alone, once
// however often the outline goes round it, the points where sides cross
// appended to the list's vertices. False when progress said stop.
// progress is told the share of the face done: looking for crossings
// takes the first FIND_SHARE of it, cutting ears the rest.
constexpr double FIND_SHARE = 0.4;

bool split_face(FaceList& l, Projected projected, int plane, EarClipper& clipper, FaceCrossings& crossings,
                const std::function<bool(double)>& progress) {
  const int32_t n = l.remaining_count;
  if (n == 3) {
    // A face of three corners is the mesh's own triangle, kept as it is
    // even without area: a closed mesh stays closed.
    l.t0.push_back(l.remaining[0]);
    l.t1.push_back(l.remaining[1]);
    l.t2.push_back(l.remaining[2]);
    ++l.triangle_count;
    return true;
  }
  std::vector<Point2> ring(static_cast<size_t>(n));
  for (int32_t k = 0; k < n; ++k) {
    ring[static_cast<size_t>(k)] = l.work[l.remaining[k]];
    // A corner at no finite place leaves nothing to tile.
    if (!std::isfinite(ring[static_cast<size_t>(k)].x) || !std::isfinite(ring[static_cast<size_t>(k)].y))
      return true;
  }
  auto share = [&progress](double from, double to) -> std::function<bool(double)> {
    if (!progress) return {};
    return [&progress, from, to](double done) { return progress(from + (to - from) * done); };
  };
  if (!crossings.find(ring, share(0, FIND_SHARE))) return false;
  const int32_t count = l.triangle_count;
  const std::vector<int32_t> corners(l.remaining.begin(), l.remaining.begin() + n);
  if (crossings.simple() && projected == Projected::BY_AREA) {
    if (clip(l, clipper, share(FIND_SHARE, 1), twice_area(l, corners)) != Clipped::FAILED)
      return !clipper.stopped();
    take_back(l, count);
  }
  const std::vector<FaceCrossings::Cut>& cuts = crossings.cuts();
  std::vector<int32_t> cut_vertex(cuts.size(), -1);
  const std::vector<FaceCrossings::Region> regions = crossings.regions(ring);
  // The regions as rings of vertex numbers, the points where sides cross
  // added to the vertices.
  std::vector<std::vector<int32_t>> rings;
  for (const FaceCrossings::Region& region : regions) {
    std::vector<int32_t>& r = rings.emplace_back();
    for (const int32_t id : region.ring) {
      if (id < n) {
        r.push_back(corners[static_cast<size_t>(id)]);
        continue;
      }
      const size_t k = static_cast<size_t>(id - n);
      if (cut_vertex[k] < 0) {
        const FaceCrossings::Cut& c = cuts[k];
        const Point3 p = l.vertices[static_cast<size_t>(corners[static_cast<size_t>(c.side)])];
        const Point3 q = l.vertices[static_cast<size_t>(corners[static_cast<size_t>((c.side + 1) % n)])];
        cut_vertex[k] = static_cast<int32_t>(l.vertices.size());
        // In the plane split in, the very point the regions were found
        // with, so that the triangles written are those judged; off it
        // the share along the side.
        Point3 v{p.x + c.t * (q.x - p.x), p.y + c.t * (q.y - p.y), p.z + c.t * (q.z - p.z), 0};
        if (plane == 2)
          v.y = c.at.x, v.z = c.at.y;
        else if (plane == 1)
          v.x = c.at.x, v.z = c.at.y;
        else
          v.x = c.at.x, v.y = c.at.y;
        l.vertices.push_back(v);
        l.work.push_back(c.at);
      }
      r.push_back(cut_vertex[k]);
    }
  }
  l.vertex_count = static_cast<int32_t>(l.vertices.size());
  // An outline that only touches itself and goes once round each region,
  // all the same way, is a face with holes joined by bridges, or parts
  // that meet in points: split whole, where that covers its regions.
  // Where a corner lies on another side (a bridge run along another past
  // it), the whole face would need a triangle of no area there to pair its
  // sides: its regions, cut at that corner, do not.
  bool once = !crossings.crosses() && !crossings.corner_on_side() && projected == Projected::BY_AREA &&
              !regions.empty();
  double all_twice = 0;
  for (size_t k = 0; k < regions.size() && once; ++k) {
    once = regions[k].winding == regions[0].winding && std::abs(regions[k].winding) == 1;
    all_twice += std::fabs(twice_area(l, rings[k]));
  }
  if (once) {
    l.remaining.assign(corners.begin(), corners.end());
    l.remaining_count = n;
    if (clip(l, clipper, share(FIND_SHARE, 1), all_twice) != Clipped::FAILED) {
      if (clipper.stopped()) return false;
      // Where its outline runs back over itself past a corner (a bridge
      // along another), the whole face needs a triangle of no area there
      // to pair its sides; its regions, cut at that corner, do not.
      bool flat = false;
      for (int32_t k = count; k < l.triangle_count && !flat; ++k)
        flat = orient2d(l.work[static_cast<size_t>(l.t0[static_cast<size_t>(k)])],
                        l.work[static_cast<size_t>(l.t1[static_cast<size_t>(k)])],
                        l.work[static_cast<size_t>(l.t2[static_cast<size_t>(k)])]) == 0;
      if (!flat) return true;
    }
    take_back(l, count);
  }
  // The regions' corners, and those of the regions split so far.
  double all = 0, done = 0;
  for (const FaceCrossings::Region& region : regions) all += static_cast<double>(region.ring.size());
  for (const std::vector<int32_t>& r : rings) {
    const double from = FIND_SHARE + (1 - FIND_SHARE) * done / all;
    done += static_cast<double>(r.size());
    const double to = FIND_SHARE + (1 - FIND_SHARE) * done / all;
    l.remaining = r;
    l.remaining_count = static_cast<int32_t>(l.remaining.size());
    if (l.remaining_count == 3) {
      add_triangle(l, l.remaining[0], l.remaining[1], l.remaining[2]);
      continue;
    }
    const int32_t before = l.triangle_count;
    if (clip(l, clipper, share(from, to), twice_area(l, r)) == Clipped::DONE) {
      if (clipper.stopped()) return false;
      continue;
    }
    // Crossing points rounded a hair apart may leave slivers of no width
    // to speak of hanging on a region where it passes a point twice: the
    // loops it makes between its visits to one point are clipped each
    // alone, where those turning against it hold no area to speak of
    // (else they are holes, which their loops would cover).
    std::vector<int32_t> at_stack, tried;
    std::vector<std::vector<int32_t>> loops;
    std::unordered_map<int32_t, size_t> where;
    for (const int32_t v : r) {
      const auto it = where.find(v);
      if (it == where.end()) {
        where.emplace(v, at_stack.size());
        at_stack.push_back(v);
        continue;
      }
      std::vector<int32_t> loop(at_stack.begin() + static_cast<std::ptrdiff_t>(it->second), at_stack.end());
      for (size_t k = it->second + 1; k < at_stack.size(); ++k) where.erase(at_stack[k]);
      at_stack.resize(it->second + 1);
      if (loop.size() >= 3) loops.push_back(std::move(loop));
    }
    if (at_stack.size() >= 3) loops.push_back(at_stack);
    const double whole = twice_area(l, r);
    bool holes = false;
    for (const std::vector<int32_t>& loop : loops)
      holes = holes ||
              (twice_area(l, loop) * whole < 0 && std::fabs(twice_area(l, loop)) > 1e-9 * std::fabs(whole));
    if (holes || loops.size() < 2) {
      // What no way of clipping tiles is left as the last way gave it,
      // and counted.
      ++l.untiled;
      continue;
    }
    take_back(l, before);
    for (const std::vector<int32_t>& loop : loops) {
      const double twice = twice_area(l, loop);
      if (twice * whole <= 0) continue;
      l.remaining = loop;
      l.remaining_count = static_cast<int32_t>(loop.size());
      if (loop.size() == 3) {
        add_triangle(l, loop[0], loop[1], loop[2]);
        continue;
      }
      if (clip(l, clipper, {}, twice) == Clipped::FAILED) ++l.untiled;
    }
  }
  return true;
}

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
  l.stopped = false;
  const int32_t vertex_count = static_cast<int32_t>(l.vertices.size());
  l.work.assign(static_cast<size_t>(vertex_count), Point2{});
  EarClipper clipper;
  FaceCrossings crossings;
  const double corners = static_cast<double>(std::max<size_t>(l.indices.size(), 1));
  // Without a progress of the caller's own, faces split within long work
  // (an export, a boolean) report to it: a mesh of many corners, or one
  // face of very many, shows how far it is in the wait box, and Cancel
  // stops it. Small meshes never look at the clock.
  const TriProgress told = l.progress            ? l.progress
                           : long_work_running() ? TriProgress(long_work_within)
                                                 : TriProgress();
  size_t offset = 0, report_at = l.progress ? 0 : 65536;
  for (int32_t face = 0; face < static_cast<int32_t>(l.face_sizes.size()); ++face) {
    const int32_t size = l.face_sizes[static_cast<size_t>(face)];
    if (size < 0 || offset + size > l.indices.size()) break;  // sizes beyond the indices
    const size_t first = offset;
    offset += size;
    // Told now and then how far the corners are split, within a large
    // face too.
    auto progress = [&](double share) {
      return !told || told((static_cast<double>(first) + share * size) / corners);
    };
    if (told && first >= report_at) {
      report_at = first + 65536;
      if (!progress(0)) {
        l.stopped = true;
        break;
      }
    }
    l.remaining.clear();
    bool valid = size >= 3;
    for (size_t k = first; valid && k < offset; ++k) {
      const int32_t v = tri_vertex_number(l.indices[k], vertex_count);
      valid = v >= 0;
      l.remaining.push_back(v);
    }
    if (!valid) continue;
    l.remaining_count = size;
    int plane = 0;
    const Projected projected = project_face(l, plane);
    const int32_t count = l.triangle_count;
    if (projected != Projected::NONE && !split_face(l, projected, plane, clipper, crossings,
                                                    told ? progress : std::function<bool(double)>())) {
      take_back(l, count);
      l.stopped = true;
      break;
    }
    l.face_of.resize(static_cast<size_t>(l.triangle_count), face);
  }
  l.vertex_count = static_cast<int32_t>(l.vertices.size());
  l.remaining.clear();
  l.remaining_count = 0;
  l.ear_flags.clear();
  l.ear_quality.clear();
  l.work.clear();
}

void tri_faces_free(FaceList* list) { delete list; }

int32_t tri_vertex_number(int32_t raw, int32_t vertex_count) {
  if (raw == INT32_MIN) return -1;
  const int32_t v = raw < 0 ? -raw : raw;
  return v < vertex_count ? v : -1;
}

bool tri_points_have_area(const Point3* p, size_t n) {
  if (n < 3) return false;
  // The triangles from its first corner to each side, taken whole, against
  // the face's largest extent squared: what the same corners give in any
  // order and from any start.
  double area = 0, lo[3] = {HUGE_VAL, HUGE_VAL, HUGE_VAL}, hi[3] = {-HUGE_VAL, -HUGE_VAL, -HUGE_VAL};
  for (size_t k = 0; k < n; ++k) {
    const double c[3] = {p[k].x, p[k].y, p[k].z};
    for (int d = 0; d < 3; ++d) lo[d] = std::min(lo[d], c[d]), hi[d] = std::max(hi[d], c[d]);
    if (k >= 1 && k + 1 < n) {
      const Point3 cr = vec3_cross(vec3_sub(p[k], p[0]), vec3_sub(p[k + 1], p[0]));
      area += vec3_length(cr.x, cr.y, cr.z) / 2;
    }
  }
  const double size = std::max({hi[0] - lo[0], hi[1] - lo[1], hi[2] - lo[2]});
  // Points that are no number, or so far out that their sizes are none,
  // are no matter of area: the writers refuse them on their own.
  return !(area <= MIN_RELATIVE_FACE_AREA * size * size) || !std::isfinite(size * size) ||
         !std::isfinite(area);
}

bool tri_mesh_has_area(const MeshElem& mesh) {
  const int32_t vertex_count = mesh.vertex_count();
  size_t offset = 0;
  std::vector<Point3> p;
  for (const int32_t size : mesh.face_sizes) {
    if (size < 0 || offset + static_cast<size_t>(size) > mesh.indices.size()) break;
    const size_t first = offset;
    offset += static_cast<size_t>(size);
    if (size < 3) continue;
    p.clear();
    for (size_t k = first; k < offset; ++k) {
      const int32_t v = tri_vertex_number(mesh.indices[k], vertex_count);
      if (v < 0) break;
      p.push_back(mesh.vertices[static_cast<size_t>(v)]);
    }
    if (p.size() != static_cast<size_t>(size)) continue;
    if (tri_points_have_area(p.data(), p.size())) return true;
  }
  return false;
}

double tri_subpolygon_area(int n, const int32_t* idx, const Point2* pts) {
  // The sum geom_polygon_area takes, read through the numbers.
  if (n < 3) return 0.0;
  double sum = 0.0;
  for (int i = 0; i < n; ++i) {
    const Point2& next = pts[idx[i + 1 < n ? i + 1 : 0]];
    const Point2& prev = pts[idx[i > 0 ? i - 1 : n - 1]];
    sum += pts[idx[i]].x * (next.y - prev.y);
  }
  return sum / 2.0;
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
  // The smallest angle lies across the shortest side. Taken from the cross
  // and dot products of the sides round it, it keeps its digits where the
  // triangle is thin, where the law of cosines loses them: its error there
  // is the rounding over the angle, which told alike thin ears apart.
  const Point2& o = la <= lb && la <= lc ? a : lb <= lc ? b : c;
  const Point2& p = &o == &a ? b : a;
  const Point2& q = &o == &c ? b : c;
  const double ux = p.x - o.x, uy = p.y - o.y, vx = q.x - o.x, vy = q.y - o.y;
  return std::atan2(std::fabs(ux * vy - uy * vx), ux * vx + uy * vy) * 180.0 / GEOM_PI;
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

bool tri_merge_triangles(const MeshElem* mesh, const TriProgress& progress, double off_plane,
                         bool as_written) {
  if (!mesh) return true;
  std::optional<MeshElem> joined = TriangleJoiner(*mesh, progress, off_plane, as_written).join();
  if (!joined) return false;
  elem_new_mesh(cur_layer, cur_pen, cur_line_type, joined->vertex_count(), joined->face_count(),
                joined->face_sizes.data(), joined->vertices.data(), joined->indices.data(), "Default", 0);
  return true;
}
