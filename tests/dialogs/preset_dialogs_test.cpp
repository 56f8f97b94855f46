// The object-kind dialogs in the real toolkit: opened and closed by their
// keys and by the window manager, edited, and their presets saved, loaded
// and deleted through the dialog's and the tool page's combos.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "dialog_fixture.h"
#include "dialogs/pattern_groups.h"
#include "model/presets.h"

namespace {

namespace fs = std::filesystem;

using PresetDialogs = DialogTest;

// The wall dialog survives being closed. Both its close key and the window manager's close only
// hide it, so every reopen returns the same window with its earlier edits still shown.
TEST_F(PresetDialogs, OpeningAgainShowsTheSameWindowWithItsValues) {
  GtkWidget* wall = open(wall_dialog);
  ASSERT_TRUE(wall);
  EXPECT_TRUE(gtk_widget_get_visible(wall));
  EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(wall)), "Wall");
  EXPECT_FALSE(gtk_window_get_resizable(GTK_WINDOW(wall)));
  GtkWidget* thickness = dlg_widgets(PresetKind::WALL).of(&wall_preset.thickness);
  // type_and_enter stores the parsed text in the preset, and the field then rewrites it in its own
  // format. So "0.24" becomes 0.24 in wall_preset and reads back as "0.2400m", with four decimals
  // and a metre unit.
  type_and_enter(thickness, "0.24");
  EXPECT_EQ(wall_preset.thickness, 0.24);
  EXPECT_EQ(text_of(thickness), "0.2400m");

  // key sends the close key and returns the window in the wall slot. Because the pointer is
  // unchanged while the window is hidden, the window was not destroyed.
  EXPECT_EQ(key("z_c_wall", DLG_WALL), wall);
  EXPECT_FALSE(gtk_widget_get_visible(wall));
  EXPECT_EQ(open(wall_dialog), wall);
  EXPECT_TRUE(gtk_widget_get_visible(wall));
  EXPECT_EQ(text_of(thickness), "0.2400m");

  // The window manager's close hides it too.
  gtk_window_close(GTK_WINDOW(wall));
  // settle runs before the slot and visibility checks, so whatever the close request sets off has
  // been handled first.
  settle();
  EXPECT_EQ(dlg_slots[DLG_WALL], wall);
  EXPECT_FALSE(gtk_widget_get_visible(wall));
}

// Each case pairs a dialog with the index of its preview in view_widgets: 1 for text, 2 for dim.
TEST_F(PresetDialogs, TextAndDimAreDestroyedOnClosingAndForgetTheirPreview) {
  struct Case {
    const PresetDialog& dialog;
    int view;
  };
  for (const Case& c : {Case{text_dialog, 1}, Case{dim_dialog, 2}}) {
    SCOPED_TRACE(c.dialog.open_key);
    ASSERT_TRUE(open(c.dialog));
    EXPECT_TRUE(view_widgets[c.view]);
    // Closing text or dim empties its slot, its preview and its widget table. This is unlike the
    // wall dialog, so the next open must build a new window.
    key(c.dialog.close_key, c.dialog.slot);
    EXPECT_EQ(dlg_slots[c.dialog.slot], nullptr);
    EXPECT_EQ(view_widgets[c.view], nullptr);
    EXPECT_EQ(dlg_widgets(c.dialog.kind).window, nullptr);
    view_reconfigure_all();

    // Built anew, from the current values; the window manager's close
    // destroys it as well.
    dim_preset.figure_width = 0.8;
    text_preset.width = 0.8;
    GtkWidget* again = open(c.dialog);
    ASSERT_TRUE(again);
    // var selects the field the case's dialog shows: text width for view 1, dim figure width for
    // view 2.
    const void* var = c.view == 1 ? static_cast<void*>(&text_preset.width) : &dim_preset.figure_width;
    EXPECT_EQ(text_of(dlg_widgets(c.dialog.kind).of(var)), "0.800");
    gtk_window_close(GTK_WINDOW(again));
    settle();
    EXPECT_EQ(dlg_slots[c.dialog.slot], nullptr);
    EXPECT_EQ(view_widgets[c.view], nullptr);
    view_reconfigure_all();
  }
}

