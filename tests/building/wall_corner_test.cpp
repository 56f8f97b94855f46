// Walls that meet at their ends make a corner, however the plan was traced:
// on centre lines from corner point to corner point, along the full outer
// faces, or with one wall stopped at the other's inner face; square, a hair
// off square as typed survey points give, acute and obtuse. Connected, the
// two walls show one closed outline whose outer faces run to the point where
// they meet and whose inner faces run to theirs. Where one wall runs on past
// the other (a T), the outline stays the boundary of the two plans together.
//
// Plans come from a seeded generator; the expected outline is worked out in
// the test from the generator's own numbers, by intersecting the face lines
// offset from the axes by hand, and carried into the drawing by the case's
// turn and shift.

#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "model/elem.h"
#include "wall_tool_fixture.h"

namespace {

struct V {
  double x, y;
};
V operator+(V a, V b) { return {a.x + b.x, a.y + b.y}; }
V operator-(V a, V b) { return {a.x - b.x, a.y - b.y}; }
V operator*(double s, V a) { return {s * a.x, s * a.y}; }
double crs(V a, V b) { return a.x * b.y - a.y * b.x; }
double len(V a) { return std::hypot(a.x, a.y); }

// Where the line p + s d meets the line q + t e (Cramer's rule).
V meet(V p, V d, V q, V e) { return p + (crs(q - p, e) / crs(d, e)) * d; }

enum class Trace { AXIS, SIDE, STOPPED };
const char* trace_name(Trace t) {
  return t == Trace::AXIS ? "on centre lines" : t == Trace::SIDE ? "along the outer faces" : "one stopped";
}

// A plan of two walls in its own frame: a along +x towards the joint, b
// leaving it at the inner angle alpha; both axes and the expected outline
// (a closed polygon, counter-clockwise or not).
struct Plan {
  V a0, a1, b0, b1;
  double ta, tb;
  std::vector<V> outline;
};

// An L: a's axis along +x, b's direction v at the inner angle alpha to a's
// ray back from the joint. The inside of the corner is above a (y > 0).
Plan corner_plan(Trace trace, double alpha_deg, double ta, double tb, double la, double lb) {
  const double al = alpha_deg * M_PI / 180.0;
  const V u{1, 0}, v{-std::cos(al), std::sin(al)};
  const V na{0, 1}, nb{-std::sin(al), -std::cos(al)};  // towards the inside of the corner
  const double ha = ta / 2, hb = tb / 2;
  // The corner point of the outer faces and of the axes.
  const V outer_a0{0, -ha};
  const V p_out = meet(outer_a0, u, (-hb) * nb, v);  // outer faces, axes through (0, 0)
  Plan p;
  p.ta = ta;
  p.tb = tb;
  if (trace == Trace::AXIS) {
    p.a1 = {0, 0};
    p.b0 = {0, 0};
  } else {
    // Traced along the outer faces: each wall's end face stands square on
    // its axis at the outer corner point.
    p.a1 = p_out + ha * na;
    p.b0 = p_out + hb * nb;
    if (trace == Trace::STOPPED) p.b0 = meet(p.b0, v, ha * na, u);  // on a's inner face
  }
  p.a0 = p.a1 - la * u;
  p.b1 = p.b0 + lb * v;
  // The faces' lines, offset from the axes.
  const V zo = meet(p.a0 - ha * na, u, p.b0 - hb * nb, v);
  const V zi = meet(p.a0 + ha * na, u, p.b0 + hb * nb, v);
  p.outline = {p.a0 - ha * na, zo, p.b1 - hb * nb, p.b1 + hb * nb, zi, p.a0 + ha * na};
  return p;
}

// A T: a runs on past b, whose axis starts at (xb, yb), on a's axis or
// near its inner face; the outline is a's rectangle with b's stem standing
// on its inner face.
Plan t_plan(double alpha_deg, double ta, double tb, double la, double lb, double xb, double yb = 0.0) {
  const double al = alpha_deg * M_PI / 180.0;
  const V u{1, 0}, v{-std::cos(al), std::sin(al)};
  const V na{0, 1}, nb{-std::sin(al), -std::cos(al)};
  const double ha = ta / 2, hb = tb / 2;
  Plan p;
  p.ta = ta;
  p.tb = tb;
  p.a0 = {xb - la / 2, 0};
  p.a1 = {xb + la / 2, 0};
  p.b0 = {xb, yb};
  p.b1 = p.b0 + lb * v;
  // b's faces meet a's inner face: the one on nb's side lies towards -x
  // for alpha below 180.
  const V x_in = meet(p.b0 + hb * nb, v, ha * na, u), x_out = meet(p.b0 - hb * nb, v, ha * na, u);
  p.outline = {p.a0 - ha * na, p.a1 - ha * na, p.a1 + ha * na, x_out,
               p.b1 - hb * nb, p.b1 + hb * nb, x_in,           p.a0 + ha * na};
  return p;
}

struct Place {
  double deg, ox, oy;
  V at(V p) const {
    const double a = deg * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    return {ox + c * p.x - s * p.y, oy + s * p.x + c * p.y};
  }
  double eps() const { return 1e-9 + 1e-12 * (std::fabs(ox) + std::fabs(oy)); }
};

class WallCornerTest : public WallToolTest {
 protected:
  static void clear_drawing() {
    for (ElemHeader* e : elements()) e->mark = 1;
    elem_purge_marked();
  }

  // Draws the plan's two walls placed, each either way round, in either
  // order.
  static void draw(const Plan& p, const Place& at, bool a_reversed, bool b_reversed, bool b_first) {
    auto wall = [&](V s, V e, double t, bool reversed) {
      const V ps = at.at(s), pe = at.at(e);
      if (reversed)
        axis_wall(pe.x, pe.y, ps.x, ps.y, t);
      else
        axis_wall(ps.x, ps.y, pe.x, pe.y, t);
    };
    for (int k = 0; k < 2; ++k) {
      if ((k == 0) == b_first)
        wall(p.b0, p.b1, p.tb, b_reversed);
      else
        wall(p.a0, p.a1, p.ta, a_reversed);
    }
  }

  // The outline segments of all walls run along the expected polygon's
  // edges, cover each of them once (their lengths add up to its
  // perimeter), meet end to end, and draw each of its corners.
  static void expect_outline(const std::vector<V>& poly, double eps) {
    double perimeter = 0.0, total = 0.0;
    for (std::size_t i = 0; i < poly.size(); ++i) perimeter += len(poly[(i + 1) % poly.size()] - poly[i]);
    std::vector<V> ends;
    auto off_edge = [&](V p, std::size_t i) {
      const V a = poly[i], b = poly[(i + 1) % poly.size()], d = b - a;
      double t = ((p.x - a.x) * d.x + (p.y - a.y) * d.y) / (d.x * d.x + d.y * d.y);
      t = std::fmax(0.0, std::fmin(1.0, t));
      return len(p - (a + t * d));
    };
    for (const WallElem* w : walls())
      for (const WallSegment& g : w->segments) {
        const V s{g.start.x, g.start.y}, e{g.end.x, g.end.y};
        total += len(e - s);
        ends.push_back(s);
        ends.push_back(e);
        bool along = false;
        for (std::size_t i = 0; i < poly.size() && !along; ++i)
          along = off_edge(s, i) <= eps && off_edge(e, i) <= eps;
        EXPECT_TRUE(along) << "a segment off the outline from " << s.x << ", " << s.y << " to " << e.x << ", "
                           << e.y;
      }
    EXPECT_NEAR(total, perimeter, 20 * eps) << "parts of the outline are missing or drawn twice";
    for (const V& p : ends) {
      int meet_count = 0;
      for (const V& q : ends) meet_count += len(p - q) <= eps;
      EXPECT_EQ(meet_count % 2, 0) << "an open end at " << p.x << ", " << p.y;
    }
    for (const V& c : poly) {
      bool drawn = false;
      for (const V& p : ends) drawn = drawn || len(p - c) <= eps;
      EXPECT_TRUE(drawn) << "the corner " << c.x << ", " << c.y << " is not drawn";
    }
  }

