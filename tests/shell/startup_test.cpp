// Start-up without a display: the base folder, the drawing argument, the
// autobackup timer and its decision, and the main window's tables and texts.

#include "shell/gtk/startup.h"

#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <utility>

#include "display/wait.h"
#include "model/elem.h"
#include "model/files/load_save.h"
#include "model/layers.h"
#include "model/long_work.h"
#include "model/nls.h"
#include "model/settings.h"
#include "shell/cmd_keys.h"
#include "shell/fontchange.h"
#include "shell/mainwin_tables.h"
#include "shell/mainwin_text.h"
#include "support/model_fixture.h"
#include "support/recording_ui.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

// The base folder is the file's first line only if that line is complete and not empty. A trailing
// CR is dropped and a final "/" is added. Otherwise the fallback under home is used.
TEST(StartupBaseDir, FirstCompleteLineOrTheDefault) {
  const std::string home = "/home/u";
  const std::string fallback = "/home/u/KAVRO3/";
  struct Case {
    std::optional<std::string> file;
    std::string expected;
    bool said = false;  // a line on standard output says why the default is used
  };
  // 254 "a"s plus "/" makes 255 characters and is accepted. One more character is refused with a
  // message rather than cut.
  const Case cases[] = {
      {std::nullopt, fallback},
      {"/data/kb/\n", "/data/kb/"},
      {"/data/kb/\r\n", "/data/kb/"},
      {"/data/kb/\nsecond line\n", "/data/kb/"},
      {"/data/kb\n", "/data/kb/"},  // the folder ends in "/" either way
      {"/data/kb/", fallback},      // no complete line
      {"", fallback},
      {"\n/data/kb/\n", fallback},  // an empty first line names no folder
      {std::string(254, 'a') + "/\n", std::string(254, 'a') + "/"},
      {std::string(255, 'a') + "/\n", fallback, true},  // too long for a path: refused, not cut
  };
  for (const Case& c : cases) {
    // Output is captured per case so that only the refusal case prints.
    testing::internal::CaptureStdout();
    EXPECT_EQ(startup_base_dir(home, c.file), c.expected) << (c.file ? *c.file : "(no file)");
    EXPECT_EQ(!testing::internal::GetCapturedStdout().empty(), c.said);
  }
}

TEST(StartupBaseDir, ReadsTheUsersFile) {
  TempFolder home;
  // Without the file in HOME the default under home is returned.
  EXPECT_EQ(startup_read_base_dir(home.path().string()), home.path().string() + "/KAVRO3/");
  home.write(".kavro3/kavro.base", "/tmp/kb/\n");
  EXPECT_EQ(startup_read_base_dir(home.path().string()), "/tmp/kb/");
}

// Three outcomes: an empty string for no argument, an absolute path, or nullopt with a message
// when the path is too long. A relative name is made absolute against the current folder.
TEST(StartupArgument, AbsolutePathsOfAcceptableLength) {
  EXPECT_EQ(startup_drawing_argument(nullptr), std::string());
  EXPECT_EQ(startup_drawing_argument(""), std::string());
  EXPECT_EQ(startup_drawing_argument("/abs/plan.kav"), std::string("/abs/plan.kav"));
  EXPECT_EQ(startup_drawing_argument("plan.kav"), (fs::current_path() / "plan.kav").string());

  // "/" plus PATH_LEN-2 characters is PATH_LEN-1 characters, the longest accepted.
  std::string longest = "/" + std::string(PATH_LEN - 2, 'p');
  EXPECT_EQ(startup_drawing_argument(longest.c_str()), longest);
  const std::string too_long = longest + "x";
  testing::internal::CaptureStdout();
  EXPECT_EQ(startup_drawing_argument(too_long.c_str()), std::nullopt);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("too long"), std::string::npos);
}

TEST(StartupBackup, IntervalsBecomeSecondsWithinADay) {
  struct Case {
    int minutes;
    unsigned seconds;
  };
  // Zero and negative minutes give no timer. Otherwise the result is minutes times 60, capped at
  // one day: 1441 gives 86400, and INT_MAX gives the cap without overflow.
  for (Case c : {Case{0, 0}, Case{-5, 0}, Case{INT_MIN, 0}, Case{1, 60}, Case{5, 300}, Case{1440, 86400},
                 Case{1441, 86400}, Case{INT_MAX, 86400}})
    EXPECT_EQ(startup_backup_seconds(c.minutes), c.seconds) << c.minutes;
}

