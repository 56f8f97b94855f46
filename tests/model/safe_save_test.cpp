// Saving where a plain rename would go wrong: through symbolic links, over a
// file with several names or another owner, into a folder where no new file
// can be made; the messages of a failed save; and the temporary files of
// killed writes, removed when the user opens their folder.

#include <fcntl.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <initializer_list>
#include <optional>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "model/file_test_util.h"
#include "model/files/fio.h"
#include "model/files/kavfile.h"
#include "model/files/load_save.h"
#include "model/files/prefs.h"
#include "model/files/preset_files.h"
#include "model/nls.h"
#include "model/settings.h"
#include "platform/process.h"
#include "platform/temp_folder.h"
#include "support/model_fixture.h"
#include "support/recording_ui.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t NOBODY = 65534;
constexpr gid_t NOGROUP = 65534;

bool running_as_root() { return ::geteuid() == 0; }

// The user the folder tests write as: "nobody" when the tests run as root
// (root may write anywhere), else the user who runs them.
uid_t plain_uid() { return running_as_root() ? NOBODY : ::getuid(); }
gid_t plain_gid() { return running_as_root() ? NOGROUP : ::getgid(); }

// The plain user's home folder while a test runs (where its program keeps
// its recovery copies).
std::string plain_home;

// Runs body in a child process as the plain user and returns what it
// returned ("child failed ..." when it could not run). The child gets a
// temporary folder of its own, as the program of that user would.
std::string as_plain_user(const std::function<std::string()>& body, rlim_t file_size_limit = RLIM_INFINITY) {
  int out[2];
  if (::pipe(out) != 0) return "child failed: pipe";
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid < 0) return "child failed: fork";
  if (pid == 0) {
    ::close(out[0]);
    if (running_as_root() &&
        (::setgroups(0, nullptr) != 0 || ::setgid(NOGROUP) != 0 || ::setuid(NOBODY) != 0))
      ::_exit(3);
    if (file_size_limit != RLIM_INFINITY) {
      // The signal a write past the limit raises is left as any process
      // starts with it: the writer itself must keep it from ending the
      // program.
      ::signal(SIGXFSZ, SIG_DFL);
      const rlimit limit{file_size_limit, file_size_limit};
      if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) ::_exit(4);
    }
    temp_folder_remove();  // the parent's folder is not this user's
    if (!plain_home.empty()) ::setenv("HOME", plain_home.c_str(), 1);
    const std::string said = body();
    temp_folder_remove();
    for (std::size_t done = 0; done < said.size();) {
      const ssize_t n = ::write(out[1], said.data() + done, said.size() - done);
      if (n <= 0) break;
      done += static_cast<std::size_t>(n);
    }
    ::_exit(0);
  }
  ::close(out[1]);
  std::string said;
  char buf[4096];
  ssize_t n;
  while ((n = ::read(out[0], buf, sizeof buf)) > 0) said.append(buf, static_cast<std::size_t>(n));
  ::close(out[0]);
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return "child failed with status " + std::to_string(status) + ": " + said;
  return said;
}

// The German texts of the messages below, as the shipped table has them.
const char* german_text(const char* key) {
  const std::string_view k(key);
  if (k == "Cannot write file") return "Datei kann nicht geschrieben werden";
  if (k == "The file size limit of this session was reached.")
    return "Die Grenze für die Dateigröße dieser Sitzung wurde erreicht.";
  return key;
}

ByteVec bytes_of(const std::string& s) { return ByteVec(s.begin(), s.end()); }

// A write of text through the same function the drawing save uses.
int write_text(const std::string& path, const std::string& text) {
  static std::string pending;
  pending = text;
  return kavfile_write_file(
      path,
      [](std::FILE* f) -> int { return std::fwrite(pending.data(), 1, pending.size(), f) == pending.size(); },
      "Cannot open file", "Cannot write file");
}

std::string errors(const RecordingUi& ui) {
  std::string out;
  for (const std::string& c : ui.calls_starting("error")) out += c + "|";
  return out;
}

// What a save returned, then the messages it showed (the save has run by
// the time the messages are read).
std::string outcome(int result, const RecordingUi& ui) { return std::to_string(result) + errors(ui); }

class SafeSave : public ModelTest {
 protected:
  void SetUp() override {
    ModelTest::SetUp();
    // The plain user of the folder tests must reach the test's folder.
    fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_exec | fs::perms::others_exec);
    // Each user's program keeps its recovery copies in its home folder.
    const char* home = std::getenv("HOME");
    kept_home_ = home ? std::optional<std::string>(home) : std::nullopt;
    fs::permissions(homes.path(), fs::perms(0711));
    fs::create_directories(homes.path() / "root");
    ::setenv("HOME", (homes.path() / "root").c_str(), 1);
    plain_home = (homes.path() / "plain").string();
    fs::create_directories(plain_home);
    if (::chown(plain_home.c_str(), plain_uid(), plain_gid()) != 0 && running_as_root())
      ADD_FAILURE() << "chown";
  }
  std::optional<std::string> kept_home_;
  // A folder the plain user may write into, or not.
  fs::path folder(const std::string& name, bool writable) {
    const fs::path p = dir.path() / name;
    fs::create_directories(p);
    if (::chown(p.c_str(), plain_uid(), plain_gid()) != 0 && running_as_root()) ADD_FAILURE() << "chown";
    fs::permissions(p, writable ? fs::perms::all : fs::perms(0555));
    return p;
  }
  // A file of the plain user, which that user may write.
  std::string plain_file(const fs::path& p, const std::string& text) {
    put_file(p, bytes_of(text));
    if (::chown(p.c_str(), plain_uid(), plain_gid()) != 0 && running_as_root()) ADD_FAILURE() << "chown";
    fs::permissions(p, fs::perms(0644));
    return p.string();
  }
  void TearDown() override {
    std::error_code ec;
    for (const auto& e : fs::recursive_directory_iterator(dir.path(), ec))
      if (e.is_directory(ec)) fs::permissions(e.path(), fs::perms::all, ec);
    if (kept_home_)
      ::setenv("HOME", kept_home_->c_str(), 1);
    else
      ::unsetenv("HOME");
    plain_home.clear();
    ModelTest::TearDown();
  }
  TempDir dir;
  TempDir homes;
  RecordingUi ui;
};

