#include "model/long_work.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <utility>

#include "model/elem.h"
#include "model/ui.h"

LongWorkTiming long_work_timing;

namespace {

using Clock = std::chrono::steady_clock;

// Steps between two looks at the clock: a look costs more than a step of
// most loops, and a few dozen steps take far less than a tick.
constexpr unsigned STEPS_PER_LOOK = 64;

struct State {
  int depth = 0;  // long works running, nested
  // The interface's thread, which runs the work: loops that run on other
  // threads meanwhile report to nobody.
  std::thread::id owner;
  std::string title;
  Clock::time_point start, last_tick;
  unsigned steps = 0;
  // The item a loop reported last, of how many.
  std::size_t item = 0, items = 0;
  bool open = false;
  bool closed = false;
  bool cancelled = false;
  // The part of the bar the present stage fills, and the share of it
  // shown last.
  double from = 0.0, to = 1.0;
  double shown = 0.0;
};
State state;

// Boxes waiting for an answer, and what waits for them and the long work to end.
int box_waits = 0;
void (*after_busy)() = nullptr;

void resume_when_idle() {
  if (state.depth > 0 || box_waits > 0 || !after_busy) return;
  std::exchange(after_busy, nullptr)();
}

bool passed(Clock::time_point since, Clock::time_point now, int ms) {
  return now - since >= std::chrono::milliseconds(ms);
}

// Opens the box once the moment has passed, shows the fraction at most once
// a tick (or at once when every_tick is false) and asks whether Cancel was
// pressed.
bool look(double fraction, bool every_tick = true) {
  const Clock::time_point now = Clock::now();
  if (!state.open) {
    if (!passed(state.start, now, long_work_timing.moment_ms)) return true;
    ui().gui_progress_open_cancel(state.title.c_str());
    state.open = true;
  } else if (every_tick && !passed(state.last_tick, now, long_work_timing.tick_ms)) {
    return true;
  }
  state.last_tick = now;
  state.shown = fraction;
  ui().gui_progress_update(state.from + (state.to - state.from) * fraction);
  state.cancelled = ui().gui_progress_cancelled();
  return !state.cancelled;
}

void close_box() {
  if (state.open) ui().gui_progress_close();
  state.open = false;
  state.closed = true;
}

}  // namespace

LongWork::LongWork(std::string title) {
  if (state.depth++ > 0) return;
  outermost_ = true;
  state = State{};
  state.depth = 1;
  state.title = std::move(title);
  state.owner = std::this_thread::get_id();
  state.start = Clock::now();
}

LongWork::LongWork(std::string title, Show) : LongWork(std::move(title)) {
  if (!outermost_) return;
  ui().gui_progress_open_cancel(state.title.c_str());
  state.open = true;
  state.last_tick = Clock::now();
  ui().gui_progress_update(0.0);
}

LongWork::~LongWork() {
  if (outermost_) close_box();
  --state.depth;
  resume_when_idle();
}

void LongWork::close() {
  if (outermost_) close_box();
}

bool LongWork::cancelled() const { return state.cancelled; }

namespace {

// Whether a loop on this thread reports to a long work.
bool reporting() { return state.depth > 0 && std::this_thread::get_id() == state.owner; }

}  // namespace

bool long_work_step(std::size_t done, std::size_t total) {
  if (!reporting()) return true;
  state.item = done;
  state.items = total;
  if (state.cancelled || state.closed) return !state.cancelled;
  if (++state.steps < STEPS_PER_LOOK) return true;
  state.steps = 0;
  return look(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0);
}

bool long_work_element(const ElemHeader* e) {
  if (!reporting()) return true;
  // Records get their order as they are linked at the tail, so it grows
  // along the list: the share of orders below e's is near the share of
  // the list before it.
  const uint32_t first = elem_list_head ? elem_list_head->order : 0;
  const uint32_t last = elem_list_tail ? elem_list_tail->order : 0;
  const uint32_t at = e ? e->order : first;
  const bool on =
      last <= first || at < first ? long_work_step(0, 0) : long_work_step(at - first, last - first);
  // Within e, the bar goes on from its share up to the next element's.
  state.item = last <= first || at < first ? 0 : at - first;
  state.items = last <= first || at < first ? 1 : std::size_t{last - first} + 1;
  return on;
}

bool long_work_look(std::size_t done, std::size_t total) {
  if (!reporting()) return true;
  state.item = done;
  state.items = total;
  if (state.cancelled || state.closed) return !state.cancelled;
  return look(total > 0 ? static_cast<double>(done) / static_cast<double>(total) : 0.0);
}

bool long_work_within(double share) {
  if (!reporting()) return true;
  if (state.cancelled || state.closed) return !state.cancelled;
  share = std::clamp(share, 0.0, 1.0);
  // Without a loop around it the item is the whole work.
  if (state.items == 0) return look(share);
  const double at = (static_cast<double>(state.item) + share) / static_cast<double>(state.items);
  return look(std::min(at, 1.0));
}

void long_work_share(double from, double to) {
  if (!reporting()) return;
  state.from = std::clamp(from, 0.0, 1.0);
  state.to = std::clamp(to, state.from, 1.0);
}

bool long_work_look_now() {
  if (!reporting()) return true;
  if (state.cancelled || state.closed) return !state.cancelled;
  // The bar stays where it was: the loops have ended.
  return look(state.shown, false);
}

bool long_work_running() { return reporting(); }

bool long_work_cancelled() { return state.depth > 0 && state.cancelled; }

LongWorkBoxWait::LongWorkBoxWait() { ++box_waits; }

LongWorkBoxWait::~LongWorkBoxWait() {
  --box_waits;
  resume_when_idle();
}

bool long_work_busy() { return state.depth > 0 || box_waits > 0; }

void long_work_after(void (*resume)()) {
  after_busy = resume;
  resume_when_idle();
}
