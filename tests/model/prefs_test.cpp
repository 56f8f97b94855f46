// Settings chunks, settings files and the first start.

#include "model/files/prefs.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <limits>

#include "model/file_test_util.h"
#include "model/files/kavfile.h"
#include "model/files/load_save.h"
#include "model/layers.h"
#include "model/scale_ladder.h"
#include "model/settings.h"
#include "support/model_fixture.h"
#include "support/recording_ui.h"

namespace fs = std::filesystem;

namespace {

using Prefs = ModelTest;

// The built-in defaults and an empty drawing, as at start-up.
void fresh_defaults() {
  drawing_free();
  // Resets every setting to the built-in values that later checks compare against, such as
  // backup_interval 5 and the print command "lpr", so that no value from an earlier step leaks
  // into the next read.
  main_init_defaults();
}

// Returns a copy of a with b's bytes appended, so a file can be built as a header plus chunk after
// chunk.
ByteVec operator+(ByteVec a, const ByteVec& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// The tags and sizes of a chunk file after its header.
std::vector<std::pair<std::string, uint32_t>> chunk_list(const ByteVec& file) {
  std::vector<std::pair<std::string, uint32_t>> out;
  // The 12-byte file header is skipped, and each chunk is an 8-byte head (4-byte tag, 4-byte size)
  // and then its body. The loop stops once fewer than 8 bytes remain, so stray trailing bytes are
  // not listed.
  for (std::size_t at = 12; at + 8 <= file.size();) {
    // The size is read big-endian from bytes 4 to 7 of the chunk head.
    const uint32_t size = (file[at + 4] << 24) | (file[at + 5] << 16) | (file[at + 6] << 8) | file[at + 7];
    out.emplace_back(
        std::string(file.begin() + static_cast<long>(at), file.begin() + static_cast<long>(at) + 4), size);
    // Skips the head and the body to reach the next chunk. For example, a PSNP chunk of 40 at
    // offset 12 puts the next chunk at 12 + 8 + 40 = 60.
    at += 8 + size;
  }
  return out;
}

TEST_F(Prefs, SettingsFileHoldsTheChunksInOrder) {
  // One snap chunk comes first, then eight pen and eight line-type chunks in a row, then the rest
  // in a fixed order; both the order and every size must match.
  std::vector<std::pair<std::string, uint32_t>> expected = {{"PSNP", 40}};
  for (int i = 0; i < 8; ++i) expected.emplace_back("PPEN", 113);
  for (int i = 0; i < 8; ++i) expected.emplace_back("PLIN", 138);
  const std::pair<const char*, uint32_t> rest[] = {
      {"PPO2", 392}, {"PPR3", 324}, {"PHP3", 1200}, {"PDXF", 16}, {"PFLT", 12},
      {"PTEE", 16},  {"PVIW", 20},  {"PROD", 88},   {"PMSC", 32}, {"PMS2", 12},
      {"PDI2", 8},   {"PCOL", 72},  {"PLOP", 1536}, {"PASR", 16}, {"PBAK", 8}};
  for (auto [tag, size] : rest) expected.emplace_back(tag, size);
  const ByteVec file = written_by(prefs_write_settings_file);
  EXPECT_EQ(hex(file, 0, 12), hex(kavw_header()));
  EXPECT_EQ(chunk_list(file), expected);
  std::size_t total = 12;
  // Each chunk adds its 8-byte head to its size, so a file holding only the PSNP chunk would total
  // 12 + 48 = 60 bytes. A mismatch here means bytes outside any listed chunk.
  for (auto& [tag, size] : expected) total += 8 + size;
  EXPECT_EQ(file.size(), total);

  // The installation's default settings are exactly these bytes.
  const fs::path shipped = fs::path(KAVRO_GENERATED_DIR) / "dat/prefs/default.prefs";
  // Any change to the written defaults or to a chunk layout fails here until the generated default
  // file holds the same bytes.
  EXPECT_EQ(file_bytes(shipped), file) << shipped;
}

TEST_F(Prefs, SettingsChunkLayouts) {
  pens[2].name = "Thin";
  pens[2].width = 0.2;
  pens[2].r = 0.5;
  const LineTypeDef& t = line_types[3];  // DASHDOT: dashes and gaps alternate
  // clang-format off
  const ByteVec pen = Bytes().chunk("PPEN", 113).at(0).u8(2).at(1).text("Thin", 80).at(81).f64(0.2)
                          .at(89).f64(0.5).at(97).f64(0.06).at(105).f64(0.06).at(113);
  // After index, name and period comes the pair count at 89, then three dash/gap pairs of doubles
  // from 90. The third, unused pair is written as zeros, which ends at 90 + 6 × 8 = 138.
  const ByteVec line = Bytes().chunk("PLIN", 138).at(0).u8(3).at(1).text("DASHDOT", 80).at(81).f64(t.period)
                           .at(89).u8(2).at(90).f64(3.9).at(98).f64(1.5).at(106).f64(0.1).at(114).f64(1.5)
                           .at(122).f64(0).at(130).f64(0).at(138);
  drawing_scale = 50;
  cur_layer = 12;
  view_type = 2;
  length_unit = 3;
  // A double at 0 and then six 32-bit integers at 8, 12 and on up to 28, which ends at 32.
  const ByteVec pmsc = Bytes().chunk("PMSC", 32).at(0).f64(50).at(8).i32(12).at(12).i32(2).at(16).i32(1)
                           .at(20).i32(3).at(24).i32(1).at(28).i32(1).at(32);
  // clang-format on
  const ByteVec file = written_by(kavfile_write_settings);
  auto contains = [&file](const ByteVec& part) {
    // Looks for the exact byte run anywhere in the file, so this checks each chunk's layout but
    // not where it sits.
    return std::search(file.begin(), file.end(), part.begin(), part.end()) != file.end();
  };
  EXPECT_TRUE(contains(pen));
  EXPECT_TRUE(contains(line));
  EXPECT_TRUE(contains(pmsc));
}

// Changes a setting of every settings chunk away from its default.
void change_every_setting() {
  snap_size = 9;
  snap_use_arc_points = 0;
  pens[5].width = 0.66;
  line_types[7].name = "DOTTY";
  line_types[7].pairs = 1;
  line_types[7].dash[0] = 0.2;
  line_types[7].period = 0.2;
  pov_settings.quality = 3;
  pov_settings.command = "povray +P";
  pov_settings.output_file = "scene.tga";
  pov_settings.ambient = 2;
  print_settings.margin_top = 1.25;
  print_settings.command = "lp -d office";
  print_settings.printer_name = "office";
  print_settings.paper_index = 6;
  plot_settings.plotter_type = 2;
  plot_settings.command = "lp -d plotter";
  plot_settings.file = "out.hpgl";
  plot_settings.plotter_name = "big";
  dxf_settings.export_unit = 2;
  select_filter.mode = 3;
  text_use_editor[2] = 1;
  view_options.all_black = 1;
  room_units.volume_text = "m3";
  drawing_scale = 20;
  angle_unit = 2;
  size_unit = 3;
  dim_settings.accuracy_architecture = 3;
  display_colors.guide.g = 0.5;
  draw_path = "/home/u/plans/";
  help_browser = "firefox";
  screen_aspect.width = 12.5;
  backup_interval = 15;
}

TEST_F(Prefs, SettingsFileRoundTrip) {
  // The file written with these values is read into fresh defaults and then written again; if the
  // bytes match, every changed value came through.
  change_every_setting();
  const ByteVec file = written_by(prefs_write_settings_file);
  fresh_defaults();
  // KAV_READ_SETTINGS_FILE reads the bytes as a settings file rather than as a drawing.
  const ReadResult r = read_file_bytes(file, 0, KAV_READ_SETTINGS_FILE);
  EXPECT_EQ(r.report.damaged + r.report.unknown, 0);
  // Comparing the rewritten bytes also covers settings that are not checked by name below.
  EXPECT_EQ(written_by(prefs_write_settings_file), file);
  EXPECT_EQ(print_settings.command, "lp -d office");
  EXPECT_EQ(draw_path, "/home/u/plans/");
  EXPECT_EQ(backup_interval, 15);
}

TEST_F(Prefs, DrawingsLendSettingsButNoCommandsFoldersOrBackup) {
  change_every_setting();
  // A command value other than the default, used to see whether a drawing read applies it and a
  // settings-file read does not.
  print_settings.command = "touch /tmp/pwned";
  const ByteVec settings = written_by(prefs_write_settings_file);
  ByteVec drawing = settings;
  // A LINE chunk head with a big-endian size of 38 and a zeroed body, in the layout chunk_list
  // reads. It turns the settings into a drawing with one element.
  drawing.insert(drawing.end(), {'L', 'I', 'N', 'E', 0, 0, 0, 38});
  drawing.insert(drawing.end(), 38, 0);
  fresh_defaults();
  // With the default arguments the bytes are read as a drawing: pens, line types, snap and the
  // other settings below are taken, while run commands, output files, folders, screen measures and
  // backup keep their defaults.
  const ReadResult r = read_file_bytes(drawing);  // read as a drawing
  EXPECT_EQ(r.report.damaged + r.report.unknown, 0);
  EXPECT_EQ(elem_count(), 1);
  // Taken: pens, line types, snap and the other settings.
  EXPECT_DOUBLE_EQ(pens[5].width, 0.66);
  EXPECT_EQ(line_types[7].name, "DOTTY");
  EXPECT_EQ(snap_size, 9);
  EXPECT_EQ(print_settings.printer_name, "office");
  EXPECT_EQ(plot_settings.plotter_name, "big");
  EXPECT_DOUBLE_EQ(drawing_scale, 20);
  // Not taken: what the program runs or writes to, the folders, screen and backup.
  EXPECT_EQ(print_settings.command, "lpr");
  EXPECT_EQ(plot_settings.command, "lpr -Pgeneric_hpgl");
  EXPECT_EQ(plot_settings.file, "kavro.hpgl");
  EXPECT_EQ(pov_settings.command, "x-povray");
  EXPECT_EQ(pov_settings.output_file, "kavro.tga");
  EXPECT_EQ(draw_path, "./dat/draw/");
  EXPECT_EQ(help_browser, "");
  EXPECT_DOUBLE_EQ(screen_aspect.width, 10);
  EXPECT_EQ(backup_interval, 5);

  // A settings file lends no elements.
  drawing_reset();
  read_file_bytes(drawing, 0, KAV_READ_SETTINGS_FILE);
  EXPECT_EQ(elem_count(), 0);
  EXPECT_EQ(print_settings.command, "touch /tmp/pwned");  // the user's own file is trusted
}

TEST_F(Prefs, OutOfRangeValuesKeepTheCurrentOnes) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  ByteVec file = kavw_header();
  file = file + Bytes().chunk("PMSC", 32).f64(0).i32(5000).i32(12).i32(3).i32(9).i32(0).i32(0).bytes();
  file = file + Bytes().chunk("PMS2", 12).i32(0).i32(5).i32(2).bytes();
  // Four pairs is more than the three dash/gap slots, so the pair count is refused while the name
  // "X" is taken.
  file = file + Bytes().chunk("PLIN", 138).u8(1).text("X", 80).f64(1).u8(4).zeros(48).bytes();
  file = file + Bytes().chunk("PPEN", 113).u8(9).text("Nine", 80).f64(9).f64(1).f64(1).f64(1).bytes();
  file = file + Bytes().chunk("PDXF", 16).i32(4).i32(3).i32(-1).i32(5).bytes();
  file = file + Bytes().chunk("PDI2", 8).i32(5).i32(-1).bytes();
  file = file + Bytes().chunk("PROD", 88).i32(5).text("A", 40).i32(2).text("V", 40).bytes();
  Bytes ppr3;
  ppr3.chunk("PPR3", 324);
  // Seven measures that are NaN; the checks at the end show they fall back to their usual values
  // as one set.
  for (int i = 0; i < 7; ++i) ppr3.f64(nan);
  ppr3.i32(2).i32(1).text("x", 128).text("p", 128).i32(14);
  file = file + ppr3.bytes();
  // A zero backup interval is refused, so backup_interval keeps its 5 even though autobackup reads
  // as 0.
  file = file + Bytes().chunk("PBAK", 8).i32(0).i32(0).bytes();
  read_file_bytes(file, 0, KAV_READ_SETTINGS_FILE);
  EXPECT_DOUBLE_EQ(drawing_scale, 100);
  EXPECT_EQ(cur_layer, 0);
  EXPECT_EQ(view_type, 0);
  EXPECT_EQ(angle_unit, 1);
  EXPECT_EQ(length_unit, 0);
  EXPECT_EQ(dim_settings.link, 0);  // the valid neighbours are read
  EXPECT_EQ(size_unit, 0);
  EXPECT_EQ(paper_unit, 0);
  EXPECT_EQ(line_types[1].name, "X");
  EXPECT_EQ(line_types[1].pairs, 1);
  for (int i = 0; i < PEN_COUNT; ++i) EXPECT_NE(pens[i].name, "Nine");
  EXPECT_EQ(dxf_settings.export_mode, 0);
  EXPECT_EQ(dxf_settings.export_scope, 0);
  EXPECT_EQ(dxf_settings.import_unit, 0);
  EXPECT_EQ(dxf_settings.export_unit, 0);
  EXPECT_EQ(dim_settings.accuracy, 4);
  EXPECT_EQ(dim_settings.accuracy_architecture, 2);
  EXPECT_EQ(room_units.area_unit, 0);
  EXPECT_EQ(room_units.volume_unit, 2);
  EXPECT_EQ(print_settings.orientation, 0);
  EXPECT_EQ(print_settings.colour, 1);
  EXPECT_EQ(print_settings.paper_index, 0);
  // Measures that are no number take their usual value; paper and margins
  // that are none are the defaults together.
  EXPECT_EQ(print_settings.margin_top, 0.25);
  EXPECT_EQ(print_settings.paper_width, 21.0);
  EXPECT_EQ(print_settings.scale, 100.0);
  EXPECT_EQ(autobackup, 0);
  EXPECT_EQ(backup_interval, 5);
}

// Settings that only make sense together are checked together: paper and
// margins, a line type's dashes, gaps and period, a sheet's two sides, the
// screen's two measures. A set with a value outside its range, or one that
// leaves nothing to print on, is the defaults again as a whole; a period
// that is not what the sections add up to is worked out from them. The
// note names each setting and what became of it.
TEST_F(Prefs, SettingsThatBelongTogetherAreSetRightTogether) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // The seven measures are written in the order of the comment, followed by fixed printer fields,
  // so each case only states the measures.
  auto ppr3 = [](std::initializer_list<double> measures) {  // width, height, scale, left, right, top, bottom
    Bytes b;
    b.chunk("PPR3", 324);
    for (double v : measures) b.f64(v);
    b.i32(0).i32(0).text("lpr", 128).text("Default", 128).i32(0);
    return b.bytes();
  };
  // Writes the dash/gap values given and pads with zero doubles up to six. For example, {2.5, 1.5}
  // is followed by 4 × 8 = 32 zero bytes, which keeps the chunk at 138.
  auto plin = [](int index, double period, int pairs, std::initializer_list<double> dash_gap) {
    Bytes b;
    b.chunk("PLIN", 138).u8(index).text("Mine", 80).f64(period).u8(pairs);
    for (double v : dash_gap) b.f64(v);
    b.zeros(8 * (6 - dash_gap.size()));
    return b.bytes();
  };
  auto php3 = [](double width, double height) {
    Bytes b;
    b.chunk("PHP3", 1200).i32(0).i32(0).i32(0).f64(width).f64(height).f64(100).f64(0.0025);
    b.zeros(256 * 4 + 128).i32(0);
    return b.bytes();
  };
  auto print_sheet = [] {
    const PrintSettings& p = print_settings;
    return std::vector<double>{p.paper_width,  p.paper_height, p.margin_left,
                               p.margin_right, p.margin_top,   p.margin_bottom};
  };
  auto line = [](int i) {
    const LineTypeDef& t = line_types[i];
    return std::vector<double>{
        t.period, static_cast<double>(t.pairs), t.dash[0], t.gap[0], t.dash[1], t.gap[1], t.dash[2],
        t.gap[2]};
  };
  // The print defaults that a refused sheet falls back to as a whole, in print_sheet's order:
  // width, height, left, right, top, bottom.
  const std::vector<double> a4 = {21, 29.7, 0.25, 0.25, 0.25, 1.75};
  struct Case {
    const char* what;
    ByteVec chunks;
    std::function<std::vector<double>()> values;
    std::vector<double> expected;
    const char* note;
  };
  // Worked checks. Margins of 6 + 6 = 12 exceed a width of 10, and 5 + 5 leaves no height, so both
  // fall back to the defaults. A strip of 42 − 20 − 20.5 = 1.5 is kept. The recomputed periods are
  // 2.5 + 1.5 = 4, and 1 + 2 + 3 + 4 = 10 for two pairs, with the unused 5 and 6 kept as read.
  const Case cases[] = {
      {"a sheet 0 x 1e300 cm with a bottom margin of 1e300", ppr3({0, 1e300, 50, 0.25, 0.25, 0.25, 1e300}),
       print_sheet, a4, "Print paper and margins: set back to the defaults."},
      {"margins wider than the sheet", ppr3({10, 10, 50, 6, 6, 1, 1}), print_sheet, a4,
       "Print paper and margins: set back to the defaults."},
      {"margins as high as the sheet", ppr3({10, 10, 50, 1, 1, 5, 5}), print_sheet, a4,
       "Print paper and margins: set back to the defaults."},
      {"a narrow strip left to print on",
       ppr3({42, 29.7, 50, 20, 20.5, 1, 1}),
       print_sheet,
       {42, 29.7, 20, 20.5, 1, 1},
       ""},
      {"a roll of 50 m", ppr3({91.4, 5000, 50, 1, 1, 1, 1}), print_sheet, {91.4, 5000, 1, 1, 1, 1}, ""},
      {"a gap of 1e300 beside a period that is no number",
       plin(2, nan, 1, {4, 1e300}),
       [&] { return line(2); },
       {5.5, 1, 4, 1.5, 0, 0, 0, 0},
       "Line type 2: set back to the defaults."},
      {"a negative dash of a section left unused",
       plin(4, 2.0, 1, {1, 1, -3, 1}),
       [&] { return line(4); },
       {1.1, 1, 0.1, 1.0, 0, 0, 0, 0},
       "Line type 4: set back to the defaults."},
      {"a period that is no number",
       plin(6, nan, 1, {2.5, 1.5}),
       [&] { return line(6); },
       {4, 1, 2.5, 1.5, 0, 0, 0, 0},
       "Line type 6 period: recomputed from the dashes and gaps."},
      {"a period that is not the sum of the used sections",
       plin(7, 9, 2, {1, 2, 3, 4, 5, 6}),
       [&] { return line(7); },
       {10, 2, 1, 2, 3, 4, 5, 6},
       "Line type 7 period: recomputed from the dashes and gaps."},
      {"a plot sheet 0 x 1e300 cm",
       php3(0, 1e300),
       [] {
         return std::vector<double>{plot_settings.paper_width, plot_settings.paper_height};
       },
       {21, 29.7},
       "Plot paper size: set back to the defaults."},
      {"a screen measured 0 x 50 cm",
       Bytes().chunk("PASR", 16).f64(0).f64(50).bytes(),
       [] {
         return std::vector<double>{screen_aspect.width, screen_aspect.height};
       },
       {10, 10},
       "Aspect ratio: set back to the defaults."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Each case starts from the defaults, so an adjustment from one case cannot pass for the next
    // one's result.
    fresh_defaults();
    const ReadResult r = read_file_bytes(kavw_header() + c.chunks, 0, KAV_READ_SETTINGS_FILE);
    EXPECT_EQ(c.values(), c.expected);
    // The note lists each adjustment, and it is empty when the read changed nothing, as for the
    // strip and the roll.
    EXPECT_EQ(r.report.adjusted.text(), c.note);
  }
  // A line type set right as a whole takes the built-in name with its pattern.
  fresh_defaults();
  // The NaN gap sends line type 3 back to its defaults as a whole, so the name read, "Mine", is
  // replaced as well.
  read_file_bytes(kavw_header() + plin(3, 7, 2, {3.9, nan, 0.1, 1.5}), 0, KAV_READ_SETTINGS_FILE);
  EXPECT_EQ(line_types[3].name, "DASHDOT");
}

TEST_F(Prefs, LengthUnitChoosesTheScaleLadder) {
  auto pmsc = [](int unit) {
    return kavw_header() +
           Bytes().chunk("PMSC", 32).f64(100).i32(0).i32(0).i32(1).i32(unit).i32(1).i32(1).bytes();
  };
  // Read as a drawing, PMSC's length unit (the fifth field) still picks which ladder of scale
  // steps is set up.
  read_file_bytes(pmsc(5));
  EXPECT_DOUBLE_EQ(scale_ladder[12], 1.0 / 6.0);  // the imperial steps
  read_file_bytes(pmsc(2));
  EXPECT_DOUBLE_EQ(scale_ladder[12], 0.1);  // the metric steps
}

// The test first sets values the old chunks do not carry. Each value is then either kept or reset:
// the printer name and print paper are kept after PPRI but reset by PPR2, while the plotter name
// and paper are reset by PHPG.
TEST_F(Prefs, OldSettingsChunksFillWhatTheyLack) {
  print_settings.printer_name = "office";
  print_settings.paper_index = 5;
  print_settings.colour = 1;
  plot_settings.plotter_name = "big";
  plot_settings.paper_index = 3;
  pov_settings.ambient = 4;
  dim_settings.accuracy_architecture = 3;

  Bytes ppov;
  ppov.chunk("PPOV", 388)
      .i32(2)
      .i32(1)
      .i32(3)
      .i32(2)
      .i32(2)
      .i32(1)
      .i32(1)
      .text("povray", 80)
      .text("o.tga", 256);
  // Three doubles for the background follow the texts; the blue part, 0.3, is checked below.
  ppov.f64(0.1).f64(0.2).f64(0.3);
  Bytes ppri;
  ppri.chunk("PPRI", 188);
  // Seven measures, then the orientation and the command; the seventh, 7, becomes margin_bottom.
  for (double v : {42.0, 59.4, 3.0, 4.0, 5.0, 6.0, 7.0}) ppri.f64(v);
  ppri.i32(1).text("lp", 128);
  Bytes phpg;
  phpg.chunk("PHPG", 1068).i32(1).i32(1).i32(1);
  for (int i = 0; i < 4; ++i) phpg.f64(i + 1);
  phpg.text("p.hpgl", 256).text("IN;", 256).text("PG;", 256).text("lp -d hp", 256);
  // PDIP carries only the dimension accuracy, so accuracy_architecture keeps its 3.
  read_file_bytes(
      kavw_header() + ppov.bytes() + ppri.bytes() + phpg.bytes() + Bytes().chunk("PDIP", 4).i32(2).bytes(), 0,
      KAV_READ_SETTINGS_FILE);
  EXPECT_EQ(pov_settings.resolution, 2);
  EXPECT_EQ(pov_settings.command, "povray");
  EXPECT_DOUBLE_EQ(pov_settings.background.b, 0.3);
  EXPECT_EQ(pov_settings.ambient, 1);
  EXPECT_DOUBLE_EQ(print_settings.margin_bottom, 7);
  EXPECT_EQ(print_settings.orientation, 1);
  EXPECT_EQ(print_settings.command, "lp");
  EXPECT_EQ(print_settings.colour, 0);
  EXPECT_EQ(print_settings.printer_name, "office");  // the older chunks keep the printer
  EXPECT_EQ(print_settings.paper_index, 5);
  EXPECT_EQ(plot_settings.start_sequence, "IN;");
  EXPECT_EQ(plot_settings.command, "lp -d hp");
  EXPECT_EQ(plot_settings.plotter_name, "Default");
  EXPECT_EQ(plot_settings.paper_index, 0);
  EXPECT_EQ(dim_settings.accuracy, 2);
  EXPECT_EQ(dim_settings.accuracy_architecture, 3);

  Bytes ppr2;
  ppr2.chunk("PPR2", 192);
  for (int i = 0; i < 7; ++i) ppr2.f64(1);
  ppr2.i32(0).i32(1).text("lpr", 128);
  // Read as a drawing, PPR2 sets the colour and resets the printer name and the paper index to
  // their defaults.
  read_file_bytes(kavw_header() + ppr2.bytes());
  EXPECT_EQ(print_settings.colour, 1);
  EXPECT_EQ(print_settings.printer_name, "Default");
  EXPECT_EQ(print_settings.paper_index, 0);
}

// A fake installation folder (the working folder while the program runs)
// and an empty home folder.
class FirstStart : public ModelTest {
 protected:
  // The program takes the installation from the working folder and the user's folders from HOME.
  // SetUp builds a small installation, saves the working folder and HOME, and only then points
  // them at the temporary folders.
  void SetUp() override {
    ModelTest::SetUp();
    const fs::path inst = install.path();
    put_file(inst / "kavro.version", {'3'});
    put_file(inst / "kavro.gtkrc", {'s'});
    // The installation's default settings are the bytes the current defaults write.
    put_file(inst / "dat/prefs/default.prefs", written_by(prefs_write_settings_file));
    for (const char* d : {"draw", "sym", "dia", "tex"}) put_file(inst / "dat" / d / "sample", {'x'});
    put_file(inst / "dat/dia/wall/Default", {'w'});
    old_cwd = fs::current_path();
    fs::current_path(inst);
    const char* h = std::getenv("HOME");
    old_home = h ? h : "";
    ::setenv("HOME", home.path().c_str(), 1);
    base_dir = "";
    ui.calls.clear();
  }
  // Restores the working folder and HOME before the base TearDown, so later tests use the real
  // ones.
  void TearDown() override {
    fs::current_path(old_cwd);
    ::setenv("HOME", old_home.c_str(), 1);
    ModelTest::TearDown();
  }
  fs::path h(const std::string& rel) const { return home.path() / rel; }

