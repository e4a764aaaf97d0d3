// The game's screens played through the real binary with input scripts: the title's name entry,
// the main menu with the player's name, the player selection (select, name, delete with its
// confirmation) written to profiles.xml, the intro whose script waits for a sound, the typed codes,
// the question before a ninth player replaces the last of eight, the question before a level is
// left for the main menu, the main menu's options and help dialogs with the road through the map to
// the loading screen, and a wallpaper saved from the extras.
#include "tests/end_to_end/GameRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iomanip>
#include <sstream>
#include <vector>

using sunny::test::GameRunResult;
using sunny::test::IsGold;
using sunny::test::PixelAt;
using sunny::test::PlayGame;
using sunny::test::ReadWholeFile;
using sunny::test::Rgb;
using sunny::test::Screenshot;
using sunny::test::ToMainMenu;
using sunny::test::UpdateCount;
using sunny::test::WriteProfiles;

namespace
{
bool IsLight(Rgb c)
{
    return c.r > 235 && c.g > 230 && c.b > 200;
}

// The leftmost column in [x0, x1) with a light (text) pixel in rows [y0, y1); x1 when none.
int LeftmostLight(const ImageData& image, int x0, int x1, int y0, int y1)
{
    for (int x = x0; x < x1; ++x)
        for (int y = y0; y < y1; ++y)
            if (IsLight(PixelAt(image, x, y)))
                return x;
    return x1;
}
} // namespace

TEST(Screens, NameEntryMainMenuAndPlayerSelectionAreSavedToTheProfiles)
{
    const GameRunResult run =
        PlayGame("screens-players",
                 ToMainMenu("Vessa") + "950 click 512 200   # the main menu's player selection link\n"
                                       "1100 click 512 223  # the second row: empty, opens for a name\n"
                                       "1150 text Bob\n"
                                       "1180 key RETURN\n"
                                       "1250 click 512 165  # Vessa\n"
                                       "1300 click 644 670  # delete\n"
                                       "1400 click 372 484  # confirmed\n"
                                       "1500 click 512 223  # Bob\n"
                                       "1550 click 380 670  # back to the main menu\n"
                                       "1700 click 512 620  # quit\n"
                                       "1800 click 372 484  # confirmed\n",
                 2500, {.every = 1175});
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_LT(UpdateCount(run.log), 2500) << "the main menu's quit ends the game";
    const std::string profiles = run.Profiles();
    EXPECT_NE(profiles.find("selected=\"1\""), std::string::npos) << profiles;
    EXPECT_NE(profiles.find("<profile name=\"\">"), std::string::npos) << "Vessa's slot keeps its place";
    EXPECT_NE(profiles.find("<profile name=\"Bob\">"), std::string::npos) << profiles;
    EXPECT_EQ(profiles.find("Vessa"), std::string::npos) << profiles;
    // The player selection shows Bob's row while he is being named (the prompt went with "B").
    if (auto editing = Screenshot(run.Shot(1175)))
    {
        EXPECT_LT(LeftmostLight(*editing, 0, 1024, 50, 90), 1024) << "the selection's title";
    }
}

TEST(Screens, TheMainMenuGreetsThePlayerByName)
{
    int textStart[2] = {0, 0};
    const char* const names[2] = {"Al", "Wolfgangus"};
    for (int i = 0; i < 2; ++i)
    {
        SCOPED_TRACE(names[i]);
        const GameRunResult run =
            PlayGame(std::string("screens-greeting-") + names[i], ToMainMenu(names[i]), 950, {.every = 950});
        ASSERT_EQ(run.code, 0) << run.log;
        auto menu = Screenshot(run.Shot(950));
        ASSERT_TRUE(menu);
        // "Welcome, [player]!" is centred: a longer name starts it further left.
        textStart[i] = LeftmostLight(*menu, 200, 512, 150, 185);
        EXPECT_LT(textStart[i], 512) << "no greeting";
    }
    EXPECT_LT(textStart[1], textStart[0] - 30);
}

