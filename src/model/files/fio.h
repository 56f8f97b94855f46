#pragma once

// File primitives: big-endian items on stdio streams, the text line reader
// every text file goes through, removing a file, and writing a file safely
// through a temporary name.
//
// Every item primitive returns 1 when the whole item was read or written and
// 0 otherwise; a failed read leaves the destination unchanged. Callers chain
// them with && and stop at the first 0.

#include <sys/stat.h>
#include <sys/types.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "model/long_work.h"

struct ElemHeader;

int fio_read_f64be(std::FILE* f, double* v);
int fio_read_i32be(std::FILE* f, int32_t* v);
int fio_read_u32be(std::FILE* f, uint32_t* v);
int fio_read_i16be(std::FILE* f, int16_t* v);
int fio_read_u16be(std::FILE* f, uint16_t* v);
int fio_read_i8(std::FILE* f, int8_t* v);
int fio_read_u8(std::FILE* f, uint8_t* v);
// n raw bytes; n = 0 reads nothing and succeeds.
int fio_read_block(std::FILE* f, void* buf, int n);

int fio_write_f64be(std::FILE* f, const double* v);
int fio_write_f32be(std::FILE* f, const float* v);
int fio_write_i32be(std::FILE* f, const int32_t* v);
int fio_write_u32be(std::FILE* f, const uint32_t* v);
int fio_write_i16be(std::FILE* f, const int16_t* v);
int fio_write_u16be(std::FILE* f, const uint16_t* v);
int fio_write_i8(std::FILE* f, const int8_t* v);
int fio_write_u8(std::FILE* f, const uint8_t* v);
int fio_write_block(std::FILE* f, const void* buf, int n);
// The 4 tag bytes and the payload size as a 32-bit big-endian integer.
int fio_write_chunk_header(std::FILE* f, const char* tag, uint32_t size);
// The 6-byte head of an element chunk: layer and group (16-bit), pen and
// line type (8-bit).
int kavfile_write_elem_header(std::FILE* f, const ElemHeader* e);

// The buffer given to fio_read_line holds at least this many bytes.
inline constexpr int FIO_LINE_MAX = 256;

// Reads one line into buf (FIO_LINE_MAX bytes) and ends it with a NUL in
// place of its line end (LF, CR LF or a lone CR). Returns:
//   the line's length (strlen, so a NUL byte inside the line ends it);
//   0 for an empty line, and for the first 255 characters of a longer line,
//     whose rest the next call returns (callers that stop at 0 therefore
//     stop at an empty line too);
//   -1 at the end of the file.
// A last line without a line end is returned as a line; the next call
// gives -1. The buffer always holds what was stored, terminated.
int fio_read_line(std::FILE* f, char* buf);

// Removes exactly the file at path (never a folder, never through a shell).
// Returns 0 when it was removed, -1 otherwise.
int fio_shell_rm(const char* path);

// Owns a stdio stream and closes it on every way out. close() closes it
// early and tells whether the last buffered bytes reached the file.
class FioFile {
 public:
  FioFile() = default;
  explicit FioFile(std::FILE* f) : f_(f) {}
  FioFile(const char* path, const char* mode) : f_(std::fopen(path, mode)) {}
  ~FioFile() { close(); }
  FioFile(FioFile&& other) noexcept : f_(std::exchange(other.f_, nullptr)) {}
  FioFile& operator=(FioFile&& other) noexcept {
    if (this != &other) {
      close();
      f_ = std::exchange(other.f_, nullptr);
    }
    return *this;
  }
  FioFile(const FioFile&) = delete;
  FioFile& operator=(const FioFile&) = delete;

  std::FILE* get() const { return f_; }
  explicit operator bool() const { return f_ != nullptr; }
  // Closes the stream (nothing when there is none); false when closing failed.
  bool close() {
    if (!f_) return true;
    const bool ok = std::fclose(f_) == 0;
    f_ = nullptr;
    return ok;
  }

 private:
  std::FILE* f_ = nullptr;
};

