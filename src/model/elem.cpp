/*
 * Keeps the drawing's element records in a doubly linked list, takes their memory from a pool
 * sorted by size, keeps an unordered set of the marked records, and writes each link change into a
 * ring journal. Every elem_new_* function builds a record with make_record, and elem_adopt then
 * sets its stored size and links it at the tail. At the tail it gets the next order number and
 * joins the marked set if marked. Removal runs the other way: elem_unlink writes to the journal,
 * unhooks the record and takes it out of the set, then release frees it through the pool. The
 * globals at the top are shared with the rest of the program so that readers can notice changes.
 */
#include "model/elem.h"

#include <sanitizer/asan_interface.h>
#include <sys/mman.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <utility>
#include <vector>

#include "model/elem_points.h"
#include "model/undo.h"

ElemHeader* elem_list_head = nullptr;
ElemHeader* elem_list_tail = nullptr;
// Set to 1 by elem_adopt and by elem_purge_marked when it removed something; nothing in this file
// sets it back to 0.
int drawing_modified = 0;
int guide_mode = 0;
// Bumped by every unlink, release, purge, touch, restart and free-all, so a scan that saw an older
// value must start again.
uint32_t elem_list_generation = 0;
// Counts every entry ever written; the ring slot of entry p is p % ELEM_JOURNAL_SIZE.
uint64_t elem_journal_end = 0;
// Bumped when order numbers are given out anew, by elem_free_all and by elem_touch() without a
// record.
uint32_t elem_list_epoch = 0;
// This file only ever sets it to 1: when a linked record has a marked point, when the marked set
// is swapped, or when all records are freed.
uint8_t elem_point_marks_maybe = 1;