// Every dialog: a value typed in, saved under a new name with the exact
// bytes, loaded back by name after Default, and deleted again.
TEST_F(PresetDialogs, EditSaveLoadAndDeleteInEveryDialog) {
  // A case gives the edited field, the text typed and the double it must store, the exact file
  // written for T1, and a member pointer to the same kind's combo on the tool page.
  struct Case {
    const PresetDialog& dialog;
    double* var;
    const char* typed;
    double stored;
    const char* file;
    GtkWidget* MainwinWidgets::*page_combo;
  };
  // In the text case "2,25" is typed with a comma and must store 2.25. Each file string is the
  // whole preset, with reals written to six decimals and flags as integers. For example, the
  // wall's thickness line is 0.240000.
  const Case cases[] = {
      {wall_dialog, &wall_preset.thickness, "0.24", 0.24, "Default\n0.240000\n0.000000\n2.750000\n0\n0\n",
       &MainwinWidgets::combo_wall},
      {room_dialog, &room_preset.base, "0.1", 0.1, "1.000000\n0.100000\n2.750000\n1\n1\n1\n1\n0\n0\n",
       &MainwinWidgets::combo_room},
      {text_dialog, &text_preset.line_spacing, "2,25", 2.25, "Simpel\n2.250000\n1.000000\n0.100000\n0\n0\n",
       &MainwinWidgets::combo_text},
      {dim_dialog, &dim_preset.figure_size, "3.5", 3.5,
       "Simpel\n0\n0\n1\n0\n3.500000\n0.100000\n1.000000\n1.500000\n1.000000\n0\n0\n",
       &MainwinWidgets::combo_dim},
      {opening_dialog, &opening_preset.base, "0.9", 0.9, "1\n0.900000\n1.510000\n0.062500\n0.115000\n",
       &MainwinWidgets::combo_opening},
      {window_dialog, &window_preset.height, "1.26", 1.26, "1\n1.000000\n1.260000\n0.062500\n0.115000\n",
       &MainwinWidgets::combo_window},
      {door_dialog, &door_preset.stop_width, "0", 0.0, "1\n0.000000\n2.510000\n0.000000\n0.115000\n",
       &MainwinWidgets::combo_door},
      {pattern_dialog, &pattern_preset.spacing1, "0.25", 0.25,
       "0\n0\n0\n0\n0.250000\n0.000000\n0.000000\n0.000000\n0\n0.000000\n0.000000\n0.000000\n",
       &MainwinWidgets::combo_pattern},
      {light_dialog, &light_preset.size, "4", 4.0,
       "0\n1\n4.000000\n20.000000\n1.000000\n1.000000\n1.000000\n0.000000\n", &MainwinWidgets::combo_light},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dialog.open_key);
    const PresetKind kind = c.dialog.kind;
    ASSERT_TRUE(open(c.dialog));
    const DlgWidgets& w = dlg_widgets(kind);
    // Dereferencing the member pointer picks this kind's combo out of mainwin_widgets.
    GtkWidget* page = mainwin_widgets.*(c.page_combo);
    GtkWidget* value = w.of(c.var);
    ASSERT_TRUE(value);
    // The value and its displayed text are kept from before the edit, because choosing Default
    // later must restore both exactly.
    const double before = *c.var;
    const std::string shown_before = text_of(value);

    type_and_enter(value, c.typed);
    EXPECT_EQ(*c.var, c.stored);
    // Typing a new name only renames the preset. With no file of that name nothing loads, so the
    // typed value survives until the save.
    type_name(w.combo, "T1");
    EXPECT_EQ(preset_name(kind), "T1");
    EXPECT_EQ(*c.var, c.stored);  // no file of that name yet: nothing loaded
    // Saving writes T1's file, lists Default then T1 in both the dialog's and the page's combos,
    // and puts T1 in the page's entry. The two combos stay in step.
    click(w.save);
    EXPECT_EQ(preset_file(kind, "T1"), c.file);
    EXPECT_EQ(text_of(entry_of(page)), "T1");
    EXPECT_EQ(listed(w.combo), (std::vector<std::string>{"Default", "T1"}));
    EXPECT_EQ(listed(page), (std::vector<std::string>{"Default", "T1"}));

    // Default, then T1 again, chosen from the dialog's list.
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.combo), 0);
    settle();
    EXPECT_EQ(*c.var, before);
    EXPECT_EQ(text_of(value), shown_before);
    EXPECT_EQ(text_of(entry_of(page)), "Default");
    gtk_combo_box_set_active(GTK_COMBO_BOX(w.combo), 1);
    settle();
    EXPECT_EQ(*c.var, c.stored);
    EXPECT_EQ(text_of(entry_of(page)), "T1");

    // Trash deletes T1's file and falls back to Default in both combos. It reloads Default's
    // values, so the field shows the same text as before the edit.
    click(w.trash);
    EXPECT_FALSE(fs::exists(home / "dia" / preset_kind_name(kind) / "T1"));
    EXPECT_EQ(preset_name(kind), "Default");
    EXPECT_EQ(text_of(entry_of(w.combo)), "Default");
    EXPECT_EQ(text_of(entry_of(page)), "Default");
    EXPECT_EQ(listed(page), (std::vector<std::string>{"Default"}));
    EXPECT_EQ(*c.var, before);
    EXPECT_EQ(text_of(value), shown_before);

    // Trash on Default changes nothing.
    click(w.trash);
    EXPECT_TRUE(fs::exists(home / "dia" / preset_kind_name(kind) / "Default"));
  }
  // None of the nine cases raised an error message.
  EXPECT_TRUE(ui().calls_starting("error").empty());
}

