#include "model/files/load_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <initializer_list>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "model/camera.h"
#include "model/elem.h"
#include "model/files/chunk_table.h"
#include "model/files/fio.h"
#include "model/files/fio_read.h"
#include "model/files/kavfile.h"
#include "model/layers.h"
#include "model/nls.h"
#include "model/redraw.h"
#include "model/scale_ladder.h"
#include "model/settings.h"
#include "model/ui.h"
#include "model/undo.h"
#include "model/view_rec.h"

std::string drawing_file;

namespace {

void error(const char* text) { ui().msgbox_error(nls_translate(text)); }

// The refreshes after a read each redraw the main view; held, it is drawn
// once when they are done, as the last of them left the view.
class RedrawsHeld {
 public:
  RedrawsHeld() { redraw().view_redraw_hold(1); }
  ~RedrawsHeld() { redraw().view_redraw_hold(0); }
  RedrawsHeld(const RedrawsHeld&) = delete;
  RedrawsHeld& operator=(const RedrawsHeld&) = delete;
};

// Bytes a settings field takes in memory; 0 for fields that hold no value
// of their own (counts, arrays, the text tail of an element).
std::size_t field_memory_bytes(const Field& f) {
  switch (f.type) {
    case FieldType::F64:
      return sizeof(double);
    case FieldType::I32:
      return sizeof(int32_t);
    case FieldType::U8:
    case FieldType::FLAG32:
      return 1;
    case FieldType::TEXT:
    case FieldType::OLD_FONT:
    case FieldType::BYTES:
      return f.len;
    default:
      return 0;
  }
}

// Calls fn(address, bytes) for every value a settings chunk of a drawing or
// settings file can change, in one fixed order.
template <class Fn>
void each_setting(Fn fn) {
  for (const RecordChunk& c : kavfile_record_chunks()) {
    if (c.group == ChunkGroup::LAYERS || !c.record) continue;
    const int records = c.index == ChunkIndex::NONE ? 1 : c.records;
    for (int i = 0; i < records; ++i) {
      void* base = c.record(i);
      if (!base) continue;
      for (const Field& f : c.fields)
        if (const std::size_t n = field_memory_bytes(f); n && f.addr) fn(f.addr(base), n);
    }
  }
}

// Every value a settings or layer chunk can change, copied: the settings
// fields, the layers and list names, paper sizes, the scale ladder, the
// camera and the current layer.
class SettingsCopy {
 public:
  SettingsCopy() {
    each_setting([this](const void* p, std::size_t n) {
      const auto* b = static_cast<const unsigned char*>(p);
      settings_.insert(settings_.end(), b, b + n);
    });
    std::copy(std::begin(layers), std::end(layers), layers_.begin());
    std::copy(std::begin(layer_list_names), std::end(layer_list_names), list_names_.begin());
    std::copy(std::begin(paper_sizes), std::end(paper_sizes), papers_.begin());
    std::copy(std::begin(scale_ladder), std::end(scale_ladder), ladder_.begin());
    ladder_count_ = scale_ladder_count;
    camera_ = view_camera;
    cur_layer_ = cur_layer;
  }

  void put_back() const {
    std::size_t at = 0;
    each_setting([this, &at](void* p, std::size_t n) {
      std::memcpy(p, settings_.data() + at, n);
      at += n;
    });
    std::copy(layers_.begin(), layers_.end(), std::begin(layers));
    std::copy(list_names_.begin(), list_names_.end(), std::begin(layer_list_names));
    std::copy(papers_.begin(), papers_.end(), std::begin(paper_sizes));
    std::copy(ladder_.begin(), ladder_.end(), std::begin(scale_ladder));
    scale_ladder_count = ladder_count_;
    // A camera read from the file may have set the view and its dialog.
    if (view_camera.view_angle != camera_.view_angle) ui().dlg_camera_set_angle(camera_.view_angle);
    view_camera = camera_;
    cur_layer = cur_layer_;
  }

