#pragma once

// Whether a box meets any of many boxes, asked for many boxes: the boxes on
// grids of cells, the finest about as wide and as high as a typical box
// (never many more cells than boxes), each next one of cells eight times as
// wide and high,
// so that each question looks at the boxes in its cells, not at all of
// them. A box goes to the finest grid where it covers few cells, so long
// boxes are kept by where they lie in both directions. Each cell holds its
// boxes in the order of their left sides, with the furthest right side
// reached so far, so that a look stops at the boxes that end left of the
// asked box; a cell that lies wholly inside the asked box answers by
// holding any box at all, so a large question costs the cells along its
// border. Boxes meet when they share a point, borders included.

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
  static constexpr int WIDE_CELLS = 64;  // most cells of a box on one grid
  static constexpr int COARSER = 8;      // cells of a grid across one of the next
  struct Span {
    int x0, y0, x1, y1;
  };
  struct Bucket {
    std::vector<std::size_t> boxes;  // by left side
    std::vector<double> reach;       // the furthest right side up to each
  };
  struct Level {
    int nx = 1, ny = 1;
    double cell_w = 1.0, cell_h = 1.0;
    std::vector<Bucket> cells;
    // Per corner (x, y) of the cells, the cells holding boxes left of x and
    // below y: (nx + 1) x (ny + 1).
    std::vector<std::size_t> held;
    Span span(const Box& b, const Box& all) const;
    std::size_t cell(int x, int y) const;
    // Cells holding boxes among x0 <= x < x1, y0 <= y < y1.
    std::size_t held_in(int x0, int y0, int x1, int y1) const;
  };
  void sort(Bucket& c) const;
  bool meets_in(const Bucket& c, const Box& b) const;
  bool meets_on(const Level& level, const Box& b) const;

  const std::vector<Box>& boxes_;
  Box all_;
  std::vector<Level> levels_;  // finest first
};
