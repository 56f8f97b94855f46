/*
 * Reads and writes the per-kind preset files, one value per line. Each preset_fields overload
 * builds a list of fields that point into one preset group, in file line order. preset_format
 * walks that list to build the text. preset_parse walks the same list line by line through
 * read_field: it stops at the first line that does not fit, fills the lines past the end with
 * their missing values, clamps ranged reals and then resets broken sets. preset_load, preset_save
 * and preset_delete tie this to the kind's current name, its path and the error boxes. The fields
 * hold raw addresses, so a list must not outlive its group.
 */
#include "model/files/preset_files.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "model/files/fio.h"
#include "model/nls.h"
#include "model/settings.h"
#include "model/ui.h"

namespace {

// Converts between the radians a DEGREES variable holds and the degrees its line shows.
constexpr double PI = 3.141592653589793;

// Preset files are a few hundred bytes; a larger file is read this far.
constexpr std::size_t READ_LIMIT = 64 * 1024;

// Indexed by the PresetKind value, so the order must follow the enum's order; kind_titles below is
// indexed the same way.
const char* const kind_names[PRESET_KIND_COUNT] = {"wall",   "room", "text", "dim",     "opening",
                                                   "window", "door", "mat",  "pattern", "light"};
// The kinds as their dialogs are titled, for the notes a person reads.
const char* const kind_titles[PRESET_KIND_COUNT] = {
    nls_mark("Wall"),   nls_mark("Room"), nls_mark("Text"),     nls_mark("Dim"),     nls_mark("Opening"),
    nls_mark("Window"), nls_mark("Door"), nls_mark("Material"), nls_mark("Pattern"), nls_mark("Light")};

// Positional braces fill type, var, size, missing_real (empty) and missing_text (null); every
// later member keeps its default, so the field has no range, label or set.
PresetField int_field(int32_t& v) { return {PresetFieldType::INT, &v, 0, {}, nullptr}; }
// A real that takes any value (colours, the light's spot angle: their
// widgets hold them).
PresetField real_field(double& v) { return {PresetFieldType::REAL, &v, 0, {}, nullptr}; }
// The range is kept by address, so it must outlive every list that holds the field.
PresetField real_field(double& v, const ValueRange& range, const char* label) {
  PresetField f = real_field(v);
  f.range = &range;
  f.label = label;
  return f;
}
// The range is checked against the radians value, since read_field converts the degrees before
// calling within_range.
PresetField degrees_field(double& v, const ValueRange& range, const char* label) {
  PresetField f = real_field(v, range, label);
  f.type = PresetFieldType::DEGREES;
  return f;
}
// A size where 0 means none.
PresetField optional_field(double& v, const ValueRange& range, const char* label) {
  PresetField f = real_field(v, range, label);
  f.zero_means_none = true;
  return f;
}
// The set number and reset value are used only by reset_broken_sets, which writes reset through a
// double pointer.
PresetField in_set(PresetField f, int set, double reset) {
  f.set = set;
  f.reset = reset;
  return f;
}
// Has no variable: reading only checks that a finite number is there, and writing always puts
// 1.000000.
PresetField one_field() { return {PresetFieldType::ONE, nullptr, 0, {}, nullptr}; }
// N counts the terminator, so set_text keeps at most N-1 bytes of the word.
template <std::size_t N>
PresetField word_field(FixedText<N>& t) {
  return {PresetFieldType::WORD, t.data(), N, {}, nullptr};
}
template <std::size_t N>
PresetField line_field(FixedText<N>& t) {
  return {PresetFieldType::LINE, t.data(), N, {}, nullptr};
}

bool blank(char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == '\n'; }

std::string_view trim(std::string_view s) {
  while (!s.empty() && blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && blank(s.back())) s.remove_suffix(1);
  return s;
}

// A number line: one number, blanks around it allowed, nothing else.
bool parse_int(std::string_view line, int32_t& out) {
  std::string_view s = trim(line);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  int32_t v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size()) return false;
  out = v;
  return true;
}

// from_chars also accepts "nan" and "inf", which the isfinite test refuses here; parse_non_finite
// takes those apart. "2.5e1" gives 25.
bool parse_real(std::string_view line, double& out) {
  std::string_view s = trim(line);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  double v = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || !std::isfinite(v)) return false;
  out = v;
  return true;
}

