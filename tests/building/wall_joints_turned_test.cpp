// Joints in houses turned by any angle and placed far from the origin, with
// the distances and points typed to the millimetre as users type them: the
// walls are joined and stay joined as in the same house unturned. A turned
// plan typed to the millimetre is up to half a millimetre off in each
// coordinate, which an unturned one never is. Expected corners and outlines
// are worked out by hand in the house's own frame (x along the south wall)
// and carried into the drawing by the turn and the shift of the case.

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "building/wall_tools.h"
#include "joined_house_fixture.h"
#include "model/xform.h"

namespace {

using namespace joined_house;

// A turn by deg about the origin, then a shift by (ox, oy): the frame of a
// case.
struct Frame {
  double deg, ox, oy;
  Point2 at(double x, double y) const {
    const double a = deg * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    return {ox + c * x - s * y, oy + s * x + c * y, 0};
  }
  // A vector of the house's frame in the drawing's.
  Point2 vec(double x, double y) const {
    const double a = deg * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    return {c * x - s * y, s * x + c * y, 0};
  }
  // A vector of the drawing's frame in the house's.
  Point2 back(double x, double y) const {
    const double a = deg * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
    return {c * x + s * y, -s * x + c * y, 0};
  }
  // What rounding leaves at the frame's coordinates.
  double eps() const { return 1e-9 * (1.0 + std::hypot(ox, oy)); }
};

// A value as typed to the millimetre.
double typed(double v) { return std::round(v * 1000.0) / 1000.0; }

const double ANGLES[] = {0, 17, 30, 45, 107};
const double THICKNESSES[] = {0.365, 0.24, 0.115};
const Point2 ORIGINS[] = {{0, 0, 0}, {3000, -2000, 0}};

class WallJointsTurnedTest : public JoinedHouseTest {
 protected:
  // The 12 m x 9 m house of walls t thick as the Wall tool draws it, turned
  // and shifted: the south and the north wall run the full width, the west
  // and the east wall stand on their inner faces, flush with their ends.
  void house(const Frame& f, double t) {
    auto wall_at = [&](std::vector<Xy> c, int name) {
      std::vector<Xy> turned;
      for (const Xy& p : c) {
        const Point2 q = f.at(p.x, p.y);
        turned.push_back({q.x, q.y});
      }
      plan_wall(turned, name);
    };
    wall_at({{0, 0}, {12, 0}, {12, t}, {0, t}}, SOUTH);
    wall_at({{0, 9 - t}, {12, 9 - t}, {12, 9}, {0, 9}}, NORTH);
    wall_at({{t, t}, {t, 9 - t}, {0, 9 - t}, {0, t}}, WEST);
    wall_at({{12, t}, {12, 9 - t}, {12 - t, 9 - t}, {12 - t, t}}, EAST);
    tool_wall_connect_all();
    undo_record(UNDO_CLEAR, 0);
  }

  // The wall name moved by (dx, dy) as the Move tool moves a selection.
  static void move(int name, double dx, double dy) {
    for (WallElem* w : walls()) w->mark = w->group == name ? 1 : 0;
    const WallJointPlan plan = wall_joints_of_marked();
    undo_record(UNDO_CHANGE, 0);
    xform_move_marked(dx, dy, 0);
    EXPECT_TRUE(wall_joints_refit(plan));
    for (WallElem* w : walls()) w->mark = 0;
  }

  // The corners of a wall against corners of the house's frame.
  static void expect_corners(const WallElem* w, const Frame& f, const std::vector<Xy>& c) {
    ASSERT_NE(w, nullptr);
    for (int k = 0; k < 4; ++k) {
      const Point2 q = f.at(c[k].x, c[k].y);
      EXPECT_NEAR(w->corner[k].x, q.x, f.eps()) << "wall " << w->group << " corner " << k;
      EXPECT_NEAR(w->corner[k].y, q.y, f.eps()) << "wall " << w->group << " corner " << k;
    }
  }

  // The outline of a wall against segments of the house's frame, in any
  // order and direction; segments without length left out.
  static void expect_frame_outline(const WallElem* w, const Frame& f, const std::vector<Seg>& segs) {
    ASSERT_NE(w, nullptr);
    std::vector<const WallSegment*> have;
    for (const WallSegment& g : w->segments)
      if (std::hypot(g.end.x - g.start.x, g.end.y - g.start.y) > f.eps()) have.push_back(&g);
    EXPECT_EQ(have.size(), segs.size()) << "wall " << w->group;
    for (const Seg& s : segs) {
      const Point2 a = f.at(s.x1, s.y1), b = f.at(s.x2, s.y2);
      auto near = [&](const Point2& p, const Point2& q) {
        return std::hypot(p.x - q.x, p.y - q.y) < f.eps();
      };
      const bool found = std::any_of(have.begin(), have.end(), [&](const WallSegment* g) {
        return (near(g->start, a) && near(g->end, b)) || (near(g->start, b) && near(g->end, a));
      });
      EXPECT_TRUE(found) << "wall " << w->group << " lacks " << s.x1 << "," << s.y1 << " - " << s.x2 << ","
                         << s.y2;
    }
  }