namespace {

// Sizes of the stored parts, as the file chunks hold them.
constexpr uint32_t DIM_POINT_BYTES = 80;
constexpr uint32_t WALL_SEGMENT_BYTES = 32;
constexpr uint32_t WALL_OPENING_BYTES = 227;
constexpr uint32_t POINT2_BYTES = 16;
constexpr uint32_t POINT3_BYTES = 24;

// The narrowing casts keep only the low bits, so pen 300 is stored as 44 and a layer above 65535
// wraps.
template <class T>
std::unique_ptr<T> make_record(int layer, int pen, int line_type) {
  auto e = std::make_unique<T>();
  e->layer = static_cast<uint16_t>(layer);
  e->pen = static_cast<uint8_t>(pen);
  e->line_type = static_cast<uint8_t>(line_type);
  return e;
}

// A null array or n <= 0 does nothing. The caller's own array is changed, before it is copied into
// the record.
void clear_marks(Point2* p, int n) {
  for (int i = 0; p && i < n; ++i) p[i].mark = 0;
}
void clear_marks(Point3* p, int n) {
  for (int i = 0; p && i < n; ++i) p[i].mark = 0;
}

// The element pool. Blocks are aligned to their size so that the system can
// back each with one large page. A freed record goes onto the free list of
// its size and is handed out again to the next record of that size; when no
// record is left at all, every block but one goes back.
constexpr std::size_t POOL_BLOCK = std::size_t{2} << 20;
// Small records are rounded up to a class of 16-byte steps: 40 bytes is class 3 and takes 48.
constexpr std::size_t POOL_GRAIN = 16;
constexpr std::size_t POOL_LARGEST = 512;  // larger records come from the heap

// free_list[c] heads a chain of freed slots of c * 16 bytes, each slot's first bytes holding the
// next. live counts only records taken from the blocks, not the heap records over POOL_LARGEST.
struct RecordPool {
  std::vector<void*> blocks;
  unsigned char* bump = nullptr;  // the unused rest of the newest block
  std::size_t bump_left = 0;
  void* free_list[POOL_LARGEST / POOL_GRAIN + 1] = {};
  std::size_t live = 0;
};

RecordPool& pool() {
  static RecordPool* p = new RecordPool;  // never destroyed: records may outlive static destruction
  return *p;
}

// Poisoning the whole block makes AddressSanitizer report any touch of bytes not yet handed out;
// without that tool the macros do nothing.
void pool_start_block(RecordPool& p, void* block) {
  p.bump = static_cast<unsigned char*>(block);
  p.bump_left = POOL_BLOCK;
  ASAN_POISON_MEMORY_REGION(block, POOL_BLOCK);
}

// A freed slot of the same class is reused first. Otherwise the slot is cut from the newest block,
// and when that block's rest is too small, its rest is abandoned for a fresh block.
void* pool_take(std::size_t size) {
  if (size > POOL_LARGEST) return ::operator new(size);
  RecordPool& p = pool();
  // For size 100: cls is (100 + 15) / 16 = 7 and bytes is 112.
  const std::size_t cls = (size + POOL_GRAIN - 1) / POOL_GRAIN, bytes = cls * POOL_GRAIN;
  void* r = p.free_list[cls];
  if (r) {
    ASAN_UNPOISON_MEMORY_REGION(r, bytes);
    p.free_list[cls] = *static_cast<void**>(r);
  } else {
    if (p.bump_left < bytes) {
      // Growing the vector before the block is taken means push_back cannot fail with the block
      // already allocated and unrecorded.
      p.blocks.reserve(p.blocks.size() + 1);
      void* block = std::aligned_alloc(POOL_BLOCK, POOL_BLOCK);
      if (!block) throw std::bad_alloc();
      ::madvise(block, POOL_BLOCK, MADV_HUGEPAGE);
      p.blocks.push_back(block);
      pool_start_block(p, block);
    }
    r = p.bump;
    p.bump += bytes;
    p.bump_left -= bytes;
    ASAN_UNPOISON_MEMORY_REGION(r, bytes);
  }
  ++p.live;
  return r;
}

// size must be the one the slot was taken with, so that it lands in the same class.
void pool_give(void* r, std::size_t size) {
  if (size > POOL_LARGEST) {
    ::operator delete(r);
    return;
  }
  RecordPool& p = pool();
  const std::size_t cls = (size + POOL_GRAIN - 1) / POOL_GRAIN;
  *static_cast<void**>(r) = p.free_list[cls];
  p.free_list[cls] = r;
  ASAN_POISON_MEMORY_REGION(r, cls * POOL_GRAIN);
  // When the last pooled record goes, every block but the first is freed. The free lists are
  // emptied, because they may point into freed blocks, and the first block is reused from its
  // start.
  if (--p.live > 0) return;
  for (std::size_t i = 1; i < p.blocks.size(); ++i) std::free(p.blocks[i]);
  p.blocks.resize(1);
  for (void*& f : p.free_list) f = nullptr;
  pool_start_block(p, p.blocks[0]);
}

// A ring: once more than ELEM_JOURNAL_SIZE entries are written, the oldest are overwritten.
ElemJournalEntry journal[ELEM_JOURNAL_SIZE];
uint32_t next_order = 1;

// Each entry holds the record's order, its kind and whether it was removed (1) or only touched
// (0).
void note(const ElemHeader* e, uint8_t removed) {
  journal[elem_journal_end % ELEM_JOURNAL_SIZE] = {e->order, e->kind, removed};
  ++elem_journal_end;
}

// The records of the list with a mark other than 0, each at the place its
// marked_slot names. Made once and never destroyed: records freed at exit
// still leave it.
std::vector<ElemHeader*>& marked_set() {
  static auto* s = new std::vector<ElemHeader*>;
  return *s;
}

// marked_slot is the 1-based place in the set, and 0 means absent, so a second join does nothing.
// A set of 2 gives the joiner slot 3.
void marked_join(ElemHeader* e) {
  if (e->marked_slot != 0) return;
  std::vector<ElemHeader*>& s = marked_set();
  s.push_back(e);
  e->marked_slot = static_cast<uint32_t>(s.size());
}

// Removal in constant time: the last record moves into the hole. If slot 2 of 5 leaves, the record
// from slot 5 now sits at slot 2. When e is itself last, it is written over itself, popped, and
// its slot cleared.
void marked_leave(ElemHeader* e) {
  if (e->marked_slot == 0) return;
  std::vector<ElemHeader*>& s = marked_set();
  ElemHeader* last = s.back();
  s[e->marked_slot - 1] = last;
  last->marked_slot = e->marked_slot;
  s.pop_back();
  e->marked_slot = 0;
}

// Does not unlink: the caller must unlink first, or, as elem_free_all does, drop the whole list.
void release(ElemHeader* e) {
  ++elem_list_generation;
  e->kind = ELEM_FREED;
  delete e;
}

}  // namespace