// A number line whose number no double holds: "nan", "inf", "-inf",
// "1e999" (read as the infinity of its sign). Such a number was written,
// only not one a field can keep.
bool parse_non_finite(std::string_view line, double& out) {
  std::string_view s = trim(line);
  if (!s.empty() && s.front() == '+') s.remove_prefix(1);
  if (s.empty()) return false;
  double v = 0.0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (end != s.data() + s.size()) return false;
  if (ec == std::errc::result_out_of_range) {
    // Too small to hold reads as 0 and is no such number.
    const std::size_t e = s.find_first_of("eE");
    if (e == std::string_view::npos || s.substr(e + 1).starts_with('-')) return false;
    // After '+' is stripped, a leading '-' gives the sign. For example, "-1e999" gives -HUGE_VAL,
    // while "1e-999" was refused above.
    out = s.front() == '-' ? -HUGE_VAL : HUGE_VAL;
    return true;
  }
  // A finite number is refused here because parse_real already takes it; "nan" and "inf" pass as
  // they are.
  if (ec != std::errc() || std::isfinite(v)) return false;
  out = v;
  return true;
}

// Copies the text up to its first NUL, at most size-1 bytes, and zero-fills the rest, so the
// buffer always ends in a terminator. With size 8, "abcdefghij" keeps "abcdefg".
void set_text(const PresetField& f, std::string_view s) {
  char* buf = static_cast<char*>(f.var);
  if (!buf || f.size == 0) return;
  std::size_t n = std::min(s.size(), f.size - 1);
  if (const void* nul = std::memchr(s.data(), '\0', n)) n = static_cast<const char*>(nul) - s.data();
  // A kept text never ends in a CR either: the next reading would take it
  // for part of the line end.
  while (n > 0 && s[n - 1] == '\r') --n;
  std::memcpy(buf, s.data(), n);
  std::memset(buf + n, 0, f.size - n);
}

// Fixed notation needs up to 309 integer digits for the largest double plus the sign, the point
// and 6 decimals, so 512 bytes is enough. For example, 0.5 gives "0.500000".
std::string real_text(double v) {
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, 6);
  if (ec != std::errc()) return "0.000000";
  return std::string(buf, end);
}

// The real a field's variable is to hold: v itself, or brought into the
// field's range (noted).
double within_range(const PresetField& f, double v, RangeNotes& notes, bool& clamped) {
  // Zero passes when it means none, even though the range excludes it. A field without a label is
  // clamped with no note. The clamped flag is what reset_broken_sets checks.
  if (!f.range || f.range->holds(v) || (v == 0.0 && f.zero_means_none)) return v;
  if (f.label) notes.add(RangeFix::CLAMPED, nls_translate(f.label));
  clamped = true;
  return f.range->clamp(v);
}

// The text of a real as the file holds it (degrees for an angle): six
// decimals, or where those would read back outside the field's range
// while the value lies inside it (a tiny size above 0), the digits that
// read back as the value.
std::string field_real_text(const PresetField& f, double v, bool degrees) {
  // For example, with a range starting just above 0, the value 1e-7 prints as "0.000000", which
  // reads back as 0 outside the range. It is then written as "0.0000001", the shortest fixed
  // digits that read back exactly.
  const double shown = degrees ? v / PI * 180.0 : v;
  std::string text = real_text(shown);
  const ValueRange* range = f.range;
  double back = 0.0;
  // The six-decimal text stays whenever there is no range, the value itself lies outside it, or
  // the text reads back inside it.
  if (!range || !range->holds(v) || !parse_real(text, back) ||
      range->holds(degrees ? back / 180.0 * PI : back))
    return text;
  char buf[512];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, shown, std::chars_format::fixed);
  return ec == std::errc() ? std::string(buf, end) : text;
}

// A set with a value brought into its range has lost what its values meant
// together: all of them take their reset values.
void reset_broken_sets(const PresetFields& fields, const std::vector<bool>& clamped, RangeNotes& notes) {
  // The outer loop visits every clamped member, so a set with two clamped values runs the reset a
  // second time with the same result.
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const PresetField& f = fields[i];
    if (f.set == 0 || !clamped[i]) continue;
    // Every member's clamp note is dropped before the reset notes go in, so each label ends up
    // noted only as reset.
    for (const PresetField& g : fields)
      if (g.set == f.set && g.label) notes.drop(nls_translate(g.label));
    for (const PresetField& g : fields) {
      if (g.set != f.set) continue;
      *static_cast<double*>(g.var) = g.reset;
      if (g.label) notes.add(RangeFix::RESET, nls_translate(g.label));
    }
  }
}