  void connect_all_and_check(const Plan& plan, const Place& at, bool ar, bool br, bool bf) {
    clear_drawing();
    ui.calls.clear();
    draw(plan, at, ar, br, bf);
    run_tool(tool_wall_connect_all);
    std::vector<V> poly;
    for (const V& p : plan.outline) poly.push_back(at.at(p));
    expect_outline(poly, at.eps());
    EXPECT_TRUE(errors().empty());
    // A second pass finds nothing left to connect.
    const std::vector<std::string> once = drawing_state();
    run_tool(tool_wall_connect_all);
    EXPECT_EQ(drawing_state(), once);
  }
};

const Place SITES[] = {{0, 0, 0}, {0, 4.5e6, 5.4e6}};

TEST_F(WallCornerTest, WallsMeetingAtTheirEndsMakeTheCornerOfTheirFaces) {
  // Square, a hair off square, the few degrees a surveyed house shows, and
  // clearly acute and obtuse corners.
  const double angles[] = {90, 90.05, 89.95, 90.3, 89, 91, 87.5, 92.7, 80, 100, 60, 125};
  std::mt19937 rng(89);
  std::uniform_real_distribution<double> thick(0.115, 0.5), length(2.0, 9.0), turn(0.0, 360.0);
  std::bernoulli_distribution coin(0.5);
  for (Trace trace : {Trace::AXIS, Trace::SIDE, Trace::STOPPED})
    for (double alpha : angles)
      for (int n = 0; n < 3; ++n) {
        // Stopped at the other wall's inner face, an obtuse corner would
        // leave the stopped wall beyond the other's end, not touching it;
        // near square it abuts, and is joined by the faces it stands on.
        if (trace == Trace::STOPPED && alpha > 88) continue;
        const double ta = thick(rng), tb = thick(rng), la = length(rng), lb = length(rng);
        Place at = SITES[n % 2];
        at.deg = n == 0 ? 0.0 : turn(rng);
        const bool ar = coin(rng), br = coin(rng), bf = coin(rng);
        SCOPED_TRACE(testing::Message() << trace_name(trace) << ", " << alpha << " degrees, thicknesses "
                                        << ta << " and " << tb << ", turned " << at.deg << " at " << at.ox
                                        << ", " << at.oy << (ar ? ", a drawn backwards" : "")
                                        << (br ? ", b drawn backwards" : "") << (bf ? ", b first" : ""));
        connect_all_and_check(corner_plan(trace, alpha, ta, tb, la, lb), at, ar, br, bf);
      }
}

TEST_F(WallCornerTest, AWallRunningOnPastAnotherKeepsTheOutlineOfBothPlans) {
  std::mt19937 rng(95);
  std::uniform_real_distribution<double> thick(0.115, 0.5), length(3.0, 9.0), turn(0.0, 360.0),
      angle(80, 100);
  std::bernoulli_distribution coin(0.5);
  for (int n = 0; n < 24; ++n) {
    const double ta = thick(rng), tb = thick(rng), la = length(rng), lb = length(rng), alpha = angle(rng);
    // The stem's end face stays within the bar's faces.
    if (tb / 2 * std::fabs(std::cos(alpha * M_PI / 180)) >= 0.9 * ta / 2) continue;
    Place at = SITES[n % 2];
    at.deg = turn(rng);
    const bool ar = coin(rng), br = coin(rng), bf = coin(rng);
    SCOPED_TRACE(testing::Message() << "T at " << alpha << " degrees, thicknesses " << ta << " and " << tb
                                    << ", turned " << at.deg << " at " << at.ox << ", " << at.oy);
    connect_all_and_check(t_plan(alpha, ta, tb, la, lb, la / 4), at, ar, br, bf);
  }
}

// An inner wall whose axis ends on the inner face of an outer wall a few
// degrees off square: one corner of its end pokes into the outer wall, the
// other stands off it. Connected, the inner wall's faces run to the outer
// wall's face and that face opens over the whole width between them; so
// too where the end pokes a few millimetres into the face.
TEST_F(WallCornerTest, AWallStandingOnAFaceAtASlantOpensItOverItsWholeWidth) {
  std::mt19937 rng(2);
  std::uniform_real_distribution<double> thick(0.115, 0.5), length(3.0, 9.0), turn(0.0, 360.0),
      off(1.5, 10.0), poke(0.0, 0.004);
  std::bernoulli_distribution coin(0.5);
  for (int n = 0; n < 24; ++n) {
    const double ta = thick(rng), tb = thick(rng), la = length(rng), lb = length(rng);
    const double alpha = 90 + (coin(rng) ? 1 : -1) * off(rng), depth = n % 3 == 0 ? 0.0 : poke(rng);
    Place at = SITES[n % 2];
    at.deg = turn(rng);
    const bool ar = coin(rng), br = coin(rng), bf = coin(rng);
    SCOPED_TRACE(testing::Message() << "stem at " << alpha << " degrees, " << depth
                                    << " into the face, thicknesses " << ta << " and " << tb << ", turned "
                                    << at.deg << " at " << at.ox << ", " << at.oy);
    connect_all_and_check(t_plan(alpha, ta, tb, la, lb, 0.0, ta / 2 - depth), at, ar, br, bf);
  }
}

}  // namespace
