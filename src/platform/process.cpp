/*
 * Starts external programs and keeps track of the ones left running. process_start calls a
 * replaceable starter, by default process_start_real, which sends a single request to start_one
 * (posix_spawnp with redirections, working folder and an optional own process group) and a request
 * with follow-up steps either to start_chain_and_wait or to start_chain_in_background, which forks
 * one child that runs the whole chain itself. Every program not waited for is entered in the
 * shared Background state and collected by a detached watcher thread, or, when no thread can be
 * made, by polling through unwatched_background. Helpers search PATH, split command lines and read
 * the process table.
 */
#include "platform/process.h"

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <mutex>
#include <sstream>
#include <string_view>
#include <system_error>
#include <thread>
#include <utility>

extern char** environ;

namespace {

// process_starter_install replaces this; a null argument puts process_start_real back.
ProcessStartFn starter = process_start_real;

// Programs left running in the background. Each has a thread of its own
// that waits for it and collects it the moment it ends, so that none stays
// behind as a zombie while the program runs on, whoever started it. Their
// exit statuses are kept for a while for process_background_wait.
struct Background {
  std::mutex lock;
  // Notified by note_ended after each new entry in ended; process_background_wait and
  // process_background_wait_for sleep on it.
  std::condition_variable ended_cv;
  // Pids entered by watch_background and removed by note_ended when their status is recorded.
  std::vector<pid_t> running;
  std::deque<std::pair<pid_t, int>> ended;  // newest last
};
// Only the 64 newest exit statuses are kept; once a pid's entry is dropped, status queries for it
// answer -1 as for an unknown pid.
constexpr std::size_t ENDED_KEPT = 64;

Background& background() {
  static Background* b = new Background;  // lives on while detached watchers may still use it
  return *b;
}

// The exit code after a normal exit, -1 otherwise: exit(3) gives 3, death by SIGKILL gives -1.
int status_of(int raw) { return WIFEXITED(raw) ? WEXITSTATUS(raw) : -1; }

void note_ended(pid_t pid, int status) {
  Background& b = background();
  {
    std::lock_guard<std::mutex> hold(b.lock);
    std::erase(b.running, pid);
    b.ended.emplace_back(pid, status);
    if (b.ended.size() > ENDED_KEPT) b.ended.pop_front();
  }
  // Notified after the lock is released, so woken waiters can take it at once and find the new
  // entry.
  b.ended_cv.notify_all();
}

// Collects, without waiting, the background programs that have ended and
// have no watcher (one could not be started).
void reap_unwatched(std::vector<pid_t>& unwatched) {
  std::erase_if(unwatched, [](pid_t pid) {
    int raw = 0;
    const pid_t got = ::waitpid(pid, &raw, WNOHANG);
    if (got == pid) note_ended(pid, status_of(raw));
    // Any nonzero result drops the pid: a collected one (status noted) and one waitpid fails on
    // (no status noted). Only 0, still running, keeps it.
    return got != 0;
  });
}

// Pids whose watcher thread could not be started; they stay in Background::running too, so queries
// still count them as running.
std::vector<pid_t> unwatched_background;

void watch_background(pid_t pid) {
  {
    Background& b = background();
    std::lock_guard<std::mutex> hold(b.lock);
    // Entered before the thread starts, so a child that ends at once is still found and erased by
    // note_ended.
    b.running.push_back(pid);
  }
  try {
    std::thread([pid] {
      int raw = 0;
      pid_t got;
      do {
        got = ::waitpid(pid, &raw, 0);
      } while (got < 0 && errno == EINTR);
      note_ended(pid, got == pid ? status_of(raw) : -1);
    }).detach();
  } catch (const std::system_error&) {
    // std::thread throws std::system_error when no thread can be created.
    unwatched_background.push_back(pid);
  }
}

// The state letter and start time of a process from the system's process
// table; false when it has no entry there.
bool process_table_entry(int pid, char& state, unsigned long long& start) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/stat");
  std::string text;
  if (!std::getline(in, text)) return false;
  // The command name in parentheses may hold blanks and parentheses itself.
  const std::size_t close = text.rfind(')');
  if (close == std::string::npos) return false;
  std::istringstream fields(text.substr(close + 1));
  std::string field;
  // After the last ')' the first token is field 3, e.g. "S" in "1234 (a b) S 1 ..."; the loop
  // leaves field holding the 22nd.
  for (int n = 3; n <= 22; ++n) {  // the state is the 3rd field, the start time the 22nd
    if (!(fields >> field)) return false;
    if (n == 3) state = field.empty() ? '?' : field[0];
  }
  char* end = nullptr;
  start = std::strtoull(field.c_str(), &end, 10);
  // True only when the whole field parsed as a number.
  return end && *end == '\0';
}

