// The two name entries keep to the profiles' name rule: a profile row edited key by key keeps
// every accepted character, and the first-run entry refuses a whole text (a paste) that breaks it.
#include "game/screens/EnterNameMenu.h"
#include "game/screens/PlayerSelectMenu.h"

#include "tests/ui/WidgetTestSupport.h"
#include "ui/widgets/EditWidget.h"

#include <gtest/gtest.h>

namespace
{
// The children a screen leaves behind are freed as the application frees them.
class NameEntry : public testing::Test
{
  protected:
    NameEntry() { SetWidgetHost(&host); }
    ~NameEntry() override
    {
        host.DeleteWidgets();
        SetWidgetHost(nullptr);
    }
    TestHost host;
};
} // namespace

TEST_F(NameEntry, AProfileRowEditedKeyByKeyKeepsEveryAcceptedCharacter)
{
    const struct
    {
        const wchar_t* startName;
        const wchar_t* typed; // '\b' is Backspace
        const wchar_t* name;
    } cases[] = {
        {L"", L"ab", L"ab"},     {L"", L"a\b", L""},           {L"", L"ab\b\bc", L"c"},
        {L"", L" a", L"a"},      {L"", L"a\"b\\c=d", L"abcd"}, {L"", L"abcdefghijk", L"abcdefghij"},
        {L"Zed", L"x", L"Zedx"}, {L"Zed", L"\b\b\b\b", L""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "typed " << std::wstring(c.typed).size() << " keys");
        ProfileNameWidget row(512, 140, c.startName, nullptr);
        for (const wchar_t* key = c.typed; *key != 0; ++key)
            row.KeyChar(*key == L'\b' ? 8 : *key);
        EXPECT_EQ(row.Name(), c.name);
        EXPECT_EQ(row.emptyName, std::wstring(c.name).empty());
    }
}

TEST_F(NameEntry, TheFirstRunEntryRefusesAWholeTextThatBreaksTheRule)
{
    EnterNameMenu entry(nullptr);
    const int field = entry.edit->id;
    EXPECT_TRUE(entry.AllowText(field, L"Pasted"));
    for (const wchar_t* text : {L"Pasted=Name", L"Elevenchars", L" Lead", L"line\nbreak"})
        EXPECT_FALSE(entry.AllowText(field, text)) << std::wstring(text).size();
    EXPECT_FALSE(entry.AllowChar(field, L'"'));
    EXPECT_TRUE(entry.AllowText(entry.okButton->id, L"other=widget"));
}
