#pragma once

// Openings moved on their own. The Opening selection marks an opening's
// corners and the outline ends at its gap; a move carries those points, and
// afterwards the opening must find a wall that holds it where it landed.

#include <memory>
#include <vector>

#include "model/elem.h"

struct WallOpeningsPlan;

// Whether a stop of stop_depth fits into an opening whose box reaches depth
// across its wall. One that is as deep as the wall is thick, or deeper,
// does not: the opening then has no stop (width and depth 0), whether it
// is placed there or moved there.
bool opening_stop_fits(double stop_depth, double depth);

// The walls whose openings are about to move without them (some opening
// corners marked, none of the wall's own points), as they are before the
// move. The pointers must stay valid until the placement.
struct WallOpeningsMoved {
  struct Held {
    WallElem* wall;
    std::vector<WallSegment> segments;
    std::vector<WallOpening> openings;
  };
  std::vector<Held> walls;
  // Another element has a marked point.
  bool other_points = false;
  // A wall not marked whole has a marked corner: it is stretched.
  bool stretched = false;
  // Nothing else is marked: no element, no point of another element.
  bool alone = false;
  // Where the openings go, planned before the move.
  std::shared_ptr<WallOpeningsPlan> plan;
};
// Taken from the marks before the move.
WallOpeningsMoved wall_openings_before_move();

// After the move: every moved opening of those walls is taken out of its
// wall's outline where it was and cut in where it now is, into the same wall
// when its box lies in it, else into another wall of the layer in which it
// lies and which the edit neither carries nor stretches (it then belongs to
// that wall). A box lies in a wall when it runs
// along the wall's faces and lies across its thickness somewhere along it;
// it is laid onto the wall's faces, whatever part of the move ran across
// the wall, and takes the wall's thickness, its stop kept at the outer
// face. In its own wall an opening keeps its outer face; in another it
// takes the outer face most of that wall's openings have, or else the face
// on the same side of the wall's direction as in its own wall (turned end
// for end where that changes its side). An opening that fits nowhere stays
// where it was, exactly, and an error box says why. The walls keep their
// joints to other walls; each changes in place within the newest undo step
// (drawn anew with draw, else left for the caller to draw), and the point
// marks of the walls that held moved openings are cleared, so that the
// stretch re-fit leaves them alone: true then; false when the walls stay
// as the move left them (no memory, or no room in the undo step).
bool wall_place_moved_openings(const WallOpeningsMoved& before, bool draw = true);
// Before a move of openings alone (nothing else marked) by (dx, dy, dz):
// whether one of them would leave its place; if none would, false after the
// error boxes that say why: the move would change nothing, and is then not
// made. Otherwise the placement is planned here and only made after the
// move, which must move nothing else.
bool wall_moved_openings_find_place(WallOpeningsMoved& before, double dx, double dy, double dz);

// Before a move of the marked points by (dx, dy, dz): false, after an error
// box that says why, when a wall whose corners would move (a stretch) would
// no longer hold one of its openings in its own outline, which the re-fit
// would drop. The move of that vector is then not made.
bool wall_stretch_keeps_openings(double dx, double dy, double dz);
// The same before a scale of the marked elements about (x0, y0, z0) by
// the factors given: false, after the same error box, when a marked wall
// would no longer hold one of its openings. The scale is then not made.
bool wall_scale_keeps_openings(double x0, double y0, double z0, double fx, double fy, double fz);
