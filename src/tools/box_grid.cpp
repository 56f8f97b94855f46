#include "tools/box_grid.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

bool meets(const BoxGrid::Box& a, const BoxGrid::Box& b) {
  return a.xmin <= b.xmax && b.xmin <= a.xmax && a.ymin <= b.ymax && b.ymin <= a.ymax;
}

// The cell of v on an axis of n cells of size from origin; outside the area
// (or no number) the nearest border cell.
int cell_index(double v, double origin, double size, int n) {
  const double t = std::floor((v - origin) / size);
  if (!(t >= 0)) return 0;
  return t >= n - 1 ? n - 1 : static_cast<int>(t);
}

}  // namespace

BoxGrid::BoxGrid(const std::vector<Box>& boxes, const Box& all) : boxes_(boxes), all_(all) {
  const double w = all.xmax - all.xmin, h = all.ymax - all.ymin;
  // The cells are as wide as a typical box and as high as one, each way on
  // its own: long thin boxes (lines across a site, a few metres high) then
  // share a cell only with boxes near them across their length too, not
  // with every box of a square cell as wide as they are long.
  std::vector<double> sizes;
  sizes.reserve(boxes.size());
  auto median = [&sizes] {
    if (sizes.empty()) return 0.0;
    auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    std::nth_element(sizes.begin(), middle, sizes.end());
    return *middle;
  };
  for (const Box& b : boxes) sizes.push_back(b.xmax - b.xmin);
  double side_x = median();
  sizes.clear();
  for (const Box& b : boxes) sizes.push_back(b.ymax - b.ymin);
  double side_y = median();
  if (!(side_x > 0)) side_x = side_y;
  if (!(side_y > 0)) side_y = side_x;
  if (!(side_x > 0)) side_x = side_y = std::max(w, h);
  if (!(side_x > 0)) side_x = side_y = 1.0;  // every box on one point
  // Not many more cells than boxes, however far apart they lie.
  const double most = 4.0 * static_cast<double>(boxes.size()) + 1024.0;
  const double cells = std::ceil(w / side_x) * std::ceil(h / side_y);
  if (cells > most) {
    side_x *= std::sqrt(cells / most);
    side_y *= std::sqrt(cells / most);
  }
  auto grid = [w, h](int nx, int ny) {
    Level l;
    l.nx = nx;
    l.ny = ny;
    l.cell_w = w > 0 ? w / nx : 1.0;
    l.cell_h = h > 0 ? h / ny : 1.0;
    l.cells.resize(static_cast<std::size_t>(nx) * static_cast<std::size_t>(ny));
    return l;
  };
  levels_.push_back(grid(static_cast<int>(std::clamp(std::ceil(w / side_x), 1.0, 8192.0)),
                         static_cast<int>(std::clamp(std::ceil(h / side_y), 1.0, 8192.0))));
  while (levels_.back().nx > 1 || levels_.back().ny > 1) {
    const Level& finer = levels_.back();
    levels_.push_back(grid((finer.nx + COARSER - 1) / COARSER, (finer.ny + COARSER - 1) / COARSER));
  }
  for (std::size_t i = 0; i < boxes.size(); ++i)
    for (std::size_t k = 0; k < levels_.size(); ++k) {
      Level& l = levels_[k];
      const Span s = l.span(boxes[i], all_);
      const long long covered = static_cast<long long>(s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1);
      if (covered > WIDE_CELLS && k + 1 < levels_.size()) continue;
      for (int y = s.y0; y <= s.y1; ++y)
        for (int x = s.x0; x <= s.x1; ++x) l.cells[l.cell(x, y)].boxes.push_back(i);
      break;
    }
  for (Level& l : levels_) {
    for (Bucket& c : l.cells) sort(c);
    const std::size_t row = static_cast<std::size_t>(l.nx) + 1;
    l.held.assign(row * (static_cast<std::size_t>(l.ny) + 1), 0);
    for (int y = 0; y < l.ny; ++y)
      for (int x = 0; x < l.nx; ++x) {
        const std::size_t at = (static_cast<std::size_t>(y) + 1) * row + static_cast<std::size_t>(x) + 1;
        l.held[at] = l.held[at - 1] + l.held[at - row] - l.held[at - row - 1] +
                     (l.cells[l.cell(x, y)].boxes.empty() ? 0 : 1);
      }
  }
}

