#include "display/snap_grid.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <memory>
#include <unordered_map>

namespace {

// An element in more cells than this is kept in one list that every query
// looks through, so that long elements do not fill the grid.
constexpr long MAX_CELLS_PER_ELEMENT = 64;
constexpr int MAX_CELLS_PER_AXIS = 4096;
// Changes the grid takes in before it is built again from the list: this
// many, or a quarter of the elements when that is more.
constexpr std::size_t MIN_CHANGES_BEFORE_REBUILD = 4096;

struct BoxBuilder : PlanBoxGrowing {
  using PlanBoxGrowing::add;
  void add(const Point2& p) { add(p.x, p.y); }
  void add(const Point3& p) { add(p.x, p.y); }
  void add_contours(const std::vector<Point2>& pts) {
    for (const Point2& p : pts)
      if (!point_is_contour_end(p.x, p.y)) add(p);
  }
};

bool overlaps(const PlanBox& b, double xmin, double ymin, double xmax, double ymax) {
  return b.xmin <= xmax && b.xmax >= xmin && b.ymin <= ymax && b.ymax >= ymin;
}

bool finite(const PlanBox& b) {
  return std::isfinite(b.xmin) && std::isfinite(b.xmax) && std::isfinite(b.ymin) && std::isfinite(b.ymax);
}

// The grid is built from the list in steps that can stop at a deadline and
// go on later, so that the hover timer never holds the interface for long:
// measure the list, collect the boxes, count the cells each element covers,
// then fill the cells. A list below the threshold gets no cells at all.
//
// Once built, the grid follows the list: the list's journal tells which
// elements left it or changed in place, and the elements appended since are
// those of a higher order. Each element has a slot, in list order; a slot
// says where its element is filed: in the cells as built, in the cells of
// the overlay (elements appended or changed since), among the wide ones or
// the boxless ones, or nowhere (gone). Entries of a slot that moved on stay
// behind in the cells and are passed over; when there are many of them,
// the grid is built again.
enum class Phase { NONE, LENGTH, COLLECT, COUNT, FILL, SMALL, READY };
enum : uint8_t { GONE = 0, BOXLESS, BUILT, OVERLAY, WIDE };

using Clock = std::chrono::steady_clock;

}  // namespace

struct ElemBoxIndex::Impl {
  explicit Impl(ElemBoxIndex::BoxOf of) : box_of(of) {}
  ElemBoxIndex::BoxOf box_of;
  // While set, follow() notes there the boxes of the elements it finds
  // changed, as filed before and as filed now, and of those appended.
  std::vector<PlanBox>* places = nullptr;
  Phase phase = Phase::NONE;
  uint32_t epoch = 0;
  uint64_t journal_at = 0;  // the journal is taken in up to here
  std::size_t threshold = 0;
  const ElemHeader* next_elem = nullptr;  // where measuring or collecting goes on
  std::size_t length = 0;                 // of the list, measured first
  uint32_t next_o = 0;                    // where counting or filling goes on
  // One slot per element, in list order.
  std::vector<const ElemHeader*> elems;
  std::vector<uint32_t> orders;
  std::vector<PlanBox> boxes;
  std::vector<uint8_t> state;
  std::size_t live = 0;  // slots not GONE (of a small list: its length)
  uint32_t newest = 0;   // of a small list: the order of its last element
  BoxBuilder all;
  double extent_sum = 0.0;
  std::size_t extent_count = 0;
  double x0 = 0.0, y0 = 0.0, cw = 1.0, ch = 1.0;
  int nx = 0, ny = 0;
  std::vector<uint32_t> cell_start;
  std::vector<uint32_t> fill;
  // The elements of each cell, one run per cell. Not a vector: making it
  // must not write every entry at once (the filling writes them, a slice
  // per tick).
  std::unique_ptr<uint32_t[]> items;
  std::size_t items_capacity = 0;
  std::unordered_map<uint32_t, std::vector<uint32_t>> overlay;  // by cell
  std::vector<uint32_t> wide;
  std::vector<uint32_t> boxless;
  bool boxless_sorted = true;
  std::size_t changes = 0;  // slots filed anew or gone since the build
  std::vector<uint32_t> found;
  std::vector<uint32_t> touched;