// Writes a file through a temporary file beside it that is renamed over the
// target on commit(), so a failed or partial write never replaces the old
// file. The temporary file gets a new unique name that says it is ours and
// which process on which machine writes it
// ("<path>.kavro-tmp.<host>.<pid>.<start>.XXXXXX", made exclusively as
// mkstemp does), so no file or link a user keeps beside the target is ever
// touched; it takes an existing target's permissions, owner and group, or
// those a new file gets. commit() syncs the file before the rename and the
// folder after it, so a crash leaves either the old file or the whole new
// one. Such a file left behind by a writer that was killed is removed by
// the next writer into that folder once its process no longer runs.
//
// A target reached through symbolic links is written where the links end,
// so the links stay links. Where the rename would lose something, the
// target is written in place instead, after a copy of its old contents
// (beside it as "<path>.kavro-old.XXXXXX", else in the user's recovery
// folder "~/.kavro3/recovery" under the file's whole path) that is put
// back if the write fails and removed once it succeeded; after a crash it
// stays for fio_old_copies to find. That is done for a file with more than one
// name (hard links), a file whose owner or group the new file could not
// take, and a writable file in a folder where no file can be made.
// While a save runs, the file is locked: a second save of it (from
// another window, or through another of its names) is refused with a
// message and changes nothing.
// Work files handed to other programs (FioLinks::REPLACE) replace a link
// at their name instead: such a name is never meant to lead elsewhere.
//
// Writing a file is long work (model/long_work.h): while the writer lives,
// a write that takes more than a moment shows the wait box with its Cancel.
// After a Cancel, commit() writes nothing, the old file stays as it was
// and failure_message says that nothing was written; that holds for a
// Cancel pressed up to the moment the new file takes the old one's place.
// One pressed after it is told in a message box: the file was written.
enum class FioLinks { FOLLOW, REPLACE };

class FioSafeWriter {
 public:
  explicit FioSafeWriter(const std::string& path, FioLinks links = FioLinks::FOLLOW);
  ~FioSafeWriter();
  FioSafeWriter(const FioSafeWriter&) = delete;
  FioSafeWriter& operator=(const FioSafeWriter&) = delete;

  // The stream to write to, null when no file could be opened to write.
  std::FILE* stream() const { return stream_.get(); }
  // Flushes, syncs and closes the stream, renames the temporary file over
  // the target and syncs the folder. Returns false on any failure; the
  // temporary file is then gone (a file written in place has its old
  // contents back).
  bool commit();
  // Gives the write up after the caller's writing failed: err is the
  // system's error number of that failure (errno right after it). The old
  // file stays as it was, as when the writer goes without commit().
  void abandon(int err);
  // The system's error number of the first failure, 0 while none, -1 for
  // a failure the system gave no cause for.
  int error() const { return err_; }
  // Cancel was pressed in the wait box of the write: nothing was written.
  bool cancelled() const { return err_ == ECANCELED; }
  // A message box text: what failed (translated), the file, and on a line
  // of its own why, as the system gave it.
  std::string failure_message(const char* what) const;
  // Only the why (translated), with where the old contents are kept if they
  // could not be put back; empty while nothing failed.
  std::string cause() const;

 private:
  bool lock_target(struct stat& st);
  void open_temp(bool old_file, mode_t mode, uid_t uid, gid_t gid);
  void open_in_place(mode_t mode, uid_t uid, gid_t gid);
  void put_old_back();
  void fail(int err);
  void tell_if_cancelled_late();

  std::string path_;    // as the caller named it
  std::string target_;  // where the links end
  std::string tmp_;
  std::string old_copy_;     // the old contents while the target is written in place
  std::string copy_folder_;  // where the old contents could not be copied
  int lock_fd_ = -1;         // holds the lock on the target while the save runs
  bool in_place_ = false;
  bool done_ = false;
  int err_ = 0;
  FioFile stream_;
  LongWork work_;
};

// The title of the wait box of a long write of path: "Writing <its name>...",
// translated. Work that prepares a file before its writer opens it shows
// its box under this title (a LongWork of its own, which the writer joins).
std::string fio_writing_title(const std::string& path);

// The cause of a failed write or open by the system's error number, in
// English (translate it to show it).
const char* fio_write_error_text(int err);

// Removes the temporary files that writers killed before their rename left
// in folder (those of this user whose writer no longer runs); nothing else.
void fio_remove_abandoned_temps(const std::string& folder);

// The whole copies of old contents that saves of the file at path left
// when they ended before their write did (beside the file, or in the
// user's recovery folder), the newest first. A copy's name carries a mark
// of the file's whole path, and only files of this user or of the file's
// owner count, so a file that merely has such a name is never among them.
// Copies cut short by a kill are never among them either; those in the
// recovery folder are removed here.
std::vector<std::string> fio_old_copies(const std::string& path);
// Copies the file at path, whole and synced, to a new file of its own
// beside it ("<path>.kavro-replaced.XXXXXX"), or in the user's recovery
// folder where none can be made there. Returns its name; empty when there
// is no file at path (err 0) or no copy could be made (err says why).
std::string fio_keep_copy(const std::string& path, int& err);

// A backup belongs to the session that writes it. A running session holds
// a lock on a small file named after the backup's whole path in the user's
// recovery folder; a backup whose lock nobody holds was left by a session
// that ended.
//
// Takes the lock for the file at path: its descriptor, -1 when a running
// session (another program, or another lock of this one) holds it, -2 when
// no lock can be had (no recovery folder, a file system without locks): the
// file is then written as without locks.
int fio_session_lock(const std::string& path);
// Gives back a lock that fio_session_lock took for path (nothing for < 0).
void fio_session_unlock(int lock, const std::string& path);
// Whether a running session holds the lock of the file at path.
bool fio_session_locked(const std::string& path);