class StartupTimerTest : public ModelTest {
 protected:
  // Restores the interval, stops the timers and resets the file session, so each test starts from
  // the same state.
  void TearDown() override {
    backup_interval = 5;
    mainwin_stop();
    kavfile_session_reset();
    ModelTest::TearDown();
  }
};

// A setting of 0 minutes (or less) must not turn into a timer that writes the
// backup on every pass of the main loop.
TEST_F(StartupTimerTest, NoTimerForAnIntervalOfZero) {
  for (int minutes : {0, -1}) {
    backup_interval = minutes;
    mainwin_restart_autobackup();
    EXPECT_EQ(backup_timer_id, 0u) << minutes;
  }
  backup_interval = 2;
  mainwin_restart_autobackup();
  EXPECT_NE(backup_timer_id, 0u);
  // Restarting replaces the timer: the old source is gone from the default main context.
  const guint first = backup_timer_id;
  mainwin_restart_autobackup();
  EXPECT_NE(backup_timer_id, 0u);
  EXPECT_EQ(g_main_context_find_source_by_id(nullptr, first), nullptr) << "the old timer runs on";
  // Stopping clears both the backup timer and the hover timer.
  mainwin_stop();
  EXPECT_EQ(backup_timer_id, 0u);
  EXPECT_EQ(hover_timer_id, 0u);
}

TEST_F(StartupTimerTest, TheBackupIsWrittenOnlyForAChangedDrawing) {
  RecordingUi ui;
  TempFolder dir;
  drawing_file = (dir / "plan.kav").string();
  // The backup is written next to the drawing, with ".bak" appended to its name.
  const fs::path backup = dir / "plan.kav.bak";

  // The callback returns true in each case here, which for a GLib timeout keeps the timer running.
  EXPECT_TRUE(mainwin_on_autobackup(nullptr));
  EXPECT_FALSE(fs::exists(backup)) << "an unchanged drawing needs no backup";

  // Adding a line marks the drawing as modified.
  elem_new_line(0, 1, 0, 0, 0, 1, 1);
  ASSERT_EQ(drawing_modified, 1);
  autobackup = 0;
  EXPECT_TRUE(mainwin_on_autobackup(nullptr));
  EXPECT_FALSE(fs::exists(backup)) << "autobackup is off";

  autobackup = 1;
  EXPECT_TRUE(mainwin_on_autobackup(nullptr));
  EXPECT_TRUE(fs::exists(backup));
  EXPECT_EQ(drawing_modified, 1) << "a backup does not count as saving";
  // The drawing file itself is not written by a backup.
  EXPECT_FALSE(fs::exists(dir / "plan.kav"));
}

// A wait for a box's answer during which the backup timer fires once.
class TimerFiresInTheBox : public WaitBackend {
 public:
  explicit TimerFiresInTheBox(fs::path backup) : backup_(std::move(backup)) {}
  void run(int) override {
    EXPECT_TRUE(mainwin_on_autobackup(nullptr));
    EXPECT_FALSE(fs::exists(backup_)) << "written while the box waits";
    // Ends the nested wait that gui_run_nested_loop started.
    wait_end();
  }
  void end(int) override {}

 private:
  fs::path backup_;
};

