// Loading, saving, the backup and the hand-off file, with the questions and
// messages they show.

#include "model/files/load_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <limits>
#include <set>
#include <string_view>
#include <utility>

#include "model/file_test_util.h"
#include "model/files/fio_read.h"
#include "model/files/kavfile.h"
#include "model/layers.h"
#include "model/long_work.h"
#include "model/nls.h"
#include "model/redraw.h"
#include "model/settings.h"
#include "model/undo.h"
#include "support/model_fixture.h"
#include "support/recording_ui.h"

namespace fs = std::filesystem;

namespace {

class LoadSave : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    drawing_file = dir / "current.kav";
    ui.calls.clear();
    // The sessions' locks live in the user's recovery folder; dates are
    // shown in UTC.
    for (const char* name : {"HOME", "TZ"})
      if (const char* v = std::getenv(name)) kept_env_.emplace_back(name, v);
    ::setenv("HOME", home.path().c_str(), 1);
    ::setenv("TZ", "UTC", 1);
    ::tzset();
  }
  void TearDown() override {
    kavfile_session_reset();
    ::unsetenv("HOME");
    ::unsetenv("TZ");
    for (const auto& [name, value] : kept_env_) ::setenv(name.c_str(), value.c_str(), 1);
    ::tzset();
    ModelTest::TearDown();
  }
  // The recorded calls other than the undo buttons a new drawing sets.
  std::vector<std::string> interface_calls() const {
    std::vector<std::string> out;
    for (const std::string& c : ui.calls)
      if (c.rfind("undo_button", 0) != 0 && c.rfind("redo_button", 0) != 0 &&
          c.rfind("cursor_toggle", 0) != 0 && c.rfind("draw_element", 0) != 0 &&
          c.rfind("camera_angle", 0) != 0)
        out.push_back(c);
    return out;
  }
  // A drawing file with one element of each kind, in groups up to 9.
  std::string every_kind_file() {
    const std::string path = dir / "every.kav";
    put_file(path, file_bytes(fs::path(KAVRO_TEST_DATA_DIR) / "every_kind.kav"));
    return path;
  }
  // The open drawing: two lines, modified.
  void open_drawing() {
    elem_new_line(1, 0, 0, 0, 0, 1, 1);
    elem_new_line(2, 0, 0, 0, 0, 2, 2);
    drawing_modified = 1;
  }
  TempDir dir;
  TempDir home;
  RecordingUi ui;

 private:
  std::vector<std::pair<std::string, std::string>> kept_env_;
};

TEST_F(LoadSave, LoadReplacesTheDrawingAndRefreshesTheInterface) {
  open_drawing();
  drawing_modified = 0;
  view_type = 5;
  const std::string path = every_kind_file();
  EXPECT_EQ(kavfile_load_drawing(1, path.c_str()), 1);
  EXPECT_EQ(elem_count(), 12);
  EXPECT_EQ(drawing_file, path);
  EXPECT_EQ(drawing_modified, 0);
  EXPECT_EQ(view_type, 0);
  EXPECT_EQ(group_counter, 9);  // a new group gets 10
  EXPECT_EQ(cur_layer, 7);
  // The fixture's camera was the active one: it sets the perspective view again.
  EXPECT_EQ(ui.calls_starting("camera_angle").size(), 1u);
  EXPECT_EQ(interface_calls(), (std::vector<std::string>{"toolbar_toggles_refresh", "dlg_dxf_refresh",
                                                         "gui_reset_after_load", "select_view 0", "title"}));
}

const char* german_names(const char* key) {
  const std::string_view k(key);
  return k == "Layer" ? "Ebene" : k == "List" ? "Liste" : key;
}

// A drawing saved from the English interface opened in the German one: the
// default names of layers and lists read as the German defaults, the names
// the user gave stay.
TEST_F(LoadSave, DefaultLayerNamesReadInTheLanguageShown) {
  elem_new_line(3, 0, 0, 0, 0, 1, 1);  // a layer in use keeps its record
  layers[4].name = "Keller";
  layer_list_names[2] = "Obergeschoss";
  const std::string path = dir / "english.kav";
  put_file(path, written_by(kavfile_write_drawing));
  drawing_modified = 0;
  nls_set_lookup(german_names);
  EXPECT_EQ(kavfile_load_drawing(1, path.c_str()), 1);
  nls_set_lookup(nullptr);
  EXPECT_EQ(layer_list_names[0], "Liste 0");
  EXPECT_EQ(layer_list_names[9], "Liste 9");
  EXPECT_EQ(layer_list_names[2], "Obergeschoss");
  EXPECT_EQ(layers[3].name, "Ebene 3");
  EXPECT_EQ(layers[4].name, "Keller");
}

TEST_F(LoadSave, ModifiedDrawingAsksFirst) {
  const std::string path = every_kind_file();
  for (int answer : {2, 0}) {  // Cancel, or the box closed
    open_drawing();
    ui.calls.clear();
    ui.answers = {answer};
    EXPECT_EQ(kavfile_load_drawing(1, path.c_str()), 0);
    EXPECT_EQ(ui.calls,
              (std::vector<std::string>{
                  "ask Drawing is altered and not saved!\nReally delete all? [Yes] [Cancel] focus 2"}));
    EXPECT_EQ(elem_count(), 2);
    EXPECT_EQ(drawing_modified, 1);
    EXPECT_EQ(drawing_file, dir / "current.kav");
    drawing_reset();
  }
  open_drawing();
  ui.answers = {1};
  ui.paths = {path};
  EXPECT_EQ(kavfile_load_drawing(0, ""), 1);  // Yes, then the chooser
  EXPECT_EQ(ui.calls_starting("choose").front(),
            "choose Load Drawing... " + (dir / "current.kav") + " 0 path ./dat/draw/");
  EXPECT_EQ(elem_count(), 12);
}

