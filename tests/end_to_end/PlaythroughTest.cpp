// A level played in the real binary: the demo's scripted player (tests/end_to_end/playthrough.input)
// wins the first level of Summers Bay by dragging its guests, and a walk through the pause menu
// (restart, resume), the typed code hyvnarci that ends a level at once and the level complete
// screen's "Try again" and "Continue"; both come back to the map and leave their result in
// profiles.xml.
#include "tests/end_to_end/GameRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

using sunny::test::EndToEndScript;
using sunny::test::GameRunResult;
using sunny::test::IsGold;
using sunny::test::PixelAt;
using sunny::test::PlayGame;
using sunny::test::Rgb;
using sunny::test::Screenshot;
using sunny::test::ToMainMenu;
using sunny::test::WriteProfiles;

namespace
{
// The player's money in profiles.xml; -1 when it holds none.
int ProfileCash(const std::string& profiles)
{
    const std::string key = "<state cash=\"";
    const std::size_t at = profiles.find(key);
    return at == std::string::npos ? -1 : std::stoi(profiles.substr(at + key.size()));
}

// The level complete screen's panel.
::testing::AssertionResult IsResultPanel(Rgb c)
{
    if (c == Rgb{12, 51, 102})
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "not the result panel: " << c.r << "," << c.g << "," << c.b;
}

// Which of the level's screens a frame shows, told by the colour of two points: the level complete
// screen's panel in the corner; the pause dialog or the level start's panel further in; else the
// level itself.
std::string ScreenShown(const ImageData& frame)
{
    const Rgb inside = PixelAt(frame, 270, 520), corner = PixelAt(frame, 230, 130);
    if (IsResultPanel(corner))
        return "level complete";
    if (inside == Rgb{26, 61, 117})
        return "pause";
    if (inside == Rgb{23, 59, 106})
        return "level start";
    return "level";
}
// A player who has won the first two levels of Summers Bay, as the game writes it: the expansion
// choice comes before the third level.
std::string WonTwoLevels()
{
    return "<profiles version=\"1\" selected=\"0\"><profile name=\"Vessa\"><state cash=\"346\" "
           "max-level=\"2\" "
           "max-resort=\"summers\" merchant-speed-level=\"0\" merchant-service-level=\"0\" "
           "vender-service-level=\"0\" merchant-item-level=\"0\" vender-item-level=\"0\" "
           "heart-cloud-level=\"0\" expert-completes=\"0\" new-wallpaper=\"0\" started=\"1\" hours=\"0\" "
           "minutes=\"5\" centiseconds=\"0\"><resort name=\"summers\"\n"
           "><level state=\"1\" cash=\"46\"/>\n"
           "<level state=\"1\" cash=\"300\"/>\n"
           "<level state=\"0\" cash=\"0\"/>\n"
           "<station name=\"arrivals\" level=\"0\"/>\n"
           "<station name=\"bin\" level=\"0\"/>\n"
           "<station name=\"blackout_switch\" level=\"0\"/>\n"
           "<station name=\"boat\" level=\"0\"/>\n"
           "<station name=\"boat_switch\" level=\"0\"/>\n"
           "<station name=\"cocktailbar\" level=\"-1\"/>\n"
           "<station name=\"dancefloor\" level=\"0\"/>\n"
           "<station name=\"dj\" level=\"0\"/>\n"
           "<station name=\"heartcloud\" level=\"0\"/>\n"
           "<station name=\"lemonade\" level=\"0\"/>\n"
           "<station name=\"loungers\" level=\"0\"/>\n"
           "<station name=\"register\" level=\"0\"/>\n"
           "<station name=\"shack\" level=\"0\"/>\n"
           "<station name=\"snackbar\" level=\"-1\"/>\n"
           "<station name=\"surfboards\" level=\"0\"/>\n"
           "<obscured station=\"shack\"/>\n"
           "<expansion minigame=\"catch_shells\">\n"
           "<expansion-data image=\"expansion_cocktailbar\" type=\"station\" name=\"cocktailbar\"/>\n"
           "</expansion>\n"
           "<expansion minigame=\"match_shells\">\n"
           "<expansion-data image=\"expansion_snackbar\" type=\"station\" name=\"snackbar\"/>\n"
           "</expansion>\n"
           "</resort>\n"
           "</state></profile>\n"
           "</profiles>";
}
} // namespace

