/*
 * Turns each interface and redraw callback into one text line appended to the calls of the
 * RecordingUi that is currently installed, and answers questions, file choosers and editor reads
 * from that object's queues. All the free functions share one pointer, active. The constructor
 * sets it only after both tables are installed, and the destructor clears it after the previous
 * tables are back in place. While it is null, calls record nothing and questions get their empty
 * answers: 0, "cancel" or "". The constructor fills a UiTable and a RedrawTable with these
 * functions and keeps the tables the installs hand back.
 */
#include "support/recording_ui.h"

#include <cstdio>

#include "model/elem.h"

namespace {

// The constructor sets this and the destructor sets it to null. Any callback that runs while it is
// null is dropped.
RecordingUi* active = nullptr;

// The line is taken by value and moved into calls, so the strings the callers build are not copied
// a second time.
void record(std::string line) {
  if (active) active->calls.push_back(std::move(line));
}

void undo_button(bool on) { record(std::string("undo_button ") + (on ? "1" : "0")); }
void redo_button(bool on) { record(std::string("redo_button ") + (on ? "1" : "0")); }
void error(const char* text) { record(std::string("error ") + text); }
void message(const char* title, const char* text) { record(std::string("message ") + title + ": " + text); }

void cursor_toggle() { record("cursor_toggle"); }
void draw_element(int mode, const ElemHeader* e) {
  // A null element is recorded as kind 0 and is not dereferenced.
  record("draw_element " + std::to_string(mode) + " kind " + std::to_string(e ? e->kind : 0));
}
void draw_last_element(int mode) { record("draw_last_element " + std::to_string(mode)); }
void camera_angle(double degrees) {
  // %g keeps the line short: 90.0 is recorded as "camera_angle 90" and 0.5 as "camera_angle 0.5".
  char buf[64];
  std::snprintf(buf, sizeof buf, "camera_angle %g", degrees);
  record(buf);
}

// Each label is added in brackets, so a question with labels Yes and No records "ask Save? [Yes]
// [No]". Answers come off the front of the queue, and 0 stands in when the queue is empty.
int ask(const char* text, int count, const char* const* labels) {
  std::string line = std::string("ask ") + text;
  for (int i = 0; i < count; ++i) line += std::string(" [") + labels[i] + "]";
  record(line);
  if (!active || active->answers.empty()) return 0;
  int a = active->answers.front();
  active->answers.pop_front();
  return a;
}

// Recorded as a plain question with the answer that has the focus after it.
int ask_focused(const char* text, int count, const char* const* labels, int focus) {
  std::string line = std::string("ask ") + text;
  for (int i = 0; i < count; ++i) line += std::string(" [") + labels[i] + "]";
  // The focus follows the labels, so a test that expects the plain ask line has to match it by
  // prefix.
  record(line + " focus " + std::to_string(focus));
  if (!active || active->answers.empty()) return 0;
  int a = active->answers.front();
  active->answers.pop_front();
  return a;
}

std::string choose(const char* title, const char* start, int mode, const char* path_folder) {
  // The path part is added only for a non-null, non-empty folder. choose("Save Image", "/tmp/", 1,
  // "") records "choose Save Image /tmp/ 1".
  std::string line = std::string("choose ") + title + " " + start + " " + std::to_string(mode);
  if (path_folder && *path_folder) line += std::string(" path ") + path_folder;
  record(line);
  if (!active || active->paths.empty()) return "cancel";
  std::string p = active->paths.front();
  active->paths.pop_front();
  return p;
}

void progress_open(const char* title) { record(std::string("progress_open ") + title); }
void progress_update(double fraction) {
  char buf[64];
  std::snprintf(buf, sizeof buf, "progress %g", fraction);
  record(buf);
}
void progress_close() { record("progress_close"); }
void progress_open_cancel(const char* title) { record(std::string("progress_open_cancel ") + title); }
// cancel_when is checked first. After that, the recorded lines that begin with "progress " are
// counted. rfind at position 0 is a prefix test, and progress_open lines have an underscore, so
// only updates count. With cancel_after_updates at 2, the answer turns true after the second
// update. With 0, it is true at once. The count covers every update since the recorder started,
// including updates from earlier progress windows.
bool progress_cancelled() {
  if (active && active->cancel_when && active->cancel_when()) return true;
  if (!active || active->cancel_after_updates < 0) return false;
  int updates = 0;
  for (const std::string& c : active->calls) updates += c.rfind("progress ", 0) == 0 ? 1 : 0;
  return updates >= active->cancel_after_updates;
}
void progress_finish(const char* line) { record(std::string("progress_finish ") + line); }
void text_editor(const char* text) { record(std::string("text_editor ") + text); }
std::string text_editor_get() {
  record("text_editor_get");
  // Texts are handed out in queue order, and an empty queue gives "".
  if (!active || active->editor_texts.empty()) return "";
  std::string t = active->editor_texts.front();
  active->editor_texts.pop_front();
  return t;
}
void text_editor_close() { record("text_editor_close"); }
void gauge(double dx, double dy, double dz, double length, double angle) {
  char buf[160];
  std::snprintf(buf, sizeof buf, "gauge %g %g %g %g %g", dx, dy, dz, length, angle);
  record(buf);
}
void about() { record("about"); }

void prompt(const char* text) {
  record(std::string("prompt ") + text);
  // The prompt is recorded even with no recorder, but last_prompt is only kept for an active one.
  if (active) active->last_prompt = text;
}
void title() { record("title"); }
void scale_label(const char* text) { record(std::string("scale_label ") + text); }
void path_entry(const char* name, const char* path) {
  record(std::string("path_entry ") + name + " " + path);
}
void toolbar_toggles_refresh() { record("toolbar_toggles_refresh"); }
// These three are recorded under the table's field names, so tests must look for "dlg_dxf_refresh"
// and "gui_reset_…" rather than the short function names.
void dxf_refresh() { record("dlg_dxf_refresh"); }
void reset_after_load() { record("gui_reset_after_load"); }
void reset_dialogs_after_settings() { record("gui_reset_dialogs_after_settings"); }
void select_view(int type) { record("select_view " + std::to_string(type)); }
void zoom_to_extents(int mode) { record("zoom_to_extents " + std::to_string(mode)); }

void entry_open(const char* text) { record(std::string("entry_open ") + text); }
void entry_close() { record("entry_close"); }
// The function is stored, not called. Whatever the caller waits for happens only when the test
// runs the function from polls.
void poll_until(bool (*done)()) {
  record("poll");
  if (active) active->polls.push_back(done);
}

void snap_buttons_enable() { record("snap_buttons 1"); }
void snap_buttons_disable() { record("snap_buttons 0"); }
void set_coord_x(const char* text) {
  record(std::string("coord_x ") + text);
  // Kept beside the recorded line, like last_prompt, so a test can read the current text without
  // searching calls.
  if (active) active->coord_x = text;
}
void set_coord_y(const char* text) {
  record(std::string("coord_y ") + text);
  if (active) active->coord_y = text;
}

}  // namespace

