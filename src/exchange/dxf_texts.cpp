// Texts, dimensions, block definitions and inserts.

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "display/draw_dim.h"
#include "display/outdev.h"
#include "exchange/dxf_internal.h"
#include "model/geom.h"
#include "model/presets.h"
#include "model/settings.h"
#include "model/xform.h"

namespace dxf {

namespace {

constexpr double PI = 3.141592653589793;
constexpr double TWO_PI = 2.0 * PI;

// An angle in [0, 2 pi).
double angle_of(double dx, double dy) {
  const double a = into_turn(std::atan2(dy, dx));
  return a >= TWO_PI ? 0.0 : a;
}

double turn0(double a) {
  a = into_turn(a);
  return a >= TWO_PI ? 0.0 : a;
}

void moved(double* x, double* y, double distance, double angle) {
  *x += distance * std::sin(angle);
  *y -= distance * std::cos(angle);
}

// A chain's figure is drawn reading upright: along a line that runs
// leftwards it is turned half round, and its offsets (text_dx along it,
// text_dy across it) turn with it.
double figure_side(double direction) {
  geom_norm_angle(&direction);
  return direction > PI / 2 && direction <= 3 * PI / 2 ? -1.0 : 1.0;
}

// How far the offsets of an entry move its figure, in the drawing's axes.
Point2 figure_shift(double direction, const DimPoint& e) {
  const double s = figure_side(direction), c = std::cos(direction), n = std::sin(direction);
  return {s * (e.text_dx * c - e.text_dy * n), s * (e.text_dx * n + e.text_dy * c), 0};
}

// The offsets that move an entry's figure by (vx, vy).
void set_figure_shift(double direction, DimPoint& e, double vx, double vy) {
  const double s = figure_side(direction), c = std::cos(direction), n = std::sin(direction);
  e.text_dx = s * (vx * c + vy * n);
  e.text_dy = s * (-vx * n + vy * c);
}

// A whole text as a number, blanks around it aside.
bool whole_number(std::string_view s, double* v) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  if (s.empty()) return false;
  if (s.front() == '+') s.remove_prefix(1);
  const auto r = std::from_chars(s.data(), s.data() + s.size(), *v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size() && std::isfinite(*v);
}

// A dimension's text split into its figure and the digits raised after it
// (a stack over nothing, as the program writes "88{\H0.7x;\S5^ ;}"); the
// rest reads as any MTEXT does.
void split_figure(std::string_view raw, int codepage, std::string& main, std::string& raised) {
  std::string rest(raw);
  raised.clear();
  for (std::size_t at = rest.find("\\S"); at != std::string::npos; at = rest.find("\\S", at + 2)) {
    const std::size_t end = rest.find(';', at);
    if (end == std::string::npos) break;
    const std::string stack = rest.substr(at + 2, end - at - 2);
    const std::size_t caret = stack.find('^');
    if (caret == std::string::npos || stack.find_first_not_of(' ', caret + 1) != std::string::npos) continue;
    const std::size_t from = stack.find_first_not_of(' ');
    if (from >= caret) continue;
    raised = stack.substr(from, stack.find_last_not_of(' ', caret - 1) + 1 - from);
    rest.erase(at, end + 1 - at);
    break;
  }
  main = dxf_convert_text(rest, true, nullptr, codepage);
  const std::size_t from = main.find_first_not_of(' ');
  main = from == std::string::npos ? std::string() : main.substr(from, main.find_last_not_of(' ') + 1 - from);
}

// The length in metres a figure shows in a display format, as the program
// writes its figures; nothing when the text is no such figure.
std::optional<double> figure_length(uint8_t format, const std::string& main, const std::string& raised) {
  double v = 0.0;
  if (format == DIM_FORMAT_ARCHITECTURE) {
    // Metres with a decimal point, centimetres without; the raised digits
    // run on after the last digit.
    const bool metres = main.find('.') != std::string::npos;
    if (!whole_number(main + (metres || raised.empty() ? "" : ".") + raised, &v)) return std::nullopt;
    return metres ? v : v / 100.0;
  }
  if (!raised.empty()) return std::nullopt;
  if (format >= 1 && format <= 5) {
    static constexpr double per_metre[5] = {1.0, 100.0, 1000.0, 1.0 / 0.0254, 1.0 / 0.3048};
    if (!whole_number(main, &v)) return std::nullopt;
    return v / per_metre[format - 1];
  }
  // Feet and inches: [-][F'-][I][ N/D]".
  std::string t = main;
  if (t.empty() || t.back() != '"') return std::nullopt;
  t.pop_back();
  const bool negative = !t.empty() && t.front() == '-';
  if (negative) t.erase(0, 1);
  double feet = 0.0, inches = 0.0, fraction = 0.0;
  if (const std::size_t mark = t.find('\''); mark != std::string::npos) {
    if (!whole_number(t.substr(0, mark), &feet)) return std::nullopt;
    t.erase(0, mark + 1);
    if (!t.empty() && t.front() == '-') t.erase(0, 1);
  }
  if (const std::size_t slash = t.find('/'); slash != std::string::npos) {
    const std::size_t blank = t.rfind(' ', slash);
    const std::size_t from = blank == std::string::npos ? 0 : blank + 1;
    double num = 0.0, den = 0.0;
    if (!whole_number(t.substr(from, slash - from), &num) || !whole_number(t.substr(slash + 1), &den) ||
        den == 0.0)
      return std::nullopt;
    fraction = num / den;
    t.erase(from);
  }
  if (t.find_first_not_of(' ') != std::string::npos && !whole_number(t, &inches)) return std::nullopt;
  v = (feet * 12.0 + inches + fraction) * 0.0254;
  return negative ? -v : v;
}

}  // namespace

void Importer::convert_text(int32_t* counter) {
  const Numbers& n = f_.n;
  const double h = n.size, a = turn0(n.angle[0]);
  double x = n.x[0], y = n.y[0];
  // Files often leave out the alignment point where it adds nothing.
  const double x1 = n.has_point1 ? n.x[1] : n.x[0], y1 = n.has_point1 ? n.y[1] : n.y[0];
  double angle = a, fit = 0.0;
  uint8_t alignment = TEXT_LEFT;
  switch (n.i7[2]) {
    case 1:
      x = x1, y = y1, alignment = TEXT_CENTRED;
      break;
    case 2:
      x = x1, y = y1, alignment = TEXT_RIGHT;
      break;
    case 3:
      angle = angle_of(x1 - x, y1 - y);
      break;
    case 4:
      x = x1, y = y1, alignment = TEXT_CENTRED;
      moved(&x, &y, h / 2, a);
      break;
    case 5:
      angle = angle_of(x1 - x, y1 - y);
      fit = std::hypot(x1 - x, y1 - y);
      alignment = TEXT_JUSTIFIED;
      break;
    default:
      break;
  }
  switch (n.i7[3]) {
    case 1:
      moved(&x, &y, -h / 4, angle);
      break;
    case 2:
      moved(&x, &y, h / 2, angle);
      break;
    case 3:
      moved(&x, &y, h, angle);
      break;
    default:
      break;
  }
  int64_t lost = 0;
  bool cut = false;
  std::string text = dxf_convert_text(f_.text, false, &out_.log, codepage_, &lost, &cut);
  if (cut && !text.empty() && target_ != LAYER_SKIP) text_cut();
  if (text.empty()) {
    note("Empty Text Entity\n");
    return;
  }
  const double scale = opt_.drawing_scale > 0.0 ? opt_.drawing_scale : 1.0;
  auto e = make<TextElem>();
  e->pos = {x, y, 0};
  e->angle = angle;
  e->height = h * 1000.0 / scale;
  e->width_factor = n.f41 != 0.0 ? n.f41 : 1.0;
  e->spacing = 0.1;
  e->line_spacing = 1.3;
  e->text = std::move(text);
  e->fit_length = fit;
  e->font = "Simpel";
  e->alignment = alignment;
  emit(std::move(e));
  ++*counter;
  lost_characters(lost);
}

void Importer::convert_attribute(bool definition) {
  Numbers& n = f_.n;
  const bool invisible = (n.i7[0] & 1) != 0, constant = (n.i7[0] & 2) != 0;
  if (definition) {
    // In a block the inserts' attributes carry the values; only a constant
    // one shows its own. Outside any block the definition shows its tag.
    if (cur_block_ >= 0 && !constant) return;
    if (cur_block_ < 0) f_.text = f_.name;
  }
  if (invisible) {
    left_out(definition ? "invisible ATTDEF" : "invisible ATTRIB");
    return;
  }
  // An attribute keeps its vertical justification in 74 (73 is its field length).
  n.i7[3] = n.i7[4];
  convert_text(definition ? &out_.stats.attdef : &out_.stats.attrib);
}

void Importer::convert_mtext() {
  const Numbers& n = f_.n;
  const double h = n.size;
  double x = n.x[0], y = n.y[0];
  // Its point and direction vector are world ones; its plane is the
  // extrusion's, and a rotation turns the x axis the arbitrary-axis rule
  // gives that plane. A plane other than the plan's is drawn flat first
  // and placed by the plane's map after.
  double ax[3], ay[3], az[3];
  const bool flat = !n.has_ext ||
                    (std::fabs(n.ext[0]) < 1e-6 && std::fabs(n.ext[1]) < 1e-6 && n.ext[2] > 0.0) ||
                    !ocs_axes(n.ext, ax, ay, az);
  Placement plane;
  if (!flat) {
    if (std::fabs(az[2]) < 1e-9) {
      // Edge on, the plan would show it as a line.
      left_out("MTEXT in an upright plane");
      return;
    }
    double u[3];
    const double given = std::sqrt(n.x[1] * n.x[1] + n.y[1] * n.y[1] + n.z[1] * n.z[1]);
    // A direction along the normal gives none in the plane.
    const double along_normal =
        given > 0.0 ? (n.x[1] * az[0] + n.y[1] * az[1] + n.z[1] * az[2]) / given : 1.0;
    if (n.has_point1 && given > 0.0 && std::isfinite(given) && std::fabs(along_normal) < 1.0 - 1e-9) {
      u[0] = n.x[1] / given, u[1] = n.y[1] / given, u[2] = n.z[1] / given;
    } else {
      const double c = std::cos(n.angle[0]), s = std::sin(n.angle[0]);
      for (int k = 0; k < 3; ++k) u[k] = c * ax[k] + s * ay[k];
    }
    // Its up: the normal across its direction.
    const double up[3] = {az[1] * u[2] - az[2] * u[1], az[2] * u[0] - az[0] * u[2],
                          az[0] * u[1] - az[1] * u[0]};
    plane.a = u[0], plane.c = u[1];
    plane.b = up[0], plane.d = up[1];
    plane.tx = x, plane.ty = y;
    const double at[3] = {x, y, n.z[0]};
    for (int r = 0; r < 3; ++r)
      plane.m[r][0] = u[r], plane.m[r][1] = up[r], plane.m[r][2] = az[r], plane.m[r][3] = at[r];
    x = y = 0.0;
  }
  // The direction vector as given (its angle needs no snapping), else the
  // rotation.
  const double angle = !flat                                              ? 0.0
                       : n.has_point1 && (n.x[1] != 0.0 || n.y[1] != 0.0) ? angle_of(n.x[1], n.y[1])
                                                                          : turn0(n.angle[0]);
  const int attach = n.i7[1];
  uint8_t alignment = TEXT_LEFT;
  if (attach == 2 || attach == 5 || attach == 8) alignment = TEXT_CENTRED;
  if (attach == 3 || attach == 6 || attach == 9) alignment = TEXT_RIGHT;
  if (attach >= 7 && attach <= 9) moved(&x, &y, -h / 4, angle);
  if (attach >= 4 && attach <= 6) moved(&x, &y, h / 2, angle);
  if (attach >= 1 && attach <= 3) moved(&x, &y, h, angle);
  int64_t lost = 0;
  bool cut = false;
  std::string text = dxf_convert_text(f_.text, true, &out_.log, codepage_, &lost, &cut);
  if (cut && !text.empty() && target_ != LAYER_SKIP) text_cut();
  if (text.empty()) {
    note("Empty Text Entity\n");
    return;
  }
  const double scale = opt_.drawing_scale > 0.0 ? opt_.drawing_scale : 1.0;
  auto e = make<TextElem>();
  e->pos = {x, y, 0};
  e->angle = angle;
  e->height = h * 1000.0 / scale;
  e->width_factor = 1.0;
  e->spacing = 0.1;
  e->line_spacing = 1.3;
  e->text = std::move(text);
  // The reference width is a length like every other.
  e->fit_length = n.f41 / factor_;
  e->font = "Simpel";
  e->alignment = alignment;
  // In a block the inserts place it from its plane in space.
  if (in_block() && flat && n.z[0] != 0.0) plane.m[2][3] = n.z[0];
  const bool lifted = in_block() && (!flat || n.z[0] != 0.0);
  if (!flat && !lifted) place_element(e.get(), plane, opt_.drawing_scale);
  const std::size_t first = content_->items.size();
  emit(std::move(e));
  if (lifted) lift(first, plane);
  ++out_.stats.mtext;
  lost_characters(lost);
}

// The file's text of a dimension is the figure the user set ("<>" stands
// for the measured value, an empty text is that value): a figure other
// than the one the program shows for the measured value becomes the
// entry's own value, read in the display format as the program writes its
// figures, else as a number in the file's unit. A text that is neither
// keeps the measured value, and is said to be left out.
void Importer::figure_from_text(uint8_t dim_kind, std::vector<DimPoint>& pts) {
  const std::string_view raw = f_.text;
  if (raw.find_first_not_of(' ') == std::string_view::npos || pts.size() < 2) return;
  const char* cannot = "DIMENSION texts the program cannot show";
  if (raw.find("<>") != std::string_view::npos) {
    if (raw.find_first_not_of(' ') != raw.find("<>") || raw.find_last_not_of(' ') != raw.find("<>") + 1)
      left_out(cannot);
    return;
  }
  std::string main, raised;
  split_figure(raw, codepage_, main, raised);
  if (main.empty() && raised.empty()) return;
  DimPoint& entry = dim_kind == DIM_CHAIN ? pts[1] : pts[2];
  double value = 0.0;
  if (dim_kind == DIM_ANGLE) {
    // Degrees with two decimals, as the program shows them.
    if (!main.empty() && static_cast<unsigned char>(main.back()) == 0xB0) main.pop_back();
    const Point2 c = pts[0].line_point, p1 = pts[1].line_point, p2 = pts[2].line_point;
    double sweep = geom_angle(c.x, c.y, p2.x, p2.y) - geom_angle(c.x, c.y, p1.x, p1.y);
    if (sweep < 0.0) sweep += TWO_PI;
    if (!raised.empty() || !whole_number(main, &value) || value == 0.0) {
      left_out(cannot);
      return;
    }
    if (draw_fixed(sweep * 180.0 / PI, 2) == draw_fixed(value, 2)) return;
    entry.override_value = value;
    return;
  }
  double measured = entry.segment_length;
  if (dim_kind == DIM_RADIUS || dim_kind == DIM_DIAMETER) {
    // The kind's sign before the figure.
    const unsigned char first = main.empty() ? 0 : static_cast<unsigned char>(main[0]);
    if (first == 'R' || first == 'D' || first == 0xD8)
      main = main.substr(
          main.find_first_not_of(' ', 1) == std::string::npos ? main.size() : main.find_first_not_of(' ', 1));
    const Point2 a = pts[dim_kind == DIM_RADIUS ? 0 : 1].line_point,
                 b = pts[dim_kind == DIM_RADIUS ? 1 : 2].line_point;
    measured = geom_dist(a.x, a.y, b.x, b.y);
  }
  const uint8_t format = static_cast<uint8_t>(dim_preset.display_format);
  auto shows = [&](double v) {
    std::string t, r;
    draw_dim_format_value(format, t, r, v);
    return t == main && r == raised;
  };
  if (shows(measured)) return;
  // The measured value as any of the program's formats shows it (the file
  // written from a drawing with other dimension settings) is no figure set.
  {
    const DimSettings saved = dim_settings;
    bool any = false;
    for (int other = 0; other <= DIM_FORMAT_IMPERIAL_1_1 && !any; ++other) {
      for (int accuracy = 0; accuracy <= 4 && !any; ++accuracy) {
        dim_settings.accuracy = accuracy;
        dim_settings.accuracy_architecture = std::min(accuracy, 3);
        std::string t, r;
        draw_dim_format_value(static_cast<uint8_t>(other), t, r, measured);
        any = t == main && r == raised;
      }
    }
    dim_settings = saved;
    if (any) return;
  }
  if (const std::optional<double> v = figure_length(format, main, raised); v && shows(*v)) {
    value = *v;
  } else if (whole_number(main + (raised.empty() || main.find('.') != std::string::npos ? "" : ".") + raised,
                          &value)) {
    value /= factor_;
  } else {
    left_out(cannot);
    return;
  }
  if (value == 0.0 || !std::isfinite(value)) {
    left_out(cannot);
    return;
  }
  entry.override_value = value;
}

void Importer::make_dimension(uint8_t dim_kind, double direction, std::vector<DimPoint> pts) {
  figure_from_text(dim_kind, pts);
  auto e = make<DimElem>();
  e->figure_pen = static_cast<uint8_t>(dim_preset.figure_pen);
  e->figure_line_type = static_cast<uint8_t>(dim_preset.figure_line_type);
  e->direction = direction;
  e->figure_size = dim_preset.figure_size;
  e->figure_width = dim_preset.figure_width;
  e->figure_space = dim_preset.figure_space;
  e->chain_space = dim_preset.chain_space;
  e->help_line_length = dim_preset.help_line_length;
  e->font = dim_preset.font.view();
  e->format = static_cast<uint8_t>(dim_preset.display_format);
  e->end_mark = static_cast<uint8_t>(dim_preset.end_mark);
  e->dim_kind = dim_kind;
  e->points = std::move(pts);
  emit(std::move(e));
  ++out_.stats.dimension;
}

// A dimension the program has no kind for comes in as what its block
// draws: the block's lines, solids and texts where the file placed them.
bool Importer::dimension_from_block() {
  if (f_.name.empty()) return false;
  InsertRef ref;
  ref.block = f_.name;
  // The block holds world coordinates: its base point is where it goes.
  auto it = block_by_key_.find(ref.block);
  if (it == block_by_key_.end()) return false;
  const Block& b = blocks_[static_cast<std::size_t>(it->second)];
  ref.px = b.bx, ref.py = b.by, ref.pz = b.bz;
  content_->items.push_back(Item{nullptr, static_cast<int>(content_->inserts.size()), nullptr});
  content_->inserts.push_back(std::move(ref));
  ++out_.stats.dimension;
  return true;
}

// A linear dimension's figure stands where the file puts its text (its
// middle, point 1) when the file says the text was placed by hand (bit 128
// of group 70) or the text stands away from the middle along the line. A
// text at the middle stays where the program puts a figure, above the line:
// the file's text height and gap are not the program's, and a figure of the
// program's size centred on the file's text could cover the line.
void Importer::place_figure(double direction, const DimPoint& from, DimPoint& to) {
  const Numbers& n = f_.n;
  const double c = std::cos(direction), sn = std::sin(direction);
  const double mx = (from.line_point.x + to.line_point.x) / 2, my = (from.line_point.y + to.line_point.y) / 2;
  const double along = (n.x[1] - mx) * c + (n.y[1] - my) * sn;
  const double length = to.segment_length;
  const bool by_hand = (n.i7[0] & 128) != 0;
  if (!by_hand && !(std::fabs(along) > 1e-6 * std::max(1.0, length))) return;
  double gap = dim_preset.chain_space;
  if (dim_settings.move_figures && length < 0.4) gap *= 2.0;
  const Point2 home = figure_home(direction, mx, my, gap);
  set_figure_shift(direction, to, n.x[1] - home.x, n.y[1] - home.y);
}

// The figure's centre by the draw pass: the middle of where it stands,
// raised across its line by the gap and half the figure's height, to the
// side it reads up.
Point2 Importer::figure_home(double direction, double mx, double my, double gap) const {
  const double scale = opt_.drawing_scale > 0.0 ? opt_.drawing_scale : 1.0;
  const double h = dim_preset.figure_size * scale / 1000.0;
  const double up = figure_side(direction) * h * (gap + 0.5);
  return {mx - up * std::sin(direction), my + up * std::cos(direction), 0};
}

// A figure the file says was placed by hand (bit 128) stands at its text
// point: the entry's offsets move it there from where the draw pass puts it.
void Importer::figure_by_hand(double direction, double mx, double my, DimPoint& entry) {
  const Numbers& n = f_.n;
  if (!(n.i7[0] & 128) || !n.has_point1) return;
  const Point2 home = figure_home(direction, mx, my, dim_preset.chain_space);
  set_figure_shift(direction, entry, n.x[1] - home.x, n.y[1] - home.y);
}

// A radius's figure stands beside its leader's end along the radius: from
// the end outwards when the end is inside the circle, else ending there.
// Its width is the program's figure of the radius in the dimension font.
void Importer::radius_figure_by_hand(std::vector<DimPoint>& pts) {
  const Point2 c = pts[0].line_point, on = pts[1].line_point, end = pts[2].line_point;
  const double r = geom_dist(c.x, c.y, on.x, on.y);
  const double a = geom_angle(c.x, c.y, on.x, on.y);
  std::string text, raised;
  draw_dim_format_value(static_cast<uint8_t>(dim_preset.display_format), text, raised, r);
  text.insert(0, "R ");
  const std::string font(dim_preset.font.view());
  const double scale = opt_.drawing_scale > 0.0 ? opt_.drawing_scale : 1.0;
  const double drawn = outdev_text_width(OutdevText{.height = dim_preset.figure_size,
                                                    .width_factor = dim_preset.figure_width,
                                                    .spacing = dim_preset.figure_space,
                                                    .text = text.c_str(),
                                                    .font = font.c_str()});
  const double w = drawing_scale > 0.0 ? drawn * scale / drawing_scale : drawn;
  const double half = geom_dist(c.x, c.y, end.x, end.y) > r ? -w / 2.0 : w / 2.0;
  figure_by_hand(a, end.x + half * std::cos(a), end.y + half * std::sin(a), pts[2]);
}

void Importer::convert_dimension() {
  const Numbers& n = f_.n;
  const int type = n.i7[0] & ~(32 | 64 | 128);
  std::vector<DimPoint> pts;
  if (type == 0 || type == 1) {
    const double direction = type == 0 ? turn0(n.angle[0]) : angle_of(n.x[4] - n.x[3], n.y[4] - n.y[3]);
    const double ax = n.x[0], ay = n.y[0];
    const double bx = ax + 10 * std::cos(direction), by = ay + 10 * std::sin(direction);
    pts.resize(2);
    for (int k = 0; k < 2; ++k) {
      const GeomProjection foot = geom_projection(n.x[3 + k], n.y[3 + k], ax, ay, bx, by);
      pts[static_cast<std::size_t>(k)].measured = {n.x[3 + k], n.y[3 + k], 0};
      pts[static_cast<std::size_t>(k)].line_point = {foot.x, foot.y, 0};
    }
    const int kept = elem_dim_sort_chain_points(ax, ay, bx, by, 2, pts.data(), DIM_CHAIN);
    if (kept != 2) return;
    if (n.has_point1) place_figure(direction, pts[0], pts[1]);
    make_dimension(DIM_CHAIN, direction, std::move(pts));
    return;
  }
  if (type == 2 || type == 5) {
    double vx, vy, r;
    int to1 = 4, to2 = type == 2 ? 0 : 3;
    if (type == 2) {
      const std::optional<Point2> v =
          geom_line_intersection(n.x[3], n.y[3], n.x[4], n.y[4], n.x[5], n.y[5], n.x[0], n.y[0]);
      if (!v) {
        if (!dimension_from_block()) left_out("DIMENSION");
        return;
      }
      vx = v->x, vy = v->y;
      r = std::hypot(n.x[6] - vx, n.y[6] - vy);
    } else {
      vx = n.x[5], vy = n.y[5];
      r = std::hypot(n.x[0] - vx, n.y[0] - vy);
    }
    auto along = [&](int k) {
      const double dx = n.x[k] - vx, dy = n.y[k] - vy, len = std::hypot(dx, dy);
      return len > 0.0 ? Point2{vx + r * dx / len, vy + r * dy / len, 0} : Point2{vx, vy, 0};
    };
    // The angle runs counter-clockwise from the first leg to the second and
    // holds the arc's place (point 6, or point 0 for three points).
    const int place = type == 2 ? 6 : 0;
    const double a1 = angle_of(n.x[to1] - vx, n.y[to1] - vy);
    const double sweep = turn0(angle_of(n.x[to2] - vx, n.y[to2] - vy) - a1);
    const double at = turn0(angle_of(n.x[place] - vx, n.y[place] - vy) - a1);
    if (at > sweep + 1e-9) std::swap(to1, to2);
    pts.resize(3);
    pts[0].line_point = {vx, vy, 0};
    pts[1].line_point = along(to1);
    pts[2].line_point = along(to2);
    // The figure stands across the arc's middle, read along its tangent.
    double b1 = angle_of(pts[1].line_point.x - vx, pts[1].line_point.y - vy);
    double b2 = angle_of(pts[2].line_point.x - vx, pts[2].line_point.y - vy);
    if (b1 > b2) b2 += 2 * PI;
    const double m = (b1 + b2) / 2;
    const double reach = std::hypot(pts[2].line_point.x - vx, pts[2].line_point.y - vy);
    figure_by_hand(m - PI / 2, vx + reach * std::cos(m), vy + reach * std::sin(m), pts[2]);
    make_dimension(DIM_ANGLE, 0.0, std::move(pts));
    return;
  }
  const double len = std::hypot(n.x[5] - n.x[0], n.y[5] - n.y[0]);
  if ((type == 3 || type == 4) && len > 0.0) {
    pts.resize(3);
    if (type == 4) {
      // Centre (10) and a point on the circle (15); the figure stands where
      // the file's text does (11), on the radius or beside it, else at the
      // circle point. A figure placed by hand with a leader of a length
      // (40, outwards from the circle, less than zero inwards) has its
      // leader end there, and the figure moved to the text point.
      const Point2 c{n.x[0], n.y[0], 0}, on{n.x[5], n.y[5], 0};
      pts[0].line_point = c;
      pts[1].line_point = on;
      pts[2].line_point = n.has_point1 ? Point2{n.x[1], n.y[1], 0} : on;
      if ((n.i7[0] & 128) && n.has_point1 && n.size != 0.0) {
        const double ux = (on.x - c.x) / len, uy = (on.y - c.y) / len;
        pts[2].line_point = {on.x + n.size * ux, on.y + n.size * uy, 0};
        radius_figure_by_hand(pts);
      }
      make_dimension(DIM_RADIUS, 0.0, std::move(pts));
    } else {
      // The two ends of the diameter (15 and 10) about the centre. The line
      // is the diameter itself, through the centre: a figure written beside
      // it (as other programs write it, above the line or beyond the
      // circle) does not move it. The program's own export writes a line
      // that runs beside the centre as the diameter with the figure right
      // across from the centre, where that line's middle is: such a file
      // gets its line back.
      const Point2 a{n.x[5], n.y[5], 0}, b{n.x[0], n.y[0], 0};
      const Point2 c{(a.x + b.x) / 2, (a.y + b.y) / 2, 0};
      double sx = 0.0, sy = 0.0;
      const bool by_hand = (n.i7[0] & 128) != 0;
      if (n.has_point1 && !by_hand) {
        const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        const double along = (n.x[1] - c.x) * ux + (n.y[1] - c.y) * uy;
        const double across = (n.x[1] - c.x) * -uy + (n.y[1] - c.y) * ux;
        if (std::fabs(along) <= 1e-5 * std::max(1.0, len)) sx = across * -uy, sy = across * ux;
      }
      pts[0].line_point = c;
      pts[1].line_point = {a.x + sx, a.y + sy, 0};
      pts[2].line_point = {b.x + sx, b.y + sy, 0};
      // A figure placed by hand: the line stays on the diameter.
      figure_by_hand(angle_of(b.x - a.x, b.y - a.y), c.x, c.y, pts[2]);
      make_dimension(DIM_DIAMETER, 0.0, std::move(pts));
    }
    return;
  }
  if (!dimension_from_block()) left_out("DIMENSION");
}

void Importer::convert_block() {
  ++out_.stats.block;
  if (cur_block_ < 0) return;
  Block& b = blocks_[static_cast<std::size_t>(cur_block_)];
  b.name = f_.name;
  b.bx = f_.n.x[0];
  b.by = f_.n.y[0];
  b.bz = f_.n.z[0];
  paper_block_ = same_name(std::string_view(b.name).substr(0, 12), "*Paper_Space");
  // The first definition of a name counts.
  block_by_key_.emplace(b.name, cur_block_);
}

void Importer::convert_insert() {
  const Numbers& n = f_.n;
  InsertRef ref;
  ref.block = f_.name;
  ref.px = n.x[0];
  ref.py = n.y[0];
  ref.pz = n.z[0];
  ref.sx = n.f41 != 0.0 ? n.f41 : 1.0;
  ref.sy = n.f42 != 0.0 ? n.f42 : 1.0;
  ref.sz = n.g43 != 0.0 ? n.g43 : 1.0;
  ref.rotation = turn0(n.angle[0]);
  ref.has_ext = n.has_ext;
  for (int k = 0; k < 3; ++k) ref.ext[k] = n.ext[k];
  // A grid of copies: counts below 1 count as 1.
  ref.columns = std::max(n.i7[0], 1);
  ref.rows = std::max(n.i7[1], 1);
  // The spacings are lengths of the file like its points.
  ref.column_space = n.g44 / factor_;
  ref.row_space = n.g45 / factor_;
  content_->items.push_back(Item{nullptr, static_cast<int>(content_->inserts.size()), nullptr});
  content_->inserts.push_back(std::move(ref));
  ++out_.stats.insert;
}

InsertRef grid_copy(const InsertRef& ref, int32_t row, int32_t column) {
  InsertRef one = ref;
  one.columns = one.rows = 1;
  if (row == 0 && column == 0) return one;
  const double dx = column * ref.column_space, dy = row * ref.row_space;
  const double c = std::cos(ref.rotation), s = std::sin(ref.rotation);
  one.px += c * dx - s * dy;
  one.py += s * dx + c * dy;
  return one;
}

namespace {

// The plan part as what the 3D map makes of the plane z = 0.
void plan_of_3d(Placement& p) {
  p.a = p.m[0][0], p.b = p.m[0][1], p.tx = p.m[0][3];
  p.c = p.m[1][0], p.d = p.m[1][1], p.ty = p.m[1][3];
}

}  // namespace

bool Placement::upright() const {
  // The normal of the image of the plane z = 0: the images of its x and y
  // axes across each other. The plan part's determinant is its z.
  const double nx = m[1][0] * m[2][1] - m[2][0] * m[1][1];
  const double ny = m[2][0] * m[0][1] - m[0][0] * m[2][1];
  const double nz = m[0][0] * m[1][1] - m[1][0] * m[0][1];
  const double len = std::sqrt(nx * nx + ny * ny + nz * nz);
  // A map beyond the numbers' range is no plane at all (its copies are
  // counted as such).
  return std::isfinite(len) && std::fabs(nz) <= 1e-9 * len;
}

Placement placement_of(const InsertRef& ref, const Block& block) {
  // In the insert's own plane: the block's base to the insertion point,
  // turned and scaled about it.
  const double rot = std::fabs(ref.rotation) > 1e-9 ? ref.rotation : 0.0;
  const double c = std::cos(rot), s = std::sin(rot);
  const double a = c * ref.sx, b = -s * ref.sy, cc = s * ref.sx, d = c * ref.sy;
  const double own[3][4] = {
      {a, b, 0.0, ref.px - (a * block.bx + b * block.by)},
      {cc, d, 0.0, ref.py - (cc * block.bx + d * block.by)},
      {0.0, 0.0, ref.sz, ref.pz - ref.sz * block.bz},
  };
  // That plane into the world by the extrusion's arbitrary axes: seen from
  // below x and z are mirrored, tilted or upright it turns with them.
  double ax[3] = {1, 0, 0}, ay[3] = {0, 1, 0}, az[3] = {0, 0, 1};
  // An extrusion of no length leaves the plane flat.
  if (ref.has_ext) ocs_axes(ref.ext, ax, ay, az);
  Placement p;
  for (int r = 0; r < 3; ++r)
    for (int k = 0; k < 4; ++k) p.m[r][k] = ax[r] * own[0][k] + ay[r] * own[1][k] + az[r] * own[2][k];
  plan_of_3d(p);
  return p;
}

Placement compose(const Placement& o, const Placement& i) {
  Placement p;
  for (int r = 0; r < 3; ++r) {
    for (int c = 0; c < 4; ++c) {
      double v = c == 3 ? o.m[r][3] : 0.0;
      for (int k = 0; k < 3; ++k) v += o.m[r][k] * i.m[k][c];
      p.m[r][c] = v;
    }
  }
  plan_of_3d(p);
  return p;
}

int place_element(ElemHeader* e, const Placement& p, double scale) {
  int moved = 0;
  auto map = [&p](Point2& q) {
    const double x = q.x, y = q.y;
    q.x = p.a * x + p.b * y + p.tx;
    q.y = p.c * x + p.d * y + p.ty;
  };
  auto map3 = [&p](Point3& q) {
    const double x = q.x, y = q.y, z = q.z;
    q.x = p.m[0][0] * x + p.m[0][1] * y + p.m[0][2] * z + p.m[0][3];
    q.y = p.m[1][0] * x + p.m[1][1] * y + p.m[1][2] * z + p.m[1][3];
    q.z = p.m[2][0] * x + p.m[2][1] * y + p.m[2][2] * z + p.m[2][3];
  };
  // Directions and lengths along them.
  auto dir = [&p](double angle, double* len) {
    const double dx = p.a * std::cos(angle) + p.b * std::sin(angle);
    const double dy = p.c * std::cos(angle) + p.d * std::sin(angle);
    if (len) *len = std::hypot(dx, dy);
    return angle_of(dx, dy);
  };
  const double det = p.a * p.d - p.b * p.c;
  switch (e->kind) {
    case ELEM_LINE: {
      auto* l = static_cast<LineElem*>(e);
      map(l->p1);
      map(l->p2);
      break;
    }
    case ELEM_ARC: {
      auto* a = static_cast<ArcElem*>(e);
      map(a->centre);
      // The half axes' images u and v; their matrix taken apart into a
      // rotation, two stretches and a rotation gives the new axes.
      const double cr = std::cos(a->rotation), sr = std::sin(a->rotation);
      const double ux = (p.a * cr + p.b * sr) * a->radius_x, uy = (p.c * cr + p.d * sr) * a->radius_x;
      const double vx = (-p.a * sr + p.b * cr) * a->radius_y, vy = (-p.c * sr + p.d * cr) * a->radius_y;
      const double E = (ux + vy) / 2, F = (ux - vy) / 2, G = (uy + vx) / 2, H = (uy - vx) / 2;
      const double q = std::hypot(E, H), r = std::hypot(F, G);
      const double s1 = q + r, s2 = q - r;
      const double a1 = std::atan2(G, F), a2 = std::atan2(H, E);
      const double theta = (a2 - a1) / 2, phi = (a2 + a1) / 2;
      double rotation = phi, start;
      if (s2 >= 0) {
        start = a->start + theta;
      } else {
        start = -(a->start + a->sweep) - theta;
      }
      a->radius_x = s1;
      a->radius_y = std::fabs(s2);
      // A circle keeps no rotation of its own: the turn goes to its start.
      if (std::fabs(a->radius_x - a->radius_y) <= 1e-9 * std::max(1.0, a->radius_x)) {
        start += rotation;
        rotation = 0.0;
        a->radius_y = a->radius_x;
      }
      a->rotation = turn0(rotation);
      a->start = turn0(start);
      break;
    }
    case ELEM_TEXT: {
      auto* t = static_cast<TextElem*>(e);
      double along = 1.0, across = 1.0;
      const double angle = dir(t->angle, &along);
      dir(t->angle + PI / 2, &across);
      // Scaled unevenly, the glyphs keep the stretch of the block: as wide
      // as the scale along them, as high as the one across.
      if (across > 0.0 && std::isfinite(along / across)) t->width_factor *= along / across;
      if (det < 0) {
        // Mirrored, the text still reads forwards, left to right where it
        // can: along its image's direction with the box moved across its
        // baseline, or turned half round and running back from where its
        // end was. Both cover the image of its box.
        const double c = std::cos(angle), sn = std::sin(angle);
        const bool forwards = c > 1e-9 || (c >= -1e-9 && sn > 0.0);
        // The up of the text that reads forwards: its image points the other way.
        const double up = angle + PI / 2;
        map(t->pos);
        t->height *= across;
        t->fit_length *= along;
        if (forwards) {
          // Lines stack downwards from the image of the box's top.
          std::size_t lines = 1;
          for (char ch : t->text) lines += ch == '\n' ? 1 : 0;
          const double world_h = t->height * (scale > 0.0 ? scale : 1.0) / 1000.0;
          const double shift = world_h * (1.0 + static_cast<double>(lines - 1) * t->line_spacing);
          t->pos.x -= shift * std::cos(up);
          t->pos.y -= shift * std::sin(up);
          t->angle = angle;
        } else {
          if (t->alignment == TEXT_JUSTIFIED) {
            t->pos.x += t->fit_length * std::cos(angle);
            t->pos.y += t->fit_length * std::sin(angle);
          } else if (t->alignment == TEXT_LEFT) {
            t->alignment = TEXT_RIGHT;
          } else if (t->alignment == TEXT_RIGHT) {
            t->alignment = TEXT_LEFT;
          }
          t->angle = turn0(angle + PI);
        }
        break;
      }
      t->angle = angle;
      map(t->pos);
      t->height *= across;
      t->fit_length *= along;
      break;
    }
    case ELEM_DIM: {
      auto* d = static_cast<DimElem*>(e);
      for (DimPoint& q : d->points) {
        map(q.line_point);
        map(q.measured);
      }
      // A figure moved off its place moves by the image of its shift.
      std::vector<Point2> shifts;
      for (const DimPoint& q : d->points) {
        const Point2 v = figure_shift(d->direction, q);
        shifts.push_back({p.a * v.x + p.b * v.y, p.c * v.x + p.d * v.y, 0});
      }
      d->direction = dir(d->direction, nullptr);
      if (d->dim_kind == DIM_CHAIN && !d->points.empty()) {
        const Point2 s = d->points[0].line_point;
        // The images keep their order along the line's image: the sort only
        // measures the segments anew.
        const int kept = elem_dim_sort_chain_points(
            s.x, s.y, s.x + 10 * std::cos(d->direction), s.y + 10 * std::sin(d->direction),
            static_cast<int>(d->points.size()), d->points.data(), DIM_CHAIN);
        if (kept == static_cast<int>(d->points.size()))
          for (std::size_t k = 1; k < d->points.size(); ++k)
            set_figure_shift(d->direction, d->points[k], shifts[k].x, shifts[k].y);
        if (kept >= 0 && kept < static_cast<int>(d->points.size()))
          d->points.resize(static_cast<std::size_t>(kept));
      } else if (det < 0 && d->points.size() >= 3) {
        std::swap(d->points[1].line_point, d->points[2].line_point);
      }
      break;
    }
    case ELEM_PATTERN: {
      auto* pt = static_cast<PatternElem*>(e);
      for (Point2& q : pt->points) {
        if (point_is_contour_end(q.x, q.y)) continue;
        map(q);
        if (move_off_contour_end(q)) ++moved;
      }
      map(pt->origin);
      map(pt->offset);
      // Lines of direction u, spacing apart, become lines along M u; the
      // strip between two of them keeps its area ratio |det M|, so the
      // spacing becomes |det M| * spacing / |M u|.
      double along1 = 1.0, along2 = 1.0;
      pt->angle1 = dir(pt->angle1, &along1);
      pt->angle2 = dir(pt->angle2, &along2);
      if (pt->type != PATTERN_FILLING) {
        pt->spacing1 *= along1 > 0.0 ? std::fabs(det) / along1 : 0.0;
        pt->spacing2 *= along2 > 0.0 ? std::fabs(det) / along2 : 0.0;
      }
      break;
    }
    case ELEM_LINE3D: {
      auto* l = static_cast<Line3dElem*>(e);
      map3(l->p1);
      map3(l->p2);
      break;
    }
    case ELEM_MESH: {
      auto* m = static_cast<MeshElem*>(e);
      for (Point3& v : m->vertices) map3(v);
      // Turned inside out: the faces keep their outward side.
      const double det3 = p.m[0][0] * (p.m[1][1] * p.m[2][2] - p.m[1][2] * p.m[2][1]) -
                          p.m[0][1] * (p.m[1][0] * p.m[2][2] - p.m[1][2] * p.m[2][0]) +
                          p.m[0][2] * (p.m[1][0] * p.m[2][1] - p.m[1][1] * p.m[2][0]);
      if (det3 < 0) {
        std::size_t at = 0;
        for (int32_t size : m->face_sizes) {
          if (size <= 0 || at + static_cast<std::size_t>(size) > m->indices.size()) break;
          std::reverse(m->indices.begin() + static_cast<std::ptrdiff_t>(at),
                       m->indices.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(size)));
          at += static_cast<std::size_t>(size);
        }
      }
      break;
    }
    case ELEM_WALL:
    case ELEM_SPLINE:
    case ELEM_CAMERA:
    case ELEM_ROOM:
    case ELEM_LIGHT:
      break;
  }
  return moved;
}

}  // namespace dxf