// A saved name of a million characters is held to the ten the name entry allows: the main menu
// greets the player with them, and the file as it was is kept aside.
TEST(Screens, ASavedNameOfAMillionCharactersIsHeldToTheNameEntrysLength)
{
    const std::string longName(1000000, 'W');
    const auto prepare = [&](const GameRunResult& r)
    {
        WriteProfiles(r, "<profiles version=\"1\" selected=\"0\"><profile name=\"" + longName +
                             "\"/></profiles>");
    };
    const GameRunResult run = PlayGame("screens-long-name",
                                       "150 click 1000 700\n300 click 1000 700\n450 click 1000 700\n"
                                       "700 click 512 500  # play: the saved player goes to the main menu\n",
                                       950, {.every = 950, .prepare = prepare});
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(UpdateCount(run.log), 950);
    auto menu = Screenshot(run.Shot(950));
    ASSERT_TRUE(menu);
    // "Welcome, WWWWWWWWWW!" is centred and fits: it starts right of the column a longer text covers.
    const int textStart = LeftmostLight(*menu, 200, 512, 150, 185);
    EXPECT_LT(textStart, 512) << "no greeting";
    EXPECT_GT(textStart, 200) << "the greeting is wider than the ten characters' greeting";
    const std::string kept = ReadWholeFile(run.DataFolder() / "profiles.xml.damaged");
    EXPECT_GT(kept.size(), 2 * longName.size()) << "the original, UTF-16, is kept aside";
}

// The intro's script plays the bell (600 ms) and waits for it before it shows the shell: the wait
// lasts as long as the sound. The intro is a profile's first play; when it ends, the play goes on.
TEST(Screens, TheIntroWaitsWhileItsSoundPlays)
{
    const GameRunResult run =
        PlayGame("screens-intro", ToMainMenu("Vessa") + "950 click 512 270  # play\n", 1400, {.every = 40});
    ASSERT_EQ(run.code, 0) << run.log;
    auto early = Screenshot(run.Shot(960)), ringing = Screenshot(run.Shot(1000)),
         after = Screenshot(run.Shot(1040));
    ASSERT_TRUE(early && ringing && after);
    EXPECT_TRUE(PixelAt(*early, 512, 436) == PixelAt(*ringing, 512, 436))
        << "the shell came before the bell ended";
    EXPECT_FALSE(PixelAt(*ringing, 512, 436) == PixelAt(*after, 512, 436)) << "no shell after the bell";
    EXPECT_NE(run.Profiles().find("started=\"1\""), std::string::npos) << "the intro counts as seen";
}

// "Back to the main menu?" from a level, asked by the pause's "Main menu" and by the options'
// link: both times its two buttons carry their labels; "Keep playing" goes back to the pause, and
// "Main menu" to the main menu.
TEST(Screens, BackToTheMainMenuIsAskedWithBothButtonsLabelled)
{
    const GameRunResult run =
        PlayGame("screens-back-to-main-menu",
                 ToMainMenu("Vessa") + "950 click 512 270   # play: the intro, then the map\n"
                                       "1420 click 660 650  # the first level's play: loading, level start\n"
                                       "1600 click 512 510  # the level start's play\n"
                                       "1700 click 966 40   # the HUD's pause\n"
                                       "1760 click 651 473  # the pause's main menu: the question\n"
                                       "1900 click 652 484  # keep playing: the pause again\n"
                                       "1950 click 371 473  # the pause's options\n"
                                       "2050 click 682 466  # the options' main menu: the question\n"
                                       "2200 click 372 484  # main menu\n",
                 2400, {.every = 50});
    ASSERT_EQ(run.code, 0) << run.log;
    // A button's label: light (or, under the pointer, gold) letters on its blue face.
    const auto labelled = [](const ImageData& image, int centreX, int centreY)
    {
        for (int x = centreX - 110; x < centreX + 110; ++x)
            for (int y = centreY - 12; y < centreY + 12; ++y)
                if (IsLight(PixelAt(image, x, y)) || IsGold(PixelAt(image, x, y)))
                    return true;
        return false;
    };
    for (const int tick : {1850, 2100})
    {
        SCOPED_TRACE(tick);
        auto question = Screenshot(run.Shot(tick));
        ASSERT_TRUE(question);
        EXPECT_LT(LeftmostLight(*question, 212, 812, 262, 292), 812) << "the question's title";
        EXPECT_TRUE(labelled(*question, 372, 484)) << "main menu";
        EXPECT_TRUE(labelled(*question, 652, 484)) << "keep playing";
    }
    auto pause = Screenshot(run.Shot(1950)), mainMenu = Screenshot(run.Shot(2350));
    ASSERT_TRUE(pause && mainMenu);
    EXPECT_TRUE(labelled(*pause, 372, 333)) << "the pause's resume";
    EXPECT_LT(LeftmostLight(*mainMenu, 200, 512, 150, 185), 512) << "the main menu's greeting";
}