// The Thin file holds material, thickness, base, height, pen and line type in that order. Picking
// it on the page while the dialog is open must load it and refresh the dialog: thickness
// "0.1150m", material "Lehm", and pen and line type at rows 3 and 1.
TEST_F(PresetDialogs, ToolPageComboLoadsIntoTheOpenDialog) {
  put_preset(PresetKind::WALL, "Thin", "Lehm\n0.115\n0.1\n2.5\n3\n1\n");
  open(wall_dialog);
  const DlgWidgets& w = dlg_widgets(PresetKind::WALL);
  bind_combo_fill_from_folder(mainwin_widgets.combo_wall, "wall", "Thin");
  settle();
  EXPECT_EQ(wall_preset.thickness, 0.115);
  EXPECT_EQ(wall_preset.material, "Lehm");
  EXPECT_EQ(text_of(entry_of(w.combo)), "Thin");
  EXPECT_EQ(text_of(w.of(&wall_preset.thickness)), "0.1150m");
  EXPECT_EQ(text_of(entry_of(w.of(&wall_preset.material))), "Lehm");
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(w.of(&wall_preset.pen))), 3);
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(w.of(&wall_preset.line_type))), 1);
}

// The material combo's entry cannot take focus, so a name can only be chosen from the list.
TEST_F(PresetDialogs, WallMaterialComboNamesTheWallsMaterialOnly) {
  put_preset(PresetKind::MAT, "Brick", "0.7\n0.2\n0.1\n0\n1\n0\n0\n0\n0\n0\n0\n\n0\n0\n0\n0\n0\n0\n\n");
  open(wall_dialog);
  GtkWidget* materials = dlg_widgets(PresetKind::WALL).of(&wall_preset.material);
  ASSERT_TRUE(materials);
  EXPECT_FALSE(gtk_widget_get_can_focus(entry_of(materials)));
  // Picking Brick sets only the wall's material name. The material preset keeps Default with r
  // 1.0, and the page's 3D material combo still names Default.
  bind_combo_fill_from_folder(materials, "mat", "Brick");
  settle();
  EXPECT_EQ(wall_preset.material, "Brick");
  EXPECT_EQ(material_preset.name, "Default");
  EXPECT_EQ(material_preset.r, 1.0);
  EXPECT_EQ(text_of(entry_of(mainwin_widgets.combo_mat_3d)), "Default");
}

