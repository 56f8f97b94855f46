/*
 * Shared helpers for the 2D export writers. ExportPage decides whether a segment, point, curve,
 * arc, fill or text touches the page window, so writers can skip what lies outside it.
 * export_extents_page zooms to the drawing, widens the global extents and derives the page size in
 * output units. Other helpers clamp pen and line-type indexes, escape text for parenthesised
 * string literals, and ask for text mode, output method and file. Files are written through
 * FioSafeWriter, so a refused or failed write keeps nothing. export_spool hands a finished file to
 * a spooler command and reports its failure together with the command's error output.
 */
#include "exchange/export_2d.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "display/draw.h"
#include "display/export_name.h"
#include "display/export_scope.h"
#include "display/ink_box.h"
#include "display/redraw_changes.h"
#include "display/text_mode.h"
#include "display/view_commands.h"
#include "exchange/export_check.h"
#include "exchange/out_text.h"
#include "model/files/fio.h"
#include "model/geom.h"
#include "model/long_work.h"
#include "model/nls.h"
#include "model/ui.h"
#include "platform/process.h"
#include "platform/temp_folder.h"

// Compares bounding boxes. The endpoints are first ordered so the box is well formed, and the
// segment is rejected only when its box lies wholly outside one side of the window. Touching an
// edge counts as visible. Example: with window x=0, w=10, a segment from x=12 to x=5 becomes
// 5..12, and since 5 <= 10 it is visible.
bool ExportPage::segment_visible(double x1, double y1, double x2, double y2) const {
  if (x1 > x2) std::swap(x1, x2);
  if (y1 > y2) std::swap(y1, y2);
  return !(x1 > x + w || y1 > y + h || x > x2 || y > y2);
}

bool ExportPage::point_visible(double px, double py) const {
  return x <= px && px <= x + w && y <= py && py <= y + h;
}

bool ExportPage::bezier_visible(double x0, double y0, double x1, double y1, double x2, double y2, double x3,
                                double y3) const {
  // Only two boxes are tested: the end-to-end chord and the box between the two control points.
  return segment_visible(x0, y0, x3, y3) || segment_visible(x1, y1, x2, y2);
}

bool ExportPage::arc_visible(double cx, double cy, double rx, double ry) const {
  // Ignores start and end angles and tests the square of half-side max(rx, ry) around the centre.
  const double r = geom_max(rx, ry);
  return segment_visible(cx - r, cy - r, cx + r, cy + r);
}

bool ExportPage::fill_visible(int32_t n, const Point2* points) const {
  // End markers separate sub-paths and carry no coordinates, so they are skipped. The fill counts
  // as visible as soon as one real vertex lies inside the window.
  for (int32_t i = 0; i < n; ++i)
    if (!geom_is_end_marker(points[i].x, points[i].y) && point_visible(points[i].x, points[i].y)) return true;
  return false;
}

bool ExportPage::written_text_visible(const OutdevText& t) const {
  InkBox ink;
  ink_add_text_mode(ink, t);
  // When the text adds no ink, its anchor point decides.
  if (!ink.started) return point_visible(t.x, t.y);
  return segment_visible(ink.xmin, ink.ymin, ink.xmax, ink.ymax);
}

// Example: n = 100 gives 72 / 2.54 ≈ 28.35 points per unit, and n = 1000 gives ≈ 2.835.
double export_pt_per_metre(double n) { return 100.0 / n * 72.0 / 2.54; }

ExtentsPage export_extents_page(double units_per_metre, bool text_mode) {
  // This also changes the global extents, which are then grown in place.
  view_zoom_to_extents(text_mode ? 4 : 2);
  // Grows the extents by two output units on each side. Example: with 1000 units per metre and
  // extents 0..1, they become -0.002..1.002 and width = 1004.
  const double grow = 2.0 / units_per_metre;
  extents.xmin -= grow;
  extents.ymin -= grow;
  extents.xmax += grow;
  extents.ymax += grow;
  ExtentsPage p;
  p.xmin = extents.xmin;
  p.ymin = extents.ymin;
  p.xmax = extents.xmax;
  p.ymax = extents.ymax;
  p.width = (p.xmax - p.xmin) * units_per_metre;
  p.height = (p.ymax - p.ymin) * units_per_metre;
  p.window = ExportPage{p.xmin, p.ymin, p.width / units_per_metre, p.height / units_per_metre};
  return p;
}

