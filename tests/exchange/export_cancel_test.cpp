// Every export and the drawing's save as long work: past the moment the
// wait box shows how far the writing is, and its Cancel stops the writer,
// leaves the old file byte for byte with nothing beside it, and says that
// nothing was written.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "../display/input_fixture.h"
#include "building/gts_tools.h"
#include "display/view_commands.h"
#include "exchange/dxf_common.h"
#include "exchange/dxf_writer.h"
#include "exchange/hpgl_writer.h"
#include "exchange/lwo_writer.h"
#include "exchange/m3ds.h"
#include "exchange/pdf_writer.h"
#include "exchange/pov_export.h"
#include "exchange/ps_writer.h"
#include "exchange/svg_writer.h"
#include "export_fixture.h"
#include "model/files/load_save.h"
#include "model/long_work.h"
#include "model/settings.h"
#include "platform/work_pool.h"
#include "support/wall_fixture.h"

namespace {

namespace fs = std::filesystem;

constexpr const char* GLAS = "0.5\n0.6\n0.7\n0.8\n1.000000\n0.2\n0.3\n0\n0\n0.1\n0\n\n0\n1\n1\n0\n0\n0\n\n";
constexpr const char* OLD = "the old file\n";

// A box of 8 vertices and 6 quads of 1 x 2 x 3 from (x, y, 0).
void add_box(double x, double y) {
  std::vector<Point3> v;
  for (int k = 0; k < 8; ++k) v.push_back({x + (k & 1), y + 2.0 * ((k >> 1) & 1), 3.0 * (k >> 2), 0});
  const int32_t sizes[6] = {4, 4, 4, 4, 4, 4};
  const int32_t idx[24] = {0, 2, 3, 1, 4, 5, 7, 6, 0, 1, 5, 4, 2, 6, 7, 3, 0, 4, 6, 2, 1, 3, 7, 5};
  elem_new_mesh(0, 1, 0, 8, 6, sizes, v.data(), idx, "Glas", 0);
}

// One writer run as its command runs: the answers to its questions (all
// objects, graphics, perspective, ...) and the reference point clicks the
// LightWave export asks for.
struct Writer {
  const char* name;
  const char* suffix;
  std::deque<int> answers;
  int clicks;
  std::function<void()> run;
};

const std::vector<Writer>& writers() {
  static const std::vector<Writer> all = {
      {"EPS", ".eps", {1, 1}, 0, [] { eps_export(); }},
      {"PDF", ".pdf", {1, 1}, 0, [] { pdf_export(); }},
      {"SVG", ".svg", {1}, 0, [] { svg_export(); }},
      {"HPGL/2",
       ".plt",
       {2},
       0,
       [] {
         for (ElemHeader* e = elem_list_head; e; e = e->next) e->mark = 1;
         hpgl_plot_at(0, 0);
       }},
      {"DXF",
       ".dxf",
       {},
       0,
       [] {
         dxf_settings.export_mode = DXF_OUT_2D;
         dxf_export();
       }},
      {"DXF 3D",
       ".dxf",
       {},
       0,
       [] {
         dxf_settings.export_mode = DXF_OUT_3D;
         dxf_export();
       }},
      {"3DS", ".3ds", {1}, 0, [] { m3ds_export(); }},
      {"LightWave", ".lwo", {1}, 2, [] { lwo_export(); }},
      {"GTS", ".gts", {1}, 0, [] { cmd_p_file_export_gts(); }},
      {"POV-Ray", ".pov", {1, 1}, 0, [] { pov_export_file(); }},
      {"drawing", ".kav", {}, 0, [] { kavfile_save_drawing(0); }},
  };
  return all;
}

class ExportCancel : public InputTest {
 protected:
  void SetUp() override {
    InputTest::SetUp();
    snap_on = 0;
    saved_timing_ = long_work_timing;
    saved_dxf_ = dxf_settings;
    long_work_timing = LongWorkTiming{0, 0};
    dialog_path = base_dir = dir.path().string();
    export_path = import_path = dir.path().string() + "/";
    export_file = import_file = "";
    dxf_settings.export_scope = DXF_OBJECTS_ALL;
    dxf_settings.export_unit = DXF_UNIT_M;
    plot_settings.plotter_type = 1;
    dir.write("mat/Glas", GLAS);
  }
  void TearDown() override {
    long_work_timing = saved_timing_;
    dxf_settings = saved_dxf_;
    InputTest::TearDown();
  }