  void cell_range(const PlanBox& b, int* ix0, int* iy0, int* ix1, int* iy1) {
    auto cell = [](double v, double origin, double size, int n) {
      const double c = std::floor((v - origin) / size);
      if (!(c > 0.0)) return 0;
      if (c >= n - 1) return n - 1;
      return static_cast<int>(c);
    };
    *ix0 = cell(b.xmin, x0, cw, nx);
    *ix1 = cell(b.xmax, x0, cw, nx);
    *iy0 = cell(b.ymin, y0, ch, ny);
    *iy1 = cell(b.ymax, y0, ch, ny);
  }

  // Whether a box is too large for the cells (or has no place in them).
  bool too_wide(const PlanBox& b, int* ix0, int* iy0, int* ix1, int* iy1) {
    if (nx == 0 || !finite(b)) return true;
    cell_range(b, ix0, iy0, ix1, iy1);
    return static_cast<long>(*ix1 - *ix0 + 1) * (*iy1 - *iy0 + 1) > MAX_CELLS_PER_ELEMENT;
  }

  // Cells about twice the spacing of the elements and not smaller than an
  // average element, so that most elements lie in one to four cells.
  void lay_out_cells() {
    const std::size_t n = elems.size();
    if (!all.any) {
      nx = ny = 0;
      return;
    }
    const double w = all.box.xmax - all.box.xmin;
    const double h = all.box.ymax - all.box.ymin;
    double cell = 2.0 * std::sqrt(w * h / static_cast<double>(n));
    if (extent_count > 0) cell = std::max(cell, extent_sum / static_cast<double>(extent_count));
    if (!(cell > 0.0)) cell = std::max(w, h) / static_cast<double>(n);
    if (!(cell > 0.0)) cell = 1.0;
    auto cells_on = [&](double extent) {
      const double c = std::ceil(extent / cell);
      if (!(c >= 1.0)) return 1;
      return c > MAX_CELLS_PER_AXIS ? MAX_CELLS_PER_AXIS : static_cast<int>(c);
    };
    nx = cells_on(w);
    ny = cells_on(h);
    x0 = all.box.xmin;
    y0 = all.box.ymin;
    cw = w > 0.0 ? w / nx : 1.0;
    ch = h > 0.0 ? h / ny : 1.0;
    cell_start.assign(static_cast<std::size_t>(nx) * ny + 1, 0);
  }

  // Starts again. The buffers keep their memory: a large drawing is rebuilt
  // without allocating and faulting in its arrays afresh.
  void restart(std::size_t threshold) {
    phase = Phase::LENGTH;
    epoch = elem_list_epoch;
    journal_at = elem_journal_end;
    this->threshold = threshold;
    next_elem = elem_list_head;
    length = 0;
    next_o = 0;
    elems.clear();
    orders.clear();
    boxes.clear();
    state.clear();
    live = 0;
    newest = 0;
    all = BoxBuilder{};
    extent_sum = 0.0;
    extent_count = 0;
    nx = ny = 0;
    cell_start.clear();
    fill.clear();
    overlay.clear();
    wide.clear();
    boxless.clear();
    boxless_sorted = true;
    changes = 0;
  }

  // How many changes a grid built for n elements takes in before it is built
  // again.
  std::size_t changes_before_rebuild(std::size_t n) { return std::max(MIN_CHANGES_BEFORE_REBUILD, n / 4); }

  // The slot of the element of an order; -1 when the grid has none.
  long slot_of(uint32_t order) {
    const auto it = std::lower_bound(orders.begin(), orders.end(), order);
    if (it == orders.end() || *it != order) return -1;
    return it - orders.begin();
  }

  // Files slot o by its element's box as it is now.
  void file(uint32_t o) {
    PlanBox b;
    const bool has = box_of(elems[o], &b);
    boxes[o] = b;
    if (!has) {
      if (state[o] != BOXLESS) {
        if (!boxless.empty() && boxless.back() >= o) boxless_sorted = false;
        boxless.push_back(o);
      }
      state[o] = BOXLESS;
      return;
    }
    int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
    if (too_wide(b, &ix0, &iy0, &ix1, &iy1)) {
      if (state[o] != WIDE) wide.push_back(o);
      state[o] = WIDE;
      return;
    }
    state[o] = OVERLAY;
    for (int iy = iy0; iy <= iy1; ++iy)
      for (int ix = ix0; ix <= ix1; ++ix)
        overlay[static_cast<uint32_t>(static_cast<std::size_t>(iy) * nx + ix)].push_back(o);
  }

  // Notes the box slot o is filed by, while places are asked for.
  void note(uint32_t o) {
    if (places && state[o] != GONE && state[o] != BOXLESS) places->push_back(boxes[o]);
  }

