// Preset files: the bytes each kind writes, how lines are read back, the
// names that stay inside their folder, saving, loading and deleting.

#include "model/files/preset_files.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>

#include "model/settings.h"
#include "support/comma_locale.h"
#include "support/model_fixture.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace fs = std::filesystem;

namespace {

constexpr double PI = 3.141592653589793;

// Reads the whole file in binary mode, so CR bytes and line ends compare exactly as written. A
// missing file gives an empty string, because the stream fails and the iterator range is empty.
std::string read_file(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Each test gets a temporary folder holding one subfolder per preset kind. dialog_path names that
// folder with a trailing slash, on top of the model state that ModelTest prepares.
class PresetFiles : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The kind folders must exist before any save. Saving into a kind whose folder is gone fails;
    // see the light case in SaveRefusesWhatItCannotWrite.
    for (PresetKind k : preset_kinds) dia.make_folder(preset_kind_name(k));
    // preset_path adds its own "/" after dialog_path, so paths built here contain "//", as the
    // expected messages below show.
    dialog_path = dia.path().string() + "/";
  }

  // Writes a preset file of the kind under the temporary dialog folder.
  void put(PresetKind kind, const std::string& name, const std::string& bytes) {
    dia.write(std::string(preset_kind_name(kind)) + "/" + name, bytes);
  }
  // Returns the bytes stored under the kind's folder for a preset name, or an empty string if
  // there is no such file.
  std::string file(PresetKind kind, const std::string& name) {
    return read_file(dia / (std::string(preset_kind_name(kind)) + "/" + name));
  }

  // Temporary folder that dialog_path points at for the length of each test.
  TempFolder dia;
};

// Pairs a kind with the exact bytes that its default preset values format to.
struct DefaultFile {
  PresetKind kind;
  const char* bytes;
};

// The "Default" file of every kind, byte for byte.
const DefaultFile default_files[] = {
    {PresetKind::WALL, "Default\n0.365000\n0.000000\n2.750000\n0\n0\n"},
    {PresetKind::ROOM, "1.000000\n0.000000\n2.750000\n1\n1\n1\n1\n0\n0\n"},
    {PresetKind::TEXT, "Simpel\n1.500000\n1.000000\n0.100000\n0\n0\n"},
    {PresetKind::DIM, "Simpel\n0\n0\n1\n0\n2.500000\n0.100000\n1.000000\n1.500000\n1.000000\n0\n0\n"},
    {PresetKind::OPENING, "1\n1.000000\n1.510000\n0.062500\n0.115000\n"},
    {PresetKind::WINDOW, "1\n1.000000\n1.510000\n0.062500\n0.115000\n"},
    {PresetKind::DOOR, "1\n0.000000\n2.510000\n0.062500\n0.115000\n"},
    {PresetKind::MAT,
     "1.000000\n1.000000\n1.000000\n0.000000\n1.000000\n0.000000\n0.000000\n0\n0\n0.000000\n0\n\n0\n0."
     "000000\n"
     "0.000000\n0.000000\n0.000000\n0\n\n"},
    {PresetKind::PATTERN,
     "0\n0\n0\n0\n0.500000\n0.000000\n0.000000\n0.000000\n0\n0.000000\n0.000000\n0.000000\n"},
    {PresetKind::LIGHT, "0\n1\n6.000000\n20.000000\n1.000000\n1.000000\n1.000000\n0.000000\n"},
};

// Two checks per kind. Formatting the default values must give the listed bytes, and the file
// shipped under dat/dia/<kind>/Default in the generated folder must hold those same bytes.
// Together they keep the defaults, the writer and the shipped files in step.
TEST_F(PresetFiles, DefaultsWriteTheShippedBytes) {
  for (const DefaultFile& d : default_files) {
    SCOPED_TRACE(preset_kind_name(d.kind));
    EXPECT_EQ(preset_format(preset_fields(d.kind)), d.bytes);
    const fs::path shipped = fs::path(KAVRO_GENERATED_DIR) / "dat/dia" / preset_kind_name(d.kind) / "Default";
    EXPECT_EQ(read_file(shipped), d.bytes) << shipped;
  }
}

