// One name rule for every name entry and for the profile slots; the question before a new name
// replaces the last player; a selection of no slot leaves no player current.
#include "game/data/ProfileManager.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

TEST(ProfileNameRule, CharactersAndWholeNames)
{
    const struct
    {
        const wchar_t* name;
        bool valid;
    } cases[] = {
        {L"", true}, // a free slot
        {L"Ann", true},
        {L"Ann Lee", true},
        {L"abcdefghij", true}, // ten characters
        {L"abcdefghijk", false},
        {L" Ann", false}, // no leading blank
        {L"a\"b", false},
        {L"a\\b", false},
        {L"a=b", false}, // cannot be kept inside an attribute value
        {L"tab\there", false},
        {L"del\x7F", false},
        {L"\xD800x", false},
        {L"Zo\xEB", true},
    };
    for (const auto& c : cases)
    {
        const std::wstring name = c.name;
        SCOPED_TRACE(testing::Message() << "case of " << name.size() << " characters");
        EXPECT_EQ(ProfileManager::IsValidProfileName(name), c.valid);
        // The character rule agrees with the name rule, character by character.
        bool each = true;
        for (std::size_t i = 0; i < name.size(); ++i)
            each = each && ProfileManager::IsValidNameChar(name.substr(0, i), name[i]);
        EXPECT_EQ(each, c.valid);
    }
}

TEST(ProfileNameRule, ANewNameReplacesOnlyWhenEverySlotIsTakenByOthers)
{
    ProfileManager profiles(sunny::test::MakeTempDir("name-rule"));
    EXPECT_FALSE(profiles.NameWouldReplace(L"New"));
    for (int i = 0; i < ProfileManager::kSlotCount; ++i)
        ASSERT_EQ(profiles.NameFreeProfile(L"P" + std::to_wstring(i)), i);
    EXPECT_TRUE(profiles.NameWouldReplace(L"New"));
    EXPECT_FALSE(profiles.NameWouldReplace(L"P7")); // names the last slot again
    ASSERT_TRUE(profiles.RenameProfile(3, L""));
    EXPECT_FALSE(profiles.NameWouldReplace(L"New"));

    profiles.SelectProfile(2);
    EXPECT_NE(GetCurrentProfile(), nullptr);
    EXPECT_EQ(profiles.GetCurrentPlayerName(), L"P2");
    profiles.SelectProfile(-1);
    EXPECT_EQ(GetCurrentProfile(), nullptr);
    EXPECT_EQ(profiles.GetCurrentPlayerName(), L"");
}
