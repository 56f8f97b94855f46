#pragma once

// The regions a face's outline encloses where it crosses or touches
// itself. The sides are cut where they cross, and where a corner lies on
// another side; corners at the same place are one point. The pieces
// bound regions that neither cross nor overlap, each with a winding: how
// many times the outline goes round it, anticlockwise counted positive.
// A region is filled where its winding is not zero (the nonzero rule, as
// PostScript, PDF and SVG fill by default): so a figure eight fills both
// its lobes, one each way round, and a star drawn in one stroke fills its
// middle too.
//
// Splitting a face of n corners whose sides cross k times takes about
// (n + k) log(n + k).

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

#include "model/elem.h"

class FaceCrossings {
 public:
  // A point where two sides cross: on the side from corner `side` to the
  // next, at the share t of its length.
  struct Cut {
    int32_t side;
    double t;
    Point2 at;
  };

  // Looks for the places where the closed outline through ring (finite
  // points) crosses or touches itself. progress is told the share done now and then (it may
  // be empty); false from it stops the search and is returned.
  bool find(const std::vector<Point2>& ring, const std::function<bool(double)>& progress);
  // True when two sides cross properly (the outline passes from one side
  // of the other to the other); touching does not count.
  bool crosses() const { return crossing_; }
  // True when the outline is known to neither cross nor touch itself: no
  // place is come to twice, no corner lies on another side, no side runs
  // along another.
  bool simple() const { return simple_; }
  // True when a corner was found on another side, between its ends (after
  // regions(): in any face that is not simple()).
  bool corner_on_side() const { return corner_on_side_; }

  // The filled regions of the ring given to find, after it. Each is a ring of points: a corner's
  // position in the ring (the first of the corners at that place), or
  // ring size + k for cuts()[k]. A ring goes round anticlockwise where
  // the winding is positive, clockwise where it is negative, and may
  // touch itself at a point or run along a bridge and back, never cross.
  struct Region {
    std::vector<int32_t> ring;
    int32_t winding;
  };
  std::vector<Region> regions(const std::vector<Point2>& ring);
  const std::vector<Cut>& cuts() const { return cuts_; }

  // A place and a number (a corner's, later its node's).
  struct Placed {
    double x, y;
    int32_t node;
  };
  // Sorts by x, then y, then number, -0 as 0.
  static void sort_places(std::vector<Placed>& placed);

 private:
  struct Seg {
    int32_t a, b;  // nodes
    int32_t side;
  };
  struct Split {
    int32_t seg;
    double t, u;  // its place along the side, and across
    int32_t node;
  };
  struct Node {
    double lo_x, lo_y, hi_x, hi_y;
    int32_t begin, end, left, right;
  };

  int32_t node_at(const Point2& p, int32_t id);
  static bool goes_once_round(const std::vector<Point2>& ring);
  void prepare(const std::vector<Point2>& ring);
  bool any_meeting(const std::function<bool(double)>& progress);
  bool search(const std::function<bool(double)>& progress);
  bool search_round(const std::function<bool(double)>& progress);
  void cut_into_pieces();
  void sort_splits();
  bool meets(int32_t i, int32_t j) const;
  void build_tree();
  int32_t build_node(int32_t begin, int32_t end);
  void meet(int32_t i, int32_t j);

  int32_t n_ = 0;
  bool crossing_ = false;
  bool simple_ = false;
  bool met_ = false;
  bool corner_on_side_ = false;  // sides met other than at their common corners
  std::vector<Point2> ring_;
  bool searched_ = false;
  bool prepared_ = false;  // the corners' places are sorted
  bool stopped_ = false;   // progress said stop
  std::vector<Point2> node_pt_;
  std::vector<int32_t> node_id_;
  std::vector<int32_t> rank_;  // of each corner's node in the sweep's order
  // The corners' places, sorted, each with its node.
  std::vector<Placed> places_;
  std::vector<Seg> segs_;
  std::vector<Split> splits_;
  std::vector<Cut> cuts_;
  std::vector<Node> tree_;
  std::vector<int32_t> order_, stack_;
  struct Place {
    size_t operator()(const std::pair<double, double>& p) const;
  };
  std::unordered_map<std::pair<double, double>, int32_t, Place> node_of_;
};
