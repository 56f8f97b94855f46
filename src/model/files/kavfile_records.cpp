// The settings, settings-file, layer and layer-set chunks: their tables and
// writers, and the reading of one such chunk.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "model/defaults.h"
#include "model/files/bytes.h"
#include "model/files/chunk_table.h"
#include "model/files/fio.h"
#include "model/files/kavfile.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/scale_ladder.h"
#include "model/settings.h"
#include "model/value_range.h"

namespace {

// Chunks of globals have no record; any non-null base lets the fields store.
void* globals(int32_t) {
  // A single static byte gives an address that lasts for the whole run. The record number is
  // ignored, so every record number gets the same base, and the fields write to their own globals
  // through it.
  static char any;
  return &any;
}

// Settings as notes name them.
constexpr const char* DRAWING_SCALE = nls_mark("Drawing scale");
constexpr const char* PRINT_SCALE = nls_mark("Print scale");
constexpr const char* PRINT_PAPER = nls_mark("Print paper and margins");
constexpr const char* PLOT_SCALE = nls_mark("Plot scale");
constexpr const char* PLOT_PAPER = nls_mark("Plot paper size");
constexpr const char* PLOT_RESOLUTION = nls_mark("Plot resolution");
constexpr const char* POV_BACKGROUND = nls_mark("POV-Ray background colour");
constexpr const char* BACKGROUND = nls_mark("Background colour");
constexpr const char* ACTIVE = nls_mark("Colour of active elements");
constexpr const char* GUIDE = nls_mark("Colour of guide elements");
constexpr const char* ASPECT = nls_mark("Aspect ratio");

// A period read from a file counts as the sum of its sections within this
// many paper millimetres: the built-in ones are written as decimals.
constexpr double PERIOD_SLACK = 1e-6;

// A setting's label in the interface's language, its "%d" the record number.
std::string setting_label(const char* english, int32_t record) {
  // Only the first "%d" in the translated label is replaced, and a label without one comes back
  // unchanged. Example: "Pen %d width" for record 3 becomes "Pen 3 width" when the translation
  // keeps the English text.
  std::string text = nls_translate(english);
  const std::size_t at = text.find("%d");
  if (at != std::string::npos) text.replace(at, 2, std::to_string(record));
  return text;
}

// Whether a setting of that label was brought into its range; its fields
// are then taken out of clamped, for the caller to name the set.
bool take(std::vector<const Field*>& clamped, const char* label) {
  // Fields are matched by label pointer, not by text. Fields share a label only when they were
  // given the same constant, so the three channels of one colour count as one setting. erase_if
  // returns how many fields it removed, and any removal gives true.
  return std::erase_if(clamped, [label](const Field* f) { return f->label == label; }) > 0;
}

// The tables keep one field per line, in file order.
// clang-format off
using R = void;

// These snap settings are plain 32-bit integers with no range or label given. The chunk writes
// them through the globals base, so each field names its own global.
const Field psnp[] = {CT_I32(snap_size),
                      CT_I32(snap_use_end_points),
                      CT_I32(snap_use_line_intersections),
                      CT_I32(snap_use_center_points),
                      CT_I32(snap_use_text_points),
                      CT_I32(snap_use_circle_centers),
                      CT_I32(snap_use_arc_points),
                      CT_I32(snap_use_polygon_points),
                      CT_I32(snap_use_measuring_points),
                      CT_I32(snap_stored_tenth)};

namespace pen {
using R = PenDef;
constexpr const char* WIDTH = nls_mark("Pen %d width");
constexpr const char* COLOUR = nls_mark("Pen %d colour");
// The three colour channels of a pen share one label, so a note names the pen's colour rather than
// a single channel.
const Field fields[] = {CT_TEXT(r->name), within(CT_F64(r->width), RANGE_PEN_WIDTH, WIDTH),
                        within(CT_F64(r->r), RANGE_COLOUR, COLOUR), within(CT_F64(r->g), RANGE_COLOUR, COLOUR),
                        within(CT_F64(r->b), RANGE_COLOUR, COLOUR)};
// The index comes from the chunk's one-byte index. A number outside the table gives null, and
// kavfile_read_record then runs no after or settle step for the chunk.
void* record(int32_t i) { return i >= 0 && i < PEN_COUNT ? &pens[i] : nullptr; }
}  // namespace pen

namespace line_type {
using R = LineTypeDef;
constexpr const char* PERIOD = nls_mark("Line type %d period");
// All six dash and gap fields share this label, so one take in settle tells whether any of them
// was clamped.
constexpr const char* SECTIONS = nls_mark("Line type %d");
// Dashes and gaps alternate in the file.
const Field fields[] = {CT_TEXT(r->name),
                        within(CT_F64(r->period), RANGE_DASH_PERIOD, PERIOD),
                        range(CT_U8(r->pairs), 0, 3),
                        within(CT_F64(r->dash[0]), RANGE_DASH, SECTIONS),
                        within(CT_F64(r->gap[0]), RANGE_DASH, SECTIONS),
                        within(CT_F64(r->dash[1]), RANGE_DASH, SECTIONS),
                        within(CT_F64(r->gap[1]), RANGE_DASH, SECTIONS),
                        within(CT_F64(r->dash[2]), RANGE_DASH, SECTIONS),
                        within(CT_F64(r->gap[2]), RANGE_DASH, SECTIONS)};
// This works like the pen lookup: null outside the table, and for a null base no settle step runs.
void* record(int32_t i) { return i >= 0 && i < LINE_TYPE_COUNT ? &line_types[i] : nullptr; }
// A dash or gap outside its range leaves the pattern meaning nothing: the
// line type is the built-in one again, name and all. Else its period is
// what its used sections add up to, whatever the file said.
void settle(int32_t i, std::vector<const Field*>& clamped, RangeNotes& notes) {
  // settle only runs when record(i) gave a base, so i is a valid table index here.
  LineTypeDef& t = line_types[i];
  // Both labels are removed from clamped before any return. Otherwise the loop at the end of
  // kavfile_read_record would also add a plain CLAMPED note for them beside the RESET or
  // RECOMPUTED note.
  const bool period_clamped = take(clamped, PERIOD);
  if (take(clamped, SECTIONS)) {
    t = defaults_line_type(i);
    notes.add(RangeFix::RESET, setting_label(SECTIONS, i));
    return;
  }
  // Example: when the sum is 12, a file period of 12.0000004 stays as read, while 12.1 becomes 12
  // and gets a RECOMPUTED note.
  const double sum = line_type_period(t);
  // The test is written as "not within the slack", so a NaN period, which fails every comparison,
  // also counts as off and is recomputed.
  if (period_clamped || !(std::fabs(t.period - sum) <= PERIOD_SLACK)) {
    t.period = sum;
    notes.add(RangeFix::RECOMPUTED, setting_label(PERIOD, i));
  }
}
}  // namespace line_type

// The last field, ambient, is left out of the old PPOV chunk, which reads only the fields before
// it and then sets ambient in after_ppov.
const Field ppo2[] = {range(CT_I32(pov_settings.resolution), 0, 7),
                      CT_I32(pov_settings.save_image),
                      range(CT_I32(pov_settings.output_format), 0, 6),
                      range(CT_I32(pov_settings.quality), 0, 3),
                      range(CT_I32(pov_settings.antialias), 0, 3),
                      CT_I32(pov_settings.sky),
                      CT_I32(pov_settings.clouds),
                      flagged(CT_TEXT(pov_settings.command), FIELD_TRUSTED),
                      flagged(CT_TEXT(pov_settings.output_file), FIELD_TRUSTED),
                      within(CT_F64(pov_settings.background.r), RANGE_COLOUR, POV_BACKGROUND),
                      within(CT_F64(pov_settings.background.g), RANGE_COLOUR, POV_BACKGROUND),
                      within(CT_F64(pov_settings.background.b), RANGE_COLOUR, POV_BACKGROUND),
                      range(CT_I32(pov_settings.ambient), 0, 4)};

// The first ten fields, up to and including the command, also form the older PPR2 chunk. That
// chunk lacks printer_name and paper_index.
const Field ppr3[] = {within(CT_F64(print_settings.paper_width), RANGE_PAPER, PRINT_PAPER),
                      within(CT_F64(print_settings.paper_height), RANGE_PAPER, PRINT_PAPER),
                      within(CT_F64(print_settings.scale), RANGE_SCALE, PRINT_SCALE),
                      within(CT_F64(print_settings.margin_left), RANGE_MARGIN, PRINT_PAPER),
                      within(CT_F64(print_settings.margin_right), RANGE_MARGIN, PRINT_PAPER),
                      within(CT_F64(print_settings.margin_top), RANGE_MARGIN, PRINT_PAPER),
                      within(CT_F64(print_settings.margin_bottom), RANGE_MARGIN, PRINT_PAPER),
                      range(CT_I32(print_settings.orientation), 0, 1),
                      CT_I32(print_settings.colour),
                      flagged(CT_TEXT(print_settings.command), FIELD_TRUSTED),
                      CT_TEXT(print_settings.printer_name),
                      range(CT_I32(print_settings.paper_index), 0, PAPER_SIZE_COUNT - 1)};

// The oldest print chunk: no colour switch after the orientation.
const Field ppri[] = {within(CT_F64(print_settings.paper_width), RANGE_PAPER, PRINT_PAPER),
                      within(CT_F64(print_settings.paper_height), RANGE_PAPER, PRINT_PAPER),
                      within(CT_F64(print_settings.scale), RANGE_SCALE, PRINT_SCALE),
                      within(CT_F64(print_settings.margin_left), RANGE_MARGIN, PRINT_PAPER),
                      within(CT_F64(print_settings.margin_right), RANGE_MARGIN, PRINT_PAPER),
                      within(CT_F64(print_settings.margin_top), RANGE_MARGIN, PRINT_PAPER),
                      within(CT_F64(print_settings.margin_bottom), RANGE_MARGIN, PRINT_PAPER),
                      range(CT_I32(print_settings.orientation), 0, 1),
                      flagged(CT_TEXT(print_settings.command), FIELD_TRUSTED)};

// The first eleven fields, up to and including the command, form the older PHPG chunk. That chunk
// lacks plotter_name and paper_index.
const Field php3[] = {CT_I32(plot_settings.origin_centred),
                      range(CT_I32(plot_settings.orientation), 0, 1),
                      range(CT_I32(plot_settings.plotter_type), 0, 2),
                      within(CT_F64(plot_settings.paper_width), RANGE_PAPER, PLOT_PAPER),
                      within(CT_F64(plot_settings.paper_height), RANGE_PAPER, PLOT_PAPER),
                      within(CT_F64(plot_settings.scale), RANGE_SCALE, PLOT_SCALE),
                      within(CT_F64(plot_settings.resolution), RANGE_PLOT_RESOLUTION, PLOT_RESOLUTION),
                      flagged(CT_TEXT(plot_settings.file), FIELD_TRUSTED),
                      CT_TEXT(plot_settings.start_sequence),
                      CT_TEXT(plot_settings.end_sequence),
                      flagged(CT_TEXT(plot_settings.command), FIELD_TRUSTED),
                      CT_TEXT(plot_settings.plotter_name),
                      range(CT_I32(plot_settings.paper_index), 0, PAPER_SIZE_COUNT - 1)};

const Field pdxf[] = {range(CT_I32(dxf_settings.export_mode), 0, 3),
                      range(CT_I32(dxf_settings.export_scope), 0, 2),
                      range(CT_I32(dxf_settings.import_unit), 0, 4),
                      range(CT_I32(dxf_settings.export_unit), 0, 4)};

// The filter's line type and pen are bounded by the same table sizes that bound the PLIN and PPEN
// record numbers.
const Field pflt[] = {range(CT_I32(select_filter.line_type), 0, LINE_TYPE_COUNT - 1),
                      range(CT_I32(select_filter.pen), 0, PEN_COUNT - 1),
                      range(CT_I32(select_filter.mode), 0, 3)};

const Field ptee[] = {CT_I32(text_use_editor[0]), CT_I32(text_use_editor[1]), CT_I32(text_use_editor[2]),
                      CT_I32(text_use_editor[3])};

const Field pviw[] = {CT_I32(view_options.exact_line_thickness), CT_I32(view_options.all_black),
                      CT_I32(view_options.show_patterns), CT_I32(view_options.show_guide_points),
                      CT_I32(view_options.show_room_borders)};

const Field prod[] = {range(CT_I32(room_units.area_unit), 0, 4), CT_TEXT(room_units.area_text),
                      range(CT_I32(room_units.volume_unit), 0, 4), CT_TEXT(room_units.volume_text)};

// This chunk also holds the current layer, which LAS3 records read after it take as theirs.
const Field pmsc[] = {within(CT_F64(drawing_scale), RANGE_SCALE, DRAWING_SCALE),
                      range(CT_I32(cur_layer), 0, LAYER_COUNT - 1),
                      range(CT_I32(view_type), 0, 9),
                      range(CT_I32(angle_unit), 0, 2),
                      range(CT_I32(length_unit), 0, 5),
                      CT_I32(dim_settings.link),
                      CT_I32(dim_settings.move_figures)};
// This runs after the PMSC fields are stored, so the scale ladder follows the length unit just
// read. Unit 5 picks the imperial ladder and every other unit the metric one.
void after_pmsc() {
  if (length_unit == 5)
    view_scale_ladder_imperial();
  else
    view_scale_ladder_metric();
}

const Field pms2[] = {CT_I32(snap_preview_on),
                      range(CT_I32(size_unit), 0, 4),
                      range(CT_I32(paper_unit), 0, 1)};

const Field pdi2[] = {range(CT_I32(dim_settings.accuracy), 0, 4),
                      range(CT_I32(dim_settings.accuracy_architecture), 0, 3)};

const Field pcol[] = {within(CT_F64(display_colors.background.r), RANGE_COLOUR, BACKGROUND),
                      within(CT_F64(display_colors.background.g), RANGE_COLOUR, BACKGROUND),
                      within(CT_F64(display_colors.background.b), RANGE_COLOUR, BACKGROUND),
                      within(CT_F64(display_colors.active.r), RANGE_COLOUR, ACTIVE),
                      within(CT_F64(display_colors.active.g), RANGE_COLOUR, ACTIVE),
                      within(CT_F64(display_colors.active.b), RANGE_COLOUR, ACTIVE),
                      within(CT_F64(display_colors.guide.r), RANGE_COLOUR, GUIDE),
                      within(CT_F64(display_colors.guide.g), RANGE_COLOUR, GUIDE),
                      within(CT_F64(display_colors.guide.b), RANGE_COLOUR, GUIDE)};

// These are FILE_ONLY fields. Only prefs_write_file_chunks writes them, never the drawing's
// settings writer.
const Field plop[] = {CT_TEXT(draw_path),   CT_TEXT(import_path), CT_TEXT(symbol_path),
                      CT_TEXT(export_path), CT_TEXT(dialog_path), CT_TEXT(help_browser)};

const Field pasr[] = {within(CT_F64(screen_aspect.width), RANGE_SCREEN_ASPECT, ASPECT),
                      within(CT_F64(screen_aspect.height), RANGE_SCREEN_ASPECT, ASPECT)};

const Field pbak[] = {CT_I32(autobackup), range(CT_I32(backup_interval), 1, 60)};

// Paper and margins only make sense together: one of them outside its
// range, or margins that leave nothing to print on, and all of them are
// the defaults again.
void settle_print(int32_t, std::vector<const Field*>& clamped, RangeNotes& notes) {
  // The check looks at the values as stored, after any clamping of single fields.
  const PrintSettings& p = print_settings;
  // Example: a paper width of 210 with margins of 110 and 100 is not printable, because 210 is not
  // less than 210, so the defaults come back.
  const bool printable =
      p.margin_left + p.margin_right < p.paper_width && p.margin_top + p.margin_bottom < p.paper_height;
  // take comes first in the condition, so PRINT_PAPER is always removed from clamped, even when
  // the page is unprintable for other reasons.
  if (take(clamped, PRINT_PAPER) || !printable) {
    defaults_print_paper();
    notes.add(RangeFix::RESET, setting_label(PRINT_PAPER, 0));
  }
}

// A sheet's width and height likewise.
void settle_plot(int32_t, std::vector<const Field*>& clamped, RangeNotes& notes) {
  // A clamped width or height resets both of them. The plot's other fields keep their own clamp
  // notes.
  if (!take(clamped, PLOT_PAPER)) return;
  defaults_plot_paper();
  notes.add(RangeFix::RESET, setting_label(PLOT_PAPER, 0));
}

// The screen's calibration: its two measures give the pixels' shape.
void settle_aspect(int32_t, std::vector<const Field*>& clamped, RangeNotes& notes) {
  if (!take(clamped, ASPECT)) return;
  defaults_screen_aspect();
  notes.add(RangeFix::RESET, setting_label(ASPECT, 0));
}

// PPOV has no ambient field, so ambient is set here instead of keeping whatever it held before the
// chunk.
void after_ppov() { pov_settings.ambient = 1; }
// PPRI has no colour switch, so the colour switch is set to 0 here.
void after_ppri() { print_settings.colour = 0; }
// PPR2 stops before these two fields, so they get fixed values before settle_print runs.
void after_ppr2() {
  print_settings.printer_name = "Default";
  print_settings.paper_index = 0;
}
// PHPG likewise stops before the plotter name and paper index.
void after_phpg() {
  plot_settings.plotter_name = "Default";
  plot_settings.paper_index = 0;
}

namespace layer {
using R = LayerRec;
// old_fields differs only in how shown is read, as FLAG32, into the same one-byte field.
const Field fields[] = {CT_TEXT(r->name), CT_U8(r->shown), CT_F64(r->reserved)};
const Field old_fields[] = {CT_TEXT(r->name), CT_FLAG32(r->shown), CT_F64(r->reserved)};
// The result is whatever layer_rec gives for i; a null stops the after and settle steps.
void* record(int32_t i) { return layer_rec(i); }
// An old layer chunk switches the old numbering on for the rest of the file.
void* old_record(int32_t i) {
  // The flag is set before the range check, so even a chunk with a bad index switches the old
  // numbering on.
  layer_remap_old = 1;
  // Only indexes that fit in 16 bits are mapped. Negative or larger indexes give null.
  if (i < 0 || i > 0xFFFF) return nullptr;
  return layer_rec(kavfile_map_old_layer(static_cast<uint16_t>(i)));
}
}  // namespace layer

// Default names read in the language shown: a drawing saved from the English
// interface holds "List 3" and "Layer 12", which the German one shows as its
// own defaults. Names the user gave stay as they are.
template <class Names>
void show_default_names(Names& names, int count, const char* english) {
  const char* word = nls_translate(english);
  // When the translation is the English word itself, no name needs to change.
  if (std::strcmp(word, english) == 0) return;
  // NAME_LEN + 16 leaves room for the word, a space and the number, and snprintf cuts anything
  // longer.
  char written[NAME_LEN + 16], shown[NAME_LEN + 16];
  for (int k = 0; k < count; ++k) {
    std::snprintf(written, sizeof written, "%s %d", english, k);
    // A name counts as a default only if it is exactly the English word, a space and its own slot
    // number. "Layer 12" in slot 12 counts; "Layer 12" in slot 3, or "Layer12", does not.
    if (std::strcmp(names(k).c_str(), written) != 0) continue;
    std::snprintf(shown, sizeof shown, "%s %d", word, k);
    // Example: with a translated word W, slot 12's "Layer 12" becomes "W 12".
    names(k) = shown;
  }
}
// The list names follow the layer records.
void after_layg() {
  // show_default_names calls names(k) for a reference, so these lambdas let one template rename
  // both the list names and the layer names.
  auto list_names = [](int k) -> FixedText<NAME_LEN>& { return layer_list_names[k]; };
  show_default_names(list_names, LAYER_LIST_COUNT, "List");
  auto layer_names = [](int i) -> FixedText<NAME_LEN>& { return layers[i].name; };
  // The layers are renamed here as well, because kavfile_write_layers writes every LAY3 record
  // before LAYG.
  show_default_names(layer_names, LAYER_COUNT, "Layer");
}

const Field layg[] = {CT_TEXT(layer_list_names[0]), CT_TEXT(layer_list_names[1]),
                      CT_TEXT(layer_list_names[2]), CT_TEXT(layer_list_names[3]),
                      CT_TEXT(layer_list_names[4]), CT_TEXT(layer_list_names[5]),
                      CT_TEXT(layer_list_names[6]), CT_TEXT(layer_list_names[7]),
                      CT_TEXT(layer_list_names[8]), CT_TEXT(layer_list_names[9])};

namespace layer_set {
using R = LayerSet;
const Field fields[] = {CT_TEXT(r->name),
                        CT_BYTES(r->shown),
                        range(CT_I32(r->current_layer), 0, LAYER_COUNT - 1)};
// One staging record serves every LAS3 chunk of a file.
LayerSet staging;
// A set is read into a staging copy; an invalid current layer keeps cur_layer.
void* record(int32_t) {
  // It is cleared first, so a name or flags from the previous set cannot carry over into this one.
  staging = LayerSet{};
  staging.current_layer = cur_layer;
  return &staging;
}
// A set of the same name takes the file's shown flags and the current layer
// of the moment (set by PMSC just before); otherwise the set is added.
void after() {
  // Names are compared in full. Only the first set with a matching name is updated.
  for (LayerSet* s = layer_sets; s; s = s->next) {
    if (s->name == staging.name) {
      // Only the shown flags are copied. The existing set keeps its own place in the list.
      std::memcpy(s->shown, staging.shown, sizeof s->shown);
      s->current_layer = cur_layer;
      return;
    }
  }
  layer_set_append(staging);
}
}  // namespace layer_set

using G = ChunkGroup;
using I = ChunkIndex;

// Each entry gives the tag, group, index kind, the record count used when writing, the fields, the
// record lookup, an after step and an optional settle step. A count of 0 keeps the LAYERS and OLD
// entries out of write_group. The old chunks reuse the leading fields of the newer tables through
// std::span(...).first(n).
const RecordChunk record_chunks[] = {
    {"PSNP", G::SETTINGS, I::NONE, 1, psnp, globals, nullptr},
    {"PPEN", G::SETTINGS, I::U8, PEN_COUNT, pen::fields, pen::record, nullptr},
    {"PLIN", G::SETTINGS, I::U8, LINE_TYPE_COUNT, line_type::fields, line_type::record, nullptr, line_type::settle},
    {"PPO2", G::SETTINGS, I::NONE, 1, ppo2, globals, nullptr},
    {"PPR3", G::SETTINGS, I::NONE, 1, ppr3, globals, nullptr, settle_print},
    {"PHP3", G::SETTINGS, I::NONE, 1, php3, globals, nullptr, settle_plot},
    {"PDXF", G::SETTINGS, I::NONE, 1, pdxf, globals, nullptr},
    {"PFLT", G::SETTINGS, I::NONE, 1, pflt, globals, nullptr},
    {"PTEE", G::SETTINGS, I::NONE, 1, ptee, globals, nullptr},
    {"PVIW", G::SETTINGS, I::NONE, 1, pviw, globals, nullptr},
    {"PROD", G::SETTINGS, I::NONE, 1, prod, globals, nullptr},
    {"PMSC", G::SETTINGS, I::NONE, 1, pmsc, globals, after_pmsc},
    {"PMS2", G::SETTINGS, I::NONE, 1, pms2, globals, nullptr},
    {"PDI2", G::SETTINGS, I::NONE, 1, pdi2, globals, nullptr},
    {"PCOL", G::SETTINGS, I::NONE, 1, pcol, globals, nullptr},
    {"PLOP", G::FILE_ONLY, I::NONE, 1, plop, globals, nullptr},
    {"PASR", G::FILE_ONLY, I::NONE, 1, pasr, globals, nullptr, settle_aspect},
    {"PBAK", G::FILE_ONLY, I::NONE, 1, pbak, globals, nullptr},
    {"LAY3", G::LAYERS, I::I32, 0, layer::fields, layer::record, nullptr},
    {"LAYG", G::LAYERS, I::NONE, 0, layg, globals, after_layg},
    {"LAS3", G::LAYERS, I::NONE, 0, layer_set::fields, layer_set::record, layer_set::after},
    {"LAYR", G::OLD, I::I32, 0, layer::old_fields, layer::old_record, nullptr},
    {"PPOV", G::OLD, I::NONE, 0, std::span(ppo2).first(std::size(ppo2) - 1), globals, after_ppov},
    {"PPRI", G::OLD, I::NONE, 0, ppri, globals, after_ppri, settle_print},
    {"PPR2", G::OLD, I::NONE, 0, std::span(ppr3).first(10), globals, after_ppr2, settle_print},
    {"PHPG", G::OLD, I::NONE, 0, std::span(php3).first(11), globals, after_phpg, settle_plot},
    {"PDIP", G::OLD, I::NONE, 0, std::span(pdi2).first(1), globals, nullptr},
};

// clang-format on

const RecordChunk& chunk(const char* tag) { return *kavfile_record_chunk(tag); }

// fn runs on a writer over f. The result depends only on whether the final flush succeeds: 1 if it
// does, else 0.
template <class Fn>
int write_with(std::FILE* f, Fn fn) {
  ByteWriter w(f);
  fn(w);
  return w.flush() ? 1 : 0;
}

// This writes every record of each chunk in the group, in table order.
void write_group(ByteWriter& w, ChunkGroup group) {
  for (const RecordChunk& c : record_chunks)
    if (c.group == group)
      for (int i = 0; i < c.records; ++i) kavfile_write_record(w, c, i, c.record(i));
}

// Layers named like the program names new layers are left out when empty.
bool layer_has_default_name(const LayerRec& l) {
  // Only the first five characters are compared, so "Layer 12" and "Layers" both count. Such
  // layers are written only when they hold elements.
  return std::strncmp(l.name.c_str(), "Ebene", 5) == 0 || std::strncmp(l.name.c_str(), "Layer", 5) == 0;
}

}  // namespace