  // Takes in what happened to the list since the grid last looked. False when
  // the grid has to be built again: the list changed beyond what the journal
  // tells, or so much changed that the cells would serve poorly.
  bool follow() {
    if (epoch != elem_list_epoch || elem_journal_end - journal_at > ELEM_JOURNAL_SIZE) return false;
    touched.clear();
    ElemJournalEntry j;
    for (uint64_t p = journal_at; p < elem_journal_end; ++p) {
      if (!elem_journal_entry(p, &j)) return false;
      const long o = slot_of(j.order);
      if (o < 0 || state[o] == GONE) continue;
      if (j.removed) {
        note(o);
        state[o] = GONE;
        --live;
        ++changes;
      } else {
        touched.push_back(static_cast<uint32_t>(o));
      }
    }
    journal_at = elem_journal_end;
    const std::size_t budget = changes_before_rebuild(live);
    std::sort(touched.begin(), touched.end());
    touched.erase(std::unique(touched.begin(), touched.end()), touched.end());
    for (uint32_t o : touched) {
      if (state[o] == GONE) continue;
      note(o);
      file(o);
      note(o);
      ++changes;
    }

    // The elements appended since: a run at the end of the list.
    const uint32_t last_seen = orders.empty() ? 0 : orders.back();
    const ElemHeader* first = nullptr;
    std::size_t appended = 0;
    for (const ElemHeader* e = elem_list_tail; e && e->order > last_seen; e = e->previous) {
      first = e;
      // Beyond the room made at the build, the slots would be copied whole.
      if (++appended > budget || elems.size() + appended > elems.capacity()) return false;
    }
    for (const ElemHeader* e = first; e; e = e->next) {
      const uint32_t o = static_cast<uint32_t>(elems.size());
      elems.push_back(e);
      orders.push_back(e->order);
      boxes.emplace_back();
      state.push_back(GONE);
      ++live;
      file(o);
      note(o);
      ++changes;
    }
    return changes <= budget;
  }

  // A list below the threshold is only counted: the elements that left it
  // by the journal, those appended since by their order. False when it is
  // no longer small (or the journal no longer tells).
  bool follow_small() {
    if (elem_journal_end - journal_at > ELEM_JOURNAL_SIZE) return false;
    ElemJournalEntry j;
    for (uint64_t p = journal_at; p < elem_journal_end; ++p) {
      if (!elem_journal_entry(p, &j)) return false;
      if (j.removed && j.order <= newest) --live;
    }
    journal_at = elem_journal_end;
    for (const ElemHeader* e = elem_list_tail; e && e->order > newest; e = e->previous) {
      if (++live >= threshold) return false;
    }
    if (elem_list_tail && elem_list_tail->order > newest) newest = elem_list_tail->order;
    return live < threshold;
  }