TEST_F(LoadSave, FilesThatAreNoDrawingLeaveTheDrawingAlone) {
  put_file(dir / "notes.txt", ByteVec{'h', 'e', 'l', 'l', 'o', '\n'});
  put_file(dir / "empty.kav", ByteVec{});
  struct Case {
    std::string path;
    std::string message;
  } cases[] = {{dir / "notes.txt", "error This is not a Kavro file!"},
               {dir / "empty.kav", "error Cannot open file\n" + (dir / "empty.kav") + "\nThe file is empty."},
               {dir / "missing.kav",
                "error Cannot open file\n" + (dir / "missing.kav") + "\nThe file does not exist."},
               {dir.path().string(),
                "error Cannot open file\n" + dir.path().string() + "\nThis is a folder, not a file."}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    open_drawing();
    drawing_modified = 0;
    ui.calls.clear();
    EXPECT_EQ(kavfile_load_drawing(1, c.path.c_str()), 0);
    EXPECT_EQ(ui.calls, std::vector<std::string>{c.message});
    EXPECT_EQ(elem_count(), 2);
    EXPECT_EQ(drawing_file, dir / "current.kav");
    drawing_reset();
  }
  ui.paths = {"cancel"};
  EXPECT_EQ(kavfile_load_drawing(0, ""), 0);
}

// The drawing named at start-up: a file that is there but cannot be loaded
// (damaged, empty, no drawing, a folder) leaves the drawing unnamed, so the
// next save does not go over it; a name no file has yet names the new
// drawing; a drawing that loads takes its name.
TEST_F(LoadSave, StartUpDrawingThatCannotBeLoadedLeavesTheDrawingUnnamed) {
  const ByteVec whole = file_bytes(fs::path(KAVRO_TEST_DATA_DIR) / "every_kind.kav");
  put_file(dir / "cut.kav", ByteVec(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)));
  put_file(dir / "empty.kav", ByteVec{});
  put_file(dir / "notes.kav", ByteVec{'h', 'e', 'l', 'l', 'o', '\n'});
  fs::create_directory(dir / "folder.kav");
  const std::string unnamed = dir / "Unnamed.kav";
  const struct {
    std::string path;
    int loaded;
    std::string name;
  } cases[] = {
      {dir / "cut.kav", 0, unnamed},
      {dir / "empty.kav", 0, unnamed},
      {dir / "notes.kav", 0, unnamed},
      {dir / "folder.kav", 0, unnamed},
      {dir / "missing.kav", 0, dir / "missing.kav"},
      {every_kind_file(), 1, dir / "every.kav"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.path);
    drawing_reset();
    drawing_modified = 0;
    drawing_file = unnamed;
    ui.calls.clear();
    EXPECT_EQ(kavfile_load_start_drawing(c.path), c.loaded);
    EXPECT_EQ(drawing_file, c.name);
    EXPECT_EQ(ui.calls_starting("error").size(), c.loaded ? 0u : 1u);
    EXPECT_EQ(drawing_modified, 0);
  }
}

TEST_F(LoadSave, NewerFilesAreConvertedWithAMessage) {
  ByteVec body = file_bytes(fs::path(KAVRO_TEST_DATA_DIR) / "every_kind.kav");
  for (int version : {310, 300}) {
    body[11] = static_cast<unsigned char>(version & 0xFF);  // the version's low byte
    body[10] = static_cast<unsigned char>(version >> 8);
    put_file(dir / "v.kav", body);
    ui.calls.clear();
    EXPECT_EQ(kavfile_load_drawing(1, (dir / "v.kav").c_str()), 1);
    EXPECT_EQ(ui.calls_starting("message"),
              version == 310 ? std::vector<std::string>{"message Kavro: File format 3.10 converted to 3.00"}
                             : std::vector<std::string>{});
  }
}

// A file that cannot be read to its end (cut inside the settings, inside a
// layer set, between elements, inside the last element, a few stray bytes
// at the end) loads nothing: the open drawing, its settings, layers, name,
// modified flag and undo history stay exactly as they were.
TEST_F(LoadSave, DamagedFileLeavesTheOpenDrawingAsItWas) {
  const ByteVec whole = file_bytes(fs::path(KAVRO_TEST_DATA_DIR) / "every_kind.kav");
  ByteVec stray = whole;
  stray.insert(stray.end(), {'L', 'I'});
  const ByteVec cases[] = {ByteVec(whole.begin(), whole.begin() + 40),
                           ByteVec(whole.begin(), whole.begin() + 3000),
                           ByteVec(whole.begin(), whole.begin() + static_cast<long>(whole.size() / 2)),
                           ByteVec(whole.begin(), whole.end() - 50), stray};
  open_drawing();
  undo_record(UNDO_CREATED, 1);  // the second line, as a step of its own
  snap_size = 77;                // settings, layers and sets the file holds others of
  layers[5].shown = 0;
  layers[5].name = "kept";
  layer_list_names[3] = "List kept";
  cur_layer = 5;
  LayerSet set;
  set.name = "Mine";
  layer_set_append(set);
  const ElemHeader* first = elem_list_head;
  const ElemHeader* last = elem_list_tail;
  const auto saved = [] {
    char* buf = nullptr;
    std::size_t len = 0;
    std::FILE* f = open_memstream(&buf, &len);
    EXPECT_EQ(kavfile_write_drawing(f), 1);
    std::fclose(f);
    std::string bytes(buf, len);
    std::free(buf);
    return bytes;
  };
  const std::string before = saved();
  for (const ByteVec& body : cases) {
    SCOPED_TRACE(body.size());
    put_file(dir / "cut.kav", body);
    ui.calls.clear();
    ui.answers = {1};  // Yes, the modified drawing may go
    EXPECT_EQ(kavfile_load_drawing(1, (dir / "cut.kav").c_str()), 0);
    EXPECT_EQ(ui.calls_starting("error"),
              std::vector<std::string>{"error The file is damaged; the drawing was not loaded."});
    EXPECT_EQ(saved(), before);
    EXPECT_EQ(elem_list_head, first);
    EXPECT_EQ(elem_list_tail, last);
    EXPECT_EQ(elem_count(), 2);
    EXPECT_EQ(snap_size, 77);
    EXPECT_EQ(layers[5].shown, 0);
    EXPECT_STREQ(layers[5].name.c_str(), "kept");
    EXPECT_EQ(cur_layer, 5);
    EXPECT_EQ(drawing_file, dir / "current.kav");
    EXPECT_EQ(drawing_modified, 1);
    EXPECT_EQ(undo_used, 1);
  }
  // The undo history still belongs to the drawing: the step takes the second
  // line back.
  undo_step_back();
  EXPECT_EQ(elem_count(), 1);
  EXPECT_EQ(elem_list_head, first);
}