// Out-of-range indexes fall back to 0, so the table lookups below stay inside pens and line_types.
int export_pen(uint8_t pen) { return pen < PEN_COUNT ? pen : 0; }
int export_line_type(uint8_t line_type) { return line_type < LINE_TYPE_COUNT ? line_type : 0; }
const PenDef& export_pen_def(uint8_t pen) { return pens[export_pen(pen)]; }
const LineTypeDef& export_line_type_def(uint8_t line_type) { return line_types[export_line_type(line_type)]; }

void export_string_literal(OutText& out, std::string_view text) {
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    // Backslash and parentheses get a backslash. Bytes outside 32..126 become three octal digits.
    // Example: 200 gives 3, 1, 0, so "\310" is written; a newline gives "\012".
    if (c == '\\' || c == '(' || c == ')') {
      out << '\\' << c;
    } else if (u < 32 || u > 126) {
      const char octal[4] = {'\\', static_cast<char>('0' + (u >> 6)), static_cast<char>('0' + ((u >> 3) & 7)),
                             static_cast<char>('0' + (u & 7))};
      out << std::string_view(octal, 4);
    } else {
      out << c;
    }
  }
}

ExportMarks::~ExportMarks() {
  std::vector<ElemHeader*> looks;
  // Every marked element is unmarked. The elements are collected for a targeted redraw only when
  // the marks were on screen; otherwise a general change redraw follows.
  for (ElemHeader* e = elem_list_head; e; e = e->next) {
    if (e->mark == 0) continue;
    if (export_scope_marks_shown) looks.push_back(e);
    e->mark = 0;
  }
  export_scope_marks_shown = false;
  if (looks.empty())
    view_redraw_changes();
  else
    view_redraw_looks(looks);
}

bool export_step(const char* title, const std::function<void()>& step) {
  {
    LongWork work(nls_translate(title));
    step();
    if (!work.cancelled()) return true;
  }
  ui().msgbox_message(nls_translate("Message"), nls_translate("Nothing was written."));
  return false;
}

int export_ask_text_mode() {
  const char* labels[] = {nls_translate("Export graphics(WYSIWYG)"),
                          nls_translate("Export text(For later editing)"), nls_translate("Cancel")};
  const int answer = ui().msgbox_ask(nls_translate("Text export:"), 3, labels);
  // 1 and 2 pass through; Cancel or any other answer becomes 0.
  return answer == 1 || answer == 2 ? answer : 0;
}

int export_ask_output_method(const char* device_label) {
  const char* labels[] = {nls_translate(device_label), nls_translate("To File"), nls_translate("Cancel")};
  const int answer = ui().msgbox_ask(nls_translate("Output method:"), 3, labels);
  return answer == 1 || answer == 2 ? answer : 0;
}

std::string export_choose_file(const char* title, const char* suffix) {
  std::string path = export_name_choose(title, std::string(export_file.view()), export_path.c_str(), suffix);
  // The chooser's "cancel" result becomes an empty string, which callers test for.
  return path == "cancel" ? std::string() : path;
}

std::string export_spool_path(const char* name) {
  const std::string& dir = temp_folder();
  // Empty when no temporary folder is known, so callers can skip spooling.
  return dir.empty() ? std::string() : dir + "/" + name;
}

bool export_write_file(const std::string& path, const std::function<bool(std::FILE*)>& write) {
  FioSafeWriter out(path);
  if (!out.stream()) {
    ui().msgbox_error(out.failure_message("Cannot open file").c_str());
    return false;
  }
  // The path is kept as the next default name only when it fits the fixed buffer.
  if (path.size() < export_file.capacity) export_file = path;
  export_refused_clear();
  // errno is cleared first, so the value saved after the write reflects only the writer's own
  // failure.
  errno = 0;
  const bool written = write(out.stream());
  const int write_error = errno;
  // A writer that found it could not write a sound file says why; what it
  // wrote so far is dropped with the temporary file.
  if (!export_refused().empty() && !long_work_cancelled()) {
    ui().msgbox_error(export_refused().c_str());
    return false;
  }
  // Passes the saved errno to the writer before commit when the callback reported failure.
  if (!written) out.abandon(write_error);
  if (!out.commit()) {
    ui().msgbox_error(out.failure_message("Cannot write file").c_str());
    return false;
  }
  return true;
}

