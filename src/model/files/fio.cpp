#include "model/files/fio.h"

#include <dirent.h>
#include <fcntl.h>
#include <limits.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <optional>
#include <string_view>
#include <system_error>
#include <vector>

#include "model/elem.h"
#include "model/files/bytes.h"
#include "model/nls.h"
#include "model/ui.h"
#include "platform/process.h"
#include "platform/temp_folder.h"

namespace {

bool read_exact(std::FILE* f, unsigned char* b, std::size_t n) { return std::fread(b, 1, n, f) == n; }
int write_exact(std::FILE* f, const unsigned char* b, std::size_t n) {
  return std::fwrite(b, 1, n, f) == n ? 1 : 0;
}

// Makes a rename in path's folder last. A folder the system cannot sync
// (no read permission, a file system that refuses) does not fail a write
// whose file is already in place; an error of the disk does.
bool sync_folder_of(const std::string& path) {
  std::string folder = std::filesystem::path(path).parent_path().string();
  if (folder.empty()) folder = ".";
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return true;
  const bool ok = ::fsync(fd) == 0 || errno == EINVAL || errno == EROFS;
  ::close(fd);
  return ok;
}

// A temporary file of the safe writer is named
//   TARGET.kavro-tmp.HOST.MACHINE.BOOT.PID.START.XXXXXX
// after the machine (its name, its machine id and the id of its current
// boot: two machines may share a name, cloned ones even a machine id) and
// the process (its id and start time) that write it, so that one left
// behind by a writer that was killed can be told from the user's own files
// and from those of writers that still run, here or on another machine
// sharing the folder.
constexpr std::string_view TEMP_MARK = ".kavro-tmp.";
// The copy of a file's old contents while it is written in place. Never
// removed by other writers: after a crash it may be all that is left of
// the old file.
constexpr std::string_view OLD_MARK = ".kavro-old.";

constexpr std::size_t NAME_BYTES_MAX = 255;

std::string host_name() {
  char host[HOST_NAME_MAX + 1] = {};
  if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "localhost";
  std::string name = host;
  for (char& c : name)
    if (c == '/') c = '_';
  return name;
}

// The first line of a small system file, only its hexadecimal digits
// (a machine id, or a boot id without its dashes); "0" when there is none.
std::string hex_id_from(std::initializer_list<const char*> paths) {
  for (const char* path : paths) {
    FioFile in(path, "rb");
    if (!in) continue;
    char line[128] = {};
    if (!std::fgets(line, sizeof line, in.get())) continue;
    std::string id;
    for (const char* c = line; *c && *c != '\n'; ++c)
      if (std::isxdigit(static_cast<unsigned char>(*c))) id += static_cast<char>(std::tolower(*c));
    if (!id.empty()) return id.substr(0, 32);
  }
  return "0";
}

// The machine part of a temporary file's name: HOST.MACHINE.BOOT.
const std::string& writer_machine() {
  static const std::string machine = host_name() + "." +
                                     hex_id_from({"/etc/machine-id", "/var/lib/dbus/machine-id"}) + "." +
                                     hex_id_from({"/proc/sys/kernel/random/boot_id"});
  return machine;
}

// When this machine started, in seconds of the system clock; 0 when the
// system does not say.
long long boot_time() {
  FioFile in("/proc/stat", "rb");
  char line[256];
  while (in && std::fgets(line, sizeof line, in.get()))
    if (std::strncmp(line, "btime ", 6) == 0) return std::strtoll(line + 6, nullptr, 10);
  return 0;
}

bool all_digits(std::string_view s) {
  return !s.empty() && s.size() <= 20 && s.find_first_not_of("0123456789") == std::string_view::npos;
}

// The writer's machine (HOST.MACHINE.BOOT), id and start time from a
// temporary file's name, when the name is one of ours.
bool temp_writer(std::string_view name, std::string& machine, int& pid, unsigned long long& start) {
  const std::size_t mark = name.rfind(TEMP_MARK);
  if (mark == std::string_view::npos) return false;
  std::string_view rest = name.substr(mark + TEMP_MARK.size());  // HOST.PID.START.XXXXXX
  const std::size_t last = rest.rfind('.');
  if (last == std::string_view::npos || rest.size() - last - 1 != 6) return false;
  rest = rest.substr(0, last);
  const std::size_t dot_start = rest.rfind('.');
  if (dot_start == std::string_view::npos || !all_digits(rest.substr(dot_start + 1))) return false;
  const std::string_view start_text = rest.substr(dot_start + 1);
  rest = rest.substr(0, dot_start);
  const std::size_t dot_pid = rest.rfind('.');
  if (dot_pid == std::string_view::npos || !all_digits(rest.substr(dot_pid + 1))) return false;
  machine = rest.substr(0, dot_pid);
  const unsigned long long id = std::strtoull(std::string(rest.substr(dot_pid + 1)).c_str(), nullptr, 10);
  if (id == 0 || id > static_cast<unsigned long long>(INT_MAX)) return false;
  pid = static_cast<int>(id);
  start = std::strtoull(std::string(start_text).c_str(), nullptr, 10);
  return true;
}

// Removes the temporary files in folder that writers of this program on
// this machine left behind when they ended before renaming them: plain
// files of this user whose writer no longer runs, or that were last written
// before the machine last started. Nothing else is touched.
void remove_abandoned_temps(const std::string& folder) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  const std::string& here = writer_machine();
  // The same machine before its last start: HOST.MACHINE. and another boot.
  const std::string before_boot = here.substr(0, here.rfind('.') + 1);
  const long long booted = boot_time();
  const uid_t me = ::getuid();
  while (const dirent* entry = ::readdir(dir)) {
    int pid = 0;
    unsigned long long start = 0;
    std::string machine;
    if (!temp_writer(entry->d_name, machine, pid, start)) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    if (machine == here) {
      if (process_is_running(pid, start)) continue;
    } else if (machine.rfind(before_boot, 0) != 0 || booted <= 0 || st.st_mtime >= booted) {
      // Another machine's, or one of a machine of the same name and id
      // (a clone) that may still be written: nothing proves its writer gone.
      continue;
    }
    if (!S_ISREG(st.st_mode) || st.st_uid != me) continue;
    ::unlinkat(::dirfd(dir), entry->d_name, 0);
  }
  ::closedir(dir);
}

