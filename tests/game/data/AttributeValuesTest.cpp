/*
 * Checks that the four attribute number readers agree on blanks, signs, decimals, exponents and
 * overflow. Each case gives one text and the value that each reader must return for it.
 */
#include "game/data/AttributeValues.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <string>

namespace
{
TEST(AttributeValuesTest, NumbersReadPastBlanksAndSignsAndStopAtTheEndsOfTheirType)
{
    struct Case
    {
        const wchar_t* text;
        int whole;    // ParseIntText
        double real;  // ParseRealText
        int realInt;  // AttributeRealAsInt
        float single; // AttributeFloat
    };
    // ParseIntText stops at the first character that is not a digit, so "2.5e3" gives 2 and
    // "1e300" gives 1, while the real readers take the exponent; 1e300 then clamps to INT_MAX as
    // an int and to FLT_MAX as a float.
    const Case cases[] = {
        {L"  \t12", 12, 12.0, 12, 12.0f},
        {L"-7", -7, -7.0, -7, -7.0f},
        {L"+3.75", 3, 3.75, 3, 3.75f},
        {L"-3.75", -3, -3.75, -3, -3.75f},
        {L"2.5e3", 2, 2500.0, 2500, 2500.0f},
        {L"99999999999999999999", INT_MAX, 1e20, INT_MAX, 1e20f},
        {L"-99999999999999999999", INT_MIN, -1e20, INT_MIN, -1e20f},
        {L"1e300", 1, 1e300, INT_MAX, FLT_MAX},
        {L"-1e300", -1, -1e300, INT_MIN, -FLT_MAX},
        {L"1e999", 1, 0.0, 0, 0.0f}, // beyond double: no number
        {L"- 4", 0, 0.0, 0, 0.0f},
        {L"many", 0, 0.0, 0, 0.0f},
        {L"", 0, 0.0, 0, 0.0f},
    };
    for (const Case& c : cases)
    {
        const std::wstring text = c.text;
        SCOPED_TRACE(std::string(text.begin(), text.end()));
        // The two attribute readers find the text under the key n, so every row also goes through
        // the map lookup path.
        const AttributeMap attributes{{L"n", text}};
        EXPECT_EQ(ParseIntText(text), c.whole);
        EXPECT_DOUBLE_EQ(ParseRealText(text), c.real);
        EXPECT_EQ(AttributeRealAsInt(attributes, L"n"), c.realInt);
        EXPECT_FLOAT_EQ(AttributeFloat(attributes, L"n"), c.single);
    }
}
} // namespace
