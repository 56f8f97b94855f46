// Faces of many corners, as joining the triangles of a fine flat mesh makes
// them, split into triangles: discs, stars, combs, spirals, faces with a
// hole joined by a bridge, sides of many corners in a line and faces that
// touch themselves, both ways round, begun at any corner, at the origin
// and far from it. The triangles tile the face, and they are those of ears
// judged anew against every corner after every cut: where all ears are
// alike, the first position is cut each time.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "model/geom.h"
#include "model/triangulate.h"

namespace {

using Tri = std::array<int32_t, 3>;

constexpr double PI = 3.14159265358979323846;

// A face in its own coordinates: the points, the corners as point numbers
// (a point may be visited twice), its area worked out by hand (negative
// when the corners go round clockwise) and how many fewer triangles than
// a simple face of its corners it has, as they would have no area: two
// for each point where the face touches itself.
struct Shape {
  std::string what;
  std::vector<Point2> points;
  std::vector<int32_t> corners;
  double area;
  int flat = 0;
};

std::vector<int32_t> in_order(int n) {
  std::vector<int32_t> f(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) f[static_cast<size_t>(i)] = i;
  return f;
}

// A regular polygon of n corners and radius r about (cx, cy), anticlockwise
// or clockwise.
std::vector<Point2> ring(int n, double r, double cx = 0, double cy = 0, bool clockwise = false) {
  std::vector<Point2> p;
  for (int i = 0; i < n; ++i) {
    const double a = (clockwise ? -2 : 2) * PI * i / n;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}
double ring_area(int n, double r) { return n / 2.0 * r * r * std::sin(2 * PI / n); }

Shape disc(int n) { return {"disc of " + std::to_string(n), ring(n, 10), in_order(n), ring_area(n, 10)}; }

// k points 10 out, their valleys 4 in: 2k triangles of sides 10 and 4
// about the centre.
Shape star(int k) {
  std::vector<Point2> p;
  for (int i = 0; i < 2 * k; ++i) {
    const double r = i % 2 ? 4 : 10, a = PI * i / k;
    p.push_back({r * std::cos(a), r * std::sin(a)});
  }
  return {"star of " + std::to_string(k), p, in_order(2 * k), 2 * k * 0.5 * 10 * 4 * std::sin(PI / k)};
}

// Teeth of width 1 and uneven length standing on a bar of 2 x 1 per tooth,
// a gap of 1 between them.
Shape comb(int teeth) {
  std::vector<Point2> p = {{0, 0}, {2.0 * teeth, 0}};
  double area = 2.0 * teeth;
  for (int t = teeth - 1; t >= 0; --t) {
    const double tip = 3 + t * 7 % 5;
    area += tip - 1;
    p.insert(p.end(), {{2.0 * t + 2, tip}, {2.0 * t + 1, tip}, {2.0 * t + 1, 1}, {2.0 * t, 1}});
  }
  return {"comb of " + std::to_string(teeth), p, in_order(static_cast<int>(p.size())), area};
}

// A band wound outwards: radius 1 + 0.05 i inside and 1.5 + 0.05 i
// outside at the angle 0.1 i, gone round clockwise. The area of the
// polygon, worked out as the sum over its corners (the shoelace), in long
// double.
Shape spiral(int per_arm) {
  std::vector<Point2> p;
  for (int i = 0; i < per_arm; ++i)
    p.push_back({(1 + i * 0.05) * std::cos(i * 0.1), (1 + i * 0.05) * std::sin(i * 0.1)});
  for (int i = per_arm - 1; i >= 0; --i)
    p.push_back({(1.5 + i * 0.05) * std::cos(i * 0.1), (1.5 + i * 0.05) * std::sin(i * 0.1)});
  long double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point2& a = p[i];
    const Point2& b = p[(i + 1) % p.size()];
    twice += static_cast<long double>(a.x) * b.y - static_cast<long double>(b.x) * a.y;
  }
  return {"spiral of " + std::to_string(2 * per_arm), p, in_order(2 * per_arm),
          static_cast<double>(twice / 2)};
}

// An a x b rectangle with a corner at every unit of its sides: runs of
// corners in a line.
Shape grid_outline(int a, int b) {
  std::vector<Point2> p;
  for (int i = 0; i < a; ++i) p.push_back({1.0 * i, 0});
  for (int j = 0; j < b; ++j) p.push_back({1.0 * a, 1.0 * j});
  for (int i = a; i > 0; --i) p.push_back({1.0 * i, 1.0 * b});
  for (int j = b; j > 0; --j) p.push_back({0, 1.0 * j});
  return {"outline of " + std::to_string(a) + " x " + std::to_string(b), p,
          in_order(static_cast<int>(p.size())), 1.0 * a * b};
}

// An outline with a hole the other way round, joined as the wall faces
// are: along the outline to its corner `root`, over the bridge to the
// hole's corner `at`, once round the hole back to it and over the bridge
// again.
Shape with_hole(const std::string& what, const std::vector<Point2>& outline, const std::vector<Point2>& hole,
                int root, int at, double area) {
  Shape s{what, outline, {}, area};
  s.points.insert(s.points.end(), hole.begin(), hole.end());
  const int n = static_cast<int>(outline.size()), h = static_cast<int>(hole.size());
  for (int i = 0; i <= root; ++i) s.corners.push_back(i);
  for (int k = 0; k <= h; ++k) s.corners.push_back(n + (at + k) % h);
  for (int i = root; i < n; ++i) s.corners.push_back(i);
  return s;
}

// Two squares of side 4 meeting at the corner (4, 4), gone round as one
// face that passes that corner twice.
Shape touching_squares() {
  return {"squares touching at a corner",
          {{0, 0}, {4, 0}, {4, 4}, {8, 4}, {8, 8}, {4, 8}, {0, 4}},
          {0, 1, 2, 3, 4, 5, 2, 6},
          32,
          2};
}

// A square of side 4 with a crack from the middle of its bottom side up
// to its centre: the face goes up the crack and down again, passing the
// crack's foot twice.
Shape cracked_square() {
  return {"square with a crack", {{0, 0}, {2, 0}, {2, 2}, {4, 0}, {4, 4}, {0, 4}}, {0, 1, 2, 1, 3, 4, 5}, 16};
}

// Three squares of side 4 in a row along the diagonal, each touching the
// next at a corner.
Shape touching_chain() {
  return {"three squares touching at corners",
          {{0, 0}, {4, 0}, {4, 4}, {8, 4}, {8, 8}, {12, 8}, {12, 12}, {8, 12}, {4, 8}, {0, 4}},
          {0, 1, 2, 3, 4, 5, 6, 7, 4, 8, 2, 9},
          48,
          4};
}

std::vector<Shape> shapes() {
  std::vector<Shape> all = {disc(5),
                            disc(64),
                            disc(400),
                            star(5),
                            star(120),
                            comb(3),
                            comb(60),
                            spiral(150),
                            grid_outline(1, 1),
                            grid_outline(7, 3),
                            grid_outline(40, 25),
                            touching_squares(),
                            touching_chain(),
                            cracked_square()};
  // A 24-gon hole in a 32-gon, off centre; a square hole in a square
  // whose sides have corners at every unit.
  all.push_back(with_hole("24-gon hole in a 32-gon", ring(32, 10), ring(24, 4, 1.5, -2, true), 5, 19,
                          ring_area(32, 10) - ring_area(24, 4)));
  Shape square = grid_outline(12, 12);
  std::vector<Point2> hole;
  for (int i = 0; i < 6; ++i) hole.push_back({3.0 + i, 3});
  for (int j = 0; j < 6; ++j) hole.push_back({9, 3.0 + j});
  for (int i = 6; i > 0; --i) hole.push_back({3.0 + i, 9});
  for (int j = 6; j > 0; --j) hole.push_back({3, 3.0 + j});
  std::reverse(hole.begin(), hole.end());
  all.push_back(with_hole("6 x 6 hole in a 12 x 12 outline", square.points, hole, 30, 8, 144 - 36));
  return all;
}

// Twice the signed area of the triangle of the points a, b, c.
double twice_area(const Point2& a, const Point2& b, const Point2& c) {
  return (b.x - a.x) * (c.y - a.y) - (c.x - a.x) * (b.y - a.y);
}

// The even-odd rule over the face's sides, bridges counted twice.
bool inside(const Shape& s, const Point2& m) {
  bool in = false;
  const size_t n = s.corners.size();
  for (size_t i = 0; i < n; ++i) {
    const Point2& a = s.points[static_cast<size_t>(s.corners[i])];
    const Point2& b = s.points[static_cast<size_t>(s.corners[(i + 1) % n])];
    if ((a.y > m.y) != (b.y > m.y) && m.x < a.x + (m.y - a.y) * (b.x - a.x) / (b.y - a.y)) in = !in;
  }
  return in;
}

// Splits the shape moved by (dx, dy) and begun at its corner `start`,
// the other way round when reversed, and checks that the triangles tile
// it: two fewer than its corners less those whose triangles would have no
// area (where a point is visited twice), each turning with the face, none
// without area, their areas adding
// up to the face's and each centre inside it. Triangles that all turn one way and add up to the area of a
// face that does not cross itself cannot overlap. Returns the triangles
// as point numbers.
std::vector<Tri> expect_tiles(const Shape& s, double dx, double dy, int start, bool reversed) {
  MeshElem m;
  for (const Point2& p : s.points) m.vertices.push_back({p.x + dx, p.y + dy, 0, 0});
  std::vector<int32_t> corners = s.corners;
  if (reversed) std::reverse(corners.begin(), corners.end());
  std::rotate(corners.begin(), corners.begin() + start % static_cast<int>(corners.size()), corners.end());
  m.face_sizes = {static_cast<int32_t>(corners.size())};
  m.indices = corners;
  FaceList* list = tri_faces_new(&m);
  tri_triangulate_faces(list, 0);
  std::vector<Tri> tris;
  for (int k = 0; k < list->triangle_count; ++k) tris.push_back({list->t0[k], list->t1[k], list->t2[k]});
  tri_faces_free(list);
  // A triangle of no area is written for no corner.
  EXPECT_EQ(tris.size(), corners.size() - 2 - static_cast<size_t>(s.flat));
  const double sense = (s.area > 0) == reversed ? -1 : 1;
  double sum = 0;
  int flat = 0, against = 0, outside = 0;
  for (const Tri& t : tris) {
    // In the shape's own coordinates: far from the origin the moved
    // points keep the digits the triangles need, not the area.
    const Point2& a = s.points[static_cast<size_t>(t[0])];
    const Point2& b = s.points[static_cast<size_t>(t[1])];
    const Point2& c = s.points[static_cast<size_t>(t[2])];
    const double area = sense * twice_area(a, b, c) / 2;
    sum += area;
    if (area < 0) ++against;
    if (area == 0) ++flat;
    if (area != 0 && !inside(s, {(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3})) ++outside;
  }
  EXPECT_EQ(against, 0);
  EXPECT_EQ(flat, 0);
  EXPECT_EQ(outside, 0);
  EXPECT_NEAR(sum, std::fabs(s.area), 1e-9 * std::fabs(s.area));
  return tris;
}

// The ear clipping as described, without an index, for a face that does
// not cross itself: after every cut each corner left is judged anew
// against every other. An ear is a corner that turns with the face or
// goes straight on, whose triangle holds no other corner and whose
// diagonal has none on it; going through the corners in order, an ear
// better (a larger smallest angle) by more than 1e-9 degrees than the
// best so far is the one cut. What the split must give, however it finds
// its ears.
std::vector<Tri> reference_split(const std::vector<Point2>& p, std::vector<int32_t> ring) {
  std::vector<Tri> out;
  double face = 0;
  for (size_t i = 1; i + 1 < ring.size(); ++i) face += twice_area(p[ring[0]], p[ring[i]], p[ring[i + 1]]);
  auto inside_triangle = [](const Point2& m, const Point2& a, const Point2& b, const Point2& c) {
    bool in = false;
    for (const auto& [u, w] : {std::pair{a, b}, std::pair{b, c}, std::pair{c, a}})
      if (((u.y <= m.y && m.y < w.y) || (w.y <= m.y && m.y < u.y)) &&
          u.x + (m.y - u.y) * (w.x - u.x) / (w.y - u.y) > m.x)
        in = !in;
    return in;
  };
  while (ring.size() > 3) {
    const int n = static_cast<int>(ring.size());
    int best = -1;
    double best_angle = 0;
    for (int i = 0; i < n; ++i) {
      const Point2& a = p[ring[(i + n - 1) % n]];
      const Point2& b = p[ring[i]];
      const Point2& c = p[ring[(i + 1) % n]];
      const double turn = twice_area(a, b, c);
      if (std::fabs(turn) > 1e-9 * std::hypot(b.x - a.x, b.y - a.y) * std::hypot(c.x - b.x, c.y - b.y) &&
          turn * face < 0)
        continue;
      const double len = std::hypot(c.x - a.x, c.y - a.y);
      const double reach =
          1e-9 * len +
          4 * DBL_EPSILON * std::max({std::fabs(a.x), std::fabs(a.y), std::fabs(c.x), std::fabs(c.y)});
      bool blocked = false;
      for (int j = 0; j < n && !blocked; ++j) {
        // The ear's own points, also where the face passes them again.
        if (ring[j] == ring[i] || ring[j] == ring[(i + 1) % n] || ring[j] == ring[(i + n - 1) % n]) continue;
        const Point2& m = p[ring[j]];
        const double t = ((m.x - a.x) * (c.x - a.x) + (m.y - a.y) * (c.y - a.y)) / (len * len);
        const double off = std::fabs(twice_area(a, c, m)) / len;
        blocked = (off <= reach && std::min(t, 1 - t) * len > reach) || inside_triangle(m, a, b, c);
      }
      if (blocked) continue;
      const double angle = tri_min_angle(a, b, c);
      if (best < 0 || angle > best_angle + 1e-9) best = i, best_angle = angle;
    }
    if (best < 0) return {};  // no ear: not a face for this reference
    out.push_back({ring[(best + n - 1) % n], ring[best], ring[(best + 1) % n]});
    ring.erase(ring.begin() + best);
  }
  out.push_back({ring[0], ring[1], ring[2]});
  return out;
}

TEST(TriangulateShapes, TheSameTrianglesAsEarsJudgedAnewAfterEveryCut) {
  // Faces of up to a few hundred corners, holes included, and a face whose
  // corners are spread at random round a centre.
  std::vector<Shape> faces = {comb(25), star(40),           spiral(60),
                              disc(50), grid_outline(9, 4), grid_outline(15, 11)};
  faces.push_back(shapes().back());
  Shape ragged{"ragged", {}, in_order(100), 0};
  uint32_t random = 7;
  for (int i = 0; i < 100; ++i) {
    random = random * 1103515245u + 12345u;
    const double r = 3 + (random >> 16) % 1000 / 100.0;
    ragged.points.push_back({r * std::cos(2 * PI * i / 100), r * std::sin(2 * PI * i / 100)});
  }
  faces.push_back(ragged);
  for (const Shape& s : faces) {
    const int n = static_cast<int>(s.corners.size());
    for (int start : {0, 1, n / 3})
      for (bool reversed : {false, true}) {
        SCOPED_TRACE(s.what + " from corner " + std::to_string(start) + (reversed ? " clockwise" : ""));
        std::vector<int32_t> ring = s.corners;
        if (reversed) std::reverse(ring.begin(), ring.end());
        std::rotate(ring.begin(), ring.begin() + start, ring.end());
        MeshElem m;
        for (const Point2& q : s.points) m.vertices.push_back({q.x, q.y, 0, 0});
        m.face_sizes = {n};
        m.indices = ring;
        FaceList* list = tri_faces_new(&m);
        tri_triangulate_faces(list, 0);
        std::vector<Tri> tris;
        for (int k = 0; k < list->triangle_count; ++k)
          tris.push_back({list->t0[k], list->t1[k], list->t2[k]});
        tri_faces_free(list);
        const std::vector<Tri> want = reference_split(s.points, ring);
        ASSERT_EQ(want.size(), static_cast<size_t>(n - 2));
        EXPECT_EQ(tris, want);
      }
  }
}

TEST(TriangulateShapes, FacesOfManyCornersAreTiledAnyWayRoundAndAnywhere) {
  for (const Shape& s : shapes()) {
    const int n = static_cast<int>(s.corners.size());
    for (int start : {0, 1, n / 3})
      for (bool reversed : {false, true}) {
        SCOPED_TRACE(s.what + " from corner " + std::to_string(start) + (reversed ? " clockwise" : ""));
        expect_tiles(s, 0, 0, start, reversed);
      }
  }
}

TEST(TriangulateShapes, FarFromTheOriginTheTrianglesAreAsGood) {
  // Whole metres far out keep every digit; a kilometre out the disc's
  // corners are rounded a little.
  for (const Shape& s : shapes()) {
    const bool whole = s.what.rfind("comb", 0) == 0 || s.what.rfind("outline", 0) == 0 ||
                       s.what.find("square") != std::string::npos || s.what.rfind("6 x 6", 0) == 0;
    for (double far : {1e3, 1e6, 1e9, 1e12}) {
      if (!whole && far > 1e6) continue;
      for (bool reversed : {false, true}) {
        SCOPED_TRACE(s.what + " at " + std::to_string(far) + (reversed ? " clockwise" : ""));
        expect_tiles(s, far, -0.5 * far, 2, reversed);
      }
    }
  }
}

TEST(TriangulateShapes, AlikeEarsAreCutInTheirOrder) {
  // All ears of a regular polygon are alike (smallest angle 180 / n
  // degrees, the same after every cut): the first position left is cut
  // each time, a fan about the last corner, the last three corners last.
  for (int n : {5, 64, 400}) {
    SCOPED_TRACE(n);
    const std::vector<Tri> tris = expect_tiles(disc(n), 0, 0, 0, false);
    std::vector<Tri> fan;
    for (int k = 0; k + 3 < n; ++k) fan.push_back({n - 1, k, k + 1});
    fan.push_back({n - 3, n - 2, n - 1});
    EXPECT_EQ(tris, fan);
  }
  // A 2 x 1 rectangle with a corner in the middle of its bottom side: the
  // corners (0, 0) and (2, 0) have ears of 45 degrees, the first is cut;
  // of the four corners left, (2, 0) and (0, 1) have 45 degrees again.
  const Shape r{"2 x 1", {{0, 0}, {1, 0}, {2, 0}, {2, 1}, {0, 1}}, in_order(5), 2};
  EXPECT_EQ(expect_tiles(r, 0, 0, 0, false), (std::vector<Tri>{{4, 0, 1}, {1, 2, 3}, {1, 3, 4}}));
}

TEST(TriangulateShapes, ACrackIsTiledAlongItsSides) {
  // (2, 0) is the crack's foot, (2, 2) its tip. The foot's corners have
  // ears of 45 degrees, the tip's triangle has no area, and (4, 4) and
  // (0, 4) have the tip on their diagonals: the foot's first corner is
  // cut, then (0, 0) and (0, 4) with the tip, 45 degrees each, and the
  // foot's second corner. Of the four corners left, the tip goes straight
  // on from (0, 4) to (4, 0), and (4, 0) is the first of 45 degrees.
  EXPECT_EQ(expect_tiles(cracked_square(), 0, 0, 0, false),
            (std::vector<Tri>{{0, 1, 2}, {5, 0, 2}, {2, 1, 3}, {2, 3, 4}, {2, 4, 5}}));
}

}  // namespace