TEST_F(PresetDialogs, PatternTypeChoosesTheSensitiveGroups) {
  open(pattern_dialog);
  const DlgWidgets& w = dlg_widgets(PresetKind::PATTERN);
  GtkWidget* type = w.of(&pattern_preset.type);
  // The types change in the order 3, 1, 2, 0, 3, so the three groups' sensitivity is checked after
  // switches from several different types. Each check must match pattern_type_groups for the type
  // set.
  for (int t : {3, 1, 2, 0, 3}) {
    SCOPED_TRACE(t);
    gtk_combo_box_set_active(GTK_COMBO_BOX(type), t);
    settle();
    EXPECT_EQ(pattern_preset.type, t);
    const PatternGroups want = pattern_type_groups(t);
    EXPECT_EQ(gtk_widget_get_sensitive(w.groups[DLG_GROUP_LINE1]), want.line1);
    EXPECT_EQ(gtk_widget_get_sensitive(w.groups[DLG_GROUP_LINE2]), want.line2);
    EXPECT_EQ(gtk_widget_get_sensitive(w.groups[DLG_GROUP_FILLING]), want.filling);
  }
  // These fix a few flags for named types regardless of the helper: a filling has no first line,
  // two lines have a second, and points have no second.
  EXPECT_FALSE(pattern_type_groups(PATTERN_FILLING).line1);
  EXPECT_TRUE(pattern_type_groups(PATTERN_TWO_LINES).line2);
  EXPECT_FALSE(pattern_type_groups(PATTERN_POINTS).line2);

  // A preset loaded while the dialog is open sets them too, and the angle
  // comes back in radians.
  put_preset(PresetKind::PATTERN, "Cross", "1\n0\n2\n0\n0.2\n45\n0.2\n-45\n1\n0\n0\n0\n");
  type_name(w.combo, "Cross");
  EXPECT_EQ(pattern_preset.type, PATTERN_TWO_LINES);
  EXPECT_EQ(pattern_preset.angle1, std::atan(1.0));
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(type)), 1);
  EXPECT_TRUE(gtk_widget_get_sensitive(w.groups[DLG_GROUP_LINE2]));
  EXPECT_FALSE(gtk_widget_get_sensitive(w.groups[DLG_GROUP_FILLING]));
}

TEST_F(PresetDialogs, DoorSymbolItemsStoreTheirIndex) {
  open(door_dialog);
  const DlgWidgets& w = dlg_widgets(PresetKind::DOOR);
  GtkWidget* symbol = w.of(&door_preset.symbol_variant);
  // Row 0 is chosen first, so the later change to 6 must come from loading Seven.
  gtk_combo_box_set_active(GTK_COMBO_BOX(symbol), 0);
  settle();
  EXPECT_EQ(door_preset.symbol_variant, 0);
  put_preset(PresetKind::DOOR, "Seven", "6\n0\n2.2\n0.05\n0.1\n");
  // Seven's first line, 6, becomes symbol_variant 6 and combo row 6, whose label is "7". The
  // stored value is the row index, not the label.
  type_name(w.combo, "Seven");
  EXPECT_EQ(door_preset.symbol_variant, 6);
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(symbol)), 6);
  gchar* label = gtk_combo_box_text_get_active_text(GTK_COMBO_BOX_TEXT(symbol));
  EXPECT_STREQ(label, "7");
  g_free(label);
}

