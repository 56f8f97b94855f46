// The figure size and the current dimension style onto the selected
// dimensions; one undo step per selection.

#include <optional>

#include "display/draw.h"
#include "display/input.h"
#include "display/key_state.h"
#include "display/select.h"
#include "model/nls.h"
#include "model/presets.h"
#include "model/ui.h"
#include "model/undo.h"
#include "model/units.h"
#include "model/value_range.h"
#include "tools/dim_tools.h"
#include "tools/tool_common.h"

namespace {

// Calls f with every marked dimension, erased first.
template <class F>
void for_marked_dims(F f) {
  ToolCursorOff off;
  ElemHeader* it = nullptr;
  for (ElemHeader* e = elem_first(&it); e; e = elem_next(&it)) {
    auto* d = elem_as<DimElem>(e);
    if (!d || d->mark != 1) continue;
    draw_element(DRAW_ERASE, d);
    f(*d);
  }
  drawing_modified = 1;
}

}  // namespace

void tool_dim_alter_size() {
  if (select_elements(0) != 1) return;
  // Recorded before the size is asked, as the step of this selection.
  undo_record(UNDO_CHANGE, 0);
  InputRequest r;
  input_text = "";
  // A size of nothing would leave figures nobody can see or pick, and a
  // text that is no size in the size unit is no size: such a text is
  // refused and the size asked again; leaving the prompt keeps the
  // dimensions as they are.
  for (;;) {
    if (tool_ask(r, {{STEP_TEXT, nls_mark("Size:")}}) != INPUT_DONE) break;
    const std::optional<double> size = units_read_size(r.text.view());
    if (size && RANGE_PAPER_HEIGHT.holds(*size)) {
      for_marked_dims([&size](DimElem& d) { d.figure_size = *size; });
      break;
    }
    ui().msgbox_error(value_range_refusal(RANGE_PAPER_HEIGHT, units_format_size(RANGE_PAPER_HEIGHT.lo),
                                          units_format_size(RANGE_PAPER_HEIGHT.hi))
                          .c_str());
  }
  select_clear(0);
}

void tool_dim_alter_style() {
  if (select_elements(0) != 1) return;
  undo_record(UNDO_CHANGE, 0);
  for_marked_dims([](DimElem& d) {
    const DimPreset& s = dim_preset;
    d.font = s.font.view();
    d.figure_width = s.figure_width;
    d.figure_space = s.figure_space;
    d.figure_pen = static_cast<uint8_t>(s.figure_pen);
    d.figure_line_type = static_cast<uint8_t>(s.figure_line_type);
    d.chain_space = s.chain_space;
    d.format = static_cast<uint8_t>(s.display_format);
    d.end_mark = static_cast<uint8_t>(s.end_mark);
    d.help_line_length = s.help_line_length;
  });
  select_clear(0);
}
