/*
 * Checks the settings, the page and each output coordinate of a writing, so that a file readers
 * would refuse is never kept and the user learns why. The checks of scale, pens, line types, sheet
 * and resolution build at most one translated reason and show it at once. The page and coordinate
 * checks instead keep their reason in refusal, where the first one stays until cleared, so the
 * writing can end before the reason is shown. ExportCoordinates guards nest through writing: each
 * constructor pushes, each destructor pops and records its failure, and export_coordinate tests
 * against the innermost guard.
 */
#include "exchange/export_check.h"

#include <cmath>
#include <string_view>

#include "model/nls.h"
#include "model/ui.h"
#include "model/units.h"
#include "model/value_range.h"

namespace {

// The first reason of the writing in progress; later reasons never replace it until
// export_refused_clear.
std::string refusal;
// The innermost live ExportCoordinates, or null outside any writing, when coordinates pass
// unchecked.
ExportCoordinates* writing = nullptr;

// A number as a person reads it: up to six decimals, no trailing zeros.
std::string number_text(double v) {
  // A NaN or infinite value reads as "?", so the message stays readable.
  if (!std::isfinite(v)) return "?";
  std::string s = units_fixed(v, 6);
  while (s.back() == '0') s.pop_back();
  // Trailing zeros go first, then a bare point, so "3.000000" ends as "3".
  if (s.back() == '.') s.pop_back();
  return s;
}

// The translated text with its "%s" replaced by the values in order.
std::string filled(const char* english, std::initializer_list<std::string> values) {
  std::string text = nls_translate(english);
  std::size_t from = 0;
  for (const std::string& v : values) {
    // The search goes on past the inserted value, so a "%s" inside a value is never replaced;
    // values beyond the placeholders are dropped.
    const std::size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, v);
    from = at + v.size();
  }
  return text;
}

// Shows why nothing is written, when there is a reason.
bool refuse_unless_empty(const std::string& why) {
  // An empty reason means every check passed.
  if (why.empty()) return true;
  ui().msgbox_error((why + "\n" + nls_translate("Nothing was written.")).c_str());
  return false;
}

bool dashes_ok(const LineTypeDef& t) {
  // More than three pairs fails here, although export_dash_pairs would write only the first three.
  if (t.pairs > 3) return false;
  for (int k = 0; k < t.pairs; ++k)
    if (!RANGE_DASH.holds(t.dash[k]) || !RANGE_DASH.holds(t.gap[k])) return false;
  return true;
}

}  // namespace

int export_dash_pairs(const LineTypeDef& t, double paper_factor) {
  // At most three pairs are written.
  const int pairs = t.pairs < 3 ? t.pairs : 3;
  for (int k = 0; k < pairs; ++k)
    if (!(t.dash[k] * paper_factor >= EXPORT_DASH_MIN) || !(t.gap[k] * paper_factor >= EXPORT_DASH_MIN))
      return 0;
  return pairs;
}

double export_dash_period(const LineTypeDef& t, double paper_factor) {
  double sum = 0.0;
  for (int k = 0; k < export_dash_pairs(t, paper_factor); ++k) sum += t.dash[k] + t.gap[k];
  // The stored period counts only where it matches the sum within 1e-6; with no pairs written the
  // sum is 0.
  return std::fabs(t.period - sum) < 1e-6 ? t.period : sum;
}

bool export_settings_ok(std::initializer_list<double> scales) {
  std::string why;
  // Only the first failing scale is named; every later test is skipped once why holds a reason.
  for (double n : scales)
    if (why.empty() && !RANGE_SCALE.holds(n))
      why = filled(nls_mark("The scale 1:%s cannot be written: a scale lies above 1:0 and at most 1:%s."),
                   {number_text(n), number_text(RANGE_SCALE.hi)});
  // Pens and line types are numbered from 1 in the messages.
  for (int i = 0; i < PEN_COUNT && why.empty(); ++i)
    if (!RANGE_PEN_WIDTH.holds(pens[i].width))
      why = filled(nls_mark("Pen %s has the width %s mm; a pen is %s to %s mm wide."),
                   {std::to_string(i + 1), number_text(pens[i].width), number_text(RANGE_PEN_WIDTH.lo),
                    number_text(RANGE_PEN_WIDTH.hi)});
  for (int i = 0; i < LINE_TYPE_COUNT && why.empty(); ++i)
    if (!dashes_ok(line_types[i]))
      why = filled(nls_mark("Line type %s has a dash or gap outside %s to %s mm."),
                   {std::to_string(i + 1), number_text(RANGE_DASH.lo), number_text(RANGE_DASH.hi)});
  return refuse_unless_empty(why);
}