  // Goes on building until done or, with a deadline, until it has passed.
  // True when done.
  bool advance(const Clock::time_point* deadline) {
    constexpr uint32_t CHECK_EVERY = 64;
    uint32_t work = 0;
    auto out_of_time = [&] { return deadline && ++work % CHECK_EVERY == 0 && Clock::now() >= *deadline; };

    // The length first, so that the arrays are made once at their size, with
    // room for the elements appended before the next build: growing them
    // later would copy them whole within one tick. When they must grow, they
    // grow by half again, since giving back the old ones costs time too.
    while (phase == Phase::LENGTH) {
      if (!next_elem) {
        const std::size_t room = length + changes_before_rebuild(length) + 1;
        auto make_room = [room](auto& v) {
          if (v.capacity() < room) v.reserve(room + room / 2);
        };
        make_room(elems);
        if (length >= threshold) {
          make_room(orders);
          make_room(boxes);
          make_room(state);
        }
        next_elem = elem_list_head;
        phase = Phase::COLLECT;
        break;
      }
      ++length;
      next_elem = next_elem->next;
      if (out_of_time()) return false;
    }

    // Each step's closing work over all cells starts a call of its own, with
    // the whole time of that call before it.
    auto spent = [&] { return deadline && work > 0; };

    while (phase == Phase::COLLECT) {
      const ElemHeader* e = next_elem;
      if (!e) {
        if (spent()) return false;
        if (elems.size() < threshold) {
          phase = Phase::SMALL;
          newest = elems.empty() ? 0 : elems.back()->order;
          break;
        }
        lay_out_cells();
        phase = nx > 0 ? Phase::COUNT : Phase::READY;
        if (nx == 0)
          for (uint32_t o = 0; o < elems.size(); ++o)
            if (state[o] == BUILT) {
              state[o] = WIDE;
              wide.push_back(o);
            }
        break;
      }
      PlanBox b;
      const bool has = box_of(e, &b);
      elems.push_back(e);
      orders.push_back(e->order);
      boxes.push_back(b);
      state.push_back(has ? BUILT : BOXLESS);
      ++live;
      if (!has) boxless.push_back(static_cast<uint32_t>(elems.size() - 1));
      next_elem = e->next;
      if (has && finite(b)) {
        all.add(b.xmin, b.ymin);
        all.add(b.xmax, b.ymax);
        extent_sum += std::max(b.xmax - b.xmin, b.ymax - b.ymin);
        ++extent_count;
      }
      if (out_of_time()) return false;
    }

    const uint32_t n = static_cast<uint32_t>(elems.size());
    if (phase == Phase::COUNT) {
      for (; next_o < n; ++next_o) {
        const uint32_t o = next_o;
        if (state[o] != BUILT) continue;
        int ix0 = 0, iy0 = 0, ix1 = 0, iy1 = 0;
        if (too_wide(boxes[o], &ix0, &iy0, &ix1, &iy1)) {
          state[o] = WIDE;
          wide.push_back(o);
        } else {
          for (int iy = iy0; iy <= iy1; ++iy)
            for (int ix = ix0; ix <= ix1; ++ix) ++cell_start[static_cast<std::size_t>(iy) * nx + ix + 1];
        }
        if (out_of_time()) {
          ++next_o;
          return false;
        }
      }
      if (spent()) return false;
      const std::size_t ncells = cell_start.size() - 1;
      for (std::size_t c = 0; c < ncells; ++c) cell_start[c + 1] += cell_start[c];
      const std::size_t nitems = cell_start[ncells];
      if (items_capacity < nitems) {
        items_capacity = nitems + nitems / 2;
        items.reset(new uint32_t[items_capacity]);
      }
      fill.assign(cell_start.begin(), cell_start.end() - 1);
      next_o = 0;
      phase = Phase::FILL;
    }
    if (phase == Phase::FILL) {
      for (; next_o < n; ++next_o) {
        const uint32_t o = next_o;
        if (state[o] != BUILT) continue;
        int ix0, iy0, ix1, iy1;
        cell_range(boxes[o], &ix0, &iy0, &ix1, &iy1);
        for (int iy = iy0; iy <= iy1; ++iy)
          for (int ix = ix0; ix <= ix1; ++ix) items[fill[static_cast<std::size_t>(iy) * nx + ix]++] = o;
        if (out_of_time()) {
          ++next_o;
          return false;
        }
      }
      phase = Phase::READY;
    }
    return true;
  }

  // Whether what the grid holds still serves the list: a list that was small
  // still is, a build under way saw no change of the list it walks, a ready
  // grid took in the changes since.
  bool current(std::size_t threshold) {
    if (phase == Phase::NONE || this->threshold != threshold || epoch != elem_list_epoch) return false;
    switch (phase) {
      case Phase::SMALL:
        return follow_small();
      case Phase::LENGTH:
      case Phase::COLLECT:
        // An element unlinked meanwhile may be where the walk goes on.
        return journal_at == elem_journal_end;
      case Phase::COUNT:
      case Phase::FILL:
        return true;  // the changes are taken in when the cells are filled
      case Phase::READY:
        return follow();
      case Phase::NONE:
        break;
    }
    return false;
  }

  bool prepare(std::size_t threshold, const Clock::time_point* deadline) {
    if (!current(threshold)) restart(threshold);
    if (!advance(deadline)) return false;
    // A build just done takes in what changed while its cells were filled.
    if (phase == Phase::READY && journal_at != elem_journal_end && !follow()) {
      restart(threshold);
      return advance(deadline);
    }
    return true;
  }

