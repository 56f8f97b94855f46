#pragma once

// Loading and saving whole drawings, the backup, and the 3D viewer's
// hand-off file. Questions, file choosers, messages and the refreshes after
// a load go through the ui table.

#include <cstdio>
#include <memory>
#include <string>

#include "model/files/fio.h"

// The current drawing's path.
extern std::string drawing_file;

// Mode 0 asks for the file, any other mode loads path. The file is read into
// an empty drawing while the open one is set aside; only a file read to its
// end replaces it. A file that cannot be opened, is no drawing or is cut or
// broken leaves the drawing, its settings, drawing_file, the modified flag
// and the undo history exactly as they were, and says why. Returns 1 when a
// drawing was read.
int kavfile_load_drawing(int mode, const char* path);
// The drawing named at start-up, loaded as above. A name no file has yet
// names the new drawing; a file that is there but could not be loaded
// leaves the drawing unnamed, so that the next save does not replace it.
int kavfile_load_start_drawing(const std::string& path);
// At start, when no drawing was opened: offers the backups of the unnamed
// drawing that earlier sessions left when they ended, and opens the one the
// user wants (as the unnamed drawing, modified). Returns 1 when one was
// opened. Opening a drawing likewise offers its backups that are newer than
// the drawing. Each question says when the backup (and the drawing) was
// written; the answers open it, leave it for later (it stays, and the next
// session offers it again) or discard it.
//
// Every session writes a backup of its own: "<file>.bak", or while another
// running session writes that one, "<file>.bak.XXXXXX". The first backup
// of a session never writes over one it did not write or open (that one is
// kept beside it as "<file>.bak.XXXXXX" and offered with the others), and a
// backup a running session writes is never offered.
int kavfile_offer_start_backup();
// Forgets which backups were offered, opened or written (and gives back
// the lock of its own) and which drawing was opened from a copy of its old
// contents, as a new session starts.
void kavfile_session_reset();
// Mode 0 asks for the file and saves the drawing into it; mode 1 writes the
// session's backup of drawing_file and leaves drawing_file and
// drawing_modified alone. A drawing saved under another name loses the
// backup this session wrote under its old name (and no other). A file is only replaced by a completely
// written one; a failure says so and keeps the drawing modified. Returns 1 when the file was written.
int kavfile_save_drawing(int mode);
// The header and the marked elements, for the external 3D viewer.
int kavfile_write_marked(const char* path);

// Every value a settings, layer or layer-set chunk can change, copied when
// the snapshot is taken; put_back() makes them so again, for a settings file
// that is applied whole or not at all.
class KavSettingsSnapshot {
 public:
  KavSettingsSnapshot();
  ~KavSettingsSnapshot();
  KavSettingsSnapshot(const KavSettingsSnapshot&) = delete;
  KavSettingsSnapshot& operator=(const KavSettingsSnapshot&) = delete;
  void put_back() const;

 private:
  struct Copy;
  std::unique_ptr<Copy> copy_;
};

// The interface after a drawing or settings file was read: refreshes, the
// plan view.
void kavfile_refresh_after_read(bool settings_file);
// Writes path with write() through a temporary file that replaces path only
// when complete (see FioSafeWriter); shows cannot_open or cannot_write
// (translated) on failure, with the file and why. Returns 1 when written.
int kavfile_write_file(const std::string& path, int (*write)(std::FILE*), const char* cannot_open,
                       const char* cannot_write, FioLinks links = FioLinks::FOLLOW);
