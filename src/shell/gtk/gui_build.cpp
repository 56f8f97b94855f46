/*
 * Builds the small widgets windows are assembled from, showing each one before it is returned and
 * converting its interface text with gui_utf8. Command buttons are wired to their keys through
 * cmd_connect, and gui_no_focus keeps them and their inner buttons from taking the keyboard.
 * gui_escape_closes attaches a per-window record naming the button Escape should click, held
 * through a weak pointer. Entry widths come from two calls that share the KEY_FITTED value:
 * gui_fit_texts measures texts and stores the width they need, and gui_set_width never requests
 * less than that stored width, whichever of the two runs first.
 */
#include "shell/gtk/gui_build.h"

#include <algorithm>
#include <string>

#include "shell/cmd_loop.h"
#include "shell/gtk/cmd_gtk.h"
#include "shell/latin1.h"

namespace {

// The width an entry fitted to its texts needs, in pixels.
constexpr const char* KEY_FITTED = "gui-fitted-width";
// Room for the cursor after the last character.
constexpr int CURSOR_PX = 2;

// Each widget is shown on its own rather than by a show-all on the window, so every constructor
// returns through here.
GtkWidget* shown(GtkWidget* w) {
  gtk_widget_show(w);
  return w;
}

// Turns focus off for each button among a container's descendants. It stops at entries so a
// combo's text field can still be typed in, and it does not look inside a button.
void no_focus_inside(GtkWidget* child, gpointer) {
  if (GTK_IS_BUTTON(child)) {
    gtk_widget_set_can_focus(child, FALSE);
    gtk_widget_set_focus_on_click(child, FALSE);
  } else if (GTK_IS_CONTAINER(child) && !GTK_IS_ENTRY(child)) {
    gtk_container_forall(GTK_CONTAINER(child), no_focus_inside, nullptr);
  }
}

}  // namespace

GtkWidget* gui_frame_new(const char* title) {
  std::string t = gui_utf8(title);
  // A null title passes null, so the frame has no label at all rather than an empty one.
  GtkWidget* frame = gtk_frame_new(title ? t.c_str() : nullptr);
  gtk_container_set_border_width(GTK_CONTAINER(frame), 2);
  return shown(frame);
}

GtkWidget* gui_vbox_new() { return shown(gtk_box_new(GTK_ORIENTATION_VERTICAL, 0)); }
GtkWidget* gui_hbox_new() { return shown(gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0)); }

// The row and column counts are ignored; the grid grows as gui_table_attach places children.
GtkWidget* gui_table_new(int, int) { return shown(gtk_grid_new()); }

GtkWidget* gui_entry_new(const char* text) {
  GtkWidget* entry = gtk_entry_new();
  gtk_entry_set_max_length(GTK_ENTRY(entry), 80);
  // Run before the text is set: gui_set_width drops the entry's default character width, so the
  // 100-pixel request decides its size and the text length does not.
  gui_set_width(entry, 100);
  gtk_entry_set_text(GTK_ENTRY(entry), gui_utf8(text).c_str());
  // The entry only shows text; gui_focus_widget can turn focus on later.
  gtk_widget_set_can_focus(entry, FALSE);
  return shown(entry);
}

GtkWidget* gui_spacer_new(char fixed) {
  // A label is as high as a line of text at least, so the fixed gap is an
  // empty box.
  if (fixed == 1) {
    GtkWidget* box = gtk_box_new(GTK_ORIENTATION_HORIZONTAL, 0);
    gtk_widget_set_size_request(box, 6, 6);
    return shown(box);
  }
  return shown(gtk_label_new(" "));
}

GtkWidget* gui_label_new(char align, const char* text) {
  GtkWidget* label = gtk_label_new(gui_utf8(text).c_str());
  // Maps 0, 1 and 2 to xalign 0, 0.5 and 1.0 through align * 0.5, so 2 gives 1.0 and the text sits
  // right.
  if (align >= 0 && align <= 2) {
    gtk_label_set_xalign(GTK_LABEL(label), align * 0.5f);
    gtk_label_set_yalign(GTK_LABEL(label), 0.5f);
  }
  gtk_widget_set_margin_start(label, 3);
  gtk_widget_set_margin_end(label, 3);
  return shown(label);
}

