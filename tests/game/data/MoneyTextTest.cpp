/*
 * Tests that FormatMoneyInteger and FormatMoney render amounts through the localized texts
 * money_template_integer and money_template_decimal. A template is used only when it holds exactly
 * one conversion of the right kind; otherwise the bare number is printed. Each case sets both
 * templates with SetLocalizedText, and the text table is cleared afterwards so later tests start
 * without them.
 */
#include "game/data/MoneyText.h"

#include "game/data/LocalizedTexts.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
TEST(MoneyText, TemplatesAreUsedOnlyWhenTheirConversionFitsTheNumber)
{
    // Each row pairs an integer and a decimal template with the text expected for 1250 and for
    // 12.5.
    struct Case
    {
        const wchar_t* integerTemplate;
        const wchar_t* decimalTemplate;
        const wchar_t* integerText; // of 1250
        const wchar_t* decimalText; // of 12.5
    };
    // The rows that fall back show the plain forms: the integer as bare digits, and the decimal
    // with two places, so 12.5 gives 12.50.
    const std::vector<Case> cases = {
        {L"$%d", L"$%.2f", L"$1250", L"$12.50"},
        {L"%d EUR", L"%.1f EUR", L"1250 EUR", L"12.5 EUR"},
        {L"100%% $%5i", L"%08.3f%%", L"100% $ 1250", L"0012.500%"},
        {L"$%s", L"$%s.%02d", L"1250", L"12.50"}, // the wrong kind of conversion
        {L"$%d.%d", L"%f %f", L"1250", L"12.50"}, // two conversions
        {L"cash", L"", L"1250", L"12.50"},        // none
        {L"$%*d", L"%.2lf", L"1250", L"12.50"},   // a star width, a length modifier
        {L"$%", L"%.", L"1250", L"12.50"},        // broken off
    };
    for (const Case& c : cases)
    {
        SetLocalizedText(L"money_template_integer", c.integerTemplate);
        SetLocalizedText(L"money_template_decimal", c.decimalTemplate);
        EXPECT_EQ(FormatMoneyInteger(1250), c.integerText) << c.integerTemplate;
        EXPECT_EQ(FormatMoney(12.5), c.decimalText) << c.decimalTemplate;
    }
    ClearLocalizedTexts();
    // With no templates at all, a negative integer prints with its minus sign and nothing else.
    EXPECT_EQ(FormatMoneyInteger(-3), L"-3");
}

TEST(MoneyText, AWholeAmountReadsAsOne)
{
    SetLocalizedText(L"money_template_integer", L"$%d");
    SetLocalizedText(L"money_template_decimal", L"$%.2f");
    // 2.0 is a whole amount, so the integer template gives $2 rather than $2.00, while 2.5 takes
    // the decimal template.
    EXPECT_EQ(FormatMoney(2.0), L"$2");
    EXPECT_EQ(FormatMoney(2.5), L"$2.50");
    EXPECT_EQ(FormatMoney(-40.0), L"$-40");
    EXPECT_EQ(FormatMoney(1e12), L"$1000000000000.00"); // beyond an integer
    ClearLocalizedTexts();
}
} // namespace