  static void expect_corners_joined() {
    for (auto [a, b] : {std::pair{SOUTH, WEST}, {SOUTH, EAST}, {NORTH, WEST}, {NORTH, EAST}})
      EXPECT_TRUE(wall_joined(*wall(a), *wall(b))) << a << " " << b;
  }
};

// The south wall moved 5 cm out of the house by a distance typed to the
// millimetre, and back by the same typed distance: the west and the east
// wall, flush with its ends, follow it out and are cut back to it, joined
// all the while; nothing is capped. Turned, the typed distance also
// carries the south wall up to 0.7 mm along its length, past the end of a
// wall that stood flush with its end.
TEST_F(WallJointsTurnedTest, WallsFlushWithAPartnersEndFollowItMovedByATypedDistance) {
  for (double deg : ANGLES)
    for (double t : THICKNESSES)
      for (const Point2& o : ORIGINS) {
        SCOPED_TRACE(testing::Message()
                     << "turned " << deg << " thickness " << t << " at " << o.x << ";" << o.y);
        drawing_free();
        ui.calls.clear();
        const Frame f{deg, o.x, o.y};
        house(f, t);
        const Point2 out = f.vec(0, -0.05);
        const double dx = typed(out.x), dy = typed(out.y);
        move(SOUTH, dx, dy);
        // How far the south wall's inner face went across it, in the house.
        const double across = f.back(dx, dy).y;
        const double y = t + across;
        expect_corners(wall(WEST), f, {{t, y}, {t, 9 - t}, {0, 9 - t}, {0, y}});
        expect_corners(wall(EAST), f, {{12, y}, {12, 9 - t}, {12 - t, 9 - t}, {12 - t, y}});
        expect_corners_joined();
        EXPECT_EQ(ui.calls_starting("message"), std::vector<std::string>{});

        move(SOUTH, -dx, -dy);
        expect_corners(wall(WEST), f, {{t, t}, {t, 9 - t}, {0, 9 - t}, {0, t}});
        expect_corners(wall(EAST), f, {{12, t}, {12, 9 - t}, {12 - t, 9 - t}, {12 - t, t}});
        expect_corners_joined();
        expect_frame_outline(wall(SOUTH), f,
                             {{0, 0, 12, 0}, {12, 0, 12, t}, {0, t, 0, 0}, {t, t, 12 - t, t}});
        expect_frame_outline(
            wall(NORTH), f, {{0, 9, 12, 9}, {12, 9 - t, 12, 9}, {0, 9 - t, 0, 9}, {t, 9 - t, 12 - t, 9 - t}});
        expect_frame_outline(wall(WEST), f, {{0, t, 0, 9 - t}, {t, t, t, 9 - t}});
        expect_frame_outline(wall(EAST), f, {{12 - t, t, 12 - t, 9 - t}, {12, t, 12, 9 - t}});
        EXPECT_EQ(open_ends(), std::vector<std::string>{});
        EXPECT_EQ(ui.calls_starting("message"), std::vector<std::string>{});
      }
}

// The house traced with Wall -Side along its outer faces from corner
// points typed to the millimetre, drawn round the house either way: the
// south and the north wall along the full width, the west and the east
// wall between them (T corners), or each wall from a corner of the house
// to the next wall's inner face (L corners all round); then Connect -All. Every corner is joined,
// and the outline is the house's: 2 (12 + 9) m outside and
// 2 (12 - 2t + 9 - 2t) m inside, no end face left standing in a partner
// and no face running on under one.
TEST_F(WallJointsTurnedTest, AHouseTracedFromTypedPointsIsJoinedAtEveryCorner) {
  for (double deg : ANGLES)
    for (double t : THICKNESSES)
      for (const Point2& o : ORIGINS)
        for (bool reversed : {false, true})
          for (bool l_corners : {false, true}) {
            SCOPED_TRACE(testing::Message()
                         << "turned " << deg << " thickness " << t << " at " << o.x << ";" << o.y
                         << (reversed ? " clockwise" : "") << (l_corners ? " L corners" : ""));
            drawing_free();
            ui.calls.clear();
            const Frame f{deg, o.x, o.y};
            // Each wall's outer face from S to E, in the house's frame.
            struct Face {
              double sx, sy, ex, ey;
              int name;
            } t_faces[] = {{0, 0, 12, 0, SOUTH},
                           {12, t, 12, 9 - t, EAST},
                           {12, 9, 0, 9, NORTH},
                           {0, 9 - t, 0, t, WEST}},
              l_faces[] = {{0, 0, 12 - t, 0, SOUTH},
                           {12, 0, 12, 9 - t, EAST},
                           {12, 9, t, 9, NORTH},
                           {0, 9, 0, t, WEST}};
            for (Face fc : l_corners ? l_faces : t_faces) {
              if (reversed) {
                std::swap(fc.sx, fc.ex);
                std::swap(fc.sy, fc.ey);
              }
              const Point2 s = f.at(fc.sx, fc.sy), e = f.at(fc.ex, fc.ey);
              const WallSideCandidates c = wall_side_plans(typed(s.x), typed(s.y), typed(e.x), typed(e.y), t);
              // The candidate on the house's side: the one whose corners
              // lie nearer its middle.
              const Point2 mid = f.at(6, 4.5);
              auto dist = [&](const WallPlan& p) {
                double d = 0.0;
                for (const Point2& q : p.c) d += std::hypot(q.x - mid.x, q.y - mid.y);
                return d;
              };
              WallElem* w = wall_create(dist(c.left) < dist(c.right) ? c.left : c.right, 1);
              w->group = static_cast<uint16_t>(fc.name);
            }
            tool_wall_connect_all();
            expect_corners_joined();
            EXPECT_FALSE(wall_joined(*wall(SOUTH), *wall(NORTH)));
            EXPECT_FALSE(wall_joined(*wall(WEST), *wall(EAST)));
            double length = 0.0;
            for (WallElem* w : walls())
              for (const WallSegment& g : w->segments)
                length += std::hypot(g.end.x - g.start.x, g.end.y - g.start.y);
            const double want = 2 * (12 + 9) + 2 * (12 - 2 * t + 9 - 2 * t);
            // Typing to the millimetre leaves steps of a millimetre at most at
            // each of the eight joints.
            EXPECT_NEAR(length, want, 1e-4 * want);
          }
}

}  // namespace
