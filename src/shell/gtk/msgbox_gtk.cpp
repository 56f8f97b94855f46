// The error, message and question boxes, the dialog table's toolkit side,
// and the installation of every box into the ui table.

#include <gtk/gtk.h>

#include <algorithm>
#include <string>

#include "model/nls.h"
#include "model/ui.h"
#include "shell/dlg_boxes.h"
#include "shell/dlg_table.h"
#include "shell/gtk/box_wait.h"
#include "shell/gtk/cmd_gtk.h"
#include "shell/gtk/gui_build.h"
#include "shell/shell_platform.h"
#include "shell/text_utf8.h"

// The last msgbox_ask answer, reset to 0 as each question starts.
unsigned char msgbox_answer = 0;

namespace {

// Non-widgets are ignored. Windows are raised with gtk_window_present; other widgets are only
// shown.
void present(void* w) {
  if (!GTK_IS_WIDGET(w)) return;
  if (GTK_IS_WINDOW(w))
    gtk_window_present(GTK_WINDOW(w));
  else
    gtk_widget_show(GTK_WIDGET(w));
}

void hide(void* w) {
  if (GTK_IS_WIDGET(w)) gtk_widget_hide(GTK_WIDGET(w));
}

void destroy(void* w) {
  if (GTK_IS_WIDGET(w)) gtk_widget_destroy(GTK_WIDGET(w));
}

// The slot is cleared only while it still points at this widget, so a slot that already holds a
// newer widget is kept.
void on_slot_widget_destroy(GtkWidget* widget, gpointer data) {
  auto slot = static_cast<void**>(data);
  if (*slot == widget) *slot = nullptr;
}

void watch(void* w, void** slot) {
  if (GTK_IS_WIDGET(w)) g_signal_connect(w, "destroy", G_CALLBACK(on_slot_widget_destroy), slot);
}

// The box's "Close" and other command buttons: they post their key and never
// take the focus unless the box gives it to them.
GtkWidget* command_button(const char* label, const char* key) {
  GtkWidget* b = gtk_button_new_with_label(label);
  cmd_connect(b, key);
  return b;
}

// The error and message window: the text, a spacer and "Close" with the focus.
GtkWidget* dlg_error_create(const char* title, const char* text) {
  // delete-event hides this box rather than destroying it, and Escape acts through Close.
  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  box_place(w, title, 10);
  gtk_window_set_resizable(GTK_WINDOW(w), FALSE);
  g_signal_connect(w, "delete-event", G_CALLBACK(box_hide_on_delete), nullptr);
  GtkWidget* vbox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
  gtk_container_add(GTK_CONTAINER(w), vbox);
  gtk_box_pack_start(GTK_BOX(vbox), box_label(text), TRUE, TRUE, 0);
  GtkWidget* close = command_button(nls_translate("Close"), "z_c_error");
  gtk_box_pack_start(GTK_BOX(vbox), close, FALSE, FALSE, 0);
  gui_escape_closes(w, close);
  gtk_widget_show_all(vbox);
  gtk_widget_grab_focus(close);
  return w;
}

// One per button: the wait it ends and its 1-based answer.
struct AskButton {
  BoxWait* box;
  int answer;
};

void dlg_ask_on_button(GtkButton*, gpointer data) {
  auto* b = static_cast<AskButton*>(data);
  // Clicks after the wait is done are ignored, so the first answer stands.
  if (b->box->done) return;
  b->box->answer = b->answer;
  box_finish(*b->box);
}

gboolean on_ask_delete(GtkWidget*, GdkEvent*, gpointer data) {
  box_finish(*static_cast<BoxWait*>(data));
  // Ending the wait without setting answer leaves it as it was before.
  return TRUE;  // the box is destroyed when its wait is over
}

// The question box: the message, a spacer and count buttons in one row,
// the button of answer `focus` with the keyboard focus.
GtkWidget* dlg_ask_create(BoxWait& box, AskButton* buttons, const char* message, int count,
                          const char* const* labels, int focus) {
  GtkWidget* w = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  box_place(w, nls_translate("Option request"), 10);
  gtk_window_set_resizable(GTK_WINDOW(w), FALSE);
  g_signal_connect(w, "delete-event", G_CALLBACK(on_ask_delete), &box);
  gui_escape_closes(w, nullptr);
  GtkWidget* vbox = gtk_box_new(GTK_ORIENTATION_VERTICAL, 10);
  gtk_container_add(GTK_CONTAINER(w), vbox);
  gtk_box_pack_start(GTK_BOX(vbox), box_label(message), TRUE, TRUE, 0);
  GtkWidget* row = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 5);
  gtk_box_set_homogeneous(GTK_BOX(row), TRUE);
  gtk_box_pack_start(GTK_BOX(vbox), row, FALSE, FALSE, 0);
  GtkWidget* focused = nullptr;
  for (int i = 0; i < count; ++i) {
    // Answers start at 1, which leaves 0 for a box closed without a button.
    buttons[i] = {&box, i + 1};
    // A null label array or a null entry gives an empty label.
    const char* label = labels && labels[i] ? labels[i] : "";
    GtkWidget* b = gtk_button_new_with_label(gui_to_utf8(label).c_str());
    g_signal_connect(b, "clicked", G_CALLBACK(dlg_ask_on_button), &buttons[i]);
    gtk_box_pack_start(GTK_BOX(row), b, TRUE, TRUE, 5);
    // The first button takes the focus unless a button's number equals focus. With count 3 and
    // focus 2, the second button gets it; a focus of 0 or 9 leaves the first.
    if (i == 0 || i + 1 == focus) focused = b;
  }
  gtk_widget_show_all(vbox);
  if (focused) gtk_widget_grab_focus(focused);
  return w;
}