// A hand-made or old drawing whose settings hold values no dialog takes
// loads with each brought into its range (the nearest limit, or the usual
// value where none is near: a scale of 0, a value that is no number); the
// values that only make sense together (a line type's dashes and gaps, a
// sheet with its margins) are the defaults again as a whole. One note names
// the settings and what became of them.
TEST_F(LoadSave, SettingsOutsideTheirRangeLoadBroughtIntoItWithANote) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  Bytes file;
  file.append(kavw_header());
  file.chunk("PPEN", 113).u8(1).text("Minus", 80).f64(-1).f64(0.5).f64(2.0).f64(-0.5);
  file.chunk("PPEN", 113).u8(2).text("Huge", 80).f64(1e9).f64(0).f64(0).f64(0);
  file.chunk("PLIN", 138).u8(1).text("Neg", 80).f64(-3).u8(1).f64(-5).f64(nan).zeros(32);
  file.chunk("PMSC", 32).f64(0).i32(0).i32(0).i32(1).i32(0).i32(0).i32(0);
  file.chunk("PPR3", 324).f64(-10).f64(1e9).f64(0).f64(-1).f64(2000).f64(nan).f64(0.5);
  file.i32(0).i32(1).text("lp", 128).text("Default", 128).i32(0);
  file.chunk("PHP3", 1200).i32(0).i32(0).i32(0).f64(42).f64(0).f64(1e9).f64(0);
  file.zeros(256 * 4 + 128).i32(0);
  put_file(dir / "wild.kav", file.bytes());
  ASSERT_EQ(kavfile_load_drawing(1, (dir / "wild.kav").c_str()), 1);

  struct Case {
    const char* what;
    double loaded, expected;
  };
  const Case cases[] = {
      {"pen width -1", pens[1].width, 0.0},
      {"pen green 2", pens[1].g, 1.0},
      {"pen blue -0.5", pens[1].b, 0.0},
      {"pen red in range", pens[1].r, 0.5},
      {"pen width 1e9", pens[2].width, 10.0},
      {"line period -3: the built-in SHORTDASH", line_types[1].period, 4.0},
      {"dash -5", line_types[1].dash[0], 2.5},
      {"gap NaN", line_types[1].gap[0], 1.5},
      {"drawing scale 0", drawing_scale, 100.0},
      {"paper width -10: A4 again", print_settings.paper_width, 21.0},
      {"paper height 1e9", print_settings.paper_height, 29.7},
      {"print scale 0", print_settings.scale, 100.0},
      {"margin -1", print_settings.margin_left, 0.25},
      {"margin 2000", print_settings.margin_right, 0.25},
      {"margin NaN", print_settings.margin_top, 0.25},
      {"margin in range, with the others", print_settings.margin_bottom, 1.75},
      {"plot paper 42, with the 0 beside it", plot_settings.paper_width, 21.0},
      {"plot paper 0", plot_settings.paper_height, 29.7},
      {"plot scale 1e9", plot_settings.scale, 1e7},
      {"plot resolution 0", plot_settings.resolution, 0.00001},
  };
  for (const Case& c : cases) EXPECT_EQ(c.loaded, c.expected) << c.what;
  EXPECT_EQ(line_types[1].name, "SHORTDASH");
  EXPECT_EQ(line_types[1].pairs, 1);
  EXPECT_EQ(ui.calls_starting("error"),
            std::vector<std::string>{
                "error Line type 1, Print paper and margins, Plot paper size: set back to the defaults.\n"
                "Pen 1 width, Pen 1 colour, Pen 2 width, Drawing scale, Print scale, Plot scale, Plot "
                "resolution: brought into range."});
}

TEST_F(LoadSave, OlderFormatFileLoadsWhole) {
  // Written as the older writer did: a TEXT chunk whose size field counts
  // more bytes than it holds, then DIMC, PATT, ROOM, LIGT and LIGH.
  const std::string path = dir / "old.kav";
  put_file(path, file_bytes(fs::path(KAVRO_TEST_DATA_DIR) / "older_format.kav"));
  EXPECT_EQ(kavfile_load_drawing(1, path.c_str()), 1);
  std::vector<int> kinds;
  for (const ElemHeader* e : elements()) kinds.push_back(e->kind);
  EXPECT_EQ(kinds, (std::vector<int>{ELEM_TEXT, ELEM_DIM, ELEM_PATTERN, ELEM_PATTERN, ELEM_ROOM, ELEM_LIGHT,
                                     ELEM_LIGHT}));
  EXPECT_EQ(ui.calls_starting("error"), std::vector<std::string>{});
  EXPECT_EQ(dim_settings.accuracy, 1);  // the settings chunk after the last element
}

TEST_F(LoadSave, SaveWritesTheUnmarkedElementsAndClearsModified) {
  add_one_of_each_kind();
  elem_list_head->mark = 1;  // held by a running tool: not saved
  drawing_modified = 1;
  const std::string path = dir / "plan.kav";
  put_file(path + ".tmp", {'m', 'i', 'n', 'e'});  // the user's own file survives the save
  ui.paths = {path};
  EXPECT_EQ(kavfile_save_drawing(0), 1);
  EXPECT_EQ(
      ui.calls_starting("choose"),
      std::vector<std::string>{"choose Save Drawing... " + (dir / "current.kav") + " 1 path ./dat/draw/"});
  EXPECT_EQ(drawing_modified, 0);
  EXPECT_EQ(drawing_file, path);
  EXPECT_EQ(file_bytes(path), written_by(kavfile_write_drawing));
  EXPECT_EQ(file_bytes(path + ".tmp"), (ByteVec{'m', 'i', 'n', 'e'}));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"plan.kav", "plan.kav.tmp"}));
  drawing_reset();
  read_file_bytes(file_bytes(path));
  EXPECT_EQ(elem_count(), 11);

  ui.paths = {"cancel"};
  drawing_modified = 1;
  EXPECT_EQ(kavfile_save_drawing(0), 0);
  EXPECT_EQ(drawing_modified, 1);
}

