/*
 * Fills the program's global presets, paths, print, plot and render settings, snap flags, pens,
 * line types and paper formats with built-in start values. main_init_defaults runs
 * defaults_init_settings first, then defaults_init_pens_line_types, then drawing_init.
 * defaults_init_settings calls defaults_print_paper, defaults_plot_paper and
 * defaults_screen_aspect itself, and each of these can also be called alone to reset only its
 * part. Most structures are first reset to their value-initialized state, and then only the fields
 * that differ from it are set. Line types come from a fixed table through defaults_line_type,
 * which maps any index outside the table to row 0.
 */
#include "model/defaults.h"

#include "model/layers.h"
#include "model/presets.h"
#include "model/settings.h"

namespace {

// Sets the fields shared by the opening, window and door presets. Unlike the other presets, the
// structure is not reset first, so any field not named here keeps its earlier value.
void set_opening(OpeningPreset& p, double sill, double height) {
  p.name = "Default";
  p.symbol_variant = 1;
  p.base = sill;
  p.height = height;
  p.stop_width = 0.0625;
  p.stop_depth = 0.115;
}

// One built-in line type. dash_gap holds dash and gap lengths in turn, and only its first 2 *
// pairs entries are read. Period is their sum: for DASHDOT, 3.9 + 1.5 + 0.1 + 1.5 = 7.0.
struct LineTypeRow {
  const char* name;
  double period;  // as written, so that stored files hold the exact decimal
  int pairs;
  double dash_gap[6];
};

// The last two rows repeat CONTINUOUS so that every slot of the table holds a line type.
constexpr LineTypeRow line_type_rows[LINE_TYPE_COUNT] = {
    {"CONTINUOUS", 0.0, 0, {}},          {"SHORTDASH", 4.0, 1, {2.5, 1.5}},
    {"KAVLONGDASH", 5.5, 1, {4.0, 1.5}}, {"DASHDOT", 7.0, 2, {3.9, 1.5, 0.1, 1.5}},
    {"DOT", 1.1, 1, {0.1, 1.0}},         {"DASHDASHDOT", 8.6, 3, {3.9, 1.5, 0.1, 1.5, 0.1, 1.5}},
    {"CONTINUOUS", 0.0, 0, {}},          {"CONTINUOUS", 0.0, 0, {}},
};

}  // namespace

// Always returns 1, whatever the calls before it do.
int main_init_defaults() {
  defaults_init_settings();
  defaults_init_pens_line_types();
  drawing_init();
  return 1;
}