// Any record deleted, linked or not, drops its undo tracking and leaves the marked set, so the set
// never keeps a freed pointer.
ElemHeader::~ElemHeader() {
  if (undo_slot != 0) elem_undo_forget(this);
  marked_leave(this);
}

// Every field but the undo slot: the copy is another record, which the undo
// module knows nothing of until clone() or an undo step tells it.
ElemHeader::ElemHeader(const ElemHeader& other)
    : ElemMarkState(other),
      next(other.next),
      previous(other.previous),
      kind(other.kind),
      layer(other.layer),
      undo_mask(other.undo_mask),
      size(other.size),
      group(other.group),
      pen(other.pen),
      line_type(other.line_type),
      order(other.order) {}

// mark is copied, but in_list and marked_slot stay as they were.
ElemHeader& ElemHeader::operator=(const ElemHeader& other) {
  if (this == &other) return *this;
  const uint32_t had = undo_mask;
  next = other.next;
  previous = other.previous;
  kind = other.kind;
  mark = other.mark;
  layer = other.layer;
  undo_mask = other.undo_mask;
  size = other.size;
  group = other.group;
  pen = other.pen;
  line_type = other.line_type;
  order = other.order;
  // Bits the record did not carry before are kept track of as any others.
  if ((undo_mask & ~had) != 0) {
    const uint32_t all = undo_mask;
    undo_mask = had;
    if (!undo_add_bits(this, all & ~had)) throw std::bad_alloc();
  }
  return *this;
}

// Every record type built on ElemHeader takes its memory from the pool. The sized delete below
// gets back the size used here.
void* ElemHeader::operator new(std::size_t size) { return pool_take(size); }

void ElemHeader::operator delete(void* p, std::size_t size) noexcept { pool_give(p, size); }

// Bytes of a kind's fixed part in the file; a kind not listed gives 0.
uint32_t elem_fixed_size(ElemKind kind) {
  switch (kind) {
    case ELEM_LINE:
      return 38;
    case ELEM_ARC:
      return 62;
    case ELEM_TEXT:
      return 92;
    case ELEM_DIM:
      return 84;
    case ELEM_WALL:
      return 295;
    case ELEM_PATTERN:
      return 101;
    case ELEM_SPLINE:
      return 70;
    case ELEM_LINE3D:
      return 54;
    case ELEM_MESH:
      return 55;
    case ELEM_CAMERA:
      return 66;
    case ELEM_ROOM:
      return 283;
    case ELEM_LIGHT:
      return 104;
  }
  return 0;
}

// The fixed part plus each item's bytes. A wall with 2 segments and 1 opening is 295 + 64 + 227 =
// 586. The text "AB" is 92 + 2 + 1 = 95, with one byte for its end.
uint32_t elem_compute_size(const ElemHeader& e) {
  uint32_t size = elem_fixed_size(e.kind);
  switch (e.kind) {
    case ELEM_TEXT:
      size += static_cast<uint32_t>(static_cast<const TextElem&>(e).text.size()) + 1;
      break;
    case ELEM_DIM:
      size += DIM_POINT_BYTES * static_cast<uint32_t>(static_cast<const DimElem&>(e).points.size());
      break;
    case ELEM_WALL: {
      const auto& w = static_cast<const WallElem&>(e);
      size += WALL_SEGMENT_BYTES * static_cast<uint32_t>(w.segments.size()) +
              WALL_OPENING_BYTES * static_cast<uint32_t>(w.openings.size());
      break;
    }
    case ELEM_PATTERN:
      size += POINT2_BYTES * static_cast<uint32_t>(static_cast<const PatternElem&>(e).points.size());
      break;
    case ELEM_ROOM:
      size += POINT2_BYTES * static_cast<uint32_t>(static_cast<const RoomElem&>(e).points.size());
      break;
    case ELEM_MESH: {
      const auto& m = static_cast<const MeshElem&>(e);
      // For a mesh with 2 faces, 4 vertices and 6 indices: 55 + 8 + 96 + 24 = 183.
      size += 4 * static_cast<uint32_t>(m.face_sizes.size()) +
              POINT3_BYTES * static_cast<uint32_t>(m.vertices.size()) +
              4 * static_cast<uint32_t>(m.indices.size());
      break;
    }
    case ELEM_LINE:
    case ELEM_ARC:
    case ELEM_SPLINE:
    case ELEM_LINE3D:
    case ELEM_CAMERA:
    case ELEM_LIGHT:
      break;
  }
  return size;
}