TEST_F(LoadSave, FailedSaveKeepsTheOldFileAndTheModifiedDrawing) {
  open_drawing();
  // A folder that does not exist: nothing can be opened.
  ui.paths = {dir / "no/such/folder/plan.kav"};
  EXPECT_EQ(kavfile_save_drawing(0), 0);
  EXPECT_EQ(ui.calls_starting("error"),
            std::vector<std::string>{"error Cannot open file\n" + (dir / "no/such/folder/plan.kav") +
                                     "\nThe folder does not exist."});
  EXPECT_EQ(drawing_modified, 1);
  EXPECT_EQ(drawing_file, dir / "current.kav");

  // A target that cannot be replaced: a folder of that name.
  fs::create_directories(dir / "taken.kav/inside");
  ui.calls.clear();
  ui.paths = {dir / "taken.kav"};
  EXPECT_EQ(kavfile_save_drawing(0), 0);
  EXPECT_EQ(ui.calls_starting("error"),
            std::vector<std::string>{"error Cannot open file\n" + (dir / "taken.kav") +
                                     "\nThis is a folder, not a file."});
  EXPECT_EQ(drawing_modified, 1);
  EXPECT_TRUE(fs::is_directory(dir / "taken.kav/inside"));
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"taken.kav"});  // no temporary file left
}

TEST_F(LoadSave, BackupHoldsMarkedElementsAndLeavesTheDrawingModified) {
  drawing_file = dir / "plan.kav";
  elem_new_line(1, 0, 0, 0, 0, 1, 1);
  elem_new_line(2, 0, 0, 0, 0, 2, 2);
  elem_list_tail->mark = 1;                            // selected while the timer fires
  elem_new_line(LAYER_TEMP_SYMBOL, 0, 0, 0, 0, 3, 3);  // a symbol being placed is no part of it
  elem_list_tail->mark = 1;
  drawing_modified = 1;
  EXPECT_EQ(kavfile_save_drawing(1), 1);
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_EQ(drawing_modified, 1);
  EXPECT_EQ(drawing_file, dir / "plan.kav");
  EXPECT_FALSE(fs::exists(dir / "plan.kav"));
  drawing_reset();
  read_file_bytes(file_bytes(dir / "plan.kav.bak"));
  ASSERT_EQ(elem_count(), 2);
  EXPECT_EQ(elem_list_tail->layer, 2);

  drawing_file = dir / "gone/plan.kav";
  EXPECT_EQ(kavfile_save_drawing(1), 0);
  EXPECT_EQ(ui.calls_starting("error"),
            std::vector<std::string>{"error Cannot open Backup File\n" + (dir / "gone/plan.kav.bak") +
                                     "\nThe folder does not exist."});
}

// A drawing of n lines on layer 1, as the backup writes it, then an empty
// drawing again.
ByteVec backup_of_lines(int n) {
  for (int i = 0; i < n; ++i) elem_new_line(1, 0, 0, i, 0, i, 5);
  const ByteVec bytes = written_by(kavfile_write_backup);
  drawing_free();
  drawing_init();
  return bytes;
}

// Whether a lock on the file at path could be had now.
bool lock_is_free(const std::string& path) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool free = ::flock(fd, LOCK_EX | LOCK_NB) == 0;
  ::close(fd);
  return free;
}

// A failed save lets go of the file before it says so: another window may
// save it while the message is up.
TEST_F(LoadSave, AFailedSaveReleasesTheFileBeforeItsMessage) {
  static std::string target;
  static std::vector<bool> free_while_said;
  static void (*recorded)(const char*) = nullptr;
  target = dir / "plan.kav";
  free_while_said.clear();
  put_file(target, {'o', 'l', 'd'});
  UiTable checking = ::ui();
  recorded = checking.msgbox_error;
  checking.msgbox_error = [](const char* text) {
    free_while_said.push_back(lock_is_free(target));
    recorded(text);
  };
  const UiTable before = ui_install(checking);
  // A write that fails, and a write that is cancelled.
  EXPECT_EQ(kavfile_write_file(
                target, [](std::FILE*) { return 0; }, "Cannot open file", "Cannot write file"),
            0);
  ui.cancel_after_updates = 0;
  const LongWorkTiming timing = std::exchange(long_work_timing, LongWorkTiming{0, 0});
  EXPECT_EQ(kavfile_write_file(
                target,
                [](std::FILE* f) {
                  for (std::size_t i = 0; i < 1000 && long_work_step(i, 1000); ++i) std::fputc('x', f);
                  return 1;
                },
                "Cannot open file", "Cannot write file"),
            0);
  long_work_timing = timing;
  ui_install(before);
  EXPECT_EQ(free_while_said, (std::vector<bool>{true, true}));
  EXPECT_EQ(file_bytes(target), (ByteVec{'o', 'l', 'd'}));
}

