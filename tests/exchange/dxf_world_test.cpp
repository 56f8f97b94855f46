// The DXF reader against ezdxf's world coordinates: files ezdxf writes
// from seeded random content, whose world points ezdxf computes itself
// (its OCS, its block references, its curves); the plan the reader makes
// must show those points.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "dxf_test_util.h"
#include "exchange/dxf_reader.h"
#include "export_fixture.h"

namespace {

using DxfWorld = ExportTest;

// The point of an arc element at the parameter t.
Point2 arc_point(const ArcElem& a, double t) {
  const double c = std::cos(a.rotation), s = std::sin(a.rotation);
  const double u = a.radius_x * std::cos(t), v = a.radius_y * std::sin(t);
  return {a.centre.x + u * c - v * s, a.centre.y + u * s + v * c, 0};
}

// The numbers of each line of a tool's output after its first word.
std::vector<std::pair<std::string, std::vector<double>>> rows_of(const std::string& text) {
  std::vector<std::pair<std::string, std::vector<double>>> rows;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::istringstream words(line);
    std::string kind;
    words >> kind;
    std::vector<double> v;
    for (double x; words >> x;) v.push_back(x);
    rows.emplace_back(kind, v);
  }
  return rows;
}

// Planes whose normal lies near the world's z, up or down, written as
// ezdxf writes them (normalised or not, a hair off the axis), and tilted
// ones: every kind that lies in its own plane comes into the plan where
// ezdxf's OCS puts its points. Near the axis the plan is the plane seen
// from above or from below, within a hair's tilt times the elevation.
TEST_F(DxfWorld, PlanesNearTheVerticalDecideAlikeForEveryKind) {
  const char* script = R"(
import random, sys, ezdxf
from ezdxf.math import Vec3, OCS
rnd = random.Random(int(sys.argv[2]))
far = float(sys.argv[3])
doc = ezdxf.new('R2000')
msp = doc.modelspace()
exts = [(0, 1e-7, -0.999999999999995), (1e-7, -2e-7, -1), (0, 0, -2), (0, 0, -0.5), (-3e-7, 0, -1),
        (0, 0, -1), (0, 1e-7, 1), (0, 0, 3), (0.3, -0.4, -0.8660254037844386), (0.6, 0, -0.8)]
def xy():
    return (far + rnd.uniform(-50, 50), far + rnd.uniform(-50, 50))
def pts(vs):
    return ' '.join('%r %r' % (v.x, v.y) for v in vs)
out = []
for ext in exts:
    elev = rnd.uniform(-2, 2)
    ocs = OCS(ext)
    c = [xy() for _ in range(4)]
    msp.add_solid([(x, y, elev) for x, y in c], dxfattribs={'extrusion': ext})
    w = [ocs.to_wcs(Vec3(x, y, elev)) for x, y in c]
    out.append('SOLID ' + pts([w[0], w[1], w[3], w[2]]))
    cx, cy = xy()
    a = msp.add_arc((cx, cy, elev), rnd.uniform(1, 20), rnd.uniform(0, 360), rnd.uniform(0, 360),
                    dxfattribs={'extrusion': ext})
    out.append('ARC ' + pts([a.start_point, a.end_point]))
    c = [xy() for _ in range(3)]
    msp.add_lwpolyline(c, close=True, dxfattribs={'extrusion': ext, 'elevation': elev})
    out.append('LWPOLYLINE ' + pts([ocs.to_wcs(Vec3(x, y, elev)) for x, y in c]))
    h = msp.add_hatch(color=1, dxfattribs={'extrusion': ext, 'elevation': (0, 0, elev)})
    c = [xy() for _ in range(4)]
    h.paths.add_polyline_path(c, is_closed=True)
    out.append('HATCH ' + pts([ocs.to_wcs(Vec3(x, y, elev)) for x, y in c]))
doc.saveas(sys.argv[1])
print('\n'.join(out))
)";
  for (const char* far : {"0", "4500000"}) {
    for (int seed = 1; seed <= 3; ++seed) {
      SCOPED_TRACE(std::string("far ") + far + " seed " + std::to_string(seed));
      const ToolRun run =
          tool({"/usr/bin/python3", "-c", script, file("planes.dxf"), std::to_string(seed), far});
      ASSERT_EQ(run.status, 0) << run.out;
      std::ifstream in(file("planes.dxf"), std::ios::binary);
      const DxfImport r = dxf_read(in, DxfImportOptions{});
      ASSERT_EQ(r.error, DxfError::NONE);
      // A hair's tilt (3e-7) times the elevation (2), and the rounding of
      // the coordinates in play.
      const double tol = 1e-6 + 1e-14 * std::stod(far);
      std::size_t at = 0;
      for (const auto& [kind, want] : rows_of(run.out)) {
        SCOPED_TRACE(kind + " at element " + std::to_string(at));
        ASSERT_LT(at, r.elements.size());
        std::vector<Point2> have;
        if (kind == "SOLID" || kind == "HATCH") {
          const auto* p = elem_as<PatternElem>(r.elements[at++].get());
          ASSERT_NE(p, nullptr);
          for (const Point2& q : p->points)
            if (!point_is_contour_end(q.x, q.y)) have.push_back(q);
        } else if (kind == "ARC") {
          const auto* a = elem_as<ArcElem>(r.elements[at++].get());
          ASSERT_NE(a, nullptr);
          have = {arc_point(*a, a->start), arc_point(*a, a->start + a->sweep)};
          // Seen from below the arc runs the other way round: its ends swap.
          if (std::hypot(have[0].x - want[0], have[0].y - want[1]) > tol) std::swap(have[0], have[1]);
        } else {
          for (std::size_t k = 0; k < want.size() / 2; ++k) {
            ASSERT_LT(at, r.elements.size());
            const auto* l = elem_as<LineElem>(r.elements[at++].get());
            ASSERT_NE(l, nullptr);
            have.push_back(l->p1);
          }
        }
        ASSERT_EQ(have.size() * 2, want.size());
        for (std::size_t k = 0; k < have.size(); ++k) {
          EXPECT_NEAR(have[k].x, want[2 * k], tol) << k;
          EXPECT_NEAR(have[k].y, want[2 * k + 1], tol) << k;
        }
      }
      EXPECT_EQ(at, r.elements.size());
    }
  }
}