TEST(Playthrough, TheScriptedPlayerWinsTheFirstLevelAndGoesBackToTheMap)
{
    const std::string script = EndToEndScript("playthrough.input");
    ASSERT_FALSE(script.empty());
    const GameRunResult run = PlayGame("playthrough", script, 8200, {.every = 1975});
    ASSERT_EQ(run.code, 0) << run.log;
    const std::string profiles = run.Profiles();
    EXPECT_NE(profiles.find("<profile name=\"Vessa\">"), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("max-level=\"1\""), std::string::npos) << "the second level is reached";
    EXPECT_NE(profiles.find("<level state=\"2\""), std::string::npos)
        << "the first level is won at its expert goal";
    EXPECT_GE(ProfileCash(profiles), 72) << "the level's expert goal is earned: " << profiles;

    auto complete = Screenshot(run.Shot(7900)), map = Screenshot(run.dir / "shots" / "last.png");
    ASSERT_TRUE(complete && map);
    EXPECT_TRUE(IsResultPanel(PixelAt(*complete, 230, 130)));
    EXPECT_TRUE(IsGold(PixelAt(*map, 500, 335))) << "the map chose the second level";
}

// From the level: the HUD's pause with "Restart" (the level start again), the pause again with
// "Resume", hyvnarci (the level ends at once, nothing earned), "Try again" (the level start again),
// hyvnarci, and "Continue", which after a failed level leads to the map; from there the level once
// more, and the pause menu's "Map".
TEST(Playthrough, PauseRestartResumeHyvnarciRetryContinueAndThePausesMap)
{
    const std::string script = ToMainMenu("Vessa") +
                               "950 click 512 270   # play: the intro, then the map\n"
                               "1420 click 660 650  # the first level's play: loading, level start\n"
                               "1600 click 512 510  # the level start's play\n"
                               "1700 click 966 40   # the HUD's pause\n"
                               "1760 click 651 333  # restart\n"
                               "1850 click 512 510  # the level start's play\n"
                               "1900 click 966 40   # the HUD's pause\n"
                               "1960 click 371 333  # resume\n"
                               "2020 text hyvnarci\n"
                               "2100 click 671 619  # try again\n"
                               "2200 click 512 510  # the level start's play\n"
                               "2300 text hyvnarci\n"
                               "2400 click 512 554  # continue: the map\n"
                               "2500 click 660 650  # the map's play: loading, level start\n"
                               "2650 click 512 510  # the level start's play\n"
                               "2750 click 966 40   # the HUD's pause\n"
                               "2810 click 371 403  # map\n";
    const GameRunResult run = PlayGame("playthrough-walk", script, 3000, {.every = 50});
    ASSERT_EQ(run.code, 0) << run.log;
    const struct
    {
        int tick;
        const char* screen;
    } shots[] = {{1650, "level"},          {1750, "pause"},          {1800, "level start"}, {1950, "pause"},
                 {2000, "level"},          {2050, "level complete"}, {2150, "level start"}, {2250, "level"},
                 {2350, "level complete"}, {2700, "level"},          {2800, "pause"}};
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(testing::Message() << shot.tick << ": " << shot.screen);
        auto frame = Screenshot(run.Shot(shot.tick));
        ASSERT_TRUE(frame);
        EXPECT_EQ(ScreenShown(*frame), shot.screen);
    }
    auto map = Screenshot(run.dir / "shots" / "last.png");
    ASSERT_TRUE(map);
    EXPECT_TRUE(IsGold(PixelAt(*map, 385, 330))) << "the map chose the first level again";
    const std::string profiles = run.Profiles();
    EXPECT_NE(profiles.find("max-level=\"0\""), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("<level state=\"0\" cash=\"0\"/>"), std::string::npos) << profiles;
    EXPECT_EQ(ProfileCash(profiles), 0);
}

// The scripted player of tests/end_to_end/expansion.input, on a profile that has won the first two
// levels of Summers Bay (as the game writes it): the expansion choice before the third level, the
// snack bar's minigame won, the shop's notice of the new expansion, the lemonade stand's upgrade
// bought, and the level won with the snack bar standing in it; profiles.xml then keeps the snack bar (built a
// level up for the won minigame), the upgrade and its price, and only the expansion not chosen is still on
// offer. The same holds when the player also clicks the minigame's "Skip" once the table is cleared
// (the game is over and the win stands), or clicks the shop while the snack bar is unlocked (the shop
// takes no clicks until the notice is closed: no offer opens under it).
struct ExpansionRun
{
    const char* name;
    const char* extraInput; // lines added to the script
};

void PrintTo(const ExpansionRun& run, std::ostream* os)
{
    *os << run.name;
}

class PlaythroughExpansion : public ::testing::TestWithParam<ExpansionRun>
{
};

