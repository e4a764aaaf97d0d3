/*
 * Checks the high-resolution stopwatch and the section profiler against a manual clock that each
 * test installs in SetUp, starting at 1000, and removes in TearDown, so every elapsed value is
 * exact. The stopwatch test shows that time stops counting at StopHiResTimer. The profiler tests
 * pin the report format, show how nested sections of one name are counted and timed, and show that
 * samples outside a profiling run are dropped.
 */
#include "framework/core/Timing.h"
#include "framework/core/SectionProfiler.h"
#include "platform/system/Clock.h"

#include <gtest/gtest.h>

namespace
{
// Installs a manual clock for the test, so every time is exact.
class ManualTime : public testing::Test
{
  protected:
    void SetUp() override { platform::SetClock(&clock); }
    void TearDown() override { platform::SetClock(nullptr); }
    platform::ManualClock clock{1000};
};
} // namespace

using StopwatchTest = ManualTime;
using SectionProfilerTest = ManualTime;

TEST_F(StopwatchTest, MeasuresUntilStoppedAndKeepsTheValue)
{
    ReadPerformanceCounter();
    clock.AdvanceMicros(2500);
    EXPECT_DOUBLE_EQ(GetHiResElapsedMs(), 2.5);
    clock.Advance(10);
    StopHiResTimer();
    clock.Advance(100);
    // 2.5 ms before the stop plus 10 ms until it; the 100 ms advanced after the stop are not
    // counted.
    EXPECT_DOUBLE_EQ(GetHiResElapsedMs(), 12.5);
    EXPECT_EQ(GetCpuSpeed(), 1000000);
}

TEST_F(SectionProfilerTest, StopWithoutSamplesReportsOnlyTheTotal)
{
    StartProfiler();
    EXPECT_TRUE(IsProfiling());
    clock.Advance(25);
    StopProfiler();
    EXPECT_FALSE(IsProfiling());
    EXPECT_EQ(GetProfileReport(), "Total Time: 25.00\n");
}

TEST_F(SectionProfilerTest, NestedSectionsCountCallsAndTimeTheOutermost)
{
    StartProfiler();
    {
        ProfileSection outer("Draw");
        clock.Advance(10);
        {
            ProfileSection inner("draw"); // same section: names compare without case
            clock.Advance(5);
        }
        clock.Advance(5);
    }
    {
        ProfileSection update("Update");
        clock.Advance(30);
    }
    ProfileLeave("Unknown"); // an exit without an entry is ignored
    clock.Advance(50);
    StopProfiler();
    // Draw's outer section spans 10 + 5 + 5 = 20 ms over 2 calls, so 10 avg and 20 of the 100 ms
    // total; the inner section adds a call but no time.
    EXPECT_EQ(GetProfileReport(), "Total Time: 100.00\n"
                                  "Draw (2 calls, %20.00 time): 20.00 (10.00 avg, 20.00 longest)\n"
                                  "Update (1 calls, %30.00 time): 30.00 (30.00 avg, 30.00 longest)\n");
    // Samples after the stop are not recorded.
    ProfileEnter("Late");
    EXPECT_EQ(GetProfileReport().find("Late"), std::string::npos);
}
