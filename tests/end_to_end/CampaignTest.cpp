// The demo's scripted campaign (tests/end_to_end/campaign-*.input, composed by
// tools/compose-input.py from the .steps files beside them) played headless on the manual clock from
// a fresh data folder, one part after the other on the same data folder, and what it leaves in
// profiles.xml, on the desktop and on the screen.
#include "tests/end_to_end/GameRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using sunny::test::EndToEndScript;
using sunny::test::GameRunResult;
using sunny::test::PixelAt;
using sunny::test::PlayGame;
using sunny::test::PlayOptions;
using sunny::test::ReadWholeFile;
using sunny::test::Rgb;
using sunny::test::Screenshot;

namespace
{
// The ticks at which each part's script has played its last event, and a little more.
constexpr int kSummersTicks = 32000;
constexpr int kWinterTicks = 16300;
} // namespace

// Summers Bay: three levels won at their expert goals, the third after a lost try; the catch and
// the match minigames won; the lemonade stand's upgrade bought at both shop visits (the lost day
// refunded the first); a wallpaper saved from the extras.
TEST(Campaign, SummersBayIsWonAtExpertGradeThroughBothMinigamesAndALostDay)
{
    const std::string script = EndToEndScript("campaign-summers.input");
    ASSERT_FALSE(script.empty());
    const GameRunResult run = PlayGame("campaign-summers", script, kSummersTicks);
    ASSERT_EQ(run.code, 0) << run.log;

    const std::string profiles = run.Profiles();
    EXPECT_NE(
        profiles.find("<profile name=\"Vessa\"><state cash=\"221\" max-level=\"0\" max-resort=\"winter\""),
        std::string::npos)
        << "76 + 89 + 106 earned, 50 spent; the winter resort is reached\n"
        << profiles;
    EXPECT_NE(profiles.find("<level state=\"2\" cash=\"76\"/>\n<level state=\"2\" cash=\"89\"/>\n"
                            "<level state=\"2\" cash=\"106\"/>"),
              std::string::npos)
        << profiles;
    EXPECT_NE(profiles.find("expert-completes=\"3\""), std::string::npos) << profiles;
    // The snack bar's expansion was won (built upgraded); the cocktail bar's stays on offer.
    EXPECT_NE(profiles.find("<station name=\"snackbar\" level=\"1\"/>"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("<station name=\"cocktailbar\" level=\"-1\"/>"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("<expansion minigame=\"catch_shells\">"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("<station name=\"lemonade\" level=\"1\"/>"), std::string::npos) << profiles;
    for (const char* tutorial : {"catch_tutorial", "match_tutorial", "shop_tutorial_summers3"})
        EXPECT_NE(profiles.find(std::string("<tutorial name=\"") + tutorial + "\"/>"), std::string::npos)
            << tutorial;
    EXPECT_NE(profiles.find("<wallpaper index=\"1\"/><wallpaper index=\"2\"/>"), std::string::npos)
        << profiles;
    EXPECT_NE(profiles.find("new-wallpaper=\"0\""), std::string::npos) << "the extras were seen";

    EXPECT_EQ(ReadWholeFile(run.dir / "desktop" / "wallpaper1.jpg"),
              ReadWholeFile(sunny::test::BinaryDir() / "demo" / "images" / "extras" / "wallpaper1.jpg"));
}

// Winter Peak, played on from the data folder the summers part left: its three levels won (the
// second and third at expert grade) through two refused drops; the sauna's expansion with the
// yellow submarine taken by winning the slots minigame, the deep-sea submarine's left on offer;
// the speed upgrade bought at the shop; the outro and the credits after the last level; the
// Winter Peak wallpaper saved from the extras.
TEST(Campaign, WinterPeakIsWonAfterSummersThroughTheSlotsMinigameToTheOutro)
{
    const GameRunResult summers =
        PlayGame("campaign-summers-first", EndToEndScript("campaign-summers.input"), kSummersTicks);
    ASSERT_EQ(summers.code, 0) << summers.log;
    const std::string script = EndToEndScript("campaign-winter.input");
    ASSERT_FALSE(script.empty());
    PlayOptions options;
    options.every = 300;
    options.prepare = [&summers](const GameRunResult& run) {
        std::filesystem::copy(summers.dir / "data", run.dir / "data",
                              std::filesystem::copy_options::recursive);
    };
    const GameRunResult run = PlayGame("campaign-winter", script, kWinterTicks, options);
    ASSERT_EQ(run.code, 0) << run.log;

    const std::string profiles = run.Profiles();
    EXPECT_NE(
        profiles.find("<profile name=\"Vessa\"><state cash=\"451\" max-level=\"2\" max-resort=\"winter\" "
                      "merchant-speed-level=\"1\""),
        std::string::npos)
        << "221 from summers, 58 + 85 + 147 earned, 60 spent on the speed upgrade\n"
        << profiles;
    EXPECT_NE(profiles.find("<resort name=\"winter\"\n><level state=\"2\" cash=\"58\"/>\n"
                            "<level state=\"2\" cash=\"85\"/>\n<level state=\"2\" cash=\"147\"/>"),
              std::string::npos)
        << profiles;
    EXPECT_NE(profiles.find("expert-completes=\"6\""), std::string::npos) << profiles;
    // The sauna's expansion was won: the sauna upgraded, the yellow submarine and its switch built.
    // The deep-sea submarine's expansion (slots too) stays on offer.
    for (const char* station :
         {"<station name=\"sauna\" level=\"1\"/>", "<station name=\"submarine\" level=\"1\"/>",
          "<station name=\"submarine_switch\" level=\"1\"/>", "<station name=\"submarine_2\" level=\"-1\"/>"})
        EXPECT_NE(profiles.find(station), std::string::npos) << station;
    EXPECT_NE(profiles.find("<expansion minigame=\"slots_snowflakes\">\n<expansion-data "
                            "image=\"expansion_submarine_2\""),
              std::string::npos)
        << profiles;
    EXPECT_NE(profiles.find("<tutorial name=\"slots_tutorial\"/>"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("<wallpaper index=\"1\"/><wallpaper index=\"2\"/><wallpaper index=\"3\"/>"),
              std::string::npos)
        << profiles;
    EXPECT_NE(profiles.find("new-wallpaper=\"0\""), std::string::npos) << "the extras were seen";
    EXPECT_EQ(ReadWholeFile(run.dir / "desktop" / "wallpaper3.jpg"),
              ReadWholeFile(sunny::test::BinaryDir() / "demo" / "images" / "extras" / "wallpaper3.jpg"));

    // The outro after the last level: its line of thanks over the sky, the beach with no button on
    // it. Then the credits: the game's name in pale gold over the night sky.
    const auto count = [](const ImageData& shot, int left, int top, int right, int bottom, auto&& test)
    {
        int found = 0;
        for (int x = left; x < right; ++x)
            for (int y = top; y < bottom; ++y)
                found += test(PixelAt(shot, x, y)) ? 1 : 0;
        return found;
    };
    const auto outro = Screenshot(run.Shot(14700));
    ASSERT_TRUE(outro);
    const auto isSand = [](Rgb c) { return c.r > 220 && c.g > 190 && c.b < 170; };
    EXPECT_TRUE(isSand(PixelAt(*outro, 512, 700)) && isSand(PixelAt(*outro, 512, 620)));
    EXPECT_GT(count(*outro, 120, 305, 900, 330, [](Rgb c) { return c.r > 240 && c.g > 230 && c.b > 180; }),
              2000)
        << "the outro's line";
    const auto credits = Screenshot(run.Shot(15000));
    ASSERT_TRUE(credits);
    const Rgb night = PixelAt(*credits, 512, 20);
    EXPECT_TRUE(night.b > night.r + 60 && night.r < 80) << night.r << "," << night.g << "," << night.b;
    EXPECT_GT(count(*credits, 280, 120, 750, 175, [](Rgb c) { return c.r > 240 && c.g > 220 && c.b > 120; }),
              1500)
        << "the credits' title";
}