TEST_P(PlaythroughExpansion, AnExpansionsMinigameIsWonAndTheShopSellsAnUpgradeBeforeTheThirdLevel)
{
    const std::string profiles = WonTwoLevels();
    const std::string script = EndToEndScript("expansion.input");
    ASSERT_FALSE(script.empty());
    const GameRunResult run =
        PlayGame(std::string("playthrough-expansion-") + GetParam().name, script + GetParam().extraInput,
                 3700, {.every = 50, .prepare = [&](const GameRunResult& r) { WriteProfiles(r, profiles); }});
    ASSERT_EQ(run.code, 0) << run.log;
    const std::string saved = run.Profiles();
    EXPECT_NE(saved.find("<level state=\"2\" cash=\"105\"/>"), std::string::npos)
        << "the third level won: " << saved;
    EXPECT_NE(saved.find("<station name=\"snackbar\" level=\"1\"/>"), std::string::npos) << saved;
    EXPECT_NE(saved.find("<station name=\"lemonade\" level=\"1\"/>"), std::string::npos) << saved;
    EXPECT_EQ(ProfileCash(saved), 346 - 50 + 105) << saved;
    EXPECT_EQ(saved.find("match_shells"), std::string::npos) << "the chosen expansion is no longer offered";
    EXPECT_NE(saved.find("catch_shells"), std::string::npos) << "the other one still is";

    // The unlocked-expansion notice over the shop, the shop alone once it is closed, the upgrade
    // dialog, the snack bar standing in the level (its orange upgraded picture on the sand where the
    // station is built), and the won level.
    auto notice = Screenshot(run.Shot(2700)), shop = Screenshot(run.Shot(2800)),
         dialog = Screenshot(run.Shot(2850)), level = Screenshot(run.Shot(3400)),
         complete = Screenshot(run.Shot(3500));
    ASSERT_TRUE(notice && shop && dialog && level && complete);
    const auto teal = [](Rgb c) { return c.b > 60 && c.r < 60; };
    EXPECT_TRUE(teal(PixelAt(*notice, 230, 450)));
    EXPECT_FALSE(teal(PixelAt(*shop, 230, 450))) << "a dialog is open";
    EXPECT_TRUE(teal(PixelAt(*dialog, 230, 450)));
    const auto orange = [](Rgb c) { return c.r > 150 && c.r > c.g + 60 && c.b < 110; };
    EXPECT_TRUE(orange(PixelAt(*level, 838, 460)));
    EXPECT_TRUE(IsResultPanel(PixelAt(*complete, 230, 130)));
}

// The last pair goes at about tick 2330; the last card turns over until about 2450, "Well done!"
// shows until about 2600; the shop then unlocks the snack bar with a puff and presents it from
// about 2700.
INSTANTIATE_TEST_SUITE_P(
    Demo, PlaythroughExpansion,
    ::testing::Values(ExpansionRun{"AsScripted", ""},
                      ExpansionRun{"SkipWhileTheLastCardTurns",
                                   "2400 click 880 700  # the minigame's skip\n"},
                      ExpansionRun{"SkipDuringWellDone", "2500 click 880 700  # the minigame's skip\n"},
                      ExpansionRun{"ClickOnTheShopDuringTheUnlocking",
                                   "2640 click 300 360  # the lemonade stand's upgrade\n"}),
    [](const ::testing::TestParamInfo<ExpansionRun>& info) { return std::string(info.param.name); });

