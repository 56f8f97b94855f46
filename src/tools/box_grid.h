#pragma once

// Whether a box meets any of many boxes, asked for many boxes: the boxes on
// a grid of square cells about as large as a typical box (never many more
// cells than boxes), so that each question looks at the boxes in its cells,
// not at all of them. A box over many cells is kept in a bucket of its own.
// Each bucket holds its boxes in the order of their left sides, with the
// furthest right side reached so far, so that a look stops at the boxes
// that end left of the asked box. Boxes meet when they share a point,
// borders included.

#include <cstddef>
#include <vector>

class BoxGrid {
 public:
  struct Box {
    double xmin, ymin, xmax, ymax;
  };

  // all holds every box; boxes must outlive the grid.
  BoxGrid(const std::vector<Box>& boxes, const Box& all);
  bool meets_any(const Box& b) const;

 private:
  static constexpr int WIDE_CELLS = 64;
  struct Span {
    int x0, y0, x1, y1;
  };
  struct Bucket {
    std::vector<std::size_t> boxes;  // by left side
    std::vector<double> reach;       // the furthest right side up to each
  };
  void sort(Bucket& c) const;
  bool meets_in(const Bucket& c, const Box& b) const;
  Span span(const Box& b) const;
  std::size_t cell(int x, int y) const;

  const std::vector<Box>& boxes_;
  Box all_;
  int nx_ = 1, ny_ = 1;
  double cell_w_ = 1.0, cell_h_ = 1.0;
  std::vector<Bucket> cells_;
  Bucket wide_;
};
