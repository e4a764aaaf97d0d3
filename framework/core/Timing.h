#pragma once
// The high-resolution stopwatch of the main loop and the counter speed that the section profiler
// converts its time-stamps with. Both read the process clock (platform::GetClock()), so a manual
// clock makes them exact.
#include <cstdint>

// Ticks per second of the time-stamps: the clock's counter frequency (0 when it has none).
int64_t EstimateCpuSpeed();
// The same, never below 1.
int64_t GetCpuSpeed();
// The current time-stamp (the clock's counter).
uint64_t ReadTimeStamp();

// Starts the stopwatch.
void ReadPerformanceCounter();
// Stops it, keeping the elapsed time.
void StopHiResTimer();
// Milliseconds since the start (up to the stop when stopped).
double GetHiResElapsedMs();
