// One try of the boolean tool run apart in a child process: what it
// returns and says comes back, one the library ends counts as ended, and
// one that runs on past its limit is ended there and counts as timed out,
// its process gone.

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

#include "gts_bso/bso_apart.h"
#include "platform/process.h"

namespace {

TEST(GtsBsoApart, ATryEndsAsItReturnsIsEndedOrRunsPastItsLimit) {
  // What the try returns and sends, however long.
  const std::string long_reason(100000, 'x');
  BsoApart run = bso_run_apart(
      [&](std::string& message) {
        message = long_reason;
        return 3;
      },
      60);
  EXPECT_EQ(run.how, BsoApart::EXITED);
  EXPECT_EQ(run.status, 3);
  EXPECT_EQ(run.message, long_reason);

  // Ended by the library.
  run = bso_run_apart(
      [](std::string& message) {
        message = "before";
        std::abort();
        return 0;
      },
      60);
  EXPECT_EQ(run.how, BsoApart::ENDED);

  // A try that never ends, with a limit of a twentieth of a second: ended
  // there, however long it would go on.
  const auto start = std::chrono::steady_clock::now();
  run = bso_run_apart(
      [](std::string&) {
        for (;;) pause();
        return 0;
      },
      0.05);
  EXPECT_EQ(run.how, BsoApart::TIMED_OUT);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
  ASSERT_GT(run.pid, 0);
  EXPECT_FALSE(process_is_running(run.pid, 0));
}

}  // namespace