  // Calls take for every slot filed in a cell the window meets (a slot may
  // come more than once).
  template <class Take>
  void scan_cells(double xmin, double ymin, double xmax, double ymax, Take take) {
    if (nx == 0) return;
    int ix0, iy0, ix1, iy1;
    cell_range(PlanBox{xmin, ymin, xmax, ymax}, &ix0, &iy0, &ix1, &iy1);
    for (int iy = iy0; iy <= iy1; ++iy) {
      for (int ix = ix0; ix <= ix1; ++ix) {
        const std::size_t c = static_cast<std::size_t>(iy) * nx + ix;
        for (uint32_t i = cell_start[c]; i < cell_start[c + 1]; ++i) {
          const uint32_t o = items[i];
          if (state[o] == BUILT) take(o);
        }
      }
    }
    if (overlay.empty()) return;
    const std::size_t cells = static_cast<std::size_t>(ix1 - ix0 + 1) * (iy1 - iy0 + 1);
    auto run = [&](const std::vector<uint32_t>& slots) {
      for (uint32_t o : slots)
        if (state[o] == OVERLAY) take(o);
    };
    if (cells <= overlay.size()) {
      for (int iy = iy0; iy <= iy1; ++iy)
        for (int ix = ix0; ix <= ix1; ++ix) {
          const auto it = overlay.find(static_cast<uint32_t>(static_cast<std::size_t>(iy) * nx + ix));
          if (it != overlay.end()) run(it->second);
        }
    } else {
      for (const auto& [c, slots] : overlay) {
        const int ix = static_cast<int>(c % static_cast<uint32_t>(nx));
        const int iy = static_cast<int>(c / static_cast<uint32_t>(nx));
        if (ix >= ix0 && ix <= ix1 && iy >= iy0 && iy <= iy1) run(slots);
      }
    }
  }
};

bool elem_plan_box(const ElemHeader* e, PlanBox* box) {
  BoxBuilder b;
  switch (e->kind) {
    case ELEM_LINE: {
      const auto* l = static_cast<const LineElem*>(e);
      b.add(l->p1);
      b.add(l->p2);
      break;
    }
    case ELEM_ARC: {
      const auto* a = static_cast<const ArcElem*>(e);
      const double r = std::max(std::fabs(a->radius_x), std::fabs(a->radius_y));
      b.add(a->centre.x - r, a->centre.y - r);
      b.add(a->centre.x + r, a->centre.y + r);
      break;
    }
    case ELEM_TEXT:
      b.add(static_cast<const TextElem*>(e)->pos);
      break;
    case ELEM_DIM:
      for (const DimPoint& p : static_cast<const DimElem*>(e)->points) b.add(p.line_point);
      break;
    case ELEM_WALL: {
      const auto* w = static_cast<const WallElem*>(e);
      for (const WallSegment& s : w->segments) {
        b.add(s.start);
        b.add(s.end);
      }
      for (const Point3& c : w->corner) b.add(c);
      break;
    }
    case ELEM_PATTERN:
      b.add_contours(static_cast<const PatternElem*>(e)->points);
      break;
    case ELEM_SPLINE: {
      const auto* s = static_cast<const SplineElem*>(e);
      b.add(s->p0);
      b.add(s->p1);
      b.add(s->p2);
      b.add(s->p3);
      break;
    }
    case ELEM_LINE3D: {
      const auto* l = static_cast<const Line3dElem*>(e);
      b.add(l->p1);
      b.add(l->p2);
      break;
    }
    case ELEM_MESH:
      for (const Point3& v : static_cast<const MeshElem*>(e)->vertices) b.add(v);
      break;
    case ELEM_CAMERA: {
      const auto* c = static_cast<const CameraElem*>(e);
      b.add(c->eye);
      b.add(c->target);
      break;
    }
    case ELEM_ROOM: {
      const auto* r = static_cast<const RoomElem*>(e);
      b.add_contours(r->points);
      b.add(r->label);
      break;
    }
    case ELEM_LIGHT: {
      const auto* l = static_cast<const LightElem*>(e);
      b.add(l->position);
      b.add(l->target);
      break;
    }
  }
  if (b.any) *box = b.box;
  return b.any;
}

ElemBoxIndex::ElemBoxIndex(BoxOf box_of) : impl_(std::make_unique<Impl>(box_of)) {}
ElemBoxIndex::~ElemBoxIndex() = default;

bool ElemBoxIndex::prepare(std::size_t threshold, std::chrono::steady_clock::time_point deadline) {
  return impl_->prepare(threshold, &deadline);
}

void ElemBoxIndex::prepare(std::size_t threshold) { impl_->prepare(threshold, nullptr); }