void show_box(const char* title, const char* text) {
  // Any earlier box is destroyed first, so the DLG_ERROR slot holds one box at a time.
  dlg_destroy(DLG_ERROR);
  dlg_store(DLG_ERROR, dlg_error_create(title, text));
  dlg_present(dlg_slots[DLG_ERROR]);
}

int ui_ask(const char* message, int count, const char* const* labels) {
  return msgbox_ask(message, count, labels);
}

int ui_ask_focused(const char* message, int count, const char* const* labels, int focus) {
  return msgbox_ask(message, count, labels, focus);
}

std::string ui_choose(const char* title, const char* start, int mode, const char* path_folder) {
  return filesel_choose(title, start, mode, path_folder);
}

void ui_progress_update(double fraction) { gui_progress_update(static_cast<float>(fraction)); }

gboolean on_poll(gpointer done) {
  // The function pointer travels as a gpointer. When done returns true, the source is removed and
  // polling stops.
  return reinterpret_cast<bool (*)()>(done)() ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}

// done is called every 250 ms from the main loop.
void poll_until(bool (*done)()) { g_timeout_add(250, on_poll, reinterpret_cast<gpointer>(done)); }

}  // namespace

void dlg_use_gtk() {
  ShellPlatform p = shell_platform();
  // The current platform table is copied, so entries not set here keep their values.
  p.poll_until = poll_until;
  p.dlg_present = present;
  p.dlg_hide = hide;
  p.dlg_destroy = destroy;
  p.dlg_watch = watch;
  shell_platform_install(p);
}

void msgbox_error(const char* text) { show_box(nls_translate("Error"), text ? text : ""); }

void msgbox_message(const char* title, const char* text) {
  show_box(title ? title : nls_translate("Message"), text ? text : "");
}

int msgbox_ask(const char* message, int count, const char* const* labels, int focus) {
  // The clamp keeps count within buttons[5]: 7 becomes 5 and 0 becomes 1.
  count = std::clamp(count, 1, 5);
  msgbox_answer = 0;
  BoxWait box(DLG_ASK);
  // The handlers point into this array, which lives on the stack while box_run waits.
  AskButton buttons[5];
  box_run(box, dlg_ask_create(box, buttons, message ? message : "", count, labels, focus));
  // Closing the box, its destruction or a key for someone else answer 0.
  msgbox_answer = static_cast<unsigned char>(box.answer);
  return box.answer;
}

void dlg_install_ui() {
  // The toolkit entries of the platform table are installed before the ui table.
  dlg_use_gtk();
  UiTable t = ui();
  t.msgbox_error = msgbox_error;
  t.msgbox_message = msgbox_message;
  t.msgbox_ask = ui_ask;
  t.msgbox_ask_focused = ui_ask_focused;
  t.filesel_choose = ui_choose;
  t.gui_progress_open = gui_progress_open;
  t.gui_progress_update = ui_progress_update;
  t.gui_progress_close = gui_progress_close;
  t.gui_progress_open_cancel = gui_progress_open_cancel;
  t.gui_progress_cancelled = gui_progress_cancelled;
  t.gui_progress_finish = gui_progress_finish;
  t.gui_text_editor_show = gui_text_editor_show;
  t.gui_text_editor_get = gui_text_editor_get;
  t.gui_text_editor_close = gui_text_editor_close;
  t.gui_show_gauge = gui_show_gauge;
  t.gui_show_about = gui_show_about;
  t.poll_until = poll_until;
  ui_install(t);
}