// A drawing opened through a link is saved into the file the link names:
// the link stays a link, whatever form it has.
TEST_F(SafeSave, SavesThroughLinksWriteWhereTheLinksEnd) {
  struct Case {
    const char* what;
    std::string link;                                        // the name the user opened
    std::vector<std::pair<std::string, std::string>> links;  // link -> what it holds
    std::string real;                                        // where the drawing is
    bool real_exists;
  };
  const std::string d = dir.path().string();
  const Case cases[] = {
      {"relative link into another folder",
       "link.kav",
       {{"link.kav", "real/house.kav"}},
       "real/house.kav",
       true},
      {"absolute link", "abs.kav", {{"abs.kav", d + "/real/abs-house.kav"}}, "real/abs-house.kav", true},
      {"link to a link", "a.kav", {{"a.kav", "b.kav"}, {"b.kav", "real/chain.kav"}}, "real/chain.kav", true},
      {"relative link inside a linked folder",
       "sub/up.kav",
       {{"sub/up.kav", "../real/up.kav"}},
       "real/up.kav",
       true},
      {"link to a drawing not yet saved",
       "new.kav",
       {{"new.kav", "real/new-house.kav"}},
       "real/new-house.kav",
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    fs::create_directories(dir.path() / "real");
    fs::create_directories(dir.path() / "sub");
    if (c.real_exists) put_file(dir.path() / c.real, bytes_of("old"));
    for (const auto& [link, target] : c.links) fs::create_symlink(target, dir.path() / link);
    ASSERT_EQ(write_text(dir / c.link, "new"), 1) << errors(ui);
    for (const auto& [link, target] : c.links) {
      EXPECT_TRUE(fs::is_symlink(dir.path() / link)) << link << " was replaced";
      EXPECT_EQ(fs::read_symlink(dir.path() / link).string(), target);
    }
    EXPECT_EQ(file_bytes(dir.path() / c.real), bytes_of("new"));
    for (const auto& e : fs::recursive_directory_iterator(dir.path()))
      EXPECT_EQ(e.path().filename().string().find(".kavro-"), std::string::npos)
          << e.path() << " left behind";
    for (const auto& [link, target] : c.links) fs::remove(dir.path() / link);
    fs::remove(dir.path() / c.real);
  }

  // Links that go round in a circle name no file: the save says so and
  // changes nothing.
  fs::create_symlink("loop2.kav", dir.path() / "loop1.kav");
  fs::create_symlink("loop1.kav", dir.path() / "loop2.kav");
  ui.calls.clear();
  EXPECT_EQ(write_text(dir / "loop1.kav", "new"), 0);
  EXPECT_EQ(errors(ui), "error Cannot open file\n" + (dir / "loop1.kav") +
                            "\nThe name leads through too many symbolic links.|");
  EXPECT_TRUE(fs::is_symlink(dir.path() / "loop1.kav"));
}

// In a folder anyone may write to, such as /tmp, a link another user put
// there is not followed: nobody can lead a save to the saving user's files.
TEST_F(SafeSave, ALinkOfAnotherUserInASharedFolderIsNotFollowed) {
  if (!running_as_root()) GTEST_SKIP() << "a link of another user needs the tests to run as root";
  const fs::path shared = dir.path() / "shared";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms(01777));
  const std::string victim = dir / "victim.kav";
  put_file(victim, bytes_of("mine"));
  const std::string link = (shared / "plan.kav").string();
  fs::create_symlink(victim, link);
  ASSERT_EQ(::lchown(link.c_str(), NOBODY, NOGROUP), 0);
  EXPECT_EQ(write_text(link, "new"), 0);
  EXPECT_EQ(errors(ui), "error Cannot open file\n" + link + "\nYou have no permission to write there.|");
  EXPECT_EQ(file_bytes(victim), bytes_of("mine"));
  EXPECT_TRUE(fs::is_symlink(link));

  // The user's own link there is followed.
  ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
  ui.calls.clear();
  EXPECT_EQ(write_text(link, "new"), 1) << errors(ui);
  EXPECT_EQ(file_bytes(victim), bytes_of("new"));
}

// The same for such a link among the folders of the path, at any depth,
// and when the user's own link leads through it.
TEST_F(SafeSave, ALinkOfAnotherUserAmongTheFoldersIsNotFollowed) {
  if (!running_as_root()) GTEST_SKIP() << "a link of another user needs the tests to run as root";
  const fs::path shared = dir.path() / "shared";
  fs::create_directories(shared);
  fs::permissions(shared, fs::perms(01777));
  const fs::path priv = dir.path() / "priv";
  fs::create_directories(priv / "sub");
  const std::string link = (shared / "ld").string();
  fs::create_symlink(priv, link);
  ASSERT_EQ(::lchown(link.c_str(), NOBODY, NOGROUP), 0);
  fs::create_symlink(shared / "ld/plan.kav", dir.path() / "mine.kav");
  fs::create_symlink("ld/sub", shared / "mine-too");  // root's own link, through the other one
  const std::string paths[] = {
      link + "/plan.kav",
      link + "/sub/plan.kav",
      (dir / "mine.kav"),
      (shared / "mine-too/plan.kav").string(),
  };
  for (const std::string& path : paths) {
    SCOPED_TRACE(path);
    ui.calls.clear();
    EXPECT_EQ(write_text(path, "new"), 0);
    EXPECT_EQ(errors(ui), "error Cannot open file\n" + path + "\nYou have no permission to write there.|");
  }
  EXPECT_EQ(names_in(priv), std::vector<std::string>{"sub"});
  EXPECT_TRUE(names_in(priv / "sub").empty());

  // The user's own link there is followed.
  ASSERT_EQ(::lchown(link.c_str(), 0, 0), 0);
  ui.calls.clear();
  EXPECT_EQ(write_text(link + "/sub/plan.kav", "new"), 1) << errors(ui);
  EXPECT_EQ(file_bytes(priv / "sub/plan.kav"), bytes_of("new"));
}

// The drawing's own save, as the user does it: open the link, Save.
TEST_F(SafeSave, TheDrawingSavedThroughALinkStaysWhereTheLinkPoints) {
  put_file(dir.path() / "real/house.kav", written_by(kavfile_write_drawing));
  fs::create_symlink("real/house.kav", dir.path() / "link.kav");
  ASSERT_EQ(kavfile_load_drawing(1, (dir / "link.kav").c_str()), 1);
  elem_new_line(0, 1, 0, 0, 0, 3, 4);
  drawing_modified = 1;
  ui.paths = {dir / "link.kav"};
  ASSERT_EQ(kavfile_save_drawing(0), 1) << errors(ui);
  EXPECT_TRUE(fs::is_symlink(dir.path() / "link.kav"));
  EXPECT_EQ(drawing_file, dir / "link.kav");
  EXPECT_EQ(file_bytes(dir.path() / "real/house.kav"), written_by(kavfile_write_drawing));
  EXPECT_EQ(names_in(dir.path() / "real"), std::vector<std::string>{"house.kav"});
}

// A file with more names than one keeps them all: each shows the new
// contents, and no copy of the old ones stays.
TEST_F(SafeSave, AFileWithSeveralNamesKeepsThem) {
  fs::create_directories(dir.path() / "other");
  put_file(dir.path() / "plan.kav", bytes_of("old contents"));
  fs::create_hard_link(dir.path() / "plan.kav", dir.path() / "same.kav");
  fs::create_hard_link(dir.path() / "plan.kav", dir.path() / "other/plan-copy.kav");
  ::chmod((dir / "plan.kav").c_str(), 0640);
  ASSERT_EQ(write_text(dir / "plan.kav", "new"), 1) << errors(ui);
  for (const char* name : {"plan.kav", "same.kav", "other/plan-copy.kav"}) {
    EXPECT_EQ(file_bytes(dir.path() / name), bytes_of("new")) << name;
    EXPECT_TRUE(fs::equivalent(dir.path() / name, dir.path() / "plan.kav")) << name;
  }
  EXPECT_EQ(fs::hard_link_count(dir.path() / "plan.kav"), 3u);
  EXPECT_EQ(fs::status(dir.path() / "plan.kav").permissions() & fs::perms::all, fs::perms(0640));
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"other", "plan.kav", "same.kav"}));

  // A write that fails part way leaves every name with the old contents.
  {
    FioSafeWriter w(dir / "same.kav");
    ASSERT_NE(w.stream(), nullptr);
    std::fputs("half of a new fi", w.stream());
    std::fflush(w.stream());
    w.abandon(ENOSPC);
    EXPECT_EQ(w.failure_message("Cannot write file"),
              "Cannot write file\n" + (dir / "same.kav") + "\nThere is no space left on the disk.");
  }
  {
    FioSafeWriter w(dir / "plan.kav");
    ASSERT_NE(w.stream(), nullptr);
    std::fputs("dropped without commit", w.stream());
  }
  for (const char* name : {"plan.kav", "same.kav", "other/plan-copy.kav"})
    EXPECT_EQ(file_bytes(dir.path() / name), bytes_of("new")) << name;
  EXPECT_EQ(names_in(dir.path()), (std::vector<std::string>{"other", "plan.kav", "same.kav"}));
}

// A save keeps the file's owner, group and mode, also where the saving
// user may not give the new file that owner.
TEST_F(SafeSave, TheFileKeepsItsOwnerGroupAndMode) {
  if (!running_as_root()) GTEST_SKIP() << "files of another owner need the tests to run as root";
  const std::string path = dir / "plan.kav";
  put_file(path, bytes_of("old"));
  ASSERT_EQ(::chown(path.c_str(), NOBODY, NOGROUP), 0);
  ASSERT_EQ(::chmod(path.c_str(), 0604), 0);
  ASSERT_EQ(write_text(path, "new"), 1) << errors(ui);
  struct stat st;
  ASSERT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, NOBODY);
  EXPECT_EQ(st.st_gid, NOGROUP);
  EXPECT_EQ(st.st_mode & 07777, 0604u);
  EXPECT_EQ(file_bytes(path), bytes_of("new"));

  // Root's file that the group may write, saved by "nobody" of that group
  // in a folder it may write: the file stays root's.
  const fs::path shared = folder("shared", true);
  const std::string team_file = (shared / "team.kav").string();
  put_file(team_file, bytes_of("old"));
  ASSERT_EQ(::chown(team_file.c_str(), 0, NOGROUP), 0);
  ASSERT_EQ(::chmod(team_file.c_str(), 0664), 0);
  EXPECT_EQ(as_plain_user([&] { return outcome(write_text(team_file, "new"), ui); }), "1");
  ASSERT_EQ(::stat(team_file.c_str(), &st), 0);
  EXPECT_EQ(st.st_uid, 0u);
  EXPECT_EQ(st.st_gid, NOGROUP);
  EXPECT_EQ(st.st_mode & 07777, 0664u);
  EXPECT_EQ(file_bytes(team_file), bytes_of("new"));
  EXPECT_EQ(names_in(shared), std::vector<std::string>{"team.kav"});
}

// A drawing the user may write in a folder where no file can be made is
// saved in place, with no word more than any save, and nothing left over.
TEST_F(SafeSave, AWritableFileInAReadOnlyFolderIsSaved) {
  const fs::path locked = folder("locked", false);
  fs::permissions(locked, fs::perms::all);
  const std::string path = plain_file(locked / "plan.kav", "old drawing");
  fs::permissions(locked, fs::perms(0555));
  const std::string said = as_plain_user([&] {
    const int saved = write_text(path, "new drawing, longer than the old one");
    std::string leftovers;
    for (const auto& e : fs::directory_iterator(temp_folder()))
      leftovers += e.path().filename().string() + " ";
    return outcome(saved, ui) + leftovers;
  });
  EXPECT_EQ(said, "1");
  EXPECT_EQ(file_bytes(path), bytes_of("new drawing, longer than the old one"));
  EXPECT_EQ(names_in(locked), std::vector<std::string>{"plan.kav"});
  EXPECT_EQ(fs::status(path).permissions() & fs::perms::all, fs::perms(0644));

  // A write that fails there puts the old contents back and says why.
  const std::string big(64 * 1024, 'x');
  const std::string failed = as_plain_user([&] { return outcome(write_text(path, big), ui); }, 4096);
  EXPECT_EQ(failed,
            "0error Cannot write file\n" + path + "\nThe file size limit of this session was reached.|");
  EXPECT_EQ(file_bytes(path), bytes_of("new drawing, longer than the old one"));
  EXPECT_EQ(names_in(locked), std::vector<std::string>{"plan.kav"});
}