void defaults_init_settings() {
  text_preset = TextPreset{};
  text_preset.name = "Default";
  text_preset.font = "Simpel";
  text_preset.spacing = 0.1;
  text_preset.width = 1.0;
  text_preset.line_spacing = 1.5;

  wall_preset = WallPreset{};
  wall_preset.name = "Default";
  wall_preset.material = "Default";
  wall_preset.thickness = 0.365;
  wall_preset.base = 0.0;
  wall_preset.height = 2.75;

  room_preset = RoomPreset{};
  room_preset.name = "Default";
  room_preset.show_area = room_preset.show_volume = 1;
  room_preset.show_description = room_preset.show_number = 1;
  room_preset.base = 0.0;
  room_preset.height = 2.75;
  room_preset.factor = 1.0;

  // Openings and windows get a sill at 1.0 and a height of 1.51, while doors start at 0.0 with a
  // height of 2.51.
  set_opening(opening_preset, 1.0, 1.51);
  set_opening(window_preset, 1.0, 1.51);
  set_opening(door_preset, 0.0, 2.51);

  material_preset = MaterialPreset{};
  material_preset.name = "Default";
  material_preset.r = material_preset.g = material_preset.b = 1.0;

  dim_preset = DimPreset{};
  dim_preset.name = "Default";
  dim_preset.font = "Simpel";
  dim_preset.figure_pen = 1;
  dim_preset.figure_size = 2.5;
  dim_preset.figure_space = 0.1;
  dim_preset.figure_width = 1.0;
  dim_preset.chain_space = 1.5;
  dim_preset.help_line_length = 1.0;

  light_preset = LightPreset{};
  light_preset.name = "Default";
  light_preset.size = 6.0;
  light_preset.angle = 20.0;
  light_preset.r = light_preset.g = light_preset.b = 1.0;
  light_preset.shadow = 1;

  pattern_preset = PatternPreset{};
  pattern_preset.name = "Default";
  pattern_preset.spacing1 = 0.5;

  glazing_material = "Glas";

  draw_path = "./dat/draw/";
  import_path = "./";
  symbol_path = "./dat/sym/";
  export_path = "./";
  dialog_path = "./dat/dia/";
  prefs_path = "./dat/prefs/";
  tmp_dir = "./dat/tmp/";
  help_browser = "";

  print_settings = PrintSettings{};
  print_settings.command = "lpr";
  print_settings.printer_name = "Default";
  print_settings.scale = 100.0;
  // Runs after the reset above, so the paper fields cleared by it get their start values back.
  defaults_print_paper();

  plot_settings = PlotSettings{};
  plot_settings.file = "kavro.hpgl";
  plot_settings.start_sequence = "LT; SP0;";
  plot_settings.end_sequence = "LT; SP0; PU 0,0;";
  plot_settings.command = "lpr -Pgeneric_hpgl";
  // The paper fields are set here, and scale and resolution follow on the reset structure.
  defaults_plot_paper();
  plot_settings.scale = 100.0;
  plot_settings.resolution = 0.0025;

  pov_settings = PovSettings{};
  pov_settings.command = "x-povray";
  pov_settings.output_file = "kavro.tga";
  pov_settings.background = {0.5, 0.5, 0.8};
  pov_settings.resolution = 1;
  pov_settings.quality = 1;
  pov_settings.antialias = 1;
  pov_settings.ambient = 1;

  rad_settings = RadSettings{};

  room_units = RoomUnits{};
  room_units.area_text = "QM";
  room_units.volume_text = "CBM";

  snap_size = 7;
  snap_use_end_points = snap_use_line_intersections = snap_use_center_points = 1;
  snap_use_text_points = snap_use_circle_centers = snap_use_arc_points = 1;
  snap_use_polygon_points = snap_use_measuring_points = snap_stored_tenth = 1;
  snap_use_circle_intersections = 1;
  snap_preview_on = 1;

  view_options = ViewOptions{};
  view_options.show_patterns = 1;
  view_options.show_guide_points = 1;
  view_options.show_room_borders = 1;

  dxf_settings = DxfSettings{};
  select_filter = SelectFilter{};
  // Sets every entry of text_use_editor to 0, since the array is not part of any structure reset
  // above.
  for (int32_t& v : text_use_editor) v = 0;

  drawing_scale = 100.0;
  cur_layer = 0;
  view_type = 0;
  angle_unit = 1;
  length_unit = 0;
  size_unit = 0;
  paper_unit = 0;

  dim_settings = DimSettings{};
  dim_settings.link = 1;
  dim_settings.move_figures = 1;
  dim_settings.accuracy = 4;
  dim_settings.accuracy_architecture = 2;

  defaults_screen_aspect();
  autobackup = 1;
  backup_interval = 5;

  text_size = 2.5;
  profile_size = 0.08;
  window_width = door_width = opening_width = 1.01;
  window_width_fixed = door_width_fixed = opening_width_fixed = 1;
  select_type = 1;
  select_mode = 0;
  select_all_layers = 0;
  text_format = 0;
  room_add_area[0] = room_add_area[1] = 0;
  rotate_copy = mirror_copy = 0;
}

