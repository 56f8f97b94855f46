#include "model/undo.h"

#include <algorithm>
#include <bit>
#include <cstdio>
#include <memory>
#include <new>
#include <utility>
#include <vector>

#include "model/elem.h"
#include "model/ui.h"

UndoStep undo_steps[UNDO_STEPS];
uint8_t undo_used = 0;
uint8_t undo_undone = 0;
uint8_t undo_capacity = UNDO_STEPS;
uint32_t undo_last_mask = 0;
uint8_t undo_with_point_marks = 0;

namespace {

void step_append(UndoStep& step, ElemHeader* e) {
  e->next = nullptr;
  e->previous = step.tail;
  if (step.tail)
    step.tail->next = e;
  else
    step.head = e;
  step.tail = e;
}

void step_free(UndoStep& step) {
  ElemHeader* e = step.head;
  step.head = nullptr;
  step.tail = nullptr;
  while (e) {
    ElemHeader* next = e->next;
    elem_destroy(e);
    e = next;
  }
}

// The records that carry undo bits, each under a slot number kept in the
// record; a slot's generation grows each time its record leaves, so that an
// entry of a step's list names its record only while the generation agrees.
struct Holder {
  ElemHeader* record = nullptr;
  uint32_t generation = 0;
};
struct Held {
  uint32_t slot = 0;
  uint32_t generation = 0;
};
struct Holders {
  std::vector<Holder> slots{Holder{}};  // slot 0 stands for none
  std::vector<uint32_t> free;
  std::vector<Held> by_bit[32];  // the records each bit was given to, entries may be stale
};

// Made once and never destroyed: records freed at exit still leave it.
Holders& holders() {
  static Holders* h = new Holders;
  return *h;
}

// False without memory for it: the record must then not be given bits.
// Entries made before the failure are harmless (a bit the record lacks
// comes off it as nothing).
bool track(ElemHeader* e, uint32_t bits) {
  Holders& h = holders();
  try {
    if (e->undo_slot == 0) {
      uint32_t slot;
      if (!h.free.empty()) {
        slot = h.free.back();
        h.free.pop_back();
      } else {
        h.slots.push_back(Holder{});
        slot = static_cast<uint32_t>(h.slots.size() - 1);
      }
      h.slots[slot].record = e;
      e->undo_slot = slot;
    }
    const Held held{e->undo_slot, h.slots[e->undo_slot].generation};
    for (uint32_t rest = bits; rest != 0; rest &= rest - 1) h.by_bit[std::countr_zero(rest)].push_back(held);
  } catch (const std::bad_alloc&) {
    return false;
  }
  return true;
}

// Takes the bits of mask off every record that carries them: only the
// records those steps were given, whatever the size of the drawing.
void undo_clear_bits(uint32_t mask) {
  Holders& h = holders();
  for (uint32_t rest = mask; rest != 0; rest &= rest - 1) {
    const int bit = std::countr_zero(rest);
    std::vector<Held> list;
    list.swap(h.by_bit[bit]);
    for (const Held& held : list) {
      const Holder& holder = h.slots[held.slot];
      if (holder.generation != held.generation || !holder.record) continue;
      ElemHeader* e = holder.record;
      e->undo_mask &= ~(uint32_t{1} << bit);
      if (e->undo_mask == 0) elem_undo_forget(e);
    }
  }
}

// The records of the list that carry the bit of mask, in list order: found
// among the records the bit was given to, whatever the size of the drawing.
// A step that holds a large part of the drawing finds them by a walk along
// the list instead, sooner than by sorting them.
std::vector<ElemHeader*> in_list_with(uint32_t mask) {
  Holders& h = holders();
  const std::vector<Held>& given = h.by_bit[std::countr_zero(mask)];
  // A record given the bit again after losing it is listed twice; the
  // sorted route names it once.
  return elem_in_list_order(
      given.size(),
      [&](std::size_t i) -> ElemHeader* {
        const Holder& holder = h.slots[given[i].slot];
        return holder.generation == given[i].generation ? holder.record : nullptr;
      },
      [mask](const ElemHeader* e) { return (e->undo_mask & mask) != 0; });
}

void undo_drop_oldest() {
  if (undo_used < UNDO_STEPS) return;
  uint32_t dropped = undo_steps[0].mask;
  step_free(undo_steps[0]);
  for (int i = 1; i < UNDO_STEPS; ++i) undo_steps[i - 1] = undo_steps[i];
  undo_steps[UNDO_STEPS - 1] = UndoStep{};
  undo_used = UNDO_STEPS - 1;
  undo_clear_bits(dropped);
}

uint32_t undo_free_bit() {
  for (int bit = 0; bit < 32; ++bit) {
    uint32_t m = uint32_t{1} << bit;
    bool used = false;
    for (int i = 0; i < undo_used && !used; ++i) used = (undo_steps[i].mask & m) != 0;
    if (!used) return m;
  }
  std::printf("error: no bit found\n");
  return 1;
}

void undo_swap_step(int k) {
  // The list is rebuilt below, partly without unlinking: scans that walk it
  // start over.
  elem_restart_scans();
  UndoStep& step = undo_steps[k];
  ElemHeader* saved = step.head;
  step.head = nullptr;
  step.tail = nullptr;
  bool changed = saved != nullptr;

  for (ElemHeader* e : in_list_with(step.mask)) {
    elem_unlink(e);
    step_append(step, e);
    changed = true;
  }
  while (saved) {
    ElemHeader* next = saved->next;
    elem_link_tail(saved);
    saved = next;
  }
  // The drawing now differs from what was last saved or loaded.
  if (changed) drawing_modified = 1;
}

UndoStep& undo_new_step() {
  undo_drop_oldest();
  UndoStep& step = undo_steps[undo_used];
  step = UndoStep{};
  step.mask = undo_free_bit();
  return step;
}

void undo_step_recorded(const UndoStep& step) {
  ++undo_used;
  undo_last_mask = step.mask;
  ui().undo_button_enable(true);
}

void undo_record_created(int n) {
  UndoStep& step = undo_new_step();
  ElemHeader* e = elem_list_tail;
  // Without memory to keep track of it an element stays out of the step,
  // as one without memory for its copy does below.
  for (int i = 0; i < n && e; ++i, e = e->previous) (void)undo_add_bits(e, step.mask);
  undo_step_recorded(step);
}

// The copies of the marked elements (and of those with marked points when
// undo_with_point_marks is set); with change, they are about to change in
// place, which the list's journal is told.
void undo_record_snapshot(bool change) {
  UndoStep& step = undo_new_step();
  // With no point marked in the list, the marked records are all there is
  // to look at.
  const bool points = undo_with_point_marks && elem_point_marks_maybe;
  std::vector<ElemHeader*> chosen;
  if (points) {
    for (ElemHeader* e = elem_list_head; e; e = e->next)
      if (e->mark == 1 || elem_has_marked_point(e)) chosen.push_back(e);
  } else {
    chosen = elem_marked();
  }
  for (ElemHeader* e : chosen) {
    if (change) elem_touch(e);
    // The element joins the step only once its copy exists: an element that
    // carried the bit without a copy would vanish on undo.
    std::unique_ptr<ElemHeader> copy;
    try {
      copy = e->clone();
    } catch (const std::bad_alloc&) {
      continue;
    }
    if (!undo_add_bits(copy.get(), step.mask) || !undo_add_bits(e, step.mask)) continue;
    copy->mark = 0;
    elem_clear_point_marks(copy.get());
    step_append(step, copy.release());
  }
  undo_step_recorded(step);
}

void undo_clear_all() {
  for (UndoStep& step : undo_steps) {
    step_free(step);
    step = UndoStep{};
  }
  // Only the records the steps were given carry bits: a large drawing
  // loaded at the start is not walked for nothing.
  undo_clear_bits(~uint32_t{0});
  undo_last_mask = 0;
  undo_used = 0;
  undo_undone = 0;
  ui().undo_button_enable(false);
  ui().redo_button_enable(false);
}

// Whether the step of undo_last_mask is the newest one and in force.
bool newest_step_in_force() {
  return undo_used > 0 && undo_undone == 0 && undo_last_mask != 0 &&
         undo_steps[undo_used - 1].mask == undo_last_mask;
}

}  // namespace