// Reads one field from its line; false when the line does not hold it.
bool read_field(const PresetField& f, std::string_view line, RangeNotes& notes, bool& clamped) {
  switch (f.type) {
    // On a bad line the variable keeps its old value, because it is written only after a
    // successful parse.
    case PresetFieldType::INT: {
      int32_t v = 0;
      if (!parse_int(line, v)) return false;
      *static_cast<int32_t*>(f.var) = v;
      return true;
    }
    case PresetFieldType::REAL:
    case PresetFieldType::DEGREES:
    // A non-finite number is accepted only for a ranged REAL or DEGREES field, where within_range
    // then brings it to the range's limit.
    case PresetFieldType::ONE: {
      double v = 0.0;
      // A field with a range brings a number it cannot keep into it, as any
      // other number outside, and the lines after it are read on.
      if (!parse_real(line, v) && !(f.range && f.type != PresetFieldType::ONE && parse_non_finite(line, v)))
        return false;
      // A REAL with no range comes back from within_range unchanged.
      if (f.type == PresetFieldType::REAL) *static_cast<double*>(f.var) = within_range(f, v, notes, clamped);
      if (f.type == PresetFieldType::DEGREES)
        *static_cast<double*>(f.var) = within_range(f, v / 180.0 * PI, notes, clamped);
      return true;
    }
    // For example, the line "  Arial Bold" sets "Arial"; a line of blanks only holds no word and
    // ends the reading.
    case PresetFieldType::WORD: {
      std::string_view s = line;
      while (!s.empty() && blank(s.front())) s.remove_prefix(1);
      std::size_t n = 0;
      while (n < s.size() && !blank(s[n])) ++n;
      // A text ends at a NUL byte: a word empty before it is no word, and
      // would be written as an empty line that reads as none.
      n = std::min(n, s.find('\0'));
      if (n == 0) return false;
      set_text(f, s.substr(0, n));
      return true;
    }
    // Always succeeds, so an empty line sets an empty text instead of ending the reading.
    case PresetFieldType::LINE:
      set_text(f, line);
      return true;
  }
  return false;
}

// A field with neither missing value keeps its variable as it was.
void read_missing(const PresetField& f) {
  if (f.missing_real && f.var) *static_cast<double*>(f.var) = *f.missing_real;
  if (f.missing_text) set_text(f, f.missing_text);
}

// Refuses directories, pipes and devices, so only an ordinary file is read.
bool regular_file(std::FILE* f) {
  struct stat st;
  return ::fstat(fileno(f), &st) == 0 && S_ISREG(st.st_mode);
}

// Flushes standard output before the message box, so the "*PATH* error" line is written out before
// the box is shown.
void report_failed_save(const std::string& shown_path, const std::string& message) {
  std::printf("*%s* error\n", shown_path.c_str());
  std::fflush(stdout);
  ui().msgbox_error(message.c_str());
}

}  // namespace

// A value outside the enum gives "" instead of reading past the table.
const char* preset_kind_name(PresetKind kind) {
  const auto i = static_cast<std::size_t>(kind);
  return i < PRESET_KIND_COUNT ? kind_names[i] : "";
}

// The names are compared in preset_kinds order, and the first exact match wins; a prefix such as
// "wal" matches nothing.
std::optional<PresetKind> preset_kind_of(std::string_view name) {
  for (PresetKind k : preset_kinds)
    if (name == preset_kind_name(k)) return k;
  return std::nullopt;
}

// The fallback after the switch returns the wall name for a value outside the enum.
FixedText<NAME_LEN>& preset_name(PresetKind kind) {
  switch (kind) {
    case PresetKind::WALL:
      return wall_preset.name;
    case PresetKind::ROOM:
      return room_preset.name;
    case PresetKind::TEXT:
      return text_preset.name;
    case PresetKind::DIM:
      return dim_preset.name;
    case PresetKind::OPENING:
      return opening_preset.name;
    case PresetKind::WINDOW:
      return window_preset.name;
    case PresetKind::DOOR:
      return door_preset.name;
    case PresetKind::MAT:
      return material_preset.name;
    case PresetKind::PATTERN:
      return pattern_preset.name;
    case PresetKind::LIGHT:
      return light_preset.name;
  }
  return wall_preset.name;
}

// "../x" is refused because of the '/'. "My wall" and a single "..." pass. A name of 40 bytes is
// refused.
bool preset_name_ok(std::string_view name) {
  if (name.empty() || name.size() > PRESET_NAME_MAX) return false;
  if (name == "." || name == "..") return false;
  return name.find('/') == std::string_view::npos && name.find('\0') == std::string_view::npos;
}