bool export_sheet_ok(double width, double height) {
  std::string why;
  if (!RANGE_PAPER.holds(width) || !RANGE_PAPER.holds(height))
    why = filled(
        nls_mark("The paper %s x %s cm cannot be written: paper is %s to %s cm wide and high."),
        {number_text(width), number_text(height), number_text(RANGE_PAPER.lo), number_text(RANGE_PAPER.hi)});
  return refuse_unless_empty(why);
}

bool export_plot_resolution_ok(double resolution) {
  std::string why;
  if (!RANGE_PLOT_RESOLUTION.holds(resolution))
    why = filled(nls_mark("The plotter resolution %s cm cannot be written: it lies from %s to %s cm."),
                 {number_text(resolution), number_text(RANGE_PLOT_RESOLUTION.lo),
                  number_text(RANGE_PLOT_RESOLUTION.hi)});
  return refuse_unless_empty(why);
}

namespace {

// Keeps why a page of width x height units is refused: the message names
// its size in centimetres and the limit.
void refuse_page(const char* message, double width, double height, double limit, double units_per_cm,
                 const char* format) {
  // The size is rounded and the limit floored, so the stated limit is never above the real one.
  // Example: 1e6 SVG pixels at 90/2.54 per cm give 28222 cm.
  if (refusal.empty())
    refusal = filled(message, {number_text(std::round(width / units_per_cm)),
                               number_text(std::round(height / units_per_cm)), format,
                               number_text(std::floor(limit / units_per_cm))}) +
              "\n" + nls_translate("Nothing was written.");
}

}  // namespace

bool export_page_shown(double width, double height, double limit, double units_per_cm, const char* format) {
  // A page exactly at the limit passes; a NaN size fails and is shown as "?".
  if (width <= limit && height <= limit) return true;
  refuse_page(nls_mark("The page would be %s x %s cm; %s readers show pages of up to %s cm either way. "
                       "Choose a smaller scale."),
              width, height, limit, units_per_cm, format);
  return false;
}

bool export_page_held(double width, double height, double limit, double units_per_cm, const char* format) {
  // A page of no finite size is for the coordinates' check to refuse.
  if (!std::isfinite(width) || !std::isfinite(height) || (width <= limit && height <= limit)) return true;
  refuse_page(nls_mark("The page would be %s x %s cm; %s files hold pages of up to %s cm either way. "
                       "Choose a smaller scale."),
              width, height, limit, units_per_cm, format);
  return false;
}

ExportCoordinates::ExportCoordinates(double limit, const char* format, bool scaled)
    : outer_(writing), limit_(limit), format_(format), scaled_(scaled) {
  writing = this;
}

ExportCoordinates::~ExportCoordinates() {
  writing = outer_;
  // The failure becomes a refusal only when the guard ends, so ok() must be read before that.
  if (!ok_ && refusal.empty())
    refusal =
        filled(scaled_ ? nls_mark("At this scale the drawing has coordinates that %s files cannot hold.")
                       : nls_mark("The drawing has coordinates or sizes that %s files cannot hold."),
               {format_}) +
        "\n" + nls_translate("Nothing was written.");
}

double export_coordinate(double v) {
  // The limit is inclusive; NaN and infinity fail the isfinite test.
  if (!writing || (std::isfinite(v) && std::fabs(v) <= writing->limit_)) return v;
  writing->ok_ = false;
  // Writing goes on with 0; the file is discarded afterwards because ok_ is false.
  return 0.0;
}

bool export_finite(std::initializer_list<double> values) {
  for (const double v : values) {
    if (!std::isfinite(v)) {
      // The failure goes through the innermost guard; outside any guard only false is returned.
      export_coordinate(v);
      return false;
    }
  }
  return true;
}

const std::string& export_refused() { return refusal; }
void export_refused_clear() { refusal.clear(); }

// The reason stays kept after it is shown; clearing is left to the caller.
bool export_refusal_shown() {
  if (refusal.empty()) return false;
  ui().msgbox_error(refusal.c_str());
  return true;
}
