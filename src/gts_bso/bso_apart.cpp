/*
 * Runs a work function in a forked child with a time limit, collecting the text it produces
 * through a pipe and its exit status. The parent polls the pipe until end of file or the deadline,
 * kills the child on timeout, reaps it, and sorts the result into exited, timed out or otherwise
 * ended. When the pipe or the fork fails, the work runs in this process instead and no pid is set.
 */
#include "gts_bso/bso_apart.h"

#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>

BsoApart bso_run_apart(const std::function<int(std::string& message)>& work, double limit) {
  BsoApart out;
  auto here = [&] {
    out.status = work(out.message);
    return out;
  };
  // Flushes pending stdio first so the child does not inherit a copy of the parent's buffered
  // output.
  std::fflush(nullptr);
  int channel[2];
  if (pipe(channel) != 0) return here();
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child < 0) {
    close(channel[0]);
    close(channel[1]);
    return here();
  }
  if (child == 0) {
    close(channel[0]);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    // The parent may die before prctl takes effect; a changed parent pid catches that case.
    if (getppid() != parent) _exit(1);
    const rlimit no_core{0, 0};
    // A crash in the work leaves no core file.
    setrlimit(RLIMIT_CORE, &no_core);
    std::string message;
    const int status = work(message);
    for (size_t at = 0; at < message.size();) {
      const ssize_t n = write(channel[1], message.data() + at, message.size() - at);
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) break;
      at += static_cast<size_t>(n);
    }
    // _exit skips atexit handlers and the flushing of inherited stdio.
    _exit(status);
  }
  close(channel[1]);
  out.pid = child;
  const auto until =
      std::chrono::steady_clock::now() + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(std::max(0.0, limit)));
  bool timed_out = false;
  char buffer[256];
  for (;;) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(until - std::chrono::steady_clock::now());
    if (left.count() <= 0) {
      timed_out = true;
      break;
    }
    pollfd in{channel[0], POLLIN, 0};
    // The extra millisecond stops poll waking just short of the deadline. The cap keeps the value
    // within an int.
    const int ready = poll(&in, 1, static_cast<int>(std::min<long long>(left.count() + 1, 1 << 30)));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) continue;
    const ssize_t n = read(channel[0], buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    // The end of the pipe: the child has ended, or is about to.
    if (n <= 0) break;
    out.message.append(buffer, static_cast<size_t>(n));
  }
  close(channel[0]);
  if (timed_out) kill(child, SIGKILL);
  int status = 0;
  // A waitpid failure other than EINTR is reported as ENDED.
  while (waitpid(child, &status, 0) < 0)
    if (errno != EINTR) {
      out.how = BsoApart::ENDED;
      return out;
    }
  if (timed_out) {
    out.how = BsoApart::TIMED_OUT;
  } else if (WIFEXITED(status)) {
    out.status = WEXITSTATUS(status);
  } else {
    // Death by a signal is ENDED; only a normal exit carries a status.
    out.how = BsoApart::ENDED;
  }
  return out;
}

double bso_try_limit(long long triangles) {
  // A try on spheres of 100,000 triangles each takes some seconds in an
  // optimised build; a build with checks of every access takes ten times
  // as long.
  return 30.0 + 2e-3 * static_cast<double>(std::max(0LL, triangles));
}
