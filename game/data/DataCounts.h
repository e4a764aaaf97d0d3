#pragma once
// The bounds of the counts that the game data turns into widgets, loops or allocations: hearts,
// guests, queued actions, queue places, and the ticks a heart lasts (the meter multiplies them).
// A value outside its bound, however it was written (negative, a 20-digit number, text), is
// clamped into it and logged with the file and element it came from, so the level still plays.
#include "game/data/AttributeValues.h"

#include <string>

struct CountBound
{
    int minimum;
    int maximum;
};

namespace CountBounds
{
// Hearts a guest starts with, or a heart cloud or a staff upgrade gives.
inline constexpr CountBound kHearts{0, 20};
// Places in a guest's row of hearts: at least one, so there is a heart to lose.
inline constexpr CountBound kHeartPlaces{1, 20};
// Ticks one heart lasts: up to an hour of play.
inline constexpr CountBound kTicksPerHeart{1, 360000};
// Guests in the level at once: at least one, so the level has someone to serve.
inline constexpr CountBound kGuests{1, 32};
// Actions the merchant or the vendor keeps queued.
inline constexpr CountBound kQueuedActions{0, 64};
// Places in a spot's queue ("customer-position", "customer-position1", ...).
inline constexpr CountBound kQueuePlaces{1, 64};
} // namespace CountBounds

// The attribute read as a count: the fallback when absent, else its number clamped into the
// bound. A clamped value writes one log line: "PLACE: <ELEMENT> NAME="TEXT" is outside MIN-MAX;
// VALUE is used." (place is the file and line, such as "properties/game.xml line 12").
int AttributeCount(const AttributeMap& attributes, const std::wstring& name, int fallback, CountBound bound,
                   const std::wstring& place, const std::wstring& element);

// Writes the log line of a value held to its bound (as AttributeCount describes it); the value's
// text is quoted up to 40 characters.
void LogOutsideBound(const std::wstring& place, const std::wstring& element, const std::wstring& name,
                     const std::wstring& text, const std::wstring& minimum, const std::wstring& maximum,
                     const std::wstring& used);