// Where the old contents of a file written in place cannot be copied (the
// recovery folder full, or past the session's file size limit), the
// message names that folder: the drawing's own disk may have room.
TEST_F(SafeSave, AFailedCopyOfTheOldContentsNamesItsFolder) {
  const fs::path locked = folder("locked", false);
  fs::permissions(locked, fs::perms::all);
  const std::string path = plain_file(locked / "plan.kav", std::string(8000, 'o'));
  fs::permissions(locked, fs::perms(0555));
  const std::string said = as_plain_user([&] { return outcome(write_text(path, "new"), ui); }, 4096);
  EXPECT_EQ(said, "0error Cannot open file\n" + path +
                      "\nThe file size limit of this session was reached.\n" +
                      "The old contents could not be copied to " + plain_home + "/.kavro3/recovery first.|");
  EXPECT_EQ(file_bytes(path), bytes_of(std::string(8000, 'o')));
}

// A file nobody may write is not replaced, not even by root, whose
// permission the system never checks; other files root may write are.
TEST_F(SafeSave, AFileNobodyMayWriteIsNotReplaced) {
  if (!running_as_root()) GTEST_SKIP() << "only root may write a file that nobody may write";
  struct Case {
    const char* what;
    uid_t owner;
    fs::perms mode;
    bool replaced;
  };
  const Case cases[] = {
      {"root's own file, read-only", 0, fs::perms(0444), false},
      {"another user's file, read-only", NOBODY, fs::perms(0444), false},
      {"root's own file", 0, fs::perms(0644), true},
      {"another user's file, only its owner may write", NOBODY, fs::perms(0600), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string path = dir / "plan.kav";
    fs::remove(path);
    put_file(path, bytes_of("old"));
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.owner == 0 ? 0 : NOGROUP), 0);
    fs::permissions(path, c.mode);
    ui.calls.clear();
    EXPECT_EQ(write_text(path, "new"), c.replaced ? 1 : 0);
    EXPECT_EQ(file_bytes(path), bytes_of(c.replaced ? "new" : "old"));
    EXPECT_EQ(
        errors(ui),
        c.replaced ? "" : "error Cannot open file\n" + path + "\nYou have no permission to write there.|");
  }
}

// A file the saving user may not write is refused, also in a folder of
// theirs where the file could be replaced, and stays as it was.
TEST_F(SafeSave, AFileTheUserMayNotWriteIsNotReplaced) {
  if (!running_as_root()) GTEST_SKIP() << "a file of another owner needs the tests to run as root";
  struct Case {
    const char* what;
    uid_t owner;
    gid_t group;
    mode_t mode;
  };
  const Case cases[] = {
      {"another user's file, read-only for others", 0, 0, 0644},
      {"another user's file of the user's group, read-only for the group", 0, NOGROUP, 0664 & ~0020},
      {"the user's own read-only file", NOBODY, NOGROUP, 0444},
  };
  const fs::path mine = folder("mine", true);
  const std::string path = (mine / "plan.kav").string();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    put_file(path, bytes_of("old"));
    ASSERT_EQ(::chown(path.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(::chmod(path.c_str(), c.mode), 0);
    EXPECT_EQ(as_plain_user([&] { return outcome(write_text(path, "new"), ui); }),
              "0error Cannot open file\n" + path + "\nYou have no permission to write there.|");
    EXPECT_EQ(file_bytes(path), bytes_of("old"));
    struct stat st;
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, c.owner);
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    EXPECT_EQ(names_in(mine), std::vector<std::string>{"plan.kav"});
  }
}

// A failed save names the file and the cause the system gave, in the
// language shown; the old file stays whole and nothing is left beside it.
TEST_F(SafeSave, AFailedSaveSaysWhichFileAndWhy) {
  const fs::path locked = folder("locked", false);
  const fs::path open = folder("open", true);
  const std::string old_path = plain_file(open / "plan.kav", "old");
  struct Case {
    const char* what;
    std::string path;
    rlim_t limit;
    std::string said;
  };
  const std::string big(64 * 1024, 'x');
  const Case cases[] = {
      {"no file may be made in the folder", (locked / "plan.kav").string(), RLIM_INFINITY,
       "0error Cannot open file\n" + (locked / "plan.kav").string() +
           "\nYou have no permission to write there.|"},
      {"the folder is missing", (open / "gone/plan.kav").string(), RLIM_INFINITY,
       "0error Cannot open file\n" + (open / "gone/plan.kav").string() + "\nThe folder does not exist.|"},
      {"the file outgrows the session's file size limit", old_path, 4096,
       "0error Cannot write file\n" + old_path + "\nThe file size limit of this session was reached.|"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(as_plain_user([&] { return outcome(write_text(c.path, big), ui); }, c.limit), c.said);
  }
  EXPECT_EQ(file_bytes(old_path), bytes_of("old"));
  EXPECT_EQ(names_in(open), std::vector<std::string>{"plan.kav"});
  EXPECT_TRUE(names_in(locked).empty());

  // The drawing's own save: the program goes on, the drawing stays
  // modified under its name, the old file whole.
  for (int i = 0; i < 300; ++i) elem_new_line(0, 1, 0, i, 0, i, 7);
  drawing_file = old_path;
  drawing_modified = 1;
  EXPECT_EQ(as_plain_user(
                [&] {
                  ui.paths = {old_path};
                  const int saved = kavfile_save_drawing(0);
                  return outcome(saved, ui) + (drawing_modified ? " modified" : " saved");
                },
                4096),
            "0error Cannot write file\n" + old_path +
                "\nThe file size limit of this session was reached.| modified");
  EXPECT_EQ(file_bytes(old_path), bytes_of("old"));

  // The same in German.
  const std::string german = as_plain_user(
      [&] {
        nls_set_lookup(german_text);
        const std::string said = outcome(write_text(old_path, big), ui);
        nls_set_lookup(nullptr);
        return said;
      },
      4096);
  EXPECT_EQ(german, "0error Datei kann nicht geschrieben werden\n" + old_path +
                        "\nDie Grenze für die Dateigröße dieser Sitzung wurde erreicht.|");

  // A preset save says the same.
  dialog_path = open.c_str();
  fs::create_directories(open / "wall");
  fs::permissions(open / "wall", fs::perms::all);
  preset_name(PresetKind::WALL) = "tall";
  const std::string preset = (open / "wall/tall").string();
  EXPECT_EQ(as_plain_user([&] { return outcome(preset_save(PresetKind::WALL), ui); }, 16),
            "0error Cannot write file\n" + preset + "\nThe file size limit of this session was reached.|");
  EXPECT_FALSE(fs::exists(preset));
}

// While one save of a file runs, a second one of the same file, by any of
// its names, is refused and changes nothing; the first ends as if alone,
// and a save after it goes through.
TEST_F(SafeSave, ASecondSaveOfAFileBeingSavedIsRefused) {
  struct Case {
    const char* what;
    const char* second;  // the name the second save uses
  };
  const Case cases[] = {
      {"the same name", "plan.kav"},
      {"another name of the same file", "same.kav"},
      {"a symbolic link to it", "link.kav"},
  };
  for (const bool several_names : {false, true}) {
    for (const Case& c : cases) {
      if (!several_names && std::string_view(c.second) == "same.kav") continue;
      SCOPED_TRACE(std::string(c.what) + (several_names ? ", written in place" : ", renamed over"));
      put_file(dir.path() / "plan.kav", bytes_of("old"));
      if (several_names) fs::create_hard_link(dir.path() / "plan.kav", dir.path() / "same.kav");
      fs::create_symlink("plan.kav", dir.path() / "link.kav");
      ui.calls.clear();
      {
        FioSafeWriter first(dir / "plan.kav");
        ASSERT_NE(first.stream(), nullptr);
        std::fputs("first save, ", first.stream());
        std::fflush(first.stream());
        EXPECT_EQ(write_text(dir / c.second, "second save"), 0);
        EXPECT_EQ(errors(ui), "error Cannot open file\n" + (dir / c.second) +
                                  "\nAnother save of this file is under way; save again when it has ended.|");
        std::fputs("whole", first.stream());
        EXPECT_TRUE(first.commit()) << first.cause();
      }
      EXPECT_EQ(file_bytes(dir.path() / "plan.kav"), bytes_of("first save, whole"));
      ui.calls.clear();
      EXPECT_EQ(write_text(dir / c.second, "second save"), 1) << errors(ui);
      EXPECT_EQ(file_bytes(dir.path() / "plan.kav"), bytes_of("second save"));
      EXPECT_EQ(names_in(dir.path()).size(), several_names ? 3u : 2u) << "something left beside the file";
      for (const char* name : {"plan.kav", "same.kav", "link.kav"}) fs::remove(dir.path() / name);
    }
  }
}

// A drawing whose save was killed while the file was written in place:
// the next open tells where the old drawing is kept and offers it, and
// each answer leaves one whole drawing. The copy lies beside a file with
// two names, and in the user's recovery folder, under the drawing's whole
// path, for a file in a folder where nothing can be made; either way it
// has the drawing's mode and owner.
TEST_F(SafeSave, AKilledSaveInPlaceIsOfferedWhenTheDrawingIsOpened) {
  elem_new_line(0, 1, 0, 1.5, 2.5, 3.5, 4.5);
  const ByteVec old_drawing = written_by(kavfile_write_drawing);
  for (int i = 0; i < 200; ++i) elem_new_line(0, 1, 0, i, 0, i, 7);
  static ByteVec new_drawing;
  new_drawing = written_by(kavfile_write_drawing);
  drawing_free();
  drawing_init();
  // The killed save wrote the header, the settings and part of the lines.
  const auto killed_save = [](const std::string& path) {
    return kavfile_write_file(
        path,
        [](std::FILE* f) -> int {
          std::fwrite(new_drawing.data(), 1, new_drawing.size() - 1000, f);
          std::fflush(f);
          ::raise(SIGKILL);
          return 1;
        },
        "Cannot open file", "Cannot write file");
  };

  struct Setup {
    const char* what;
    bool read_only_folder;
  };
  struct Answer {
    int answer;
    // The load's result and messages (the question aside), whether the
    // drawing then counts as modified and has the old drawing's line,
    // whether the file holds the old drawing, whether the copy is still
    // there, and after a save of the drawing, whether the copy is.
    std::string said;
  };
  const std::string copy_marker = ".kavro-old.";
  for (const Setup setup : {Setup{"a file with two names", false}, Setup{"a read-only folder", true}}) {
    const fs::path drawings = folder(setup.read_only_folder ? "locked" : "open", true);
    const std::string path = (drawings / "plan.kav").string();
    const fs::path recovery = fs::path(plain_home) / ".kavro3/recovery";
    std::string encoded;
    for (const char ch : fs::canonical(drawings).string() + "/plan.kav")
      encoded += ch == '/' ? "%2F" : std::string(1, ch);
    const Answer answers[] = {
        {1, "1 modified line cut-file copy-kept saved copy-gone"},
        {2, "1 saved line old-file copy-gone saved copy-gone"},
        {3, "0error The file is damaged; the drawing was not loaded.| modified - cut-file copy-kept"},
        {0, "0 modified - cut-file copy-kept"},
    };
    for (const Answer& a : answers) {
      SCOPED_TRACE(std::string(setup.what) + ", answer " + std::to_string(a.answer));
      fs::permissions(drawings, fs::perms::all);
      for (const auto& e : fs::directory_iterator(drawings)) fs::remove(e.path());
      fs::remove_all(recovery);
      plain_file(path, std::string(old_drawing.begin(), old_drawing.end()));
      ::chmod(path.c_str(), 0640);
      if (setup.read_only_folder)
        fs::permissions(drawings, fs::perms(0555));
      else
        fs::create_hard_link(path, drawings / "other-name.kav");
      EXPECT_EQ(as_plain_user([&] { return outcome(killed_save(path), ui); }),
                "child failed with status 9: ");
      EXPECT_NE(file_bytes(path), old_drawing);

      const fs::path kept_in = setup.read_only_folder ? recovery : drawings;
      const std::string kept_as = setup.read_only_folder ? encoded : "plan.kav";
      std::string copy;
      for (const auto& e : fs::directory_iterator(kept_in))
        if (e.path().filename().string().rfind(kept_as + copy_marker, 0) == 0) copy = e.path().string();
      ASSERT_FALSE(copy.empty()) << "no copy in " << kept_in;
      EXPECT_EQ(file_bytes(copy), old_drawing);
      struct stat st;
      ASSERT_EQ(::stat(copy.c_str(), &st), 0);
      EXPECT_EQ(st.st_mode & 07777, 0640u);
      EXPECT_EQ(st.st_uid, plain_uid());
      EXPECT_EQ(st.st_gid, plain_gid());

      const std::string said = as_plain_user([&] {
        ui.answers = {a.answer};
        drawing_modified = 1;
        ui.answers.push_front(1);  // yes, the drawing open now may go
        const int loaded = kavfile_load_drawing(1, path.c_str());
        std::string out = std::to_string(loaded) + errors(ui);
        out += drawing_modified ? " modified" : " saved";
        out += elements().size() == 1 ? " line" : " -";
        out += file_bytes(path) == old_drawing ? " old-file" : " cut-file";
        out += fs::exists(copy) ? " copy-kept" : " copy-gone";
        if (loaded) {
          ui.paths = {path};
          out += kavfile_save_drawing(0) ? " saved" : " not-saved" + errors(ui);
          out += fs::exists(copy) ? " copy-kept" : " copy-gone";
        }
        std::string asked;
        for (const std::string& q : ui.calls_starting("ask A save")) asked += q;
        return out + "|" + asked;
      });
      // The dates of the copy and the drawing are checked on their own.
      EXPECT_EQ(
          std::regex_replace(said,
                             std::regex("\nThe copy was made on [0-9: -]+, the drawing was last "
                                        "written on [0-9: -]+\\."),
                             ""),
          a.said +
              "|ask A save of this drawing did not end. The drawing as it was before that save is kept in\n" +
              copy +
              "\nOpen that copy, put it back in place of the drawing, or open the drawing as it is now? "
              "[Open the copy] [Put it back] [Open the drawing]");
    }
    fs::permissions(drawings, fs::perms::all);
  }
}

// A save of the file at path (which has a second name, so it is written in
// place) killed halfway: it leaves path cut short and a copy of its old
// contents beside it. Returns the copy's name.
std::string kill_a_save_of(const std::string& path, const ByteVec& new_drawing) {
  static const ByteVec* writing = nullptr;
  writing = &new_drawing;
  const std::string other_name = path + "-other-name";
  fs::create_hard_link(path, other_name);
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    kavfile_write_file(
        path,
        [](std::FILE* f) -> int {
          std::fwrite(writing->data(), 1, writing->size() / 2, f);
          std::fflush(f);
          ::raise(SIGKILL);
          return 1;
        },
        "Cannot open file", "Cannot write file");
    ::_exit(0);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  fs::remove(other_name);
  const std::string base = fs::path(path).filename().string() + ".kavro-old.";
  for (const std::string& name : names_in(fs::path(path).parent_path()))
    if (name.rfind(base, 0) == 0) return (fs::path(path).parent_path() / name).string();
  return std::string();
}

// Only a copy this program made of this very file, of this user or the
// file's owner, and that is a drawing, is offered as the drawing as it was:
// never a file that merely has a name like one.
TEST_F(SafeSave, OnlyThisProgramsCopiesOfTheDrawingAreOffered) {
  elem_new_line(0, 1, 0, 1.5, 2.5, 3.5, 4.5);
  const ByteVec old_drawing = written_by(kavfile_write_drawing);
  for (int i = 0; i < 50; ++i) elem_new_line(0, 1, 0, i, 0, i, 7);
  const ByteVec new_drawing = written_by(kavfile_write_drawing);
  drawing_free();
  drawing_init();
  struct Case {
    const char* what;
    // Changes the folder after the killed save of plan.kav left copy.
    std::function<void(const fs::path& folder, const std::string& copy)> plant;
    const char* opened;  // the drawing opened: plan.kav or other.kav
    bool offered;
  };
  const Case cases[] = {
      {"the copy the save made", [](const fs::path&, const std::string&) {}, "plan.kav", true},
      {"a drawing of the user under a name without the mark",
       [&](const fs::path& folder, const std::string& copy) {
         fs::rename(copy, folder / "plan.kav.kavro-old.AbC123");
       },
       "plan.kav", false},
      {"a file of the user under the copy's name that is no drawing",
       [](const fs::path&, const std::string& copy) { put_file(copy, bytes_of("my notes, not a drawing")); },
       "plan.kav", false},
      {"the copy, made by another user",
       [](const fs::path&, const std::string& copy) {
         if (::chown(copy.c_str(), NOBODY, NOGROUP) != 0) ADD_FAILURE() << "chown";
       },
       "plan.kav", false},
      {"the copy of another drawing under this one's name",
       [](const fs::path& folder, const std::string& copy) {
         const std::string name = fs::path(copy).filename().string();
         fs::rename(copy, folder / ("other.kav" + name.substr(std::string("plan.kav").size())));
       },
       "other.kav", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (std::string_view(c.what) == "the copy, made by another user" && !running_as_root()) {
      ADD_FAILURE() << "a file of another user needs the tests to run as root";
      continue;
    }
    const fs::path folder = dir.path() / "drawings";
    fs::remove_all(folder);
    fs::create_directories(folder);
    put_file(folder / "plan.kav", old_drawing);
    put_file(folder / "other.kav", old_drawing);
    const std::string copy = kill_a_save_of((folder / "plan.kav").string(), new_drawing);
    ASSERT_FALSE(copy.empty()) << ::testing::PrintToString(names_in(folder));
    c.plant(folder, copy);
    ui.calls.clear();
    ui.answers = {2};  // put it back, if it is offered
    drawing_modified = 0;
    kavfile_load_drawing(1, (folder / c.opened).c_str());
    EXPECT_EQ(ui.calls_starting("ask A save").size(), c.offered ? 1u : 0u);
    if (!c.offered) {
      EXPECT_EQ(file_bytes(folder / "other.kav"), old_drawing);
    }
  }
}

// "Put it back" never leaves the drawing in no file: what the file held is
// kept in a file of its own, named in a message, before the copy takes its
// place.
TEST_F(SafeSave, PuttingACopyBackKeepsWhatItReplaces) {
  elem_new_line(0, 1, 0, 1.5, 2.5, 3.5, 4.5);
  const ByteVec old_drawing = written_by(kavfile_write_drawing);
  for (int i = 0; i < 50; ++i) elem_new_line(0, 1, 0, i, 0, i, 7);
  const ByteVec new_drawing = written_by(kavfile_write_drawing);
  drawing_free();
  drawing_init();
  struct Case {
    const char* what;
    bool rewrite;  // the drawing was saved whole again after the killed save
  };
  for (const Case c : {Case{"a drawing cut short", false}, Case{"a drawing written whole since", true}}) {
    SCOPED_TRACE(c.what);
    const fs::path folder = dir.path() / "drawings";
    fs::remove_all(folder);
    fs::create_directories(folder);
    const std::string path = (folder / "plan.kav").string();
    put_file(path, old_drawing);
    const std::string copy = kill_a_save_of(path, new_drawing);
    ASSERT_FALSE(copy.empty());
    // Another program (or an older one) wrote the drawing whole since.
    if (c.rewrite) put_file(path, new_drawing);
    const ByteVec replaced = file_bytes(path);
    ui.calls.clear();
    ui.answers = {2};
    drawing_modified = 0;
    ASSERT_EQ(kavfile_load_drawing(1, path.c_str()), 1) << errors(ui);
    EXPECT_EQ(file_bytes(path), old_drawing);
    std::vector<std::string> kept;
    for (const std::string& name : names_in(folder))
      if (name != "plan.kav" && file_bytes(folder / name) == replaced) kept.push_back(name);
    ASSERT_EQ(kept.size(), 1u) << ::testing::PrintToString(names_in(folder));
    const std::vector<std::string> said = ui.calls_starting("message");
    ASSERT_EQ(said.size(), 1u);
    EXPECT_NE(said[0].find((folder / kept[0]).string()), std::string::npos) << said[0];
  }
}

// A copy of the old contents is for a save that did not end: once the
// drawing is saved whole again, the copies earlier saves left go, so an old
// one never takes the user back past later work. The offer says when the
// copy and the drawing were written.
TEST_F(SafeSave, ASaveRetiresOlderCopiesAndTheOfferShowsTheDates) {
  elem_new_line(0, 1, 0, 1.5, 2.5, 3.5, 4.5);
  const ByteVec old_drawing = written_by(kavfile_write_drawing);
  for (int i = 0; i < 50; ++i) elem_new_line(0, 1, 0, i, 0, i, 7);
  const ByteVec new_drawing = written_by(kavfile_write_drawing);
  const fs::path folder = dir.path() / "drawings";
  fs::create_directories(folder);
  const std::string path = (folder / "plan.kav").string();
  put_file(path, old_drawing);
  const std::string copy = kill_a_save_of(path, new_drawing);
  ASSERT_FALSE(copy.empty());
  const auto at = [](int seconds) {
    return fs::file_time_type::clock::from_sys(std::chrono::sys_days{std::chrono::year{2026} / 3 / 4} +
                                               std::chrono::hours(5) + std::chrono::seconds(seconds));
  };
  fs::last_write_time(copy, at(7));
  fs::last_write_time(path, at(69));
  const char* tz = std::getenv("TZ");
  const std::string kept_tz = tz ? tz : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  ui.answers = {0};
  drawing_modified = 0;
  kavfile_load_drawing(1, path.c_str());
  if (tz)
    ::setenv("TZ", kept_tz.c_str(), 1);
  else
    ::unsetenv("TZ");
  ::tzset();
  const std::vector<std::string> asked = ui.calls_starting("ask A save");
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_NE(asked[0].find("\n" + copy +
                          "\nThe copy was made on 2026-03-04 05:00:07, the drawing was last written on "
                          "2026-03-04 05:01:09.\n"),
            std::string::npos)
      << asked[0];

  // The drawing is saved whole (here from the drawing open in memory).
  drawing_file = path;
  ui.paths = {path};
  ASSERT_EQ(kavfile_save_drawing(0), 1) << errors(ui);
  EXPECT_EQ(names_in(folder), std::vector<std::string>{"plan.kav"});
  ui.calls.clear();
  drawing_modified = 0;
  ASSERT_EQ(kavfile_load_drawing(1, path.c_str()), 1) << errors(ui);
  EXPECT_TRUE(ui.calls_starting("ask").empty());
}

// Copies that are not whole (cut short by a kill while the old contents
// were being copied, or a name taken for a copy that never came) are never
// offered; the first go once their writer no longer runs.
TEST_F(SafeSave, ACopyThatIsNotWholeIsNeverOffered) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string tail = this_machine_temp_mark() + std::to_string(gone) + ".77.AbC123";
  const fs::path drawings = dir.path() / "drawings";
  put_file(drawings / "plan.kav", written_by(kavfile_write_drawing));
  std::string encoded;
  for (const char ch : fs::canonical(drawings).string() + "/plan.kav")
    encoded += ch == '/' ? "%2F" : std::string(1, ch);
  const fs::path recovery = homes.path() / "root/.kavro3/recovery";
  put_file(drawings / ("plan.kav" + tail), ByteVec(1000, 'x'));
  put_file(recovery / (encoded + tail), ByteVec(1000, 'x'));
  put_file(drawings / "plan.kav.kavro-old.Qw3rTy", ByteVec());
  ASSERT_EQ(kavfile_load_drawing(1, (drawings / "plan.kav").c_str()), 1) << errors(ui);
  EXPECT_TRUE(ui.calls_starting("ask").empty());
  EXPECT_EQ(names_in(drawings), (std::vector<std::string>{"plan.kav", "plan.kav.kavro-old.Qw3rTy"}));
  EXPECT_TRUE(names_in(recovery).empty());
}

// The causes the system gives that no test can bring about each have their
// own words.
TEST(SafeSaveCauses, EveryCommonCauseIsNamed) {
  const std::pair<int, const char*> causes[] = {
      {ENOSPC, "There is no space left on the disk."},
      {EDQUOT, "Your disk quota is used up."},
      {EROFS, "The file system is read-only."},
      {EACCES, "You have no permission to write there."},
      {EIO, "The disk reported an error."},
  };
  for (const auto& [err, text] : causes) EXPECT_STREQ(fio_write_error_text(err), text) << err;
}

// What a killed write left goes when the user opens a drawing of that
// folder or the settings that name the drawing folder; a running writer's
// file and the copy of a file written in place stay.
TEST_F(SafeSave, OpeningAFolderRemovesWhatKilledWritesLeftThere) {
  const pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ASSERT_EQ(::waitpid(gone, nullptr, 0), gone);
  const std::string mark = this_machine_temp_mark();
  const std::string dead = "plan.kav" + mark + std::to_string(gone) + ".77.AbC123";
  const std::string live = "plan.kav" + mark + std::to_string(::getpid()) + "." +
                           std::to_string(process_start_ticks(::getpid())) + ".x1y2z3";
  const std::string old_copy = "plan.kav.kavro-old.q1w2e3";
  // The same dead process id on other machines, or on this one before it
  // last started: the mark's host part, and its host and machine id part.
  char host_name[HOST_NAME_MAX + 1] = {};
  ASSERT_EQ(::gethostname(host_name, sizeof host_name - 1), 0);
  const std::string host = std::string(".kavro-tmp.") + (host_name[0] ? host_name : "localhost") + ".";
  const std::string machine_id = this_machine_id();
  const std::string boot_id = this_boot_id();
  const std::string tail = "." + std::to_string(gone) + ".77.Zz9Yy8";
  struct Other {
    const char* what;
    std::string name;
    bool stays;
  };
  const Other others[] = {
      {"another machine of the same name",
       "plan.kav" + host + "0123456789abcdef0123456789abcdef." + boot_id + tail, true},
      {"a clone of this machine, written since it started",
       "plan.kav" + host + machine_id + ".feedc0de" + tail, true},
      {"this machine before it last started", "plan.kav" + host + machine_id + ".feedc0df" + tail, false},
      {"a name that does not say the machine's ids", "plan.kav" + host.substr(0, host.size() - 1) + tail,
       true},
  };

  const fs::path drawings = dir.path() / "drawings";
  put_file(drawings / "plan.kav", written_by(kavfile_write_drawing));
  for (const std::string& name : {dead, live, old_copy}) put_file(drawings / name, ByteVec(1000, 'x'));
  for (const Other& o : others) put_file(drawings / o.name, ByteVec(10, 'x'));
  // Last written long before the machine started: a day after 1970.
  fs::last_write_time(
      drawings / others[2].name,
      fs::file_time_type::clock::from_sys(std::chrono::system_clock::time_point(std::chrono::hours(24))));
  ui.answers = {3};  // a file that is named like an old copy but is none is not offered
  ASSERT_EQ(kavfile_load_drawing(1, (drawings / "plan.kav").c_str()), 1);
  for (const Other& o : others) {
    EXPECT_EQ(fs::exists(drawings / o.name), o.stays) << o.what;
    fs::remove(drawings / o.name);
  }
  EXPECT_EQ(names_in(drawings), (std::vector<std::string>{"plan.kav", old_copy, live}));

  // The settings loaded at start name the drawing folder.
  const fs::path home = dir.path() / "home";
  const fs::path user_drawings = home / "KAVRO3/draw";
  put_file(user_drawings / dead, ByteVec(1000, 'x'));
  put_file(home / ".kavro3/kavro.version", bytes_of("1"));  // not the first start
  base_dir = "";
  draw_path = (user_drawings.string() + "/").c_str();
  put_file(home / "KAVRO3/prefs/default.prefs", written_by(prefs_write_settings_file));
  draw_path = "./dat/draw/";
  const char* old_home = std::getenv("HOME");
  const std::string kept_home = old_home ? old_home : "";
  ::setenv("HOME", home.c_str(), 1);
  const int loaded = prefs_load(0);
  ::setenv("HOME", kept_home.c_str(), 1);
  ASSERT_EQ(loaded, 1) << errors(ui);
  EXPECT_EQ(std::string(draw_path.c_str()), user_drawings.string() + "/");
  EXPECT_TRUE(names_in(user_drawings).empty());
}

}  // namespace

