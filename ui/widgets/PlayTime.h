#pragma once
// The play-time record the game keeps in its progress record: hours, minutes and the ticks
// (hundredths of a second) within the current minute. The board counts it up a tick at a time;
// a record read from a file is held to the ranges first, and the count stops at the most it can
// show, so it never wraps, whatever the file said. The first field is the game's own.
#include <cstdint>

struct PlayTime
{
    static constexpr int32_t kTicksPerSecond = 100;
    static constexpr int32_t kTicksPerMinute = 60 * kTicksPerSecond;
    static constexpr int32_t kMinutesPerHour = 60;
    // Far beyond any real play (over eleven years), far below where a 32-bit count wraps.
    static constexpr int32_t kMaxHours = 99999;

    bool started = false;
    int32_t hours = 0;
    int32_t minutes = 0;
    int32_t ticks = 0; // updates within the current minute

    // Each field clamped into its range: hours 0-kMaxHours, minutes 0-59, ticks 0-5999.
    void HoldToRanges();
    // One more tick; at kMaxHours:59 and 5999 ticks the count stays where it is.
    void Advance();

    bool operator==(const PlayTime&) const = default;
};