void elem_update_size(ElemHeader& e) { e.size = elem_compute_size(e); }

// p is an absolute position. Only the last ELEM_JOURNAL_SIZE entries before elem_journal_end can
// be read; a position not yet written or already overwritten gives false.
bool elem_journal_entry(uint64_t p, ElemJournalEntry* out) {
  if (p >= elem_journal_end || elem_journal_end - p > ELEM_JOURNAL_SIZE) return false;
  *out = journal[p % ELEM_JOURNAL_SIZE];
  return true;
}

// A marked record outside the list does not join the set now; elem_link_tail joins it when it is
// linked. Clearing a mark leaves the set whether the record is linked or not.
void elem_mark_changed(ElemHeader* e, bool marked) {
  if (marked && e->in_list)
    marked_join(e);
  else if (!marked)
    marked_leave(e);
}

// The result is in list order with no repeats. Candidates may be null, unlinked or repeated.
std::vector<ElemHeader*> elem_in_list_order(std::size_t n,
                                            const std::function<ElemHeader*(std::size_t)>& candidate,
                                            const std::function<bool(const ElemHeader*)>& keep) {
  std::vector<ElemHeader*> out;
  // A large part of the drawing: a walk along the list finds it in order
  // sooner than sorting it by the records' numbers, each read from another
  // place in memory.
  if (n >= 4096 && n > elem_records_live() / 16) {
    for (ElemHeader* e = elem_list_head; e; e = e->next)
      if (keep(e)) out.push_back(e);
    return out;
  }
  // Each record's number read once, then sorted in one place.
  std::vector<std::pair<uint32_t, ElemHeader*>> found;
  found.reserve(n);
  for (std::size_t i = 0; i < n; ++i) {
    ElemHeader* e = candidate(i);
    if (e && e->in_list && keep(e)) found.emplace_back(e->order, e);
  }
  // Order numbers grow along the list, so sorting by them gives list order; unique drops repeats,
  // which are equal pairs.
  std::sort(found.begin(), found.end());
  found.erase(std::unique(found.begin(), found.end()), found.end());
  out.reserve(found.size());
  for (const auto& f : found) out.push_back(f.second);
  return out;
}

// Only records with mark 1; the set also holds records with other non-zero marks.
std::vector<ElemHeader*> elem_marked() {
  const std::vector<ElemHeader*>& set = marked_set();
  return elem_in_list_order(
      set.size(), [&](std::size_t i) { return set[i]; }, [](const ElemHeader* e) { return e->mark == 1; });
}

// The raw set: every non-zero mark, in no order, and it changes with each join or leave.
const std::vector<ElemHeader*>& elem_marked_any() { return marked_set(); }

// marked_slot values are left as they are, so each record in aside must already sit at the place
// its slot names.
void elem_marked_swap(std::vector<ElemHeader*>& aside) {
  marked_set().swap(aside);
  elem_point_marks_maybe = 1;
}

void elem_link_tail(ElemHeader* e) {
  // Into the set first: without memory for it the record stays unlinked.
  if (e->mark != 0) marked_join(e);
  e->in_list = 1;
  if (elem_point_marks_maybe == 0 && elem_has_marked_point(e)) elem_point_marks_maybe = 1;
  // At UINT32_MAX the list is numbered 1, 2, … again and the new record follows. The epoch bump
  // tells holders of old numbers that they no longer match.
  if (next_order == UINT32_MAX) {
    // Four billion links: the list is numbered again from 1.
    next_order = 1;
    for (ElemHeader* f = elem_list_head; f; f = f->next) f->order = next_order++;
    ++elem_list_epoch;
  }
  e->order = next_order++;
  e->next = nullptr;
  e->previous = elem_list_tail;
  if (elem_list_tail)
    elem_list_tail->next = e;
  else
    elem_list_head = e;
  elem_list_tail = e;
}

// Journalled with removed 0, so journal readers see the record as changed.
void elem_touch(const ElemHeader* e) {
  ++elem_list_generation;
  note(e, 0);
}

// Without a record nothing is journalled, so the epoch is bumped instead.
void elem_touch() {
  ++elem_list_generation;
  ++elem_list_epoch;
}

void elem_restart_scans() { ++elem_list_generation; }

