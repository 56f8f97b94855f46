#include "model/wall_opening_move.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <limits>
#include <memory>
#include <new>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "model/consts.h"
#include "model/elem.h"
#include "model/geom.h"
#include "model/nls.h"
#include "model/redraw.h"
#include "model/ui.h"
#include "model/undo.h"
#include "model/wall_index.h"
#include "model/wall_outline.h"

namespace {

bool any_marked(const Point3* p, int n) {
  for (int i = 0; i < n; ++i)
    if (p[i].mark == 1) return true;
  return false;
}

bool corners_marked(const WallElem& w) {
  return any_marked(w.corner, 8) || (w.gable == 1 && (w.gable_a.mark == 1 || w.gable_b.mark == 1));
}

// A wall that stayed while some of its openings were moved. A wall moved
// whole carries its openings along.
bool holds_moved_openings(const WallElem& w) {
  if (w.mark == 1 || corners_marked(w)) return false;
  return std::any_of(w.openings.begin(), w.openings.end(),
                     [](const WallOpening& o) { return any_marked(o.corner, 8); });
}

void clear_marks(WallOpening& o) {
  for (Point3& p : o.corner) p.mark = 0;
}

// ---- Where a moved opening lies in a wall ----

struct Xy {
  double x, y;
};
Xy operator+(Xy a, Xy b) { return {a.x + b.x, a.y + b.y}; }
Xy operator-(Xy a, Xy b) { return {a.x - b.x, a.y - b.y}; }
Xy operator*(Xy a, double s) { return {a.x * s, a.y * s}; }
double dot(Xy a, Xy b) { return a.x * b.x + a.y * b.y; }
double cross(Xy a, Xy b) { return a.x * b.y - a.y * b.x; }
double length(Xy a) { return std::hypot(a.x, a.y); }
Xy xy(const Point3& p) { return {p.x, p.y}; }

// Lengths below this are rounding: a box this far past a wall's face or
// end still lies on it. Far from the origin the coordinates themselves are
// rounded more coarsely, and so is everything measured from them.
constexpr double ROUNDING = 1e-9;
double rounding_at(double size) { return std::max(ROUNDING, geom_rounding(size)); }
double rounding_of(const WallElem& w) {
  double size = 0.0;
  for (int k = 0; k < 4; ++k) size = std::max({size, std::fabs(w.corner[k].x), std::fabs(w.corner[k].y)});
  return rounding_at(size);
}
// Directions whose angle has a sine below this count as parallel: a box
// turned this little against a wall is laid onto the wall's faces.
constexpr double PARALLEL = 1e-3;

// The line of a wall's long face, run so that the wall lies on its left:
// face 0-1 from corner 0 to corner 1, face 2-3 from corner 2 to corner 3.
struct FaceLine {
  Xy a, dir;
  double len;
  double eps;  // the rounding of lengths measured along and across it
  double along(Xy p) const { return dot(p - a, dir); }
  Xy at(double s) const { return a + dir * s; }
  // How far p lies from the line into the wall.
  double into(Xy p) const { return cross(dir, p - a); }
};

std::optional<FaceLine> face_line(const WallElem& w, int face) {
  const Xy a = xy(w.corner[face == 0 ? 0 : 2]), b = xy(w.corner[face == 0 ? 1 : 3]);
  const double len = length(b - a);
  const double eps = rounding_of(w);
  if (!(len > eps) || !std::isfinite(len)) return std::nullopt;
  return FaceLine{a, (b - a) * (1.0 / len), len, eps};
}

// Which long face of w an opening's outer face (its corners 0 and 1) lies
// on: 0 for face 0-1, 1 for face 2-3.
int outer_face(const WallOpening& o, const WallElem& w) {
  const Xy m = (xy(o.corner[0]) + xy(o.corner[1])) * 0.5;
  const Point3* c = w.corner;
  const double d01 = geom_dist_to_line(m.x, m.y, c[0].x, c[0].y, c[1].x, c[1].y);
  const double d23 = geom_dist_to_line(m.x, m.y, c[3].x, c[3].y, c[2].x, c[2].y);
  return d23 < d01 ? 1 : 0;
}

// Whether p lies in the plan of w's lower corners.
bool inside(Xy p, const WallElem& w) {
  const double eps = rounding_of(w);
  for (int k = 0; k < 4; ++k) {
    const Xy a = xy(w.corner[k]), b = xy(w.corner[(k + 1) % 4]);
    if (cross(b - a, p - a) < -eps * length(b - a)) return false;
  }
  return true;
}

enum class Lies {
  APART,   // not where w is
  TURNED,  // its middle in w, but turned against w's faces
  IN,      // along w, across its thickness
};

// Where a moved box lies against w. It lies in w when its faces run along
// w's, it lies across w's thickness (its middle between w's faces, or w's
// middle between its own faces, whatever the two thicknesses) and its
// extent along w meets w's.
Lies lies_in(const Point3 (&box)[8], const WallElem& w) {
  const std::optional<FaceLine> f0 = face_line(w, 0), f1 = face_line(w, 1);
  const Xy v = xy(box[1]) - xy(box[0]);
  const double lv = length(v);
  if (!f0 || !f1 || !(lv > f0->eps)) return Lies::APART;
  const Xy m = (xy(box[0]) + xy(box[1]) + xy(box[2]) + xy(box[3])) * 0.25;
  if (!(std::min(std::fabs(cross(f0->dir, v)), std::fabs(cross(f1->dir, v))) < PARALLEL * lv))
    return inside(m, w) ? Lies::TURNED : Lies::APART;
  double lo = std::numeric_limits<double>::infinity(), hi = -lo, first = lo, last = -lo;
  for (int k = 0; k < 4; ++k) {
    const double d = f0->into(xy(box[k])), s = f0->along(xy(box[k]));
    lo = std::min(lo, d);
    hi = std::max(hi, d);
    first = std::min(first, s);
    last = std::max(last, s);
  }
  // w's thickness where the box lies.
  const double t = f0->into(f1->at(f1->along(m)));
  const double mid = (lo + hi) / 2.0;
  const double eps = f0->eps;
  const bool across = (mid >= -eps && mid <= t + eps) || (lo <= t / 2 + eps && t / 2 <= hi + eps);
  const double start = std::min({0.0, f0->along(xy(w.corner[2])), f0->along(xy(w.corner[3]))});
  const double end = std::max({f0->len, f0->along(xy(w.corner[2])), f0->along(xy(w.corner[3]))});
  if (!across || !(first < end - eps && last > start + eps)) return Lies::APART;
  return Lies::IN;
}

// The box the opening gets in w with its outer face on w's face `face`:
// the moved box's extent along that face, across w's whole thickness, its
// corners on w's faces. Where that turns the box end for end (its outer
// face changes sides), corner k takes the heights of corner k + 2, as the
// opening turned round would.
bool box_in(const Point3 (&box)[8], const WallElem& w, int face, Point3 (&out)[8]) {
  const std::optional<FaceLine> outer = face_line(w, face), inner = face_line(w, 1 - face);
  if (!outer || !inner) return false;
  const double s0 = outer->along(xy(box[0])), s1 = outer->along(xy(box[1]));
  const bool turned = s1 < s0;
  const Xy o0 = outer->at(std::min(s0, s1)), o1 = outer->at(std::max(s0, s1));
  const Xy plan[4] = {o0, o1, inner->at(inner->along(o1)), inner->at(inner->along(o0))};
  for (int k = 0; k < 4; ++k) {
    const int from = turned ? (k + 2) % 4 : k;
    out[k] = {plan[k].x, plan[k].y, box[from].z, 0};
    out[k + 4] = {plan[k].x, plan[k].y, box[from + 4].z, 0};
  }
  return std::fabs(s1 - s0) > outer->eps;
}

// Why an opening stayed, the more telling reasons later.
enum class Refused { NO_WALL, TURNED, PAST_END, JOINT, OPENING, FULL, GAP };

const char* text_of(Refused why) {
  switch (why) {
    case Refused::NO_WALL:
      return nls_translate("The opening was not moved: no wall lies where it would go.");
    case Refused::TURNED:
      return nls_translate(
          "The opening was not moved: the wall where it would go runs in another direction.");
    case Refused::PAST_END:
      return nls_translate(
          "The opening was not moved: where it would go, it would reach past the end of the wall.");
    case Refused::JOINT:
      return nls_translate(
          "The opening was not moved: where it would go, it would reach across a joint of walls.");
    case Refused::OPENING:
      return nls_translate("The opening was not moved: where it would go, it would overlap another opening.");
    case Refused::FULL:
      return nls_translate("To many openings in this wall!");
    case Refused::GAP:
      return nls_translate(
          "The opening was not moved: its wall's outline does not show its gap where it lies.");
  }
  return "";
}

// A wall's new outline and openings, decided before any wall is changed.
struct Change {
  std::vector<WallSegment> segs;
  std::vector<WallOpening> ops;
  bool changed = false;   // to be written into the wall
  bool frozen = false;    // a host that stays as it was, its openings with it
  bool received = false;  // took an opening from another wall
  int gone = 0;           // of a host: its openings that left their places
};

// Whether the opening's extent along the line, widened by the stops,
// overlaps that of one of ops.
bool overlaps_opening(const Point3 (&box)[8], double sw, const FaceLine& line,
                      const std::vector<WallOpening>& ops) {
  auto extent = [&line](const Point3* c, double widen, double& lo, double& hi) {
    lo = std::numeric_limits<double>::infinity();
    hi = -lo;
    for (int k = 0; k < 4; ++k) {
      lo = std::min(lo, line.along(xy(c[k])));
      hi = std::max(hi, line.along(xy(c[k])));
    }
    lo -= widen;
    hi += widen;
  };
  double lo = 0, hi = 0;
  extent(box, sw, lo, hi);
  for (const WallOpening& q : ops) {
    if (q.kind == OPENING_REMOVED) continue;
    double qlo = 0, qhi = 0;
    extent(q.corner, q.stop_width, qlo, qhi);
    if (lo < qhi - line.eps && hi > qlo + line.eps) return true;
  }
  return false;
}

// Cuts the opening o with the box into w's planned outline c; why it
// cannot be cut in otherwise (c unchanged).
std::optional<Refused> fit(const Point3 (&box)[8], const WallOpening& o, const WallElem& w, int face,
                           Change& c) {
  const std::optional<FaceLine> outer = face_line(w, face), inner = face_line(w, 1 - face);
  if (!outer || !inner) return Refused::NO_WALL;
  auto on = [](const FaceLine& f, Xy p) {
    const double s = f.along(p);
    return s >= -f.eps && s <= f.len + f.eps;
  };
  const double sw = o.stop_width;
  if (!on(*outer, xy(box[0])) || !on(*outer, xy(box[1])) || !on(*inner, xy(box[3]) - outer->dir * sw) ||
      !on(*inner, xy(box[2]) + outer->dir * sw))
    return Refused::PAST_END;
  if (static_cast<int>(c.ops.size()) >= WALL_MAX_OPENINGS) return Refused::FULL;
  if (!wall_outline_cut_box(box, sw, o.stop_depth, c.segs))
    return overlaps_opening(box, sw, *outer, c.ops) ? Refused::OPENING : Refused::JOINT;
  return std::nullopt;
}

// Whether the ray from p along dir meets a wall of walls other than w on
// w's layer farther than past from p.
bool ray_meets_wall(Xy p, Xy dir, double past, const WallElem& w, const std::vector<WallElem*>& walls) {
  for (const WallElem* v : walls) {
    if (v == &w || v->layer != w.layer) continue;
    for (int k = 0; k < 4; ++k) {
      const Xy a = xy(v->corner[k]), e = xy(v->corner[(k + 1) % 4]) - a;
      const double den = cross(dir, e);
      if (std::fabs(den) <= PARALLEL * length(e)) continue;
      // p + t dir = a + s e
      const double t = cross(a - p, e) / den, s = cross(a - p, dir) / den;
      if (t > past && s >= 0.0 && s <= 1.0) return true;
    }
  }
  return false;
}

// Which long face of w looks out of the building (0 for face 0-1, 1 for
// face 2-3): the one from whose middle no other wall of the layer lies
// straight ahead while one does ahead of the other; else, where both or
// neither see a wall, the one turned away from the middle of the layer's
// walls. -1 when that does not tell either.
int outside_face(const WallElem& w, const std::vector<WallElem*>& walls) {
  std::optional<FaceLine> f[2] = {face_line(w, 0), face_line(w, 1)};
  if (!f[0] || !f[1]) return -1;
  const double thick = std::fabs(f[0]->into(f[1]->at(f[1]->len / 2)));
  Xy mid[2], out[2];
  bool meets[2];
  for (int k = 0; k < 2; ++k) {
    mid[k] = f[k]->at(f[k]->len / 2);
    // The wall lies on the left of its face line: out is on the right.
    out[k] = {f[k]->dir.y, -f[k]->dir.x};
    meets[k] = ray_meets_wall(mid[k], out[k], thick / 2, w, walls);
  }
  if (meets[0] != meets[1]) return meets[0] ? 1 : 0;
  Xy centre{0, 0};
  int n = 0;
  for (const WallElem* v : walls)
    if (v->layer == w.layer) {
      for (int k = 0; k < 4; ++k) centre = centre + xy(v->corner[k]) * 0.25;
      ++n;
    }
  if (n == 0) return -1;
  centre = centre * (1.0 / n);
  const double away0 = dot(out[0], mid[0] - centre), away1 = dot(out[1], mid[1] - centre);
  if (std::fabs(away0 - away1) <= PARALLEL * thick) return -1;
  return away0 > away1 ? 0 : 1;
}

// The face an opening coming from another wall takes in w: the outer face
// most of w's openings have, so that it faces out as they do. Where they
// are as many on each face, or w has none, it keeps its side of the
// building: out of it where its outer face looked out of the building in
// its own wall home, else into it. Where the building does not tell, the
// face it had in its own wall (face 0-1 on the right of a wall's
// direction, face 2-3 on the left).
int face_for(const WallElem& w, const Change& c, const WallElem& home, int home_face,
             const std::vector<WallElem*>& walls) {
  int on[2] = {0, 0};
  for (const WallOpening& q : c.ops)
    if (q.kind != OPENING_REMOVED) ++on[outer_face(q, w)];
  if (on[0] != on[1]) return on[0] > on[1] ? 0 : 1;
  const int out_w = outside_face(w, walls), out_home = outside_face(home, walls);
  if (out_w < 0 || out_home < 0) return home_face;
  return home_face == out_home ? out_w : 1 - out_w;
}

class Placement {
 public:
  // Planned before the move (planned_before), the walls are as they were
  // and shift is what the move will add to the marked corners of the
  // openings; after the move, shift is nothing.
  Placement(const WallOpeningsMoved& before, const Point3& shift, bool planned_before)
      : shift_(shift), planned_before_(planned_before) {
    held_.reserve(before.walls.size());
    for (const WallOpeningsMoved::Held& h : before.walls) held_[h.wall] = Held{&h};
    for (const WallOpeningsMoved::Held& h : before.walls)
      if (held_before(h.wall)) {
        held_[h.wall].host = hosts_.size();
        hosts_.push_back(h.wall);
      }
  }

