#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <vector>

// Per position a value (an ear's quality), in a tree of eight branches
// per node that gives the largest value, and the first position from a
// given one on whose value exceeds (or reaches) a given one. A node's
// eight branches lie side by side in one cache line, so a look reads
// about log8 n lines, one after the other, where a tree of two branches
// per node reads log2 n.
class QualityTree {
 public:
  // n positions, each of the value none, which is below any asked for.
  void reset(int n, double none) {
    none_ = none;
    n_ = n;
    level_at_.clear();
    level_size_.clear();
    size_t at = 0, count = static_cast<size_t>(std::max(n, 1));
    for (;;) {
      const size_t padded = (count + 7) / 8 * 8;
      level_at_.push_back(at);
      level_size_.push_back(padded);
      at += padded;
      if (count == 1) break;
      count = (count + 7) / 8;
    }
    // Room to start the values on a cache line.
    data_.assign(at + 8, none);
    const size_t line = reinterpret_cast<uintptr_t>(data_.data()) / sizeof(double) % 8;
    base_ = line == 0 ? 0 : 8 - line;
    top_ = static_cast<int>(level_at_.size()) - 1;
  }
  double at(int k) const { return value(0, static_cast<size_t>(k)); }
  // The largest value of all.
  double best() const { return value(top_, 0); }
  void set(int k, double v) {
    size_t i = static_cast<size_t>(k);
    cell(0, i) = v;
    // Up to the first node whose largest stays as it was: those above it
    // do too.
    for (int l = 1; l <= top_; ++l) {
      const double* eight = &cell(l - 1, i & ~size_t{7});
      double m = eight[0];
      for (int e = 1; e < 8; ++e) m = std::max(m, eight[e]);
      i /= 8;
      if (cell(l, i) == m) break;
      cell(l, i) = m;
    }
  }
  // The first position from `from` on whose value exceeds v (or reaches
  // it, with or_equal), or -1.
  int first_where(int from, double v, bool or_equal) const {
    auto fits = [&](double x) { return or_equal ? x >= v : x > v; };
    if (from >= n_) return -1;
    // Up: the rest of the eight at each level, until one fits.
    size_t i = static_cast<size_t>(from);
    int l = 0;
    for (;; ++l) {
      if (i < level_size_[static_cast<size_t>(l)]) {
        const size_t end = (i | 7) + 1;
        while (i < end && !fits(value(l, i))) ++i;
        if (i < end) break;
      }
      if (l == top_) return -1;
      i /= 8;  // from the end of the eight: the next node up
    }
    // Down: the first of the eight that fits, at each level.
    for (; l > 0; --l) {
      i *= 8;
      while (!fits(value(l - 1, i))) ++i;
    }
    return static_cast<int>(i);
  }
  // The largest value from position `from` on.
  double max_from(int from) const {
    double m = none_;
    size_t i = static_cast<size_t>(from);
    for (int l = 0;; ++l) {
      if (i < level_size_[static_cast<size_t>(l)])
        for (const size_t end = (i | 7) + 1; i < end; ++i) m = std::max(m, value(l, i));
      else
        i = (i | 7) + 1;
      if (l == top_) return m;
      i /= 8;
    }
  }

 private:
  double value(int l, size_t i) const { return data_[base_ + level_at_[static_cast<size_t>(l)] + i]; }
  double& cell(int l, size_t i) { return data_[base_ + level_at_[static_cast<size_t>(l)] + i]; }

  double none_ = 0;
  int n_ = 0;
  int top_ = 0;
  size_t base_ = 0;
  std::vector<size_t> level_at_, level_size_;
  std::vector<double> data_;
};
