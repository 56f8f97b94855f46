/*
 * Builds stroke fonts and reads them back from the drawing, using a grid of cells on the current
 * layer with one cell per code. font_sample_sheet draws each code of a loaded font in its cell,
 * with an advance line in pen 3 below the cell origin. font_write_from_drawing walks the same grid
 * and turns the lines and arcs found in each cell into a text record through sheet_record. It
 * writes the records to a file named newfont in the stroke-font directory. font_convert_metrics
 * reads a font description, checks it with parse_description, writes its stroke-font text through
 * description_font and then draws its paths on the grid; all three place codes through
 * font_sheet_origin.
 */
#include "display/font_tools.h"

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <numbers>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "display/draw.h"
#include "display/text_layout.h"
#include "model/consts.h"
#include "model/elem.h"
#include "model/files/fio.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/ui.h"

namespace {

namespace fs = std::filesystem;

// Each code gets a 2 by 2 cell; codes run 16 to a row, and the rows go downwards from y = -4.
constexpr double SHEET_CELL = 2.0;
constexpr int SHEET_COLUMNS = 16;
constexpr double SHEET_TOP = -4.0;
constexpr int PEN_STROKE = 0;
// Pen 3 marks both advance lines and arcs; sheet_record tells them apart by element kind, not by
// pen.
constexpr int PEN_ADVANCE = 3;
constexpr int PEN_ARC = 3;
// The advance line sits 0.4 below the glyph origin, so it stays inside the cell, whose lower edge
// is 0.5 below it.
constexpr double ADVANCE_LINE_DROP = 0.4;
// A line that starts this close to the previous line's end continues it.
constexpr double JOIN_TOLERANCE = 0.0001;

// Units of a font description: paths in 1/850 of the height, widths in
// thousandths.
constexpr double PATH_UNITS = 850.0;
constexpr double WIDTH_UNITS = 1000.0;
// Descriptions over 4 MiB are not read.
constexpr std::uintmax_t DESCRIPTION_MAX = 4u << 20;
constexpr int DESCRIPTION_CODES = 255;  // codes 1..255
// A stroke-font value (tenths of the height, or heights for advances) must
// stay a 16-bit word once multiplied by 100 on loading.
constexpr double STROKE_VALUE_MAX = 327.67;

// A number with a fixed count of decimals, independent of the locale.
std::string fixed(double value, int decimals) {
  // If the value does not fit the buffer, the result is "0"; for example, fixed(3.14159, 2) gives
  // "3.14".
  char buf[64];
  auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value, std::chars_format::fixed, decimals);
  if (ec != std::errc()) return "0";
  return std::string(buf, end);
}

// Joins the parts with single spaces and ends them with a newline: {"1", "3.50", "-2.00"} gives "1
// 3.50 -2.00".
void add_line(std::string& out, std::initializer_list<std::string> parts) {
  bool first = true;
  for (const std::string& p : parts) {
    if (!first) out += ' ';
    out += p;
    first = false;
  }
  out += '\n';
}

// Angles in degrees within [0, 360).
double degrees_0_360(double radians) {
  // Example: -pi/2 gives -90 from fmod, which becomes 270.
  double d = std::fmod(radians * 180.0 / std::numbers::pi, 360.0);
  if (d < 0) d += 360.0;
  return d;
}

// Turns the strokes and arcs of an interpreted glyph into drawing elements on the current layer;
// fills are not drawn.
class ElementSink : public GlyphSink {
 public:
  void stroke(double x1, double y1, double x2, double y2) override {
    elem_new_line(cur_layer, PEN_STROKE, 0, x1, y1, x2, y2);
  }
  void arc(double cx, double cy, double rx, double ry, double sweep, double start, double rotation) override {
    elem_new_arc(cur_layer, PEN_ARC, 0, cx, cy, rx, ry, sweep, start, rotation);
  }
  void fill(const Point2*, int) override {}
};