  bool empty() const { return hosts_.empty(); }

  // Plans where every moved opening goes; whether one leaves its place.
  bool plan() {
    while (!plan_once()) {
    }
    return placed_ > 0;
  }

  // Makes the planned changes, drawn with draw: every wall to change joins
  // the move's undo step first, or none changes (the stretch re-fit then
  // takes the walls as they are) and false comes back.
  bool commit(bool draw) {
    for (auto& [w, change] : changes_)
      if (change.changed && !undo_save_element(w)) return false;
    if (draw) redraw().input_cursor_toggle();
    for (auto& [w, change] : changes_)
      if (change.changed) commit(w, change, draw);
    for (WallElem* w : hosts_) elem_clear_point_marks(w);
    if (draw) redraw().input_cursor_toggle();
    tell();
    return true;
  }

  void tell() const {
    for (Refused why : refused_) ui().msgbox_error(text_of(why));
  }

 private:
  const WallOpeningsMoved::Held* held_before(const WallElem* w) const {
    const auto it = held_.find(w);
    if (it == held_.end() || !holds_moved_openings(*w) ||
        it->second.held->openings.size() != w->openings.size())
      return nullptr;
    return it->second.held;
  }

  // The outline planned for a wall, or the one it has now.
  Change& change_of(WallElem* w) {
    const auto host = held_.find(w);
    if (host != held_.end() && host->second.host != NONE) return changes_[host->second.host].second;
    const auto it = at_.find(w);
    if (it != at_.end()) return changes_[it->second].second;
    at_.emplace(w, changes_.size());
    changes_.emplace_back(w, Change{w->segments, w->openings});
    return changes_.back().second;
  }