bool is_executable_file(const std::string& path) {
  struct stat st {};
  // Only a regular file this process may execute; a directory with its x bit set is rejected.
  return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(path.c_str(), X_OK) == 0;
}

constexpr int WRITE_FLAGS = O_WRONLY | O_CREAT | O_TRUNC;
constexpr int APPEND_FLAGS = O_WRONLY | O_CREAT | O_APPEND;

// The file actions that connect a stream to a file; false when none could
// be set up.
bool redirect(posix_spawn_file_actions_t* actions, int fd, const std::string& path, int flags) {
  if (path.empty()) return true;
  // Mode 0600 is used only when the file is created.
  return posix_spawn_file_actions_addopen(actions, fd, path.c_str(), flags, 0600) == 0;
}

// The pointers point into args, which must outlive the result; the closing null is what exec
// expects.
std::vector<char*> argv_pointers(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  argv.reserve(args.size() + 1);
  for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  return argv;
}

// One program of a chain, everything prepared before the fork: the child
// only makes calls that are safe between fork and exec.
struct ChainStep {
  std::string program;  // full path
  std::vector<char*> argv;
  const ProcessRequest* request = nullptr;
};

// Runs in the forked child only; a file that cannot be opened ends it with 127, which the chain
// then reports.
void chain_open(int fd, const std::string& path, int flags) {
  if (path.empty()) return;
  const int opened = ::open(path.c_str(), flags, 0600);
  if (opened < 0) ::_exit(127);
  if (opened != fd) {
    ::dup2(opened, fd);
    ::close(opened);
  }
}

// Runs in the forked chain process. Each step is forked, set up, exec'd and waited for in order;
// the first step that cannot start or dies by a signal ends the chain with 127, one that exits
// nonzero ends it with that code, so the watcher records the failing step's status, or 0 when
// every step exited 0.
[[noreturn]] void chain_run(const std::vector<ChainStep>& steps) {
  for (const ChainStep& step : steps) {
    const ProcessRequest& r = *step.request;
    const pid_t pid = ::fork();
    if (pid < 0) ::_exit(127);
    if (pid == 0) {
      if (!r.working_dir.empty() && ::chdir(r.working_dir.c_str()) != 0) ::_exit(127);
      chain_open(0, r.stdin_path, O_RDONLY);
      chain_open(1, r.stdout_path, r.stdout_append ? APPEND_FLAGS : WRITE_FLAGS);
      chain_open(2, r.stderr_path, WRITE_FLAGS);
      ::signal(SIGXFSZ, SIG_DFL);
      ::execve(step.program.c_str(), step.argv.data(), environ);
      ::_exit(127);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0)
      if (errno != EINTR) ::_exit(127);
    if (!WIFEXITED(status)) ::_exit(127);
    if (WEXITSTATUS(status) != 0) ::_exit(WEXITSTATUS(status));
  }
  ::_exit(0);
}

