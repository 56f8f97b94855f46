// Long work and its wait box: shown only past the moment, one box for works
// inside each other, Cancel kept until the work ends, and loops on other
// threads never reaching the interface.

#include "model/long_work.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "support/recording_ui.h"

namespace {

class LongWorkTest : public testing::Test {
 protected:
  void SetUp() override { saved_ = long_work_timing; }
  void TearDown() override { long_work_timing = saved_; }

  // Runs n steps of a loop of 1000 items; how many went on.
  static int steps(int n) {
    int on = 0;
    for (int i = 0; i < n; ++i) on += long_work_step(static_cast<std::size_t>(i), 1000) ? 1 : 0;
    return on;
  }

  RecordingUi ui;

 private:
  LongWorkTiming saved_;
};

TEST_F(LongWorkTest, TheBoxOpensPastTheMomentAndShowsTheShareDone) {
  struct Case {
    const char* what;
    LongWorkTiming timing;
    std::vector<std::string> calls;
  };
  const Case cases[] = {
      // A look every 64 steps: after the 64th and the 128th of 1000.
      {"moment passed",
       {0, 0},
       {"progress_open_cancel Writing", "progress 0.063", "progress 0.127", "progress_close"}},
      {"within the moment", {1 << 30, 0}, {}},
      // The box opens at the first look; the second comes within the tick.
      {"within a tick", {0, 1 << 30}, {"progress_open_cancel Writing", "progress 0.063", "progress_close"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    long_work_timing = c.timing;
    ui.calls.clear();
    {
      LongWork work("Writing");
      EXPECT_EQ(steps(130), 130);
      EXPECT_FALSE(work.cancelled());
    }
    EXPECT_EQ(ui.calls_starting("progress"), c.calls);
    // Outside any work a loop reports to nobody.
    ui.calls.clear();
    EXPECT_EQ(steps(200), 200);
    EXPECT_TRUE(ui.calls.empty());
  }
}

TEST_F(LongWorkTest, AnInnerWorkSharesTheBoxAndTheCancelOfTheOuterOne) {
  long_work_timing = {0, 0};
  ui.cancel_after_updates = 2;
  {
    LongWork outer("Outer");
    {
      LongWork inner("Inner");
      // Cancel at the second look: the 128th step stops, and every later one.
      EXPECT_EQ(steps(300), 127);
      EXPECT_TRUE(inner.cancelled());
      inner.close();  // only the outer work closes the box
    }
    EXPECT_TRUE(outer.cancelled());
    EXPECT_TRUE(long_work_cancelled());
    EXPECT_FALSE(long_work_step(0, 1));
  }
  const std::vector<std::string> calls = {"progress_open_cancel Outer", "progress 0.063", "progress 0.127",
                                          "progress_close"};
  EXPECT_EQ(ui.calls_starting("progress"), calls);
  // The next work starts afresh.
  ui.cancel_after_updates = -1;
  LongWork next("Next");
  EXPECT_FALSE(long_work_cancelled());
  EXPECT_EQ(steps(64), 64);
}

TEST_F(LongWorkTest, LoopsOnOtherThreadsNeverReachTheInterface) {
  long_work_timing = {0, 0};
  ui.cancel_after_updates = 0;  // Cancel at the first look
  LongWork work("Writing");
  int on = 0;
  std::thread other([&on] { on = steps(500); });
  other.join();
  EXPECT_EQ(on, 500);
  EXPECT_TRUE(ui.calls.empty());
  EXPECT_FALSE(work.cancelled());
}

}  // namespace
