#include "model/value_range.h"

#include <cmath>

#include "model/files/preset_files.h"
#include "model/nls.h"
#include "model/settings.h"
#include "model/settings_edit.h"
#include "model/units.h"

bool ValueRange::holds(double v) const {
  if (!std::isfinite(v) || v > hi) return false;
  return above ? v > lo : v >= lo;
}

double ValueRange::clamp(double v) const {
  if (holds(v)) return v;
  if (!std::isfinite(v)) return fallback;
  if (v > hi) return hi;
  return above ? fallback : lo;
}

namespace {

constexpr double PI = 3.141592653589793;

// Places of the drawing, metres: projected coordinates with whatever their
// systems put in front (a UTM zone before the easting, 32,512,345.678; a
// false northing), a thousand times the earth's size. A double keeps the
// tenths of a millimetre the entries show out to 1e9 m and far beyond.
constexpr double PLACES_M = 1e9;
// What the length entries take where nothing narrower is known: ±100 km,
// an altitude on any site and the height of anything built.
constexpr double LENGTHS_M = 1e5;

}  // namespace

// A 1:10,000,000 map is the smallest scale anyone draws at; enlargements
// (details at 2:1, 5:1, 10:1) stay possible down to any positive denominator.
const ValueRange RANGE_SCALE{0.0, 1e7, true, 100.0};
// From a label to a whole roll of plotter paper (rolls are 45 to 91 m long;
// a street elevation at 1:100 is plotted in one piece).
const ValueRange RANGE_PAPER{1.0, 10000.0, false, 21.0};
// More than any printer leaves unprinted or any mount covers.
const ValueRange RANGE_MARGIN{0.0, 100.0, false, 0.0};
// The thickest drawing pens are 2 mm; markers stay below 10 mm.
const ValueRange RANGE_PEN_WIDTH{0.0, 10.0, false, 0.25};
// A dash of 10 cm on paper is longer than any line type's.
const ValueRange RANGE_DASH{0.0, 100.0, false, 0.0};
const ValueRange RANGE_DASH_PERIOD{0.0, 600.0, false, 0.0};
const ValueRange RANGE_COORDINATE{-PLACES_M, PLACES_M, false, 0.0};
const ValueRange RANGE_COLOUR{0.0, 1.0, false, 0.0};
// The limits of the Plot Setup's spin button.
const ValueRange RANGE_PLOT_RESOLUTION{0.00001, 0.01, false, 0.0025};
// 300 pixels spanning 1 cm (a printer-like 7,600 dpi) to 1 m (a projector).
const ValueRange RANGE_SCREEN_ASPECT{1.0, 100.0, false, 10.0};

// A kilometre is thicker or wider than any wall, opening or profile.
const ValueRange RANGE_PART_SIZE{0.0, 1000.0, true, 1.0};
// Towers pass 1,000 m; a wall drawn from sea level or down a shaft is as
// tall as the site is high or deep.
const ValueRange RANGE_PART_HEIGHT{0.0, LENGTHS_M, true, 1.0};
// A site drawn at its altitude (1,500 m; 4,000 m in the Andes) or a mine
// below sea level puts the bases of its walls, rooms and openings there.
const ValueRange RANGE_LEVEL{-LENGTHS_M, LENGTHS_M, false, 0.0};
const ValueRange RANGE_DEPTH{0.0, 1000.0, false, 0.0};
// Below a millimetre a region would take millions of lines; a kilometre is
// a centimetre on a 1:100,000 map.
const ValueRange RANGE_HATCH_SPACING{0.001, 1000.0, false, 0.5};
// A texture may be a tile of a millimetre or an aerial photo laid over a
// terrain of many kilometres.
const ValueRange RANGE_TEXTURE_SIZE{0.001, LENGTHS_M, false, 1.0};
// A photo laid over a terrain in projected coordinates starts at its own
// easting and northing.
const ValueRange RANGE_TEXTURE_OFFSET{-PLACES_M, PLACES_M, false, 0.0};
const ValueRange RANGE_ANGLE{-2.0 * PI, 2.0 * PI, false, 0.0};
const ValueRange RANGE_PAPER_HEIGHT{0.0, 1000.0, true, 2.5};
const ValueRange RANGE_WIDTH_FACTOR{0.0, 100.0, true, 1.0};
const ValueRange RANGE_SPACING_FACTOR{-1.0, 10.0, false, 0.1};
const ValueRange RANGE_LINE_SPACING{0.0, 100.0, true, 1.5};
const ValueRange RANGE_CHAIN_SPACE{-100.0, 100.0, false, 1.5};
const ValueRange RANGE_HELP_LINE{0.0, 1000.0, false, 1.0};
const ValueRange RANGE_AREA_FACTOR{0.0, 10.0, false, 1.0};

const ValueRange RANGE_LENGTH{-LENGTHS_M, LENGTHS_M, false, 0.0};
const ValueRange RANGE_POSITIVE_LENGTH{0.0, LENGTHS_M, true, 1.0};
const ValueRange RANGE_TURNS{-20.0 * PI, 20.0 * PI, false, 0.0};
const ValueRange RANGE_NUMBER{-1e6, 1e6, false, 0.0};
const ValueRange RANGE_WHOLE{-1e6, 1e6, false, 0.0};
// The longest flights climb a tower's height in one run; a few hundred
// steps is more than any building has between two landings.
const ValueRange RANGE_STAIR_STEPS{0.0, 500.0, false, 16.0};
// Nosings are a few centimetres; a metre is more than any tread is deep.
const ValueRange RANGE_NOSING{0.0, 1.0, false, 0.0};
// A ribbon window along a whole facade has a few dozen fields.
const ValueRange RANGE_FRAME_BARS{0.0, 100.0, false, 0.0};

