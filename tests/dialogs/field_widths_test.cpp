// Every number field shows the whole of any value it takes, with its unit,
// in every unit the settings offer: the value entries of the dialogs at the
// limits of their fields, the spin buttons at theirs, and the status line's
// coordinate fields at projected coordinates. Measured in the window's own
// font, in English and in German.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <set>
#include <string>
#include <vector>

#include "building/hlr_tools.h"
#include "dialog_fixture.h"
#include "model/nls.h"
#include "model/presets.h"
#include "model/settings_edit.h"
#include "shell/latin1.h"
#include "support/german_table.h"

namespace {

// The widest texts a field shows: its limits in each unit, and for lengths
// the longest feet and inches below them.
struct Widest {
  std::vector<const void*> vars;
  std::vector<const char*> texts;  // ISO-8859-1, as the units write them
};

const std::vector<const char*> level = {"-100000.0000m",  "-10000000.000cm", "-100000000.00mm",
                                        "-3937007.874\"", "-328083.9895'",   "-328083'-11 63/64\""};
const std::vector<const char*> height = {"100000.0000m",  "10000000.000cm", "100000000.00mm",
                                         "3937007.874\"", "328083.9895'",   "328083'-11 63/64\""};
const std::vector<const char*> kilometre = {"1000.0000m",  "100000.000cm", "1000000.00mm",
                                            "39370.079\"", "3280.8399'",   "3280'-11 63/64\""};
const std::vector<const char*> place = {"-1000000000.0000m",   "-100000000000.000cm",
                                        "-1000000000000.00mm", "-39370078740.157\"",
                                        "-3280839895.0131'",   "-3280839895'-11 63/64\""};
const std::vector<const char*> turn = {"-6.283r", "-360.000", "-400.000g"};
const std::vector<const char*> paper_metre = {"1000.00mm", "100.00cm", "39.37\"", "236.22pi", "2834.65pt"};
const std::vector<const char*> dash = {"100.00mm", "10.00cm", "3.94\"", "23.62pi", "283.46pt"};
const std::vector<const char*> sheet = {"10000.00cm", "3937.01\""};
const std::vector<const char*> metre_sheet = {"100.00cm", "39.37\""};

const Widest widest[] = {
    {{&wall_preset.base, &room_preset.base, &opening_preset.base, &window_preset.base, &door_preset.base},
     level},
    {{&wall_preset.height, &room_preset.height, &opening_preset.height, &window_preset.height,
      &door_preset.height, &material_preset.size_x, &material_preset.size_y},
     height},
    {{&wall_preset.thickness, &opening_preset.stop_width, &opening_preset.stop_depth,
      &window_preset.stop_width, &window_preset.stop_depth, &door_preset.stop_width, &door_preset.stop_depth,
      &light_preset.size, &pattern_preset.spacing1, &pattern_preset.spacing2, &opening_width, &door_width,
      &window_width, &profile_size},
     kilometre},
    {{&material_preset.offset_x, &material_preset.offset_y}, place},
    {{&pattern_preset.angle1, &pattern_preset.angle2, &symbol_angle, &hlr_options.smoothing_angle}, turn},
    {{&text_size, &dim_preset.figure_size}, paper_metre},
    {{&settings_pen_edit.width, &settings_linetype_edit.line[0], &settings_linetype_edit.line[1],
      &settings_linetype_edit.line[2], &settings_linetype_edit.space[0], &settings_linetype_edit.space[1],
      &settings_linetype_edit.space[2]},
     dash},
    {{&print_settings.paper_width, &print_settings.paper_height, &plot_settings.paper_width,
      &plot_settings.paper_height},
     sheet},
    {{&print_settings.margin_top, &print_settings.margin_left, &print_settings.margin_right,
      &print_settings.margin_bottom, &screen_aspect.width, &screen_aspect.height},
     metre_sheet},
    {{&drawing_scale, &print_settings.scale, &plot_settings.scale}, {"10000000.00", "0.0001"}},
    {{&text_preset.line_spacing, &text_preset.width, &text_preset.spacing, &dim_preset.figure_width,
      &dim_preset.figure_space, &dim_preset.chain_space, &dim_preset.help_line_length, &room_preset.factor},
     {"-100.0000", "1000.00", "-1.0000"}},
};

class FieldWidths : public DialogTest {
 protected:
  // Shows each text in the entry and checks that its text area holds it
  // whole; the entry shows its own text again afterwards.
  void shows_whole(GtkWidget* entry, const std::vector<std::string>& texts, const std::string& where) {
    // An entry on a notebook page is shown with its page.
    for (GtkWidget* w = entry; gtk_widget_get_parent(w); w = gtk_widget_get_parent(w))
      if (GtkWidget* parent = gtk_widget_get_parent(w); GTK_IS_NOTEBOOK(parent))
        gtk_notebook_set_current_page(GTK_NOTEBOOK(parent), gtk_notebook_page_num(GTK_NOTEBOOK(parent), w));
    settle();
    ASSERT_TRUE(gtk_widget_get_mapped(entry)) << where;
    const std::string own = gtk_entry_get_text(GTK_ENTRY(entry));
    for (const std::string& t : texts) {
      gtk_entry_set_text(GTK_ENTRY(entry), t.c_str());
      settle();
      int width = 0;
      pango_layout_get_pixel_size(gtk_entry_get_layout(GTK_ENTRY(entry)), &width, nullptr);
      GdkRectangle area{};
      gtk_entry_get_text_area(GTK_ENTRY(entry), &area);
      EXPECT_LE(width, area.width) << where << ": \"" << t << "\" needs " << width << " pixels";
      ++checked;
    }
    gtk_entry_set_text(GTK_ENTRY(entry), own.c_str());
  }

