// The steps that drive the boxes and the program: an act that clicks puts
// its events into the display's queue, and the next step must meet what
// they did. A main loop held up for a while (a long redraw on a loaded
// machine) must not let the next act run before the clicks have arrived.

#include "gui_steps.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "display/wait.h"

namespace {

class GuiStepsTest : public GuiBoxTest {
 protected:
  void TearDown() override {
    if (window_) gtk_widget_destroy(window_);
    GuiBoxTest::TearDown();
  }
  GtkWidget* window_ = nullptr;
};

// Keeps the loop busy above the steps' acts (which wait in idle callbacks)
// but below timers, until a timer ends the hold.
struct Hold {
  bool over = false;
};
gboolean keep_busy(gpointer data) {
  return static_cast<Hold*>(data)->over ? G_SOURCE_REMOVE : G_SOURCE_CONTINUE;
}
gboolean end_hold(gpointer data) {
  static_cast<Hold*>(data)->over = true;
  return G_SOURCE_REMOVE;
}

TEST_F(GuiStepsTest, AnActMeetsTheClicksOfTheActBeforeItAfterTheLoopWasHeldUp) {
  window_ = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  GtkWidget* button = gtk_button_new_with_label("Undo");
  gtk_container_add(GTK_CONTAINER(window_), button);
  int clicks = 0;
  g_signal_connect(button, "clicked", G_CALLBACK(+[](GtkButton*, gpointer n) { ++*static_cast<int*>(n); }),
                   &clicks);
  gtk_widget_show_all(window_);

  // Once the button shows, the loop is held up for several ticks of the
  // steps before the click's act can run, and the next step is ready all
  // along.
  Hold hold;
  then(
      [&] {
        if (!gtk_widget_get_mapped(button)) return false;
        g_idle_add_full(G_PRIORITY_HIGH_IDLE, keep_busy, &hold, nullptr);
        g_timeout_add(100, end_hold, &hold);
        return true;
      },
      [button] { gui_steps::click_widget(button); });
  int clicks_seen = -1;
  then([] { return true; },
       [&] {
         clicks_seen = clicks;
         wait_end();
       });
  gui_run_nested_loop();
  g_source_remove_by_user_data(&hold);

  EXPECT_TRUE(hold.over);
  EXPECT_EQ(clicks_seen, 1) << "the second act ran before the first one's click arrived";
  settle();
  EXPECT_EQ(clicks, 1);
}

}  // namespace
