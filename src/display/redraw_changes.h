#pragma once

// Drawing anew only the places of the plan where the drawing changed. An
// index over the screen reach of every element (a grid that follows the
// list, display/snap_grid.h) remembers where each element stood when the
// view was last drawn; after an edit it tells the places the changed
// elements left and took, and only those pixels are cleared and drawn
// again from the elements whose reach meets them, in the order a full
// redraw draws them, clipped to each place: the pixels end as a full
// redraw leaves them, and nothing elsewhere is drawn.

#include <cstdint>
#include <vector>

#include "display/snap_grid.h"
#include "model/elem.h"

// A box in world coordinates of the plan that holds every pixel the screen
// draws of e, but for the few pixels of pens' widths and point markers
// around it (redraw_margin_px). Outside the plan view, and for an element
// that reaches without bound, the box is unbounded (infinite). False for an
// element that draws nothing.
bool elem_screen_reach(const ElemHeader* e, PlanBox* box);

// The pixels the screen may draw beyond an element's reach: half the
// widest pen, a point marker's arm and the rounding to pixels.
int redraw_margin_px();

// Draws anew what changed in the list since the current view was last
// drawn whole or here: the places of the changed elements when the view is
// the plan, still as it was drawn, and the places are few and small;
// otherwise (and the first time, while the index is made) the whole view,
// as view_redraw does.
void view_redraw_changes();

// Draws anew, with the changes, the places of elements that changed only
// their look (their mark cleared): each shows there in the order of the
// list again, under the elements drawn after it, as a full redraw shows
// it. Nothing for no elements; the whole view where view_redraw_changes
// would draw it.
void view_redraw_looks(const std::vector<ElemHeader*>& elems);

// The elements whose reach the index holds is not their reach now: changed
// without elem_touch. Right after the view was drawn whole (which takes in
// the journal) a sound edit leaves none. Empty when there is no index.
std::vector<const ElemHeader*> redraw_changes_stale();

// Before an edit that view_redraw_changes is to show: what changed since
// the view was drawn and was not shown through it (a tool that drew its
// own changes) is drawn now, so that the places of the edit are found
// from what the view shows. Nothing when the view is to be drawn whole
// after the edit anyway.
void view_redraw_changes_before_edit();

// Where more than this share of the view changed, the whole view is drawn.
inline constexpr double REDRAW_CHANGES_MOST_SHARE = 0.25;

// Redraws of places done, and the elements they drew (tests, benchmarks).
extern uint32_t draw_places_count;
extern uint64_t draw_places_elements;

// The current view was just drawn whole from the list: the index, where it
// is made, takes in the changes (draw_all calls this).
void redraw_changes_drawn_whole();

// A drawing was just read into the list and is not yet drawn: the index is
// made for it now, as the plan will show it, so that the first edit finds
// it made (the next full redraw of the plan takes it in step). go_on is
// told how far the making is (0..1) now and then; once it says no, the
// index is forgotten and false returned.
bool redraw_changes_index_read_drawing(bool (*go_on)(void* data, double share), void* data);

// Whether the index is made and in step with what the view shows.
bool redraw_changes_in_step();

// Forgets the index (tests): the next call draws the whole view.
void redraw_changes_reset();
