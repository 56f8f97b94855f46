// Every number field of every dialog, typed into as a person does: what no
// field may take is refused with a message and leaves the variable, what
// lies inside the field's range is stored, and spin buttons hold their
// limits.

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <cmath>
#include <set>
#include <string>
#include <vector>

#include "building/hlr_tools.h"
#include "dialog_fixture.h"
#include "model/presets.h"
#include "model/settings_edit.h"
#include "shell/bind_kinds.h"

namespace {

class NumberFields : public DialogTest {
 protected:
  // The widgets of type in every window but the main one.
  std::vector<GtkWidget*> in_dialogs(GType type) const {
    std::vector<GtkWidget*> out;
    GList* list = gtk_window_list_toplevels();
    for (GList* l = list; l; l = l->next)
      if (GTK_WIDGET(l->data) != main) collect(GTK_WIDGET(l->data), type, out);
    g_list_free(list);
    return out;
  }
};

TEST_F(NumberFields, EveryValueEntryRefusesWhatNoFieldTakes) {
  std::set<GtkWidget*> seen;
  int entries = 0;
  for (const char* key : dialog_keys) {
    cmd_post_key(nullptr, key);
    settle();
    for (GtkWidget* e : in_dialogs(GTK_TYPE_ENTRY)) {
      const char* kind_text = bind_value_entry_kind(e);
      if (!kind_text || !seen.insert(e).second) continue;
      ++entries;
      auto* var = static_cast<double*>(bind_variable(e));
      ASSERT_NE(var, nullptr);
      const double kept = *var;
      const std::string shown = text_of(e);
      for (const char* typed : {"abc", "", "1e10", "-1e10", "1e999", "nan"}) {
        SCOPED_TRACE(std::string(key) + " " + kind_text + " typed \"" + typed + "\"");
        ui().calls.clear();
        type_and_enter(e, typed);
        EXPECT_EQ(*var, kept);
        EXPECT_EQ(text_of(e), shown);
        const auto errors = ui().calls_starting("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("error Enter a number ", 0), 0u) << errors[0];
      }
      *var = kept;
    }
  }
  // The dialogs hold this many value entries; a new one joins the test by itself.
  EXPECT_GE(entries, 60);
}

// What each value entry takes and refuses, typed in the units at start
// (metres, paper millimetres, degrees, centimetres): a value that must be
// stored, as the variable then holds it, and one beside the field's limits
// that must be refused with a message while the variable keeps its value.
struct FieldCase {
  const char* key;  // the dialog's opening key
  const void* var;
  const char* taken;
  double value;
  const char* refused;
};

constexpr double DEG = 3.141592653589793 / 180.0;

const FieldCase field_cases[] = {
    {"z_d_wall", &wall_preset.thickness, "999.5", 999.5, "0"},
    {"z_d_wall", &wall_preset.base, "1500", 1500, "100001"},
    {"z_d_wall", &wall_preset.height, "1008", 1008, "100001"},
    {"z_d_room", &room_preset.base, "-430", -430, "-100001"},
    {"z_d_room", &room_preset.height, "99999", 99999, "0"},
    {"z_d_room", &room_preset.factor, "0.5", 0.5, "10.5"},
    {"z_d_text", &text_preset.line_spacing, "99", 99, "0"},
    {"z_d_text", &text_preset.width, "0.01", 0.01, "101"},
    {"z_d_text", &text_preset.spacing, "-1", -1, "10.5"},
    {"z_d_dim", &dim_preset.figure_size, "999", 999, "0"},
    {"z_d_dim", &dim_preset.figure_width, "100", 100, "0"},
    {"z_d_dim", &dim_preset.figure_space, "-0.5", -0.5, "-1.5"},
    {"z_d_dim", &dim_preset.help_line_length, "1000", 1000, "-1"},
    {"z_d_dim", &dim_preset.chain_space, "-100", -100, "100.5"},
    {"z_d_opening", &opening_preset.base, "1500", 1500, "100001"},
    {"z_d_opening", &opening_preset.height, "1008", 1008, "0"},
    {"z_d_opening", &opening_preset.stop_width, "0", 0, "-0.01"},
    {"z_d_opening", &opening_preset.stop_depth, "1000", 1000, "1000.01"},
    {"z_d_window", &window_preset.base, "-430", -430, "-100001"},
    {"z_d_window", &window_preset.height, "2.5", 2.5, "0"},
    {"z_d_window", &window_preset.stop_width, "0.05", 0.05, "1001"},
    {"z_d_window", &window_preset.stop_depth, "0", 0, "-1"},
    {"z_d_door", &door_preset.base, "3640", 3640, "100000.5"},
    {"z_d_door", &door_preset.height, "100000", 100000, "-2"},
    {"z_d_door", &door_preset.stop_width, "1", 1, "-0.5"},
    {"z_d_door", &door_preset.stop_depth, "0.115", 0.115, "1000.5"},
    {"z_d_pattern", &pattern_preset.spacing1, "0.001", 0.001, "0.0009"},
    {"z_d_pattern", &pattern_preset.angle1, "-360", -360 * DEG, "361"},
    {"z_d_pattern", &pattern_preset.spacing2, "1000", 1000, "1000.5"},
    {"z_d_pattern", &pattern_preset.angle2, "45", 45 * DEG, "-400"},
    {"z_d_light", &light_preset.size, "0", 0, "-1"},
    {"z_d_mat", &material_preset.size_x, "100000", 100000, "100001"},
    {"z_d_mat", &material_preset.size_y, "2000", 2000, "0.0005"},
    {"z_d_mat", &material_preset.offset_x, "-498000", -498000, "-1000000000.5"},
    {"z_d_mat", &material_preset.offset_y, "32512345.678", 32512345.678, "1000000001"},
    {"z_d_settings", &settings_pen_edit.width, "10", 10, "10.01"},
    {"z_d_settings", &settings_linetype_edit.line[0], "100", 100, "-0.01"},
    {"z_d_settings", &settings_linetype_edit.line[1], "0", 0, "100.01"},
    {"z_d_settings", &settings_linetype_edit.line[2], "2.5", 2.5, "-1"},
    {"z_d_settings", &settings_linetype_edit.space[0], "1.5", 1.5, "101"},
    {"z_d_settings", &settings_linetype_edit.space[1], "0.1", 0.1, "-0.5"},
    {"z_d_settings", &settings_linetype_edit.space[2], "99.99", 99.99, "100.5"},
    {"z_d_aspect", &screen_aspect.width, "1", 1, "0.5"},
    {"z_d_aspect", &screen_aspect.height, "100", 100, "101"},
    {"z_d_printsetup", &print_settings.paper_width, "91.44", 91.44, "0.5"},
    {"z_d_printsetup", &print_settings.paper_height, "10000", 10000, "10000.5"},
    {"z_d_printsetup", &print_settings.margin_top, "100", 100, "-0.01"},
    {"z_d_printsetup", &print_settings.margin_left, "0", 0, "100.01"},
    {"z_d_printsetup", &print_settings.margin_right, "2,5", 2.5, "-1"},
    {"z_d_printsetup", &print_settings.margin_bottom, "1.75", 1.75, "101"},
    {"z_d_printsetup", &print_settings.scale, "0.5", 0.5, "0"},
    {"z_d_plotsetup", &plot_settings.paper_width, "1", 1, "10001"},
    {"z_d_plotsetup", &plot_settings.paper_height, "5000", 5000, "0"},
    {"z_d_plotsetup", &plot_settings.scale, "5000", 5000, "100000000"},
    {"z_d_printscale", &print_settings.scale, "0.2", 0.2, "-1"},
    {"z_d_scale", &drawing_scale, "10000000", 10000000, "10000001"},
    {"z_d_textsize", &text_size, "1000", 1000, "0"},
    {"z_d_openingsize", &opening_width, "1000", 1000, "1000.5"},
    {"z_d_doorsize", &door_width, "0.885", 0.885, "0"},
    {"z_d_windowsize", &window_width, "12.5", 12.5, "-1.01"},
    {"z_d_profilesize", &profile_size, "0.08", 0.08, "1001"},
    {"z_d_hlr", &hlr_options.smoothing_angle, "25", 25 * DEG, "361"},
    {"z_d_symbol", &symbol_angle, "-90", -90 * DEG, "720"},
};

TEST_F(NumberFields, EveryValueEntryTakesAndRefusesWhatItsFieldMust) {
  std::set<std::pair<std::string, const void*>> rows;
  std::string key;
  for (const FieldCase& c : field_cases) {
    SCOPED_TRACE(std::string(c.key) + " taking \"" + c.taken + "\", refusing \"" + c.refused + "\"");
    rows.insert({c.key, c.var});
    if (key != c.key) {
      // Only this dialog open: the entry found is its own.
      for (int id = 0; id < DLG_COUNT; ++id) dlg_destroy(static_cast<DlgId>(id));
      key = c.key;
      cmd_post_key(nullptr, c.key);
      settle();
    }
    GtkWidget* entry = nullptr;
    for (GtkWidget* e : in_dialogs(GTK_TYPE_ENTRY))
      if (bind_value_entry_kind(e) && bind_variable(e) == c.var) entry = e;
    ASSERT_NE(entry, nullptr);
    auto* var = static_cast<double*>(bind_variable(entry));
    const double kept = *var;

    ui().calls.clear();
    type_and_enter(entry, c.taken);
    EXPECT_TRUE(ui().calls_starting("error").empty()) << ui().calls_starting("error")[0];
    EXPECT_NEAR(*var, c.value, 1e-9);

    const double taken = *var;
    const std::string shown = text_of(entry);
    ui().calls.clear();
    type_and_enter(entry, c.refused);
    EXPECT_EQ(*var, taken);
    EXPECT_EQ(text_of(entry), shown);
    const auto errors = ui().calls_starting("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0].rfind("error Enter a number ", 0), 0u) << errors[0];
    *var = kept;
  }

  // Every value entry of every dialog has its row.
  for (const char* k : dialog_keys) {
    cmd_post_key(nullptr, k);
    settle();
    for (GtkWidget* e : in_dialogs(GTK_TYPE_ENTRY))
      if (bind_value_entry_kind(e)) {
        bool found = false;
        for (const auto& row : rows) found = found || row.second == bind_variable(e);
        EXPECT_TRUE(found) << k << ": a value entry without its row";
      }
  }
}

TEST_F(NumberFields, SpinButtonsHoldTheirLimitsWhateverIsTyped) {
  int spins = 0, bound = 0;
  for (const char* key : dialog_keys) {
    cmd_post_key(nullptr, key);
    settle();
    for (GtkWidget* w : in_dialogs(GTK_TYPE_SPIN_BUTTON)) {
      ++spins;
      GtkSpinButton* spin = GTK_SPIN_BUTTON(w);
      const double initial = gtk_spin_button_get_value(spin);
      double lo = 0, hi = 0;
      gtk_spin_button_get_range(spin, &lo, &hi);
      for (const char* typed : {"1e9", "-1e9", "abc", ""}) {
        SCOPED_TRACE(std::string(key) + " typed \"" + typed + "\"");
        gtk_entry_set_text(GTK_ENTRY(w), typed);
        gtk_spin_button_update(spin);
        settle();
        const double v = gtk_spin_button_get_value(spin);
        EXPECT_GE(v, lo);
        EXPECT_LE(v, hi);
      }
      // Text without a number is refused with the range; the button and
      // the number variable it is bound to keep their value.
      // (The toolkit's own spin buttons, as in a colour chooser, bind none.)
      void* var = bind_variable(w);
      if (!var) continue;
      ++bound;
      // The variable as the button stores it: a double, or an int.
      const bool is_double = g_object_get_data(G_OBJECT(w), "kv-double") != nullptr;
      auto value_of = [var, is_double] {
        return is_double ? *static_cast<double*>(var) : *static_cast<int*>(var);
      };
      const double middle = lo / 2 + hi / 2;  // neither limit, nor 0 for most
      gtk_spin_button_set_value(spin, is_double ? middle : std::round(middle));
      settle();
      const double kept = value_of();
      const double shown = gtk_spin_button_get_value(spin);
      const std::string shown_text = text_of(w);
      for (const char* typed : {"abc", "", "-", "1e999"}) {
        SCOPED_TRACE(std::string(key) + " typed \"" + typed + "\"");
        ui().calls.clear();
        gtk_entry_set_text(GTK_ENTRY(w), typed);
        gtk_widget_activate(w);
        settle();
        EXPECT_EQ(gtk_spin_button_get_value(spin), shown);
        EXPECT_EQ(text_of(w), shown_text);
        EXPECT_EQ(value_of(), kept);
        const auto errors = ui().calls_starting("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0].rfind("error Enter a number from ", 0), 0u) << errors[0];
      }
      // The tests after this one find the settings as they were.
      gtk_spin_button_set_value(spin, initial);
      settle();
    }
  }
  EXPECT_GE(spins, 5);
  // Snap size, camera and lamp angles, plot resolution, pen and line type
  // numbers, line type sections, backup interval.
  EXPECT_GE(bound, 8);
}

}  // namespace