 private:
  std::vector<unsigned char> settings_;
  std::array<LayerRec, LAYER_COUNT> layers_;
  std::array<FixedText<NAME_LEN>, LAYER_LIST_COUNT> list_names_;
  std::array<PaperSize, PAPER_SIZE_COUNT> papers_;
  std::array<double, SCALE_LADDER_SIZE> ladder_{};
  int ladder_count_ = 0;
  ViewCamera camera_;
  int32_t cur_layer_ = 0;
};

// The open drawing, set aside while a file is read into an empty one: its
// element list and layer sets stay where they are in memory (the undo
// history points into the list), and every value the reader can change is
// copied. Either the file was read whole and the drawing set aside is freed
// (drop), or what was read is freed and the drawing comes back exactly as it
// was (put_back; also when neither was called).
class DrawingAside {
 public:
  DrawingAside()
      : head_(std::exchange(elem_list_head, nullptr)),
        tail_(std::exchange(elem_list_tail, nullptr)),
        sets_(std::exchange(layer_sets, nullptr)) {
    elem_marked_swap(marked_);
    ++elem_list_generation;
    ++elem_list_epoch;
    group_counter_ = group_counter;
    modified_ = drawing_modified;
    remap_ = layer_remap_old;
    drawing_init();
  }
  ~DrawingAside() {
    if (!done_) put_back();
  }
  DrawingAside(const DrawingAside&) = delete;
  DrawingAside& operator=(const DrawingAside&) = delete;

  void drop() {
    done_ = true;
    const uint32_t epoch = elem_list_epoch;
    ElemHeader* new_head = std::exchange(elem_list_head, head_);
    ElemHeader* new_tail = std::exchange(elem_list_tail, tail_);
    LayerSet* new_sets = std::exchange(layer_sets, sets_);
    elem_marked_swap(marked_);
    elem_free_all();
    while (layer_sets) delete std::exchange(layer_sets, layer_sets->next);
    elem_list_head = new_head;
    elem_list_tail = new_tail;
    elem_marked_swap(marked_);
    layer_sets = new_sets;
    ++elem_list_generation;
    // The list read stays as it was: what was made from it since it was
    // read (the display's index) still serves.
    elem_list_epoch = epoch;
  }

  void put_back() {
    done_ = true;
    drawing_free();
    elem_list_head = head_;
    elem_list_tail = tail_;
    elem_marked_swap(marked_);
    layer_sets = sets_;
    ++elem_list_generation;
    ++elem_list_epoch;
    elem_restart_scans();
    settings_.put_back();
    group_counter = group_counter_;
    drawing_modified = modified_;
    layer_remap_old = remap_;
    ui().undo_button_enable(undo_used > undo_undone);
    ui().redo_button_enable(undo_undone > 0);
  }

 private:
  ElemHeader* head_;
  ElemHeader* tail_;
  LayerSet* sets_;
  std::vector<ElemHeader*> marked_;  // the set of marked records of the list set aside
  SettingsCopy settings_;            // taken before drawing_init() sets the defaults
  uint16_t group_counter_ = 0;
  int modified_ = 0;
  int remap_ = 0;
  bool done_ = false;
};

// The drawing opened from a copy of its old contents, and that copy: the
// copy goes once the drawing is saved under its own name again.
std::string drawing_from_copy;
std::string copy_of_drawing;

// Whether path holds a drawing of this program (its header says so).
bool is_drawing(const std::string& path) {
  FioFile in(path.c_str(), "rb");
  return in && kavfile_read_header(in.get()) != 0;
}

// A date and time as the user reads it.
std::string local_time_text(const struct timespec& t) {
  struct tm local {};
  const time_t seconds = t.tv_sec;
  char text[64] = "?";
  if (::localtime_r(&seconds, &local)) std::strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
  return text;
}

// When the file at path was last changed, as the user reads it.
std::string changed_at(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? local_time_text(st.st_mtim) : std::string("?");
}

// text with its "%s" filled with the values in turn.
std::string fill_in(std::string text, std::initializer_list<std::string> values) {
  std::size_t from = 0;
  for (const std::string& v : values) {
    const std::size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, v);
    from = at + v.size();
  }
  return text;
}

