#pragma once

// Finding the elements near a small window of the plan without walking the
// whole list: a grid over the plan boxes of the elements, built when first
// asked and then kept up to date with the list. The list's journal tells it
// which elements left the list or changed in place, and the elements
// appended since are filed as they come; only when the list changed beyond
// what the journal tells (elem_touch()), or very much of it changed, is the
// grid built again.

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <memory>
#include <vector>

#include "model/elem.h"

// The plan box of every point of e that the plan snap can catch or cross:
// end and outline points, arc squares, texts' insertion points, the points
// of 3D kinds in x and y. False for an element without points.
struct PlanBox {
  double xmin = 0.0, ymin = 0.0, xmax = 0.0, ymax = 0.0;
};
// A plan box grown point by point from none.
struct PlanBoxGrowing {
  PlanBox box;
  bool any = false;
  void add(double x, double y) {
    if (!any) {
      box = {x, y, x, y};
      any = true;
      return;
    }
    box.xmin = std::min(box.xmin, x);
    box.xmax = std::max(box.xmax, x);
    box.ymin = std::min(box.ymin, y);
    box.ymax = std::max(box.ymax, y);
  }
};
bool elem_plan_box(const ElemHeader* e, PlanBox* box);

// A grid over one box of every element, as box_of gives it, that follows
// the list as described above. The snap grid below is one, over the plan
// boxes.
class ElemBoxIndex {
 public:
  // False for an element without a box.
  using BoxOf = bool (*)(const ElemHeader*, PlanBox*);
  explicit ElemBoxIndex(BoxOf box_of);
  ~ElemBoxIndex();
  ElemBoxIndex(const ElemBoxIndex&) = delete;
  ElemBoxIndex& operator=(const ElemBoxIndex&) = delete;

  // As elem_grid_prepare, elem_grid_query and elem_grid_query_boxless.
  bool prepare(std::size_t threshold, std::chrono::steady_clock::time_point deadline);
  // Builds the grid to its end (or takes in the changes) at once.
  void prepare(std::size_t threshold);
  void query(double xmin, double ymin, double xmax, double ymax, std::size_t threshold,
             std::vector<const ElemHeader*>& out);
  void query_boxless(std::size_t threshold, std::vector<const ElemHeader*>& out);
  // Whether the grid is built and holds cells (not a list below the
  // threshold, not a build under way).
  bool ready() const;
  // How far a build under way is (0..1), for a progress bar.
  double built_share() const;
  // Takes in the changes of the list since the grid last did and replaces
  // places with the boxes they concern: of each element that left the list
  // or changed, the box it was filed by and the box it has now, and of each
  // element appended, its box. False when the grid is not ready or cannot
  // tell (the journal does not reach back, or so much changed that it is
  // to be built again): it is then built afresh at the next call.
  bool follow_changes(std::vector<PlanBox>& places);
  // Forgets the grid.
  void reset();
  // Replaces out with the elements whose box now differs from the box they
  // are filed by (or that got or lost a box): changed without the journal
  // being told. Empty when the grid is not ready. A check for tests and
  // debugging: it measures every element.
  void stale(std::vector<const ElemHeader*>& out) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Replaces out with the elements whose plan box meets the window (borders
// included), visible or not, in list order. Below `threshold` elements the
// list is walked instead; the result is the same.
void elem_grid_query(double xmin, double ymin, double xmax, double ymax, std::size_t threshold,
                     std::vector<const ElemHeader*>& out);

// Replaces out with the elements that have no plan box (no points at all),
// in list order; the same threshold as elem_grid_query.
void elem_grid_query_boxless(std::size_t threshold, std::vector<const ElemHeader*>& out);

// Goes on building the grid for the current list until it is ready or the
// deadline has passed. True when queries are quick now (the grid is ready,
// or the list is below the threshold and is walked).
bool elem_grid_prepare(std::size_t threshold, std::chrono::steady_clock::time_point deadline);

// Forgets the grid (tests; the next query builds it again).
void elem_grid_reset();
