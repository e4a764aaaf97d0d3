/*
 * Tests that minigame definitions and localized texts load from XML files found relative to the
 * current working directory. Each test first empties the shared global table (MinigameTable or the
 * localized text table), then moves the current directory to a fixture or to the content folder,
 * and then constructs MinigameStats or MyLocalization, whose construction does the loading.
 * Results are read back through the global lookups, not through the constructed object. That makes
 * the order clear, change directory, construct binding: a stale table or a wrong directory changes
 * every count checked.
 */
#include "game/data/LocalizedTexts.h"
#include "game/data/MinigameStats.h"
#include "game/data/MyLocalization.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace
{
using Attributes = std::map<std::wstring, std::wstring>;

TEST(MinigameStatsTest, DefinitionsKeepTheirElementsAsCommands)
{
    // MinigameTable is global and outlives each test, so without this a definition loaded by
    // another test would break the size check of 2.
    MinigameTable.clear();
    std::filesystem::current_path(sunny::test::FixturePath("game_data/minigames"));
    // Construction alone fills MinigameTable; the object is not used again.
    MinigameStats stats;

    ASSERT_EQ(MinigameTable.size(), 2u);
    // FindMinigameDef returns null for an unknown name, as checked below, so this dereference
    // relies on the fixture defining match1.
    const MinigameDef& match = *FindMinigameDef(L"match1");
    EXPECT_EQ(match.name, L"match1");
    // Every element of a definition is kept as a command in file order, the opening minigame
    // element included, which gives four for match1.
    ASSERT_EQ(match.commands.size(), 4u);
    EXPECT_EQ(match.commands[0].word, L"minigame");
    EXPECT_EQ(match.commands[0].attributes,
              (Attributes{{L"name", L"match1"}, {L"time", L"1999"}, {L"type", L"match"}}));
    EXPECT_EQ(match.commands[1].word, L"match");
    EXPECT_EQ(match.commands[1].attributes,
              (Attributes{{L"count", L"2"}, {L"item", L"star"}, {L"time", L"5"}}));
    // The if and unless attributes go to their own fields, which is why the attribute map of
    // command 1 holds only count, item and time.
    EXPECT_EQ(match.commands[1].ifCondition, L"x");
    EXPECT_EQ(match.commands[1].unlessCondition, L"y");
    // An element's text content is stored in its attributes under the key block.
    EXPECT_EQ(match.commands[2].attributes.at(L"block"), L"Turn two cards");
    // An element nested inside another becomes a child of that command, not a command of its own.
    ASSERT_EQ(match.commands[3].children.size(), 1u);
    EXPECT_EQ(match.commands[3].children[0].word, L"powerup");

    // A minigame defined again replaces the earlier one whole; a minigame opened inside another
    // ends it, and what follows belongs to neither.
    const MinigameDef& catchGame = *FindMinigameDef(L"catch1");
    ASSERT_EQ(catchGame.commands.size(), 2u);
    EXPECT_EQ(catchGame.commands[0].attributes.at(L"time"), L"300");
    EXPECT_EQ(catchGame.commands[1].attributes.at(L"item"), L"new");
    // A failed lookup returns null, and the size check after it shows it adds no entry to the
    // table.
    EXPECT_EQ(FindMinigameDef(L"missing"), nullptr);
    EXPECT_EQ(MinigameTable.size(), 2u);
}

TEST(MinigameStatsTest, TheDemoContentHasOneMinigameOfEachType)
{
    MinigameTable.clear();
    // Reads the shipped content folder under the source tree, so this test follows the real game
    // data.
    std::filesystem::current_path(std::filesystem::path(SUNNY_SOURCE_DIR) / "content");
    MinigameStats stats;
    std::map<std::wstring, int> types;
    for (const auto& [name, definition] : MinigameTable)
        ++types[definition.commands.at(0).attributes.at(L"type")];
    EXPECT_EQ(types, (std::map<std::wstring, int>{{L"catch", 1}, {L"match", 1}, {L"slots", 1}}));
}

TEST(MyLocalizationTest, TextsComeFromIdsPairsAndElementContent)
{
    // This entry exists before loading so that the count check below can prove a successful load
    // replaces the table instead of merging into it.
    ClearLocalizedTexts();
    SetLocalizedText(L"gone", L"from before");
    std::filesystem::current_path(sunny::test::FixturePath("game_data/localization"));
    MyLocalization texts;
    // Loaded reports whether the file was read; the next test shows that false leaves the table
    // untouched.
    EXPECT_TRUE(texts.Loaded());

    // The file's texts take the place of the old table.
    const std::map<std::wstring, std::wstring> expected{
        {L"", L"second"}, // a second piece of text of one element has no key left
        {L"greeting", L"Hello\nthere"},
        {L"money_template_integer", L"$%s"},
        {L"note", L"first"},
        {L"quit_text", L""},
        {L"quit_title", L"Leave?"},
        {L"welcome", L"Welcome to\nthe harbor"},
    };
    for (const auto& [key, text] : expected)
        EXPECT_EQ(LookupLocalizedText(key), text) << std::string(key.begin(), key.end());
    // An equal count proves that gone was removed and that no key beyond the expected ones was
    // added.
    EXPECT_EQ(LocalizedTextCount(), expected.size());
    EXPECT_EQ(LookupLocalizedText(L"unknown"), L"");
    EXPECT_FALSE(HasLocalizedText(L"unknown")); // a lookup never enters a key
}

TEST(MyLocalizationTest, AMissingOrBrokenFileKeepsEveryText)
{
    // A null pointer stands for no file at all; the string is a file cut off inside an attribute.
    for (const char* content :
         {static_cast<const char*>(nullptr), "<localization>\n<id tag=\"a\" value=\"new\"/>\n<id tag="})
    {
        SCOPED_TRACE(content ? "broken" : "missing");
        // A fresh directory on each pass makes sure the missing case really finds no file left by
        // the broken case.
        const auto dir = sunny::test::MakeTempDir("texts");
        // The properties folder exists in both cases, so only the file itself is absent.
        std::filesystem::create_directories(dir / "properties");
        if (content)
            std::ofstream(dir / "properties" / "localization.xml") << content;
        ClearLocalizedTexts();
        SetLocalizedText(L"a", L"old");
        SetLocalizedText(L"b", L"kept");
        std::filesystem::current_path(dir);
        MyLocalization texts;
        // Even though the broken file holds a complete id element for a before the break, a keeps
        // its old text: a failed load changes nothing.
        EXPECT_FALSE(texts.Loaded());
        EXPECT_EQ(LookupLocalizedText(L"a"), L"old");
        EXPECT_EQ(LookupLocalizedText(L"b"), L"kept");
        EXPECT_EQ(LocalizedTextCount(), 2u);
    }
}

TEST(MyLocalizationTest, TheDemoTextsHoldTheMoneyTemplatesAndDialogPairs)
{
    ClearLocalizedTexts();
    std::filesystem::current_path(std::filesystem::path(SUNNY_SOURCE_DIR) / "content");
    MyLocalization texts;
    for (const wchar_t* key :
         {L"money_template_integer", L"money_template_decimal", L"quit_title", L"quit_text", L"delete_title",
          L"delete_text", L"enter_name", L"no_profile", L"select_profile"})
        EXPECT_FALSE(LookupLocalizedText(key).empty()) << key;
    // quit_text must contain a line break, showing that multi-line text survives loading from the
    // content files.
    EXPECT_NE(LookupLocalizedText(L"quit_text").find(L'\n'), std::wstring::npos);
}
} // namespace
