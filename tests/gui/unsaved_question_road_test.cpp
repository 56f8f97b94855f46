// The questions before unsaved work is thrown away, in the real window:
// their buttons keep their order, and Return, pressed as the box comes up,
// answers with the button that keeps the work: Cancel at Project > New,
// Save at Quit (the save chooser comes; the program goes on).

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "gui_steps.h"
#include "model/elem.h"
#include "model/files/load_save.h"
#include "shell/dlg_table.h"
#include "shell/gtk/mainwin.h"

namespace {

// The labels of the question box's buttons in order, and the one with the
// keyboard focus.
struct Shown {
  std::vector<std::string> labels;
  std::string focused;
};

void buttons_of(GtkWidget* w, std::vector<std::string>& out) {
  if (GTK_IS_BUTTON(w)) {
    const char* l = gtk_button_get_label(GTK_BUTTON(w));
    out.push_back(l ? l : "");
    return;
  }
  for (GtkWidget* c : gui_steps::children(w)) buttons_of(c, out);
}

Shown question_shown() {
  Shown s;
  auto box = static_cast<GtkWidget*>(dlg_slots[DLG_ASK]);
  buttons_of(box, s.labels);
  GtkWidget* focus = gtk_window_get_focus(GTK_WINDOW(box));
  if (focus && GTK_IS_BUTTON(focus)) s.focused = gtk_button_get_label(GTK_BUTTON(focus));
  return s;
}

bool question_up() {
  auto box = static_cast<GtkWidget*>(dlg_slots[DLG_ASK]);
  return box && gtk_widget_get_mapped(box);
}

using UnsavedQuestionRoadTest = GuiProgramTest;

TEST_F(UnsavedQuestionRoadTest, ReturnAnswersWithTheButtonThatKeepsTheWork) {
  Shown at_new, at_quit;
  int kept = -1;
  bool chooser = false, modified_after = false;
  then([] { return idle() && about_shown(); }, close_about);
  then([] { return idle() && !about_shown(); },
       [] {
         elem_new_line(0, 3, 0, 0, 0, 5, 5);
         elem_new_line(0, 3, 0, 0, 5, 5, 0);
         drawing_modified = 1;
         choose_menu("New");
       });
  then(question_up, [&] {
    at_new = question_shown();
    gui_steps::screenshot("unsaved_question_new.png");
    gui_steps::press_key(GDK_KEY_Return, static_cast<GtkWidget*>(dlg_slots[DLG_ASK]));
  });
  then([] { return idle() && !dlg_slots[DLG_ASK]; },
       [&] {
         kept = elem_count();
         choose_menu("Quit");
       });
  then(question_up, [&] {
    at_quit = question_shown();
    gui_steps::screenshot("unsaved_question_quit.png");
    gui_steps::press_key(GDK_KEY_Return, static_cast<GtkWidget*>(dlg_slots[DLG_ASK]));
  });
  then([] { return dlg_slots[DLG_FILESEL] != nullptr; },
       [&] {
         chooser = true;
         gtk_dialog_response(GTK_DIALOG(dlg_slots[DLG_FILESEL]), GTK_RESPONSE_CANCEL);
       });
  then([] { return idle() && !dlg_slots[DLG_FILESEL] && !dlg_slots[DLG_ASK]; },
       [&] {
         modified_after = drawing_modified != 0;
         drawing_modified = 0;
         choose_menu("Quit");
       });

  std::string out;
  EXPECT_EQ(run_program({}, &out), 0);
  EXPECT_EQ(at_new.labels, (std::vector<std::string>{"Yes", "Cancel"}));
  EXPECT_EQ(at_new.focused, "Cancel");
  EXPECT_EQ(kept, 2) << "Return at New kept the drawing";
  EXPECT_EQ(at_quit.labels, (std::vector<std::string>{"Quit", "Cancel", "Save"}));
  EXPECT_EQ(at_quit.focused, "Save");
  EXPECT_TRUE(chooser) << "Return at Quit saves";
  EXPECT_TRUE(modified_after) << "the save was cancelled: the drawing is still unsaved";
}

}  // namespace
