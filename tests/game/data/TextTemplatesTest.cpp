#include "game/data/TextTemplates.h"

#include <gtest/gtest.h>

TEST(TextTemplates, ConversionsAreCheckedAgainstTheValuesPassed)
{
    const struct
    {
        const wchar_t* templ;
        const wchar_t* conversions;
        const wchar_t* withName;  // formatted with the text "Ann", or the plain text "plain"
        const wchar_t* withTimes; // formatted with 3 and 7, or "plain"
    } cases[] = {
        {L"Delete %s?", L"s", L"Delete Ann?", L"plain"},
        {L"%d h %02d min", L"dd", L"plain", L"3 h 07 min"},
        {L"100%% %s", L"s", L"100% Ann", L"plain"},
        {L"%s %s", L"ss", L"plain", L"plain"}, // reads a second text never passed
        {L"%d:%s", L"ds", L"plain", L"plain"},
        {L"%*d %d", L"?d", L"plain", L"plain"},  // a '*' width reads one more value
        {L"%ld %hd", L"??", L"plain", L"plain"}, // sizes other than the values passed
        {L"%n %d", L"nd", L"plain", L"plain"},
        {L"no values", L"", L"plain", L"plain"},
        {L"ends with %", L"?", L"plain", L"plain"},
        {L"%i and %i", L"ii", L"plain", L"3 and 7"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << static_cast<int>(std::wstring(c.templ).size()));
        EXPECT_EQ(TemplateConversions(c.templ), c.conversions);
        EXPECT_EQ(FormatTemplateText(c.templ, L"Ann", L"plain"), c.withName);
        EXPECT_EQ(FormatTemplateInts(c.templ, 3, 7, L"plain"), c.withTimes);
    }
}