// Every program is resolved first: an empty argv or a program not found returns a result with
// started unset, before anything is forked. own_group is taken from the first request only.
ProcessResult start_chain_in_background(const ProcessRequest& first) {
  ProcessResult result;
  std::vector<const ProcessRequest*> requests{&first};
  for (const ProcessRequest& r : first.then) requests.push_back(&r);
  std::vector<ChainStep> steps;
  for (const ProcessRequest* r : requests) {
    if (r->argv.empty() || r->argv[0].empty()) return result;
    ChainStep step;
    step.program = process_find_program(r->argv[0]);
    if (step.program.empty()) return result;
    step.argv = argv_pointers(r->argv);
    step.request = r;
    steps.push_back(std::move(step));
  }
  reap_unwatched(unwatched_background);
  const pid_t pid = ::fork();
  if (pid < 0) return result;
  if (pid == 0) {
    // The chain's children inherit this group, so process_end with the returned pid reaches every
    // step.
    if (first.own_group) ::setpgid(0, 0);
    chain_run(steps);
  }
  // Set from both sides, so that the group stands before either goes on.
  if (first.own_group) ::setpgid(pid, pid);
  watch_background(pid);
  result.started = true;
  result.pid = pid;
  return result;
}

// Returns as soon as the program is spawned unless request.wait is set; posix_spawnp searches PATH
// itself. Any follow-up steps in request.then are not run here.
ProcessResult start_one(const ProcessRequest& request) {
  ProcessResult result;
  if (request.argv.empty() || request.argv[0].empty()) return result;
  std::vector<char*> argv = argv_pointers(request.argv);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The folder first: relative redirections are taken from it.
  const bool ok =
      (request.working_dir.empty() ||
       posix_spawn_file_actions_addchdir_np(&actions, request.working_dir.c_str()) == 0) &&
      redirect(&actions, 0, request.stdin_path, O_RDONLY) &&
      redirect(&actions, 1, request.stdout_path, request.stdout_append ? APPEND_FLAGS : WRITE_FLAGS) &&
      redirect(&actions, 2, request.stderr_path, WRITE_FLAGS);
  posix_spawnattr_t attributes;
  posix_spawnattr_init(&attributes);
  // The program gets the file size signal as any program does, whatever
  // this one made of it.
  sigset_t default_signals;
  sigemptyset(&default_signals);
  sigaddset(&default_signals, SIGXFSZ);
  // SETSIGDEF resets the signals in default_signals to their default in the child.
  const short flags =
      static_cast<short>(POSIX_SPAWN_SETSIGDEF | (request.own_group ? POSIX_SPAWN_SETPGROUP : 0));
  const bool attributes_ok = posix_spawnattr_setflags(&attributes, flags) == 0 &&
                             posix_spawnattr_setsigdefault(&attributes, &default_signals) == 0 &&
                             (!request.own_group || posix_spawnattr_setpgroup(&attributes, 0) == 0);
  pid_t pid = 0;
  const int rc =
      ok && attributes_ok ? posix_spawnp(&pid, argv[0], &actions, &attributes, argv.data(), environ) : -1;
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  reap_unwatched(unwatched_background);
  // A failed spawn is not registered anywhere.
  if (rc != 0) return result;
  result.started = true;
  result.pid = pid;
  if (!request.wait) {
    watch_background(pid);
    return result;
  }
  int status = 0;
  pid_t got;
  do {
    got = ::waitpid(pid, &status, 0);
  } while (got < 0 && errno == EINTR);
  // Otherwise exit_status keeps the value ProcessResult starts with.
  if (got == pid && WIFEXITED(status)) result.exit_status = WEXITSTATUS(status);
  return result;
}

// Each following step runs only after the previous one started and exited 0, and the result is
// that of the last step run: for A then B then C, with B exiting 2, C never starts and the result
// holds 2.
ProcessResult start_chain_and_wait(const ProcessRequest& first) {
  ProcessResult result = start_one(first);
  for (const ProcessRequest& next : first.then) {
    if (!result.started || result.exit_status != 0) break;
    ProcessRequest step = next;
    step.wait = true;
    step.then.clear();
    result = start_one(step);
  }
  return result;
}

}  // namespace