  // 300 lines, 300 boxes and 4 walls: more than a few looks of every
  // writer's loop.
  static void drawing() {
    for (int i = 0; i < 300; ++i) {
      elem_new_line(0, 0, 0, i, 0, i + 0.5, 1);
      add_box(i * 2.0, 10);
    }
    for (int i = 0; i < 4; ++i) new_axis_wall(0, 20 + 3 * i, 6, 20 + 3 * i, 0.12, "Glas");
  }

  // Runs the writer over the drawing that make builds (the walls and the
  // mesh, unless told) into a file named stem + the writer's suffix that
  // holds OLD; its contents after.
  std::string write(const Writer& w, void (*make)() = drawing, const std::string& stem = "out") {
    for (const std::string& name : files()) fs::remove(dir / name);
    drawing_free();
    make();
    const std::string path = (dir / (stem + w.suffix)).string();
    dir.write(stem + w.suffix, OLD);
    // The old contents come from outside, as from another program: the
    // save would rightly ask before replacing a file it saw otherwise, so
    // each run starts as a session that has not seen it yet.
    kavfile_session_reset();
    ui.calls.clear();
    ui.answers = w.answers;
    ui.paths = {path};
    for (int k = 0; k < w.clicks; ++k) script.click_world(1, 0, 0);
    testing::internal::CaptureStdout();
    w.run();
    testing::internal::GetCapturedStdout();
    return read_file(path);
  }

  // The names in the folder beside the material presets.
  std::vector<std::string> files() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir.path()))
      if (entry.path().filename() != "mat") names.push_back(entry.path().filename().string());
    return names;
  }

  TempFolder dir;

 private:
  LongWorkTiming saved_timing_;
  DxfSettings saved_dxf_;
};

TEST_F(ExportCancel, CancelInTheWaitBoxLeavesTheOldFileAndSaysNothingWasWritten) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const std::string name = std::string("out") + w.suffix;
    // Cancel at the second look, halfway through the work.
    ui.cancel_after_updates = 2;
    EXPECT_TRUE(write(w) == OLD) << "the old file is kept";
    EXPECT_EQ(files(), std::vector<std::string>{name}) << "nothing left beside the file";
    const auto opened = ui.calls_starting("progress_open_cancel");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "progress_open_cancel Writing " + name + "...");
    // The writer stopped at the Cancel: the box was not looked at again.
    EXPECT_EQ(ui.calls_starting("progress ").size(), 2u);
    EXPECT_EQ(ui.calls_starting("progress_close").size(), 1u);
    const auto errors = ui.calls_starting("error");
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "error Writing cancelled.\n" + (dir / name).string() + "\nNothing was written.");
    EXPECT_EQ(script.remaining(), 0u);
  }
}

// A Cancel at any look of the box, from the first to the last one before
// the new file takes the old one's place, stops the writer there: the old
// file stays byte for byte with nothing beside it, the box is not looked
// at again and the user is told that nothing was written. The last look
// comes after the rename: a Cancel then leaves the new file and says it
// was already written.
TEST_F(ExportCancel, ACancelAtEveryLookUpToTheRenameKeepsTheOldFile) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    const std::string name = std::string("out") + w.suffix;
    ui.cancel_after_updates = -1;
    const std::string whole = write(w);
    ASSERT_TRUE(whole != OLD);
    const std::size_t looks = ui.calls_starting("progress ").size();
    ASSERT_GE(looks, 3u);
    for (std::size_t n = 1; n <= looks; ++n) {
      SCOPED_TRACE("Cancel at look " + std::to_string(n) + " of " + std::to_string(looks));
      ui.cancel_after_updates = static_cast<int>(n);
      const std::string text = write(w);
      EXPECT_EQ(files(), std::vector<std::string>{name}) << "nothing left beside the file";
      EXPECT_EQ(ui.calls_starting("progress ").size(), n) << "the box is not looked at after the Cancel";
      EXPECT_EQ(ui.calls_starting("progress_close").size(), 1u);
      const auto errors = ui.calls_starting("error");
      const auto messages = ui.calls_starting("message");
      if (n < looks) {
        EXPECT_TRUE(text == OLD) << "the old file is kept";
        EXPECT_EQ(errors, std::vector<std::string>{"error Writing cancelled.\n" + (dir / name).string() +
                                                   "\nNothing was written."});
      } else {
        EXPECT_TRUE(text == whole) << "the new file is whole";
        EXPECT_TRUE(errors.empty());
        EXPECT_FALSE(messages.empty());
        if (!messages.empty()) {
          EXPECT_EQ(messages[0], "message Message: Cancel came too late: the file was already written.\n" +
                                     (dir / name).string());
        }
      }
    }
  }
  ui.cancel_after_updates = -1;
}