  TempDir install, home;
  fs::path old_cwd;
  std::string old_home;
  RecordingUi ui;
};

TEST_F(FirstStart, SetsUpTheUserFoldersOnce) {
  // With no earlier version in the empty home, nothing is asked; files are copied into .kavro3 and
  // KAVRO3, and tmp and ttf are made empty.
  EXPECT_EQ(prefs_load(0), 1);
  for (const char* f :
       {".kavro3/kavro.version", ".kavro3/kavro.gtkrc", "KAVRO3/prefs/default.prefs", "KAVRO3/draw/sample",
        "KAVRO3/sym/sample", "KAVRO3/dia/sample", "KAVRO3/dia/wall/Default", "KAVRO3/tex/sample"})
    EXPECT_TRUE(fs::is_regular_file(h(f))) << f;
  for (const char* d : {".kavro3/tmp", "KAVRO3/ttf"}) EXPECT_TRUE(fs::is_directory(h(d))) << d;
  EXPECT_EQ(ui.calls, std::vector<std::string>{});
  const std::string hs = home.path().string();
  EXPECT_EQ(tmp_dir, hs + "/.kavro3/tmp/");
  EXPECT_EQ(prefs_path, hs + "/KAVRO3/prefs/");
  EXPECT_EQ(draw_path, hs + "/KAVRO3/draw/");
  EXPECT_EQ(symbol_path, hs + "/KAVRO3/sym/");
  EXPECT_EQ(dialog_path, hs + "/KAVRO3/dia/");
  EXPECT_EQ(import_path, hs + "/");
  EXPECT_EQ(export_path, hs + "/");
  // The user's default settings now name the user's folders.
  fresh_defaults();
  read_file_bytes(file_bytes(h("KAVRO3/prefs/default.prefs")), 0, KAV_READ_SETTINGS_FILE);
  EXPECT_EQ(draw_path, hs + "/KAVRO3/draw/");

  // A second start asks nothing and copies nothing.
  fs::remove(h("KAVRO3/draw/sample"));
  backup_interval = 33;
  const ByteVec prefs_before = written_by(prefs_write_settings_file);
  put_file(h("KAVRO3/prefs/default.prefs"), prefs_before);
  fresh_defaults();
  ui.calls.clear();
  EXPECT_EQ(prefs_load(0), 1);
  EXPECT_FALSE(fs::exists(h("KAVRO3/draw/sample")));
  EXPECT_EQ(backup_interval, 33);
  EXPECT_EQ(file_bytes(h("KAVRO3/prefs/default.prefs")), prefs_before);
  EXPECT_EQ(ui.calls, std::vector<std::string>{});
}

TEST_F(FirstStart, OffersThePreviousVersionsFiles) {
  put_file(h(".kavro2/kavro.version"), {'2'});
  put_file(h(".kavro2/ttf/font.ttf"), {'f'});
  put_file(h(".kavro2/dia/door/Old"), {'d'});
  put_file(h(".kavro2/draw/house/plan.kav"), {'p'});
  put_file(h(".kavro2/sym/chair.sym"), {'c'});
  // Answers are taken in the order the questions come: 1 is yes, 2 is no. Saying yes to settings
  // also brings ttf and dia across.
  ui.answers = {1, 2, 1};  // settings yes, drawings no, symbols yes
  prefs_load(0);
  EXPECT_EQ(ui.calls_starting("ask"),
            (std::vector<std::string>{"ask Copy settings from KAVRO 2.40 ? [Yes] [No]",
                                      "ask Copy drawings from KAVRO 2.40 ? [Yes] [No]",
                                      "ask Copy symbols from KAVRO 2.40 ? [Yes] [No]"}));
  EXPECT_TRUE(fs::exists(h("KAVRO3/ttf/font.ttf")));
  EXPECT_TRUE(fs::exists(h("KAVRO3/dia/door/Old")));
  EXPECT_FALSE(fs::exists(h("KAVRO3/draw/house")));
  EXPECT_TRUE(fs::exists(h("KAVRO3/sym/chair.sym")));
}

TEST_F(FirstStart, MissingInstallationFilesAreReported) {
  fs::remove_all(install.path() / "dat/tex");
  fs::remove(install.path() / "kavro.gtkrc");
  EXPECT_EQ(prefs_load(0), 1);
  const auto errors = ui.calls_starting("error");
  // All missing installation items are gathered into one error, and prefs_load still returns 1
  // with the rest set up.
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("Setting up the user folders failed:"), std::string::npos);
  EXPECT_NE(errors[0].find("dat/tex: missing in the installation"), std::string::npos);
  EXPECT_NE(errors[0].find("kavro.gtkrc: missing in the installation"), std::string::npos);
  EXPECT_TRUE(fs::exists(h("KAVRO3/draw/sample")));  // the rest was set up
}