// Asks what to do when a save of file ended before its write did and left
// a whole copy of what the file held before: 1 open the copy, 2 put it
// back in place of the file and open it, 3 open the file as it is, 0 open
// nothing. The dates of both tell the user which is which.
int ask_about_old_copy(const std::string& copy, const std::string& file) {
  const std::string text = fill_in(
      nls_translate(
          "A save of this drawing did not end. The drawing as it was before that save is kept in\n%s\n"
          "The copy was made on %s, the drawing was last written on %s.\n"
          "Open that copy, put it back in place of the drawing, or open the drawing as it is now?"),
      {copy, changed_at(copy), changed_at(file)});
  const char* answers[] = {nls_translate("Open the copy"), nls_translate("Put it back"),
                           nls_translate("Open the drawing")};
  return ui().msgbox_ask(text.c_str(), 3, answers);
}

std::FILE* copy_source = nullptr;

int write_copy_source(std::FILE* f) {
  char buf[1 << 16];
  std::size_t n;
  while ((n = std::fread(buf, 1, sizeof buf, copy_source)) > 0)
    if (std::fwrite(buf, 1, n, f) != n) return 0;
  return std::ferror(copy_source) ? 0 : 1;
}

// Writes the copy's bytes over file (as any save does, so a failure leaves
// the file as it is) and removes the copy once they are there. What the
// file held is kept first in a file of its own, which the user is told
// of: it may be the newer work.
bool put_copy_back(const std::string& copy, const std::string& file) {
  FioFile source(copy.c_str(), "rb");
  if (!source) {
    ui().msgbox_error((std::string(nls_translate("Cannot open file")) + "\n" + copy).c_str());
    return false;
  }
  int err = 0;
  const std::string replaced = fio_keep_copy(file, err);
  if (replaced.empty() && err != 0) {
    const char* known = fio_write_error_text(err);
    ui().msgbox_error((std::string(nls_translate("The drawing could not be kept before it is replaced.")) +
                       "\n" + file + "\n" + (*known ? nls_translate(known) : std::strerror(err)))
                          .c_str());
    return false;
  }
  copy_source = source.get();
  const int written = kavfile_write_file(file, write_copy_source, "Cannot open file", "Cannot write file");
  copy_source = nullptr;
  source.close();
  if (!written) {
    if (!replaced.empty()) ::unlink(replaced.c_str());
    return false;
  }
  fio_shell_rm(copy.c_str());
  if (!replaced.empty())
    ui().msgbox_message(
        "Kavro", fill_in(nls_translate("The drawing that was replaced is kept in\n%s"), {replaced}).c_str());
  return true;
}

// The drawing's file as this session last saw it, at its load or its last
// save: a save over a file that changed since would drop work another
// program or window wrote there, so it asks first.
struct FileSeen {
  std::string path;
  bool exists = false;
  struct stat st {};
};
FileSeen drawing_seen;

void remember_drawing_file(const std::string& path) {
  drawing_seen.path = path;
  drawing_seen.exists = ::stat(path.c_str(), &drawing_seen.st) == 0;
}