// The writers that pass their file on in pieces after their loop over the
// drawing (DXF copies its spooled sections, 3DS hands its meshes on as they
// are written) look at the box between the pieces: a Cancel pressed once
// a good part of the file is written keeps the old file all the same.
TEST_F(ExportCancel, ACancelWhileTheFileIsPassedOnInPiecesKeepsTheOldFile) {
  struct Case {
    const char* writer;
    void (*make)();
  };
  const Case cases[] = {
      {"DXF",
       [] {
         for (int i = 0; i < 12000; ++i) elem_new_line(0, 0, 0, i * 0.5, 0, i * 0.5 + 0.25, 1);
       }},
      {"3DS",
       [] {
         for (int i = 0; i < 4000; ++i) add_box(i * 2.0, (i % 7) * 3.0);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.writer);
    const Writer* w = nullptr;
    for (const Writer& each : writers())
      if (std::string(each.name) == c.writer) w = &each;
    ASSERT_NE(w, nullptr);
    const std::string name = std::string("big") + w->suffix;
    // Pressed once the file beside the old one holds a quarter of a megabyte.
    ui.cancel_after_updates = -1;
    ui.cancel_when = [this, &name] {
      std::uintmax_t beside = 0;
      for (const auto& entry : fs::directory_iterator(dir.path()))
        if (entry.is_regular_file() && entry.path().filename() != name) beside += entry.file_size();
      return beside >= (std::uintmax_t{1} << 18);
    };
    EXPECT_TRUE(write(*w, c.make, "big") == OLD) << "the old file is kept";
    ui.cancel_when = nullptr;
    EXPECT_EQ(files(), std::vector<std::string>{name}) << "nothing left beside the file";
    EXPECT_EQ(ui.calls_starting("error"),
              std::vector<std::string>{"error Writing cancelled.\n" + (dir / name).string() +
                                       "\nNothing was written."});
  }
}

// The walls of a 3D export become meshes for a moment first; a Cancel
// while they do leaves none of those meshes behind and the walls as they
// were.
TEST_F(ExportCancel, CancelWhileWallsBecomeMeshesLeavesNoMeshBehind) {
  for (const Writer& w : writers()) {
    const std::string name = w.name;
    if (name != "GTS" && name != "DXF 3D" && name != "3DS" && name != "LightWave") continue;
    SCOPED_TRACE(w.name);
    drawing_free();
    for (int i = 0; i < 300; ++i) new_axis_wall(0, 3 * i, 6, 3 * i, 0.12, "Glas");
    const std::size_t before = elements().size();
    const std::string path = (dir / (std::string("walls") + w.suffix)).string();
    dir.write(std::string("walls") + w.suffix, OLD);
    ui.calls.clear();
    ui.cancel_after_updates = 2;
    ui.answers = w.answers;
    ui.paths = {path};
    for (int k = 0; k < w.clicks; ++k) script.click_world(1, 0, 0);
    testing::internal::CaptureStdout();
    w.run();
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(read_file(path) == OLD);
    // The box looks every 64 walls: after the 64th and the 128th of 300.
    const std::vector<std::string> shown = {"progress 0.21", "progress 0.423333"};
    EXPECT_EQ(ui.calls_starting("progress "), shown);
    EXPECT_EQ(elements().size(), before);
    for (ElemHeader* e : elements()) {
      EXPECT_EQ(e->kind, ELEM_WALL);
      EXPECT_EQ(e->mark, 0);
    }
    // Said once: by the writer, or where the walls are made before the
    // file is opened.
    std::vector<std::string> said = ui.calls_starting("error");
    for (const std::string& m : ui.calls_starting("message")) said.push_back(m);
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find("Nothing was written."), std::string::npos);
    EXPECT_EQ(script.remaining(), 0u);
  }
}

// The page of a 2D export is measured on every core before the file is
// asked for: the box comes up and takes a Cancel while it is. The first look
// comes after a round of the measure, at most a 32nd of it; a look of the
// writing pass would come after 64 of the 604 elements.
TEST_F(ExportCancel, TheBoxComesUpWhileThePageIsMeasured) {
  struct Restore {
    ~Restore() { extents_parallel_min_elements = EXTENTS_PARALLEL_MIN_ELEMENTS; }
  } restore;
  extents_parallel_min_elements = 1;
  if (work_pool_threads() < 2) GTEST_SKIP() << "the page is measured on one thread, without rounds";
  for (const Writer& w : writers()) {
    const std::string suffix = w.suffix;
    if (suffix != ".svg" && suffix != ".eps" && suffix != ".pdf") continue;
    SCOPED_TRACE(w.name);
    ui.cancel_after_updates = 1;
    EXPECT_TRUE(write(w) == OLD);
    const auto shown = ui.calls_starting("progress ");
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_LE(std::stod(shown[0].substr(9)), 1.0 / 32);
    // Cancelled before the file was asked for.
    EXPECT_TRUE(ui.calls_starting("choose").empty());
    EXPECT_EQ(ui.calls_starting("message"),
              std::vector<std::string>{"message Message: Nothing was written."});
  }
}