// A save over the drawing's file that another program or window changed
// since this session opened or saved it asks first; Cancel keeps that
// file and the drawing modified.
TEST_F(LoadSave, SavingOverADrawingChangedOnDiskAsksFirst) {
  const std::string path = dir / "plan.kav";
  const ByteVec ours = backup_of_lines(3);
  const ByteVec same_size_other = backup_of_lines(3);
  struct Case {
    const char* what;
    std::function<void()> change;
    bool asked;
  };
  const Case cases[] = {
      {"unchanged", [] {}, false},
      {"rewritten in place, same size",
       [&] {
         std::fstream f(path, std::ios::in | std::ios::out | std::ios::binary);
         f.seekp(-1, std::ios::end);
         f.put('\x7f');
       },
       true},
      {"written longer", [&] { put_file(path, backup_of_lines(9)); }, true},
      {"replaced by another file",
       [&] {
         put_file(path + ".new", same_size_other);
         fs::rename(path + ".new", path);
       },
       true},
      {"removed", [&] { fs::remove(path); }, false},
  };
  for (const int answer : {2, 1}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (answer == 1 ? ", replace" : ", cancel"));
      kavfile_session_reset();
      put_file(path, ours);
      drawing_modified = 0;
      ASSERT_EQ(kavfile_load_drawing(1, path.c_str()), 1);
      // Our own save is seen too: the check is against the last one.
      ui.paths = {path};
      drawing_modified = 1;
      ASSERT_EQ(kavfile_save_drawing(0), 1);
      const ByteVec saved = file_bytes(path);
      c.change();
      const bool existed = fs::exists(path);
      const ByteVec on_disk = existed ? file_bytes(path) : ByteVec();
      elem_new_line(1, 0, 0, 0, 0, 7, 7);
      ui.calls.clear();
      ui.paths = {path};
      ui.answers = {answer};
      const int result = kavfile_save_drawing(0);
      const std::vector<std::string> asked = ui.calls_starting("ask The drawing was changed on disk");
      EXPECT_EQ(asked.size(), c.asked ? 1u : 0u);
      const bool written = !c.asked || answer == 1;
      EXPECT_EQ(result, written ? 1 : 0);
      EXPECT_EQ(drawing_modified, written ? 0 : 1);
      if (!written) {
        EXPECT_EQ(file_bytes(path), on_disk);
      } else {
        EXPECT_NE(file_bytes(path), saved);
        EXPECT_NE(file_bytes(path), on_disk);
      }
    }
  }
}

// Makes path's time of last change `seconds` after 2026-03-04 05:06:07 UTC.
void set_time(const fs::path& path, int seconds) {
  const auto at = std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} + std::chrono::hours(5) +
                  std::chrono::minutes(6) + std::chrono::seconds(7 + seconds);
  fs::last_write_time(path, fs::file_time_type::clock::from_sys(at));
}

// The files in folder whose bytes are bytes.
std::vector<std::string> files_holding(const fs::path& folder, const ByteVec& bytes) {
  std::vector<std::string> found;
  for (const std::string& name : names_in(folder))
    if (file_bytes(folder / name) == bytes) found.push_back(name);
  return found;
}

// A backup offered at start, or with its drawing, stays until the user opens
// or discards it: left for later, it is neither written over by the next
// backups nor forgotten, and the next session offers it again. The
// question says when the backup (and the drawing) was written.
TEST_F(LoadSave, AnOfferedBackupStaysUntilTheUserOpensOrDiscardsIt) {
  struct Answer {
    int answer;
    const char* what;
  };
  const Answer answers[] = {{1, "open"}, {2, "left for later"}, {0, "box closed"}, {3, "discard"}};
  for (const bool named : {false, true}) {
    const std::string file = dir / (named ? "plan.kav" : "Unnamed.kav");
    const std::string bak = file + ".bak";
    const std::string asked =
        named ? "ask This drawing has a backup with newer work than the drawing itself:\n" + bak +
                    "\nThe backup was written on 2026-03-04 05:08:07, the drawing on 2026-03-04 05:07:07.\n"
                    "Open the backup? [Open the backup] [Open the drawing] [Discard the backup]"
              : "ask A backup of a drawing that was not saved is there:\n" + bak +
                    "\nIt was written on 2026-03-04 05:08:07.\nOpen it? [Open the backup] [Not now] [Discard "
                    "the backup]";
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(named ? "named, " : "unnamed, ") + a.what);
      for (const std::string& name : names_in(dir.path())) fs::remove(dir / name);
      kavfile_session_reset();
      drawing_free();
      drawing_init();
      const ByteVec lost_work = backup_of_lines(94);
      if (named) {
        put_file(file, backup_of_lines(3));
        set_time(file, 60);
      }
      put_file(bak, lost_work);
      set_time(bak, 120);
      drawing_modified = 0;
      drawing_file = dir / "Unnamed.kav";
      ui.calls.clear();
      ui.answers = {a.answer};
      const int opened = named ? kavfile_load_drawing(1, file.c_str()) : kavfile_offer_start_backup();
      EXPECT_EQ(ui.calls_starting("ask"), std::vector<std::string>{asked});
      EXPECT_EQ(elem_count(), a.answer == 1 ? 94 : named ? 3 : 0);
      EXPECT_EQ(opened, named || a.answer == 1 ? 1 : 0);
      EXPECT_EQ(drawing_file, file);
      // Not asked again in this session; its backups begin.
      ui.calls.clear();
      drawing_modified = 0;
      EXPECT_EQ(named ? kavfile_load_drawing(1, file.c_str()) : kavfile_offer_start_backup(), named ? 1 : 0);
      EXPECT_TRUE(ui.calls_starting("ask").empty());
      elem_new_line(1, 0, 0, 0, 0, 1, 1);
      drawing_modified = 1;
      ASSERT_EQ(kavfile_save_drawing(1), 1) << ::testing::PrintToString(ui.calls);
      ASSERT_EQ(kavfile_save_drawing(1), 1) << ::testing::PrintToString(ui.calls);
      const std::vector<std::string> holding = files_holding(dir.path(), lost_work);
      EXPECT_EQ(holding.size(), a.answer == 2 || a.answer == 0 ? 1u : 0u)
          << ::testing::PrintToString(names_in(dir.path()));

      // The next session offers it again (after its own backup, newer).
      kavfile_session_reset();
      drawing_free();
      drawing_init();
      drawing_modified = 0;
      drawing_file = dir / "Unnamed.kav";
      ui.calls.clear();
      ui.answers = {2, 2, 2};
      if (named)
        kavfile_load_drawing(1, file.c_str());
      else
        kavfile_offer_start_backup();
      std::vector<std::string> offered_again;
      for (const std::string& name : holding)
        for (const std::string& q : ui.calls_starting("ask"))
          if (q.find("\n" + (dir / name) + "\n") != std::string::npos) offered_again.push_back(name);
      EXPECT_EQ(offered_again, holding) << ::testing::PrintToString(ui.calls_starting("ask"));
    }
  }
  // Nothing to offer: no question.
  for (const std::string& name : names_in(dir.path())) fs::remove(dir / name);
  kavfile_session_reset();
  drawing_file = dir / "Unnamed.kav";
  ui.calls.clear();
  EXPECT_EQ(kavfile_offer_start_backup(), 0);
  EXPECT_TRUE(ui.calls_starting("ask").empty());
}