// The last part of a path.
std::string base_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The pattern of a new file beside path (mkostemp fills the Xs), marked as
// ours; a temporary file's name also says which process writes it. A long
// target name is cut so that the name stays within the file system's limit
// (a host name is at most 64 bytes and each id 32, so the tail always fits).
std::string temp_pattern(const std::string& path, std::string_view mark, bool with_writer) {
  std::string tail(mark);
  if (with_writer) {
    const int pid = static_cast<int>(::getpid());
    tail +=
        writer_machine() + "." + std::to_string(pid) + "." + std::to_string(process_start_ticks(pid)) + ".";
  }
  tail += "XXXXXX";
  const std::size_t slash = path.rfind('/');
  const std::size_t base_at = slash == std::string::npos ? 0 : slash + 1;
  std::string base = path.substr(base_at);
  if (base.size() + tail.size() > NAME_BYTES_MAX) base.resize(NAME_BYTES_MAX - tail.size());
  return path.substr(0, base_at) + base + tail;
}

// Copies what is left of from into to; false (err set) on a failure.
bool copy_bytes(int from, int to, int& err) {
  char buf[1 << 16];
  for (;;) {
    const ssize_t n = ::read(from, buf, sizeof buf);
    if (n == 0) return true;
    if (n < 0) {
      if (errno == EINTR) continue;
      err = errno;
      return false;
    }
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::write(to, buf + done, static_cast<std::size_t>(n - done));
      if (w < 0) {
        if (errno == EINTR) continue;
        err = errno;
        return false;
      }
      done += w;
    }
  }
}

std::string folder_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  return slash == 0 ? "/" : path.substr(0, slash);
}

// Whether the system would refuse to follow the link at path, which st
// describes: in a folder anyone may write to, with the sticky bit (/tmp),
// a link that neither the user nor the folder's owner made is not followed,
// so that nobody can lead another user's save to a file of theirs.
bool untrusted_link(const std::string& path, const struct stat& st) {
  if (st.st_uid == ::geteuid()) return false;
  struct stat folder;
  if (::stat(folder_of(path).c_str(), &folder) != 0) return true;
  const bool shared = (folder.st_mode & S_ISVTX) != 0 && (folder.st_mode & S_IWOTH) != 0;
  return shared && folder.st_uid != st.st_uid;
}

