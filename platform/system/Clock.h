#pragma once
// The process's time source. All timing of the program reads a Clock: milliseconds as a wrapping
// 32-bit count (the tick count), a high-resolution counter with its frequency, and Sleep.
// The real clock follows the monotonic system clock; the manual clock stands still until it is
// advanced by hand, so tests and deterministic runs see exactly the time they ask for.
#include <atomic>
#include <cstdint>

namespace platform
{
class Clock
{
  public:
    virtual ~Clock() = default;

    // Milliseconds since an arbitrary start; wraps modulo 2^32. Compare ticks by unsigned
    // difference (now - then), never with < across a wrap.
    virtual uint32_t GetTickCount() = 0;
    // A finer counter (signed 64-bit) and its ticks per second (always above 0).
    virtual int64_t GetCounter() = 0;
    virtual int64_t GetCounterFrequency() = 0;
    virtual void Sleep(uint32_t milliseconds) = 0;
};

// Monotonic system time (CLOCK_MONOTONIC); the counter counts nanoseconds.
class RealClock : public Clock
{
  public:
    uint32_t GetTickCount() override;
    int64_t GetCounter() override;
    int64_t GetCounterFrequency() override { return 1000000000; }
    void Sleep(uint32_t milliseconds) override;
};

// Time that moves only when told. The counter counts microseconds of the manual time.
// Sleep advances the time by the requested amount (so a wait loop always ends) unless
// sleeping was switched off, in which case Sleep returns at once and time stands still.
class ManualClock : public Clock
{
  public:
    explicit ManualClock(uint32_t startMs = 0) : mMicros(int64_t(startMs) * 1000) {}

    uint32_t GetTickCount() override { return uint32_t(mMicros.load() / 1000); }
    int64_t GetCounter() override { return mMicros.load(); }
    int64_t GetCounterFrequency() override { return 1000000; }
    void Sleep(uint32_t milliseconds) override;

    void Advance(uint32_t milliseconds) { mMicros += int64_t(milliseconds) * 1000; }
    void AdvanceMicros(int64_t micros) { mMicros += micros; }
    void SetTime(uint32_t milliseconds) { mMicros = int64_t(milliseconds) * 1000; }
    void SetSleepAdvances(bool advances) { mSleepAdvances = advances; }

  private:
    std::atomic<int64_t> mMicros;
    std::atomic<bool> mSleepAdvances{true};
};

// The process-wide clock: a RealClock unless another one was installed. The installed clock
// must outlive every use; passing nullptr restores the real clock.
Clock& GetClock();
void SetClock(Clock* clock);

// When SUNNY_MANUAL_CLOCK=1, installs a process-wide manual clock (starting at 0, its Sleep
// returning at once without moving time) and returns it, so that the main loop can advance it by
// exactly one update step per pass; otherwise leaves the clock alone and returns nullptr.
ManualClock* InstallManualClockIfRequested();

// Shorthands on the process-wide clock.
inline uint32_t GetTickCount()
{
    return GetClock().GetTickCount();
}
inline void Sleep(uint32_t milliseconds)
{
    GetClock().Sleep(milliseconds);
}
} // namespace platform
