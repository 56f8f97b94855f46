/*
 * Turns the file chooser's raw answer into a checked result: a refused name becomes "cancel" with
 * a translated message, an accepted one becomes the path, and a save over a readable file asks
 * first.
 */
#include "shell/filesel.h"

#include "model/consts.h"
#include "model/nls.h"

FileselCheck filesel_check(const std::string& chosen, int mode,
                           const std::function<bool(const std::string&)>& readable) {
  FileselCheck out;
  // Set first, so every error return below also yields "cancel".
  out.path = "cancel";
  if (chosen == "cancel") return out;
  bool folder = !chosen.empty() && chosen.back() == '/';
  if (chosen.empty() || chosen.size() >= PATH_LEN || (folder && mode != 2)) {
    out.error = true;
    if (chosen.size() >= PATH_LEN)
      out.why = nls_mark("The name is too long.");
    else if (folder && mode != 2)
      out.why = nls_mark("This is a folder, not a file.");
    out.message = nls_translate("Cannot open file");
    if (!chosen.empty()) out.message += "\n" + chosen;
    if (out.why) out.message += std::string("\n") + nls_translate(out.why);
    return out;
  }
  out.path = chosen;
  if (mode == 1 && readable && readable(chosen)) out.ask_overwrite = true;
  return out;
}