// Whether the folders of path lead through a link the system would not
// follow for this user (as untrusted_link says), at any depth and through
// links that lead to other links; err says why when they do, or that the
// links go round in a loop.
bool folders_lead_through_untrusted_link(const std::string& path, int& err) {
  std::string todo = folder_of(path);
  for (int hops = 0; hops <= 40; ++hops) {
    std::string at = todo[0] == '/' ? "" : ".";
    std::size_t from = 0;
    bool replaced = false;
    while (from < todo.size() && !replaced) {
      std::size_t slash = todo.find('/', from);
      if (slash == std::string::npos) slash = todo.size();
      const std::string part = todo.substr(from, slash - from);
      from = slash + 1;
      if (part.empty() || part == ".") continue;
      at += "/" + part;
      struct stat st;
      if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) continue;
      if (untrusted_link(at, st)) {
        err = EACCES;
        return true;
      }
      std::string to(PATH_MAX, '\0');
      const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
      if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) return false;
      to.resize(static_cast<std::size_t>(n));
      if (to[0] != '/') to = folder_of(at) + "/" + to;
      todo = to + (from < todo.size() ? "/" + todo.substr(from) : "");
      replaced = true;
    }
    if (!replaced) return false;
  }
  err = ELOOP;
  return true;
}

// Where the symbolic links of path end: the file a write must replace so
// that the links keep pointing at it. Nothing when they go round in a
// loop (or further than the system would follow) or when one of them is
// one the system would not follow (err says which).
std::optional<std::string> final_target(const std::string& path, int& err) {
  std::string at = path;
  err = ELOOP;
  for (int hops = 0; hops <= 40; ++hops) {
    struct stat st;
    if (folders_lead_through_untrusted_link(at, err)) return std::nullopt;
    err = ELOOP;
    if (::lstat(at.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return at;
    if (untrusted_link(at, st)) {
      err = EACCES;
      return std::nullopt;
    }
    std::string to(PATH_MAX, '\0');
    const ssize_t n = ::readlink(at.c_str(), to.data(), to.size());
    if (n <= 0 || static_cast<std::size_t>(n) >= to.size()) return at;
    to.resize(static_cast<std::size_t>(n));
    if (to[0] != '/') to = folder_of(at) + "/" + to;
    at = to;
  }
  return std::nullopt;
}

// The user's folder for copies of old contents that cannot lie beside
// their file, private to the user; made when make is set. Empty when there
// is no home folder or no such folder.
std::string recovery_folder(bool make) {
  std::string home;
  if (const char* h = std::getenv("HOME"); h && *h) {
    home = h;
  } else if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir && *pw->pw_dir) {
    home = pw->pw_dir;
  }
  if (home.empty()) return std::string();
  const std::string folder = home + "/.kavro3/recovery";
  if (make) {
    std::error_code ec;
    std::filesystem::create_directories(home + "/.kavro3", ec);
    ::mkdir(folder.c_str(), 0700);
  }
  struct stat st;
  if (::stat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return std::string();
  return folder;
}

// The path of a file from the root, its folder's links resolved, so that
// every name that leads to one folder gives the same text.
std::string full_path(const std::string& path) {
  const std::string folder = folder_of(path);
  char* real = ::realpath(folder.c_str(), nullptr);
  if (!real) return path;
  std::string full = real;
  std::free(real);
  if (full != "/") full += "/";
  return full + base_of(path);
}

// The name a copy of full's old contents takes in the recovery folder:
// the whole path, its slashes written as %2F (and % as %25); a path too
// long for one name keeps its start and ends in a sum of the whole.
std::string recovery_base(const std::string& full) {
  std::string name;
  for (const char c : full) {
    if (c == '/')
      name += "%2F";
    else if (c == '%')
      name += "%25";
    else
      name += c;
  }
  constexpr std::size_t KEEP = 200;
  if (name.size() <= KEEP) return name;
  uint64_t sum = 14695981039346656037ull;  // FNV-1a
  for (const char c : full) sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char tail[24];
  std::snprintf(tail, sizeof tail, "~%016llx", static_cast<unsigned long long>(sum));
  return name.substr(0, KEEP - std::strlen(tail)) + tail;
}

// The mark a copy of the old contents of target carries after OLD_MARK: a
// sum of the file's whole path, so that a copy says which file it belongs
// to and a file that merely has a name like it is never taken for one.
std::string old_mark(const std::string& target) {
  uint64_t sum = 14695981039346656037ull;  // FNV-1a
  for (const char c : full_path(target)) sum = (sum ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  char text[24];
  std::snprintf(text, sizeof text, "%016llx.", static_cast<unsigned long long>(sum));
  return std::string(OLD_MARK) + text;
}

// The whole copies of old contents in folder whose names begin with
// prefix, of this user or of the file's owner; the newest first.
void add_old_copies(const std::string& folder, const std::string& prefix, uid_t owner,
                    std::vector<std::pair<long long, std::string>>& found) {
  DIR* dir = ::opendir(folder.c_str());
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view name = entry->d_name;
    if (name.size() != prefix.size() + 6 || name.substr(0, prefix.size()) != prefix) continue;
    struct stat st;
    if (::fstatat(::dirfd(dir), entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0) continue;
    // An empty one is a name taken for a copy that never arrived.
    if (!S_ISREG(st.st_mode) || st.st_size == 0) continue;
    // Another user may put any file in a shared folder.
    if (st.st_uid != ::geteuid() && st.st_uid != owner) continue;
    found.emplace_back(static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec,
                       folder + "/" + std::string(name));
  }
  ::closedir(dir);
}

}  // namespace

int fio_read_f64be(std::FILE* f, double* v) {
  unsigned char b[8];
  if (!read_exact(f, b, 8)) return 0;
  *v = std::bit_cast<double>(be_load64(b));
  return 1;
}

int fio_read_u32be(std::FILE* f, uint32_t* v) {
  unsigned char b[4];
  if (!read_exact(f, b, 4)) return 0;
  *v = be_load32(b);
  return 1;
}

int fio_read_i32be(std::FILE* f, int32_t* v) {
  uint32_t u;
  if (!fio_read_u32be(f, &u)) return 0;
  *v = static_cast<int32_t>(u);
  return 1;
}

int fio_read_u16be(std::FILE* f, uint16_t* v) {
  unsigned char b[2];
  if (!read_exact(f, b, 2)) return 0;
  *v = be_load16(b);
  return 1;
}

int fio_read_i16be(std::FILE* f, int16_t* v) {
  uint16_t u;
  if (!fio_read_u16be(f, &u)) return 0;
  *v = static_cast<int16_t>(u);
  return 1;
}

int fio_read_u8(std::FILE* f, uint8_t* v) {
  unsigned char b;
  if (!read_exact(f, &b, 1)) return 0;
  *v = b;
  return 1;
}

int fio_read_i8(std::FILE* f, int8_t* v) {
  uint8_t u;
  if (!fio_read_u8(f, &u)) return 0;
  *v = static_cast<int8_t>(u);
  return 1;
}

int fio_read_block(std::FILE* f, void* buf, int n) {
  if (n < 0) return 0;
  if (n == 0) return 1;
  return read_exact(f, static_cast<unsigned char*>(buf), static_cast<std::size_t>(n)) ? 1 : 0;
}

int fio_write_f64be(std::FILE* f, const double* v) {
  unsigned char b[8];
  be_store64(b, std::bit_cast<uint64_t>(*v));
  return write_exact(f, b, 8);
}

int fio_write_f32be(std::FILE* f, const float* v) {
  unsigned char b[4];
  be_store32(b, std::bit_cast<uint32_t>(*v));
  return write_exact(f, b, 4);
}

int fio_write_u32be(std::FILE* f, const uint32_t* v) {
  unsigned char b[4];
  be_store32(b, *v);
  return write_exact(f, b, 4);
}

int fio_write_i32be(std::FILE* f, const int32_t* v) {
  const uint32_t u = static_cast<uint32_t>(*v);
  return fio_write_u32be(f, &u);
}

int fio_write_u16be(std::FILE* f, const uint16_t* v) {
  unsigned char b[2];
  be_store16(b, *v);
  return write_exact(f, b, 2);
}

int fio_write_i16be(std::FILE* f, const int16_t* v) {
  const uint16_t u = static_cast<uint16_t>(*v);
  return fio_write_u16be(f, &u);
}

int fio_write_u8(std::FILE* f, const uint8_t* v) { return write_exact(f, v, 1); }

int fio_write_i8(std::FILE* f, const int8_t* v) {
  const uint8_t u = static_cast<uint8_t>(*v);
  return fio_write_u8(f, &u);
}

int fio_write_block(std::FILE* f, const void* buf, int n) {
  if (n < 0) return 0;
  if (n == 0) return 1;
  return write_exact(f, static_cast<const unsigned char*>(buf), static_cast<std::size_t>(n));
}

int fio_write_chunk_header(std::FILE* f, const char* tag, uint32_t size) {
  return fio_write_block(f, tag, 4) && fio_write_u32be(f, &size);
}

int kavfile_write_elem_header(std::FILE* f, const ElemHeader* e) {
  return fio_write_u16be(f, &e->layer) && fio_write_u16be(f, &e->group) && fio_write_u8(f, &e->pen) &&
         fio_write_u8(f, &e->line_type);
}

int fio_read_line(std::FILE* f, char* buf) {
  constexpr int stored_max = FIO_LINE_MAX - 1;  // characters before the terminator
  int n = 0;
  for (;;) {
    const int c = std::getc(f);
    if (c == EOF) {
      buf[n] = '\0';
      return n > 0 ? static_cast<int>(std::strlen(buf)) : -1;
    }
    if (c == '\n') break;
    if (c == '\r') {
      // CR LF and a lone CR both end the line; the character after a lone CR
      // belongs to the next line.
      const int d = std::getc(f);
      if (d != '\n' && d != EOF) std::ungetc(d, f);
      break;
    }
    buf[n++] = static_cast<char>(c);
    if (n == stored_max) {
      buf[n] = '\0';
      return 0;
    }
  }
  buf[n] = '\0';
  return static_cast<int>(std::strlen(buf));
}

int fio_shell_rm(const char* path) {
  if (!path || !*path) return -1;
  std::error_code ec;
  const auto st = std::filesystem::symlink_status(path, ec);
  if (ec || std::filesystem::is_directory(st)) return -1;
  return std::filesystem::remove(path, ec) && !ec ? 0 : -1;
}

FioSafeWriter::FioSafeWriter(const std::string& path, FioLinks links)
    : path_(path), work_(fio_writing_title(path)) {
  // A write past the file size limit must fail here, not end the program
  // with the drawing unsaved.
  process_ignore_file_size_signal();
  if (path.empty()) {
    fail(ENOENT);
    return;
  }
  int link_error = 0;
  const std::optional<std::string> target = links == FioLinks::FOLLOW ? final_target(path, link_error) : path;
  if (!target) {
    fail(link_error);
    return;
  }
  target_ = *target;
  remove_abandoned_temps(folder_of(target_));
  struct stat st;
  const bool exists =
      (links == FioLinks::FOLLOW ? ::stat(target_.c_str(), &st) : ::lstat(target_.c_str(), &st)) == 0;
  if (exists && S_ISDIR(st.st_mode)) {
    fail(EISDIR);
    return;
  }
  if (exists && S_ISREG(st.st_mode) && !lock_target(st)) return;
  const bool old_file = exists && S_ISREG(st.st_mode);
  // A file this user may not write is not replaced behind its owner's
  // back, whatever the folder allows.
  if (old_file && ::faccessat(AT_FDCWD, target_.c_str(), W_OK, AT_EACCESS) != 0) {
    fail(errno);
    return;
  }
  // Nor one that nobody may write: root may, but the file says it is not
  // to be changed.
  if (old_file && (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
    fail(EACCES);
    return;
  }
  if (old_file && st.st_nlink > 1) {
    open_in_place(st.st_mode, st.st_uid,
                  st.st_gid);  // a rename would take this name away from the file's other names
    return;
  }
  if (old_file) {
    open_temp(true, st.st_mode & 07777, st.st_uid, st.st_gid);
  } else {
    const mode_t mask = ::umask(0);  // reading the mask sets it: put it back (one thread)
    ::umask(mask);
    open_temp(false, 0666 & ~mask, 0, 0);
  }
}

void FioSafeWriter::open_temp(bool old_file, mode_t mode, uid_t uid, gid_t gid) {
  std::string name = temp_pattern(target_, TEMP_MARK, true);
  const int fd = ::mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    // A folder where no file can be made may still hold a file the user
    // may write: write that one in place.
    if (old_file && ::access(target_.c_str(), W_OK) == 0) {
      open_in_place(mode, uid, gid);
      return;
    }
    fail(err);
    return;
  }
  tmp_ = name;
  if (old_file) {
    // The new file keeps the old one's owner and group where the system
    // lets this process give them; where it does not and the old file can
    // be written, it is written in place, which keeps them.
    struct stat now;
    if (::fstat(fd, &now) == 0 && (now.st_uid != uid || now.st_gid != gid) &&
        ::fchown(fd, now.st_uid != uid ? uid : static_cast<uid_t>(-1),
                 now.st_gid != gid ? gid : static_cast<gid_t>(-1)) != 0 &&
        ::access(target_.c_str(), W_OK) == 0) {
      ::close(fd);
      ::unlink(tmp_.c_str());
      tmp_.clear();
      open_in_place(mode, uid, gid);
      return;
    }
  }
  // mkostemp makes the file private; give it the target's permissions, or
  // those any new file gets under the user's mask (after the owner, whose
  // change may clear the set-id bits).
  ::fchmod(fd, mode);
  stream_ = FioFile(::fdopen(fd, "wb"));
  if (!stream_) {
    const int err = errno;
    ::close(fd);
    ::unlink(tmp_.c_str());
    tmp_.clear();
    fail(err);
  }
}

void FioSafeWriter::open_in_place(mode_t mode, uid_t uid, gid_t gid) {
  // The old contents first, beside the target where a file can be made
  // there, else in the user's recovery folder, which outlives the program
  // and is searched when the drawing is opened again. The copy is written
  // under a temporary name and takes its own name only once it is whole on
  // disk, so a copy under that name is always whole, and one cut short by
  // a kill goes as any abandoned temporary file.
  int err = 0;
  std::string part = temp_pattern(target_, TEMP_MARK, true);
  const std::string mark = old_mark(target_);
  std::string copy = temp_pattern(target_, mark, false);
  int part_fd = ::mkostemp(part.data(), O_CLOEXEC);
  if (part_fd < 0) {
    err = errno;
    const std::string folder = recovery_folder(true);
    if (!folder.empty()) {
      const std::string base = folder + "/" + recovery_base(full_path(target_));
      part = temp_pattern(base, TEMP_MARK, true);
      copy = temp_pattern(base, mark, false);
      part_fd = ::mkostemp(part.data(), O_CLOEXEC);
      err = errno;
    }
  }
  if (part_fd < 0 && !temp_folder().empty()) {
    // No home to keep it in: the program's own folder still serves while
    // the program runs.
    const std::string base = temp_folder() + "/" + base_of(target_);
    part = temp_pattern(base, TEMP_MARK, true);
    copy = temp_pattern(base, mark, false);
    part_fd = ::mkostemp(part.data(), O_CLOEXEC);
  }
  if (part_fd < 0) {
    copy_folder_ = folder_of(part);
    fail(err);
    return;
  }
  // The file's owner may read the copy as they read the file, where this
  // process may give it their owner and group; it can always read it back.
  if (::fchown(part_fd, uid, gid) != 0) (void)::fchown(part_fd, static_cast<uid_t>(-1), gid);
  ::fchmod(part_fd, (mode & 0777) | S_IRUSR);
  const int old_fd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC);
  bool whole = old_fd >= 0 && copy_bytes(old_fd, part_fd, err) && ::fsync(part_fd) == 0;
  if (!whole && err == 0) err = errno;
  if (old_fd >= 0) ::close(old_fd);
  ::close(part_fd);
  if (whole) {
    const int name_fd = ::mkostemp(copy.data(), O_CLOEXEC);  // a name of its own, never another's
    whole = name_fd >= 0 && ::close(name_fd) == 0 && std::rename(part.c_str(), copy.c_str()) == 0 &&
            sync_folder_of(copy);
    if (!whole) {
      err = errno;
      if (name_fd >= 0) ::unlink(copy.c_str());
    }
  }
  if (!whole) {
    ::unlink(part.c_str());
    copy_folder_ = folder_of(part);
    fail(err);
    return;
  }
  const int fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  if (fd < 0) {
    err = errno;
    ::unlink(copy.c_str());
    fail(err);
    return;
  }
  old_copy_ = copy;
  in_place_ = true;
  stream_ = FioFile(::fdopen(fd, "wb"));
  if (!stream_) {
    err = errno;
    ::close(fd);
    put_old_back();
    fail(err);
  }
}

// Writes the old contents back over a target written in place; the copy
// goes once they are back, and stays (named in the message) when they
// could not be put back.
void FioSafeWriter::put_old_back() {
  if (old_copy_.empty()) return;
  int err = 0;
  const int copy_fd = ::open(old_copy_.c_str(), O_RDONLY | O_CLOEXEC);
  const int fd = ::open(target_.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  const bool back = copy_fd >= 0 && fd >= 0 && copy_bytes(copy_fd, fd, err) && ::fsync(fd) == 0;
  if (copy_fd >= 0) ::close(copy_fd);
  if (fd >= 0) ::close(fd);
  if (!back) return;
  ::unlink(old_copy_.c_str());
  old_copy_.clear();
}

// Two saves of one file at once (two windows, or two names of one file)
// would mix their bytes where the file is written in place and take each
// other's copy of the old contents: the file itself is locked for as long
// as the save runs, and a second save is refused while it is. A rename
// by a save that ended just before puts another file at the name: the
// lock is then taken again on that one. st describes the target and is
// brought up to date.
bool FioSafeWriter::lock_target(struct stat& st) {
  for (int tries = 0; tries < 8; ++tries) {
    int fd = ::open(target_.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) fd = ::open(target_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return true;  // a file this user can neither read nor write: the save fails on its own
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      if (err != EWOULDBLOCK) return true;  // a file system without locks: saved as before
      fail(EWOULDBLOCK);
      return false;
    }
    struct stat locked;
    struct stat now;
    if (::fstat(fd, &locked) == 0 && ::stat(target_.c_str(), &now) == 0 && locked.st_dev == now.st_dev &&
        locked.st_ino == now.st_ino) {
      lock_fd_ = fd;
      st = now;
      return true;
    }
    ::close(fd);
  }
  fail(EWOULDBLOCK);
  return false;
}

// A failure the system gave no cause for (the caller's writing stopped
// without one) is kept as -1: it says no more than that the write failed.
void FioSafeWriter::fail(int err) {
  if (err_ == 0) err_ = err != 0 ? err : -1;
}

FioSafeWriter::~FioSafeWriter() {
  if (!done_) {
    stream_.close();
    if (in_place_) {
      put_old_back();
    } else if (!tmp_.empty()) {
      ::unlink(tmp_.c_str());
    }
  }
  if (lock_fd_ >= 0) ::close(lock_fd_);
}

void FioSafeWriter::abandon(int err) {
  if (done_) return;
  work_.close();
  fail(work_.cancelled() ? ECANCELED : err);
  stream_.close();
  if (in_place_) {
    put_old_back();
  } else if (!tmp_.empty()) {
    ::unlink(tmp_.c_str());
    tmp_.clear();
  }
  done_ = true;
}

bool FioSafeWriter::commit() {
  if (work_.cancelled()) abandon(ECANCELED);
  if (!stream_ || done_) {
    work_.close();
    fail(EIO);
    return false;
  }
  std::FILE* f = stream_.get();
  errno = 0;
  bool ok = std::fflush(f) == 0 && !std::ferror(f);
  ok = ok && ::fsync(fileno(f)) == 0;  // the bytes are on disk before the name points at them
  if (!ok) fail(errno);
  if (!stream_.close() && ok) {
    ok = false;
    fail(errno);
  }
  // The box stays up through the flush and the sync, which for a large
  // file take seconds: a Cancel pressed meanwhile still keeps the old file.
  if (ok && !long_work_look_now()) ok = false;
  if (in_place_) {
    if (!ok) {
      abandon(err_);
      return false;
    }
    ::unlink(old_copy_.c_str());
    old_copy_.clear();
    done_ = true;
    tell_if_cancelled_late();
    return true;
  }
  if (ok && std::rename(tmp_.c_str(), target_.c_str()) != 0) {
    ok = false;
    fail(errno);
  }
  if (!ok) {
    abandon(err_);
    return false;
  }
  tmp_.clear();  // renamed: nothing left to remove
  done_ = true;
  if (!sync_folder_of(target_)) {
    work_.close();
    fail(errno);
    return false;
  }
  tell_if_cancelled_late();
  return true;
}

// Past the rename the new file is in place: a Cancel pressed since the last
// look stops nothing, and the user is told so rather than left to believe
// the old file stayed.
void FioSafeWriter::tell_if_cancelled_late() {
  const bool late = !long_work_look_now();
  work_.close();
  if (!late) return;
  std::string text = nls_translate("Cancel came too late: the file was already written.");
  text += "\n" + path_;
  ui().msgbox_message(nls_translate("Message"), text.c_str());
}

std::string fio_writing_title(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  std::string title = nls_translate("Writing %s...");
  if (const std::size_t at = title.find("%s"); at != std::string::npos)
    title.replace(at, 2, slash == std::string::npos ? path : path.substr(slash + 1));
  return title;
}

std::string FioSafeWriter::failure_message(const char* what) const {
  // The user stopped the write: nothing failed.
  std::string text =
      std::string(nls_translate(cancelled() ? nls_mark("Writing cancelled.") : what)) + "\n" + path_;
  const std::string why = cause();
  if (!why.empty()) text += "\n" + why;
  return text;
}

std::string FioSafeWriter::cause() const {
  std::string text;
  if (cancelled()) {
    text = nls_translate("Nothing was written.");
  } else if (err_ > 0) {
    const char* known = fio_write_error_text(err_);
    text = *known ? nls_translate(known) : std::strerror(err_);
  }
  if (!copy_folder_.empty()) {
    // The failure was in that folder (the user's recovery folder, say),
    // not where the file is.
    std::string line = nls_translate("The old contents could not be copied to %s first.");
    const std::size_t at = line.find("%s");
    if (at != std::string::npos) line.replace(at, 2, copy_folder_);
    text += (text.empty() ? "" : "\n") + line;
  }
  if (!old_copy_.empty()) {
    std::string line = nls_translate("Its old contents are kept in %s.");
    const std::size_t at = line.find("%s");
    if (at != std::string::npos) line.replace(at, 2, old_copy_);
    text += (text.empty() ? "" : "\n") + line;
  }
  return text;
}

const char* fio_write_error_text(int err) {
  switch (err) {
    case ENOSPC:
      return nls_mark("There is no space left on the disk.");
    case EDQUOT:
      return nls_mark("Your disk quota is used up.");
    case EACCES:
    case EPERM:
      return nls_mark("You have no permission to write there.");
    case EROFS:
      return nls_mark("The file system is read-only.");
    case EFBIG: {
      // The limit a session may set on the size of the files it writes
      // (ulimit -f) gives the same error as the file system's own.
      rlimit limit{};
      if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY)
        return nls_mark("The file size limit of this session was reached.");
      return nls_mark("The file is larger than the file system allows.");
    }
    case ENOENT:
    case ENOTDIR:
      return nls_mark("The folder does not exist.");
    case EISDIR:
      return nls_mark("This is a folder, not a file.");
    case ENAMETOOLONG:
      return nls_mark("The name is too long.");
    case ELOOP:
      return nls_mark("The name leads through too many symbolic links.");
    case EIO:
      return nls_mark("The disk reported an error.");
    case EWOULDBLOCK:
      return nls_mark("Another save of this file is under way; save again when it has ended.");
    default:
      return "";
  }
}

void fio_remove_abandoned_temps(const std::string& folder) { remove_abandoned_temps(folder); }

std::vector<std::string> fio_old_copies(const std::string& path) {
  int err = 0;
  const std::string target = final_target(path, err).value_or(path);
  const std::string mark = old_mark(target);
  struct stat st;
  const uid_t owner = ::stat(target.c_str(), &st) == 0 ? st.st_uid : ::geteuid();
  std::vector<std::pair<long long, std::string>> found;
  std::string beside = temp_pattern(target, mark, false);
  beside.resize(beside.size() - 6);
  add_old_copies(folder_of(target), base_of(beside), owner, found);
  if (const std::string folder = recovery_folder(false); !folder.empty()) {
    remove_abandoned_temps(folder);
    std::string kept = temp_pattern(folder + "/" + recovery_base(full_path(target)), mark, false);
    kept.resize(kept.size() - 6);
    add_old_copies(folder, base_of(kept), owner, found);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) { return a.first > b.first; });
  std::vector<std::string> copies;
  for (auto& f : found) copies.push_back(std::move(f.second));
  return copies;
}

