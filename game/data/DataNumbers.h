#pragma once
// The bounds of the numbers in the game data that are not counts: positions and sizes, depths,
// money and tips, times, speeds and the small indexes (frames, levels). A number outside its
// bound, however it was written (negative, INT_MAX, 20 digits, 1e308, nan, text), is held to the
// nearest end and logged with the file, line and element it came from, as the counts are
// (DataCounts.h). The held attributes are written back as plain numbers, so every later reader
// of the element (the data reader, a station's metadata, a disaster) reads the same bounded value.
#include "game/data/AttributeValues.h"
#include "game/data/DataCounts.h"

#include <string>

struct NumberBound
{
    double minimum;
    double maximum;
};

namespace NumberBounds
{
// Points and offsets on the level: within two screen widths of its corner either way.
inline constexpr NumberBound kPosition{-2048, 2048};
// Widths and heights of a click area.
inline constexpr NumberBound kSize{0, 2048};
// Drawing order: room above and below for the neighbours a spot draws at depth - 1 and + 1.
inline constexpr NumberBound kDepth{-1000000, 1000000};
// One price, payment or goal: a level's whole cash is summed with saturation beyond it.
inline constexpr NumberBound kMoney{0, 1000000};
// A guest's tip for each heart left.
inline constexpr NumberBound kTip{0, 1000};
// Ticks (hundredths of a second): up to an hour of play.
inline constexpr NumberBound kTicks{0, 360000};
// Ticks, or -1 for "as long as its animation" (a service's animation time, a scare).
inline constexpr NumberBound kTicksOrAnimation{-1, 360000};
// Pixels a merchant or vendor walks each tick, and what an upgrade adds to it.
inline constexpr NumberBound kSpeed{0.1, 50};
inline constexpr NumberBound kSpeedIncrease{0, 50};
// Money a service upgrade adds to each payment.
inline constexpr NumberBound kValueIncrease{0, 1000};
// A frame of a picture, an upgrade level, a level index.
inline constexpr NumberBound kIndex{0, 1000};
// Hearts an item gives: as many as a guest may have.
inline constexpr NumberBound kItemHearts{CountBounds::kHearts.minimum, CountBounds::kHearts.maximum};
// Guests a disaster touches.
inline constexpr NumberBound kGuestsTouched{0, 32};
// A switch that is off (0) or on (1).
inline constexpr NumberBound kSwitch{0, 1};
} // namespace NumberBounds

// The bound of a number attribute of the element, or nullptr when the attribute is no bounded
// number (text, a count, or unknown). A trailing number in the name ("value1") is not part of it.
const NumberBound* FindNumberBound(const std::wstring& element, const std::wstring& attribute);

// The attributes with every bounded number held to its bound and written back as a plain number.
// A held value writes one log line: "PLACE: <ELEMENT> NAME="TEXT" is outside MIN-MAX; VALUE is
// used." (place is the file and line, such as "properties/game.xml line 12").
AttributeMap HoldNumbers(const std::wstring& element, AttributeMap attributes, const std::wstring& place);