// The record of one cell of the font sheet.
std::string sheet_record(int code) {
  double ox, oy;
  font_sheet_origin(code, ox, oy);
  // The cell reaches 0.5 left of and below the origin and 1.5 beyond it, 2 units each way.
  // Neighbouring cells touch, and because the edges are inclusive, an element on a shared edge
  // counts in both.
  double xmin = ox - 0.5, ymin = oy - 0.5, xmax = ox + 1.5, ymax = oy + 1.5;
  auto inside = [&](const Point2& p) { return font_rect_contains(xmin, ymin, xmax, ymax, p.x, p.y); };
  // Offsets are written in tenths with two decimals: an offset of 0.35 gives "3.50".
  auto tenths = [](double v) { return fixed(v * 10.0, 2); };

  double advance = 0.0;
  bool have_advance = false;
  std::string body;
  bool have_end = false;
  Point2 end;
  ElemHeader* it;
  // Elements are taken in the element list's order, so the joins below depend on that order too.
  for (elem_first(&it); it; elem_next(&it)) {
    if (it->layer != cur_layer) continue;
    if (it->kind == ELEM_LINE) {
      auto* l = static_cast<LineElem*>(it);
      if (!inside(l->p1) || !inside(l->p2)) continue;
      if (l->pen == PEN_ADVANCE) {
        // Only the first advance line found in a cell counts; later ones are skipped and not
        // highlighted.
        if (have_advance) continue;
        advance = std::fabs(l->p2.x - l->p1.x);
        have_advance = true;
      } else if (l->pen == PEN_STROKE) {
        // A stroke whose start lies within JOIN_TOLERANCE of the previous stroke's end writes only
        // its end point ("2"). Otherwise it first writes its start point ("1").
        bool joined = have_end && std::fabs(l->p1.x - end.x) < JOIN_TOLERANCE &&
                      std::fabs(l->p1.y - end.y) < JOIN_TOLERANCE;
        if (!joined) add_line(body, {"1", tenths(l->p1.x - ox), tenths(l->p1.y - oy)});
        add_line(body, {"2", tenths(l->p2.x - ox), tenths(l->p2.y - oy)});
        end = l->p2;
        have_end = true;
      } else {
        continue;
      }
    } else if (it->kind == ELEM_ARC) {
      auto* a = static_cast<ArcElem*>(it);
      // An arc counts by its centre alone, and only its x radius is written.
      if (!inside(a->centre)) continue;
      // A clockwise arc is the same arc run counter-clockwise from its end.
      double start = a->start + a->rotation, sweep = a->sweep;
      // Example: start 270° with sweep -45° becomes start 225° with sweep 45°.
      if (sweep < 0) {
        start += sweep;
        sweep = -sweep;
      }
      add_line(body, {"3", tenths(a->centre.x - ox), tenths(a->centre.y - oy), tenths(a->radius_x),
                      fixed(degrees_0_360(start), 2), fixed(degrees_0_360(sweep), 2)});
    } else {
      continue;
    }
    // Each element that went into the record is highlighted on the sheet.
    draw_element(DRAW_HIGHLIGHT, it);
  }
  // A cell with no advance line gets width 0.00; every record ends with a "0" line.
  return fixed(advance, 2) + "\n" + body + "0\n";
}

// ---- Font descriptions ----

// Tokens of a description: braces stand alone, everything else is split at
// whitespace.
std::vector<std::string_view> description_tokens(std::string_view text) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  auto space = [](char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
  };
  // Example: "{10 -5 m}" yields {, 10, -5, m and }. No token is ever empty, so parse_description
  // may read front().
  while (i < text.size()) {
    if (space(text[i])) {
      ++i;
    } else if (text[i] == '{' || text[i] == '}') {
      out.push_back(text.substr(i++, 1));
    } else {
      std::size_t start = i;
      while (i < text.size() && !space(text[i]) && text[i] != '{' && text[i] != '}') ++i;
      out.push_back(text.substr(start, i - start));
    }
  }
  return out;
}

// std::from_chars rejects a leading plus sign, and the whole token must be used up, so "12a" and
// "+5" both fail.
bool whole_number(std::string_view t, long& v) {
  const char* end = t.data() + t.size();
  auto [p, ec] = std::from_chars(t.data(), end, v);
  return !t.empty() && ec == std::errc() && p == end;
}

