// Faces whose parts meet at one corner, and faces that cross themselves,
// split into triangles. Every face is judged against its own outline,
// apart from the splitter: a grid of points over it must be covered by
// exactly one triangle where the outline winds round the point (turning
// the way it winds) and by none where it does not, and the triangles'
// areas must add up to the area filled, worked out by hand or by the
// shoelace over the regions.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "model/long_work.h"
#include "model/triangulate.h"
#include "support/recording_ui.h"

namespace {

constexpr double PI = 3.14159265358979323846;

struct Tri2 {
  Point2 a, b, c;
};

double cross(const Point2& o, const Point2& a, const Point2& b) {
  return (a.x - o.x) * (b.y - o.y) - (b.x - o.x) * (a.y - o.y);
}

// Twice the signed area of a closed outline (the shoelace), in long double.
double shoelace(const std::vector<Point2>& p) {
  long double twice = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    const Point2& a = p[i];
    const Point2& b = p[(i + 1) % p.size()];
    twice += static_cast<long double>(a.x) * b.y - static_cast<long double>(b.x) * a.y;
  }
  return static_cast<double>(twice / 2);
}

// How many times the closed outline goes round m, anticlockwise positive.
int winding(const std::vector<Point2>& outline, const Point2& m) {
  int w = 0;
  for (size_t i = 0; i < outline.size(); ++i) {
    const Point2& a = outline[i];
    const Point2& b = outline[(i + 1) % outline.size()];
    if (a.y <= m.y && b.y > m.y && cross(a, b, m) > 0) ++w;
    if (a.y > m.y && b.y <= m.y && cross(a, b, m) < 0) --w;
  }
  return w;
}

// The triangles of a one-face mesh in the xy plane whose corners are the
// points given, visited in the order given, from corner `start`, the other
// way round when reversed; as points, off the list's own vertices (the
// points where sides cross are among them).
std::vector<Tri2> split(const std::vector<Point2>& points, std::vector<int32_t> corners, int start = 0,
                        bool reversed = false, double dx = 0, double dy = 0) {
  if (reversed) std::reverse(corners.begin(), corners.end());
  std::rotate(corners.begin(), corners.begin() + start, corners.end());
  MeshElem m;
  for (const Point2& p : points) m.vertices.push_back({p.x + dx, p.y + dy, 0, 0});
  m.face_sizes = {static_cast<int32_t>(corners.size())};
  m.indices = corners;
  FaceList* list = tri_faces_new(&m);
  tri_triangulate_faces(list, 0);
  std::vector<Tri2> out;
  auto at = [&](int32_t v) {
    EXPECT_GE(v, 0);
    EXPECT_LT(v, static_cast<int32_t>(list->vertices.size()));
    const Point3& p = list->vertices[static_cast<size_t>(v)];
    return Point2{p.x - dx, p.y - dy, 0};
  };
  for (int k = 0; k < list->triangle_count; ++k)
    out.push_back({at(list->t0[k]), at(list->t1[k]), at(list->t2[k])});
  EXPECT_EQ(list->vertex_count, static_cast<int32_t>(list->vertices.size()));
  tri_faces_free(list);
  return out;
}