// Exactly four bytes are compared, so tag must point to at least four. The first match in table
// order wins.
const RecordChunk* kavfile_record_chunk(const char* tag) {
  for (const RecordChunk& c : record_chunks)
    if (std::memcmp(c.tag, tag, 4) == 0) return &c;
  return nullptr;
}

std::span<const RecordChunk> kavfile_record_chunks() { return record_chunks; }

uint32_t kavfile_record_payload_bytes(const RecordChunk& c) {
  // The index takes 1 byte for U8, 4 for I32 and none otherwise. Example: PPEN's payload is 1 plus
  // the fixed bytes of its five fields.
  const uint32_t index = c.index == ChunkIndex::U8 ? 1 : c.index == ChunkIndex::I32 ? 4 : 0;
  return index + fields_fixed_bytes(c.fields);
}

void kavfile_write_record(ByteWriter& w, const RecordChunk& c, int32_t index, const void* base) {
  // The chunk header carries this computed size, so the bytes that write_fields puts out must add
  // up to fields_fixed_bytes.
  w.chunk(c.tag, kavfile_record_payload_bytes(c));
  if (c.index == ChunkIndex::U8) w.u8(static_cast<uint8_t>(index));
  if (c.index == ChunkIndex::I32) w.i32(index);
  write_fields(w, c.fields, base);
}