bool real_number(std::string_view t, double& v) {
  const char* end = t.data() + t.size();
  auto [p, ec] = std::from_chars(t.data(), end, v, std::chars_format::general);
  // from_chars accepts inf and nan, which isfinite rejects here.
  return !t.empty() && ec == std::errc() && p == end && std::isfinite(v);
}

struct PathOp {
  // v holds two values for m and l, six for c and none for e and f.
  char op = 0;  // m l c e f
  double v[6] = {};
};

struct Description {
  std::vector<long> widths;                // code 1 first
  std::vector<std::vector<PathOp>> paths;  // code 1 first
};

// Parses a description; on a fault returns false with a translated reason.
bool parse_description(std::string_view text, Description& d, std::string& why) {
  std::vector<std::string_view> tokens = description_tokens(text);
  bool have_metrics = false, have_chardefs = false;
  enum { OTHER, METRICS, CHARDEFS } section = OTHER;
  for (std::size_t i = 0; i < tokens.size(); ++i) {
    std::string_view t = tokens[i];
    // Any name token ends the current section. Only /Metrics and /CharDefs start one; tokens under
    // any other name, braces included, are ignored.
    if (t.front() == '/') {
      section = OTHER;
      if (t == "/Metrics" || t == "/CharDefs") {
        bool& seen = t == "/Metrics" ? have_metrics : have_chardefs;
        if (seen) {
          why = std::string(nls_translate("A section appears twice:")) + " " + std::string(t);
          return false;
        }
        seen = true;
        section = t == "/Metrics" ? METRICS : CHARDEFS;
      }
      continue;
    }
    if (section == METRICS) {
      long w;
      // Widths are in thousandths, so the largest accepted width is 327670 (327.67 once divided by
      // 1000).
      if (!whole_number(t, w) || w < 0 || w / WIDTH_UNITS > STROKE_VALUE_MAX) {
        why = std::string(nls_translate("Not a valid advance width:")) + " " + std::string(t);
        return false;
      }
      // The nth width belongs to code n.
      if (static_cast<int>(d.widths.size()) >= DESCRIPTION_CODES) {
        why = nls_translate("More than 255 advance widths");
        return false;
      }
      d.widths.push_back(w);
    } else if (section == CHARDEFS) {
      if (t != "{") {
        why = std::string(nls_translate("A path does not start with {:")) + " " + std::string(t);
        return false;
      }
      if (static_cast<int>(d.paths.size()) >= DESCRIPTION_CODES) {
        why = nls_translate("More than 255 paths");
        return false;
      }
      // Each brace group is the path of the next code, starting at 1.
      int code = static_cast<int>(d.paths.size()) + 1;
      std::string where = std::string(nls_translate("path of character")) + " " + std::to_string(code) + ": ";
      std::vector<PathOp> path;
      double pending[6];
      int count = 0;
      for (++i;; ++i) {
        if (i >= tokens.size()) {
          why = where + nls_translate("the file ends inside the path");
          return false;
        }
        std::string_view p = tokens[i];
        if (p == "}") break;
        double v;
        if (real_number(p, v)) {
          if (count == 6) {
            why = where + nls_translate("too many values before an operator");
            return false;
          }
          // Path values are scaled by 10/850 on output, so |v| may be at most about 27852.
          if (std::fabs(v * 10.0 / PATH_UNITS) > STROKE_VALUE_MAX) {
            why = where + nls_translate("a value is out of range");
            return false;
          }
          pending[count++] = v;
          continue;
        }
        // m and l need 2 values, c needs 6, and e and f need none; for example, "0 0 m 850 0 l e"
        // is a valid path.
        int need = p == "m" || p == "l" ? 2 : p == "c" ? 6 : p == "e" || p == "f" ? 0 : -1;
        if (need < 0) {
          why = where + nls_translate("unknown operator") + " " + std::string(p);
          return false;
        }
        if (count != need) {
          why = where + nls_translate("wrong number of values before") + " " + std::string(p);
          return false;
        }
        PathOp op;
        op.op = p[0];
        for (int k = 0; k < need; ++k) op.v[k] = pending[k];
        path.push_back(op);
        count = 0;
      }
      // Example: "{ 0 0 m 5 }" fails here.
      if (count != 0) {
        why = where + nls_translate("values after the last operator");
        return false;
      }
      d.paths.push_back(std::move(path));
    }
  }
  // A section that is present but empty passes; its codes get zero widths and empty paths.
  if (!have_metrics || !have_chardefs) {
    why = nls_translate("The section /Metrics or /CharDefs is missing");
    return false;
  }
  return true;
}