// The triangles fill what the outline winds round, once, each turning as
// the outline goes round it, and their areas add up to `filled`.
void expect_filled(const std::vector<Point2>& outline, const std::vector<Tri2>& tris, double filled) {
  double lo_x = HUGE_VAL, lo_y = HUGE_VAL, hi_x = -HUGE_VAL, hi_y = -HUGE_VAL;
  for (const Point2& p : outline) {
    lo_x = std::min(lo_x, p.x), hi_x = std::max(hi_x, p.x);
    lo_y = std::min(lo_y, p.y), hi_y = std::max(hi_y, p.y);
  }
  const double size = std::max(hi_x - lo_x, hi_y - lo_y);
  double sum = 0;
  for (const Tri2& t : tris) sum += std::fabs(cross(t.a, t.b, t.c)) / 2;
  EXPECT_NEAR(sum, filled, 1e-9 * size * size);
  // A grid of 61 x 61 points at odd shares of the box, off any side.
  int wrong = 0;
  for (int i = 0; i < 61; ++i)
    for (int j = 0; j < 61; ++j) {
      const Point2 m{lo_x + (hi_x - lo_x) * (i + 0.5031) / 61, lo_y + (hi_y - lo_y) * (j + 0.4987) / 61, 0};
      const int w = winding(outline, m);
      int cover = 0, turn = 0;
      bool near = false;
      for (const Tri2& t : tris) {
        const double area = cross(t.a, t.b, t.c);
        if (area == 0) continue;
        const double s1 = cross(t.a, t.b, m), s2 = cross(t.b, t.c, m), s3 = cross(t.c, t.a, m);
        const double reach = 1e-9 * size * size;
        if (std::fabs(s1) < reach || std::fabs(s2) < reach || std::fabs(s3) < reach) near = true;
        if ((s1 > 0 && s2 > 0 && s3 > 0) || (s1 < 0 && s2 < 0 && s3 < 0)) {
          ++cover;
          turn += area > 0 ? 1 : -1;
        }
      }
      if (near) continue;
      const int want = w > 0 ? 1 : w < 0 ? -1 : 0;
      if (cover != (want != 0) || turn != want) {
        if (++wrong <= 3)
          ADD_FAILURE() << "at " << m.x << " " << m.y << ": winding " << w << ", covered " << cover
                        << " times, turning " << turn;
      }
    }
  EXPECT_EQ(wrong, 0);
}

std::vector<int32_t> in_order(int n) {
  std::vector<int32_t> f(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) f[static_cast<size_t>(i)] = i;
  return f;
}

std::vector<Point2> outline_of(const std::vector<Point2>& points, const std::vector<int32_t>& corners) {
  std::vector<Point2> out;
  for (const int32_t c : corners) out.push_back(points[static_cast<size_t>(c)]);
  return out;
}

TEST(TriangulateTouching, PartsAcrossACornerAreTiledFromEveryStart) {
  // Two fans meeting at (0, 0) across from each other, the room between
  // them outside the face: 11.5 and 3.27 by the shoelace over each.
  const std::vector<Point2> points = {{0, 0}, {5, 0}, {1, 4}, {0.5, 5}, {-2, 0}, {-3, -0.3}, {-0.2, -2}};
  const std::vector<int32_t> face = {6, 0, 1, 2, 3, 0, 4, 5};
  for (const auto& [dx, dy] : {std::pair{0.0, 0.0}, std::pair{1e6, -2e6}, std::pair{-3e8, 5e8}})
    for (int start = 0; start < 8; ++start)
      for (bool reversed : {false, true}) {
        SCOPED_TRACE("from corner " + std::to_string(start) + (reversed ? " clockwise" : "") + " at " +
                     std::to_string(dx));
        std::vector<int32_t> ring = face;
        if (reversed) std::reverse(ring.begin(), ring.end());
        std::rotate(ring.begin(), ring.begin() + start, ring.end());
        expect_filled(outline_of(points, ring), split(points, face, start, reversed, dx, dy), 14.77);
      }
}