// Splines given by fit points alone whose points rise and fall: ezdxf fits
// them in space (chord lengths in space, end tangents in space) and the
// plan shows that curve from above; its points at ezdxf's own parameters,
// ten a span, are where the plan's lines start. Seeded random points near
// the origin and far from it, with end tangents and without.
TEST_F(DxfWorld, FitPointSplinesRisingAndFallingAreFittedInSpace) {
  const char* script = R"(
import math, random, sys, ezdxf
rnd = random.Random(int(sys.argv[2]))
far = float(sys.argv[3])
count = rnd.randint(3, 8)
fit = []
for k in range(count):
    fit.append((far + k * 3 + rnd.uniform(-1, 1), far + rnd.uniform(-4, 4), rnd.uniform(-6, 6)))
doc = ezdxf.new('R2000')
spline = doc.modelspace().add_spline(fit)
if sys.argv[4] == '1':
    spline.dxf.start_tangent = (rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-1, 1))
    spline.dxf.end_tangent = (rnd.uniform(-1, 1), rnd.uniform(-1, 1), rnd.uniform(-1, 1))
doc.saveas(sys.argv[1])
spline = ezdxf.readfile(sys.argv[1]).modelspace().query('SPLINE')[0]
curve = spline.construction_tool()
chords = [math.dist(a, b) for a, b in zip(fit, fit[1:])]
total = sum(chords)
t = 0.0
for c in chords:
    for j in range(10):
        p = curve.point(min(1.0, (t + c * j / 10) / total))
        print('P', repr(p.x), repr(p.y))
    t += c