// For example, dialog_path "/p", WALL and "Brick" give "/p/wall/Brick". dialog_path is taken
// through c_str, so it ends at its first NUL.
std::string preset_path(PresetKind kind, std::string_view name) {
  if (!preset_name_ok(name)) return std::string();
  std::string path(dialog_path.c_str());
  path += '/';
  path += preset_kind_name(kind);
  path += '/';
  path += name;
  return path;
}

// The order of this list is the order of the file's lines; reordering it changes the file format
// for both reading and writing.
PresetFields preset_fields(WallPreset& p) {
  return {line_field(p.material),
          real_field(p.thickness, RANGE_PART_SIZE, nls_mark("Wall thickness")),
          real_field(p.base, RANGE_LEVEL, nls_mark("Base")),
          real_field(p.height, RANGE_PART_HEIGHT, nls_mark("Height")),
          int_field(p.pen),
          int_field(p.line_type)};
}

PresetFields preset_fields(RoomPreset& p) {
  return {real_field(p.factor, RANGE_AREA_FACTOR, nls_mark("Factor")),
          real_field(p.base, RANGE_LEVEL, nls_mark("Base")),
          real_field(p.height, RANGE_PART_HEIGHT, nls_mark("Height")),
          int_field(p.show_area),
          int_field(p.show_volume),
          int_field(p.show_description),
          int_field(p.show_number),
          int_field(p.pen),
          int_field(p.line_type)};
}

PresetFields preset_fields(TextPreset& p) {
  return {word_field(p.font),
          real_field(p.line_spacing, RANGE_LINE_SPACING, nls_mark("Line spacing")),
          real_field(p.width, RANGE_WIDTH_FACTOR, nls_mark("Character width")),
          real_field(p.spacing, RANGE_SPACING_FACTOR, nls_mark("Character space")),
          int_field(p.pen),
          int_field(p.line_type)};
}

PresetFields preset_fields(DimPreset& p) {
  return {word_field(p.font),
          int_field(p.chain_pen),
          int_field(p.chain_line_type),
          int_field(p.figure_pen),
          int_field(p.figure_line_type),
          real_field(p.figure_size, RANGE_PAPER_HEIGHT, nls_mark("Figure size")),
          real_field(p.figure_space, RANGE_SPACING_FACTOR, nls_mark("Figure space")),
          real_field(p.figure_width, RANGE_WIDTH_FACTOR, nls_mark("Figure width")),
          real_field(p.chain_space, RANGE_CHAIN_SPACE, nls_mark("Chain space")),
          real_field(p.help_line_length, RANGE_HELP_LINE, nls_mark("Help line length")),
          int_field(p.display_format),
          int_field(p.end_mark)};
}

// The switch below binds this one list to the opening, window and door groups alike.
PresetFields preset_fields(OpeningPreset& p) {
  return {int_field(p.symbol_variant), real_field(p.base, RANGE_LEVEL, nls_mark("Base")),
          real_field(p.height, RANGE_PART_HEIGHT, nls_mark("Height")),
          real_field(p.stop_width, RANGE_DEPTH, nls_mark("Stop width")),
          real_field(p.stop_depth, RANGE_DEPTH, nls_mark("Stop depth"))};
}

// A file that ends before its last line gets "dat/special/" as the special text rather than
// keeping the old one. The fifth line is the fixed ONE value.
PresetFields preset_fields(MaterialPreset& p) {
  PresetField special_text = line_field(p.special_text);
  special_text.missing_text = "dat/special/";
  return {real_field(p.r),
          real_field(p.g),
          real_field(p.b),
          real_field(p.transparency),
          one_field(),
          real_field(p.reflection),
          real_field(p.highlight),
          int_field(p.refraction),
          int_field(p.metallic),
          real_field(p.ambience),
          int_field(p.texture_mode),
          line_field(p.image_file),
          int_field(p.repeat),
          optional_field(p.size_x, RANGE_TEXTURE_SIZE, nls_mark("Image size X")),
          optional_field(p.size_y, RANGE_TEXTURE_SIZE, nls_mark("Image size Y")),
          real_field(p.offset_x, RANGE_TEXTURE_OFFSET, nls_mark("Image offset X")),
          real_field(p.offset_y, RANGE_TEXTURE_OFFSET, nls_mark("Image offset Y")),
          int_field(p.special),
          special_text};
}