// The stroke-font text of a description; with add_elements also its strokes
// on the font sheet.
std::string description_font(const Description& d, bool add_elements) {
  std::string out;
  auto tenths = [](double v) { return fixed(v * 10.0 / PATH_UNITS, 6); };
  // Every code in the font's range gets a record, in order, whether or not the description defines
  // it.
  for (int code = FONT_FIRST_CODE; code < FONT_FIRST_CODE + FONT_CODE_COUNT; ++code) {
    // Code 127 always gets width 1.00 and an empty path, whatever the description holds.
    if (code == 127) {
      out += "1.00\n0\n";
      continue;
    }
    std::size_t index = static_cast<std::size_t>(code - 1);
    // Example: width 500 gives 0.500000, and codes beyond the last width get 0.
    double width = index < d.widths.size() ? d.widths[index] / WIDTH_UNITS : 0.0;
    out += fixed(width, 6) + "\n";
    double ox = 0, oy = 0;
    font_sheet_origin(code, ox, oy);
    // On the sheet 850 path units make one unit, while the text is written in tenths: 850 becomes
    // 10.000000.
    auto at = [&](double v, double o) { return o + v / PATH_UNITS; };
    // cx, cy is the current point and fx, fy the start of the open figure. Both begin at the cell
    // origin, so a path starting with l draws from there.
    double cx = ox, cy = oy, fx = ox, fy = oy;
    bool open = false;
    if (index < d.paths.size()) {
      for (const PathOp& op : d.paths[index]) {
        const double* v = op.v;
        switch (op.op) {
          case 'm':
            add_line(out, {"1", tenths(v[0]), tenths(v[1])});
            cx = at(v[0], ox);
            cy = at(v[1], oy);
            // Only the first m of an open figure sets its start; a later m before e moves the pen
            // without changing where e closes to.
            if (!open) {
              fx = cx;
              fy = cy;
              open = true;
            }
            break;
          case 'l':
            add_line(out, {"2", tenths(v[0]), tenths(v[1])});
            if (add_elements) elem_new_line(cur_layer, PEN_STROKE, 0, cx, cy, at(v[0], ox), at(v[1], oy));
            cx = at(v[0], ox);
            cy = at(v[1], oy);
            break;
          case 'c':
            add_line(out, {"4", tenths(v[0]), tenths(v[1]), tenths(v[2]), tenths(v[3]), tenths(v[4]),
                           tenths(v[5])});
            if (add_elements)
              elem_new_spline(cur_layer, PEN_STROKE, 0, cx, cy, at(v[0], ox), at(v[1], oy), at(v[2], ox),
                              at(v[3], oy), at(v[4], ox), at(v[5], oy));
            cx = at(v[4], ox);
            cy = at(v[5], oy);
            break;
          case 'e':
            out += "6\n";
            // e closes the figure with a line back to its start unless the pen is already there.
            // It then lets the next m start a new figure.
            if (add_elements && (cx != fx || cy != fy))
              elem_new_line(cur_layer, PEN_STROKE, 0, cx, cy, fx, fy);
            cx = fx;
            cy = fy;
            open = false;
            break;
          // f writes its code only and draws nothing.
          case 'f':
            out += "5\n";
            break;
        }
      }
    }
    out += "0\n";
  }
  return out;
}

bool read_description(const std::string& path, std::string& text) {
  std::error_code ec;
  // Paths that are not regular files, sizes that cannot be read and files over DESCRIPTION_MAX
  // fail before anything is read.
  if (!fs::is_regular_file(path, ec)) return false;
  std::uintmax_t size = fs::file_size(path, ec);
  if (ec || size > DESCRIPTION_MAX) return false;
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // Reaching the end of the file sets eof and fail but not bad, so only a read error fails here.
  return !in.bad();
}