// special_text starts non-empty, so the test proves that the empty last line of the file clears
// it. Formatting the parsed values back must reproduce the file byte for byte.
TEST_F(PresetFiles, ShippedGlassIsATransparentRefractingMaterial) {
  const std::string bytes =
      read_file(fs::path(KAVRO_GENERATED_DIR) / "dat/dia/mat" / glazing_material.c_str());
  ASSERT_FALSE(bytes.empty());
  MaterialPreset m;
  m.special_text = "unchanged";
  // The shipped material has 19 lines, matching the 19 line ends counted in
  // MaterialRoundTripKeepsEmptyTexts, and parsing returns 19 for it.
  EXPECT_EQ(preset_parse(bytes, preset_fields(m)), 19);
  EXPECT_GT(m.transparency, 0.5);
  EXPECT_EQ(m.refraction, 1);
  EXPECT_GT(m.b, m.r);
  EXPECT_EQ(m.special_text, "");
  EXPECT_EQ(preset_format(preset_fields(m)), bytes);
}

// Under a locale with a decimal comma, 0.24 must still be written as "0.240000", and "0.5" must
// still read as 0.5. The test is skipped when the system offers no such locale.
TEST_F(PresetFiles, WritersKeepThePointUnderACommaLocale) {
  DecimalCommaLocale comma;
  if (!comma.active()) GTEST_SKIP() << "no locale with a decimal comma";
  wall_preset.thickness = 0.24;
  EXPECT_EQ(preset_format(preset_fields(PresetKind::WALL)), "Default\n0.240000\n0.000000\n2.750000\n0\n0\n");
  // A wall file of only two lines still loads: material and thickness come from the file and the
  // later fields keep their values.
  put(PresetKind::WALL, "W", "Default\n0.5\n");
  wall_preset.name = "W";
  ASSERT_EQ(preset_load(PresetKind::WALL), 1);
  EXPECT_EQ(wall_preset.thickness, 0.5);
}

// Pattern angles are held in radians but written in degrees: PI/4 becomes 45.000000 and -PI/2
// becomes -90.000000. Parsing must convert back to the very same doubles, not merely close ones.
TEST_F(PresetFiles, PatternAnglesAreDegreesInTheFile) {
  pattern_preset.angle1 = PI / 4;
  pattern_preset.angle2 = -PI / 2;
  const std::string bytes = preset_format(preset_fields(pattern_preset));
  EXPECT_EQ(bytes,
            "0\n0\n0\n0\n0.500000\n45.000000\n0.000000\n-90.000000\n0\n0.000000\n0.000000\n0.000000\n");
  PatternPreset back;
  preset_parse(bytes, preset_fields(back));
  EXPECT_EQ(back.angle1, PI / 4);  // exactly
  EXPECT_EQ(back.angle2, -PI / 2);
}

