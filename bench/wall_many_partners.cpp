// Many walls standing on the faces of one long wall: Connect -All joins
// each of them to it, and moving the long wall across fits every one of
// them again. The long wall's outline ends up with a gap for each partner;
// the work must grow with the partners, not with their square. Goals, each
// within 1 s: 10,000 partners connected, and the long wall moved.
#include <benchmark/benchmark.h>

#include <cmath>

#include "bench_drawings.h"
#include "building/wall_tools.h"
#include "display/command_buffer.h"
#include "model/defaults.h"
#include "model/elem.h"
#include "model/layers.h"
#include "model/undo.h"
#include "model/wall_outline.h"
#include "tools/edit_tools.h"

namespace {

// One wall of thickness t on the axis (x1,y1)-(x2,y2), 2.7 m high, closed.
void add_wall(double x1, double y1, double x2, double y2, double t) {
  const double dx = x2 - x1, dy = y2 - y1, l = std::hypot(dx, dy);
  const double nx = -dy / l * t / 2, ny = dx / l * t / 2;
  const double c[24] = {x1 - nx, y1 - ny, 0,       x2 - nx, y2 - ny, 0,       x2 + nx, y2 + ny,
                        0,       x1 + nx, y1 + ny, 0,       x1 - nx, y1 - ny, 2.7,     x2 - nx,
                        y2 - ny, 2.7,     x2 + nx, y2 + ny, 2.7,     x1 + nx, y1 + ny, 2.7};
  WallSegment s[4] = {{{c[0], c[1], 0}, {c[3], c[4], 0}},
                      {{c[3], c[4], 0}, {c[6], c[7], 0}},
                      {{c[6], c[7], 0}, {c[9], c[10], 0}},
                      {{c[9], c[10], 0}, {c[0], c[1], 0}}};
  elem_new_wall(0, 3, 0, c, 4, s, 0, nullptr, "Brick", 0, 0, 0, 0, 0, 0, 0);
}

// A long wall of 0.365 m along y = 0, x from 0 to n + 1, drawn first, and
// n walls of 0.115 m, 2 m long, one every metre, ending on its faces:
// alternately on the north face (running north) and on the south face
// (running south). With windows, the long wall has a window 0.6 m wide
// between every tenth pair of partners.
void build(int n, bool windows = false) {
  undo_record(UNDO_CLEAR, 0);
  elem_free_all();
  main_init_defaults();
  bench_drawings::use_staged_fonts();
  add_wall(0, 0, n + 1.0, 0, 0.365);
  for (int i = 0; windows && i < n; i += 10) {
    auto* w = elem_as<WallElem>(elem_list_tail);
    const double a = i + 1.2, b = i + 1.8;
    const Point3 box[8] = {{a, -0.1825, 0.9, 0}, {b, -0.1825, 0.9, 0}, {b, 0.1825, 0.9, 0},
                           {a, 0.1825, 0.9, 0},  {a, -0.1825, 2.1, 0}, {b, -0.1825, 2.1, 0},
                           {b, 0.1825, 2.1, 0},  {a, 0.1825, 2.1, 0}};
    if (opening_cut_wall(box, OPENING_WINDOW, 0, 0.9, 1.2, 0.05, 0.1, 0, w) == w) break;
    w->mark = 1;
    elem_purge_marked();
  }
  for (int i = 0; i < n; ++i) {
    const double x = i + 1.0;
    if (i % 2 == 0)
      add_wall(x, 0.1825, x, 2.1825, 0.115);
    else
      add_wall(x, -0.1825, x, -2.1825, 0.115);
  }
  bench_drawings::show_plan(800, 600);
  cur_layer = 0;
}

// Takes the tool's step back and forgets it, outside the timing.
void undo_outside(benchmark::State& state) {
  state.PauseTiming();
  pending_command = "nop";
  undo_step_back();
  undo_record(UNDO_CLEAR, 0);
  state.ResumeTiming();
}

void BM_ConnectManyWallsToOne(benchmark::State& state) {
  build(static_cast<int>(state.range(0)), state.range(1) != 0);
  for (auto _ : state) {
    tool_wall_connect_all();
    undo_outside(state);
  }
  state.counters["walls"] = elem_count();
}
BENCHMARK(BM_ConnectManyWallsToOne)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Marks the long wall and nothing else. It is the first wall: Connect
// -All appended its new record first of the walls.
void mark_the_long_wall_alone() {
  for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 0;
  for (ElemHeader* e = elem_list_head; e; e = e->next)
    if (elem_as<WallElem>(e)) {
      e->mark = 1;
      return;
    }
}

// The long wall, connected to all its partners, moved 0.1 m north: every
// partner is fitted to its face again.
void BM_MoveWallWithManyPartners(benchmark::State& state) {
  build(static_cast<int>(state.range(0)), state.range(1) != 0);
  tool_wall_connect_all();
  undo_record(UNDO_CLEAR, 0);
  for (auto _ : state) {
    state.PauseTiming();
    mark_the_long_wall_alone();
    state.ResumeTiming();
    bench_drawings::Scripted s;
    s.script.key("s_deffi_ok");
    s.script.click_world(1, 0.5, 0).click_world(1, 0.5, 0.1).key("z_enter").key("p_nop");
    tool_edit_move();
    state.PauseTiming();
    // The partners' ends on the long wall's faces, moved with them.
    int fitted = 0;
    for (ElemHeader* e = elem_list_head; e; e = e->next)
      if (auto* w = elem_as<WallElem>(e))
        for (int k = 0; k < 4; ++k)
          if (std::fabs(w->corner[k].y - 0.2825) < 1e-9 || std::fabs(w->corner[k].y + 0.0825) < 1e-9) {
            ++fitted;
            break;
          }
    state.counters["fitted"] = fitted;
    state.ResumeTiming();
    undo_outside(state);
  }
  state.counters["walls"] = elem_count();
}
// The second argument: with a window between every tenth pair of
// partners, which every joint must leave room for.
BENCHMARK(BM_MoveWallWithManyPartners)
    ->Args({1000, 0})
    ->Args({10000, 0})
    ->Args({1000, 1})
    ->Args({10000, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// The long wall, connected to all its partners, copied 20 m north: the
// partners stay joined to the original, and each is looked at once.
void BM_CopyWallWithManyPartners(benchmark::State& state) {
  build(static_cast<int>(state.range(0)));
  tool_wall_connect_all();
  undo_record(UNDO_CLEAR, 0);
  for (auto _ : state) {
    state.PauseTiming();
    mark_the_long_wall_alone();
    state.ResumeTiming();
    bench_drawings::Scripted s;
    s.script.key("s_deffi_ok");
    s.script.click_world(1, 0.5, 0).click_world(1, 0.5, 20).key("z_enter").key("p_nop");
    tool_edit_copy();
    undo_outside(state);
  }
  state.counters["walls"] = elem_count();
}
BENCHMARK(BM_CopyWallWithManyPartners)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace
