// The demo's scripted campaign (tests/end_to_end/campaign-*.input, composed by
// tools/compose-input.py from the .steps files beside them) played headless on the manual clock from
// a fresh data folder, and what it leaves in profiles.xml and on the desktop.
#include "tests/end_to_end/GameRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <string>

using sunny::test::EndToEndScript;
using sunny::test::GameRunResult;
using sunny::test::PlayGame;
using sunny::test::ReadWholeFile;

// Summers Bay: three levels won at their expert goals, the third after a lost try; the catch and
// the match minigames won; the lemonade stand's upgrade bought at both shop visits (the lost day
// refunded the first); a wallpaper saved from the extras.
TEST(Campaign, SummersBayIsWonAtExpertGradeThroughBothMinigamesAndALostDay)
{
    const std::string script = EndToEndScript("campaign-summers.input");
    ASSERT_FALSE(script.empty());
    const GameRunResult run = PlayGame("campaign-summers", script, 32000);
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