GdkPixbuf* gui_pixbuf_load(const char* xpm_path) {
  if (!xpm_path || !*xpm_path) return nullptr;
  GError* error = nullptr;
  GdkPixbuf* pixbuf = gdk_pixbuf_new_from_file(xpm_path, &error);
  // A failed load returns null and its GError is freed unreported; callers only test for null.
  if (error) g_error_free(error);
  return pixbuf;
}

GtkWidget* gui_pixmap_new(const char* xpm_path) {
  GdkPixbuf* pixbuf = gui_pixbuf_load(xpm_path);
  if (!pixbuf) return shown(gtk_image_new());
  GtkWidget* image = gtk_image_new_from_pixbuf(pixbuf);
  // The image takes its own reference to the pixbuf, so the reference from loading is dropped
  // here.
  g_object_unref(pixbuf);
  return shown(image);
}

GtkWidget* gui_command_button_new(char kind, const char* key, const char* text) {
  // Keys starting with b or f give a toggle button. A null key gives a plain button bound to no
  // command.
  bool toggle = key && (key[0] == 'b' || key[0] == 'f');
  GtkWidget* button = toggle ? gtk_toggle_button_new() : gtk_button_new();
  if (key) cmd_connect(button, key);
  g_signal_connect(button, "button-press-event", G_CALLBACK(mainwin_on_right_click), nullptr);
  gui_no_focus(button);
  GtkWidget* child = nullptr;
  // Kind 3 reads text as an XPM path and kind 4 leaves the button empty. Any other kind is passed
  // on as the label's alignment, so only 0 to 2 change it.
  if (kind == 3)
    child = gui_pixmap_new(text);
  else if (kind != 4)
    child = gui_label_new(kind, text);
  if (child) gtk_container_add(GTK_CONTAINER(button), child);
  return shown(button);
}

void gui_pack(GtkWidget* container, GtkWidget* child, int expand) {
  if (!container || !child) return;
  // A box always fills and expands only when expand is nonzero; any other container ignores
  // expand.
  if (GTK_IS_BOX(container))
    gtk_box_pack_start(GTK_BOX(container), child, expand ? TRUE : FALSE, TRUE, 0);
  else
    gtk_container_add(GTK_CONTAINER(container), child);
}

void gui_table_attach(GtkWidget* table, GtkWidget* child, int left, int right, int top, int bottom,
                      int expand) {
  if (!table || !child) return;
  // Spans are never less than 1: left 2 and right 2 give width 1, while left 2 and right 5 give 3.
  int width = right > left ? right - left : 1;
  int height = bottom > top ? bottom - top : 1;
  gtk_widget_set_halign(child, GTK_ALIGN_FILL);
  gtk_widget_set_valign(child, GTK_ALIGN_FILL);
  // Only the value 1 expands; other nonzero values just fill.
  if (expand == 1) {
    gtk_widget_set_hexpand(child, TRUE);
    gtk_widget_set_vexpand(child, TRUE);
  }
  gtk_grid_attach(GTK_GRID(table), child, left, top, width, height);
}

namespace {

constexpr const char* ESCAPE_BUTTON = "kavro-escape-button";

// The button Escape clicks; the pointer goes null when the button dies first.
struct EscapeButton {
  GtkWidget* button = nullptr;
};

void forget_escape_button(gpointer data) {
  auto* e = static_cast<EscapeButton*>(data);
  // The weak pointer is removed before the record is freed; otherwise the button's later death
  // would write into freed memory.
  if (e->button) g_object_remove_weak_pointer(G_OBJECT(e->button), reinterpret_cast<gpointer*>(&e->button));
  delete e;
}

gboolean on_escape(GtkWidget* window, GdkEventKey* event, gpointer) {
  constexpr guint modifiers = GDK_SHIFT_MASK | GDK_CONTROL_MASK | GDK_MOD1_MASK;
  // Escape held with Shift, Control or Alt returns FALSE and is left to other handlers.
  if (!event || event->keyval != GDK_KEY_Escape || (event->state & modifiers)) return FALSE;
  auto* e = static_cast<EscapeButton*>(g_object_get_data(G_OBJECT(window), ESCAPE_BUTTON));
  if (e && e->button) {
    // An insensitive button, such as a Cancel already pressed, swallows Escape without closing
    // anything.
    if (gtk_widget_is_sensitive(e->button)) gtk_button_clicked(GTK_BUTTON(e->button));
  } else {
    gtk_window_close(GTK_WINDOW(window));
  }
  return TRUE;
}

}  // namespace