// What reading a file gives, field by field, from groups holding other
// values first.
TEST_F(PresetFiles, ReadingLineByLine) {
  // before sets prior values after the reset; check inspects the result. Plain function pointers
  // work because none of the lambdas capture anything.
  struct Case {
    const char* what;
    PresetKind kind;
    const char* bytes;
    void (*before)();
    void (*check)();
  };
  const Case cases[] = {
      {"a material without an image keeps its later lines in place", PresetKind::MAT,
       "0.5\n0.5\n0.5\n0\n1.000000\n0\n0\n0\n0\n0\n0\n\n1\n2.500000\n1.500000\n0.250000\n0.125000\n1\n\n",
       [] { material_preset.image_file = "old.png"; },
       [] {
         EXPECT_EQ(material_preset.image_file, "");
         EXPECT_EQ(material_preset.repeat, 1);
         EXPECT_EQ(material_preset.size_x, 2.5);
         EXPECT_EQ(material_preset.size_y, 1.5);
         EXPECT_EQ(material_preset.offset_x, 0.25);
         EXPECT_EQ(material_preset.offset_y, 0.125);
         EXPECT_EQ(material_preset.special, 1);
         EXPECT_EQ(material_preset.special_text, "");
       }},
      {"an 18-line material gives the special folder", PresetKind::MAT,
       "1\n1\n1\n0\n1\n0\n0\n0\n0\n0\n2\nwood.png\n0\n1\n1\n0\n0\n0\n",
       [] { material_preset.special_text = "x"; },
       [] {
         // An image file with no 19th line sets special_text to "dat/special/", replacing the "x"
         // it held before.
         EXPECT_EQ(material_preset.texture_mode, 2);
         EXPECT_EQ(material_preset.image_file, "wood.png");
         EXPECT_EQ(material_preset.special_text, "dat/special/");
       }},
      {"the fifth material line is read and dropped", PresetKind::MAT, "0.1\n0.2\n0.3\n0.4\n7\n0.6\n", [] {},
       [] {
         EXPECT_EQ(material_preset.transparency, 0.4);
         EXPECT_EQ(material_preset.reflection, 0.6);
       }},
      {"a seven-line light gives full shadow intensity", PresetKind::LIGHT, "1\n0\n3\n45\n0.5\n0.25\n0.125\n",
       [] { light_preset.shadow_intensity = 0.3; },
       [] {
         // The file ends after seven good lines, and shadow_intensity becomes 1.0 rather than
         // keeping 0.3. Compare the broken-light case below, where 0.3 survives.
         EXPECT_EQ(light_preset.type, 1);
         EXPECT_EQ(light_preset.angle, 45.0);
         EXPECT_EQ(light_preset.b, 0.125);
         EXPECT_EQ(light_preset.shadow_intensity, 1.0);
       }},
      {"a bad number line stops the reading there", PresetKind::WALL, "Brick\n0.24\nabc\n3\n2\n1\n",
       [] {
         wall_preset.base = 0.5;
         wall_preset.pen = 4;
       },
       [] {
         EXPECT_EQ(wall_preset.material, "Brick");
         EXPECT_EQ(wall_preset.thickness, 0.24);
         EXPECT_EQ(wall_preset.base, 0.5);
         EXPECT_EQ(wall_preset.height, 2.75);
         EXPECT_EQ(wall_preset.pen, 4);
         EXPECT_EQ(wall_preset.line_type, 0);
       }},
      {"a number with more after it is no number", PresetKind::OPENING, "3\n1.5m\n2\n", [] {},
       [] {
         // "1.5m" has text after the number, so base keeps its default 1.0. Reading stops there,
         // so "2" is never read and height stays 1.51.
         EXPECT_EQ(opening_preset.symbol_variant, 3);
         EXPECT_EQ(opening_preset.base, 1.0);
         EXPECT_EQ(opening_preset.height, 1.51);
       }},
      {"a broken light keeps its intensity", PresetKind::LIGHT, "1\nx\n",
       [] { light_preset.shadow_intensity = 0.3; },
       [] {
         EXPECT_EQ(light_preset.type, 1);
         EXPECT_EQ(light_preset.shadow, 1);
         EXPECT_EQ(light_preset.shadow_intensity, 0.3);
       }},
      {"CR LF line ends", PresetKind::TEXT, "Rund\r\n2.0\r\n0.8\r\n0.2\r\n3\r\n1\r\n", [] {},
       [] {
         // A CR before each LF is dropped from texts and numbers alike.
         EXPECT_EQ(text_preset.font, "Rund");
         EXPECT_EQ(text_preset.line_spacing, 2.0);
         EXPECT_EQ(text_preset.width, 0.8);
         EXPECT_EQ(text_preset.pen, 3);
         EXPECT_EQ(text_preset.line_type, 1);
       }},
      {"CRs at a line's end are no part of its text", PresetKind::WALL, "Brick\r\r\n0.3\r\r\n", [] {},
       [] {
         // Any number of CRs before the LF are dropped, not only the last one.
         EXPECT_EQ(wall_preset.material, "Brick");
         EXPECT_EQ(wall_preset.thickness, 0.3);
       }},
      {"a font is one word of at most 20 bytes", PresetKind::DIM, "  Averyveryverylongfontname extra\n2\n",
       [] {},
       [] {
         // Leading blanks are skipped and the font is the first word, cut to 20 bytes. So the
         // 25-byte "Averyveryverylongfontname" becomes "Averyveryverylongfon", " extra" is
         // dropped, and the next line still sets chain_pen to 2.
         EXPECT_EQ(dim_preset.font, "Averyveryverylongfon");
         EXPECT_EQ(dim_preset.chain_pen, 2);
       }},
      {"an empty font line is no font", PresetKind::TEXT, "\n9\n", [] {},
       [] {
         // An empty font line keeps the default font and ends the reading, so line spacing stays
         // 1.5 instead of 9.
         EXPECT_EQ(text_preset.font, "Simpel");
         EXPECT_EQ(text_preset.line_spacing, 1.5);
       }},
      {"a wall material is cut to 39 bytes", PresetKind::WALL,
       "Stone with a rather long name of many bytes\n", [] {},
       [] { EXPECT_EQ(wall_preset.material, "Stone with a rather long name of many b"); }},
      {"the last line may lack its line end", PresetKind::ROOM, "2\n0.1\n3\n0\n0\n0\n0\n5\n6", [] {},
       [] {
         EXPECT_EQ(room_preset.factor, 2.0);
         EXPECT_EQ(room_preset.show_area, 0);
         EXPECT_EQ(room_preset.pen, 5);
         EXPECT_EQ(room_preset.line_type, 6);
       }},
      {"an integer out of range is no number", PresetKind::DOOR, "99999999999\n0.5\n", [] {},
       [] {
         // 99999999999 does not fit an int, so symbol_variant keeps 1 and the reading stops. base
         // therefore stays 0.0 instead of taking 0.5.
         EXPECT_EQ(door_preset.symbol_variant, 1);
         EXPECT_EQ(door_preset.base, 0.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The reset comes before before(), so each case starts from defaults plus only its own prior
    // values.
    model_state_reset();
    c.before();
    preset_parse(c.bytes, preset_fields(c.kind));
    c.check();
  }
  // A NUL byte ends a text: a font that is empty before it is no font (kept,
  // it would be saved as an empty line that stops the next reading).
  model_state_reset();
  // The explicit length 8 lets the NUL and the bytes after it reach the parser. The font is then
  // empty before the NUL and is handled like an empty line: kept, and the reading stops.
  preset_parse(std::string_view("\0Rund\n9\n", 8), preset_fields(PresetKind::TEXT));
  EXPECT_EQ(text_preset.font, "Simpel");
  EXPECT_EQ(text_preset.line_spacing, 1.5);
  // There is no reset between these parses. Here the text stops at the NUL, giving "Ru", the rest
  // of the line is ignored, and the next line sets 9.0.
  preset_parse(std::string_view("Ru\0nd\n9\n", 8), preset_fields(PresetKind::TEXT));
  EXPECT_EQ(text_preset.font, "Ru");
  EXPECT_EQ(text_preset.line_spacing, 9.0);
  // 12 bytes. The CR before the NUL is dropped, giving "Tile", and the line still ends at the LF,
  // so thickness reads 0.5.
  preset_parse(std::string_view("Tile\r\0x\n0.5\n", 12), preset_fields(PresetKind::WALL));
  EXPECT_EQ(wall_preset.material, "Tile");
  EXPECT_EQ(wall_preset.thickness, 0.5);
}

// The first part saves a material without an image and checks the byte layout. The second part
// loads it into a reset state holding a stale image name, which the empty lines must clear.
TEST_F(PresetFiles, MaterialRoundTripKeepsEmptyTexts) {
  material_preset.texture_mode = 0;
  material_preset.image_file = "";
  material_preset.size_x = 2.5;
  material_preset.name = "M1";
  ASSERT_EQ(preset_save(PresetKind::MAT), 1);
  const std::string bytes = file(PresetKind::MAT, "M1");
  EXPECT_EQ(std::count(bytes.begin(), bytes.end(), '\n'), 19);
  // The first four lines are 9 bytes each, 36 in all. The fifth line starts at offset 36 and holds
  // 1.000000.
  EXPECT_EQ(bytes.substr(0, 36), "1.000000\n1.000000\n1.000000\n0.000000\n");
  EXPECT_EQ(bytes.substr(36, 9), "1.000000\n");

  model_state_reset();
  // dialog_path is set again after the reset so that loading reads from the temporary folder.
  dialog_path = dia.path().string() + "/";
  material_preset.image_file = "stale.png";
  material_preset.name = "M1";
  ASSERT_EQ(preset_load(PresetKind::MAT), 1);
  EXPECT_EQ(material_preset.size_x, 2.5);
  EXPECT_EQ(material_preset.image_file, "");
  EXPECT_EQ(material_preset.special_text, "");
}

// preset_path must return an empty path exactly when preset_name_ok refuses a name. Refused names
// are the empty name, "." and "..", anything with a slash, and 40 bytes or more; a 39-byte name
// passes. "..." and non-ASCII bytes pass.
TEST_F(PresetFiles, NamesStayInsideTheirFolder) {
  struct Case {
    const char* name;
    bool ok;
  };
  const Case cases[] = {
      {"W1", true},
      {"with blanks", true},
      {"Default", true},
      {"ä-ö", true},
      {"", false},
      {".", false},
      {"..", false},
      {"../x", false},
      {"a/b", false},
      {"/etc", false},
      {"...", true},
      {"123456789012345678901234567890123456789", true},
      {"1234567890123456789012345678901234567890", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(preset_name_ok(c.name), c.ok);
    EXPECT_EQ(preset_path(PresetKind::WALL, c.name).empty(), !c.ok);
  }
  dialog_path = "./dat/dia/";
  // The kind folder and the name are joined onto dialog_path as given, so the slash it already
  // ends with stays doubled.
  EXPECT_EQ(preset_path(PresetKind::MAT, "Glas"), "./dat/dia//mat/Glas");
}

// Saving writes dialog_path/wall/<name> in the same layout as the defaults. Only thickness
// differs, so the material line stays "Default".
TEST_F(PresetFiles, SaveWritesTheFileOfTheCurrentName) {
  RecordingUi ui;
  wall_preset.name = "W1";
  wall_preset.thickness = 0.24;
  ASSERT_EQ(preset_save(PresetKind::WALL), 1);
  EXPECT_EQ(file(PresetKind::WALL, "W1"), "Default\n0.240000\n0.000000\n2.750000\n0\n0\n");
  // Saving again replaces the file whole, leaving nothing beside it.
  wall_preset.thickness = 0.3;
  ASSERT_EQ(preset_save(PresetKind::WALL), 1);
  EXPECT_EQ(file(PresetKind::WALL, "W1"), "Default\n0.300000\n0.000000\n2.750000\n0\n0\n");
  // Exactly one entry remains in the wall folder after the second save, so nothing is left beside
  // the replaced file.
  EXPECT_EQ(std::distance(fs::directory_iterator(dia / "wall"), fs::directory_iterator()), 1);
  EXPECT_TRUE(ui.calls.empty());
}

// Stdout is captured across both failing saves: a name with "../" and a kind whose folder was
// removed. Each failure prints the path between asterisks followed by " error", returns 0, and
// sends one error message to the UI.
TEST_F(PresetFiles, SaveRefusesWhatItCannotWrite) {
  RecordingUi ui;
  testing::internal::CaptureStdout();
  pattern_preset.name = "../escape";
  EXPECT_EQ(preset_save(PresetKind::PATTERN), 0);
  fs::remove_all(dia / "light");
  light_preset.name = "L";
  EXPECT_EQ(preset_save(PresetKind::LIGHT), 0);
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_FALSE(fs::exists(dia / "escape"));
  // The refused name still appears in the printed path, but no file named escape appears at the
  // top of the temporary folder.
  EXPECT_NE(out.find("*" + dia.path().string() + "//pattern/../escape* error\n"), std::string::npos) << out;
  EXPECT_NE(out.find("*" + dia.path().string() + "//light/L* error\n"), std::string::npos) << out;
  EXPECT_EQ(ui.calls,
            (std::vector<std::string>{
                "error Cannot open file\n" + dia.path().string() + "//pattern/../escape",
                "error Cannot open file\n" + dia.path().string() + "//light/L\nThe folder does not exist.",
            }));
}

// None of these names gives a loadable file: a missing one, an empty one, one that leaves the door
// folder, and a folder. Each load returns 0 and leaves height at 3.0.
TEST_F(PresetFiles, LoadChangesNothingWithoutAFile) {
  door_preset.height = 3.0;
  for (const char* name : {"missing", "", "../door/Default", "folder"}) {
    SCOPED_TRACE(name);
    dia.make_folder("door/folder");
    door_preset.name = name;
    EXPECT_EQ(preset_load(PresetKind::DOOR), 0);
    EXPECT_EQ(door_preset.height, 3.0);
  }
  // A three-line material file is refused as a whole. Even its first value, 0, is not applied, so
  // r keeps 1.0.
  put(PresetKind::MAT, "con", "0\n0\n0\n");
  material_preset.name = "con";
  EXPECT_EQ(preset_load(PresetKind::MAT), 0);
  EXPECT_EQ(material_preset.r, 1.0);
}

// Loading at start reads each kind's file under its current name. The two-line wall file changes
// material and thickness but leaves height as it was. The eight-line light file supplies
// shadow_intensity 0.5.
TEST_F(PresetFiles, StartUpLoadsEveryKindsCurrentPreset) {
  for (const DefaultFile& d : default_files) put(d.kind, "Default", d.bytes);
  put(PresetKind::WALL, "Default", "Lehm\n0.5\n");
  put(PresetKind::LIGHT, "Default", "1\n0\n2\n30\n1\n0\n0\n0.5\n");
  const WallPreset wall_before = wall_preset;
  preset_load_all();
  EXPECT_EQ(wall_preset.material, "Lehm");
  EXPECT_EQ(wall_preset.thickness, 0.5);
  EXPECT_EQ(wall_preset.height, wall_before.height);
  EXPECT_EQ(light_preset.type, 1);
  EXPECT_EQ(light_preset.g, 0.0);
  EXPECT_EQ(light_preset.shadow_intensity, 0.5);
  // default_files[3] is the DIM entry, loaded unchanged, so formatting it gives the same bytes
  // back.
  EXPECT_EQ(preset_format(preset_fields(PresetKind::DIM)), default_files[3].bytes);
}

// A preset file made by hand or by an older program may hold values no
// dialog takes: each is brought into its variable's range (to the nearer
// limit, or to the fallback where the range lies above a limit), and one
// note per file names them. 0 stays where it means none. A pattern's two
// spacings go together: one out of range sets both back to the defaults.
TEST_F(PresetFiles, ValuesOutsideTheirRangeAreBroughtIntoItWithANote) {
  RecordingUi ui;
  struct Case {
    PresetKind kind;
    const char* bytes;
    std::function<std::vector<double>()> values;
    std::vector<double> expected;
    const char* note;  // empty: none
  };
  const Case cases[] = {
      {PresetKind::WALL,
       "Default\n-1\n-200000\n200000\n0\n0\n",
       [] {
         // Thickness -1 becomes 1.0, base -200000 becomes -100000 and height 200000 becomes
         // 100000, all named in a single note.
         return std::vector<double>{wall_preset.thickness, wall_preset.base, wall_preset.height};
       },
       {1.0, -100000.0, 100000.0},
       "error Preset Wall/P:\nWall thickness, Base, Height: brought into range."},
      {PresetKind::ROOM,
       "1\n1500\n1008\n1\n1\n1\n1\n0\n0\n",
       [] {
         // A base of 1500 and a height of 1008 are within range, so they stay and no note appears.
         return std::vector<double>{room_preset.base, room_preset.height};
       },
       {1500.0, 1008.0},
       ""},
      {PresetKind::TEXT,
       "Simpel\n0\n1\n0.1\n0\n0\n",
       [] { return std::vector<double>{text_preset.line_spacing}; },
       {1.5},
       "error Preset Text/P:\nLine spacing: brought into range."},
      {PresetKind::DIM,
       "Simpel\n0\n0\n1\n0\n1e9\n0.1\n-4\n1.5\n1\n0\n0\n",
       [] {
         // A figure size of 1e9 comes down to 1000 and a figure width of -4 becomes 1.0.
         return std::vector<double>{dim_preset.figure_size, dim_preset.figure_width};
       },
       {1000.0, 1.0},
       "error Preset Dim/P:\nFigure size, Figure width: brought into range."},
      {PresetKind::PATTERN,
       "0\n0\n0\n0\n0\n720\n0\n-45\n0\n0\n0\n0\n",
       [] {
         // spacing1 is 0, so both spacings go back to 0.5 and 0.0. An angle of 720 degrees becomes
         // 2*PI, while -45 degrees lies in range and becomes -PI/4.
         return std::vector<double>{pattern_preset.spacing1, pattern_preset.angle1, pattern_preset.spacing2,
                                    pattern_preset.angle2};
       },
       {0.5, 2 * PI, 0.0, -PI / 4},
       "error Preset Pattern/P:\nLine 1 space, Line 2 space: set back to the defaults.\nLine 1 angle: "
       "brought "
       "into range."},
      {PresetKind::PATTERN,
       "0\n0\n0\n0\n0.2\n0\n-0.1\n90\n1\n0\n0\n0\n",
       [] {
         // spacing2 of -0.1 alone is out of range, and both spacings are reset, losing the valid
         // 0.2.
         return std::vector<double>{pattern_preset.spacing1, pattern_preset.spacing2};
       },
       {0.5, 0.0},
       "error Preset Pattern/P:\nLine 1 space, Line 2 space: set back to the defaults."},
      {PresetKind::PATTERN,
       "0\n0\n0\n0\n0.2\n0\n0\n90\n1\n0\n0\n0\n",
       [] {
         // spacing2 of 0 means none here, so 0.2 and 0 both stay and no note appears.
         return std::vector<double>{pattern_preset.spacing1, pattern_preset.spacing2};
       },
       {0.2, 0.0},
       ""},
      {PresetKind::LIGHT,
       "0\n1\n-6\n20\n1\n1\n1\n0\n",
       [] { return std::vector<double>{light_preset.size}; },
       {0.0},
       "error Preset Light/P:\nSize: brought into range."},
      {PresetKind::MAT,
       "1\n1\n1\n0\n1\n0\n0\n0\n0\n0\n0\n\n0\n0\n-2\n2e9\n0\n0\n\n",
       [] {
         // size_x 0 means none and stays. size_y -2 becomes 0.001 and offset_x 2e9 becomes 1e9,
         // and the note names only the last two.
         return std::vector<double>{material_preset.size_x, material_preset.size_y, material_preset.offset_x};
       },
       {0.0, 0.001, 1e9},
       "error Preset Material/P:\nImage size Y, Image offset X: brought into range."},
      {PresetKind::MAT,
       "1\n1\n1\n0\n1\n0\n0\n0\n0\n0\n4\northo.png\n0\n2000\n2000\n-498000\n5402000\n0\n\n",
       [] {
         // Sizes of 2000 and offsets in the millions are all within range, so no note appears.
         return std::vector<double>{material_preset.size_x, material_preset.size_y, material_preset.offset_x,
                                    material_preset.offset_y};
       },
       {2000.0, 2000.0, -498000.0, 5402000.0},
       ""},
      // Numbers no field can keep come into range as the others do, and
      // the lines after them are read.
      {PresetKind::WALL,
       "Default\nnan\ninf\n-1e999\n3\n1\n",
       [] {
         return std::vector<double>{wall_preset.thickness, wall_preset.base, wall_preset.height,
                                    static_cast<double>(wall_preset.pen),
                                    static_cast<double>(wall_preset.line_type)};
       },
       {1.0, 0.0, 1.0, 3.0, 1.0},
       "error Preset Wall/P:\nWall thickness, Base, Height: brought into range."},
      {PresetKind::OPENING,
       "2\n1e999\nNAN\n-nan\n0.02\n",
       [] {
         // 1e999 becomes 0.0, NAN becomes 1.0 and -nan becomes 0.0. The fifth line, 0.02, is still
         // read.
         return std::vector<double>{static_cast<double>(opening_preset.symbol_variant), opening_preset.base,
                                    opening_preset.height, opening_preset.stop_width,
                                    opening_preset.stop_depth};
       },
       {2.0, 0.0, 1.0, 0.0, 0.02},
       "error Preset Opening/P:\nBase, Height, Stop width: brought into range."},
      {PresetKind::DOOR,
       "1\n0\n2.01\n0\n0.1\n",
       [] {
         // stop_width 0 means none and stays, so a 2.01 door loads with no note.
         return std::vector<double>{door_preset.height, door_preset.stop_width};
       },
       {2.01, 0.0},
       ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(preset_kind_name(c.kind));
    ui.calls.clear();
    // Each case writes file P of its kind and loads it by that name. ui.calls is cleared first so
    // that only this load's note is compared.
    put(c.kind, "P", c.bytes);
    preset_name(c.kind) = "P";
    ASSERT_EQ(preset_load(c.kind), 1);
    EXPECT_EQ(c.values(), c.expected);
    // An empty note string means the load must produce no UI call at all.
    EXPECT_EQ(ui.calls, c.note[0] ? std::vector<std::string>{c.note} : std::vector<std::string>{});
  }
}

// The presets shipped with the program hold what their fields take, or 0
// where it means none: loading them says nothing and changes nothing.
TEST_F(PresetFiles, ShippedPresetsLoadWithoutANote) {
  // The test walks every kind folder and file shipped under dat/dia, mapping each folder name to a
  // kind. Each file is copied into the temporary folder and loaded, and formatting must give its
  // bytes back unchanged, with no note for any of them.
  RecordingUi ui;
  const fs::path shipped = fs::path(KAVRO_GENERATED_DIR) / "dat/dia";
  for (const auto& folder : fs::directory_iterator(shipped))
    for (const auto& entry : fs::directory_iterator(folder.path())) {
      const std::string name = entry.path().filename().string();
      const std::optional<PresetKind> kind = preset_kind_of(folder.path().filename().string());
      ASSERT_TRUE(kind.has_value()) << folder.path();
      SCOPED_TRACE(entry.path().string());
      const std::string bytes = read_file(entry.path());
      put(*kind, name, bytes);
      preset_name(*kind) = name;
      ASSERT_EQ(preset_load(*kind), 1);
      EXPECT_EQ(preset_format(preset_fields(*kind)), bytes);
    }
  EXPECT_TRUE(ui.calls.empty()) << ui.calls[0];
}

// A dialog takes any size above 0, however small; six decimals would save
// it as 0, which the next loading refuses. Such a value is saved with the
// digits that read back as itself; values six decimals hold keep them.
TEST_F(PresetFiles, TinyValuesADialogTakesAreSavedLoadable) {
  // Six decimals would write 4e-7 as 0.000000, which the next load would refuse. Such values are
  // written with enough digits to read back exactly: 0.0000004 and 0.000000000001.
  RecordingUi ui;
  wall_preset.name = "W";
  wall_preset.thickness = 4e-7;
  wall_preset.height = 1e-12;
  // A base of 0 is accepted, so 1e-9 keeps the six-decimal form 0.000000 and loads back as 0.0.
  wall_preset.base = 1e-9;  // a base may be 0: six decimals do
  ASSERT_EQ(preset_save(PresetKind::WALL), 1);
  EXPECT_EQ(file(PresetKind::WALL, "W"), "Default\n0.0000004\n0.000000\n0.000000000001\n0\n0\n");
  // Both fields are set to 5 so that the load must overwrite them from the file.
  wall_preset.thickness = wall_preset.height = 5;
  ASSERT_EQ(preset_load(PresetKind::WALL), 1);
  EXPECT_EQ(wall_preset.thickness, 4e-7);
  EXPECT_EQ(wall_preset.height, 1e-12);
  EXPECT_EQ(wall_preset.base, 0.0);
  EXPECT_TRUE(ui.calls.empty());
}

// The test checks the three results in turn. Default is KEPT and its file stays. "../R1" is
// REFUSED and the file outside the kind folder is untouched. R1 is REMOVED, deleting only room/R1
// and not the same-named file one level up.
TEST_F(PresetFiles, DeleteRemovesOnlyThatFile) {
  put(PresetKind::ROOM, "Default", default_files[1].bytes);
  put(PresetKind::ROOM, "R1", "2\n");
  dia.write("R1", "outside");
  room_preset.name = "Default";
  EXPECT_EQ(preset_delete(PresetKind::ROOM), PresetDelete::KEPT);
  EXPECT_TRUE(fs::exists(dia / "room/Default"));
  room_preset.name = "../R1";
  EXPECT_EQ(preset_delete(PresetKind::ROOM), PresetDelete::REFUSED);
  EXPECT_TRUE(fs::exists(dia / "R1"));
  room_preset.name = "R1";
  EXPECT_EQ(preset_delete(PresetKind::ROOM), PresetDelete::REMOVED);
  EXPECT_FALSE(fs::exists(dia / "room/R1"));
  EXPECT_TRUE(fs::exists(dia / "R1"));
  // A name whose file is gone already is deleted all the same.
  EXPECT_EQ(preset_delete(PresetKind::ROOM), PresetDelete::REMOVED);
}

}  // namespace
