/*
 * Clamps a play-time record and advances it by one tick, carrying into minutes and hours.
 */
#include "ui/widgets/PlayTime.h"

#include <algorithm>

void PlayTime::HoldToRanges()
{
    hours = std::clamp(hours, 0, kMaxHours);
    minutes = std::clamp(minutes, 0, kMinutesPerHour - 1);
    ticks = std::clamp(ticks, 0, kTicksPerMinute - 1);
}

void PlayTime::Advance()
{
    // Clamping first means an out-of-range record from a file cannot skip the carries or run past
    // the limits.
    HoldToRanges();
    if (ticks < kTicksPerMinute - 1)
        ++ticks;
    else if (minutes < kMinutesPerHour - 1)
    {
        ticks = 0;
        ++minutes;
    }
    else if (hours < kMaxHours)
    {
        ticks = 0;
        minutes = 0;
        ++hours;
    }
}
