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
  std::vector<double> sizes;
  sizes.reserve(boxes.size());
  for (const Box& b : boxes) sizes.push_back(std::max(b.xmax - b.xmin, b.ymax - b.ymin));
  double side = 0.0;
  if (!sizes.empty()) {
    auto middle = sizes.begin() + static_cast<std::ptrdiff_t>(sizes.size() / 2);
    std::nth_element(sizes.begin(), middle, sizes.end());
    side = *middle;
  }
  if (!(side > 0)) side = std::max(w, h);
  if (!(side > 0)) side = 1.0;  // every box on one point
  // Not many more cells than boxes, however far apart they lie.
  const double most = 4.0 * static_cast<double>(boxes.size()) + 1024.0;
  const double cells = std::ceil(w / side) * std::ceil(h / side);
  if (cells > most) side *= std::sqrt(cells / most);
  nx_ = static_cast<int>(std::clamp(std::ceil(w / side), 1.0, 8192.0));
  ny_ = static_cast<int>(std::clamp(std::ceil(h / side), 1.0, 8192.0));
  cell_w_ = w > 0 ? w / nx_ : 1.0;
  cell_h_ = h > 0 ? h / ny_ : 1.0;
  cells_.resize(static_cast<std::size_t>(nx_) * static_cast<std::size_t>(ny_));
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Span s = span(boxes[i]);
    if ((s.x1 - s.x0 + 1) * (s.y1 - s.y0 + 1) > WIDE_CELLS) {
      wide_.boxes.push_back(i);
      continue;
    }
    for (int y = s.y0; y <= s.y1; ++y)
      for (int x = s.x0; x <= s.x1; ++x) cells_[cell(x, y)].boxes.push_back(i);
  }
  for (Bucket& c : cells_) sort(c);
  sort(wide_);
}

bool BoxGrid::meets_any(const Box& b) const {
  if (meets_in(wide_, b)) return true;
  const Span s = span(b);
  for (int y = s.y0; y <= s.y1; ++y)
    for (int x = s.x0; x <= s.x1; ++x)
      if (meets_in(cells_[cell(x, y)], b)) return true;
  return false;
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

BoxGrid::Span BoxGrid::span(const Box& b) const {
  return {cell_index(b.xmin, all_.xmin, cell_w_, nx_), cell_index(b.ymin, all_.ymin, cell_h_, ny_),
          cell_index(b.xmax, all_.xmin, cell_w_, nx_), cell_index(b.ymax, all_.ymin, cell_h_, ny_)};
}

std::size_t BoxGrid::cell(int x, int y) const {
  return static_cast<std::size_t>(y) * static_cast<std::size_t>(nx_) + static_cast<std::size_t>(x);
}