TEST(Screens, TheMainMenusDialogsAndTheRoadThroughTheMapToTheLoadingScreen)
{
    const GameRunResult run =
        PlayGame("screens-road",
                 ToMainMenu("Vessa") + "950 click 512 340  # options\n"
                                       "1050 click 682 508  # the options' done\n"
                                       "1100 click 512 410  # help\n"
                                       "1200 click 512 680  # the help's exit\n"
                                       "1250 click 512 270  # play: the intro, then the map\n"
                                       "1710 click 660 650  # the chosen level's play\n",
                 1800, {.every = 50});
    ASSERT_EQ(run.code, 0) << run.log;
    auto options = Screenshot(run.Shot(1000)), help = Screenshot(run.Shot(1150)),
         map = Screenshot(run.Shot(1700)), after = Screenshot(run.Shot(1800));
    ASSERT_TRUE(options && help && map && after);
    // The options' sliders (a gold thumb on the music track), the help's page under its bar, the
    // map with the new player's first level chosen, and the map gone once the level was started.
    const Rgb thumb = PixelAt(*options, 212 + 260 + static_cast<int>(216 * 0.85) + 12, 224 + 98 + 16);
    EXPECT_TRUE(IsGold(thumb)) << thumb.r << "," << thumb.g << "," << thumb.b;
    EXPECT_LT(PixelAt(*help, 512, 500).r, 60);
    EXPECT_TRUE(IsGold(PixelAt(*map, 385, 330)));
    EXPECT_FALSE(IsGold(PixelAt(*after, 385, 330)));
}

// The options dialog's full-screen box takes the mouse speed away and brings it back: its slider
// and its label.
TEST(Screens, TheMouseSpeedComesAndGoesWithFullScreen)
{
    const GameRunResult run = PlayGame("screens-options-mouse",
                                       ToMainMenu("Vessa") + "950 click 512 340   # options\n"
                                                             "1050 click 364 483  # full screen off\n"
                                                             "1150 click 364 483  # full screen on\n"
                                                             "1250 click 682 508  # done\n",
                                       1300, {.every = 50});
    ASSERT_EQ(run.code, 0) << run.log;
    const struct
    {
        int tick;
        bool mouse;
    } shots[] = {{1000, true}, {1100, false}, {1200, true}};
    for (const auto& shot : shots)
    {
        SCOPED_TRACE(shot.tick);
        auto frame = Screenshot(run.Shot(shot.tick));
        ASSERT_TRUE(frame);
        EXPECT_EQ(LeftmostLight(*frame, 270, 360, 415, 442) < 360, shot.mouse) << "the label";
        bool thumb = false;
        for (int x = 472; x < 712; ++x)
            thumb = thumb || IsGold(PixelAt(*frame, x, 428));
        EXPECT_EQ(thumb, shot.mouse) << "the slider";
    }
}