bool same_time(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// Whether the file at path, the drawing's own, changed on disk since this
// session last saw it (a file that is gone has nothing to lose).
bool changed_since_seen(const std::string& path) {
  if (path != drawing_seen.path) return false;
  struct stat now;
  if (::stat(path.c_str(), &now) != 0) return false;
  const struct stat& was = drawing_seen.st;
  return !drawing_seen.exists || now.st_dev != was.st_dev || now.st_ino != was.st_ino ||
         now.st_size != was.st_size || !same_time(now.st_mtim, was.st_mtim) ||
         !same_time(now.st_ctim, was.st_ctim);
}

// 1 when the user wants the changed file replaced.
int ask_to_replace_changed(const std::string& path) {
  const std::string text =
      fill_in(nls_translate("The drawing was changed on disk since it was opened or saved here (by another "
                            "program or window):\n%s\nIt was last written on %s.\n"
                            "Replace it with the drawing shown here?"),
              {path, changed_at(path)});
  const char* answers[] = {nls_translate("Replace"), nls_translate("Cancel")};
  return ui().msgbox_ask(text.c_str(), 2, answers);
}

enum class DrawingSource { FILE, OLD_COPY, BACKUP };

// The backup this session writes for its drawing: "<drawing_file>.bak",
// or, while a running session (another window on the drawing, another
// unnamed drawing in the same drawing folder) writes that one, a name of
// its own beside it, "<drawing_file>.bak.XXXXXX". Its lock tells other
// sessions that it was not left by a session that ended.
struct SessionBackup {
  std::string file;  // the drawing it is the backup of
  std::string path;
  int lock = -2;
};
SessionBackup session_backup;

// The backups this session wrote, which it may write over and remove; those
// the user opened, whose work is in the drawing now; and those offered in
// this session and left for later, not asked about again until the next.
// Any other backup may hold the only copy of work lost in a crash.
std::set<std::string> backups_written;
std::set<std::string> backups_opened;
std::set<std::string> backups_left;

void release_session_backup() {
  fio_session_unlock(session_backup.lock, session_backup.path);
  session_backup = SessionBackup{};
}

struct Backup {
  std::string path;
  struct timespec time {};
};

bool newer(const struct timespec& a, const struct timespec& b) {
  return a.tv_sec != b.tv_sec ? a.tv_sec > b.tv_sec : a.tv_nsec > b.tv_nsec;
}

// The backups of the drawing file (its ".bak", and those kept aside as
// "<file>.bak.XXXXXX" by a session that did not write over them or that
// another session's backup kept from that name), the newest first. Only
// files of this user or of the drawing's owner count: a file of that name
// that another user put in a shared folder is none of ours.
std::vector<Backup> backups_of(const std::string& file) {
  std::vector<Backup> found;
  const std::string bak = file + ".bak";
  const std::filesystem::path p(bak);
  const std::string folder = p.parent_path().empty() ? "." : p.parent_path().string();
  const std::string name = p.filename().string();
  struct stat drawing;
  const bool drawing_exists = ::stat(file.c_str(), &drawing) == 0;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    const std::string n = entry.path().filename().string();
    const bool kept = n.size() == name.size() + 7 && n.compare(0, name.size() + 1, name + ".") == 0 &&
                      n.find('.', name.size() + 1) == std::string::npos;
    if (n != name && !kept) continue;
    struct stat st;
    if (::lstat(entry.path().c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_size == 0) continue;
    if (st.st_uid != ::geteuid() && !(drawing_exists && st.st_uid == drawing.st_uid)) continue;
    found.push_back({n == name ? bak : entry.path().string(), st.st_mtim});
  }
  std::sort(found.begin(), found.end(),
            [](const Backup& a, const Backup& b) { return newer(a.time, b.time); });
  return found;
}

// Whether a backup holds work that its drawing file does not: it is
// newer than the file, or there is no file.
bool holds_unsaved_work(const Backup& backup, const std::string& file) {
  struct stat st;
  return ::stat(file.c_str(), &st) != 0 || newer(backup.time, st.st_mtim);
}

// The backups of file to offer, the newest first: those with work the file
// does not hold, left by sessions that ended, that this session neither
// wrote nor opened nor was offered yet, and that are drawings.
std::vector<std::string> backups_to_offer(const std::string& file) {
  std::vector<std::string> offer;
  for (const Backup& b : backups_of(file)) {
    if (b.path == session_backup.path || backups_written.count(b.path) || backups_opened.count(b.path) ||
        backups_left.count(b.path) || !holds_unsaved_work(b, file) || fio_session_locked(b.path) ||
        !is_drawing(b.path))
      continue;
    offer.push_back(b.path);
  }
  return offer;
}

// 1 open the backup, 2 not now (or open the drawing), 3 discard it, 0 the
// box was closed.
int ask_about_backup(const std::string& backup, const std::string& file) {
  struct stat st;
  const bool file_exists = ::stat(file.c_str(), &st) == 0;
  const std::string text =
      file_exists
          ? fill_in(nls_translate("This drawing has a backup with newer work than the drawing itself:\n%s\n"
                                  "The backup was written on %s, the drawing on %s.\nOpen the backup?"),
                    {backup, changed_at(backup), changed_at(file)})
          : fill_in(nls_translate("A backup of a drawing that was not saved is there:\n%s\n"
                                  "It was written on %s.\nOpen it?"),
                    {backup, changed_at(backup)});
  const char* answers[] = {nls_translate("Open the backup"),
                           nls_translate(file_exists ? "Open the drawing" : "Not now"),
                           nls_translate("Discard the backup")};
  return ui().msgbox_ask(text.c_str(), 3, answers);
}

// Offers the backups of file left by sessions that ended, the newest first,
// until the user opens one (returned) or closes the box. A backup left for
// later stays and is offered again in the next session; only the user's
// Discard removes one.
std::string choose_backup(const std::string& file) {
  for (const std::string& backup : backups_to_offer(file)) {
    switch (ask_about_backup(backup, file)) {
      case 1:
        backups_opened.insert(backup);
        return backup;
      case 3:
        fio_shell_rm(backup.c_str());
        break;
      case 2:
        backups_left.insert(backup);
        break;
      default:
        backups_left.insert(backup);
        return std::string();
    }
  }
  return std::string();
}

// Before this session first writes its backup at bak: a backup there that
// this session neither wrote nor opened and that holds work its drawing
// does not is kept under a name of its own beside it. False when it could
// not be, so that nothing is written over it.
bool keep_unoffered_backup(const std::string& bak, const std::string& file, int& err) {
  if (backups_written.count(bak) || backups_opened.count(bak)) return true;
  struct stat st;
  if (::lstat(bak.c_str(), &st) != 0) return true;
  if (S_ISREG(st.st_mode) && st.st_size > 0 && holds_unsaved_work(Backup{bak, st.st_mtim}, file)) {
    std::string kept = bak + ".XXXXXX";
    const int fd = ::mkostemp(kept.data(), O_CLOEXEC);
    if (fd < 0 || ::close(fd) != 0 || std::rename(bak.c_str(), kept.c_str()) != 0) {
      err = errno;
      if (fd >= 0) ::unlink(kept.c_str());
      return false;
    }
  }
  return true;
}

// The path this session writes its backup of drawing_file to, taken (and
// locked) at its first backup; empty (err set) when none can be had.
std::string session_backup_path(int& err) {
  if (session_backup.file == drawing_file && !session_backup.path.empty()) return session_backup.path;
  release_session_backup();
  std::string bak = drawing_file + ".bak";
  int lock = fio_session_lock(bak);
  if (lock == -1) {
    // A running session writes that one: this one takes a name of its own.
    std::string own = bak + ".XXXXXX";
    const int fd = ::mkostemp(own.data(), O_CLOEXEC);
    if (fd < 0) {
      err = errno;
      return std::string();
    }
    ::close(fd);
    bak = own;
    lock = fio_session_lock(bak);
    backups_written.insert(bak);
  } else if (!keep_unoffered_backup(bak, drawing_file, err)) {
    fio_session_unlock(lock, bak);
    return std::string();
  }
  session_backup = SessionBackup{drawing_file, bak, lock};
  return bak;
}

}  // namespace

