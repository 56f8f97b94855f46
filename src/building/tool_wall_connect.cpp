// Connecting walls that meet: each wall loses the outline segment that lies
// on a side of the other, and its face is continued to the other wall's
// corners, so that the plan shows one outline around both. Walls that
// overlap each keep what lies outside the other.

#include <algorithm>
#include <memory>

#include "building/tool_wall_common.h"
#include "display/draw.h"
#include "model/geom.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/ui.h"
#include "model/undo.h"
#include "model/wall_index.h"
#include "model/wall_overlap.h"
#include "tools/tool_common.h"

namespace {

// The walls of the current layer in list order.
std::vector<WallElem*> layer_walls() {
  std::vector<WallElem*> out;
  ElemHeader* it;
  for (ElemHeader* e = elem_first(&it); e; e = elem_next(&it))
    if (auto* w = elem_as<WallElem>(e); w && w->layer == cur_layer) out.push_back(w);
  return out;
}

// Why two walls that meet were left apart: a joint there would open the
// outline of one into the gap of the other's opening.
const char* const BLOCKED_TEXT =
    nls_mark("The walls were not connected: an opening lies where they meet. Both stay closed there.");
const char* const SOME_BLOCKED_TEXT =
    nls_mark("Some walls were not connected: an opening lies where they meet. They stay closed there.");
// Why a wall that lies wholly within another was left as it is: its whole
// outline would go, and nothing would show that it is there.
const char* const NESTED_TEXT =
    nls_mark("The walls were not connected: one lies wholly within the other. Both stay as they are.");
const char* const SOME_NESTED_TEXT =
    nls_mark("Some walls were not connected: one lies wholly within another. They stay as they are.");

bool nested(const WallElem& a, const WallElem& b) {
  return wall_pair_apart(a, b) == 0 && wall_plan_overlap(a, b) == WallOverlap::NESTED;
}

// Records one change step holding every wall of the list.
void record_change(const std::vector<WallElem*>& ws) {
  for (WallElem* w : ws) w->mark = 1;
  undo_record(UNDO_CHANGE, 0);
  for (WallElem* w : ws) w->mark = 0;
}

}  // namespace

void wall_connect_to(WallElem* a, WallElem* b) {
  std::optional<std::vector<WallSegment>> segs = wall_connected_outline(*a, *b);
  if (!segs) return;
  draw_element(DRAW_ERASE, a);
  std::unique_ptr<ElemHeader> copy = a->clone();
  auto* n = static_cast<WallElem*>(copy.get());
  n->mark = 0;
  elem_clear_point_marks(n);
  n->segments = std::move(*segs);
  elem_adopt(std::move(copy));
  draw_last_element(DRAW_NORMAL);
  undo_mark_element(elem_list_tail);
  a->mark = 1;
}

void tool_wall_connect() {
  InputRequest r;
  for (;;) {
    WallElem* first = wall_pick_until(r, nls_mark("1st Wall:"), WallPickRule::ANY);
    if (!first) return;
    WallElem* second = nullptr;
    {
      ToolHighlight lit(first);
      second = wall_pick_until(r, nls_mark("2nd Wall:"), WallPickRule::ANY, first);
    }
    if (!second) return;
    if (wall_joint_blocked_by_opening(*first, *second)) {
      ui().msgbox_error(nls_translate(BLOCKED_TEXT));
      continue;
    }
    if (nested(*first, *second)) {
      ui().msgbox_error(nls_translate(NESTED_TEXT));
      continue;
    }
    record_change({first, second});
    WallTouchRepair repair;
    repair.add(*first);
    repair.add(*second);
    {
      ToolCursorOff off;
      // The second call sees the first wall's old record, which has the same corners.
      wall_connect_to(first, second);
      wall_connect_to(second, first);
    }
    elem_purge_marked();
    repair.draw_touching();
  }
}

void tool_wall_connect_all() {
  const std::vector<WallElem*> ws = layer_walls();
  // Each wall in turn is connected to every other wall of the same pen: first
  // to those after it in the list, then to those before it. Only the other
  // walls' corners count, so the turns can all work on the old records.
  // Walls that do not come within the connection's reach of each other
  // are never connected: each wall asks the grid for those near it, taken
  // in the same order.
  const std::size_t n = ws.size();
  const WallIndex index(ws);
  std::vector<std::vector<WallSegment>> outlines(n);
  bool blocked = false, nest = false;
  for (std::size_t i = 0; i < n; ++i) {
    const WallElem& w = *ws[i];
    std::vector<std::size_t> near = index.near(w, 0.01);
    // After it in the list first, then from the list's start.
    std::stable_partition(near.begin(), near.end(), [i](std::size_t j) { return j > i; });
    WallOutlineJoin join(w, w.segments, near.size());
    for (std::size_t j : near) {
      if (j == i) continue;
      const WallElem& partner = *ws[j];
      if (partner.pen != w.pen) continue;
      if (nested(w, partner)) {
        nest = true;
        continue;
      }
      if (!join.propose(partner)) continue;
      if (wall_joint_blocked_by_opening(w, partner)) {
        blocked = true;
        continue;
      }
      join.commit();
    }
    outlines[i] = join.outline();
  }
  bool changed = false;
  for (std::size_t i = 0; i < n && !changed; ++i) changed = !wall_same_outline(outlines[i], ws[i]->segments);
  if (!changed) {
    if (blocked) ui().msgbox_error(nls_translate(SOME_BLOCKED_TEXT));
    if (nest) ui().msgbox_error(nls_translate(SOME_NESTED_TEXT));
    if (!blocked && !nest)
      ui().msgbox_message(nls_translate("Message"), nls_translate(nls_mark("No walls to connect")));
    return;
  }
  record_change(ws);
  // The connected walls follow all other elements, in the order of their turns.
  for (std::size_t i = 0; i < n; ++i) {
    elem_append_copy(ws[i]);
    auto* w = static_cast<WallElem*>(elem_list_tail);
    w->mark = 0;
    w->segments = std::move(outlines[i]);
    elem_update_size(*w);
    undo_mark_element(w);
  }
  for (WallElem* w : ws) w->mark = 1;
  elem_purge_marked();
  view_redraw();
  if (blocked) ui().msgbox_error(nls_translate(SOME_BLOCKED_TEXT));
  if (nest) ui().msgbox_error(nls_translate(SOME_NESTED_TEXT));
}