TEST(TriangulateTouching, RandomFansRoundOneCornerAreTiled) {
  // Two or three fans of 2 to 9 arc corners (or 30) each round the shared corner
  // 0, each within its own share of the turn, the room between them
  // outside; begun at any corner, either way round.
  std::mt19937 random(78);
  auto uniform = [&](double lo, double hi) { return std::uniform_real_distribution<double>(lo, hi)(random); };
  for (int trial = 0; trial < 500; ++trial) {
    const int fans = 2 + trial % 2;
    std::vector<Point2> points = {{0, 0}};
    std::vector<int32_t> face;
    double filled = 0;
    const double turn0 = uniform(0, 2 * PI);
    for (int f = 0; f < fans; ++f) {
      const double from = turn0 + 2 * PI * f / fans, width = 2 * PI / fans * uniform(0.2, 0.85);
      // Now and then a fan of 30, for faces of more than a few dozen sides.
      const int arc = trial % 10 == 9 ? 30 : 2 + static_cast<int>(random() % 8);
      std::vector<Point2> fan = {{0, 0}};
      face.push_back(0);
      for (int k = 0; k < arc; ++k) {
        const double a = from + width * k / (arc - 1), r = uniform(1, 10);
        points.push_back({r * std::cos(a), r * std::sin(a)});
        fan.push_back(points.back());
        face.push_back(static_cast<int32_t>(points.size()) - 1);
      }
      filled += shoelace(fan);
    }
    const int start = static_cast<int>(random() % face.size());
    const bool reversed = random() % 2;
    SCOPED_TRACE("fans " + std::to_string(trial) + " from corner " + std::to_string(start) +
                 (reversed ? " clockwise" : ""));
    std::vector<int32_t> ring = face;
    if (reversed) std::reverse(ring.begin(), ring.end());
    std::rotate(ring.begin(), ring.begin() + start, ring.end());
    expect_filled(outline_of(points, ring), split(points, face, start, reversed), filled);
    if (HasFailure()) break;
  }
}

TEST(TriangulateCrossing, AFigureEightFillsBothLobesEachItsWay) {
  // The sides (0,0)-(2,2) and (2,0)-(0,2) cross at (1,1): the left lobe
  // goes round anticlockwise, the right one clockwise, 1 m2 each, and the
  // sum of the face's area is 0.
  const std::vector<Point2> points = {{0, 0}, {2, 2}, {2, 0}, {0, 2}};
  for (int start = 0; start < 4; ++start)
    for (bool reversed : {false, true}) {
      SCOPED_TRACE(std::to_string(start) + (reversed ? " clockwise" : ""));
      std::vector<int32_t> ring = in_order(4);
      if (reversed) std::reverse(ring.begin(), ring.end());
      std::rotate(ring.begin(), ring.begin() + start, ring.end());
      const std::vector<Tri2> tris = split(points, in_order(4), start, reversed);
      ASSERT_EQ(tris.size(), 2u);
      expect_filled(outline_of(points, ring), tris, 2);
    }
  // In a tilted plane the point where the sides cross lies on both: on the
  // plane z = x + 3 at (1, 1, 4).
  MeshElem m;
  for (const Point2& p : points) m.vertices.push_back({p.x, p.y, p.x + 3, 0});
  m.face_sizes = {4};
  m.indices = in_order(4);
  FaceList* list = tri_faces_new(&m);
  tri_triangulate_faces(list, 0);
  ASSERT_EQ(list->vertices.size(), 5u);
  EXPECT_NEAR(list->vertices[4].x, 1, 1e-12);
  EXPECT_NEAR(list->vertices[4].y, 1, 1e-12);
  EXPECT_NEAR(list->vertices[4].z, 4, 1e-12);
  tri_faces_free(list);
}

// A disc of n corners, radius 10, with the corners `at` and `at + 1`
// swapped: one small crossing.
std::vector<Point2> swapped_disc(int n, int at) {
  std::vector<Point2> p;
  for (int i = 0; i < n; ++i) p.push_back({10 * std::cos(2 * PI * i / n), 10 * std::sin(2 * PI * i / n)});
  std::swap(p[static_cast<size_t>(at)], p[static_cast<size_t>(at) + 1]);
  return p;
}