struct KavSettingsSnapshot::Copy {
  SettingsCopy settings;
  std::vector<LayerSet> sets;
};

KavSettingsSnapshot::KavSettingsSnapshot() : copy_(std::make_unique<Copy>()) {
  for (const LayerSet* s = layer_sets; s; s = s->next) copy_->sets.push_back(*s);
}

KavSettingsSnapshot::~KavSettingsSnapshot() = default;

void KavSettingsSnapshot::put_back() const {
  copy_->settings.put_back();
  while (layer_sets) delete std::exchange(layer_sets, layer_sets->next);
  for (const LayerSet& s : copy_->sets) layer_set_append(s);
}

int kavfile_write_file(const std::string& path, int (*write)(std::FILE*), const char* cannot_open,
                       const char* cannot_write, FioLinks links) {
  // The writer (and its lock on the file) is gone before the message
  // shows: another window may save the file while the box is up.
  std::string failure;
  {
    FioSafeWriter out(path, links);
    if (!out.stream()) {
      failure = out.failure_message(cannot_open);
    } else {
      errno = 0;
      if (!write(out.stream())) out.abandon(errno);
      if (!out.commit()) failure = out.failure_message(cannot_write);
    }
  }
  if (failure.empty()) return 1;
  ui().msgbox_error(failure.c_str());
  return 0;
}

void kavfile_refresh_after_read(bool settings_file) {
  RedrawsHeld held;
  ui().mainwin_toolbar_toggles_refresh();
  ui().dlg_dxf_refresh();
  ui().gui_reset_after_load();
  if (settings_file) ui().gui_reset_dialogs_after_settings();
  view_type = 0;
  ui().mainwin_select_view(0);
  view_camera_update_angles();
}

