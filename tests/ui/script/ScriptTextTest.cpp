/*
 * Pins the text conversions that script values go through. Integer parsing reads a leading number,
 * accepts 0x hex and truncates a fraction toward zero. Real parsing takes plain decimals only and
 * gives 0 for an exponent or a second point. Reals print with six decimals. A template is filled
 * only when it has exactly one accepted conversion of the argument's type within the width bound;
 * otherwise it comes back unchanged.
 */
#include "ui/script/ScriptText.h"

#include <gtest/gtest.h>

#include <cmath>

TEST(ScriptText, Numbers)
{
    EXPECT_EQ(ScriptTextToInt(L"42abc"), 42);
    EXPECT_EQ(ScriptTextToInt(L"-3.9"), -3);
    EXPECT_EQ(ScriptTextToInt(L"0x1F"), 31);
    EXPECT_EQ(ScriptTextToInt(L"abc"), 0);
    EXPECT_DOUBLE_EQ(ScriptTextToDouble(L"3.500000"), 3.5);
    EXPECT_DOUBLE_EQ(ScriptTextToDouble(L".5"), 0.5);
    EXPECT_DOUBLE_EQ(ScriptTextToDouble(L"1e3"), 0.0);
    EXPECT_DOUBLE_EQ(ScriptTextToDouble(L"1.2.3"), 0.0);
    // A 1 followed by sixty zeros is beyond the float range, so the result is infinity, not 0.
    EXPECT_TRUE(std::isinf(ScriptTextToFloat(L"1" + std::wstring(60, L'0'))));
    EXPECT_TRUE(IsScriptNumberText(L"-0.000000"));
    EXPECT_FALSE(IsScriptNumberText(L"0abc"));
    EXPECT_FALSE(IsScriptNumberText(L"-"));
    EXPECT_EQ(FormatScriptFloat(3.5), L"3.500000");
    EXPECT_EQ(FormatScriptInt(-7), L"-7");
}

TEST(ScriptText, CheckedTemplate)
{
    struct Case
    {
        const wchar_t* templ;
        ScriptFormatArgument argument;
        const wchar_t* result;
    };
    const Case cases[] = {
        {L"%d coins", 5, L"5 coins"},
        {L"%5.2f", 3.14159, L" 3.14"},
        {L"[%-4s]", std::wstring(L"ab"), L"[ab  ]"},
        {L"[%.1s]", std::wstring(L"ab"), L"[a]"},
        {L"100%% %d", 1, L"100% 1"},
        {L"%ld", 1, L"1"},
        {L"%d %d", 1, L"%d %d"}, // two conversions
        {L"%s", 1, L"%s"},       // wrong type
        {L"%f", std::wstring(L"x"), L"%f"},
        {L"%n", 1, L"%n"},             // not a conversion we accept
        {L"%999999d", 1, L"%999999d"}, // width beyond the bound
        {L"no conversion", 1, L"no conversion"},
        {L"%", 1, L"%"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FormatScriptTemplate(c.templ, c.argument), c.result);
}