namespace {

struct Bound {
  const void* var;
  const ValueRange* range;
  bool zero_means_none;
};

// Every number variable a dialog binds to a value entry or a spin button of
// doubles. The creation parameters take the ranges their preset files give.
std::vector<Bound> bound_table() {
  std::vector<Bound> to = {
      {&drawing_scale, &RANGE_SCALE, false},
      {&print_settings.scale, &RANGE_SCALE, false},
      {&print_settings.paper_width, &RANGE_PAPER, false},
      {&print_settings.paper_height, &RANGE_PAPER, false},
      {&print_settings.margin_left, &RANGE_MARGIN, false},
      {&print_settings.margin_right, &RANGE_MARGIN, false},
      {&print_settings.margin_top, &RANGE_MARGIN, false},
      {&print_settings.margin_bottom, &RANGE_MARGIN, false},
      {&plot_settings.scale, &RANGE_SCALE, false},
      {&plot_settings.paper_width, &RANGE_PAPER, false},
      {&plot_settings.paper_height, &RANGE_PAPER, false},
      {&plot_settings.resolution, &RANGE_PLOT_RESOLUTION, false},
      {&screen_aspect.width, &RANGE_SCREEN_ASPECT, false},
      {&screen_aspect.height, &RANGE_SCREEN_ASPECT, false},
      {&settings_pen_edit.width, &RANGE_PEN_WIDTH, false},
      {&settings_linetype_edit.line[0], &RANGE_DASH, false},
      {&settings_linetype_edit.line[1], &RANGE_DASH, false},
      {&settings_linetype_edit.line[2], &RANGE_DASH, false},
      {&settings_linetype_edit.space[0], &RANGE_DASH, false},
      {&settings_linetype_edit.space[1], &RANGE_DASH, false},
      {&settings_linetype_edit.space[2], &RANGE_DASH, false},
      {&text_size, &RANGE_PAPER_HEIGHT, false},
      {&opening_width, &RANGE_PART_SIZE, false},
      {&window_width, &RANGE_PART_SIZE, false},
      {&door_width, &RANGE_PART_SIZE, false},
      {&profile_size, &RANGE_PART_SIZE, false},
      {&symbol_angle, &RANGE_ANGLE, false},
  };
  for (PresetKind kind : preset_kinds)
    for (const PresetField& f : preset_fields(kind))
      if (f.range) to.push_back({f.var, f.range, f.zero_means_none});
  return to;
}

const Bound* bound_of(const void* var) {
  static const std::vector<Bound> table = bound_table();
  for (const Bound& b : table)
    if (var && b.var == var) return &b;
  return nullptr;
}

const char* fix_form(RangeFix fix) {
  switch (fix) {
    case RangeFix::CLAMPED:
      return nls_mark("%s: brought into range.");
    case RangeFix::RESET:
      return nls_mark("%s: set back to the defaults.");
    case RangeFix::RECOMPUTED:
      return nls_mark("%s: recomputed from the dashes and gaps.");
  }
  return "%s";
}

}  // namespace

std::string value_range_plain(double v) {
  std::string s = units_fixed(v, 6);
  while (s.back() == '0') s.pop_back();
  if (s.back() == '.') s.pop_back();
  return s;
}

std::string value_range_refusal(const ValueRange& range, const std::string& lo, const std::string& hi) {
  std::string text = nls_translate(range.above ? nls_mark("Enter a number above %s and at most %s.")
                                               : nls_mark("Enter a number from %s to %s."));
  std::size_t at = text.find("%s");
  if (at == std::string::npos) return text;
  text.replace(at, 2, lo);
  at = text.find("%s", at + lo.size());
  if (at != std::string::npos) text.replace(at, 2, hi);
  return text;
}

const ValueRange* value_range_of(const void* var) {
  const Bound* b = bound_of(var);
  return b ? b->range : nullptr;
}

bool value_zero_means_none(const void* var) {
  const Bound* b = bound_of(var);
  return b && b->zero_means_none;
}

void RangeNotes::add(RangeFix fix, const std::string& label) {
  for (Note& n : notes_)
    if (n.label == label) {
      // A value fixed twice counts for its last fix.
      n.fix = fix;
      return;
    }
  notes_.push_back({fix, label});
}

void RangeNotes::drop(const std::string& label) {
  std::erase_if(notes_, [&label](const Note& n) { return n.label == label; });
}

std::string RangeNotes::text() const {
  std::string out;
  for (RangeFix fix : {RangeFix::RESET, RangeFix::RECOMPUTED, RangeFix::CLAMPED}) {
    std::string labels;
    for (const Note& n : notes_)
      if (n.fix == fix) labels += (labels.empty() ? "" : ", ") + n.label;
    if (labels.empty()) continue;
    std::string line = nls_translate(fix_form(fix));
    const std::size_t at = line.find("%s");
    if (at != std::string::npos) line.replace(at, 2, labels);
    if (!out.empty()) out += '\n';
    out += line;
  }
  return out;
}