  std::vector<GtkWidget*> in_dialogs(GType type) const {
    std::vector<GtkWidget*> out;
    GList* list = gtk_window_list_toplevels();
    for (GList* l = list; l; l = l->next)
      if (GTK_WIDGET(l->data) != main && gtk_widget_get_visible(GTK_WIDGET(l->data)))
        collect(GTK_WIDGET(l->data), type, out);
    g_list_free(list);
    return out;
  }

  void every_field(const char* language) {
    std::set<GtkWidget*> seen;
    for (const char* key : dialog_keys) {
      cmd_post_key(nullptr, key);
      settle();
      for (GtkWidget* e : in_dialogs(GTK_TYPE_ENTRY)) {
        if (!seen.insert(e).second) continue;
        const std::string where = std::string(language) + " " + key;
        if (GTK_IS_SPIN_BUTTON(e)) {
          // A spin button shows its limits with its decimals (the toolkit's
          // own, as in a colour chooser, bind no variable and are left).
          if (!bind_variable(e)) continue;
          double lo = 0, hi = 0;
          gtk_spin_button_get_range(GTK_SPIN_BUTTON(e), &lo, &hi);
          const guint digits = gtk_spin_button_get_digits(GTK_SPIN_BUTTON(e));
          std::vector<std::string> texts;
          for (double v : {lo, hi}) {
            gchar* t = g_strdup_printf("%.*f", digits, v);
            texts.emplace_back(t);
            g_free(t);
          }
          shows_whole(e, texts, where + " spin button");
          continue;
        }
        if (!bind_value_entry_kind(e)) continue;
        const Widest* w = nullptr;
        for (const Widest& c : widest)
          for (const void* v : c.vars)
            if (v == bind_variable(e)) w = &c;
        ASSERT_NE(w, nullptr) << where << ": a value entry without its widest texts";
        std::vector<std::string> texts;
        for (const char* t : w->texts) texts.push_back(latin1_to_utf8(t));
        shows_whole(e, texts, where + " " + bind_value_entry_kind(e));
      }
    }
    // The status line at projected coordinates.
    std::vector<std::string> coordinates;
    for (const char* t : place) coordinates.push_back(latin1_to_utf8(std::string("Y: ") + t));
    shows_whole(mainwin_widgets.coord_x, coordinates, std::string(language) + " X field");
    shows_whole(mainwin_widgets.coord_y, coordinates, std::string(language) + " Y field");
  }

  int checked = 0;
};

class GermanFieldWidths : public FieldWidths {
 protected:
  void SetUp() override {
    nls_set_lookup(german_lookup);
    FieldWidths::SetUp();
  }
  void TearDown() override {
    FieldWidths::TearDown();
    nls_set_lookup(nullptr);
  }
};

TEST_F(FieldWidths, EveryNumberFieldShowsItsWidestValuesWholeInEnglish) {
  every_field("English");
  EXPECT_GE(checked, 300);
}

TEST_F(GermanFieldWidths, EveryNumberFieldShowsItsWidestValuesWholeInGerman) {
  every_field("German");
  EXPECT_GE(checked, 300);
}

}  // namespace