TEST(Screens, TypedCodes)
{
    const struct
    {
        const char* name;
        const char* typed;
        bool endsEarly;  // the game quits before the tick limit
        bool savesNamed; // profiles.xml holds the new player
    } cases[] = {
        {"gadvorni", "900 text gadvorni\n", true, false},                    // quits, no save at exit
        {"tracoviz", "900 text tracoviz\n920 text gadvorni\n", true, true},  // saves at once
        {"fendquly", "900 text fendquly\n920 click 512 200\n", false, true}, // texts read again
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        const int limit = 1000;
        const GameRunResult run =
            PlayGame(std::string("screens-code-") + c.name, ToMainMenu("Vessa") + c.typed, limit);
        ASSERT_EQ(run.code, 0) << run.log;
        EXPECT_EQ(UpdateCount(run.log) < limit, c.endsEarly) << run.log;
        EXPECT_EQ(run.Profiles().find("name=\"Vessa\"") != std::string::npos, c.savesNamed);
        if (std::string(c.name) == "fendquly")
        {
            if (auto select = Screenshot(run.dir / "shots" / "last.png"))
            {
                EXPECT_LT(LeftmostLight(*select, 0, 1024, 50, 90), 1024)
                    << "a text looked up after the reload";
            }
        }
    }
}

// Eight named players and none current: a ninth name asks before it replaces the last player;
// "Cancel" keeps the name entry open, "Replace" writes the replaced player aside and names the slot.
TEST(Screens, ANinthPlayerReplacesTheLastOnlyWhenConfirmed)
{
    const GameRunResult first =
        PlayGame("screens-eight-first", ToMainMenu("P0") + "900 text tracoviz\n920 text gadvorni\n", 1000);
    ASSERT_EQ(first.code, 0) << first.log;
    std::string profiles = first.Profiles();
    ASSERT_NE(profiles.find("selected=\"0\""), std::string::npos) << profiles;
    profiles.replace(profiles.find("selected=\"0\""), 12, "selected=\"-1\"");
    for (int i = 1; i < 8; ++i)
        profiles.replace(profiles.find("<profile name=\"\">"), 17,
                         "<profile name=\"P" + std::to_string(i) + "\">");

    const GameRunResult run =
        PlayGame("screens-eight",
                 ToMainMenu("Newbie") + "900 click 652 484  # cancel\n950 key RETURN  # the field has the "
                                        "keys again\n1050 click 372 484  # replace\n",
                 1300, {.prepare = [&](const GameRunResult& r) { WriteProfiles(r, profiles); }});
    ASSERT_EQ(run.code, 0) << run.log;
    const std::string after = run.Profiles();
    EXPECT_NE(after.find("<profile name=\"Newbie\">"), std::string::npos) << after;
    EXPECT_EQ(after.find("\"P7\""), std::string::npos) << after;
    EXPECT_NE(after.find("\"P6\""), std::string::npos) << after;
    bool keptAside = false;
    for (const auto& entry : std::filesystem::directory_iterator(run.DataFolder()))
        keptAside = keptAside || entry.path().filename().string().find("replaced") != std::string::npos;
    EXPECT_TRUE(keptAside) << "the replaced player is written to a file of its own";
}