TEST_F(FirstStart, LoadAndSaveSettingsOnRequest) {
  // Sets up the user folders, so the dialogs below start in KAVRO3/prefs/.
  prefs_load(0);
  ui.calls.clear();
  snap_size = 11;
  const std::string saved = (home.path() / "mine.prefs").string();
  ui.paths = {saved};
  EXPECT_EQ(cmd_z_save_settings(), 1);
  EXPECT_EQ(ui.calls_starting("choose"),
            std::vector<std::string>{"choose Save Settings... " + home.path().string() +
                                     "/KAVRO3/prefs/ 1 path " + home.path().string() + "/KAVRO3/prefs/"});
  snap_size = 3;
  view_type = 4;
  ui.calls.clear();
  ui.paths = {saved};
  // Loading with 1 asks for a file; ui.paths supplies the answer. The file was saved while the
  // view was 0, so view_type 4 goes back to 0.
  EXPECT_EQ(prefs_load(1), 1);
  EXPECT_EQ(snap_size, 11);
  EXPECT_EQ(view_type, 0);
  // After a load the interface is refreshed in this order, ending with the saved view selected and
  // zoomed to extents.
  const std::vector<std::string> expected = {"choose Load Settings... " + home.path().string() +
                                                 "/KAVRO3/prefs/default.prefs 0 path " +
                                                 home.path().string() + "/KAVRO3/prefs/",
                                             "toolbar_toggles_refresh",
                                             "dlg_dxf_refresh",
                                             "gui_reset_after_load",
                                             "gui_reset_dialogs_after_settings",
                                             "select_view 0",
                                             "zoom_to_extents 0"};
  EXPECT_EQ(ui.calls, expected);

  ui.calls.clear();
  // "cancel" answers the file dialog with a cancel. Both a cancel and a file that does not exist
  // return 0.
  ui.paths = {"cancel"};
  EXPECT_EQ(prefs_load(1), 0);
  ui.paths = {(home.path() / "nothing.prefs").string()};
  EXPECT_EQ(prefs_load(1), 0);
  EXPECT_EQ(ui.calls_starting("error"),
            std::vector<std::string>{"error Cannot open local settings!\nThe file does not exist."});
}