TEST(TriangulateCrossing, ADiscWithTwoCornersSwappedFillsTheDiscAndTheLittleLoop) {
  // The sides from corner at - 1 and to corner at + 2 cross at X; the
  // disc then runs ..., at - 1, X, at + 2, ... round one way, and the
  // loop X, at, at + 1 (the swapped corners) round the other: the area
  // filled is the sum of both, worked out here by the shoelace with X
  // found by the lines' equations.
  for (const auto& [n, at] :
       {std::pair{12, 3}, std::pair{64, 10}, std::pair{1000, 500}, std::pair{3000, 2997}}) {
    SCOPED_TRACE(n);
    const std::vector<Point2> p = swapped_disc(n, at);
    const Point2 a = p[static_cast<size_t>(at) - 1], b = p[static_cast<size_t>(at)];
    const Point2 c = p[static_cast<size_t>(at) + 1], d = p[static_cast<size_t>(at) + 2];
    // X on a-b and c-d.
    const double t = cross(c, d, a) / (cross(c, d, a) - cross(c, d, b));
    const Point2 x{a.x + t * (b.x - a.x), a.y + t * (b.y - a.y), 0};
    std::vector<Point2> big;
    for (int i = 0; i < n; ++i) {
      if (i == at) big.push_back(x);
      if (i != at && i != at + 1) big.push_back(p[static_cast<size_t>(i)]);
    }
    const double filled = std::fabs(shoelace(big)) + std::fabs(shoelace({x, b, c}));
    for (bool reversed : {false, true}) {
      const std::vector<Tri2> tris = split(p, in_order(n), n / 3, reversed);
      if (n <= 64) {
        std::vector<int32_t> ring = in_order(n);
        if (reversed) std::reverse(ring.begin(), ring.end());
        expect_filled(outline_of(p, ring), tris, filled);
      } else {
        double sum = 0;
        for (const Tri2& tr : tris) sum += std::fabs(cross(tr.a, tr.b, tr.c)) / 2;
        EXPECT_NEAR(sum, filled, 1e-9 * 100);
      }
    }
  }
}

TEST(TriangulateCrossing, ProgressIsToldAndStopsTheSplitWithTheFacesSplitSoFar) {
  // A square, then a disc of 5000 corners with two swapped: told how far
  // the split is, in order, and stopped the first time within the disc;
  // the square's two triangles stay, none of the disc's.
  const std::vector<Point2> p = swapped_disc(5000, 100);
  MeshElem m;
  for (const Point2& q : p) m.vertices.push_back({q.x, q.y, 0, 0});
  for (const Point3& q : {Point3{20, 0, 0, 0}, Point3{21, 0, 0, 0}, Point3{21, 1, 0, 0}, Point3{20, 1, 0, 0}})
    m.vertices.push_back(q);
  m.face_sizes = {4, 5000};
  m.indices = {5000, 5001, 5002, 5003};
  for (int32_t i = 0; i < 5000; ++i) m.indices.push_back(i);
  std::vector<double> told;
  for (bool stop : {false, true}) {
    told.clear();
    FaceList* list = tri_faces_new(&m);
    list->progress = [&](double share) {
      told.push_back(share);
      return !(stop && share > 4.0 / 5004);
    };
    tri_triangulate_faces(list, 0);
    EXPECT_EQ(list->stopped, stop);
    // The disc without its swapped corners but with the crossing has 4999
    // corners, 4997 triangles; the little loop is one.
    EXPECT_EQ(list->triangle_count, stop ? 2 : 2 + 4997 + 1);
    EXPECT_EQ(list->face_of.size(), static_cast<size_t>(list->triangle_count));
    tri_faces_free(list);
    ASSERT_GE(told.size(), 2u);
    EXPECT_TRUE(std::is_sorted(told.begin(), told.end()));
    EXPECT_GE(told.front(), 0);
    EXPECT_LE(told.back(), 1);
  }
}