  void refuse(Refused why) {
    if (std::find(refused_.begin(), refused_.end(), why) == refused_.end()) refused_.push_back(why);
  }

  // Every wall of the drawing.
  const std::vector<WallElem*>& all_walls() {
    index();
    return walls_;
  }

  // Every wall of the drawing, indexed by place, for the walls an opening
  // may land in.
  const WallIndex& index() {
    if (!index_) {
      for (ElemHeader* e = elem_list_head; e; e = e->next)
        if (auto* w = elem_as<WallElem>(e)) walls_.push_back(w);
      index_.emplace(walls_);
    }
    return *index_;
  }

  // One round of planning from the walls as they were; false when an
  // opening that stays found its place taken by another one: it then stays
  // from the start of the next round.
  bool plan_once() {
    changes_.clear();
    at_.clear();
    refused_.clear();
    placed_ = 0;
    // The hosts first, in their order.
    for (WallElem* w : hosts_) changes_.emplace_back(w, Change{});
    for (std::size_t i = 0; i < hosts_.size(); ++i) close(*hosts_[i], changes_[i].second);
    bool settled = true;
    for (std::size_t i = 0; i < hosts_.size(); ++i)
      if (!place_from(*hosts_[i], i)) settled = false;
    if (!settled) return false;
    // A host none of whose openings left their places and that took none
    // is as it was, to the order of its segments.
    for (std::size_t i = 0; i < hosts_.size(); ++i) {
      Change& c = changes_[i].second;
      if (c.gone > 0 || c.received || c.frozen) continue;
      as_it_was(*held_before(hosts_[i]), c);
    }
    return true;
  }

