/*
 * Maps kind texts to BindKind values and, for the five value entries, sends parsing, formatting,
 * range lookup and checking to the matching units_ function for length, size, angle, paper or
 * plain number. bind_value_check ties these together. It compares the text with the current
 * value's formatted text, reads it strictly with read_whole, and snaps a value that formats like a
 * range limit onto that limit; anything else gets the refusal message. bind_value_widest_texts
 * briefly switches the global unit settings to format the limits in every unit, and restores the
 * user's setting before it returns.
 */
#include "shell/bind_kinds.h"

#include <cmath>
#include <cstring>

#include "model/nls.h"
#include "model/settings.h"
#include "model/units.h"

namespace {

struct Named {
  const char* text;
  BindKind kind;
};

// Matched by whole-string comparison in bind_kind_parse; a text not listed here can still name a
// radio ("r" and a digit) or an item ("z" and digits).
constexpr Named named_kinds[] = {
    {"checkbutton", BindKind::CHECK},
    {"togglebutton", BindKind::TOGGLE},
    {"spinbutton_long", BindKind::SPIN_LONG},
    {"spinbutton_double", BindKind::SPIN_DOUBLE},
    {"slider", BindKind::SLIDER},
    {"combo", BindKind::COMBO},
    {"entry_changed", BindKind::ENTRY_CHANGED},
    {"entry", BindKind::ENTRY},
    {"ventry", BindKind::VENTRY},
    {"mentry", BindKind::MENTRY},
    {"wentry", BindKind::WENTRY},
    {"pentry", BindKind::PENTRY},
    {"fentry", BindKind::FENTRY},
};

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// A limit as the message shows it: in the entry's unit, or as a plain number.
std::string limit_text(BindKind kind, double v) {
  // A plain number entry's limits go through value_range_plain; the other kinds show the limit the
  // way the entry itself formats values.
  return kind == BindKind::FENTRY ? value_range_plain(v) : bind_value_format(kind, v);
}

// The value of a text that is all one number in kind's unit; nothing else.
std::optional<double> read_whole(BindKind kind, std::string_view text) {
  // Unlike bind_value_parse, which reads text without a number as 0, these readers give nothing
  // unless the whole text is one number, so bind_value_check can refuse "12abc" instead of storing
  // 12.
  switch (kind) {
    case BindKind::VENTRY:
      return units_read_length(text);
    case BindKind::MENTRY:
      return units_read_size(text);
    case BindKind::WENTRY:
      return units_read_angle(text);
    case BindKind::PENTRY:
      return units_read_paper(text);
    case BindKind::FENTRY:
      return units_read_number(text);
    default:
      return std::nullopt;
  }
}

}  // namespace

BindKindInfo bind_kind_parse(const char* kind) {
  if (!kind) return {};
  for (const Named& n : named_kinds)
    if (std::strcmp(kind, n.text) == 0) return {n.kind, 0};
  // "r5" gives RADIO with number 5. The && order matters: for "r" alone kind[1] is the terminator,
  // is_digit fails, and kind[2] is never read; "r12" fails because kind[2] is not the terminator.
  if (kind[0] == 'r' && is_digit(kind[1]) && kind[2] == '\0') return {BindKind::RADIO, kind[1] - '0'};
  // "z42" gives ITEM 42. The cap of nine digits keeps n below 10^9, inside int. "z" alone, "z4a"
  // or a tenth digit gives UNKNOWN.
  if (kind[0] == 'z' && kind[1] != '\0') {
    int n = 0;
    int digits = 0;
    for (const char* p = kind + 1; *p; ++p) {
      if (!is_digit(*p) || ++digits > 9) return {};
      n = n * 10 + (*p - '0');
    }
    return {BindKind::ITEM, n};
  }
  return {};
}

bool bind_kind_is_value_entry(BindKind kind) {
  switch (kind) {
    case BindKind::VENTRY:
    case BindKind::MENTRY:
    case BindKind::WENTRY:
    case BindKind::PENTRY:
    case BindKind::FENTRY:
      return true;
    default:
      return false;
  }
}

double bind_value_parse(BindKind kind, std::string_view text) {
  // The cut comes before the switch, so every kind reads only the first BIND_VALUE_ENTRY_MAX
  // bytes.
  text = text.substr(0, BIND_VALUE_ENTRY_MAX);
  switch (kind) {
    case BindKind::VENTRY:
      return units_parse_length(text);
    case BindKind::MENTRY:
      return units_parse_size(text);
    case BindKind::WENTRY:
      return units_parse_angle(text);
    case BindKind::PENTRY:
      return units_parse_paper(text);
    case BindKind::FENTRY:
      return units_parse_number(text);
    default:
      return 0.0;
  }
}

std::string bind_value_format(BindKind kind, double value) {
  switch (kind) {
    case BindKind::VENTRY:
      return units_format_length(value);
    case BindKind::MENTRY:
      return units_format_size(value);
    case BindKind::WENTRY:
      return units_format_angle(value);
    case BindKind::PENTRY:
      return units_format_paper(value);
    case BindKind::FENTRY:
      return units_format_number(value);
    default:
      return std::string();
  }
}

