/*
 * Checks the clock layer. A manual clock moves only through Advance, AdvanceMicros, or Sleep, and
 * Sleep can be turned off. Tick counts wrap at 32 bits. The process-wide clock behind the free
 * GetTickCount and Sleep can be swapped and restored, and a manual clock can be installed from an
 * environment variable.
 */
#include "platform/system/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>

TEST(ClockTest, ManualClockMovesOnlyWhenTold)
{
    platform::ManualClock clock(1000);
    EXPECT_EQ(clock.GetTickCount(), 1000u);
    clock.Advance(10);
    EXPECT_EQ(clock.GetTickCount(), 1010u);
    // The counter runs in microseconds at 1,000,000 per second, so 1010 ms reads as 1010000.
    EXPECT_EQ(clock.GetCounter(), 1010000);
    EXPECT_EQ(clock.GetCounterFrequency(), 1000000);
    // 999 µs more stays short of the next whole millisecond, so the tick count still reads 1010.
    clock.AdvanceMicros(999);
    EXPECT_EQ(clock.GetTickCount(), 1010u);

    // A wait loop on the manual clock ends: Sleep advances the time.
    clock.Sleep(5);
    EXPECT_EQ(clock.GetTickCount(), 1015u);
    // With sleep advancing turned off, Sleep(5) leaves the time at 1015.
    clock.SetSleepAdvances(false);
    clock.Sleep(5);
    EXPECT_EQ(clock.GetTickCount(), 1015u);
}

TEST(ClockTest, TickCountWrapsAt32Bits)
{
    // Starts 16 ticks before the 32-bit wrap, so advancing by 0x20 lands at 0x10.
    platform::ManualClock clock(0xFFFFFFF0u);
    const uint32_t before = clock.GetTickCount();
    clock.Advance(0x20);
    EXPECT_EQ(clock.GetTickCount(), 0x10u);
    EXPECT_EQ(clock.GetTickCount() - before, 0x20u); // differences survive the wrap
}

TEST(ClockTest, ProcessClockCanBeReplacedAndRestored)
{
    platform::ManualClock manual(42);
    platform::SetClock(&manual);
    EXPECT_EQ(platform::GetTickCount(), 42u);
    platform::Sleep(8);
    EXPECT_EQ(platform::GetTickCount(), 50u);
    // Passing null drops the manual clock, and the process clock becomes some other clock.
    platform::SetClock(nullptr);
    EXPECT_NE(&platform::GetClock(), static_cast<platform::Clock*>(&manual));

    platform::RealClock real;
    const int64_t a = real.GetCounter();
    const int64_t b = real.GetCounter();
    EXPECT_LE(a, b); // monotonic
}

TEST(ClockTest, ManualClockFromTheEnvironment)
{
    // With the variable unset nothing is installed; once it is set, a manual clock starting at
    // tick 0 becomes the process clock.
    unsetenv("SUNNY_MANUAL_CLOCK");
    EXPECT_EQ(platform::InstallManualClockIfRequested(), nullptr);
    setenv("SUNNY_MANUAL_CLOCK", "1", 1);
    platform::ManualClock* manual = platform::InstallManualClockIfRequested();
    ASSERT_NE(manual, nullptr);
    EXPECT_EQ(&platform::GetClock(), static_cast<platform::Clock*>(manual));
    EXPECT_EQ(platform::GetTickCount(), 0u);
    platform::Sleep(50); // deterministic runs: time moves only by the main loop's steps
    EXPECT_EQ(platform::GetTickCount(), 0u);
    manual->Advance(10);
    EXPECT_EQ(platform::GetTickCount(), 10u);
    platform::SetClock(nullptr);
    unsetenv("SUNNY_MANUAL_CLOCK");
}