void defaults_init_pens_line_types() {
  // Copies each built-in line type into the global table, so later edits to line_types leave
  // line_type_rows untouched.
  for (int i = 0; i < LINE_TYPE_COUNT; ++i) line_types[i] = defaults_line_type(i);

  static constexpr double widths[PEN_COUNT] = {0.13, 0.18, 0.25, 0.35, 0.5, 0.7, 1.0, 1.5};
  static constexpr Rgb colours[4] = {{0, 0, 0}, {0.9, 0.8, 0.1}, {0.53, 0.06, 0.06}, {0.06, 0.06, 0.8}};
  for (int i = 0; i < PEN_COUNT; ++i) {
    // Builds the name from 'P' and one digit: i = 0 gives "P1" and i = 7 gives "P8".
    char name[8] = {'P', static_cast<char>('1' + i), '\0'};
    pens[i].name = name;
    pens[i].width = widths[i];
    // The colours repeat every four pens, so pens 1 and 5 share 0, 0, 0, and pens 2 and 6 share
    // the second colour.
    pens[i].r = colours[i % 4].r;
    pens[i].g = colours[i % 4].g;
    pens[i].b = colours[i % 4].b;
  }

  display_colors.background = {0.55, 0.6, 0.65};
  display_colors.active = {1, 1, 1};
  display_colors.guide = {1, 0, 1};
}

void defaults_init_paper_sizes() {
  struct Row {
    const char* display;
    const char* media;
    double w, h;
  };
  // The "Custom" row starts with the same width and height as "DIN - A4" and has an empty media
  // name.
  static constexpr Row rows[PAPER_SIZE_COUNT] = {
      {"Custom", "", 595, 842},          {"DIN - A4", "a4", 595, 842},      {"DIN - A3", "a3", 842, 1190},
      {"DIN - A2", "a2", 1190, 1684},    {"DIN - A1", "a1", 1684, 2380},    {"DIN - A0", "a0", 2380, 3368},
      {"Letter", "letter", 612, 792},    {"Legal", "legal", 612, 1008},     {"Tabloid", "11x17", 792, 1224},
      {"U.S. - A", "archA", 648, 864},   {"U.S. - B", "archB", 864, 1296},  {"U.S. - C", "archC", 1296, 1728},
      {"U.S. - D", "archD", 1728, 2592}, {"U.S. - E", "archE", 2592, 3456},
  };
  for (int i = 0; i < PAPER_SIZE_COUNT; ++i) {
    PaperSize& p = paper_sizes[i];
    // Each entry is rebuilt from a value-initialized PaperSize, so any edit to "Custom" or other
    // fields is dropped on every call.
    p = PaperSize{};
    p.display_name = rows[i].display;
    p.media_name = rows[i].media;
    p.width = rows[i].w;
    p.height = rows[i].h;
  }
}

LineTypeDef defaults_line_type(int i) {
  // An index outside the table falls back to row 0: i = -1 or i = 9 gives CONTINUOUS.
  const LineTypeRow& row = line_type_rows[i >= 0 && i < LINE_TYPE_COUNT ? i : 0];
  LineTypeDef t;
  t.name = row.name;
  t.period = row.period;
  t.pairs = static_cast<uint8_t>(row.pairs);
  // Splits the alternating row into the dash and gap arrays. For DASHDOT, k = 1 takes dash 0.1 and
  // gap 1.5. CONTINUOUS writes none, leaving dash and gap as LineTypeDef initializes them.
  for (int k = 0; k < row.pairs; ++k) {
    t.dash[k] = row.dash_gap[2 * k];
    t.gap[k] = row.dash_gap[2 * k + 1];
  }
  return t;
}

void defaults_print_paper() {
  // Index 0 is the "Custom" paper; its width and height are set here directly rather than read
  // from paper_sizes.
  print_settings.paper_index = 0;
  print_settings.paper_width = 21.0;
  print_settings.paper_height = 29.7;
  print_settings.margin_left = 0.25;
  print_settings.margin_right = 0.25;
  print_settings.margin_top = 0.25;
  print_settings.margin_bottom = 1.75;
}

void defaults_plot_paper() {
  // Only the index and size are reset; the plot set-up's other fields are left as they are.
  plot_settings.paper_index = 0;
  plot_settings.paper_width = 21.0;
  plot_settings.paper_height = 29.7;
}

void defaults_screen_aspect() { screen_aspect = {10.0, 10.0}; }