std::string fio_keep_copy(const std::string& path, int& err) {
  err = 0;
  const std::string target = final_target(path, err).value_or(path);
  err = 0;
  const int from = ::open(target.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) {
    if (errno != ENOENT) err = errno;
    return std::string();
  }
  std::string name = temp_pattern(target, ".kavro-replaced.", false);
  int to = ::mkostemp(name.data(), O_CLOEXEC);
  if (to < 0) {
    err = errno;
    if (const std::string folder = recovery_folder(true); !folder.empty()) {
      name = temp_pattern(folder + "/" + recovery_base(full_path(target)), ".kavro-replaced.", false);
      to = ::mkostemp(name.data(), O_CLOEXEC);
      if (to < 0) err = errno;
    }
  }
  bool whole = to >= 0 && copy_bytes(from, to, err) && ::fsync(to) == 0;
  if (to >= 0 && !whole && err == 0) err = errno;
  ::close(from);
  if (to >= 0 && ::close(to) != 0 && whole) {
    whole = false;
    err = errno;
  }
  if (whole && !sync_folder_of(name)) {
    whole = false;
    err = errno;
  }
  if (!whole) {
    if (to >= 0) ::unlink(name.c_str());
    if (err == 0) err = EIO;
    return std::string();
  }
  return name;
}