ReadStatus kavfile_read_record(ByteReader& r, const RecordChunk& c, ChunkReadCtx& ctx) {
  // All or nothing: a cut chunk stores none of its values.
  if (r.left() < kavfile_record_payload_bytes(c)) {
    r.fail();
    return ReadStatus::FAILED;
  }
  int32_t index = 0;
  if (c.index == ChunkIndex::U8) {
    uint8_t v = 0;
    r.u8(v);
    // The one-byte index widens to int32, so both index kinds reach record() the same way. A chunk
    // without an index uses record 0.
    index = v;
  } else if (c.index == ChunkIndex::I32) {
    r.i32(index);
  }
  // base may be null for a bad index. Fields are still read, but no after or settle step follows.
  void* base = c.record(index);
  // clamped collects the fields that read_fields brought into range. It is cleared so that an
  // earlier chunk's fields are not named here.
  ctx.clamped.clear();
  ReadStatus s = read_fields(r, c.fields, base, ctx);
  if (s == ReadStatus::OK && base) {
    // after runs before settle, so fields the chunk lacks are filled before the checks judge them.
    // For PPR2, after_ppr2 sets paper_index before settle_print runs.
    if (c.after) c.after();
    RangeNotes unseen;
    // When the context has no notes, they go to a local that is dropped. Settle steps still reset
    // the values.
    RangeNotes& notes = ctx.notes ? *ctx.notes : unseen;
    if (c.settle) c.settle(index, ctx.clamped, notes);
    // Fields that settle did not take are named one by one. A clamped field without a label gives
    // no note.
    for (const Field* f : ctx.clamped)
      if (f->label) notes.add(RangeFix::CLAMPED, setting_label(f->label, index));
  }
  // clamped is cleared again, so a failed read leaves no fields behind for the next chunk.
  ctx.clamped.clear();
  return s;
}