// The ways into the dialogs that the expansion choice, the minigame and the shop offer besides
// their own buttons: the expansion choice's "Pause" (and "Resume"), the minigame's "Pause" and
// "Options", "Skip" to the shop, the shop's "Options" and its menu's "Credits", whose "Back" opens
// a pause dialog over the credits; its "Resume" takes both away and the shop is there again.
TEST(Playthrough, ThePauseOptionsAndCreditsButtonsOfTheExpansionMinigameAndShop)
{
    const std::string script = "150 click 1000 700\n300 click 1000 700\n450 click 1000 700\n"
                               "700 click 512 500   # the title's play\n"
                               "950 click 512 270   # the main menu's play: the map\n"
                               "1380 click 660 650  # the third level: the expansion choice\n"
                               "1500 click 880 668  # its pause\n"
                               "1560 click 372 332  # resume\n"
                               "1620 click 682 330  # the snack bar's minigame\n"
                               "1770 click 512 600  # its tutorial clicked away\n"
                               "1850 click 144 728  # the minigame's pause\n"
                               "1910 click 372 332  # resume\n"
                               "1970 click 412 728  # the minigame's options\n"
                               "2040 click 682 508  # done\n"
                               "2100 click 880 728  # skip: the shop\n"
                               "2450 click 512 533  # the new expansion's notice\n"
                               "2550 click 880 40   # the shop's options\n"
                               "2620 click 682 508  # done\n"
                               "2680 click 124 740  # the shop's menu: the pause dialog\n"
                               "2740 click 512 518  # credits\n"
                               "2900 click 512 628  # their back: a pause dialog over them\n"
                               "3000 click 372 332  # resume\n";
    const GameRunResult run =
        PlayGame("playthrough-dialog-ways", script, 3100,
                 {.every = 50, .prepare = [](const GameRunResult& r) { WriteProfiles(r, WonTwoLevels()); }});
    ASSERT_EQ(run.code, 0) << run.log;

    // The dialog's panel, the options' gold thumb on the music track, the credits' evening sky.
    const auto panel = [](const ImageData& f) { return PixelAt(f, 270, 520) == Rgb{26, 61, 117}; };
    const auto options = [](const ImageData& f) { return IsGold(PixelAt(f, 663, 336)); };
    const auto credits = [](const ImageData& f) { return PixelAt(f, 100, 100) == Rgb{59, 84, 122}; };
    const struct
    {
        int tick;
        const char* shown;
        bool panel, options, credits;
    } shots[] = {
        {1550, "the expansion choice's pause", true, false, false},
        {1600, "the expansion choice again", false, false, false},
        {1900, "the minigame's pause", true, false, false},
        {2000, "the minigame's options", true, true, false},
        {2600, "the shop's options", true, true, false},
        {2700, "the shop's pause", true, false, false},
        {2850, "the credits", false, false, true},
        {2950, "the pause dialog over the credits", true, false, true},
        {3050, "the shop again", false, false, false},
    };
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(testing::Message() << shot.tick << ": " << shot.shown);
        auto frame = Screenshot(run.Shot(shot.tick));
        ASSERT_TRUE(frame);
        EXPECT_EQ(panel(*frame), shot.panel);
        EXPECT_EQ(options(*frame), shot.options);
        EXPECT_EQ(credits(*frame), shot.credits);
    }
    // The shop's boardwalk, as before the dialogs.
    auto before = Screenshot(run.Shot(2500)), after = Screenshot(run.Shot(3050));
    ASSERT_TRUE(before && after);
    EXPECT_EQ(PixelAt(*after, 60, 400), PixelAt(*before, 60, 400));
}

// The map's popup tells how far the chosen level was played: a player with the first level won,
// the second won at expert level and the third not yet won sees three different lines as the map
// chooses the third level, then the second and the first.
TEST(Playthrough, TheMapsPopupTellsHowFarTheChosenLevelWasPlayed)
{
    std::string profiles = WonTwoLevels();
    const std::string second = "<level state=\"1\" cash=\"300\"/>";
    profiles.replace(profiles.find(second), second.size(), "<level state=\"2\" cash=\"300\"/>");
    const std::string script = "150 click 1000 700\n300 click 1000 700\n450 click 1000 700\n"
                               "700 click 512 500   # the title's play\n"
                               "950 click 512 270   # the main menu's play: the map, the third level\n"
                               "1400 click 540 270  # the second level\n"
                               "1500 click 420 270  # the first level\n";
    const GameRunResult run =
        PlayGame("playthrough-map-progress", script, 1600,
                 {.every = 50, .prepare = [&](const GameRunResult& r) { WriteProfiles(r, profiles); }});
    ASSERT_EQ(run.code, 0) << run.log;
    // The light pixels of the popup's line under the level's name.
    const auto lineInk = [](const ImageData& frame)
    {
        int ink = 0;
        for (int y = 554; y < 582; ++y)
            for (int x = 520; x < 900; ++x)
            {
                const Rgb c = PixelAt(frame, x, y);
                ink += c.r > 200 && c.g > 200 && c.b > 200 ? 1 : 0;
            }
        return ink;
    };
    auto notWon = Screenshot(run.Shot(1350)), expert = Screenshot(run.Shot(1450)),
         won = Screenshot(run.Shot(1550));
    ASSERT_TRUE(notWon && expert && won);
    // "Won" is the shortest line, "Not won yet" longer, "Won at expert level!" the longest.
    EXPECT_GT(lineInk(*won), 0);
    EXPECT_LT(lineInk(*won), lineInk(*notWon));
    EXPECT_LT(lineInk(*notWon), lineInk(*expert));
}