ValueRange bind_value_range(BindKind kind, const void* var) {
  // A range registered for the variable itself wins. The switch only gives fallbacks for an
  // unregistered variable, such as lengths within ±100000 metres or angles within ±2π radians.
  if (const ValueRange* r = value_range_of(var)) return *r;
  switch (kind) {
    case BindKind::VENTRY:
      return {-100000.0, 100000.0, false, 0.0};
    case BindKind::MENTRY:
      return {0.0, 1000.0, false, 0.0};
    case BindKind::WENTRY:
      return {-2.0 * UNITS_PI, 2.0 * UNITS_PI, false, 0.0};
    case BindKind::PENTRY:
      return {0.0, RANGE_PAPER.hi, false, 0.0};
    default:
      return {-1e6, 1e6, false, 0.0};
  }
}

std::vector<std::string> bind_value_widest_texts(BindKind kind, const ValueRange& range) {
  // unit points to the global setting that the kind's formatting reads, and units is how many
  // settings (0..units-1) the loop below tries; FENTRY keeps unit null and formats once.
  int32_t* unit = nullptr;
  int units = 1;
  switch (kind) {
    case BindKind::VENTRY:
      unit = &length_unit;
      units = 6;
      break;
    case BindKind::MENTRY:
      unit = &size_unit;
      units = 5;
      break;
    case BindKind::WENTRY:
      unit = &angle_unit;
      units = 3;
      break;
    case BindKind::PENTRY:
      unit = &paper_unit;
      units = 2;
      break;
    case BindKind::FENTRY:
      break;
    default:
      return {};
  }
  // The most digits stand at the limits; feet and inches also write the
  // longest inches and fraction below a limit's whole feet.
  std::vector<double> values = {range.lo, range.hi};
  if (kind == BindKind::VENTRY)
    for (double limit : {range.lo, range.hi}) {
      // Example: a limit of −(10 feet 4 inches) gives feet = 10 and adds −(10 feet 11 63/64
      // inches). That value lies outside the range, but only the width of its text matters here.
      const double feet = std::floor(std::fabs(limit) / UNITS_FOOT);
      values.push_back(std::copysign(feet * UNITS_FOOT + (11.0 + 63.0 / 64.0) * UNITS_INCH, limit));
    }
  // The user's unit is saved here and put back after the loop, because the loop overwrites the
  // global setting for each unit.
  const int32_t kept = unit ? *unit : 0;
  std::vector<std::string> texts;
  for (int u = 0; u < units; ++u) {
    if (unit) *unit = u;
    for (double v : values) texts.push_back(bind_value_format(kind, v));
  }
  if (unit) *unit = kept;
  return texts;
}

BindValueStore bind_value_check(BindKind kind, const void* var, double current, std::string_view text) {
  BindValueStore out;
  text = text.substr(0, BIND_VALUE_ENTRY_MAX);
  // Leaving an entry unchanged stores nothing: when the text equals the formatted current value,
  // out keeps store false and an empty refused.
  if (text == bind_value_format(kind, current)) return out;
  const ValueRange range = bind_value_range(kind, var);
  if (const std::optional<double> read = read_whole(kind, text)) {
    double v = *read;
    // What the message shows as a limit is taken as that limit, though the
    // unit's rounding may have put it a hair outside.
    if (!range.holds(v)) {
      // Example: with hi at 1000 and a text that reads as a hair above 1000 after conversion, both
      // format alike, so exactly 1000 is stored. The lower limit is not snapped when range.above
      // is set.
      const std::string shown = bind_value_format(kind, v);
      if (shown == bind_value_format(kind, range.hi))
        v = range.hi;
      else if (!range.above && shown == bind_value_format(kind, range.lo))
        v = range.lo;
    }
    if (range.holds(v)) {
      out.store = true;
      out.value = v;
      return out;
    }
  }
  // Reached both for text that read_whole rejects and for a value still outside the range after
  // snapping.
  out.refused = value_range_refusal(range, limit_text(kind, range.lo), limit_text(kind, range.hi));
  return out;
}

std::optional<double> bind_spin_read(std::string_view text) {
  // The same BIND_VALUE_ENTRY_MAX cut as the value entries; units_read_decimal gives nothing
  // unless the whole text is one number.
  return units_read_decimal(text.substr(0, BIND_VALUE_ENTRY_MAX));
}

std::string bind_spin_refusal(std::string_view text, double lo, double hi) {
  // A text that reads as a number gets no message even outside lo..hi; only unreadable text is
  // refused.
  if (bind_spin_read(text)) return std::string();
  return value_range_refusal(ValueRange{lo, hi, false, lo}, value_range_plain(lo), value_range_plain(hi));
}

bool bind_is_size_variable(const void* var) {
  // Compared by address, so only these exact globals count; null gives false.
  return var && (var == &text_size || var == &opening_width || var == &window_width || var == &door_width ||
                 var == &profile_size);
}