print('P', repr(fit[-1][0]), repr(fit[-1][1]))
)";
  for (const char* far : {"0", "4500000"}) {
    for (const char* tangents : {"0", "1"}) {
      for (int seed = 1; seed <= 4; ++seed) {
        SCOPED_TRACE(std::string("far ") + far + " tangents " + tangents + " seed " + std::to_string(seed));
        const ToolRun run =
            tool({"/usr/bin/python3", "-c", script, file("fit.dxf"), std::to_string(seed), far, tangents});
        ASSERT_EQ(run.status, 0) << run.out;
        std::vector<Point2> want;
        for (const auto& [kind, v] : rows_of(run.out)) want.push_back({v.at(0), v.at(1), 0});
        std::ifstream in(file("fit.dxf"), std::ios::binary);
        const DxfImport r = dxf_read(in, DxfImportOptions{});
        const auto lines = dxf_of<LineElem>(r);
        ASSERT_EQ(want.size(), lines.size() + 1);
        // The rounding of the coordinates in play and of the curve's size.
        const double tol = 1e-9 * (30 + std::stod(far));
        for (std::size_t i = 0; i < want.size(); ++i) {
          const Point2 have = i < lines.size() ? lines[i]->p1 : lines.back()->p2;
          EXPECT_NEAR(have.x, want[i].x, tol) << i;
          EXPECT_NEAR(have.y, want[i].y, tol) << i;
        }
      }
    }
  }
}