ProcessResult process_start_real(const ProcessRequest& request) {
  if (request.then.empty()) return start_one(request);
  return request.wait ? start_chain_and_wait(request) : start_chain_in_background(request);
}

ProcessResult process_start(const ProcessRequest& request) { return starter(request); }

std::size_t process_background_count() {
  reap_unwatched(unwatched_background);
  Background& b = background();
  std::lock_guard<std::mutex> hold(b.lock);
  // One that has ended but is not collected yet runs no more.
  return static_cast<std::size_t>(std::count_if(b.running.begin(), b.running.end(), [](pid_t pid) {
    siginfo_t info{};
    return ::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
           info.si_pid == 0;
  }));
}

// ended is searched newest first, so a reused pid answers its latest status; a pid still running
// or unwatched gives nullopt, any other -1.
std::optional<int> process_background_status(int pid) {
  reap_unwatched(unwatched_background);
  Background& b = background();
  std::lock_guard<std::mutex> hold(b.lock);
  for (auto it = b.ended.rbegin(); it != b.ended.rend(); ++it)
    if (it->first == pid) return it->second;
  if (std::find(b.running.begin(), b.running.end(), pid) != b.running.end()) return std::nullopt;
  if (std::find(unwatched_background.begin(), unwatched_background.end(), pid) != unwatched_background.end())
    return std::nullopt;
  return -1;
}