// A backup the user was not offered is never written over: the first
// backup of the session keeps it aside under a name of its own, and the
// next session offers both, the newest first.
TEST_F(LoadSave, TheFirstBackupOfASessionKeepsAnUnofferedBackupAside) {
  drawing_file = dir / "Unnamed.kav";
  const ByteVec lost_work = backup_of_lines(94);
  put_file(dir / "Unnamed.kav.bak", lost_work);
  set_time(dir / "Unnamed.kav.bak", 0);
  elem_new_line(1, 0, 0, 0, 0, 1, 1);
  drawing_modified = 1;
  ASSERT_EQ(kavfile_save_drawing(1), 1) << ::testing::PrintToString(ui.calls);
  const std::vector<std::string> names = names_in(dir.path());
  ASSERT_EQ(names.size(), 2u);
  EXPECT_EQ(names[0], "Unnamed.kav.bak");
  EXPECT_EQ(names[1].rfind("Unnamed.kav.bak.", 0), 0u) << names[1];
  EXPECT_EQ(names[1].size(), std::string("Unnamed.kav.bak.XXXXXX").size());
  EXPECT_EQ(file_bytes(dir / names[1]), lost_work);
  // Later backups of the session go over its own.
  EXPECT_EQ(kavfile_save_drawing(1), 1);
  EXPECT_EQ(names_in(dir.path()), names);

  // The next session offers the newest, its own last one.
  kavfile_session_reset();
  drawing_free();
  drawing_init();
  drawing_modified = 0;
  ui.calls.clear();
  ui.answers = {1};
  EXPECT_EQ(kavfile_offer_start_backup(), 1);
  EXPECT_EQ(elem_count(), 1);
  EXPECT_EQ(ui.calls_starting("ask").size(), 1u);
  // Left for later, the newest is followed by the older one, kept aside.
  kavfile_session_reset();
  drawing_free();
  drawing_init();
  drawing_modified = 0;
  ui.calls.clear();
  ui.answers = {2, 1};
  EXPECT_EQ(kavfile_offer_start_backup(), 1);
  EXPECT_EQ(elem_count(), 94);
  EXPECT_EQ(ui.calls_starting("ask").size(), 2u);
}

// Opening a drawing whose backup holds newer work offers the backup, with
// the dates of both; one older than the drawing is not offered. Only the
// user's Discard removes it.
TEST_F(LoadSave, OpeningADrawingOffersItsNewerBackup) {
  const std::string path = dir / "plan.kav";
  put_file(path, backup_of_lines(3));
  const ByteVec backup = backup_of_lines(5);
  struct Case {
    int backup_time;  // seconds after the drawing's
    int answer;
    bool asked;
    int lines;
    int modified;
    const char* written;  // the backup, in UTC
  };
  const Case cases[] = {
      {60, 1, true, 5, 1, "05:08:47"}, {60, 2, true, 3, 0, "05:08:47"}, {1, 0, true, 3, 0, "05:07:48"},
      {60, 3, true, 3, 0, "05:08:47"}, {-60, 1, false, 3, 0, ""},       {0, 1, false, 3, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.backup_time) + " s, answer " + std::to_string(c.answer));
    kavfile_session_reset();
    put_file(dir / "plan.kav.bak", backup);
    set_time(path, 100);
    set_time(dir / "plan.kav.bak", 100 + c.backup_time);
    drawing_modified = 0;
    ui.calls.clear();
    ui.answers = {c.answer};
    EXPECT_EQ(kavfile_load_drawing(1, path.c_str()), 1);
    EXPECT_EQ(
        ui.calls_starting("ask"),
        c.asked
            ? std::vector<std::string>{"ask This drawing has a backup with newer work than the drawing "
                                       "itself:\n" +
                                       (dir / "plan.kav.bak") + "\nThe backup was written on 2026-03-04 " +
                                       c.written +
                                       ", the drawing on 2026-03-04 05:07:47.\nOpen the backup? [Open the "
                                       "backup] [Open the drawing] [Discard the backup]"}
            : std::vector<std::string>{});
    EXPECT_EQ(elem_count(), c.lines);
    EXPECT_EQ(drawing_modified, c.modified);
    EXPECT_EQ(drawing_file, path);
    EXPECT_EQ(fs::exists(dir / "plan.kav.bak"), c.answer != 3);
  }
}