int kavfile_write_settings(std::FILE* f) {
  return write_with(f, [](ByteWriter& w) { write_group(w, ChunkGroup::SETTINGS); });
}

int prefs_write_file_chunks(std::FILE* f) {
  return write_with(f, [](ByteWriter& w) { write_group(w, ChunkGroup::FILE_ONLY); });
}

int kavfile_write_layers(std::FILE* f) {
  // Element counts are refreshed first, because the layer filter below reads layers[i].count.
  layer_count_elements();
  return write_with(f, [](ByteWriter& w) {
    const RecordChunk& lay3 = chunk("LAY3");
    // Each layer record carries its slot number as its index. Empty layers with default names are
    // skipped.
    for (int i = 0; i < LAYER_COUNT; ++i)
      if (layers[i].count > 0 || !layer_has_default_name(layers[i]))
        kavfile_write_record(w, lay3, i, &layers[i]);
    // LAYG goes after the layers. On reading, its after step then renames both the layers and the
    // list names.
    kavfile_write_record(w, chunk("LAYG"), 0, globals(0));
  });
}

int kavfile_write_layer_sets(std::FILE* f) {
  return write_with(f, [](ByteWriter& w) {
    const RecordChunk& las3 = chunk("LAS3");
    // Every set is written with index 0, because LAS3 has no index. On reading, sets are matched
    // by name.
    for (const LayerSet* s = layer_sets; s; s = s->next) kavfile_write_record(w, las3, 0, s);
  });
}

int kavfile_read_settings_chunk(std::FILE* f, const char* tag) {
  // A null or unknown tag reads nothing and gives 0.
  const RecordChunk* c = tag ? kavfile_record_chunk(tag) : nullptr;
  if (!c) return 0;
  // Exactly the fixed payload is read, so the file ends up just past the chunk even when its
  // values fail their checks.
  std::vector<unsigned char> buf(kavfile_record_payload_bytes(*c));
  if (!fio_read_block(f, buf.data(), static_cast<int>(buf.size()))) return 0;
  ByteReader r(buf.data(), buf.size());
  ChunkReadCtx ctx;
  ctx.size = static_cast<uint32_t>(buf.size());
  // The result is 1 only when the record was read with status OK.
  return kavfile_read_record(r, *c, ctx) == ReadStatus::OK ? 1 : 0;
}