namespace {

// Waits for the spooler to end: a moment without a word (a spooler hands
// a file over at once), then with a box whose Cancel stops the waiting
// and leaves the spooler to its work. Nothing when it was not waited for
// to its end.
std::optional<int> wait_for_spooler(int pid) {
  // First waits 500 ms silently. After that it polls in 100 ms steps, updating the progress box
  // between polls.
  constexpr int kMoment = 500, kTick = 100;  // milliseconds
  std::optional<int> status = process_background_wait_for(pid, kMoment);
  if (status) return status;
  ui().gui_progress_open_cancel(nls_translate("Waiting for the print command..."));
  while (!ui().gui_progress_cancelled() && !(status = process_background_wait_for(pid, kTick)))
    ui().gui_progress_update(0.0);
  ui().gui_progress_finish("");
  return status;
}

// At most the first lines of what the command wrote on its error output.
std::string spooler_said(const std::string& path) {
  std::string text;
  if (path.empty()) return text;
  if (FioFile in(path.c_str(), "rb"); in) {
    char buf[2048];
    // At most 2048 bytes are read; trailing newlines, carriage returns and spaces are then
    // stripped.
    text.assign(buf, std::fread(buf, 1, sizeof buf, in.get()));
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r' || text.back() == ' ')) text.pop_back();
  return text;
}

}  // namespace

bool export_spool(const char* command, const std::string& path, const char* error_text) {
  // A null command is treated as empty and ends in the error message below.
  auto words = process_split_command(command ? command : "");
  ProcessRequest request;
  if (words && !words->empty()) {
    request.argv = std::move(*words);
    // The file path is passed as the last argument.
    request.argv.push_back(path);
    request.wait = false;
    // What a spooler that refuses the file says (no such printer, no
    // rights) is shown to the user.
    request.stderr_path = export_spool_path("spooler-said.txt");
    // Removes any earlier error output, so text from a previous run is never shown.
    if (!request.stderr_path.empty()) ::unlink(request.stderr_path.c_str());
    const ProcessResult ran = process_start(request);
    if (ran.started) {
      // A starter that waited for the end gives the status at once.
      const std::optional<int> status = ran.exit_status >= 0 ? std::optional<int>(ran.exit_status)
                                        : ran.pid > 0        ? wait_for_spooler(ran.pid)
                                                             : std::optional<int>(0);
      // A wait cancelled by the user gives no status and counts as success.
      if (!status || *status == 0) return true;
      std::string text = nls_translate(*status > 0 ? "The command %s ended with exit status %d."
                                                   : "The command %s did not end normally.");
      // Only the first "%s" and the first "%d" are replaced, by hand, in the translated text.
      if (const std::size_t at = text.find("%s"); at != std::string::npos)
        text.replace(at, 2, request.argv[0]);
      if (const std::size_t at = text.find("%d"); at != std::string::npos)
        text.replace(at, 2, std::to_string(*status));
      if (const std::string said = spooler_said(request.stderr_path); !said.empty()) text += "\n" + said;
      ui().msgbox_error(text.c_str());
      return false;
    }
  }
  // Reached when the command splits to nothing or the process fails to start.
  ui().msgbox_error(nls_translate(error_text));
  return false;
}

bool export_frame_request(InputPreviewFn set_preview, InputPreviewFn confirm_preview, double* x, double* y) {
  InputRequest r;
  r.transparent = 1;
  input_set_step(&r, 0, STEP_POINT, nls_translate("Set frame:"), set_preview);
  input_set_step(&r, 1, STEP_CONFIRM, nls_translate("Move/Confirm:"), confirm_preview);
  // x and y are left untouched unless both steps finish; on success the point from step 0 is
  // returned.
  if (input_run_request(&r) != INPUT_DONE) return false;
  *x = r.x[0];
  *y = r.y[0];
  return true;
}