// A settings file cut or broken halfway is applied not at all: every
// setting, the folders and the backup values stay as they were, whether the
// damage is in the first chunk, between chunks, in the last one or a few
// stray bytes at the end.
TEST_F(FirstStart, DamagedSettingsFileChangesNothing) {
  prefs_load(0);
  snap_size = 11;
  backup_interval = 33;
  pens[3].width = 0.7;
  draw_path = "/elsewhere/draw/";
  cur_layer = 205;
  // The settings written here differ from the state built next, so any partial apply would show in
  // the written bytes.
  const ByteVec other = written_by(prefs_write_settings_file);
  fresh_defaults();
  snap_size = 4;
  backup_interval = 5;
  cur_layer = 3;
  const ByteVec before = written_by(prefs_write_settings_file);
  ByteVec stray = other;
  stray.insert(stray.end(), {'P', 'S'});
  // The first 20 bytes are the 12-byte header plus one chunk head with no body. The other cases
  // are half the file, the file without its last 3 bytes, and the whole file with 2 stray bytes
  // appended.
  const ByteVec cases[] = {ByteVec(other.begin(), other.begin() + 20),
                           ByteVec(other.begin(), other.begin() + static_cast<long>(other.size() / 2)),
                           ByteVec(other.begin(), other.end() - 3), stray};
  const std::string path = (home.path() / "cut.prefs").string();
  for (const ByteVec& body : cases) {
    SCOPED_TRACE(body.size());
    put_file(path, body);
    ui.calls.clear();
    ui.paths = {path};
    EXPECT_EQ(prefs_load(1), 0);
    // Identical bytes mean no setting changed, including folders and backup.
    EXPECT_EQ(written_by(prefs_write_settings_file), before);
    EXPECT_EQ(ui.calls_starting("error"),
              std::vector<std::string>{"error The settings file is damaged; no setting was changed."});
    EXPECT_TRUE(ui.calls_starting("gui_reset").empty());
  }
  // The whole file is applied.
  put_file(path, other);
  ui.paths = {path};
  EXPECT_EQ(prefs_load(1), 1);
  EXPECT_EQ(snap_size, 11);
  EXPECT_EQ(backup_interval, 33);
  EXPECT_EQ(draw_path, "/elsewhere/draw/");
}

TEST_F(FirstStart, HomeFallsBackToTheAccount) {
  ::unsetenv("HOME");
  // With HOME unset, prefs_home still finds a home folder and never falls back to the working
  // folder.
  EXPECT_FALSE(prefs_home().empty());
  EXPECT_NE(prefs_home(), ".");
}

}  // namespace