// Two sessions on one drawing (two windows on it, or two unnamed drawings in
// one drawing folder) each keep their own backup: when both end without a
// save, the work of each is in a file and the next session offers both.
TEST_F(LoadSave, EachSessionHasABackupOfItsOwn) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "two windows on one drawing" : "two unnamed drawings");
    for (const std::string& name : names_in(dir.path())) fs::remove(dir / name);
    kavfile_session_reset();
    drawing_free();
    drawing_init();
    const std::string file = dir / (named ? "plan.kav" : "Unnamed.kav");
    if (named) {
      put_file(file, backup_of_lines(1));
      set_time(file, 0);
    }
    const ByteVec work_of_other = backup_of_lines(7);
    const ByteVec work_of_this = backup_of_lines(11);
    // The other session runs in a process of its own and is killed after
    // its second backup.
    int ready[2];
    int go[2];
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(go), 0);
    std::fflush(nullptr);
    const pid_t other = ::fork();
    ASSERT_GE(other, 0);
    if (other == 0) {
      char c = 0;
      drawing_file = file;
      for (int i = 0; i < 7; ++i) elem_new_line(1, 0, 0, i, 0, i, 5);
      drawing_modified = 1;
      for (int round = 0; round < 2; ++round) {
        if (kavfile_save_drawing(1) != 1 || ::write(ready[1], "r", 1) != 1 || ::read(go[0], &c, 1) != 1)
          ::_exit(1);
      }
      ::_exit(0);
    }
    char c = 0;
    ASSERT_EQ(::read(ready[0], &c, 1), 1);
    drawing_file = file;
    for (int i = 0; i < 11; ++i) elem_new_line(1, 0, 0, i, 0, i, 5);
    drawing_modified = 1;
    EXPECT_EQ(kavfile_save_drawing(1), 1) << ::testing::PrintToString(ui.calls);
    ASSERT_EQ(::write(go[1], "g", 1), 1);
    ASSERT_EQ(::read(ready[0], &c, 1), 1);  // the other session's next backup
    EXPECT_EQ(kavfile_save_drawing(1), 1) << ::testing::PrintToString(ui.calls);
    ::kill(other, SIGKILL);
    ASSERT_EQ(::waitpid(other, nullptr, 0), other);
    for (int fd : {ready[0], ready[1], go[0], go[1]}) ::close(fd);
    EXPECT_EQ(files_holding(dir.path(), work_of_other).size(), 1u)
        << ::testing::PrintToString(names_in(dir.path()));
    EXPECT_EQ(files_holding(dir.path(), work_of_this).size(), 1u)
        << ::testing::PrintToString(names_in(dir.path()));

    // This session ends too; the next one offers both, each once.
    kavfile_session_reset();
    drawing_free();
    drawing_init();
    drawing_modified = 0;
    drawing_file = dir / "Unnamed.kav";
    ui.calls.clear();
    ui.answers = {2, 2, 2};
    if (named)
      kavfile_load_drawing(1, file.c_str());
    else
      kavfile_offer_start_backup();
    std::set<std::string> offered;
    for (const std::string& q : ui.calls_starting("ask"))
      for (const ByteVec* work : {&work_of_other, &work_of_this})
        for (const std::string& name : files_holding(dir.path(), *work))
          if (q.find("\n" + (dir / name) + "\n") != std::string::npos) offered.insert(name);
    EXPECT_EQ(ui.calls_starting("ask").size(), 2u);
    EXPECT_EQ(offered.size(), 2u) << ::testing::PrintToString(ui.calls_starting("ask"));
  }
}

// Saved under another name, the drawing's work is in the new file: the
// backup this session wrote under the old name goes; a backup it never
// wrote stays (another session's, or one the user left for later).
TEST_F(LoadSave, SavingUnderAnotherNameRemovesOnlyTheSessionsOwnBackup) {
  drawing_file = dir / "Unnamed.kav";
  elem_new_line(1, 0, 0, 0, 0, 1, 1);
  drawing_modified = 1;
  ASSERT_EQ(kavfile_save_drawing(1), 1);
  ui.paths = {dir / "plan.kav"};
  ASSERT_EQ(kavfile_save_drawing(0), 1);
  EXPECT_EQ(names_in(dir.path()), std::vector<std::string>{"plan.kav"});
  // Saved again under its own name: its backup stays.
  ASSERT_EQ(kavfile_save_drawing(1), 1);
  ui.paths = {dir / "plan.kav"};
  ASSERT_EQ(kavfile_save_drawing(0), 1);
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"plan.kav", "plan.kav.bak"}));

  struct Case {
    const char* what;
    int answer;  // to the offer when the drawing is opened; -1 not opened
  };
  const Case cases[] = {{"never offered", -1}, {"left for later", 2}, {"offered, box closed", 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    kavfile_session_reset();
    drawing_free();
    drawing_init();
    put_file(dir / "other.kav", backup_of_lines(1));
    set_time(dir / "other.kav", 0);
    const ByteVec backup = backup_of_lines(2);
    put_file(dir / "other.kav.bak", backup);
    set_time(dir / "other.kav.bak", 60);
    drawing_file = dir / "other.kav";
    if (c.answer >= 0) {
      drawing_modified = 0;
      ui.answers = {c.answer};
      ASSERT_EQ(kavfile_load_drawing(1, (dir / "other.kav").c_str()), 1);
    }
    ui.paths = {dir / "third.kav"};
    ASSERT_EQ(kavfile_save_drawing(0), 1);
    EXPECT_EQ(file_bytes(dir / "other.kav.bak"), backup);
  }
}

TEST_F(LoadSave, HandOffFileHoldsTheMarkedElementsOnly) {
  Point3 v[3] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0, 1, 0, 0}};
  const int32_t sizes[1] = {3};
  const int32_t idx[3] = {0, 1, 2};
  elem_new_mesh(0, 0, 0, 3, 1, sizes, v, idx, "A", 0);
  elem_list_tail->mark = 1;
  elem_new_line(0, 0, 0, 0, 0, 1, 1);
  elem_new_mesh(0, 0, 0, 3, 1, sizes, v, idx, "B", 0);
  elem_list_tail->mark = 1;
  // Someone else's link at the hand-off name is replaced, never written through.
  const std::string path = dir / "gl.kav";
  put_file(dir / "victim", {'v'});
  fs::create_symlink(dir / "victim", path);
  EXPECT_EQ(kavfile_write_marked(path.c_str()), 1);
  EXPECT_EQ(file_bytes(dir / "victim"), ByteVec{'v'});
  const ByteVec file = file_bytes(path);
  EXPECT_EQ(hex(file, 0, 12), "4B 41 56 57 00 00 00 04 00 00 01 2C");
  EXPECT_EQ(hex(file, 12, 4), "4F 42 4A 33");
  drawing_reset();
  read_file_bytes(file);
  ASSERT_EQ(elem_count(), 2);
  EXPECT_EQ(elem_as<MeshElem>(elem_list_tail)->material, "B");

  EXPECT_EQ(kavfile_write_marked((dir / "no/folder/gl.kav").c_str()), 0);
  EXPECT_EQ(ui.calls_starting("error"),
            std::vector<std::string>{"error Cannot open file\n" + (dir / "no/folder/gl.kav") +
                                     "\nThe folder does not exist."});
}

}  // namespace