  static void as_it_was(const WallOpeningsMoved::Held& held, Change& c) {
    c.segs = held.segments;
    c.ops = held.openings;
    for (WallOpening& o : c.ops) clear_marks(o);
  }

  // The reason, plus one, why the opening i of w stays whatever the others
  // do; 0 when it may move.
  uint8_t forced(const WallElem* w, std::size_t i) const {
    const auto it = forced_.find(w);
    return it == forced_.end() || i >= it->second.size() ? 0 : it->second[i];
  }

  // An opening as the move leaves it, unmarked.
  WallOpening moved(const WallOpening& now) const {
    WallOpening o = now;
    for (Point3& p : o.corner) {
      if (p.mark == 1) {
        p.x += shift_.x;
        p.y += shift_.y;
        p.z += shift_.z;
      }
      p.mark = 0;
    }
    o.reserved = 0;
    return o;
  }

  // Whether every moved opening of the host lands where it was (a vector
  // across the wall only), so that the host stays as it was.
  bool stay_put(const WallElem& w, const WallOpeningsMoved::Held& held) const {
    for (std::size_t i = 0; i < w.openings.size(); ++i) {
      const WallOpening& now = w.openings[i];
      if (!any_marked(now.corner, 8) || forced(&w, i) != 0) continue;
      if (now.kind == OPENING_REMOVED) return false;
      const WallOpening o = moved(now);
      Point3 box[8];
      if (lies_in(o.corner, w) != Lies::IN || !box_in(o.corner, w, outer_face(held.openings[i], w), box))
        return false;
      WallOpening placed = o;
      std::copy(std::begin(box), std::end(box), std::begin(placed.corner));
      if (!same_box(placed, held.openings[i])) return false;
    }
    return true;
  }