PresetFields preset_fields(PatternPreset& p) {
  // The two spacings hold the pattern's proportions (the second family sits
  // between the lines of the first): one out of range leaves both to their
  // defaults, not one to a limit.
  constexpr int SPACINGS = 1;
  // A clamped spacing sends spacing1 to 0.5 and spacing2 to 0, the value the optional field reads
  // as none.
  return {int_field(p.pen1),
          int_field(p.line_type1),
          int_field(p.pen2),
          int_field(p.line_type2),
          in_set(real_field(p.spacing1, RANGE_HATCH_SPACING, nls_mark("Line 1 space")), SPACINGS, 0.5),
          degrees_field(p.angle1, RANGE_ANGLE, nls_mark("Line 1 angle")),
          in_set(optional_field(p.spacing2, RANGE_HATCH_SPACING, nls_mark("Line 2 space")), SPACINGS, 0.0),
          degrees_field(p.angle2, RANGE_ANGLE, nls_mark("Line 2 angle")),
          int_field(p.type),
          real_field(p.r),
          real_field(p.g),
          real_field(p.b)};
}

// A file without its last line gives a shadow intensity of 1.0. The spot angle has no range here.
PresetFields preset_fields(LightPreset& p) {
  PresetField intensity = real_field(p.shadow_intensity);
  intensity.missing_real = 1.0;
  return {int_field(p.type),
          int_field(p.shadow),
          real_field(p.size, RANGE_DEPTH, nls_mark("Size")),
          real_field(p.angle),
          real_field(p.r),
          real_field(p.g),
          real_field(p.b),
          intensity};
}

// A value outside the enum gives an empty list: formatting it yields "", and parsing it reads 0
// lines.
PresetFields preset_fields(PresetKind kind) {
  switch (kind) {
    case PresetKind::WALL:
      return preset_fields(wall_preset);
    case PresetKind::ROOM:
      return preset_fields(room_preset);
    case PresetKind::TEXT:
      return preset_fields(text_preset);
    case PresetKind::DIM:
      return preset_fields(dim_preset);
    case PresetKind::OPENING:
      return preset_fields(opening_preset);
    case PresetKind::WINDOW:
      return preset_fields(window_preset);
    case PresetKind::DOOR:
      return preset_fields(door_preset);
    case PresetKind::MAT:
      return preset_fields(material_preset);
    case PresetKind::PATTERN:
      return preset_fields(pattern_preset);
    case PresetKind::LIGHT:
      return preset_fields(light_preset);
  }
  return {};
}

// Every field, the last one included, ends in '\n'. strnlen stops a text at its buffer's end even
// without a terminator.
std::string preset_format(const PresetFields& fields) {
  std::string out;
  for (const PresetField& f : fields) {
    switch (f.type) {
      case PresetFieldType::INT:
        out += std::to_string(*static_cast<const int32_t*>(f.var));
        break;
      case PresetFieldType::REAL:
        out += field_real_text(f, *static_cast<const double*>(f.var), false);
        break;
      case PresetFieldType::DEGREES:
        out += field_real_text(f, *static_cast<const double*>(f.var), true);
        break;
      case PresetFieldType::ONE:
        out += real_text(1.0);
        break;
      case PresetFieldType::WORD:
      case PresetFieldType::LINE:
        out.append(static_cast<const char*>(f.var), strnlen(static_cast<const char*>(f.var), f.size));
        break;
    }
    out += '\n';
  }
  return out;
}