bool write_font_file(const std::string& path, const std::string& text) {
  FioSafeWriter writer(path);
  // errno is cleared so that abandon gets the error fwrite set on a short write, not an older one.
  errno = 0;
  if (writer.stream() && std::fwrite(text.data(), 1, text.size(), writer.stream()) != text.size())
    writer.abandon(errno);
  // A writer with no stream fails without writing or committing.
  const bool ok = writer.stream() && writer.commit();
  if (!ok) {
    std::string message = std::string(nls_translate("Cannot write the font file")) + " " + path;
    const std::string why = writer.cause();
    // The writer's cause is added on its own line when it has one.
    if (!why.empty()) message += "\n" + why;
    ui().msgbox_error(message.c_str());
  }
  return ok;
}

}  // namespace

void font_sheet_origin(int code, double& x, double& y) {
  // Example: index 17 is column 1 of row 1, at x = 2, y = -6.
  int index = code - FONT_FIRST_CODE;
  x = (index % SHEET_COLUMNS) * SHEET_CELL;
  y = SHEET_TOP - (index / SHEET_COLUMNS) * SHEET_CELL;
}

bool font_rect_contains(double xmin, double ymin, double xmax, double ymax, double x, double y) {
  return xmin <= x && x <= xmax && ymin <= y && y <= ymax;
}

void font_glyph_to_elements(const FontSlot& font, int code, double x, double y) {
  // Codes outside FONT_FIRST_CODE..255 draw nothing, not even an advance line.
  if (code < FONT_FIRST_CODE || code > 255) return;
  ElementSink sink;
  GlyphPlace place{x, y, 0.0, 1.0, 1.0, 0.0, 1.0, x, y};
  glyph_interpret(font, static_cast<unsigned char>(code), place, true, sink);
  double advance = font.advance[code] / 100.0;
  elem_new_line(cur_layer, PEN_ADVANCE, 0, x, y - ADVANCE_LINE_DROP, x + advance, y - ADVANCE_LINE_DROP);
}

bool font_sample_sheet(const char* name) {
  // A font that cannot be found or loaded adds nothing, and the function returns false.
  uint8_t slot = font_find_or_load(name);
  if (slot == FONT_NONE) return false;
  for (int code = FONT_FIRST_CODE; code < FONT_FIRST_CODE + FONT_CODE_COUNT; ++code) {
    double x, y;
    font_sheet_origin(code, x, y);
    font_glyph_to_elements(font_slots[slot], code, x, y);
  }
  return true;
}

bool font_write_from_drawing() {
  std::string text;
  for (int code = FONT_FIRST_CODE; code < FONT_FIRST_CODE + FONT_CODE_COUNT; ++code)
    text += sheet_record(code);
  return write_font_file((fs::path(font_stroke_dir) / "newfont").string(), text);
}

bool font_convert_metrics() {
  // An empty answer or the string cancel from the file chooser aborts.
  std::string source = ui().filesel_choose("Quelle:", "/", FILESEL_OPEN, "");
  if (source.empty() || source == "cancel") return false;
  std::string start = font_stroke_dir + "/";
  std::string target = ui().filesel_choose("Ziel:", start.c_str(), FILESEL_SAVE, "");
  if (target.empty() || target == "cancel") return false;

  std::string text;
  if (!read_description(source, text)) {
    ui().msgbox_error(
        (std::string(nls_translate("Cannot read the font description")) + " " + source).c_str());
    return false;
  }
  Description d;
  std::string why;
  if (!parse_description(text, d, why)) {
    ui().msgbox_error(
        (std::string(nls_translate("Not a valid font description:")) + " " + source + " (" + why + ")")
            .c_str());
    return false;
  }
  // The paths are drawn on the sheet only after the file was written; the text returned by the
  // second call is discarded.
  if (!write_font_file(target, description_font(d, false))) return false;
  description_font(d, true);
  return true;
}