// The backup timer never starts a backup (and its box) inside a long work
// or while a box waits for an answer: it would put its box over theirs and
// take their Cancel. The backup is written as soon as the last of them ends.
TEST_F(StartupTimerTest, TheBackupWaitsUntilLongWorkAndBoxesHaveEnded) {
  RecordingUi ui;
  TempFolder dir;
  drawing_file = (dir / "plan.kav").string();
  const fs::path backup = dir / "plan.kav.bak";
  elem_new_line(0, 1, 0, 0, 0, 1, 1);
  // One timer pass during which nothing may be written.
  const auto tick = [&] {
    EXPECT_TRUE(mainwin_on_autobackup(nullptr));
    EXPECT_FALSE(fs::exists(backup)) << "written inside the long work";
  };
  // Installs the box backend for one nested wait, then puts the previous backend back.
  const auto box = [&] {
    TimerFiresInTheBox in_box(backup);
    WaitBackend* before = wait_set_backend(&in_box);
    gui_run_nested_loop();
    wait_set_backend(before);
  };
  struct Case {
    const char* what;
    std::function<void()> run;
  };
  const Case cases[] = {
      {"a long work",
       [&] {
         // The timing is swapped for zero and restored at the end of the case.
         const LongWorkTiming timing = std::exchange(long_work_timing, LongWorkTiming{0, 0});
         LongWork work("Hidden lines...");
         tick();
         // The recording UI answers the first update with Cancel, so long_work_look returns false.
         ui.cancel_after_updates = 0;
         EXPECT_FALSE(long_work_look(1, 2));
         tick();
         EXPECT_TRUE(work.cancelled()) << "the Cancel pressed is kept";
         long_work_timing = timing;
       }},
      {"a box waiting for its answer", box},
      {"a box inside a long work",
       [&] {
         // Neither the tick during the box nor the end of the box writes the backup while the long
         // work still runs.
         LongWork work("Booleans...");
         box();
         EXPECT_FALSE(fs::exists(backup));
       }},
      {"long work inside a box",
       [&] {
         // Marks a box as waiting around the long work started inside it.
         LongWorkBoxWait waiting;
         LongWork work("Writing...");
         tick();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::remove(backup);
    // Undoes the 0 that the long-work case sets.
    ui.cancel_after_updates = -1;
    c.run();
    // The case has ended, but the deferred backup runs only from the main loop.
    EXPECT_FALSE(fs::exists(backup)) << "written before the main loop ran again";
    // Runs every ready main-loop source until none is left, which lets the deferred backup run.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
    EXPECT_TRUE(fs::exists(backup));
    EXPECT_EQ(drawing_modified, 1);
  }
  // Nothing waits: written at once.
  fs::remove(backup);
  EXPECT_TRUE(mainwin_on_autobackup(nullptr));
  EXPECT_TRUE(fs::exists(backup));
}

// The scale reads as the ratio it is: 1:N rounded to a whole number from 1
// up, and a detail drawn larger than true size as N:1 (with the decimals it
// needs), never 1:0.
TEST(MainwinTitle, FormatsWholeTextsAndTheScaleAsItsRatio) {
  const char* format = "KAVRO  File: %s  Layer: %s  Scale: %s";
  struct Case {
    double scale;
    const char* shown;
  };
  // A scale of 1 or more rounds to 1:N (99.6 gives 1:100, 1.4 gives 1:1). Below 1 the scale shows
  // as N:1 with N = 1/scale and up to three decimals: 0.4 gives 2.5:1 and 0.75 gives 1.333:1.
  const Case cases[] = {
      {99.6, "1:100"},  {100.0, "1:100"},    {50.0, "1:50"},      {1.4, "1:1"},      {1.0, "1:1"},
      {5000, "1:5000"}, {1e7, "1:10000000"}, {0.5, "2:1"},        {0.2, "5:1"},      {0.1, "10:1"},
      {0.4, "2.5:1"},   {1.0 / 3.0, "3:1"},  {0.0001, "10000:1"}, {0.75, "1.333:1"}, {1.0 / 24576, "24576:1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    std::string t = mainwin_title_format(format, "/d/a.kav", "Layer 0", c.scale);
    EXPECT_EQ(t, std::string("KAVRO  File: /d/a.kav  Layer: Layer 0  Scale: ") + c.shown);
  }
  // The longest path and layer name are shown whole.
  const std::string path = "/" + std::string(PATH_LEN - 2, 'p');
  // NAME_LEN-1 characters, the longest layer name.
  const std::string layer(NAME_LEN - 1, 'l');
  const std::string t = mainwin_title_format(format, path.c_str(), layer.c_str(), 1000);
  EXPECT_EQ(t, "KAVRO  File: " + path + "  Layer: " + layer + "  Scale: 1:1000");
  // A translated format with multi-byte UTF-8 text is filled the same way.
  EXPECT_EQ(mainwin_title_format("Datei: %s  Ebene: %s  Ma\xC3\x9F"
                                 "stab: %s",
                                 "x", "y", 0.5),
            "Datei: x  Ebene: y  Ma\xC3\x9Fstab: 2:1");
}

TEST(MainwinTables, EveryKeyIsOneTheCommandLoopKnows) {
  // A key is accepted when the command loop knows it or uses it only to end a wait.
  auto known = [](const char* key) { return cmd_key_known(key) || cmd_key_only_ends_wait(key); };
  int keys = 0;
  for (const ToolPage& page : mainwin_tool_pages())
    for (const PageItem& item : page.items)
      if (item.key) {
        ++keys;
        EXPECT_TRUE(known(item.key)) << item.key << " on page " << page.title;
      }
  for (const MenuItem& m : mainwin_menu_items())
    if (m.key) {
      ++keys;
      EXPECT_TRUE(known(m.key)) << m.key;
    }
  // The count keeps an empty table from passing the checks.
  EXPECT_GT(keys, 200);
}

TEST(MainwinTables, PagesAreWellFormed) {
  ASSERT_EQ(mainwin_tool_pages().size(), static_cast<std::size_t>(TOOL_PAGE_COUNT));
  for (const ToolPage& page : mainwin_tool_pages()) {
    // FRAME, ROW and GRID open a level and END closes one. The depth must never go below zero and
    // must be zero at the end of the page.
    int depth = 0;
    std::set<const int32_t*> radio_vars;
    for (const PageItem& item : page.items) {
      switch (item.kind) {
        case ItemKind::FRAME:
        case ItemKind::ROW:
        case ItemKind::GRID:
          ++depth;
          break;
        case ItemKind::END:
          --depth;
          EXPECT_GE(depth, 0) << page.title;
          break;
        case ItemKind::BUTTON:
        case ItemKind::PICTURE:
        case ItemKind::SIZE:
        case ItemKind::PRESET:
          // Items that run a command need a key. Toggles and radios need a variable.
          EXPECT_NE(item.key, nullptr) << page.title;
          break;
        case ItemKind::TOGGLE:
        case ItemKind::RADIO:
          EXPECT_NE(item.var, nullptr) << page.title;
          break;
        default:
          break;
      }
    }
    EXPECT_EQ(depth, 0) << page.title << ": a frame, row or table is not closed";
  }
  int depth = 0;
  for (const MenuItem& m : mainwin_menu_items())
    depth += m.kind == MenuKind::SUBMENU ? 1 : m.kind == MenuKind::END ? -1 : 0;
  EXPECT_EQ(depth, 0);
}

TEST(MainwinTables, PageNamesAndTheViewRule) {
  struct Case {
    const char* name;
    int page;
    bool keeps_view;
  };
  // Names match exactly, so "Line" is not found. Only "3d" and "edit" keep the view.
  const Case cases[] = {{"symbol", 0, false}, {"line", 1, false},    {"circle", 2, false},
                        {"wall", 3, false},   {"opening", 4, false}, {"dim", 5, false},
                        {"text", 6, false},   {"room", 7, false},    {"pattern", 8, false},
                        {"3d", 9, true},      {"unit", 10, false},   {"edit", 11, true},
                        {"Line", -1, false},  {"select", -1, false}, {"", -1, false}};
  for (const Case& c : cases) {
    EXPECT_EQ(mainwin_page_of(c.name), c.page) << c.name;
    EXPECT_EQ(mainwin_page_keeps_view(c.name), c.keeps_view) << c.name;
  }
  EXPECT_EQ(mainwin_page_of(nullptr), -1);
  // Every category button names a page.
  for (const CategoryButton& c : mainwin_categories()) EXPECT_GE(mainwin_page_of(c.name), 0) << c.name;
}

}  // namespace

namespace {

// The installation's style file is the one the font change writes, so the
// first start and a later font change read it alike.
TEST(StartupStyleFile, TheShippedFileIsWhatTheFontChangeWrites) {
  const std::string path = std::string(KAVRO_SOURCE_DIR) + "/kavro.gtkrc";
  const std::string font = gui_style_read_font(path);
  EXPECT_EQ(font, "Sans 10");
  // Read in binary, so the file must match the generated CSS byte for byte.
  std::ifstream in(path, std::ios::binary);
  const std::string text(std::istreambuf_iterator<char>(in), {});
  EXPECT_EQ(text, gui_style_css(font.c_str()));
}

}  // namespace
