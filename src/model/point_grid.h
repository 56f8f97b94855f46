#pragma once

// Numbers of points kept in cubic cells of one size, so that a search for
// the points closer than that size to a point looks at the 27 cells around
// it instead of at every point, wherever the points lie.

#include <bit>
#include <cmath>
#include <cstdint>
#include <unordered_map>
#include <vector>

class PointGrid {
 public:
  explicit PointGrid(double size) : size_(size) {}

  void add(double x, double y, double z, int number) {
    cells_[key(cell(x), cell(y), cell(z))].push_back(number);
  }

  // Calls f(number) for every number kept in the cells around (x, y, z):
  // each kept for a point closer than the size, and some kept for points a
  // little farther. Cell by cell, and in a cell in the order they were kept.
  template <class F>
  void near(double x, double y, double z, F&& f) const {
    double cx[3], cy[3], cz[3];
    const int nx = around(cell(x), cx), ny = around(cell(y), cy), nz = around(cell(z), cz);
    for (int i = 0; i < nx; ++i)
      for (int j = 0; j < ny; ++j)
        for (int k = 0; k < nz; ++k) {
          auto it = cells_.find(key(cx[i], cy[j], cz[k]));
          if (it == cells_.end()) continue;
          for (int r : it->second) f(r);
        }
  }

 private:
  // The cell index floor(v / size), kept as a double: 1e100 m holds no
  // integer type, and cells far out must stay apart all the same, or every
  // point there is a candidate for every other. Below 2^53 cells the index
  // is an exact integer and its neighbours are one less and one more;
  // beyond, neighbouring doubles lie more than a cell apart, so two
  // coordinates closer than a cell are equal and share the cell. Adding
  // zero turns -0 into 0, the cell of 0.
  double cell(double v) const { return std::floor(v / size_) + 0.0; }

  // The cell c and its neighbours, each once: far out c - 1 and c + 1 are
  // c again.
  static int around(double c, double* out) {
    int n = 0;
    for (double d : {c - 1, c, c + 1})
      if (n == 0 || std::bit_cast<uint64_t>(d) != std::bit_cast<uint64_t>(out[n - 1])) out[n++] = d;
    return n;
  }

  static uint64_t mix(uint64_t h) {
    h ^= h >> 30;
    h *= 0xBF58476D1CE4E5B9ull;
    h ^= h >> 27;
    h *= 0x94D049BB133111EBull;
    return h ^ (h >> 31);
  }
  // Cells are kept by a hash of their three indices; two cells sharing one
  // only add candidates, which the caller's distance test sorts out.
  static uint64_t key(double x, double y, double z) {
    return mix(mix(mix(std::bit_cast<uint64_t>(x)) ^ std::bit_cast<uint64_t>(y)) ^
               std::bit_cast<uint64_t>(z));
  }

  double size_;
  std::unordered_map<uint64_t, std::vector<int>> cells_;
};