RecordingUi::RecordingUi() {
  UiTable t;
  t.undo_button_enable = undo_button;
  t.redo_button_enable = redo_button;
  t.msgbox_error = error;
  t.msgbox_message = message;
  t.msgbox_ask = ask;
  t.msgbox_ask_focused = ask_focused;
  t.filesel_choose = choose;
  t.gui_progress_open = progress_open;
  t.gui_progress_update = progress_update;
  t.gui_progress_close = progress_close;
  t.gui_progress_open_cancel = progress_open_cancel;
  t.gui_progress_cancelled = progress_cancelled;
  t.gui_progress_finish = progress_finish;
  t.gui_text_editor_show = text_editor;
  t.gui_text_editor_get = text_editor_get;
  t.gui_text_editor_close = text_editor_close;
  t.gui_show_gauge = gauge;
  t.gui_show_about = about;
  t.dlg_camera_set_angle = camera_angle;
  t.mainwin_set_prompt = prompt;
  t.mainwin_update_title = title;
  t.mainwin_set_scale_label = scale_label;
  t.path_entry_set = path_entry;
  t.mainwin_value_entry_open = entry_open;
  t.mainwin_value_entry_close = entry_close;
  t.poll_until = poll_until;
  t.mainwin_snap_buttons_enable = snap_buttons_enable;
  t.mainwin_snap_buttons_disable = snap_buttons_disable;
  t.mainwin_set_coord_x = set_coord_x;
  t.mainwin_set_coord_y = set_coord_y;
  t.mainwin_toolbar_toggles_refresh = toolbar_toggles_refresh;
  t.dlg_dxf_refresh = dxf_refresh;
  t.gui_reset_after_load = reset_after_load;
  t.gui_reset_dialogs_after_settings = reset_dialogs_after_settings;
  t.mainwin_select_view = select_view;
  // ui_install returns the table it replaces. Keeping that table lets the destructor put it back.
  previous_ = ui_install(t);

  RedrawTable r;
  r.input_cursor_toggle = cursor_toggle;
  r.draw_element = draw_element;
  r.draw_last_element = draw_last_element;
  r.view_zoom_to_extents = zoom_to_extents;
  previous_redraw_ = redraw_install(r);
  // Set last, after both installs.
  active = this;
}

RecordingUi::~RecordingUi() {
  // The tables are restored in the reverse order of their install, and only then does active go
  // null.
  redraw_install(previous_redraw_);
  ui_install(previous_);
  active = nullptr;
}

// compare(0, prefix.size(), prefix) is a prefix test. A line shorter than the prefix never
// matches, and an empty prefix returns every line in order.
std::vector<std::string> RecordingUi::calls_starting(const std::string& prefix) const {
  std::vector<std::string> out;
  for (const auto& c : calls)
    if (c.compare(0, prefix.size(), prefix) == 0) out.push_back(c);
  return out;
}