// A profiles file that cannot be read is reported in the error box and set aside, and the game
// goes on; with logging on, the data lines and the board's play time reach the game's log.
TEST(Screens, AProfileErrorReachesTheErrorBoxAndTheLogHoldsThePlayTime)
{
    const auto prepare = [](const GameRunResult& r)
    {
        WriteProfiles(r, "<profiles version=\"1\"><profile name=");
        const auto constantsFile = r.dir / "content" / "properties" / "constants.xml";
        std::string constants = ReadWholeFile(constantsFile);
        const std::string off = "\"logging\" value=\"0\"";
        ASSERT_NE(constants.find(off), std::string::npos);
        constants.replace(constants.find(off), off.size(), "\"logging\" value=\"1\"");
        std::ofstream(constantsFile, std::ios::trunc) << constants;
    };
    const GameRunResult run =
        PlayGame("screens-log", ToMainMenu("Vessa"), 1000, {.ownContent = true, .prepare = prepare});
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(UpdateCount(run.log), 1000) << "the game goes on";
    EXPECT_NE(run.log.find("\nError: The profiles file could not be read"), std::string::npos) << run.log;
    EXPECT_EQ(run.log.find("FATAL ERROR"), std::string::npos) << "the game goes on: " << run.log;
    std::string log = ReadWholeFile(run.dir / "desktop" / "Vessa's Sunny Harbor.log");
    std::erase(log, '\0'); // the log is UTF-16
    EXPECT_NE(log.find("Profiles file kept as"), std::string::npos) << log;
    EXPECT_NE(log.find("Total play time: 0:00:0"), std::string::npos) << log;
    EXPECT_NE(run.Profiles().find("<profile name=\"Vessa\">"), std::string::npos);
}

// A screensaver run never writes the profiles.
TEST(Screens, AScreensaverRunLeavesTheProfilesAlone)
{
    const std::string saved = "<profiles version=\"1\" selected=\"-1\"></profiles>";
    const GameRunResult run = PlayGame(
        "screens-saver", "", 300,
        {.arguments = "-screensaver", .prepare = [&](const GameRunResult& r) { WriteProfiles(r, saved); }});
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_EQ(run.Profiles(), saved);
    EXPECT_FALSE(std::filesystem::exists(run.DataFolder() / "profiles.xml.bak"));
}

// Without commands in the intro and the transition scripts, neither screen waits: the play goes on
// past the intro, the main menu comes back, and its quit still works.
TEST(Screens, EmptyIntroAndTransitionScriptsEndAtOnce)
{
    const auto prepare = [](const GameRunResult& r)
    {
        const auto storyFile = r.dir / "content" / "properties" / "scripts" / "story.xml";
        std::string story = ReadWholeFile(storyFile);
        for (const std::string name : {"intro", "transition"})
        {
            const std::size_t start = story.find("<animation name=\"" + name + "\">");
            ASSERT_NE(start, std::string::npos) << name;
            const std::size_t end = story.find("</animation>", start) + 12;
            story.replace(start, end - start, "<animation name=\"" + name + "\"/>");
        }
        std::ofstream(storyFile, std::ios::trunc) << story;
    };
    const int limit = 1500;
    const GameRunResult run =
        PlayGame("screens-empty-scripts",
                 ToMainMenu("Vessa") + "950 click 512 270  # play: the intro, then the map\n"
                                       "1000 click 170 710  # the map's way back to the main menu\n"
                                       "1100 click 512 620  # quit\n1200 click 372 484\n",
                 limit, {.ownContent = true, .prepare = prepare});
    ASSERT_EQ(run.code, 0) << run.log;
    EXPECT_LT(UpdateCount(run.log), limit) << run.log;
    EXPECT_NE(run.Profiles().find("started=\"1\""), std::string::npos) << "the intro was played";
}

