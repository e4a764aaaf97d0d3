/*
 * Holds the numeric attributes of game-data elements to fixed bounds. A table of rules names, for
 * one element or any element and an attribute, its NumberBound and whether it is read whole or
 * real. FindRule picks the rule for an attribute, and FindNumberBound exposes its bound.
 * HoldNumbers reads each ruled attribute, clamps it, logs a change through LogOutsideBound and
 * writes the held value back as plain text; attributes without a rule pass through untouched.
 */
#include "game/data/DataNumbers.h"

#include "game/data/DataCounts.h"

#include <algorithm>
#include <cmath>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace
{
enum class NumberKind
{
    kWhole, // read as an integer (what follows the digits is ignored)
    kReal,  // read as a real number
};

struct NumberRule
{
    const wchar_t* element; // empty: any element
    const wchar_t* attribute;
    NumberBound bound;
    // Whole by default; only the rules that name kReal keep a fractional part.
    NumberKind kind = NumberKind::kWhole;
};

// Rules for one element come before the rules for any element of the same attribute name.
const std::vector<NumberRule>& Rules()
{
    using namespace NumberBounds;
    // Built on first use and never changed, so FindRule can return pointers into it that stay
    // valid.
    static const std::vector<NumberRule> rules{
        // "value" is what a station pays, or a metadata command's setting.
        {L"upgrade", L"value", kMoney},
        {L"respawn-time", L"value", kTicks},
        {L"wait-time-between-actions", L"value", kTicks},
        {L"start-level", L"value", kIndex},
        {L"blackout_updatevalue", L"value", kSwitch},
        {L"upgrade-dependency", L"level", kIndex},
        {L"disaster", L"customers", kGuestsTouched},
        {L"", L"x", kPosition},
        {L"", L"y", kPosition},
        {L"", L"store-x", kPosition},
        {L"", L"store-y", kPosition},
        {L"", L"walk-to-x", kPosition},
        {L"", L"walk-to-y", kPosition},
        {L"", L"c-x", kPosition},
        {L"", L"c-y", kPosition},
        {L"", L"bubble-x", kPosition},
        {L"", L"bubble-y", kPosition},
        {L"", L"heart-x", kPosition},
        {L"", L"heart-y", kPosition},
        {L"", L"money-x", kPosition},
        {L"", L"money-y", kPosition},
        {L"", L"tip-x", kPosition},
        {L"", L"tip-y", kPosition},
        {L"", L"click-order-x", kPosition},
        {L"", L"click-order-y", kPosition},
        {L"", L"paralyze-x", kPosition},
        {L"", L"paralyze-y", kPosition},
        {L"", L"offset-x", kPosition},
        {L"", L"offset-y", kPosition},
        {L"", L"c-width", kSize},
        {L"", L"c-height", kSize},
        {L"", L"depth", kDepth},
        {L"", L"click-order-depth", kDepth},
        {L"", L"money", kMoney},
        {L"", L"money-resident", kMoney},
        {L"", L"money-trash", kMoney},
        {L"", L"goal", kMoney},
        {L"", L"expert", kMoney},
        {L"", L"tip", kTip, NumberKind::kReal},
        {L"", L"time", kTicks},
        {L"", L"length", kTicks},
        {L"", L"customer-time", kTicks},
        {L"", L"particle-time", kTicks},
        {L"", L"discard-time", kTicks},
        {L"", L"prepare-time", kTicks},
        {L"", L"delay", kTicks},
        {L"", L"duration", kTicks},
        {L"", L"intimidation-time", kTicks},
        {L"", L"animation-time", kTicksOrAnimation},
        {L"", L"scared-time", kTicksOrAnimation},
        {L"", L"speed", kSpeed, NumberKind::kReal},
        {L"", L"speed-increase", kSpeedIncrease, NumberKind::kReal},
        {L"", L"value-increase", kValueIncrease, NumberKind::kReal},
        {L"", L"frame", kIndex},
        {L"", L"heart", kItemHearts},
    };
    return rules;
}

const NumberRule* FindRule(const std::wstring& element, const std::wstring& attribute)
{
    // "value1", "value2", ... follow the rule of "value".
    std::wstring name = attribute;
    // E.g. "value2" looks up "value" and "x1" looks up "x". A name made only of digits ends empty
    // and matches no rule.
    while (!name.empty() && std::iswdigit(static_cast<wint_t>(name.back())) != 0)
        name.pop_back();
    for (const NumberRule& rule : Rules())
        if (name == rule.attribute && (rule.element[0] == L'\0' || element == rule.element))
            return &rule;
    return nullptr;
}

// The number as the data would write it: whole numbers without a point.
std::wstring NumberText(double value)
{
    // E.g. 5.0 gives "5" and 0.1 gives "0.1"; %g keeps six significant digits.
    if (value == std::trunc(value))
        return std::to_wstring(static_cast<long long>(value));
    wchar_t text[32];
    std::swprintf(text, sizeof text / sizeof text[0], L"%g", value);
    return text;
}
} // namespace

const NumberBound* FindNumberBound(const std::wstring& element, const std::wstring& attribute)
{
    const NumberRule* rule = FindRule(element, attribute);
    return rule != nullptr ? &rule->bound : nullptr;
}

AttributeMap HoldNumbers(const std::wstring& element, AttributeMap attributes, const std::wstring& place)
{
    for (auto& [name, text] : attributes)
    {
        const NumberRule* rule = FindRule(element, name);
        if (rule == nullptr)
            continue;
        // Text that is no number reads as 0 (ParseRealText gives 0 for nan and infinity too).
        const double read = rule->kind == NumberKind::kReal ? ParseRealText(text) : ParseIntText(text);
        const double value = std::clamp(read, rule->bound.minimum, rule->bound.maximum);
        if (value != read)
            LogOutsideBound(place, element, name, text, NumberText(rule->bound.minimum),
                            NumberText(rule->bound.maximum), NumberText(value));
        // Every ruled attribute is rewritten even when it is in bounds, so "  +12abc" on x becomes
        // "12". "2.7" on a whole-number attribute becomes "2" with no log line, since 2 is within
        // bounds. A real speed of "0" is held to 0.1 and logged with "0.1 is used".
        text = NumberText(value);
    }
    return attributes;
}
