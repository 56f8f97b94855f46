#pragma once

// Standard output sent to /dev/null while an object of this class lives
// (or until restore()), so that what readers, writers and tools print is
// no part of a measure.

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

class QuietStdout {
 public:
  QuietStdout() {
    std::fflush(stdout);
    saved_ = dup(1);
    quiet_ = open("/dev/null", O_WRONLY);
    dup2(quiet_, 1);
  }
  ~QuietStdout() { restore(); }
  QuietStdout(const QuietStdout&) = delete;
  QuietStdout& operator=(const QuietStdout&) = delete;

  void restore() {
    if (saved_ < 0) return;
    std::fflush(stdout);
    dup2(saved_, 1);
    close(saved_);
    close(quiet_);
    saved_ = quiet_ = -1;
  }

 private:
  int saved_ = -1, quiet_ = -1;
};