void undo_discard_redo() {
  if (undo_undone == 0) return;
  uint32_t masks = 0;
  while (undo_undone > 0) {
    UndoStep& step = undo_steps[undo_used - 1];
    masks |= step.mask;
    step_free(step);
    step = UndoStep{};
    --undo_used;
    --undo_undone;
  }
  undo_clear_bits(masks);
  ui().redo_button_enable(false);
}

void undo_record(int mode, int n) {
  elem_restart_scans();
  undo_discard_redo();
  switch (mode & 0xFF) {
    case UNDO_CLEAR:
      undo_clear_all();
      break;
    case UNDO_CREATED:
      undo_record_created(n);
      break;
    case UNDO_CHANGE:
      undo_record_snapshot(true);
      break;
    case UNDO_DELETE:
      undo_record_snapshot(false);
      break;
    case UNDO_CHANGE_POINTS:
      undo_with_point_marks = 1;
      undo_record_snapshot(true);
      undo_with_point_marks = 0;
      break;
    default:
      break;
  }
}

void undo_step_back() {
  if (undo_undone >= undo_used) {
    std::printf("No undo!\n");
    return;
  }
  ++undo_undone;
  ui().redo_button_enable(true);
  if (undo_undone == undo_used) ui().undo_button_enable(false);
  undo_swap_step(undo_used - undo_undone);
}