void gui_escape_closes(GtkWidget* window, GtkWidget* button) {
  if (!window || !GTK_IS_WINDOW(window)) return;
  // Only the first call connects the key handler. A later call replaces the record, and the data's
  // destroy notify frees the old one.
  if (!g_object_get_data(G_OBJECT(window), ESCAPE_BUTTON))
    g_signal_connect(window, "key-press-event", G_CALLBACK(on_escape), nullptr);
  // A widget that is not a button is stored as null, so Escape then closes the window.
  auto* e = new EscapeButton{button && GTK_IS_BUTTON(button) ? button : nullptr};
  if (e->button) g_object_add_weak_pointer(G_OBJECT(e->button), reinterpret_cast<gpointer*>(&e->button));
  g_object_set_data_full(G_OBJECT(window), ESCAPE_BUTTON, e, forget_escape_button);
}

void gui_focus_widget(GtkWidget* widget) {
  if (!widget) return;
  // Focus is enabled first, since grabbing focus does nothing on a widget that cannot take it,
  // such as an entry from gui_entry_new.
  gtk_widget_set_can_focus(widget, TRUE);
  gtk_widget_grab_focus(widget);
}

void gui_set_sensitive(GtkWidget* widget) {
  if (widget) gtk_widget_set_sensitive(widget, TRUE);
}

void gui_set_insensitive(GtkWidget* widget) {
  if (widget) gtk_widget_set_sensitive(widget, FALSE);
}

void gui_notebook_move_page(GtkWidget* notebook, int index, GtkWidget* tab_label) {
  if (!notebook || !GTK_IS_NOTEBOOK(notebook)) return;
  GtkWidget* page = gtk_notebook_get_nth_page(GTK_NOTEBOOK(notebook), index);
  if (page) gtk_notebook_set_tab_label(GTK_NOTEBOOK(notebook), page, tab_label);
}

void gui_no_focus(GtkWidget* widget) {
  if (!widget) return;
  gtk_widget_set_can_focus(widget, FALSE);
  gtk_widget_set_focus_on_click(widget, FALSE);
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), no_focus_inside, nullptr);
}

void gui_set_width(GtkWidget* widget, int width) {
  if (!widget) return;
  // One character makes the entry's natural width from its character count smaller than the pixel
  // request.
  if (GTK_IS_ENTRY(widget)) gtk_entry_set_width_chars(GTK_ENTRY(widget), 1);
  // This is 0 when gui_fit_texts never ran. For example, a fitted 130 with a width of 100 requests
  // 130.
  const int fitted = GPOINTER_TO_INT(g_object_get_data(G_OBJECT(widget), KEY_FITTED));
  gtk_widget_set_size_request(widget, std::max(width, fitted), -1);
}

void gui_fit_texts(GtkWidget* entry, const std::vector<std::string>& texts) {
  if (!entry || !GTK_IS_ENTRY(entry)) return;
  // The layout uses the entry's own font, so the measured widths match what the entry draws.
  PangoLayout* layout = gtk_widget_create_pango_layout(entry, nullptr);
  int widest = 0;
  for (const std::string& t : texts) {
    pango_layout_set_text(layout, gui_utf8(t.c_str()).c_str(), -1);
    int w = 0;
    pango_layout_get_pixel_size(layout, &w, nullptr);
    widest = std::max(widest, w);
  }
  g_object_unref(layout);
  GtkStyleContext* style = gtk_widget_get_style_context(entry);
  const GtkStateFlags state = gtk_style_context_get_state(style);
  GtkBorder padding{}, border{};
  gtk_style_context_get_padding(style, state, &padding);
  gtk_style_context_get_border(style, state, &border);
  // For example, widest 120, padding 4 and 4, border 1 and 1 give 120 + 8 + 2 + 2 = 132.
  const int fitted = widest + padding.left + padding.right + border.left + border.right + CURSOR_PX;
  g_object_set_data(G_OBJECT(entry), KEY_FITTED, GINT_TO_POINTER(fitted));
  int width = -1;
  // The existing request, -1 when none was made, stays if it is already wider than the fitted
  // width.
  gtk_widget_get_size_request(entry, &width, nullptr);
  gtk_widget_set_size_request(entry, std::max(width, fitted), -1);
}