std::optional<int> process_background_wait_for(int pid, int milliseconds) {
  // A negative wait counts as 0, which still checks the status once.
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(std::max(0, milliseconds));
  Background& b = background();
  for (;;) {
    reap_unwatched(unwatched_background);
    {
      std::unique_lock<std::mutex> hold(b.lock);
      for (auto it = b.ended.rbegin(); it != b.ended.rend(); ++it)
        if (it->first == pid) return it->second;
      const bool watched = std::find(b.running.begin(), b.running.end(), pid) != b.running.end();
      if (!watched && std::find(unwatched_background.begin(), unwatched_background.end(), pid) ==
                          unwatched_background.end())
        return -1;
      if (std::chrono::steady_clock::now() >= until) return std::nullopt;
      // A watcher says when it ends; one without is looked at now and then.
      if (watched) {
        // Wakes on any note_ended or at the deadline; the loop then checks again.
        b.ended_cv.wait_until(hold, until);
        continue;
      }
    }
    // An unwatched pid is polled every 5 ms through reap_unwatched.
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
}

void process_end(int pid) {
  if (pid <= 0) return;
  // The group first: a program that leads none is ended alone.
  if (::kill(-static_cast<pid_t>(pid), SIGKILL) != 0) ::kill(static_cast<pid_t>(pid), SIGKILL);
}

// Blocks with no time limit. An unwatched pid is in running as well, so it passes the check below
// and is waited for here with the lock released, since waitpid blocks.
int process_background_wait(int pid) {
  Background& b = background();
  std::unique_lock<std::mutex> hold(b.lock);
  for (;;) {
    for (auto it = b.ended.rbegin(); it != b.ended.rend(); ++it)
      if (it->first == pid) return it->second;
    if (std::find(b.running.begin(), b.running.end(), pid) == b.running.end()) return -1;
    if (std::find(unwatched_background.begin(), unwatched_background.end(), pid) !=
        unwatched_background.end()) {
      hold.unlock();
      int raw = 0;
      pid_t got;
      do {
        got = ::waitpid(pid, &raw, 0);
      } while (got < 0 && errno == EINTR);
      std::erase(unwatched_background, pid);
      note_ended(pid, got == pid ? status_of(raw) : -1);
      hold.lock();
      continue;
    }
    b.ended_cv.wait(hold);
  }
}

int process_run(const std::vector<std::string>& argv) {
  ProcessRequest request;
  request.argv = argv;
  ProcessResult r = process_start(request);
  // -1 when the program could not be started.
  return r.started ? r.exit_status : -1;
}

ProcessStartFn process_starter_install(ProcessStartFn fn) {
  ProcessStartFn previous = starter;
  starter = fn ? fn : process_start_real;
  return previous;
}

// A name with a slash is used as given. Otherwise each PATH entry is tried in order, an empty
// entry meaning the current folder: with PATH "/bin:" the name x is looked for as /bin/x and then
// ./x, since the loop runs once past a final colon.
std::string process_find_program(const std::string& name) {
  if (name.empty()) return {};
  if (name.find('/') != std::string::npos) return is_executable_file(name) ? name : std::string();
  const char* path = std::getenv("PATH");
  std::string dirs = path ? path : "/usr/local/bin:/usr/bin:/bin";
  std::size_t start = 0;
  while (start <= dirs.size()) {
    std::size_t end = dirs.find(':', start);
    if (end == std::string::npos) end = dirs.size();
    std::string dir = dirs.substr(start, end - start);
    if (dir.empty()) dir = ".";
    std::string candidate = dir + "/" + name;
    if (is_executable_file(candidate)) return candidate;
    start = end + 1;
  }
  return {};
}

std::optional<std::vector<std::string>> process_split_command(const std::string& command) {
  std::vector<std::string> words;
  std::string word;
  bool in_word = false;
  const std::size_t n = command.size();
  for (std::size_t i = 0; i < n; ++i) {
    const char c = command[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (in_word) words.push_back(std::move(word));
      word.clear();
      in_word = false;
      continue;
    }
    in_word = true;
    if (c == '\\') {
      if (++i == n) return std::nullopt;
      if (command[i] != '\n') word += command[i];  // an escaped newline joins lines
    } else if (c == '\'') {
      const std::size_t end = command.find('\'', i + 1);
      if (end == std::string::npos) return std::nullopt;
      word.append(command, i + 1, end - i - 1);
      i = end;
    } else if (c == '"') {
      for (++i;; ++i) {
        if (i == n) return std::nullopt;
        const char d = command[i];
        if (d == '"') break;
        if (d == '\\' && i + 1 < n &&
            std::string_view("$`\"\\\n").find(command[i + 1]) != std::string_view::npos) {
          if (command[++i] != '\n') word += command[i];
        } else {
          // Any other backslash stays, so "a\b" gives a\b.
          word += d;
        }
      }
    } else {
      word += c;
    }
  }
  if (in_word) words.push_back(std::move(word));
  return words;
}

// With SIGXFSZ ignored, a write past the file size limit fails with EFBIG instead of ending the
// program; programs started here get the default back.
void process_ignore_file_size_signal() {
  struct sigaction action {};
  action.sa_handler = SIG_IGN;
  sigemptyset(&action.sa_mask);
  ::sigaction(SIGXFSZ, &action, nullptr);
}

unsigned long long process_start_ticks(int pid) {
  char state = 0;
  unsigned long long start = 0;
  // 0 for a nonpositive pid or a pid with no table entry; process_is_running treats 0 as no start
  // time to compare.
  return pid > 0 && process_table_entry(pid, state, start) ? start : 0;
}

bool process_is_running(int pid, unsigned long long start_ticks) {
  if (pid <= 0) return false;
  // Signal 0 only probes; EPERM still means the process exists.
  if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) return false;
  char state = 0;
  unsigned long long start = 0;
  // Without a process table the signal check is all there is.
  if (!process_table_entry(pid, state, start)) return ::access("/proc/self/stat", R_OK) != 0;
  if (state == 'Z' || state == 'X') return false;  // ended, only not collected yet
  // A different start time means the pid now belongs to another process.
  return start_ticks == 0 || start == start_ticks;
}