// A Cancel counts until the new file takes the old one's place: one pressed
// after the last step of the writing (while the bytes go to disk) keeps the
// old file byte for byte with nothing beside it and says nothing was
// written; one pressed after the rename leaves the new file and says it
// was already written. Both for a file renamed over and one written in
// place (it has a second name).
TEST_F(SafeSave, ACancelCountsUntilTheNewFileTakesTheOldOnesPlace) {
  struct Restore {
    LongWorkTiming timing = long_work_timing;
    ~Restore() { long_work_timing = timing; }
  } restore;
  long_work_timing = {0, 0};
  const std::string path = dir / "plan.kav";
  const std::string old_text = "old contents\n";
  std::string new_text;
  for (int i = 0; i < 300; ++i) new_text += "line " + std::to_string(i) + "\n";
  for (const bool second_name : {false, true}) {
    for (const bool late : {false, true}) {
      SCOPED_TRACE(std::string(second_name ? "in place" : "renamed") + (late ? ", late" : ", before"));
      for (const auto& e : fs::directory_iterator(dir.path())) fs::remove(e.path());
      put_file(path, bytes_of(old_text));
      if (second_name) fs::create_hard_link(path, dir / "same.kav");
      const std::vector<std::string> names = names_in(dir.path());
      ui.calls.clear();
      ui.cancel_when = nullptr;
      bool committed = false;
      {
        FioSafeWriter w(path);
        ASSERT_NE(w.stream(), nullptr);
        for (int i = 0; i < 300; ++i) {
          ASSERT_TRUE(long_work_step(static_cast<std::size_t>(i), 300));
          const std::string line = "line " + std::to_string(i) + "\n";
          std::fwrite(line.data(), 1, line.size(), w.stream());
        }
        // Pressed after the last step: at once, or only once nothing but
        // the file's own names is left in the folder.
        ui.cancel_when = [&] { return !late || names_in(dir.path()) == names; };
        committed = w.commit();
        EXPECT_EQ(w.cancelled(), !late);
        if (!late) {
          EXPECT_EQ(w.failure_message("Cannot write file"),
                    "Writing cancelled.\n" + path + "\nNothing was written.");
        }
      }
      EXPECT_EQ(committed, late);
      EXPECT_EQ(file_bytes(path), bytes_of(late ? new_text : old_text));
      EXPECT_EQ(names_in(dir.path()), names) << "nothing beside the file";
      if (second_name) {
        EXPECT_TRUE(fs::equivalent(path, dir / "same.kav"));
      }
      const std::vector<std::string> told = ui.calls_starting("message");
      if (late) {
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0], "message Message: Cancel came too late: the file was already written.\n" + path);
      } else {
        EXPECT_TRUE(told.empty());
      }
      EXPECT_EQ(ui.calls_starting("progress_close").size(), 1u) << "the box is closed";
    }
  }
  ui.cancel_when = nullptr;
}