// Without a Cancel the same writers write their files through the same
// box, which closes before anything else is shown.
TEST_F(ExportCancel, WithoutCancelTheBoxClosesAndTheFileIsWritten) {
  for (const Writer& w : writers()) {
    SCOPED_TRACE(w.name);
    ui.cancel_after_updates = -1;
    const std::string text = write(w);
    EXPECT_TRUE(text != OLD) << "the file is written";
    EXPECT_GT(text.size(), 1000u);
    EXPECT_EQ(ui.calls_starting("progress_open_cancel").size(), 1u);
    EXPECT_GE(ui.calls_starting("progress ").size(), 2u);
    EXPECT_EQ(ui.calls_starting("progress_close").size(), 1u);
    EXPECT_TRUE(ui.calls_starting("error").empty()) << ui.calls_starting("error")[0];
  }
}

// A drawing of one flat mesh of one face, a disc of 10,000 corners round
// (50, 50) with two neighbouring corners swapped, so that its outline
// crosses itself once: splitting that one face into triangles is the
// writer's long work. The disc is far from the origin, as sites are.
void add_one_big_face() {
  constexpr int N = 10000;
  std::vector<Point3> v;
  for (int i = 0; i < N; ++i) {
    const double a = 2 * 3.14159265358979323846 * i / N;
    v.push_back({5e5 + 10 * std::cos(a), 2e5 + 10 * std::sin(a), 3, 0});
  }
  std::swap(v[N / 2], v[N / 2 + 1]);
  std::vector<int32_t> idx(N);
  for (int i = 0; i < N; ++i) idx[static_cast<size_t>(i)] = i;
  const int32_t sizes[1] = {N};
  elem_new_mesh(0, 1, 0, N, 1, sizes, v.data(), idx.data(), "Glas", 0);
}

// The writers that split faces into triangles meet one face of many
// corners: the box shows how far the split of that one face is, and its
// Cancel stops it, leaving the old file and nothing beside it. (LightWave
// writes such a face whole.)
TEST_F(ExportCancel, TheSplitOfOneFaceOfManyCornersShowsItsProgressAndStopsAtCancel) {
  for (const Writer& w : writers()) {
    const std::string name = w.name;
    if (name != "GTS" && name != "DXF 3D" && name != "3DS" && name != "POV-Ray") continue;
    SCOPED_TRACE(w.name);
    const std::string file = std::string("disc") + w.suffix;
    const std::string path = (dir / file).string();
    for (const bool cancel : {false, true}) {
      SCOPED_TRACE(cancel ? "cancel" : "no cancel");
      ui.cancel_after_updates = cancel ? 2 : -1;
      write(w, add_one_big_face, "disc");
      EXPECT_EQ(ui.calls_starting("progress_open_cancel").size(), 1u);
      EXPECT_EQ(ui.calls_starting("progress_close").size(), 1u);
      // The bar moves on within the one element, and never back.
      std::vector<double> shown;
      for (const std::string& c : ui.calls_starting("progress ")) shown.push_back(std::stod(c.substr(9)));
      EXPECT_TRUE(std::is_sorted(shown.begin(), shown.end())) << testing::PrintToString(ui.calls);
      EXPECT_EQ(files(), std::vector<std::string>{file});
      if (cancel) {
        // Stopped at the Cancel: the box was not looked at again.
        EXPECT_EQ(shown.size(), 2u);
        EXPECT_TRUE(read_file(path) == OLD) << "the old file is kept";
        const auto errors = ui.calls_starting("error");
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_EQ(errors[0], "error Writing cancelled.\n" + path + "\nNothing was written.");
      } else {
        EXPECT_GE(shown.size(), 5u);
        if (!shown.empty()) {
          EXPECT_GE(shown.front(), 0.0);
          EXPECT_LE(shown.back(), 1.0);
          EXPECT_LT(shown.front(), shown.back());
        }
        EXPECT_TRUE(read_file(path) != OLD) << "the file is written";
        EXPECT_TRUE(ui.calls_starting("error").empty());
      }
      EXPECT_EQ(script.remaining(), 0u);
    }
  }
}

}  // namespace