bool BoxGrid::meets_any(const Box& b) const {
  // No number meets nothing; the cells could not tell.
  if (std::isnan(b.xmin) || std::isnan(b.ymin) || std::isnan(b.xmax) || std::isnan(b.ymax)) return false;
  for (const Level& l : levels_)
    if (l.held.back() > 0 && meets_on(l, b)) return true;
  return false;
}

// A cell inside b (not on the border of b's cells) that holds a box: the box
// reaches into the cell, which b covers, so they meet. Otherwise the boxes
// of the cells along the border are looked at.
bool BoxGrid::meets_on(const Level& l, const Box& b) const {
  const Span s = l.span(b, all_);
  if (s.x1 - s.x0 >= 2 && s.y1 - s.y0 >= 2 && l.held_in(s.x0 + 1, s.y0 + 1, s.x1, s.y1) > 0) return true;
  auto strip = [&](int x0, int y0, int x1, int y1) {  // cells x0..x1, y0..y1
    if (x0 > x1 || y0 > y1 || l.held_in(x0, y0, x1 + 1, y1 + 1) == 0) return false;
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x)
        if (meets_in(l.cells[l.cell(x, y)], b)) return true;
    return false;
  };
  return strip(s.x0, s.y0, s.x1, s.y0) || (s.y1 > s.y0 && strip(s.x0, s.y1, s.x1, s.y1)) ||
         strip(s.x0, s.y0 + 1, s.x0, s.y1 - 1) || (s.x1 > s.x0 && strip(s.x1, s.y0 + 1, s.x1, s.y1 - 1));
}

void BoxGrid::sort(Bucket& c) const {
  std::sort(c.boxes.begin(), c.boxes.end(),
            [this](std::size_t a, std::size_t b) { return boxes_[a].xmin < boxes_[b].xmin; });
  c.reach.resize(c.boxes.size());
  double reach = -std::numeric_limits<double>::infinity();
  for (std::size_t j = 0; j < c.boxes.size(); ++j)
    c.reach[j] = reach = std::max(reach, boxes_[c.boxes[j]].xmax);
}

// The boxes that start left of b's right side, from the nearest on, as long
// as any of them still reaches b's left side.
bool BoxGrid::meets_in(const Bucket& c, const Box& b) const {
  auto end = std::upper_bound(c.boxes.begin(), c.boxes.end(), b.xmax,
                              [this](double x, std::size_t i) { return x < boxes_[i].xmin; });
  for (auto j = static_cast<std::size_t>(end - c.boxes.begin()); j > 0; --j) {
    if (c.reach[j - 1] < b.xmin) return false;
    if (meets(boxes_[c.boxes[j - 1]], b)) return true;
  }
  return false;
}

BoxGrid::Span BoxGrid::Level::span(const Box& b, const Box& all) const {
  return {cell_index(b.xmin, all.xmin, cell_w, nx), cell_index(b.ymin, all.ymin, cell_h, ny),
          cell_index(b.xmax, all.xmin, cell_w, nx), cell_index(b.ymax, all.ymin, cell_h, ny)};
}

std::size_t BoxGrid::Level::cell(int x, int y) const {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(nx) + static_cast<std::size_t>(x);
}

std::size_t BoxGrid::Level::held_in(int x0, int y0, int x1, int y1) const {
  const std::size_t row = static_cast<std::size_t>(nx) + 1;
  auto at = [row](int x, int y) { return static_cast<std::size_t>(y) * row + static_cast<std::size_t>(x); };
  return held[at(x1, y1)] - held[at(x0, y1)] - held[at(x1, y0)] + held[at(x0, y0)];
}