// The record is only unhooked, not freed; it stays owned by the caller with in_list 0 and out of
// the marked set.
void elem_unlink(ElemHeader* e) {
  ++elem_list_generation;
  note(e, 1);
  if (e->previous)
    e->previous->next = e->next;
  else
    elem_list_head = e->next;
  if (e->next)
    e->next->previous = e->previous;
  else
    elem_list_tail = e->previous;
  e->next = nullptr;
  e->previous = nullptr;
  e->in_list = 0;
  marked_leave(e);
}

// Null does nothing. There is no unlinking, so this is only for records already outside the list.
void elem_destroy(ElemHeader* e) {
  if (e) release(e);
}

// The size is set before linking so that readers see it right. Ownership passes to the list only
// after linking: if joining the marked set throws, the unique_ptr still frees the record. Returns
// 0 for null and 1 otherwise.
int elem_adopt(std::unique_ptr<ElemHeader> record) {
  if (!record) return 0;
  elem_update_size(*record);
  elem_link_tail(record.get());
  record.release();
  drawing_modified = 1;
  return 1;
}

// The caller keeps the original; a clone is linked.
int elem_append(const ElemHeader& record) { return elem_adopt(record.clone()); }

// The copy starts with no undo bits and unknown to the undo module.
int elem_append_copy(const ElemHeader* e) {
  if (!e) return 0;
  auto copy = e->clone();
  copy->undo_mask = 0;
  elem_undo_forget(copy.get());
  return elem_adopt(std::move(copy));
}

// Only records with mark 1 go, each unlinked, and so journalled, before it is freed.
void elem_purge_marked() {
  ++elem_list_generation;
  const std::vector<ElemHeader*> gone = elem_marked();
  for (ElemHeader* e : gone) {
    elem_unlink(e);
    release(e);
  }
  if (!gone.empty()) drawing_modified = 1;
}

// Leaves drawing_modified as it is.
void elem_remove_last() {
  ElemHeader* e = elem_list_tail;
  if (!e) return;
  elem_unlink(e);
  release(e);
}

// Head and tail are cleared first and records are freed without unlinking, so no journal entries
// are written. Each destructor still takes its record out of the marked set.
void elem_free_all() {
  ++elem_list_generation;
  ++elem_list_epoch;
  elem_point_marks_maybe = 1;
  ElemHeader* e = elem_list_head;
  elem_list_head = nullptr;
  elem_list_tail = nullptr;
  while (e) {
    ElemHeader* next = e->next;
    release(e);
    e = next;
  }
}

ElemHeader* elem_first(ElemHeader** it) { return *it = elem_list_head; }
// *it must be a record of the list, not null.
ElemHeader* elem_next(ElemHeader** it) { return *it = (*it)->next; }

// Walks the whole list each call.
int elem_count() {
  int n = 0;
  for (ElemHeader* e = elem_list_head; e; e = e->next) ++n;
  return n;
}

// Counts records in the pool blocks, linked or not, but not the heap records over 512 bytes.
std::size_t elem_records_live() { return pool().live; }

int elem_count_marked() {
  int n = 0;
  for (const ElemHeader* e : marked_set())
    if (e->mark == 1) ++n;
  return n;
}

void elem_set_layer_marked(int layer) {
  for (ElemHeader* e : marked_set())
    if (e->mark == 1) e->layer = static_cast<uint16_t>(layer);
}

// In guide mode 1 every pen is PEN_GUIDE; otherwise only the low 8 bits count, so 0x1234 gives
// 0x34.
int elem_pen_or_guide(unsigned pen) { return guide_mode == 1 ? PEN_GUIDE : static_cast<int>(pen & 0xFFu); }

int elem_has_marked_point(const ElemHeader* e) {
  // Cameras and lights have no stretchable points.
  if (e->kind == ELEM_CAMERA || e->kind == ELEM_LIGHT) return 0;
  bool any = false;
  auto test = [&any](const auto& p) { any = any || p.mark; };
  // The walk only reads through the pointer.
  elem_for_each_point(const_cast<ElemHeader*>(e), ELEM_POINTS_UNUSED_OFFSET, test, test);
  return any ? 1 : 0;
}

// Every point of the record, whatever its kind.
void elem_clear_point_marks(ElemHeader* e) {
  auto clear = [](auto& p) { p.mark = 0; };
  elem_for_each_point(e, ELEM_POINTS_EVERY, clear, clear);
}