  // The host's outline with the gaps of its moved openings closed, and
  // those of them that must stay cut in again where they were.
  void close(WallElem& w, Change& c) {
    const WallOpeningsMoved::Held* held = held_before(&w);
    c.changed = true;
    if (stay_put(w, *held)) {
      as_it_was(*held, c);
      c.frozen = true;
      return;
    }
    moved_.clear();
    for (const WallOpening& o : w.openings) moved_.push_back(any_marked(o.corner, 8));
    // The wall as it was before the move: the wall itself when the move is
    // still to come, else a record kept for the purpose.
    if (!planned_before_) {
      std::copy(std::begin(w.corner), std::end(w.corner), std::begin(was_.corner));
      was_.segments.assign(held->segments.begin(), held->segments.end());
      was_.openings.assign(held->openings.begin(), held->openings.end());
    }
    c.ops.reserve(w.openings.size() + 1);
    bool ok = wall_outline_close_gaps(planned_before_ ? w : was_, moved_, c.segs);
    const bool gap_found = ok;
    for (std::size_t i = 0; ok && i < w.openings.size(); ++i) {
      if (moved_[i]) continue;
      c.ops.push_back(held->openings[i]);
      clear_marks(c.ops.back());
    }
    for (std::size_t i = 0; ok && i < w.openings.size(); ++i) {
      const uint8_t why = forced(&w, i);
      if (why == 0) continue;
      refuse(static_cast<Refused>(why - 1));
      WallOpening o = held->openings[i];
      clear_marks(o);
      ok = wall_outline_cut_box(o.corner, o.stop_width, o.stop_depth, c.segs);
      c.ops.push_back(o);
    }
    if (!ok) {
      // The wall stays whole as it was.
      refuse(gap_found ? Refused::OPENING : Refused::GAP);
      as_it_was(*held, c);
      c.frozen = true;
    }
  }

