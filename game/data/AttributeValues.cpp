/*
 * Reads decimal integers and reals from attribute text by hand, with '.' as the point whatever the
 * locale. The Attribute* lookups hand these out and return the fallback only when the attribute is
 * absent. Overflow never wraps: integers saturate at the int range, and reals that come out
 * infinite or nan read as 0. The float and truncated-int readings are held to their type's range.
 */
#include "game/data/AttributeValues.h"

#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace
{
// Skips the blanks before a number and reads its sign: true for '-'. `i` ends on the first digit.
bool ReadBlanksAndSign(const std::wstring& text, size_t& i)
{
    while (i < text.size() && (text[i] == L' ' || text[i] == L'\t'))
        ++i;
    if (i < text.size() && (text[i] == L'-' || text[i] == L'+'))
        return text[i++] == L'-';
    return false;
}

// The value held to the range of the number type: never beyond its ends.
template <typename Number> Number HeldToRange(double value)
{
    constexpr Number kHighest = std::numeric_limits<Number>::max();
    constexpr Number kLowest = std::numeric_limits<Number>::lowest();
    if (value >= static_cast<double>(kHighest))
        return kHighest;
    if (value <= static_cast<double>(kLowest))
        return kLowest;
    return static_cast<Number>(value);
}
} // namespace

const std::wstring& AttributeText(const AttributeMap& attributes, const std::wstring& name)
{
    // A static empty text, so the returned reference stays valid when the attribute is missing.
    static const std::wstring empty;
    const auto found = attributes.find(name);
    return found == attributes.end() ? empty : found->second;
}

int ParseIntText(const std::wstring& text)
{
    size_t i = 0;
    const bool negative = ReadBlanksAndSign(text, i);
    long long value = 0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
    {
        value = value * 10 + (text[i] - L'0');
        // Held at INT_MAX + 1 while reading, so the long long cannot overflow and the negated
        // value still reaches INT_MIN. E.g. "99999999999" ends as INT_MAX and "-99999999999" as
        // INT_MIN.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        value = INT_MAX;
    return static_cast<int>(value);
}

double ParseRealText(const std::wstring& text)
{
    // Our own reading: '.' is the decimal point whatever the C library's locale says.
    size_t i = 0;
    const bool negative = ReadBlanksAndSign(text, i);
    double value = 0.0;
    for (; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i)
        value = value * 10.0 + (text[i] - L'0');
    if (i < text.size() && text[i] == L'.')
    {
        double scale = 0.1;
        for (++i; i < text.size() && text[i] >= L'0' && text[i] <= L'9'; ++i, scale /= 10.0)
            value += (text[i] - L'0') * scale;
    }
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E'))
    {
        size_t j = i + 1;
        bool negativeExponent = false;
        if (j < text.size() && (text[j] == L'-' || text[j] == L'+'))
            negativeExponent = text[j++] == L'-';
        // An 'e' with no digits after it leaves the value as read, e.g. "2e" is 2.
        if (j < text.size() && text[j] >= L'0' && text[j] <= L'9')
        {
            int exponent = 0;
            for (; j < text.size() && text[j] >= L'0' && text[j] <= L'9'; ++j)
                exponent = exponent < 400 ? exponent * 10 + (text[j] - L'0') : exponent;
            value *= std::pow(10.0, negativeExponent ? -exponent : exponent);
        }
    }
    if (!std::isfinite(value))
        value = 0.0;
    return negative ? -value : value;
}

int AttributeInt(const AttributeMap& attributes, const std::wstring& name, int fallback)
{
    const auto found = attributes.find(name);
    return found == attributes.end() ? fallback : ParseIntText(found->second);
}

bool AttributeBool(const AttributeMap& attributes, const std::wstring& name, bool fallback)
{
    const auto found = attributes.find(name);
    if (found == attributes.end())
        return fallback;
    // Case matters: "TRUE" and "yes" read as false.
    return found->second == L"true" || found->second == L"1";
}

double AttributeReal(const AttributeMap& attributes, const std::wstring& name, double fallback)
{
    const auto found = attributes.find(name);
    return found == attributes.end() ? fallback : ParseRealText(found->second);
}

int AttributeRealAsInt(const AttributeMap& attributes, const std::wstring& name)
{
    // Truncated before it is held, so "-2.7" gives -2 and "1e12" gives INT_MAX.
    return HeldToRange<int>(std::trunc(AttributeReal(attributes, name)));
}

float AttributeFloat(const AttributeMap& attributes, const std::wstring& name)
{
    return HeldToRange<float>(AttributeReal(attributes, name));
}