// Without a notes argument the notes go to a local object and are lost, but clamping and set
// resets still happen.
int preset_parse(std::string_view text, const PresetFields& fields, RangeNotes* notes) {
  RangeNotes local;
  RangeNotes& noted = notes ? *notes : local;
  std::vector<bool> clamped(fields.size(), false);
  int read = 0;
  std::size_t at = 0;
  for (std::size_t i = 0; i < fields.size(); ++i) {
    // A final '\n' leaves at equal to the size, so for example "1\n2\n" with three fields reads
    // two and gives the third its missing value. An empty text gives every field its missing value
    // and returns 0.
    if (at >= text.size()) {
      // The file ends before this line: what the missing lines give.
      for (std::size_t j = i; j < fields.size(); ++j) read_missing(fields[j]);
      break;
    }
    std::size_t end = text.find('\n', at);
    if (end == std::string_view::npos) end = text.size();
    std::string_view line = text.substr(at, end - at);
    // CRs at the end belong to the line end (CR LF, or CR CR LF after a
    // copy between systems): a text kept with one would gain a line end.
    while (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    // Without a final '\n', at ends one past the size; the test at the top of the loop then stops
    // the reading.
    at = end + 1;
    bool c = false;
    const bool ok = read_field(fields[i], line, noted, c);
    clamped[i] = c;
    // A failed line does not call read_missing, so it and every later field keep their values.
    if (!ok) break;
    ++read;
  }
  // Runs even after an early stop, so values clamped before the bad line still reset their sets.
  reset_broken_sets(fields, clamped, noted);
  return read;
}

void preset_report(PresetKind kind, std::string_view name, const RangeNotes& notes) {
  if (notes.empty()) return;
  const auto i = static_cast<std::size_t>(kind);
  // The kind's title is translated while its folder name is not; an out-of-range kind shows an
  // empty title.
  const char* title = i < PRESET_KIND_COUNT ? nls_translate(kind_titles[i]) : "";
  const std::string shown = std::string(title) + "/" + std::string(name);
  std::string text = nls_translate(nls_mark("Preset %s:"));
  const std::size_t at = text.find("%s");
  // The name is put in by replace rather than by a printf-style call, so a '%' in the name is not
  // read as a format directive. For example, "Preset Wall/Brick:".
  if (at != std::string::npos) text.replace(at, 2, shown);
  ui().msgbox_error((text + "\n" + notes.text()).c_str());
}

// Reads at most READ_LIMIT bytes; any more of the file is ignored, and a short read is cut down to
// what arrived.
std::optional<std::string> preset_read_file(PresetKind kind, std::string_view name) {
  const std::string path = preset_path(kind, name);
  if (path.empty()) return std::nullopt;
  FioFile in(path.c_str(), "rb");
  if (!in || !regular_file(in.get())) return std::nullopt;
  std::string text(READ_LIMIT, '\0');
  const std::size_t n = std::fread(text.data(), 1, text.size(), in.get());
  if (std::ferror(in.get())) return std::nullopt;
  text.resize(n);
  return text;
}

// errno is cleared before the write, so abandon gets the error number of that write and not an
// older one. The failure text says "open" or "write" depending on whether a stream was obtained.
bool preset_write_file(const std::string& path, const PresetFields& fields, std::string* failure) {
  if (path.empty()) return false;
  const std::string bytes = preset_format(fields);
  FioSafeWriter out(path);
  const bool opened = out.stream() != nullptr;
  errno = 0;
  if (opened && !fio_write_block(out.stream(), bytes.data(), static_cast<int>(bytes.size())))
    out.abandon(errno);
  if (opened && out.commit()) return true;
  if (failure) *failure = out.failure_message(opened ? "Cannot write file" : "Cannot open file");
  return false;
}

int preset_load(PresetKind kind) {
  // The name is taken up to its first NUL; an empty name loads nothing and returns 0.
  const std::string name(preset_name(kind).c_str());
  if (name.empty() || (kind == PresetKind::MAT && name == "con")) return 0;
  const std::optional<std::string> text = preset_read_file(kind, name);
  if (!text) return 0;
  RangeNotes notes;
  preset_parse(*text, preset_fields(kind), &notes);
  preset_report(kind, name, notes);
  // Returns 1 whenever the file was read, even when some lines did not fit or values were clamped.
  return 1;
}

void preset_load_all() {
  for (PresetKind k : preset_kinds) preset_load(k);
}

int preset_save(PresetKind kind) {
  const std::string name(preset_name(kind).c_str());
  const std::string path = preset_path(kind, name);
  // With an invalid name there is no path, so the message shows the path built from the raw name.
  if (path.empty()) {
    const std::string shown = std::string(dialog_path.c_str()) + "/" + preset_kind_name(kind) + "/" + name;
    report_failed_save(shown, std::string(nls_translate("Cannot open file")) + "\n" + shown);
    return 0;
  }
  std::string failure;
  if (!preset_write_file(path, preset_fields(kind), &failure)) {
    report_failed_save(path, failure);
    return 0;
  }
  return 1;
}

PresetDelete preset_delete(PresetKind kind) {
  const std::string name(preset_name(kind).c_str());
  // "Default" is kept before the name is checked, and the comparison is exact, so "default" is not
  // kept by this test.
  if (name == PRESET_DEFAULT) return PresetDelete::KEPT;
  const std::string path = preset_path(kind, name);
  if (path.empty()) return PresetDelete::REFUSED;
  fio_shell_rm(path.c_str());
  // REMOVED is returned whatever fio_shell_rm did.
  return PresetDelete::REMOVED;
}
