// Edit operations and the clipboard through the command loop: the tool and
// menu keys, the selection, the points, saving the drawing, undo; the saved
// files read back through the chunk dump.

#include <cairo.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "display/draw.h"
#include "display/redraw_changes.h"
#include "display/view.h"
#include "model/elem.h"
#include "model/settings.h"
#include "model/undo.h"
#include "model/xform.h"
#include "programs/kavdump.h"
#include "shell/cmd_dispatch.h"
#include "shell_fixture.h"
#include "support/temp_folder.h"

namespace {

using Lines = std::vector<std::string>;

class EditToolsLoopTest : public LoopWithViewTest {
 protected:
  void SetUp() override {
    LoopWithViewTest::SetUp();
    tmp_dir = dir.path().string() + "/";
  }

  // The LINE chunks of a saved file, from "p1.x=" on.
  static Lines line_points(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    EXPECT_FALSE(bytes.empty()) << file;
    std::istringstream dump(kavdump(reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size()));
    Lines out;
    for (std::string line; std::getline(dump, line);)
      if (line.rfind("LINE ", 0) == 0) out.push_back(line.substr(line.find("p1.x=")));
    return out;
  }

  TempFolder dir;
};

TEST_F(EditToolsLoopTest, MoveCopyAndPasteThenUndoThePaste) {
  elem_new_line(0, 0, 0, 0, 0, 1, 0);
  const std::string moved = dir / "moved.kav", pasted = dir / "pasted.kav", undone = dir / "undone.kav";
  ui.paths = {moved, pasted, undone};
  script.key("b_edit_move", &button_line).key("s_deffi_all").key("s_deffi_ok");
  script.click_world(1, 5, 5).click_world(1, 7, 5).key("z_enter").key("p_nop");
  script.key("p_file_save");
  script.key("p_symbol_copy").key("s_deffi_all").key("s_deffi_ok").click_world(1, 2, 0).key("z_enter");
  script.key("p_symbol_paste").click_world(1, 5, 5).key("z_enter").value("0");
  script.key("p_file_save").key("p_undo").key("p_file_save").key("p_file_quit");
  run_loop();

  EXPECT_EQ(line_points(moved), (Lines{"p1.x=2 p1.y=0 p2.x=3 p2.y=0"}));
  EXPECT_EQ(line_points(pasted), (Lines{"p1.x=2 p1.y=0 p2.x=3 p2.y=0", "p1.x=5 p1.y=5 p2.x=6 p2.y=5"}));
  EXPECT_EQ(line_points(undone), (Lines{"p1.x=2 p1.y=0 p2.x=3 p2.y=0"}));
  EXPECT_TRUE(std::filesystem::exists(dir / "sym.tmp"));
  EXPECT_EQ(button_log(), (Lines{"line off b_edit_move"}));
}

}  // namespace

namespace {

// The view's pixels and whether a full redraw of the drawing gives the same.
bool as_a_full_redraw_shows() {
  auto pixels = [] {
    cairo_surface_t* s = view_surface(0);
    const unsigned char* data = cairo_image_surface_get_data(s);
    std::vector<uint32_t> out;
    const int w = cairo_image_surface_get_width(s), h = cairo_image_surface_get_height(s);
    const int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        uint32_t v;
        std::memcpy(&v, data + y * stride + x * 4, 4);
        out.push_back(v & 0xFFFFFF);
      }
    return out;
  };
  const std::vector<uint32_t> shown = pixels();
  draw_all(DRAW_CLEAR);
  return shown == pixels();
}

// Undo and Redo of a move draw anew only where the moved line was and
// went: the longer line under it shows whole again, and no full redraw
// is made.
TEST_F(EditToolsLoopTest, UndoAndRedoDrawOnlyThePlacesTheyChange) {
  view_type = VIEW_PLAN;
  elem_new_line(0, 1, 0, -10, 4, 10, 4);
  elem_new_line(0, 2, 0, -5, 4, 5, 4);
  ElemHeader* moved = elem_list_tail;
  draw_all(DRAW_CLEAR);
  view_redraw_changes();
  moved->mark = 1;
  undo_record(UNDO_CHANGE, 0);
  xform_move_marked(1, -1.5, 0);
  moved->mark = 0;
  view_redraw_changes();
  for (const char* key : {"p_undo", "p_redo", "p_undo", "p_redo"}) {
    const uint32_t full = draw_full_count, places = draw_places_count;
    cmd_dispatch_p(key);
    EXPECT_EQ(draw_full_count, full) << key;
    EXPECT_EQ(draw_places_count, places + 1) << key;
    EXPECT_TRUE(as_a_full_redraw_shows()) << key;
  }
}

}  // namespace