// A player who owns wallpapers 1 and 3 opens the extras from the main menu and saves the first: the
// desktop (a temporary folder) holds a byte-identical copy of the demo's JPEG; the slot not earned
// saves nothing; the new-wallpaper mark is cleared once the extras were seen.
TEST(Screens, TheExtrasSaveAnEarnedWallpaperOnTheDesktop)
{
    const std::string profiles =
        "<profiles version=\"1\" selected=\"0\"><profile name=\"Vessa\"><state cash=\"0\" max-level=\"0\" "
        "max-resort=\"summers\" new-wallpaper=\"1\" started=\"1\"><wallpaper index=\"1\"/><wallpaper "
        "index=\"3\"/></state></profile></profiles>";
    const GameRunResult run =
        PlayGame("screens-extras",
                 "150 click 1000 700\n300 click 1000 700\n450 click 1000 700\n"
                 "700 click 512 500   # the title's Play: the main menu\n"
                 "950 click 512 465   # extras\n"
                 "1150 click 512 356  # the slot not earned\n"
                 "1200 click 224 356  # the first wallpaper\n",
                 1300, {.prepare = [&](const GameRunResult& r) { WriteProfiles(r, profiles); }});
    ASSERT_EQ(run.code, 0) << run.log;
    std::vector<std::string> saved;
    for (const auto& entry : std::filesystem::directory_iterator(run.dir / "desktop"))
        saved.push_back(entry.path().filename().string());
    EXPECT_EQ(saved, std::vector<std::string>{"wallpaper1.jpg"});
    EXPECT_EQ(ReadWholeFile(run.dir / "desktop" / "wallpaper1.jpg"),
              ReadWholeFile(sunny::test::BinaryDir() / "demo" / "images" / "extras" / "wallpaper1.jpg"));
    EXPECT_NE(run.Profiles().find("new-wallpaper=\"0\""), std::string::npos) << run.Profiles();
}

// The shop through the real binary: a player who has reached "winter" plays a summers level again,
// so the shop comes after loading. The lemonade stand's upgrade is clicked, its dialog shown and the
// upgrade bought (its price tag goes, the money shown drops), and "done" leaves the shop. No level
// was won after the purchase, so the profiles keep the money and the stand as they were.
TEST(Screens, TheShopSellsAnUpgradeBeforeTheLevel)
{
    const std::string profiles =
        "<profiles version=\"1\" selected=\"0\"><profile name=\"Vessa\"><state cash=\"300\" "
        "max-level=\"0\" max-resort=\"winter\" started=\"1\"></state></profile></profiles>";
    const GameRunResult run =
        PlayGame("screens-shop",
                 "150 click 1000 700\n300 click 1000 700\n450 click 1000 700\n"
                 "700 click 512 500   # the title's Play: the main menu\n"
                 "950 click 512 270   # play: the map\n"
                 "1260 click 180 304  # summers\n"
                 "1320 click 420 300  # its first level\n"
                 "1380 click 660 650  # play: loading, then the shop\n"
                 "1500 click 300 360  # the lemonade stand's upgrade\n"
                 "1600 click 382 563  # buy\n"
                 "1700 click 900 745  # done\n",
                 1800, {.every = 50, .prepare = [&](const GameRunResult& r) { WriteProfiles(r, profiles); }});
    ASSERT_EQ(run.code, 0) << run.log;
    auto shop = Screenshot(run.Shot(1450)), dialog = Screenshot(run.Shot(1550)),
         bought = Screenshot(run.Shot(1650)), left = Screenshot(run.Shot(1800));
    ASSERT_TRUE(shop && dialog && bought && left);
    const auto tag = [](Rgb c) { return c.g > 80 && c.r < 60 && c.b < 60; };
    const auto teal = [](Rgb c) { return c.b > 60 && c.r < 60; };
    EXPECT_TRUE(tag(PixelAt(*shop, 270, 300)));     // the stand's price tag
    EXPECT_TRUE(teal(PixelAt(*dialog, 230, 450)));  // the upgrade dialog
    EXPECT_FALSE(tag(PixelAt(*bought, 270, 300)));  // bought: no more offer
    EXPECT_FALSE(teal(PixelAt(*bought, 230, 450))); // the dialog closed
    EXPECT_NE(PixelAt(*left, 270, 300), PixelAt(*bought, 270, 300)) << "the shop has gone";
    const std::string saved = run.Profiles();
    EXPECT_NE(saved.find("cash=\"300\""), std::string::npos) << saved;
    EXPECT_NE(saved.find("<station name=\"lemonade\" level=\"0\"/>"), std::string::npos) << saved;
}