void ElemBoxIndex::query(double xmin, double ymin, double xmax, double ymax, std::size_t threshold,
                         std::vector<const ElemHeader*>& out) {
  Impl& g = *impl_;
  out.clear();
  g.prepare(threshold, nullptr);
  PlanBox b;
  if (g.phase == Phase::SMALL) {
    for (const ElemHeader* e = elem_list_head; e; e = e->next)
      if (g.box_of(e, &b) && overlaps(b, xmin, ymin, xmax, ymax)) out.push_back(e);
    return;
  }
  g.found.clear();
  auto take = [&](uint32_t o) {
    if (overlaps(g.boxes[o], xmin, ymin, xmax, ymax)) g.found.push_back(o);
  };
  g.scan_cells(xmin, ymin, xmax, ymax, take);
  for (uint32_t o : g.wide)
    if (g.state[o] == WIDE) take(o);
  std::sort(g.found.begin(), g.found.end());
  g.found.erase(std::unique(g.found.begin(), g.found.end()), g.found.end());
  for (uint32_t o : g.found) out.push_back(g.elems[o]);
}

void ElemBoxIndex::query_boxless(std::size_t threshold, std::vector<const ElemHeader*>& out) {
  Impl& g = *impl_;
  out.clear();
  g.prepare(threshold, nullptr);
  PlanBox b;
  if (g.phase == Phase::SMALL) {
    for (const ElemHeader* e = elem_list_head; e; e = e->next)
      if (!g.box_of(e, &b)) out.push_back(e);
    return;
  }
  if (!g.boxless_sorted) {
    std::sort(g.boxless.begin(), g.boxless.end());
    g.boxless.erase(std::unique(g.boxless.begin(), g.boxless.end()), g.boxless.end());
    g.boxless_sorted = true;
  }
  for (uint32_t o : g.boxless)
    if (g.state[o] == BOXLESS) out.push_back(g.elems[o]);
}

bool ElemBoxIndex::follow_changes(std::vector<PlanBox>& places) {
  Impl& g = *impl_;
  places.clear();
  if (g.phase != Phase::READY) return false;
  g.places = &places;
  const bool followed = g.follow();
  g.places = nullptr;
  if (!followed) g.phase = Phase::NONE;
  return followed;
}

bool ElemBoxIndex::ready() const { return impl_->phase == Phase::READY; }

double ElemBoxIndex::built_share() const {
  const Impl& g = *impl_;
  // Collecting the boxes takes most of a build; the cells the rest.
  const double n = static_cast<double>(std::max<std::size_t>(g.elems.size(), 1));
  switch (g.phase) {
    case Phase::NONE:
    case Phase::LENGTH:
      return 0.0;
    case Phase::COLLECT:
      return 0.7 * static_cast<double>(g.elems.size()) /
             static_cast<double>(std::max<std::size_t>(g.length, 1));
    case Phase::COUNT:
      return 0.7 + 0.15 * g.next_o / n;
    case Phase::FILL:
      return 0.85 + 0.15 * g.next_o / n;
    case Phase::SMALL:
    case Phase::READY:
      break;
  }
  return 1.0;
}

void ElemBoxIndex::reset() { *impl_ = Impl(impl_->box_of); }

void ElemBoxIndex::stale(std::vector<const ElemHeader*>& out) const {
  out.clear();
  const Impl& g = *impl_;
  if (g.phase != Phase::READY) return;
  for (std::size_t o = 0; o < g.elems.size(); ++o) {
    if (g.state[o] == GONE) continue;
    PlanBox now;
    const bool has = g.box_of(g.elems[o], &now);
    const bool filed = g.state[o] != BOXLESS;
    const PlanBox& b = g.boxes[o];
    if (has != filed ||
        (has && !(now.xmin == b.xmin && now.ymin == b.ymin && now.xmax == b.xmax && now.ymax == b.ymax)))
      out.push_back(g.elems[o]);
  }
}

namespace {

ElemBoxIndex& plan_index() {
  static ElemBoxIndex* index = new ElemBoxIndex(elem_plan_box);
  return *index;
}

}  // namespace

bool elem_grid_prepare(std::size_t threshold, std::chrono::steady_clock::time_point deadline) {
  return plan_index().prepare(threshold, deadline);
}

void elem_grid_query(double xmin, double ymin, double xmax, double ymax, std::size_t threshold,
                     std::vector<const ElemHeader*>& out) {
  plan_index().query(xmin, ymin, xmax, ymax, threshold, out);
}

void elem_grid_query_boxless(std::size_t threshold, std::vector<const ElemHeader*>& out) {
  plan_index().query_boxless(threshold, out);
}

void elem_grid_reset() { plan_index().reset(); }
