#include "framework/core/Timing.h"

#include "platform/system/Clock.h"

namespace
{
struct Stopwatch
{
    int64_t start = 0;
    double elapsedMs = 0.0;
    bool running = false;

    void Update()
    {
        platform::Clock& clock = platform::GetClock();
        const int64_t now = clock.GetCounter();
        elapsedMs =
            static_cast<double>((now - start) * 1000) / static_cast<double>(clock.GetCounterFrequency());
    }
};

Stopwatch& TheStopwatch()
{
    static Stopwatch stopwatch;
    return stopwatch;
}
} // namespace

int64_t EstimateCpuSpeed()
{
    const int64_t frequency = platform::GetClock().GetCounterFrequency();
    return frequency > 0 ? frequency : 0;
}

// The frequency is a property of the installed clock and costs nothing to read, so it is not
// cached: a clock installed later (a manual clock) is converted with its own frequency.
int64_t GetCpuSpeed()
{
    const int64_t speed = EstimateCpuSpeed();
    return speed > 0 ? speed : 1;
}

uint64_t ReadTimeStamp()
{
    return static_cast<uint64_t>(platform::GetClock().GetCounter());
}

void ReadPerformanceCounter()
{
    Stopwatch& stopwatch = TheStopwatch();
    stopwatch.running = true;
    stopwatch.start = platform::GetClock().GetCounter();
}

void StopHiResTimer()
{
    Stopwatch& stopwatch = TheStopwatch();
    if (!stopwatch.running)
        return;
    stopwatch.Update();
    stopwatch.running = false;
}

double GetHiResElapsedMs()
{
    Stopwatch& stopwatch = TheStopwatch();
    if (stopwatch.running)
        stopwatch.Update();
    return stopwatch.elapsedMs;
}