int elem_new_line(int layer, int pen, int line_type, double x1, double y1, double x2, double y2) {
  auto e = make_record<LineElem>(layer, pen, line_type);
  e->p1 = {x1, y1, 0};
  e->p2 = {x2, y2, 0};
  return elem_adopt(std::move(e));
}

int elem_new_arc(int layer, int pen, int line_type, double cx, double cy, double radius_x, double radius_y,
                 double sweep, double start, double rotation) {
  auto e = make_record<ArcElem>(layer, pen, line_type);
  e->centre = {cx, cy, 0};
  e->radius_x = radius_x;
  e->radius_y = radius_y;
  e->sweep = sweep;
  e->start = start;
  e->rotation = rotation;
  return elem_adopt(std::move(e));
}

int elem_new_text(int layer, int pen, int line_type, double x, double y, double angle, double height,
                  double width_factor, double spacing, double line_spacing, std::string_view text,
                  double fit_length, std::string_view font, int alignment) {
  auto e = make_record<TextElem>(layer, pen, line_type);
  e->pos = {x, y, 0};
  e->angle = angle;
  e->height = height;
  e->width_factor = width_factor;
  e->spacing = spacing;
  e->line_spacing = line_spacing;
  // The stored text ends at its first NUL, as a C string would.
  e->text.assign(text.substr(0, text.find('\0')));
  e->fit_length = fit_length;
  e->font = font;
  e->alignment = static_cast<uint8_t>(alignment);
  return elem_adopt(std::move(e));
}

// Points are copied only when the array is non-null and n > 0; otherwise the dimension has none.
int elem_new_dim(int layer, int pen, int line_type, int figure_pen, int figure_line_type, double direction,
                 double figure_size, double figure_width, double figure_space, double chain_space,
                 double help_line_length, std::string_view font, int format, int end_mark, int dim_kind,
                 int n, const DimPoint* points) {
  auto e = make_record<DimElem>(layer, pen, line_type);
  e->figure_pen = static_cast<uint8_t>(figure_pen);
  e->figure_line_type = static_cast<uint8_t>(figure_line_type);
  e->direction = direction;
  e->figure_size = figure_size;
  e->figure_width = figure_width;
  e->figure_space = figure_space;
  e->chain_space = chain_space;
  e->help_line_length = help_line_length;
  e->font = font;
  e->format = static_cast<uint8_t>(format);
  e->end_mark = static_cast<uint8_t>(end_mark);
  e->dim_kind = static_cast<uint8_t>(dim_kind);
  if (points && n > 0) e->points.assign(points, points + n);
  return elem_adopt(std::move(e));
}

// corners holds 8 corners of 3 doubles each. The marks of the caller's segments and openings are
// cleared in place before they are copied.
int elem_new_wall(int layer, int pen, int line_type, const double corners[24], int s, WallSegment* segments,
                  int o, WallOpening* openings, std::string_view material, int gable, double ax, double ay,
                  double az, double bx, double by, double bz) {
  auto e = make_record<WallElem>(layer, pen, line_type);
  for (int i = 0; i < 8; ++i) e->corner[i] = {corners[3 * i], corners[3 * i + 1], corners[3 * i + 2], 0};
  for (int i = 0; segments && i < s; ++i) {
    segments[i].start.mark = 0;
    segments[i].end.mark = 0;
  }
  for (int i = 0; openings && i < o; ++i) clear_marks(openings[i].corner, 8);
  if (segments && s > 0) e->segments.assign(segments, segments + s);
  if (openings && o > 0) e->openings.assign(openings, openings + o);
  e->material = material;
  e->gable = static_cast<uint8_t>(gable);
  e->gable_a = {ax, ay, az, 0};
  e->gable_b = {bx, by, bz, 0};
  return elem_adopt(std::move(e));
}

int elem_new_pattern(int layer, int pen, int line_type, double origin_x, double origin_y, double angle1,
                     double spacing1, int pen2, int line_type2, double offset_x, double offset_y,
                     double angle2, double spacing2, int n, Point2* points, double r, double g, double b,
                     int type) {
  auto e = make_record<PatternElem>(layer, pen, line_type);
  e->origin = {origin_x, origin_y, 0};
  e->angle1 = angle1;
  e->spacing1 = spacing1;
  e->pen2 = static_cast<uint8_t>(pen2);
  e->line_type2 = static_cast<uint8_t>(line_type2);
  e->offset = {offset_x, offset_y, 0};
  e->angle2 = angle2;
  e->spacing2 = spacing2;
  clear_marks(points, n);
  if (points && n > 0) e->points.assign(points, points + n);
  e->r = r;
  e->g = g;
  e->b = b;
  e->type = static_cast<uint8_t>(type);
  return elem_adopt(std::move(e));
}

