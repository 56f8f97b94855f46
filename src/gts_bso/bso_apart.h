#pragma once

// Running one try of the boolean tool in a child process of its own: the
// geometry library ends the process on some inputs, and a try may run on
// far longer than any sound one takes; neither may stop the next try.

#include <functional>
#include <string>

// How a try run apart ended.
struct BsoApart {
  enum How { EXITED, ENDED, TIMED_OUT };
  How how = EXITED;
  // The status work returned (EXITED only).
  int status = -1;
  // What work put into its message, as far as it came.
  std::string message;
  // The child's process id (0 where work ran here).
  int pid = 0;
};

// Runs work in a child process and waits for it, at most limit seconds: a
// child still running then is ended and counts as TIMED_OUT; one ended by
// a signal (the library giving up) as ENDED. The child dies with the
// calling process, so that ending this one ends the try too, and leaves no
// core file. Where no child can be made, work runs here, without a limit.
BsoApart bso_run_apart(const std::function<int(std::string& message)>& work, double limit);

// Seconds a try of the boolean may take on operands of this many
// triangles in all: far beyond what a sound try takes on a slow machine,
// growing with the work.
double bso_try_limit(long long triangles);