namespace {

// Reads read_from as the drawing named file (step by step as a load does);
// a drawing read from somewhere else than its file counts as modified.
int read_drawing(const std::string& file, const std::string& read_from, DrawingSource source) {
  FioReadError open_error = FioReadError::NONE;
  FioFile in = fio_open_read(read_from, open_error);
  if (in && fio_bytes_left(in.get()) == 0) open_error = FioReadError::EMPTY;
  if (open_error != FioReadError::NONE) {
    ui().msgbox_error((std::string(nls_translate("Cannot open file")) + "\n" + read_from + "\n" +
                       nls_translate(fio_read_error_text(open_error)))
                          .c_str());
    return 0;
  }
  // A write into this folder that was killed may have left a temporary
  // file as large as a drawing: the user sees the folder now.
  const std::string folder = std::filesystem::path(file).parent_path().string();
  fio_remove_abandoned_temps(folder.empty() ? "." : folder);
  const int version = kavfile_read_header(in.get());
  if (version == 0) {
    error("This is not a Kavro file!");
    return 0;
  }

  // The file is read into an empty drawing; the open one comes back
  // unchanged unless the whole file could be read.
  KavReadReport report;
  {
    DrawingAside open_drawing;
    // A large drawing takes seconds: the box shows how far the reading is,
    // and its Cancel keeps the drawing that was open. The display's index
    // of the elements is made under the same box, the last part of the
    // bar, so that the first edit after the load does not wait for it.
    constexpr double READING_SHARE = 0.8;
    FioStreamProgress progress(in.get(), nls_mark("Load Drawing..."), READING_SHARE);
    const bool whole = kavfile_read_chunks(in.get(), 0, 0, &report, progress) && !report.damaged;
    if (report.cancelled) {
      progress.close();
      open_drawing.put_back();
      return 0;
    }
    if (!whole) {
      progress.close();
      open_drawing.put_back();
      error("The file is damaged; the drawing was not loaded.");
      return 0;
    }
    auto go_on = [](void* data, double share) {
      return static_cast<FioStreamProgress*>(data)->at(READING_SHARE + (1.0 - READING_SHARE) * share);
    };
    if (!redraw().drawing_read(go_on, &progress)) {
      progress.close();
      open_drawing.put_back();
      return 0;
    }
    progress.close();
    open_drawing.drop();
  }
  drawing_file = file;
  remember_drawing_file(file);
  if (version > file_version) {
    // The translation decides the wording; the versions are filled in here.
    std::string text = nls_translate("File format %.2f converted to %.2f");
    for (int v : {version, file_version}) {
      char number[32];
      std::snprintf(number, sizeof number, "%.2f", v / 100.0);
      const std::size_t at = text.find("%.2f");
      if (at != std::string::npos) text.replace(at, 4, number);
    }
    ui().msgbox_message("Kavro", text.c_str());
  }

  kavfile_refresh_after_read(false);
  undo_record(UNDO_CLEAR, 0);
  // A drawing opened from a copy or a backup is not yet in its file.
  drawing_modified = source != DrawingSource::FILE ? 1 : 0;
  drawing_from_copy = source == DrawingSource::OLD_COPY ? file : std::string();
  copy_of_drawing = source == DrawingSource::OLD_COPY ? read_from : std::string();
  // The drawing is what was read: its highest group is known without a
  // walk over it.
  group_counter = static_cast<uint16_t>(report.max_group);
  ui().mainwin_update_title();
  kavfile_report_problems(report);
  return 1;
}

}  // namespace