  // Places the moved openings of the host at k; false when one that stays
  // cannot be cut in again where it was.
  bool place_from(WallElem& w, std::size_t k) {
    if (changes_[k].second.frozen) return true;
    const WallOpeningsMoved::Held* held = held_before(&w);
    bool settled = true;
    for (std::size_t i = 0; i < w.openings.size(); ++i) {
      const WallOpening& now = w.openings[i];
      if (!any_marked(now.corner, 8) || forced(&w, i) != 0 || now.kind == OPENING_REMOVED) continue;
      const WallOpening o = moved(now);
      Refused why = Refused::NO_WALL;
      if (WallElem* x = place(o, w, outer_face(held->openings[i], w), why)) {
        // Back where it was (a vector across the wall only) it has not
        // moved.
        if (x != &w || !same_box(changes_[k].second.ops.back(), held->openings[i])) {
          ++placed_;
          ++changes_[k].second.gone;
        }
        continue;
      }
      WallOpening back = held->openings[i];
      clear_marks(back);
      Change& mine = changes_[k].second;
      if (wall_outline_cut_box(back.corner, back.stop_width, back.stop_depth, mine.segs)) {
        mine.ops.push_back(back);
        refuse(why);
      } else {
        std::vector<uint8_t>& stays = forced_[&w];
        stays.resize(w.openings.size(), 0);
        stays[i] = static_cast<uint8_t>(static_cast<int>(why) + 1);
        settled = false;
      }
    }
    return settled;
  }