void undo_step_forward() {
  if (undo_undone == 0) {
    std::printf("No redo!\n");
    return;
  }
  undo_swap_step(undo_used - undo_undone);
  --undo_undone;
  ui().undo_button_enable(true);
  if (undo_undone == 0) ui().redo_button_enable(false);
}

uint32_t undo_mark_element(ElemHeader* e) {
  // The remembered bit may name a step taken back or discarded, whose bit
  // the next step takes again: a piece given to it would go with that step.
  if (newest_step_in_force()) (void)undo_add_bits(e, undo_last_mask);
  return e->undo_mask;
}

bool undo_save_element(ElemHeader* e) {
  if (!newest_step_in_force()) return false;
  UndoStep& step = undo_steps[undo_used - 1];
  if ((e->undo_mask & step.mask) != 0) return true;  // saved already
  std::unique_ptr<ElemHeader> copy;
  try {
    copy = e->clone();
  } catch (const std::bad_alloc&) {
    return false;
  }
  elem_touch(e);
  if (!undo_add_bits(copy.get(), step.mask) || !undo_add_bits(e, step.mask)) return false;
  copy->mark = 0;
  elem_clear_point_marks(copy.get());
  step_append(step, copy.release());
  return true;
}

void undo_cancel_newest() {
  if (!newest_step_in_force()) return;
  undo_step_back();
  undo_discard_redo();
}

int undo_in_current_step(const ElemHeader* e) { return (e->undo_mask & undo_last_mask) != 0 ? 1 : 0; }

bool undo_add_bits(ElemHeader* e, uint32_t bits) {
  const uint32_t added = bits & ~e->undo_mask;
  if (added == 0) return true;
  if (!track(e, added)) return false;
  e->undo_mask |= added;
  return true;
}

void elem_undo_bits_copied(ElemHeader* copy) {
  copy->undo_slot = 0;
  // A copy that could not be kept track of would carry bits that never
  // come off: the copy fails as it would without memory for itself.
  if (copy->undo_mask != 0 && !track(copy, copy->undo_mask)) throw std::bad_alloc();
}

void elem_undo_forget(ElemHeader* e) {
  if (e->undo_slot == 0) return;
  Holders& h = holders();
  Holder& holder = h.slots[e->undo_slot];
  holder.record = nullptr;
  ++holder.generation;
  // Without memory the slot is not used again, which costs nothing else.
  try {
    h.free.push_back(e->undo_slot);
  } catch (const std::bad_alloc&) {
  }
  e->undo_slot = 0;
}
