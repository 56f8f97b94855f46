// libFuzzer target for the translation table. Each input is installed as the
// table of a private installation folder and loaded; the languages kept stay
// within their limit and every translation the lookup returns for a text of
// the file takes the same printf arguments as the text itself.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "shell/nls_table.h"

namespace {

void write_file(const std::string& path, const void* data, std::size_t size) {
  std::FILE* f = std::fopen(path.c_str(), "wb");
  if (!f) std::abort();
  if (size && std::fwrite(data, 1, size, f) != size) std::abort();
  std::fclose(f);
}

// A private folder with nls/ (the installation) and .kavro3/ (HOME).
char folder[] = "/tmp/kavro-nls-fuzz-XXXXXX";

bool make_private_folder() {
  if (!::mkdtemp(folder) || ::setenv("HOME", folder, 1) != 0) std::abort();
  const std::string base = folder;
  if (::mkdir((base + "/nls").c_str(), 0700) != 0) std::abort();
  write_file(base + "/nls/language", "german\n", 7);
  std::atexit([] {
    const std::string base = folder;
    std::remove((base + "/nls/kav.nls").c_str());
    std::remove((base + "/nls/language").c_str());
    std::remove((base + "/.kavro3/language").c_str());
    ::rmdir((base + "/.kavro3").c_str());
    ::rmdir((base + "/nls").c_str());
    ::rmdir(folder);
  });
  std::freopen("/dev/null", "w", stdout);  // the table's notes
  return true;
}

// The table is read from the working folder, as the program reads it from
// its installation: each input runs inside the private folder, and the
// fuzzer's own folder is back before it reads or writes its corpus and
// crash files (relative paths included).
class InPrivateFolder {
 public:
  InPrivateFolder() : back_(::open(".", O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (back_ < 0 || ::chdir(folder) != 0) std::abort();
  }
  ~InPrivateFolder() {
    if (::fchdir(back_) != 0) std::abort();
    ::close(back_);
  }
  InPrivateFolder(const InPrivateFolder&) = delete;
  InPrivateFolder& operator=(const InPrivateFolder&) = delete;

 private:
  int back_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const bool once = make_private_folder();
  (void)once;
  const InPrivateFolder inside;
  write_file("nls/kav.nls", data, size);
  nls_load();
  if (language_count < 0 || language_count > NLS_MAX_LANGUAGES) __builtin_trap();
  if (language_count != static_cast<int>(languages.size())) __builtin_trap();
  if (languages.size() != language_locales.size()) __builtin_trap();
  if (language_index < 0 || (language_count > 0 && language_index >= language_count)) __builtin_trap();

  // The first lines of the file, each looked up as an English text.
  const std::string text(reinterpret_cast<const char*>(data), size);
  std::size_t at = 0;
  for (int n = 0; n < 40 && at < text.size(); ++n) {
    std::size_t end = text.find('\n', at);
    if (end == std::string::npos) end = text.size();
    std::string key = text.substr(at, end - at);
    at = end + 1;
    if (key.find('\0') != std::string::npos) continue;
    nls_swap_bars(key);
    const char* found = nls_lookup(key.c_str());
    if (!found) __builtin_trap();
    if (nls_conversions(found) != nls_conversions(key)) __builtin_trap();
  }
  nls_save_language();
  return 0;
}