  static bool same_box(const WallOpening& a, const WallOpening& b) {
    for (int k = 0; k < 8; ++k) {
      const Point3 &p = a.corner[k], &q = b.corner[k];
      const double eps = rounding_at(std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}));
      if (std::fabs(p.x - q.x) > eps || std::fabs(p.y - q.y) > eps || std::fabs(p.z - q.z) > eps)
        return false;
    }
    return true;
  }

  // Cuts o in where its box now lies: into its own wall w when the box lies
  // in it, else into another wall of w's layer that holds it, and returns
  // that wall. None, with the most telling reason, when no wall holds it.
  WallElem* place(const WallOpening& o, WallElem& w, int home_face, Refused& why) {
    int past_end = 0;
    auto into = [&](WallElem& x) {
      if (x.layer != w.layer) return false;
      // A wall the same edit carries or stretches gets its outline anew.
      if (&x != &w && (x.mark == 1 || corners_marked(x))) return false;
      const Lies lies = lies_in(o.corner, x);
      if (lies == Lies::TURNED) why = std::max(why, Refused::TURNED);
      if (lies != Lies::IN) return false;
      Change& c = change_of(&x);
      const int face = &x == &w ? home_face : face_for(x, c, w, home_face, all_walls());
      Point3 box[8];
      if (!box_in(o.corner, x, face, box)) return false;
      WallOpening placed = o;
      std::copy(std::begin(box), std::end(box), std::begin(placed.corner));
      // In a wall as thin as its stop is deep, or thinner, it has none.
      if (!opening_stop_fits(placed.stop_depth, length(xy(box[3]) - xy(box[0]))))
        placed.stop_width = placed.stop_depth = 0.0;
      const std::optional<Refused> refused = fit(box, placed, x, face, c);
      if (refused) {
        if (*refused == Refused::PAST_END) ++past_end;
        why = std::max(why, *refused);
        return false;
      }
      c.ops.push_back(placed);
      c.changed = true;
      if (&x != &w) c.received = true;
      return true;
    };
    if (into(w)) return &w;
    double size = 0.0;
    for (const Point3& c : o.corner) size = std::max({size, std::fabs(c.x), std::fabs(c.y)});
    for (std::size_t i : index().near(corner_plan_box(o.corner), rounding_at(size)))
      if (walls_[i] != &w && into(*walls_[i])) return walls_[i];
    // Past the ends of two walls: across where they meet.
    if (why == Refused::PAST_END && past_end > 1) why = Refused::JOINT;
    return nullptr;
  }

  static void commit(WallElem* w, Change& c, bool draw) {
    if (draw) redraw().draw_element(DRAW_ERASE, w);
    w->segments = std::move(c.segs);
    w->openings = std::move(c.ops);
    elem_update_size(*w);
    elem_touch(w);
    drawing_modified = 1;
    if (draw) redraw().draw_element(DRAW_NORMAL, w);
  }

  static constexpr std::size_t NONE = static_cast<std::size_t>(-1);
  // A wall as it was before the move, and its place among the hosts.
  struct Held {
    const WallOpeningsMoved::Held* held;
    std::size_t host = NONE;
  };

  Point3 shift_;
  // Planned before the move: the walls are as they were.
  bool planned_before_;
  std::unordered_map<const WallElem*, Held> held_;
  std::vector<WallElem*> hosts_;
  // Planned changes, the hosts' first in their order, then the others' in
  // the order they were first planned; the deque keeps them in place while
  // more are added.
  std::deque<std::pair<WallElem*, Change>> changes_;
  // Where the others' changes stand.
  std::unordered_map<const WallElem*, std::size_t> at_;
  // Per host that has any, the openings that stay whatever the others do:
  // the reason plus one, 0 for the others.
  std::unordered_map<const WallElem*, std::vector<uint8_t>> forced_;
  std::vector<WallElem*> walls_;
  std::optional<WallIndex> index_;
  std::vector<Refused> refused_;
  int placed_ = 0;
  // Work records reused from host to host.
  WallElem was_;
  std::vector<bool> moved_;
};

}  // namespace