int kavfile_load_drawing(int mode, const char* path) {
  layer_remap_old = 0;
  if (drawing_modified) {
    // Return answers Cancel: it keeps the work.
    const char* answers[] = {nls_translate("Yes"), nls_translate("Cancel")};
    if (ui().msgbox_ask_focused(nls_translate("Drawing is altered and not saved!\nReally delete all?"), 2,
                                answers, 2) != 1)
      return 0;
  }
  std::string file;
  if (mode == 0) {
    file = ui().filesel_choose(nls_translate("Load Drawing..."),
                               drawing_file.empty() ? draw_path.c_str() : drawing_file.c_str(), 0,
                               draw_path.c_str());
    if (file == "cancel") return 0;
  } else {
    file = path ? path : "";
  }

  // A save of this file that ended before its write did (a kill, a crash)
  // may have left the drawing cut short and its old contents beside it or
  // in the recovery folder: the user chooses which to open.
  std::string read_from = file;
  std::string copy;
  for (const std::string& c : fio_old_copies(file))
    if (is_drawing(c)) {
      copy = c;
      break;
    }
  if (!copy.empty()) {
    switch (ask_about_old_copy(copy, file)) {
      case 1:
        read_from = copy;
        break;
      case 2:
        if (!put_copy_back(copy, file)) return 0;
        break;
      case 3:
        break;
      default:
        return 0;
    }
  }

  // A backup newer than the drawing holds work done after its last save.
  if (read_from == file) {
    if (const std::string backup = choose_backup(file); !backup.empty())
      return read_drawing(file, backup, DrawingSource::BACKUP);
  }
  return read_drawing(file, read_from, read_from == file ? DrawingSource::FILE : DrawingSource::OLD_COPY);
}

int kavfile_load_start_drawing(const std::string& path) {
  if (kavfile_load_drawing(1, path.c_str())) return 1;
  struct stat st;
  if (::stat(path.c_str(), &st) != 0 && errno == ENOENT) drawing_file = path;
  return 0;
}

void kavfile_session_reset() {
  release_session_backup();
  drawing_seen = FileSeen{};
  backups_written.clear();
  backups_opened.clear();
  backups_left.clear();
  drawing_from_copy.clear();
  copy_of_drawing.clear();
}

int kavfile_offer_start_backup() {
  const std::string backup = choose_backup(drawing_file);
  if (backup.empty()) return 0;
  return read_drawing(drawing_file, backup, DrawingSource::BACKUP);
}

int kavfile_save_drawing(int mode) {
  if (mode == 1) {
    int err = 0;
    const std::string bak = session_backup_path(err);
    if (bak.empty()) {
      const char* known = fio_write_error_text(err);
      ui().msgbox_error((std::string(nls_translate("Cannot write Backup File")) + "\n" + drawing_file +
                         ".bak\n" + (*known ? nls_translate(known) : std::strerror(err)))
                            .c_str());
      return 0;
    }
    if (!kavfile_write_file(bak, kavfile_write_backup, "Cannot open Backup File", "Cannot write Backup File"))
      return 0;
    backups_written.insert(bak);
    return 1;
  }
  const std::string path =
      ui().filesel_choose(nls_translate("Save Drawing..."), drawing_file.c_str(), 1, draw_path.c_str());
  if (path == "cancel") return 0;
  if (changed_since_seen(path) && ask_to_replace_changed(path) != 1) return 0;
  if (!kavfile_write_file(path, kavfile_write_drawing, "Cannot open file", "Cannot write file")) return 0;
  remember_drawing_file(path);
  // The work is in the new file now: the backup this session wrote under
  // the old name would only be offered for a drawing that no longer
  // changes. A backup it never wrote may hold another session's work.
  if (path != drawing_file) {
    if (session_backup.file == drawing_file && backups_written.count(session_backup.path))
      fio_shell_rm(session_backup.path.c_str());
    release_session_backup();
  }
  drawing_file = path;
  drawing_modified = 0;
  // The file is whole now: copies of its old contents that earlier saves
  // left would only take the user back to before this save.
  for (const std::string& copy : fio_old_copies(path)) fio_shell_rm(copy.c_str());
  if (!drawing_from_copy.empty() && path == drawing_from_copy) {
    fio_shell_rm(copy_of_drawing.c_str());
    drawing_from_copy.clear();
    copy_of_drawing.clear();
  }
  ui().mainwin_update_title();
  return 1;
}

int kavfile_write_marked(const char* path) {
  auto write = [](std::FILE* f) -> int { return kavfile_write_header(f) && kavfile_write_elements(f, 1); };
  return kavfile_write_file(path ? path : "", write, "Cannot open file", "Cannot write file",
                            FioLinks::REPLACE);
}
