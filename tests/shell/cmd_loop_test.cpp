/*
 * Tests the shell's command keys from the vocabulary tables through dispatch and the command loop.
 * The key checks cover family prefixes, uniqueness and which keys only end a wait. The dispatch
 * checks cover how keys without a handler are reported, how handler exceptions are caught, and how
 * cmd_post_key sets command_key and presses or releases the active b and f buttons. The loop
 * checks cover keys that arrive while a tool waits, quit and new-drawing questions, and the path
 * choosers. Most tests feed keys through the fixture's script into run_loop and compare the
 * recording UI's calls, logged as strings such as "prompt ..." or "ask ...".
 */
#include <cstring>
#include <functional>
#include <set>
#include <stdexcept>

#include "model/elem.h"
#include "model/files/load_save.h"
#include "model/layers.h"
#include "model/settings.h"
#include "shell/cmd_commands.h"
#include "shell/cmd_keys.h"
#include "shell/dlg_table.h"
#include "shell_fixture.h"

namespace {

using Lines = std::vector<std::string>;

// The lines of captured standard output.
Lines lines_of(const std::string& out) {
  // Splits on '\n' without keeping the separators, so "a\n\nb" gives "a", "" and "b", while a
  // trailing newline adds no empty last line and an empty string gives no lines.
  Lines lines;
  std::size_t start = 0;
  while (start < out.size()) {
    std::size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    // Stepping past the newline makes start equal size() after a final '\n', which ends the loop
    // there.
    start = end + 1;
  }
  return lines;
}

// Checks the key tables against each other: family keys, dispatcher rows, keys that only end a
// wait, and dialog keys.
TEST(CmdKeys, VocabularyIsWellFormedAndRowsUseIt) {
  std::set<std::string> all;
  for (char family : {'p', 'b', 'f', 's', 'z'}) {
    EXPECT_FALSE(cmd_keys(family).empty()) << family;
    for (const char* k : cmd_keys(family)) {
      // A key carries its family letter and an underscore as its first two characters, as in
      // "b_line_line" under 'b'.
      EXPECT_EQ(k[0], family) << k;
      EXPECT_EQ(k[1], '_') << k;
      EXPECT_LE(std::strlen(k), std::size_t(CMD_KEY_MAX)) << k;
      // One set serves all families, so a key listed under two families fails as well as one
      // listed twice in the same family.
      EXPECT_TRUE(all.insert(k).second) << "listed twice: " << k;
      // A key that a dispatcher handles must never count as one that merely ends a wait.
      EXPECT_FALSE(cmd_key_only_ends_wait(k)) << k;
    }
    std::set<std::string> rows;
    for (const CmdRow& r : cmd_rows(family)) {
      // Every row's key must be known to some dispatcher, so a row cannot hide a typo in its key.
      EXPECT_TRUE(cmd_key_known(r.key)) << "row for a key no dispatcher knows: " << r.key;
      EXPECT_TRUE(rows.insert(r.key).second) << "two rows for " << r.key;
      // An empty std::function here would throw std::bad_function_call when the key is run.
      EXPECT_TRUE(bool(r.run)) << r.key;
    }
  }
  // Wait-only keys are outside every dispatcher yet still end a wait.
  for (const char* k : cmd_keys_wait_only()) {
    EXPECT_FALSE(cmd_key_known(k)) << k;
    EXPECT_TRUE(cmd_key_only_ends_wait(k)) << k;
    EXPECT_LE(std::strlen(k), std::size_t(CMD_KEY_MAX)) << k;
  }
  // The dialog keys: whole, unique, apart from the dispatchers' keys, and
  // every row of the dialog dispatch is one of them.
  std::set<std::string> dialog;
  for (const char* k : cmd_keys_dialog()) {
    EXPECT_TRUE(dialog.insert(k).second) << "listed twice: " << k;
    // Each dialog key starts with "z_d_" or "z_c_", or is exactly "z_info_update".
    EXPECT_TRUE(std::strncmp(k, "z_d_", 4) == 0 || std::strncmp(k, "z_c_", 4) == 0 ||
                std::strcmp(k, "z_info_update") == 0)
        << k;
    EXPECT_LE(std::strlen(k), std::size_t(CMD_KEY_MAX)) << k;
    EXPECT_FALSE(cmd_key_known(k)) << k;
    EXPECT_TRUE(cmd_key_is_dialog(k)) << k;
    EXPECT_TRUE(cmd_key_only_ends_wait(k)) << k;
  }
  // The count is exact, so adding or removing a dialog key means changing this number.
  EXPECT_EQ(dialog.size(), 77u);
  // Each row of the dialog dispatch must name a key from the dialog list.
  for (const DlgRow& r : dlg_rows()) EXPECT_TRUE(cmd_key_is_dialog(r.key)) << r.key;

  EXPECT_TRUE(cmd_key_only_ends_wait("z_d_layer"));
  EXPECT_TRUE(cmd_key_only_ends_wait("z_c_textedit_apply"));
  EXPECT_TRUE(cmd_key_only_ends_wait("z_save_dim"));
  // "z_save_settings" has the z prefix but a dispatcher handles it, so it does not merely end a
  // wait.
  EXPECT_FALSE(cmd_key_only_ends_wait("z_save_settings"));  // a dispatcher's key
  EXPECT_FALSE(cmd_key_only_ends_wait("b_no_such_tool"));
  // A dialog key nobody knows is no longer taken for one.
  EXPECT_FALSE(cmd_key_only_ends_wait("z_d_no_such_dialog"));
  // Only dialog keys that are listed count, not anything with the "z_d_" prefix.
  EXPECT_FALSE(cmd_key_is_dialog("z_d_no_such_dialog"));
}

// Replaces every row's handler with a recorder and then scripts each key once, in table order, so
// that the run order must match the script order exactly.
TEST_F(ShellTest, EveryKeyWithARowRunsItsHandler) {
  Lines ran, expected;
  for (char f : families) {
    for (CmdRow& r : cmd_rows(f)) {
      std::string key = r.key;
      r.run = [&ran, key] {
        ran.push_back(key);
        // Only the replacement quit handler sets quit_requested, because without it the loop would
        // never end.
        if (key == "p_file_quit") quit_requested = 1;
      };
      // Quit is kept out of the row order and posted last, since ending the loop earlier would
      // leave later keys unread.
      if (key != "p_file_quit") {
        script.key(r.key);
        expected.push_back(key);
      }
    }
  }
  script.key("p_file_quit");
  expected.push_back("p_file_quit");

  testing::internal::CaptureStdout();
  run_loop();
  std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(ran, expected);
  // Empty output means that no key was reported as dropped.
  EXPECT_EQ(out, "");
  EXPECT_EQ(script.remaining(), 0u);
}

TEST_F(ShellTest, KeysWithoutHandlerAreDroppedWithOneLineEach) {
  // A key of the vocabulary whose handler is not built yet, if there is one.
  std::string unbuilt;
  // Takes the first key, in family order, that has no row; if every key has one, no extra case is
  // added.
  for (char f : families)
    for (const char* k : cmd_keys(f))
      if (!cmd_key_has_row(k) && unbuilt.empty()) unbuilt = k;
  struct Case {
    std::string key;
    bool reported;
  };
  // Unknown families and unknown keys print a line, while p_nop, bare "nop", mouse, dialog and
  // wait-only keys are dropped silently.
  std::vector<Case> cases = {
      {"x_unknown_family", true}, {"b_no_such_tool", true}, {"z_no_such_event", true},
      {"p_nop", false},           {"nop", false},           {"z_mb1", false},
      {"z_d_layer", false},       {"z_save_dim", false},    {"s_deffi_ok", false},
  };
  if (!unbuilt.empty()) cases.push_back({unbuilt, true});

  for (const Case& c : cases) {
    testing::internal::CaptureStdout();
    cmd_dispatch(c.key.c_str());
    Lines out = lines_of(testing::internal::GetCapturedStdout());
    if (c.reported) {
      // Exactly one line is printed, and it must contain the key itself.
      ASSERT_EQ(out.size(), 1u) << c.key;
      EXPECT_NE(out[0].find(c.key), std::string::npos) << out[0];
    } else {
      // The streamed out[0] is evaluated only when the check fails, which is when out is not
      // empty, so the index is in range.
      EXPECT_TRUE(out.empty()) << c.key << ": " << out[0];
    }
  }

  // Through the loop: an unknown key ends the wait and the loop prompts again.
  script.key("b_no_such_tool").key("p_file_quit");
  testing::internal::CaptureStdout();
  run_loop();
  testing::internal::GetCapturedStdout();
  // One prompt comes before the unknown key and one after it, which shows that the loop went on to
  // read the quit key.
  EXPECT_EQ(ui.calls_starting("prompt"), (Lines{"prompt Select function:", "prompt Select function:"}));
  EXPECT_TRUE(quit_requested);
}

// A handler that throws must not unwind through the toolkit's frames: the
// error is shown and the loop prompts for the next command.
TEST_F(ShellTest, AHandlerThatThrowsIsReportedAndTheLoopGoesOn) {
  // Each case swaps one row's handler for a throwing one and expects a single error call naming
  // the key.
  struct Case {
    const char* key;
    std::function<void()> run;
    std::string error;
  };
  const std::vector<Case> cases = {
      {"p_undo", [] { throw std::runtime_error("out of range"); },
       "error The command p_undo stopped with an unexpected error: out of range"},
      {"b_line_line", [] { throw 42; }, "error The command b_line_line stopped with an unexpected error: ?"},
  };
  for (const Case& c : cases) {
    // The row table is chosen by the key's first letter, its family.
    std::vector<CmdRow>& rows = cmd_rows(c.key[0]);
    // The copy is restored after the loop runs, so the throwing handler cannot leak into the next
    // case or into later tests.
    const std::vector<CmdRow> saved = rows;
    for (CmdRow& r : rows)
      if (std::string(r.key) == c.key) r.run = c.run;
    // Clearing the calls makes the error and prompt counts belong to this case only.
    ui.calls.clear();
    script.key(c.key).key("p_file_quit");
    run_loop();
    rows = saved;
    EXPECT_EQ(ui.calls_starting("error"), (Lines{c.error})) << c.key;
    // A second prompt shows that the loop survived the throw and read the quit key.
    EXPECT_EQ(ui.calls_starting("prompt").size(), 2u) << c.key;
    EXPECT_TRUE(quit_requested);
    // This reset lets the next case's run_loop start again.
    quit_requested = 0;
  }
}

// A dialog whose builder is not in yet: its button's key passes the dialog
// dispatch and the loop, and one line says it was dropped, as for an unbuilt
// tool. The menu's Scale and Settings, the Layers, snap and preset buttons,
// Render and Hidden and the start box's Change Font post such keys.
TEST_F(ShellTest, DialogKeysWithoutADialogSayTheyAreDroppedOnce) {
  // A dialog that has a row would open its builder, so only keys without one are expected to
  // print.
  auto has_dialog_row = [](const std::string& key) {
    for (const DlgRow& r : dlg_rows())
      if (key == r.key) return true;
    return false;
  };
  Lines expected;
  for (const char* k :
       {"z_d_scale", "z_d_settings", "z_d_dxf_in", "z_d_dxf_out", "z_d_printsetup", "z_d_plotsetup",
        "z_d_layer", "z_d_snap", "z_d_wall", "z_d_pov", "z_d_hlr", "z_d_font"}) {
    // Keys whose dialog was built are skipped, so the list shrinks as dialogs are added.
    if (has_dialog_row(k)) continue;
    script.key(k);
    // The line must match exactly, including the key, "no handler" and "dropped".
    expected.push_back(std::string("command key ") + k + ": no handler, dropped");
  }
  // Guards against a test that checks nothing once every listed dialog has a row.
  ASSERT_FALSE(expected.empty());
  script.key("p_file_quit");

  testing::internal::CaptureStdout();
  run_loop();
  EXPECT_EQ(lines_of(testing::internal::GetCapturedStdout()), expected);
  EXPECT_TRUE(quit_requested);

  // A closing key of a dialog that is not built cannot be posted by its
  // window, but says so all the same; a key with a row says nothing.
  for (auto [key, said] : {std::pair{"z_c_scale", true}, std::pair{"z_c_about", false}}) {
    testing::internal::CaptureStdout();
    // With no widget, cmd_post_key only stores the key in command_key, which is then dispatched
    // directly.
    cmd_post_key(nullptr, key);
    cmd_dispatch(command_key.c_str());
    // "z_c_scale" has no dialog row and prints one line; "z_c_about" has a row and prints nothing.
    EXPECT_EQ(lines_of(testing::internal::GetCapturedStdout()).size(), said ? 1u : 0u) << key;
  }
}

// The steps build on each other: each one starts from the buttons and command_key left by the step
// before it.
TEST_F(ShellTest, PostKeyActsByFamily) {
  struct Step {
    void* widget;
    const char* key;
    const char* posted;  // command_key afterwards
    std::string b, f;    // the active buttons afterwards
    Lines toggles;       // toggle operations of this step
  };
  // The trace runs as follows. Line presses b. Circle turns line off. Circle pressed again is
  // logged "on". Zoom sets f, and pan turns zoom off. z_def changes no button. s_alles releases f
  // and p_undo releases b. The unknown "x_other" leaves command_key at "p_undo".
  const Step steps[] = {
      {&button_line, "b_line_line", "b_line_line", "line", "none", {}},
      {&button_circle, "b_circle_circle", "b_circle_circle", "circle", "none", {"line off b_line_line"}},
      {&button_circle, "b_circle_circle", "b_circle_circle", "circle", "none", {"circle on b_circle_circle"}},
      {&button_zoom, "f_zoom", "f_zoom", "circle", "zoom", {}},
      {&button_pan, "f_pan", "f_pan", "circle", "pan", {"zoom off f_zoom"}},
      {nullptr, "z_def", "z_def", "circle", "pan", {}},
      {nullptr, "s_alles", "s_alles", "circle", "none", {"pan off f_pan"}},
      {nullptr, "p_undo", "p_undo", "none", "none", {"circle off b_circle_circle"}},
      {nullptr, "x_other", "p_undo", "none", "none", {}},
  };
  for (const Step& s : steps) {
    // The log is cleared each step, so toggles holds only this step's operations.
    button_log().clear();
    cmd_post_key(s.widget, s.key);
    EXPECT_STREQ(command_key.c_str(), s.posted) << s.key;
    EXPECT_EQ(name_of(active_b_button.widget), s.b) << s.key;
    EXPECT_EQ(name_of(active_f_button.widget), s.f) << s.key;
    EXPECT_EQ(button_log(), s.toggles) << s.key;
  }
}

// Forgetting a button clears only the group that holds it; the f group keeps zoom.
TEST_F(ShellTest, DestroyedButtonLeavesItsGroup) {
  cmd_post_key(&button_line, "b_line_line");
  cmd_post_key(&button_zoom, "f_zoom");
  mainwin_forget_button(&button_line);
  EXPECT_EQ(active_b_button.widget, nullptr);
  EXPECT_EQ(active_f_button.widget, &button_zoom);
  button_log().clear();
  mainwin_release_b_button();
  // Releasing the emptied b group must log no toggle, since the forgotten widget is no longer
  // referenced.
  EXPECT_TRUE(button_log().empty());  // the destroyed widget is not touched
}

TEST_F(ShellTest, ProgramKeyWhileAToolWaitsEndsTheToolAndRunsNext) {
  Lines log;
  // The fake tools record the key that ends them, as in "Start point: cancelled by p_file_new".
  set_row("b_line_line", [&log] { fake_tool("Start point:", log); });
  set_row("s_alles", [&log] { log.push_back("extents"); });
  set_row("z_def", [&log] { log.push_back("remember view"); });
  // One element lets elem_count show that the new drawing ran; clearing drawing_modified keeps
  // p_file_new from asking.
  elem_new_line(0, 0, 0, 0, 0, 1, 0);
  drawing_modified = 0;

  script.key("b_line_line", &button_line)
      .key("z_mb1")
      .key("s_alles")
      .key("z_def")
      .key("p_file_new")
      .key("p_file_quit");
  run_loop();

  // The tool takes z_mb1 as its point; s_alles and z_def run their own handlers while it keeps
  // waiting; p_file_new ends the tool and then runs.
  EXPECT_EQ(
      log, (Lines{"Start point: point", "extents", "remember view", "Start point: cancelled by p_file_new"}));
  EXPECT_EQ(elem_count(), 0);  // the new-drawing command ran
  EXPECT_EQ(drawing_file, std::string(draw_path.view()) + "Unnamed.kav");
  EXPECT_EQ(button_log(), (Lines{"line off b_line_line"}));
  EXPECT_EQ(active_b_button.widget, nullptr);
  // The tool's prompt appears four times while it waits, and "Select function:" appears only at
  // the start and after the tool ends.
  EXPECT_EQ(ui.calls_starting("prompt"),
            (Lines{"prompt Select function:", "prompt Start point:", "prompt Start point:",
                   "prompt Start point:", "prompt Start point:", "prompt Select function:"}));
  EXPECT_TRUE(quit_requested);
}

TEST_F(ShellTest, ToolKeyWhileAToolWaitsStartsTheNewToolWithoutPrompting) {
  Lines log;
  set_row("b_line_line", [&log] { fake_tool("Start point:", log); });
  set_row("b_circle_circle", [&log] { fake_tool("Center:", log); });

  // The button widgets are passed so that post_key presses them and the button log records the
  // changes.
  script.key("b_line_line", &button_line)
      .key("b_circle_circle", &button_circle)
      .key("b_circle_circle", &button_circle)  // pressed again: restarts, stays pressed
      .key("p_nop")                            // Escape
      .key("p_file_quit");
  run_loop();

  // No "Select function:" comes between the tools, because a tool key ends the waiting tool and
  // starts directly.
  EXPECT_EQ(ui.calls_starting("prompt"),
            (Lines{"prompt Select function:", "prompt Start point:", "prompt Center:", "prompt Center:",
                   "prompt Select function:"}));
  EXPECT_EQ(log, (Lines{"Start point: cancelled by b_circle_circle", "Center: cancelled by b_circle_circle",
                        "Center: cancelled by p_nop"}));
  // The repeated circle press is logged "on" rather than released, and Escape (p_nop) releases it.
  EXPECT_EQ(button_log(),
            (Lines{"line off b_line_line", "circle on b_circle_circle", "circle off b_circle_circle"}));
  EXPECT_EQ(active_b_button.widget, nullptr);
}

TEST_F(ShellTest, EscapeCancelsNestedRequestsBackToTheLoop) {
  Lines log;
  // A tool whose first point starts a sub-request, as a snap or value prompt does.
  set_row("b_line_line", [&] {
    ::ui().mainwin_set_prompt("Start point:");
    // The outer request waits for its own key; only a click goes on to the nested request.
    std::string key = cmd_wait_key();
    if (key != "z_mb1") return;
    fake_tool("2nd Element:", log);
    // Records that p_nop is still pending after the inner request returns, so the outer one is
    // expected to give up as well.
    log.push_back("outer request ends, pending " + std::string(pending_command.c_str()));
  });

  script.key("b_line_line", &button_line).key("z_mb1").key("p_nop").key("p_file_quit");
  testing::internal::CaptureStdout();
  run_loop();
  std::string out = testing::internal::GetCapturedStdout();

  EXPECT_EQ(log, (Lines{"2nd Element: cancelled by p_nop", "outer request ends, pending p_nop"}));
  EXPECT_EQ(ui.calls_starting("prompt").back(), "prompt Select function:");
  EXPECT_EQ(active_b_button.widget, nullptr);
  // The loop consumed the pending p_nop before prompting again.
  EXPECT_TRUE(cmd_pending_empty());
  EXPECT_EQ(out, "");  // "p_nop" is dropped silently
}

TEST_F(ShellTest, LoopStartsAtTheExtentsAndViewKeysStepTheScale) {
  script.key("s_maplus").key("z_scrollup").key("z_scrollup").key("s_komplett").key("p_file_quit");
  run_loop();
  // The first two labels show 1:500 before any key. Then s_maplus gives 1:1000, the z_scrollup
  // keys give 1:500 and 1:333, and s_komplett returns to 1:500.
  EXPECT_EQ(ui.calls_starting("scale_label"),
            (Lines{"scale_label  1:500 ", "scale_label  1:500 ", "scale_label  1:1000 ",
                   "scale_label  1:500 ", "scale_label  1:333 ", "scale_label  1:500 "}));
}

TEST_F(ShellTest, ViewCommandReleasesTheViewToolButton) {
  Lines ran;
  set_row("s_maplus", [&ran] { ran.push_back("scale up"); });
  cmd_post_key(&button_zoom, "f_zoom");
  button_log().clear();
  // The view dispatcher runs the handler and releases the pressed f button.
  cmd_dispatch_s("s_maplus");
  EXPECT_EQ(ran, Lines{"scale up"});
  EXPECT_EQ(button_log(), Lines{"zoom off f_zoom"});

  // The tool dispatcher keeps the button of a tool that ended by another tool.
  set_row("b_line_line", [] {});
  cmd_post_key(&button_line, "b_line_line");
  // A pending tool key means the tool ended by another tool, so its button stays pressed.
  pending_command = "b_circle_circle";
  cmd_dispatch_b("b_line_line");
  EXPECT_EQ(active_b_button.widget, &button_line);
  // Any other pending key, here p_undo, releases the b button when the tool returns.
  pending_command = "p_undo";
  cmd_dispatch_b("b_line_line");
  EXPECT_EQ(active_b_button.widget, nullptr);
}

TEST_F(ShellTest, QuitAsksOnlyWhenModified) {
  struct Case {
    bool modified;
    std::vector<int> answers;  // 1 Quit, 2 Cancel, 3 Save, 0 closed
    std::size_t asks;          // questions before the loop ends
    int saves;
  };
  // For {true, {2, 1}, 2, 0}, the first quit asks and is cancelled, then the second quit asks and
  // is answered Quit. For {true, {3}, 1, 1}, Save clears drawing_modified, so the following quit
  // ends without asking.
  const Case cases[] = {
      {false, {}, 0, 0},    {true, {1}, 1, 0}, {true, {2, 1}, 2, 0},
      {true, {0, 1}, 2, 0}, {true, {3}, 1, 1},  // saved, so the second quit asks nothing
  };
  for (const Case& c : cases) {
    ui.calls.clear();
    ui.answers.assign(c.answers.begin(), c.answers.end());
    int saves = 0;
    set_row("p_file_save", [&saves] {
      ++saves;
      drawing_modified = 0;
    });
    drawing_modified = c.modified;
    // The script is rebuilt each case so that keys left from an earlier case cannot carry over;
    // prompt_shown lets it read the last prompt.
    script = ScriptedWait{};
    script.prompt_shown = [this] { return ui.last_prompt; };
    // Posts one quit per answer, and at least one when nothing is asked.
    for (std::size_t i = 0; i < std::max<std::size_t>(c.answers.size(), 1); ++i) script.key("p_file_quit");
    // After a save the first quit does not end the loop, so one more quit is needed.
    if (c.saves) script.key("p_file_quit");

    run_loop();

    EXPECT_TRUE(quit_requested);
    EXPECT_EQ(script.remaining(), 0u);
    auto asks = ui.calls_starting("ask");
    ASSERT_EQ(asks.size(), c.asks);
    if (!asks.empty()) {
      EXPECT_EQ(asks[0],
                "ask Drawing is altered and not saved!\nReally quit without saving? [Quit] [Cancel] [Save] "
                "focus 3");
    }
    EXPECT_EQ(saves, c.saves);
  }
}

TEST_F(ShellTest, QuitAnsweredCancelKeepsTheLoopWaiting) {
  drawing_modified = 1;
  ui.answers = {2};
  script.key("p_file_quit");
  try {
    // cmd_loop is called directly: after Cancel it waits again, and the empty script throws
    // WaitScriptDry naming the prompt shown.
    cmd_loop();
    // Reached only if the loop returned, which Cancel must not cause.
    FAIL() << "the loop must go on after Cancel";
  } catch (const WaitScriptDry& e) {
    EXPECT_NE(std::string(e.what()).find("Select function:"), std::string::npos) << e.what();
  }
  EXPECT_FALSE(quit_requested);
}

TEST_F(ShellTest, NewDrawing) {
  struct Case {
    bool modified;
    int answer;
    bool emptied;
  };
  // Answer 1 (Yes) empties the drawing; 2 (Cancel) and 0 (closed) keep it; an unmodified drawing
  // is emptied without asking.
  const Case cases[] = {{false, 0, true}, {true, 1, true}, {true, 2, false}, {true, 0, false}};
  for (const Case& c : cases) {
    elem_free_all();
    // The line sits on layer 3, so layers[3].count shows that the layer counts were reset too.
    elem_new_line(3, 0, 0, 0, 0, 1, 1);
    cur_layer = 3;
    group_counter = 7;
    drawing_file = "/home/u/KAVRO3/draw/house.kav";
    drawing_modified = c.modified;
    ui.calls.clear();
    ui.answers = {c.answer};

    cmd_p_file_new();

    EXPECT_EQ(ui.calls_starting("ask").size(), c.modified ? 1u : 0u);
    if (c.emptied) {
      EXPECT_EQ(elem_count(), 0);
      // A name the user can save under at once, as after the start.
      EXPECT_EQ(drawing_file, std::string(draw_path.view()) + "Unnamed.kav");
      EXPECT_EQ(drawing_modified, 0);
      EXPECT_EQ(group_counter, 0);
      EXPECT_EQ(layers[3].count, 0);
      EXPECT_EQ(ui.calls_starting("title").size(), 1u);
    } else {
      EXPECT_EQ(elem_count(), 1);
      EXPECT_EQ(drawing_file, "/home/u/KAVRO3/draw/house.kav");
      EXPECT_EQ(drawing_modified, 1);
      EXPECT_EQ(group_counter, 7);
      EXPECT_TRUE(ui.calls_starting("title").empty());
    }
  }
  ui.calls.clear();
  drawing_modified = 1;
  ui.answers = {2};
  cmd_p_file_new();
  // The question offers two buttons, and the focus goes to the second one.
  EXPECT_EQ(ui.calls_starting("ask"),
            Lines{"ask Drawing is altered and not saved!\nReally delete all? [Yes] [Cancel] focus 2"});
}

TEST_F(ShellTest, PathChoosers) {
  struct Case {
    const char* key;
    std::string chooser;  // the chooser call
    std::string result;
    FixedText<PATH_LEN>* setting;
    // Null means that choosing the folder changes no file name.
    std::string (*file)();  // the file name that follows the folder, or null
    const char* entry;
  };
  const Case cases[] = {
      {"p_path_draw", "choose Drawing path /home/u/KAVRO3/draw/ 2", "/data/plans/", &draw_path,
       [] { return drawing_file; }, "draw"},
      {"p_path_sym", "choose Symbol path ", "/data/sym/", &symbol_path,
       [] { return std::string(symbol_save_file.view()); }, "sym"},
      {"p_path_dxf", "choose DXF path ", "/data/dxf/", &import_path,
       [] { return std::string(import_file.view()); }, "dxf"},
      {"p_path_export", "choose Export path /home/u/KAVRO3/export/ 2", "/data/out/", &export_path,
       [] { return std::string(export_file.view()); }, "export"},
      {"p_path_dia", "choose Dialog path ", "/data/dia/", &dialog_path, nullptr, "dia"},
      {"p_pov_out", "choose Save Image  1", "/tmp/scene.png", &pov_settings.output_file, nullptr, "pov"},
      {"p_ray_out", "choose Save Image /home/u/KAVRO3/export/ 1", "/tmp/ray.pic", &rad_settings.output_file,
       nullptr, "ray"},
  };
  for (const Case& c : cases) {
    // Each key is tried with a refusal ("cancel"), a valid path, and a 300-character name.
    for (const std::string& result : {std::string("cancel"), c.result, std::string(300, 'x')}) {
      // Reset because some choosers open at these folders, and an earlier case may have changed
      // them.
      draw_path = "/home/u/KAVRO3/draw/";
      export_path = "/home/u/KAVRO3/export/";
      ui.calls.clear();
      ui.paths = {result};
      std::string setting_before = c.setting ? std::string(c.setting->view()) : "";
      std::string file_before = c.file ? c.file() : "";

      cmd_dispatch_p(c.key);

      auto chooser = ui.calls_starting("choose");
      ASSERT_EQ(chooser.size(), 1u) << c.key;
      // Only the start of the chooser call is compared, so any trailing text is ignored.
      EXPECT_EQ(chooser[0].substr(0, c.chooser.size()), c.chooser) << c.key;
      // Only the valid path is taken; the other two results leave the setting and the file name
      // unchanged.
      bool taken = result == c.result;
      if (c.setting) {
        EXPECT_EQ(c.setting->view(), taken ? result : setting_before) << c.key;
      }
      if (c.file) {
        EXPECT_EQ(c.file(), taken ? result : file_before) << c.key;
      }
      Lines expected_entry;
      if (taken) expected_entry.push_back("path_entry " + std::string(c.entry) + " " + result);
      EXPECT_EQ(ui.calls_starting("path_entry"), expected_entry) << c.key;
      // An error is shown only when the chosen result is at least PATH_LEN characters long.
      EXPECT_EQ(ui.calls_starting("error").size(), result.size() >= PATH_LEN ? 1u : 0u) << c.key;
    }
  }
}

}  // namespace
