/*
 * Supplies the real and manual time sources and the atomic pointer that selects one; GetClock
 * falls back to a lazily built RealClock while none is installed.
 */
#include "platform/system/Clock.h"

#include <cstdlib>
#include <cstring>
#include <ctime>
#include <thread>

namespace platform
{
namespace
{
int64_t MonotonicNanos()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return int64_t(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

Clock& RealClockInstance()
{
    static RealClock clock;
    return clock;
}

std::atomic<Clock*> gClock{nullptr};
} // namespace

uint32_t RealClock::GetTickCount()
{
    // Keeping the low 32 bits of the millisecond count makes it wrap after about 49.7 days.
    return uint32_t(uint64_t(MonotonicNanos() / 1000000));
}

int64_t RealClock::GetCounter()
{
    return MonotonicNanos();
}

void RealClock::Sleep(uint32_t milliseconds)
{
    // Sleep(0) only gives up the time slice.
    if (milliseconds == 0)
        std::this_thread::yield();
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void ManualClock::Sleep(uint32_t milliseconds)
{
    if (mSleepAdvances)
        Advance(milliseconds);
    else
        std::this_thread::yield();
}

Clock& GetClock()
{
    // This acquire pairs with SetClock's release, so a clock built before it is installed is seen
    // fully built.
    Clock* clock = gClock.load(std::memory_order_acquire);
    return clock != nullptr ? *clock : RealClockInstance();
}

void SetClock(Clock* clock)
{
    gClock.store(clock, std::memory_order_release);
}

ManualClock* InstallManualClockIfRequested()
{
    const char* value = std::getenv("SUNNY_MANUAL_CLOCK");
    if (value == nullptr || std::strcmp(value, "1") != 0)
        return nullptr;
    // One clock for the process; each install (each application object) starts it at 0 again.
    static ManualClock manual(0);
    // The static clock keeps its time between calls, so each install resets it.
    manual.SetTime(0);
    manual.SetSleepAdvances(false);
    SetClock(&manual);
    return &manual;
}
} // namespace platform
