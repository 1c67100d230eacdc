/*
 * Checks the two pure calculations of FramePacer: the length of a frame for a target rate, and the
 * time at which the next frame starts. Both tests walk a table of cases and pass in made-up times,
 * so nothing here sleeps or reads a clock.
 */
#include <gtest/gtest.h>

#include "engine/platform/FramePacer.h"

namespace engine {
namespace {

using namespace std::chrono_literals;
using Clock = FramePacer::Clock;

TEST(FramePacerTest, PeriodFollowsTheTargetWithSixtyAsDefault) {
  const struct {
    int fps;
    // Whole nanoseconds, cut off rather than rounded: a sixtieth of a second is 16,666,666.67 ns
    // and is expected as 16,666,666.
    std::chrono::nanoseconds period;
  } cases[] = {{60, 16'666'666ns}, {0, 16'666'666ns},  {-1, 16'666'666ns},
               {30, 33'333'333ns}, {120, 8'333'333ns}, {100000, 1'000'000ns}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fps);
    EXPECT_EQ(std::chrono::duration_cast<std::chrono::nanoseconds>(FramePacer::Period(c.fps)), c.period);
  }
}

// The period is about 16.67 ms, so 2 * period - 1ms is about 32.3 ms and still keeps the old slot,
// while 250 ms gives the slot up.
TEST(FramePacerTest, NextStartKeepsTheCadenceUnlessFarBehind) {
  const Clock::time_point t0{1s};
  const auto period = FramePacer::Period(60);
  const struct {
    const char* name;
    Clock::time_point now;
    Clock::time_point want;
  } cases[] = {
      {"frame done early: wait for the slot", t0 + 5ms, t0 + period},
      {"frame a little late: no wait, cadence kept", t0 + period + 3ms, t0 + period},
      {"just under two periods late: still catches up", t0 + 2 * period - 1ms, t0 + period},
      {"far behind: start afresh now", t0 + 250ms, t0 + 250ms},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(FramePacer::NextStart(t0, c.now, 60), c.want);
  }
}

}  // namespace
}  // namespace engine
