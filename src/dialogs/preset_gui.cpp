/*
 * Keeps the preset dialogs and the tool-page combos in step with the preset files of each kind.
 * preset_gui_load reads the kind's current preset file and sets every combo showing that kind to
 * its name. A per-kind flag is raised meanwhile, so a nested load for the same kind returns at
 * once. It then parses the text into the kind's fields, shows the values, redraws the kind's
 * preview and refreshes dependent groups before reporting range notes. Save and delete go through
 * the model first; only when that succeeds do they relist the folder in each combo and refresh the
 * groups.
 */
#include "dialogs/preset_gui.h"

#include <string>
#include <vector>

#include "dialogs/dialogs_install.h"
#include "dialogs/dlg_frame.h"
#include "dialogs/dlg_mat.h"
#include "display/preview.h"
#include "model/presets.h"
#include "shell/gtk/bind.h"
#include "shell/gtk/mainwin.h"

namespace {

// One flag per kind, set only while preset_gui_load writes the name into the combos; a
// preset_gui_load for that kind arriving meanwhile returns without doing anything.
bool loading[PRESET_KIND_COUNT] = {};

bool& loading_flag(PresetKind kind) { return loading[static_cast<std::size_t>(kind)]; }

// The combos of the tool pages that show the kind's presets.
std::vector<GtkWidget*> page_combos(PresetKind kind) {
  const MainwinWidgets& w = mainwin_widgets;
  GtkWidget* combo = nullptr;
  switch (kind) {
    case PresetKind::WALL:
      combo = w.combo_wall;
      break;
    case PresetKind::ROOM:
      combo = w.combo_room;
      break;
    case PresetKind::TEXT:
      combo = w.combo_text;
      break;
    case PresetKind::DIM:
      combo = w.combo_dim;
      break;
    case PresetKind::OPENING:
      combo = w.combo_opening;
      break;
    case PresetKind::WINDOW:
      combo = w.combo_window;
      break;
    case PresetKind::DOOR:
      combo = w.combo_door;
      break;
    case PresetKind::MAT:
      // Materials are listed on two tool pages, so this kind alone yields two combos.
      return {w.combo_mat_3d, w.combo_mat_unit};
    case PresetKind::PATTERN:
      combo = w.combo_pattern;
      break;
    case PresetKind::LIGHT:
      combo = w.combo_light;
      break;
  }
  // Every other kind yields a one-element list; refill skips a null entry in it.
  return {combo};
}

// Gives the preview to redraw for a kind, or 0 for kinds with none; preset_gui_load treats 0 as
// nothing to draw.
int preview_of(PresetKind kind) {
  switch (kind) {
    case PresetKind::TEXT:
      return PREVIEW_TEXT;
    case PresetKind::DIM:
      return PREVIEW_DIM;
    case PresetKind::PATTERN:
      return PREVIEW_PATTERN;
    case PresetKind::OPENING:
      return PREVIEW_OPENING;
    case PresetKind::WINDOW:
      return PREVIEW_WINDOW;
    case PresetKind::DOOR:
      return PREVIEW_DOOR;
    default:
      return 0;
  }
}

// What depends on the values besides the widgets: the Pattern dialog's
// groups and the Material dialog's texture groups.
void refresh_groups(PresetKind kind) {
  if (kind == PresetKind::PATTERN) dlg_pattern_type_widgets_update();
  if (kind == PresetKind::MAT) dlg_mat_texture_widgets_update();
}

// Lists the kind's folder again in the dialog's combo and the tool-page
// combos and shows name there, which loads that preset.
void refill(PresetKind kind, const std::string& name) {
  // The kind's name doubles as the folder its preset files are listed from.
  const char* folder = preset_kind_name(kind);
  // The dialog's own combo exists only once the dialog has been built, so it is filled only then.
  if (dlg_built(kind)) bind_combo_fill_from_folder(dlg_widgets(kind).combo, folder, name.c_str());
  for (GtkWidget* combo : page_combos(kind))
    if (combo) bind_combo_fill_from_folder(combo, folder, name.c_str());
  // The Wall dialog lists the materials too, showing the wall's own.
  if (kind == PresetKind::MAT && dlg_built(PresetKind::WALL)) {
    // The wall's material name is copied into a string of its own before the combo is filled with
    // it.
    const std::string material(wall_preset.material.c_str());
    bind_combo_fill_from_folder(dlg_widgets(PresetKind::WALL).of(&wall_preset.material), folder,
                                material.c_str());
  }
}

}  // namespace

void preset_gui_load(PresetKind kind) {
  bool& flag = loading_flag(kind);
  // Set while this same kind is writing its combos, so the change this causes does not start a
  // second load.
  if (flag) return;
  const std::string name(preset_name(kind).c_str());
  // An empty name loads nothing; for materials the name "con" is also passed over. Neither case
  // refreshes the groups.
  if (name.empty() || (kind == PresetKind::MAT && name == "con")) return;
  // If the file cannot be read, only the groups are refreshed further down.
  if (const std::optional<std::string> text = preset_read_file(kind, name)) {
    const bool shown = dlg_built(kind);
    if (shown) {
      // The flag brackets only the combo writes, not the parse, so later loads of this kind still
      // work.
      flag = true;
      bind_set_combo_text(dlg_widgets(kind).combo, name.c_str());
      for (GtkWidget* combo : page_combos(kind)) bind_set_combo_text(combo, name.c_str());
      flag = false;
    }
    RangeNotes notes;
    // Parsing writes the kind's fields directly; values outside their range are noted in notes
    // rather than stopping the parse.
    preset_parse(*text, preset_fields(kind), &notes);
    // Values reach the dialog only if it exists; the model fields are filled either way.
    if (shown) dlg_show_values(kind);
    if (const int k = preview_of(kind)) dlg_preview_draw(k);
    refresh_groups(kind);
    // Said once the dialog shows what was loaded.
    preset_report(kind, name, notes);
    return;
  }
  // No readable file: groups are still brought up to date with the current values.
  refresh_groups(kind);
}

void preset_gui_save(PresetKind kind) {
  // The name is taken before saving, and refill then shows it in every combo.
  const std::string name(preset_name(kind).c_str());
  // On a failed save the combos are left as they were.
  if (!preset_save(kind)) return;
  refill(kind, name);
  refresh_groups(kind);
}

void preset_gui_delete(PresetKind kind) {
  // Any result other than REMOVED leaves the lists alone; after a removal every combo shows
  // PRESET_DEFAULT, which refill's showing loads.
  if (preset_delete(kind) != PresetDelete::REMOVED) return;
  refill(kind, PRESET_DEFAULT);
  refresh_groups(kind);
}