TEST_F(PresetDialogs, LightWidgetsStoreTheirValues) {
  open(light_dialog);
  const DlgWidgets& w = dlg_widgets(PresetKind::LIGHT);
  // Each kind of widget is set through its own toolkit call: spin button, scale, combo, and the
  // deprecated colour selection. A single settle then lets all of them write back.
  gtk_spin_button_set_value(GTK_SPIN_BUTTON(w.of(&light_preset.angle)), 45);
  gtk_range_set_value(GTK_RANGE(w.of(&light_preset.shadow_intensity)), 0.25);
  gtk_combo_box_set_active(GTK_COMBO_BOX(w.of(&light_preset.type)), 1);
  gtk_combo_box_set_active(GTK_COMBO_BOX(w.of(&light_preset.shadow)), 0);
  const GdkRGBA orange{1.0, 0.5, 0.0, 1.0};
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_color_selection_set_current_rgba(GTK_COLOR_SELECTION(w.of(&light_preset.r)), &orange);
  G_GNUC_END_IGNORE_DEPRECATIONS
  settle();
  EXPECT_EQ(light_preset.angle, 45.0);
  // Values that pass through the scale or the colour selection are compared within 1e-6, not
  // exactly.
  EXPECT_NEAR(light_preset.shadow_intensity, 0.25, 1e-6);
  EXPECT_EQ(light_preset.type, 1);
  EXPECT_EQ(light_preset.shadow, 0);
  EXPECT_NEAR(light_preset.r, 1.0, 1e-6);
  EXPECT_NEAR(light_preset.g, 0.5, 1e-6);
  EXPECT_NEAR(light_preset.b, 0.0, 1e-6);

  // Loaded values show in every widget.
  put_preset(PresetKind::LIGHT, "Blue", "0\n1\n2\n30\n0\n0\n1\n0.75\n");
  // Blue's lines are type, shadow, size, angle, r, g, b and shadow intensity, as in the save case.
  // So loading must put 30 in the spin button, 0.75 in the scale, row 0 in the type combo and pure
  // blue in the colour selection.
  type_name(w.combo, "Blue");
  EXPECT_EQ(gtk_spin_button_get_value(GTK_SPIN_BUTTON(w.of(&light_preset.angle))), 30.0);
  EXPECT_NEAR(gtk_range_get_value(GTK_RANGE(w.of(&light_preset.shadow_intensity))), 0.75, 1e-6);
  EXPECT_EQ(gtk_combo_box_get_active(GTK_COMBO_BOX(w.of(&light_preset.type))), 0);
  GdkRGBA shown;
  G_GNUC_BEGIN_IGNORE_DEPRECATIONS
  gtk_color_selection_get_current_rgba(GTK_COLOR_SELECTION(w.of(&light_preset.r)), &shown);
  G_GNUC_END_IGNORE_DEPRECATIONS
  EXPECT_NEAR(shown.blue, 1.0, 1e-6);
  EXPECT_NEAR(shown.red, 0.0, 1e-6);
  // Showing the colour stored nothing back.
  EXPECT_EQ(light_preset.r, 0.0);
  EXPECT_EQ(light_preset.b, 1.0);
}

TEST_F(PresetDialogs, RoomTogglesAndPenStoreTheirValues) {
  open(room_dialog);
  const DlgWidgets& w = dlg_widgets(PresetKind::ROOM);
  gtk_toggle_button_set_active(GTK_TOGGLE_BUTTON(w.of(&room_preset.show_volume)), FALSE);
  gtk_combo_box_set_active(GTK_COMBO_BOX(w.of(&room_preset.pen)), 5);
  settle();
  EXPECT_EQ(room_preset.show_volume, 0);
  EXPECT_EQ(room_preset.show_area, 1);
  EXPECT_EQ(room_preset.pen, 5);
  type_name(w.combo, "R");
  click(w.save);
  // Compared with the earlier room file, only line five (show_volume, now 0) and line eight (the
  // pen, now 5) differ.
  EXPECT_EQ(preset_file(PresetKind::ROOM, "R"), "1.000000\n0.000000\n2.750000\n1\n0\n1\n1\n5\n0\n");
}

