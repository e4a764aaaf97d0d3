#include "framework/core/AnimationStats.h"

#include "framework/core/Parser.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace
{
class AnimationStatsTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        AnimationTable::Clear();
        std::filesystem::current_path(sunny::test::FixturePath("script"));
        SetDataFileErrorHandler([this](const std::wstring& message) { errors.push_back(message); });
    }
    void TearDown() override { SetDataFileErrorHandler(nullptr); }
    std::vector<std::wstring> errors;
};
} // namespace

TEST_F(AnimationStatsTest, ReadsScriptsAndIncludesEachFileOnce)
{
    int progress = 0;
    AnimationStats stats(false, [&progress] { ++progress; });

    // animations.xml, then its includes in the order found; included includes come after
    // those already listed, and files read before (in any spelling) are not read again; paths
    // that leave the data folder are not read at all.
    std::vector<std::string> includes = {"scripts\\more.xml", "scripts/last.xml", "scripts/deeper.xml",
                                         "scripts/missing.xml"};
    EXPECT_EQ(stats.GetIncludes(), includes);
    EXPECT_EQ(stats.GetCount(), 6);
    EXPECT_EQ(progress, 6);
    EXPECT_EQ(AnimationTable::Names(),
              (std::vector<std::wstring>{L"deeper", L"intro", L"last", L"more", L"twice"}));

    const AnimationRecord* intro = AnimationTable::Find(L"intro");
    ASSERT_NE(intro, nullptr);
    EXPECT_EQ(intro->name, L"intro");
    ASSERT_EQ(intro->commands.size(), 3u);
    EXPECT_EQ(intro->commands[0].word, L"define");
    const ConditionalElement& loop = intro->commands[1];
    EXPECT_EQ(loop.word, L"loop");
    ASSERT_EQ(loop.children.size(), 2u);
    const ConditionalElement& move = loop.children[0];
    EXPECT_EQ(move.ifCondition, L"ready");
    EXPECT_EQ(move.unlessCondition, L"busy");
    EXPECT_EQ(move.attributes, (std::map<std::wstring, std::wstring>{{L"id", L"self"}, {L"x", L"10"}}));
    EXPECT_TRUE(move.children.empty());
    ASSERT_EQ(loop.children[1].children.size(), 1u);
    EXPECT_EQ(loop.children[1].children[0].word, L"pause");

    // A script defined again in a later file replaces the earlier one.
    const AnimationRecord* twice = AnimationTable::Find(L"twice");
    ASSERT_EQ(twice->commands.size(), 2u);
    EXPECT_EQ(twice->commands[1].word, L"stop");
    EXPECT_TRUE(AnimationTable::Find(L"more")->commands.empty());

    // A file that ends inside a script reports the error and keeps what it read.
    ASSERT_EQ(AnimationTable::Find(L"last")->commands.size(), 1u);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(L"last.xml"), std::wstring::npos);
}

TEST_F(AnimationStatsTest, CountOnlyEntersNothing)
{
    AnimationStats stats(true);
    EXPECT_EQ(stats.GetCount(), 6);
    EXPECT_EQ(AnimationTable::Count(), 0u);
}