// A placement planned before the move, made after it.
struct WallOpeningsPlan {
  Placement placement;
};

bool opening_stop_fits(double stop_depth, double depth) {
  return !(stop_depth > 0.0 && stop_depth >= depth - ROUNDING * std::max(1.0, depth));
}

WallOpeningsMoved wall_openings_before_move() {
  WallOpeningsMoved out;
  bool marked = false;
  for (ElemHeader* e = elem_list_head; e; e = e->next) {
    auto* w = elem_as<WallElem>(e);
    if (w && holds_moved_openings(*w)) {
      out.walls.push_back({w, w->segments, w->openings});
      continue;
    }
    if (!marked && e->mark == 1) marked = true;
    if (!out.other_points && elem_has_marked_point(e)) out.other_points = true;
    if (w && !out.stretched && w->mark != 1 && corners_marked(*w)) out.stretched = true;
  }
  out.alone = !out.walls.empty() && !marked && !out.other_points;
  return out;
}

bool wall_moved_openings_find_place(WallOpeningsMoved& before, double dx, double dy, double dz) {
  before.plan.reset();
  try {
    Placement placement(before, Point3{dx, dy, dz, 0}, true);
    if (placement.empty()) return true;
    if (!placement.plan()) {
      placement.tell();
      return false;
    }
    before.plan = std::make_shared<WallOpeningsPlan>(WallOpeningsPlan{std::move(placement)});
  } catch (const std::bad_alloc&) {
    // No memory for the look: the move goes ahead and is placed as it can.
  }
  return true;
}

bool wall_place_moved_openings(const WallOpeningsMoved& before, bool draw) {
  if (before.walls.empty()) return true;
  try {
    if (before.plan) return before.plan->placement.commit(draw);
    Placement placement(before, Point3{}, false);
    if (placement.empty()) return false;
    placement.plan();
    return placement.commit(draw);
  } catch (const std::bad_alloc&) {
    // No memory: the walls stay as the move left them, for the re-fit.
    return false;
  }
}

namespace {

// Whether every wall that changes keeps its openings in its own outline
// when the change moves its points; else false after an error box that
// says why.
template <typename Changes, typename Move>
bool walls_keep_openings(Changes changes, Move move) {
  try {
    for (ElemHeader* e = elem_list_head; e; e = e->next) {
      const auto* w = elem_as<WallElem>(e);
      if (!w || w->openings.empty() || !changes(*w)) continue;
      WallElem moved;
      std::copy(std::begin(w->corner), std::end(w->corner), std::begin(moved.corner));
      moved.openings = w->openings;
      for (Point3& p : moved.corner) move(p);
      for (WallOpening& o : moved.openings)
        for (Point3& p : o.corner) move(p);
      if (!wall_openings_fit_corners(moved)) {
        ui().msgbox_error(
            nls_translate("The wall was not stretched: one of its openings would not fit in it any more."));
        return false;
      }
    }
  } catch (const std::bad_alloc&) {
    // No memory for the look: the change goes ahead as it did before.
  }
  return true;
}

}  // namespace

bool wall_stretch_keeps_openings(double dx, double dy, double dz) {
  // A wall moved whole carries its openings along.
  return walls_keep_openings([](const WallElem& w) { return w.mark != 1 && any_marked(w.corner, 8); },
                             [&](Point3& p) {
                               if (p.mark != 1) return;
                               p.x += dx;
                               p.y += dy;
                               p.z += dz;
                             });
}

bool wall_scale_keeps_openings(double x0, double y0, double z0, double fx, double fy, double fz) {
  // The openings' boxes scale with the wall, their stops do not: a box
  // made narrower near the wall's end can leave its stop past it.
  return walls_keep_openings([](const WallElem& w) { return w.mark == 1; },
                             [&](Point3& p) {
                               p.x = x0 + (p.x - x0) * fx;
                               p.y = y0 + (p.y - y0) * fy;
                               p.z = z0 + (p.z - z0) * fz;
                             });
}