// Split within long work (an export, a boolean) with no progress of its
// own, one face of many corners shows how far it is in the wait box, and
// Cancel stops it with none of its triangles kept: a disc, the disc with
// two corners swapped (it crosses itself), a star and a comb.
TEST(TriangulateCrossing, WithinLongWorkOneFaceOfManyCornersShowsItsProgressAndStopsAtCancel) {
  constexpr int N = 12000;
  std::vector<Point2> disc, star, comb;
  for (int i = 0; i < N; ++i) {
    const double r = i % 2 ? 6 : 10;
    disc.push_back({10 * std::cos(2 * PI * i / N), 10 * std::sin(2 * PI * i / N)});
    star.push_back({r * std::cos(2 * PI * i / N), r * std::sin(2 * PI * i / N)});
  }
  comb = {{0, 0}, {N / 2.0, 0}};
  for (int t = N / 4 - 1; t >= 0; --t)
    for (const Point2& q :
         {Point2{2.0 * t + 2, 4}, Point2{2.0 * t + 1, 4}, Point2{2.0 * t + 1, 1}, Point2{2.0 * t, 1}})
      comb.push_back(q);
  const struct {
    const char* what;
    std::vector<Point2> points;
    int triangles;
  } cases[] = {
      {"disc", disc, N - 2},
      {"swapped", swapped_disc(N, N / 2), N - 2},
      {"star", star, N - 2},
      {"comb", comb, N},
  };
  const LongWorkTiming timing = long_work_timing;
  long_work_timing = {0, 0};
  RecordingUi ui;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    MeshElem m;
    for (const Point2& q : c.points) m.vertices.push_back({q.x, q.y, 0, 0});
    m.face_sizes = {static_cast<int32_t>(c.points.size())};
    m.indices = in_order(static_cast<int>(c.points.size()));
    for (const bool cancel : {false, true}) {
      SCOPED_TRACE(cancel ? "cancel" : "no cancel");
      ui.calls.clear();
      ui.cancel_after_updates = cancel ? 1 : -1;
      FaceList* list = nullptr;
      {
        LongWork work("Writing");
        list = tri_faces_new(&m);
        tri_triangulate_faces(list, 0);
        EXPECT_EQ(work.cancelled(), cancel);
      }
      EXPECT_EQ(list->stopped, cancel);
      EXPECT_EQ(list->triangle_count, cancel ? 0 : c.triangles);
      EXPECT_EQ(list->face_of.size(), static_cast<size_t>(list->triangle_count));
      tri_faces_free(list);
      EXPECT_EQ(ui.calls_starting("progress_open_cancel"),
                std::vector<std::string>{"progress_open_cancel Writing"});
      EXPECT_EQ(ui.calls_starting("progress_close").size(), 1u);
      std::vector<double> shown;
      for (const std::string& call : ui.calls_starting("progress "))
        shown.push_back(std::stod(call.substr(9)));
      EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end()));
      // Stopped at the Cancel: the box was not looked at again.
      EXPECT_TRUE(cancel ? shown.size() == 1 : shown.size() >= 3) << shown.size() << " shown";
      EXPECT_TRUE(shown.empty() || (shown.front() >= 0 && shown.back() <= 1));
    }
  }
  long_work_timing = timing;
}

TEST(TriangulateCrossing, AStarInOneStrokeFillsItsMiddleToo) {
  // The star {n/m}: corner i at the angle 2 pi m i / n, radius 10. The
  // outline goes round its middle m times and its points once; filled is
  // all it winds round (the nonzero rule), the outline of 2n corners at 10
  // and at 10 cos(pi m / n) / cos(pi (m - 1) / n) between:
  // n 10 r sin(pi / n) in all.
  for (const auto& [n, m] :
       {std::pair{5, 2}, std::pair{7, 3}, std::pair{8, 3}, std::pair{31, 10}, std::pair{41, 13}}) {
    SCOPED_TRACE(std::to_string(n) + "/" + std::to_string(m));
    std::vector<Point2> p;
    for (int i = 0; i < n; ++i)
      p.push_back({10 * std::cos(2 * PI * m * i / n), 10 * std::sin(2 * PI * m * i / n)});
    const double r = 10 * std::cos(PI * m / n) / std::cos(PI * (m - 1) / n);
    const double filled = n * 10 * r * std::sin(PI / n);
    for (bool reversed : {false, true}) {
      std::vector<int32_t> ring = in_order(n);
      if (reversed) std::reverse(ring.begin(), ring.end());
      expect_filled(outline_of(p, ring), split(p, in_order(n), 1, reversed), filled);
    }
  }
}

}  // namespace