namespace {

std::string session_lock_path(const std::string& path, bool make) {
  const std::string folder = recovery_folder(make);
  if (folder.empty()) return std::string();
  return folder + "/" + recovery_base(full_path(path)) + ".kavro-lock";
}

}  // namespace

int fio_session_lock(const std::string& path) {
  const std::string lock = session_lock_path(path, true);
  if (lock.empty()) return -2;
  // A session that gave its lock back removed the file: a lock taken on
  // the file just removed is taken again on the new one.
  for (int tries = 0; tries < 8; ++tries) {
    const int fd = ::open(lock.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0) return -2;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      ::close(fd);
      return err == EWOULDBLOCK ? -1 : -2;
    }
    struct stat locked;
    struct stat now;
    if (::fstat(fd, &locked) == 0 && ::stat(lock.c_str(), &now) == 0 && locked.st_dev == now.st_dev &&
        locked.st_ino == now.st_ino)
      return fd;
    ::close(fd);
  }
  return -2;
}

void fio_session_unlock(int lock, const std::string& path) {
  if (lock < 0) return;
  if (const std::string file = session_lock_path(path, false); !file.empty()) ::unlink(file.c_str());
  ::close(lock);
}

bool fio_session_locked(const std::string& path) {
  const std::string lock = session_lock_path(path, false);
  if (lock.empty()) return false;
  const int fd = ::open(lock.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0) return false;
  const bool held = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return held;
}