TEST_F(PresetDialogs, AFailedSaveKeepsTheValuesAndSaysSo) {
  put_preset(PresetKind::LIGHT, "Kept", "0\n1\n9\n20\n1\n1\n1\n0\n");
  open(light_dialog);
  const DlgWidgets& w = dlg_widgets(PresetKind::LIGHT);
  type_name(w.combo, "Kept");
  EXPECT_EQ(light_preset.size, 9.0);
  type_and_enter(w.of(&light_preset.size), "5");
  // With the light folder renamed away, the save has no folder to write into.
  fs::rename(home / "dia/light", home / "dia/away");
  // This call drains earlier output, so the next read holds only what the save printed.
  stdout_text();
  click(w.save);
  // The folder is restored before the checks, so preset_file can show that Kept's file still holds
  // the old size 9.
  fs::rename(home / "dia/away", home / "dia/light");
  EXPECT_NE(stdout_text().find("/light/Kept* error"), std::string::npos);
  // The message names the file and why it could not be written.
  const std::vector<std::string> errors = ui().calls_starting("error");
  ASSERT_EQ(errors.size(), 1u);
  // rfind with position 0 matches only at the start, so this checks that the message begins with
  // "Cannot open file" and the dia folder's path.
  EXPECT_EQ(errors[0].rfind("error Cannot open file\n" + (home / "dia").string(), 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("/light/Kept\nThe folder does not exist."), std::string::npos) << errors[0];
  // After the failed save, the edited size 5 remains in the preset and the field, and the name
  // stays Kept.
  EXPECT_EQ(light_preset.size, 5.0);
  EXPECT_EQ(text_of(w.of(&light_preset.size)), "5.0000m");
  EXPECT_EQ(text_of(entry_of(w.combo)), "Kept");
  EXPECT_EQ(preset_file(PresetKind::LIGHT, "Kept"), "0\n1\n9\n20\n1\n1\n1\n0\n");
}

TEST_F(PresetDialogs, NamesLeavingTheFolderAreRefused) {
  open(opening_dialog);
  const DlgWidgets& w = dlg_widgets(PresetKind::OPENING);
  // "../x" would point outside the opening folder.
  type_name(w.combo, "../x");
  click(w.save);
  click(w.trash);
  EXPECT_FALSE(fs::exists(home / "dia/x"));
  EXPECT_TRUE(fs::exists(home / "dia/opening/Default"));
  const std::vector<std::string> errors = ui().calls_starting("error");
  // A single error means the save reported the refused name and the trash that followed raised
  // nothing. No file appeared at dia/x, and Default's file was not deleted.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(errors[0].rfind("error Cannot open file\n", 0), 0u) << errors[0];
  EXPECT_NE(errors[0].find("/opening/../x"), std::string::npos) << errors[0];
  // The refused name still stands as the preset's name.
  EXPECT_EQ(preset_name(PresetKind::OPENING), "../x");
}

TEST_F(PresetDialogs, ToolPagesLoadThroughTheHookWithoutAnyDialog) {
  put_preset(PresetKind::TEXT, "Big", "Rund\n3\n1.2\n0.2\n2\n0\n");
  // Without preset_load_hook the page combo has no way to load when no dialog exists, so the test
  // stops here if it is unset.
  ASSERT_TRUE(preset_load_hook);
  bind_combo_fill_from_folder(mainwin_widgets.combo_text, "text", "Big");
  settle();
  EXPECT_EQ(text_preset.font, "Rund");
  EXPECT_EQ(text_preset.line_spacing, 3.0);
  // The load went through the page alone; no text dialog was created.
  EXPECT_EQ(dlg_slots[DLG_TEXT], nullptr);
  // The dialog opened afterwards shows the loaded values.
  open(text_dialog);
  const DlgWidgets& w = dlg_widgets(PresetKind::TEXT);
  EXPECT_EQ(text_of(entry_of(w.combo)), "Big");
  // The dialog built afterwards takes the loaded values: line spacing 3 is shown as "3.00", with
  // two decimals.
  EXPECT_EQ(text_of(w.of(&text_preset.line_spacing)), "3.00");
  EXPECT_EQ(text_of(entry_of(w.of(&text_preset.font))), "Rund");
}

// A preset picked from a combo, on the tool page or in the dialog, that
// holds values outside their range says what it brought into range, as
// loading it at start does, and the open dialog shows the values taken. A
// site's altitude and a tower's height are no such values.
TEST_F(PresetDialogs, PresetPickedFromAComboSaysWhatItBroughtIntoRange) {
  // In Alps, a base of 1500 is kept while a height of 2e5 becomes 100000. In Tower, a base of -430
  // and a height of 1008 pass unchanged with no note. In Deep, a base of -2e5 becomes -100000. In
  // Wide, spacings of -1 and 0.1 go back to 0.5 and 0.
  put_preset(PresetKind::WALL, "Alps", "Default\n0.3\n1500\n2e5\n0\n0\n");
  put_preset(PresetKind::WALL, "Tower", "Default\n0.3\n-430\n1008\n0\n0\n");
  put_preset(PresetKind::ROOM, "Deep", "1\n-2e5\n2.5\n1\n1\n1\n1\n0\n0\n");
  put_preset(PresetKind::PATTERN, "Wide", "0\n0\n0\n0\n-1\n0\n0.1\n0\n1\n0\n0\n0\n");
  // Lists the kind's folder in the combo and picks name from the list.
  auto pick = [this](GtkWidget* combo, const char* kind, const char* name) {
    // The folder is listed with Default active, and then the recorded calls are cleared. The later
    // comparison therefore sees only messages from the pick itself.
    bind_combo_fill_from_folder(combo, kind, "Default");
    settle();
    ui().calls.clear();
    const std::vector<std::string> names = listed(combo);
    const auto at = std::find(names.begin(), names.end(), name);
    ASSERT_NE(at, names.end()) << name;
    // The row index is the name's position in the listed order. A failed ASSERT inside the lambda
    // returns only from the lambda.
    gtk_combo_box_set_active(GTK_COMBO_BOX(combo), static_cast<int>(at - names.begin()));
    settle();
  };
  struct Route {
    const char* what;
    const PresetDialog* dialog;  // null: the tool page's combo, the dialog closed
    PresetKind kind;
    const char* name;
    std::vector<std::pair<double*, double>> values;
    std::vector<std::pair<double*, const char*>> shown;
    const char* note;  // empty: none
  };
  const Route routes[] = {
      {"the Wall page",
       nullptr,
       PresetKind::WALL,
       "Alps",
       {{&wall_preset.base, 1500.0}, {&wall_preset.height, 100000.0}},
       {},
       "error Preset Wall/Alps:\nHeight: brought into range."},
      {"the Wall dialog",
       &wall_dialog,
       PresetKind::WALL,
       "Alps",
       {{&wall_preset.base, 1500.0}, {&wall_preset.height, 100000.0}},
       {{&wall_preset.base, "1500.0000m"}, {&wall_preset.height, "100000.0000m"}},
       "error Preset Wall/Alps:\nHeight: brought into range."},
      {"the Wall dialog, below sea level",
       &wall_dialog,
       PresetKind::WALL,
       "Tower",
       {{&wall_preset.base, -430.0}, {&wall_preset.height, 1008.0}},
       {{&wall_preset.base, "-430.0000m"}, {&wall_preset.height, "1008.0000m"}},
       ""},
      {"the Room dialog",
       &room_dialog,
       PresetKind::ROOM,
       "Deep",
       {{&room_preset.base, -100000.0}},
       {{&room_preset.base, "-100000.0000m"}},
       "error Preset Room/Deep:\nBase: brought into range."},
      {"the Pattern dialog",
       &pattern_dialog,
       PresetKind::PATTERN,
       "Wide",
       {{&pattern_preset.spacing1, 0.5}, {&pattern_preset.spacing2, 0.0}},
       {{&pattern_preset.spacing1, "0.5000m"}, {&pattern_preset.spacing2, "0.0000m"}},
       "error Preset Pattern/Wide:\nLine 1 space, Line 2 space: set back to the defaults."},
  };
  for (const Route& r : routes) {
    SCOPED_TRACE(r.what);
    GtkWidget* combo = nullptr;
    if (r.dialog) {
      open(*r.dialog);
      combo = dlg_widgets(r.kind).combo;
    } else {
      // Only the wall route uses the page combo. It comes first, before this test opens any wall
      // dialog, so the empty slot confirms the load runs without a dialog.
      combo = r.kind == PresetKind::WALL ? mainwin_widgets.combo_wall : nullptr;
      ASSERT_EQ(dlg_slots[DLG_WALL], nullptr);
    }
    ASSERT_TRUE(combo);
    pick(combo, preset_kind_name(r.kind), r.name);
    for (const auto& [var, value] : r.values) EXPECT_EQ(*var, value);
    for (const auto& [var, text] : r.shown) EXPECT_EQ(text_of(dlg_widgets(r.kind).of(var)), text);
    // An empty note means no error message at all. Otherwise exactly that one message is expected.
    EXPECT_EQ(ui().calls_starting("error"),
              r.note[0] ? std::vector<std::string>{r.note} : std::vector<std::string>{});
  }
}

}  // namespace