// Blocks whose content lies off their plane z = 0 (circles, lines,
// splines through points and of control points at heights, arcs, ellipses, polylines and solids
// in planes of their own) inside each other,
// under inserts tilted, seen from below, turned, scaled and moved: every
// copy comes into the plan where ezdxf's block references put it in space
// (Insert.virtual_entities, nested), seen from above. Seeded random
// content near the origin and far from it.
TEST_F(DxfWorld, BlockContentInSpaceUnderTiltedInsertsLiesWhereEzdxfPutsIt) {
  const char* script = R"(
import math, random, sys, ezdxf
from ezdxf.math import Vec3, OCS
rnd = random.Random(int(sys.argv[2]))
far = float(sys.argv[3])
doc = ezdxf.new('R2000')
msp = doc.modelspace()
def u(a, b): return rnd.uniform(a, b)
def ext():
    k = rnd.randint(0, 3)
    if k == 0: return (0, 0, 1)
    if k == 1: return (0, 0, -1)
    v = Vec3(u(-1, 1), u(-1, 1), u(0.4, 1) * rnd.choice((1, -1)))
    return tuple(v.normalize())
def content(blk, z):
    blk.add_circle((u(-5, 5), u(-5, 5), u(-3, 3) * z), u(0.5, 3))
    blk.add_line((u(-5, 5), u(-5, 5), u(-3, 3) * z), (u(-5, 5), u(-5, 5), u(-3, 3) * z))
    blk.add_arc((u(-5, 5), u(-5, 5), u(-3, 3) * z), u(0.5, 3), u(0, 360), u(0, 360), dxfattribs={'extrusion': ext()})
    blk.add_lwpolyline([(u(-5, 5), u(-5, 5)) for _ in range(3)], close=True,
                       dxfattribs={'elevation': u(-3, 3) * z, 'extrusion': ext()})
    e = ext()
    major = Vec3(OCS(e).to_wcs(Vec3.from_deg_angle(u(0, 360)))) * u(1, 3)
    blk.add_ellipse((u(-5, 5), u(-5, 5), u(-3, 3) * z), major, u(0.2, 0.9), u(0, 6), u(0, 6),
                    dxfattribs={'extrusion': e})
    elev = u(-3, 3) * z
    blk.add_solid([(u(-5, 5), u(-5, 5), elev) for _ in range(4)], dxfattribs={'extrusion': ext()})
    blk.add_spline([(k * 2 + u(-0.5, 0.5), u(-3, 3), u(-3, 3) * z) for k in range(4)])
    blk.add_open_spline([(k * 2 + u(-0.5, 0.5), u(-3, 3), u(-3, 3) * z) for k in range(5)], degree=3)
def attribs():
    s = u(0.5, 2)
    return {'xscale': s, 'yscale': s, 'zscale': s, 'rotation': u(0, 360), 'extrusion': ext()}
inner = doc.blocks.new('IN', base_point=(u(-2, 2), u(-2, 2), u(-2, 2)))
content(inner, 1)
outer = doc.blocks.new('OUT', base_point=(u(-2, 2), u(-2, 2), u(-2, 2)))
content(outer, 1)
outer.add_blockref('IN', (u(-9, 9), u(-9, 9), u(-3, 3)), dxfattribs=attribs())
msp.add_blockref('OUT', (far + u(-50, 50), far + u(-50, 50), u(-5, 5)), dxfattribs=attribs())
msp.add_blockref('IN', (far + u(-50, 50), far + u(-50, 50), u(-5, 5)), dxfattribs=attribs())
doc.saveas(sys.argv[1])
def walk(entities):
    for e in entities:
        if e.dxftype() == 'INSERT':
            yield from walk(e.virtual_entities())
        else:
            yield e
def xy(points):
    return ' '.join('%r %r' % (p.x, p.y) for p in points)
for e in walk(ezdxf.readfile(sys.argv[1]).modelspace()):
    t = e.dxftype()
    if t == 'LINE':
        print('L', xy([e.dxf.start, e.dxf.end]))
    elif t == 'CIRCLE':
        print('F', xy(e.vertices([k * 45 for k in range(8)])))
    elif t == 'ARC':
        a0, a1 = e.dxf.start_angle, e.dxf.end_angle
        sweep = (a1 - a0) % 360
        print('A', xy([e.start_point, e.end_point]), xy(e.vertices([a0 + sweep * k / 8 for k in range(1, 8)])))
    elif t == 'ELLIPSE':
        p0, p1 = e.dxf.start_param, e.dxf.end_param
        sweep = (p1 - p0) % (2 * math.pi)
        full = abs(sweep) < 1e-9 or abs(sweep - 2 * math.pi) < 1e-9
        if full:
            print('F', xy(e.vertices([k * math.pi / 4 for k in range(8)])))
        else:
            print('A', xy([e.start_point, e.end_point]), xy(e.vertices([p0 + sweep * k / 8 for k in range(1, 8)])))
    elif t == 'LWPOLYLINE':
        print('P', xy(e.vertices_in_wcs()))
    elif t == 'SOLID':
        # In outline order: the third and fourth corners crosswise.
        print('S', xy(e.wcs_vertices()))
    elif t == 'SPLINE' and not e.fit_points:
        # Ten points a control point less one, evenly over the knots.
        curve = e.construction_tool()
        n, k = len(e.control_points), list(e.knots)
        t0, t1 = k[e.dxf.degree], k[n]
        count = 10 * n - 10
        print('Q', xy([curve.point(t0 + (t1 - t0) * j / (count - 1)) for j in range(count)]))
    elif t == 'SPLINE':
        fit = [Vec3(p) for p in e.fit_points]
        curve = e.construction_tool()
        chords = [a.distance(b) for a, b in zip(fit, fit[1:])]
        total = sum(chords)
        at, pts = 0.0, []
        for c in chords:
            pts += [curve.point(min(1.0, (at + c * j / 10) / total)) for j in range(10)]
            at += c
        print('Q', xy(pts + [fit[-1]]))
    else:
        print('?', t)
)";
  for (const char* far : {"0", "4500000"}) {
    for (int seed = 1; seed <= 6; ++seed) {
      SCOPED_TRACE(std::string("far ") + far + " seed " + std::to_string(seed));
      const ToolRun run =
          tool({"/usr/bin/python3", "-c", script, file("nested.dxf"), std::to_string(seed), far});
      ASSERT_EQ(run.status, 0) << run.out;
      std::ifstream in(file("nested.dxf"), std::ios::binary);
      const DxfImport r = dxf_read(in, DxfImportOptions{});
      ASSERT_EQ(r.error, DxfError::NONE);
      // The rounding of the coordinates in play through two maps.
      const double tol = 1e-9 * (100 + std::stod(far));
      std::size_t at = 0;
      for (const auto& [kind, v] : rows_of(run.out)) {
        SCOPED_TRACE(kind + " at element " + std::to_string(at));
        ASSERT_NE(kind, "?");
        ASSERT_LT(at, r.elements.size());
        if (kind == "S") {
          const auto* p = elem_as<PatternElem>(r.elements[at++].get());
          ASSERT_NE(p, nullptr);
          std::vector<Point2> corners;
          for (const Point2& q : p->points)
            if (!point_is_contour_end(q.x, q.y)) corners.push_back(q);
          ASSERT_EQ(corners.size() * 2, v.size());
          for (std::size_t k = 0; k < corners.size(); ++k) {
            EXPECT_NEAR(corners[k].x, v[2 * k], tol) << k;
            EXPECT_NEAR(corners[k].y, v[2 * k + 1], tol) << k;
          }
          continue;
        }
        if (kind == "Q") {
          // Ten lines a span from point to point along the curve.
          const std::size_t count = v.size() / 2 - 1;
          for (std::size_t k = 0; k < count; ++k) {
            ASSERT_LT(at, r.elements.size());
            const auto* l = elem_as<LineElem>(r.elements[at++].get());
            ASSERT_NE(l, nullptr);
            EXPECT_NEAR(l->p1.x, v[2 * k], tol) << k;
            EXPECT_NEAR(l->p1.y, v[2 * k + 1], tol) << k;
            EXPECT_NEAR(l->p2.x, v[2 * k + 2], tol) << k;
            EXPECT_NEAR(l->p2.y, v[2 * k + 3], tol) << k;
          }
          continue;
        }
        if (kind == "L" || kind == "P") {
          const std::size_t count = kind == "L" ? 1 : v.size() / 2;
          for (std::size_t k = 0; k < count; ++k) {
            ASSERT_LT(at, r.elements.size());
            const auto* l = elem_as<LineElem>(r.elements[at++].get());
            ASSERT_NE(l, nullptr);
            const std::size_t next = kind == "L" ? 2 : 2 * ((k + 1) % count);
            EXPECT_NEAR(l->p1.x, v[2 * k], tol) << k;
            EXPECT_NEAR(l->p1.y, v[2 * k + 1], tol) << k;
            EXPECT_NEAR(l->p2.x, v[next], tol) << k;
            EXPECT_NEAR(l->p2.y, v[next + 1], tol) << k;
          }
          continue;
        }
        const auto* a = elem_as<ArcElem>(r.elements[at++].get());
        ASSERT_NE(a, nullptr);
        // Every point ezdxf gives lies on the ellipse made.
        const double cr = std::cos(a->rotation), sr = std::sin(a->rotation);
        for (std::size_t k = 0; k + 1 < v.size(); k += 2) {
          const double dx = v[k] - a->centre.x, dy = v[k + 1] - a->centre.y;
          const double x = (dx * cr + dy * sr) / a->radius_x, y = (-dx * sr + dy * cr) / a->radius_y;
          EXPECT_NEAR(std::hypot(x, y), 1.0, tol / a->radius_y) << k;
        }
        if (kind == "A") {
          // Its ends are ezdxf's, the one way round or the other.
          Point2 ends[2] = {arc_point(*a, a->start), arc_point(*a, a->start + a->sweep)};
          if (std::hypot(ends[0].x - v[0], ends[0].y - v[1]) > std::hypot(ends[1].x - v[0], ends[1].y - v[1]))
            std::swap(ends[0], ends[1]);
          for (int k = 0; k < 2; ++k) {
            EXPECT_NEAR(ends[k].x, v[2 * k], tol) << k;
            EXPECT_NEAR(ends[k].y, v[2 * k + 1], tol) << k;
          }
          // The mid of ezdxf's arc lies on the arc made, not on the rest of its ellipse.
          const double mx = v[4 + 6] - a->centre.x, my = v[4 + 7] - a->centre.y;
          double t =
              std::atan2((-mx * sr + my * cr) / a->radius_y, (mx * cr + my * sr) / a->radius_x) - a->start;
          while (t < 0) t += 2 * M_PI;
          while (t >= 2 * M_PI) t -= 2 * M_PI;
          EXPECT_LE(t, a->sweep + 1e-9);
        }
      }
      EXPECT_EQ(at, r.elements.size());
    }
  }
}

}  // namespace