int elem_new_spline(int layer, int pen, int line_type, double x0, double y0, double x1, double y1, double x2,
                    double y2, double x3, double y3) {
  auto e = make_record<SplineElem>(layer, pen, line_type);
  e->p0 = {x0, y0, 0};
  e->p1 = {x1, y1, 0};
  e->p2 = {x2, y2, 0};
  e->p3 = {x3, y3, 0};
  return elem_adopt(std::move(e));
}

int elem_new_line3d(int layer, int pen, int line_type, double x1, double y1, double z1, double x2, double y2,
                    double z2) {
  auto e = make_record<Line3dElem>(layer, pen, line_type);
  e->p1 = {x1, y1, z1, 0};
  e->p2 = {x2, y2, z2, 0};
  return elem_adopt(std::move(e));
}

int elem_new_mesh(int layer, int pen, int line_type, int v, int f, const int32_t* face_sizes,
                  Point3* vertices, const int32_t* indices, std::string_view material, int flag) {
  auto e = make_record<MeshElem>(layer, pen, line_type);
  clear_marks(vertices, v);
  if (face_sizes && f > 0) e->face_sizes.assign(face_sizes, face_sizes + f);
  if (vertices && v > 0) e->vertices.assign(vertices, vertices + v);
  // The index count is the sum of the positive face sizes: {3, 4, -1} reads 7 indices. It is
  // summed in long long so that large sizes cannot overflow int.
  long long s = 0;
  for (int32_t k : e->face_sizes) s += k > 0 ? k : 0;
  if (indices && s > 0) e->indices.assign(indices, indices + s);
  e->material = material;
  e->flag = static_cast<uint8_t>(flag);
  return elem_adopt(std::move(e));
}

int elem_new_camera(int layer, int pen, int line_type, double ex, double ey, double ez, double tx, double ty,
                    double tz, double view_angle, double active) {
  auto e = make_record<CameraElem>(layer, pen, line_type);
  e->eye = {ex, ey, ez, 0};
  e->target = {tx, ty, tz, 0};
  e->view_angle = view_angle;
  // Truncated toward zero: 1.9 gives 1 and -0.5 gives 0.
  e->active = static_cast<int32_t>(std::trunc(active));
  return elem_adopt(std::move(e));
}

int elem_new_room(int layer, int pen, int line_type, double label_x, double label_y, std::string_view font,
                  double angle, double height, double width_factor, double spacing, double line_spacing,
                  std::string_view description, std::string_view number, double area_factor, double base_z,
                  double top_z, int show_area, int show_volume, int show_description, int show_number, int n,
                  Point2* points) {
  auto e = make_record<RoomElem>(layer, pen, line_type);
  e->label = {label_x, label_y, 0};
  e->font = font;
  e->angle = angle;
  e->height = height;
  e->width_factor = width_factor;
  e->spacing = spacing;
  e->line_spacing = line_spacing;
  e->description = description;
  e->number = number;
  e->area_factor = area_factor;
  e->base_z = base_z;
  e->top_z = top_z;
  e->show_area = static_cast<uint8_t>(show_area);
  e->show_volume = static_cast<uint8_t>(show_volume);
  e->show_description = static_cast<uint8_t>(show_description);
  e->show_number = static_cast<uint8_t>(show_number);
  clear_marks(points, n);
  if (points && n > 0) e->points.assign(points, points + n);
  return elem_adopt(std::move(e));
}

int elem_new_light(int layer, int pen, int line_type, int type, int shadow, double size, double angle,
                   double shadow_intensity, double px, double py, double pz, double tx, double ty, double tz,
                   double r, double g, double b) {
  auto e = make_record<LightElem>(layer, pen, line_type);
  e->type = static_cast<uint8_t>(type);
  e->shadow = static_cast<uint8_t>(shadow);
  e->light_size = size;
  e->angle = angle;
  e->shadow_intensity = shadow_intensity;
  e->position = {px, py, pz, 0};
  e->target = {tx, ty, tz, 0};
  e->r = r;
  e->g = g;
  e->b = b;
  return elem_adopt(std::move(e));
}