namespace {

// Writes a drawing past the size that shows the box into path: one mesh of
// a face of many corners. The drawing is emptied again.
void write_large_drawing(const std::string& path) {
  constexpr int N = 400000;
  std::vector<Point3> v;
  std::vector<int32_t> idx;
  for (int i = 0; i < N; ++i) {
    v.push_back({std::cos(i * 1e-5), std::sin(i * 1e-5), 0.0, 0});
    idx.push_back(i);
  }
  const int32_t sizes[1] = {N};
  elem_new_mesh(0, 1, 0, N, 1, sizes, v.data(), idx.data(), "Glas", 0);
  {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(kavfile_write_drawing(f), 1);
    std::fclose(f);
  }
  elem_free_all();
}

// The open drawing as a file would hold it.
std::string drawing_bytes() {
  char* buf = nullptr;
  std::size_t len = 0;
  std::FILE* f = open_memstream(&buf, &len);
  EXPECT_EQ(kavfile_write_drawing(f), 1);
  std::fclose(f);
  std::string bytes(buf, len);
  std::free(buf);
  return bytes;
}

}  // namespace

// A drawing large enough to take seconds loads under the wait box; its
// Cancel, at whichever look, leaves the drawing that was open as it was,
// byte for byte, with no word of damage.
TEST_F(LoadSave, ALargeDrawingLoadsUnderTheWaitBoxWhoseCancelKeepsTheOpenDrawing) {
  const std::string path = dir / "big.kav";
  write_large_drawing(path);
  ASSERT_GE(fs::file_size(path), FIO_PROGRESS_FROM);
  open_drawing();
  const auto saved = drawing_bytes;
  const std::string before = saved();
  const std::string name_before = drawing_file;
  for (const int cancel_at : {1, 2, 3, -1}) {
    SCOPED_TRACE(cancel_at);
    ui.calls.clear();
    ui.answers = {1};  // Yes, the modified drawing may go
    ui.cancel_after_updates = cancel_at;
    const int loaded = kavfile_load_drawing(1, path.c_str());
    EXPECT_EQ(ui.calls_starting("progress_open_cancel"),
              std::vector<std::string>{"progress_open_cancel Load Drawing..."});
    EXPECT_EQ(ui.calls_starting("progress_close").size(), 1u);
    EXPECT_TRUE(ui.calls_starting("error").empty());
    if (cancel_at > 0) {
      EXPECT_EQ(loaded, 0);
      EXPECT_EQ(static_cast<int>(ui.calls_starting("progress ").size()), cancel_at);
      EXPECT_TRUE(saved() == before) << "the open drawing is kept byte for byte";
      EXPECT_EQ(drawing_file, name_before);
      EXPECT_EQ(drawing_modified, 1);
    } else {
      EXPECT_EQ(loaded, 1);
      EXPECT_GE(ui.calls_starting("progress ").size(), 3u);
      EXPECT_EQ(elem_count(), 1);
      EXPECT_EQ(drawing_file, path);
    }
  }
  ui.cancel_after_updates = -1;
}

namespace {

// What the display keeps about every element, as made at a load: the
// elements it saw and the shares it showed; each look asks whether to go on.
int index_made = 0;
int index_saw_elements = -1;
bool index_of_drawing_read(bool (*go_on)(void*, double), void* data) {
  ++index_made;
  index_saw_elements = elem_count();
  for (const double share : {0.0, 0.5, 1.0})
    if (!go_on(data, share)) return false;
  return true;
}

std::vector<double> shares_shown(const std::vector<std::string>& updates) {
  std::vector<double> out;
  for (const std::string& u : updates) out.push_back(std::atof(u.c_str() + std::strlen("progress ")));
  return out;
}

}  // namespace

// The display's index of the drawing read is made under the load's box, on
// the last part of its bar, before the open drawing is let go: a Cancel
// there also keeps the open drawing byte for byte.
TEST_F(LoadSave, TheIndexOfTheDrawingReadIsMadeUnderTheLoadsBoxWhoseCancelKeepsTheOpenDrawing) {
  RedrawTable t = redraw();
  t.drawing_read = index_of_drawing_read;
  const RedrawTable previous = redraw_install(t);
  const std::string path = dir / "big.kav";
  write_large_drawing(path);
  index_made = 0;
  ui.answers = {1};
  ASSERT_EQ(kavfile_load_drawing(1, path.c_str()), 1);
  EXPECT_EQ(index_made, 1);
  EXPECT_EQ(index_saw_elements, 1) << "made for the drawing read";
  const std::vector<double> shares = shares_shown(ui.calls_starting("progress "));
  ASSERT_GE(shares.size(), 4u);
  EXPECT_TRUE(std::is_sorted(shares.begin(), shares.end())) << "the bar never goes back";
  EXPECT_LE(shares[shares.size() - 4], 0.8 + 1e-9);
  EXPECT_NEAR(shares[shares.size() - 3], 0.8, 1e-9);
  EXPECT_NEAR(shares[shares.size() - 2], 0.9, 1e-9);
  EXPECT_NEAR(shares.back(), 1.0, 1e-9);
  const int updates = static_cast<int>(shares.size());

  elem_free_all();
  open_drawing();
  const std::string before = drawing_bytes();
  const std::string name_before = drawing_file;
  for (const int cancel_at : {updates - 2, updates}) {
    SCOPED_TRACE(cancel_at);
    ui.calls.clear();
    ui.answers = {1};
    ui.cancel_after_updates = cancel_at;
    EXPECT_EQ(kavfile_load_drawing(1, path.c_str()), 0);
    EXPECT_EQ(ui.calls_starting("progress_close").size(), 1u);
    EXPECT_TRUE(ui.calls_starting("error").empty());
    EXPECT_TRUE(drawing_bytes() == before) << "the open drawing is kept byte for byte";
    EXPECT_EQ(drawing_file, name_before);
    EXPECT_EQ(drawing_modified, 1);
  }
  ui.cancel_after_updates = -1;
  redraw_install(previous);
}
