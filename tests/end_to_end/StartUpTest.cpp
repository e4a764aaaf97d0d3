// Starts the real game headless on the demo content: it shows the logo, the two splash screens
// and the title screen in this order, and a broken data file ends it with the file's error and a
// non-zero code.
#include "graphics/ImageData.h"
#include "graphics/ImageLoader.h"
#include "tests/end_to_end/GameRun.h"
#include "tests/support/TestPaths.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

using sunny::test::ReadWholeFile;
using sunny::test::RunGame;

namespace
{
using sunny::test::CopyDemoContent;
using sunny::test::PixelAt;
using sunny::test::Rgb;
using sunny::test::Screenshot;
using sunny::test::UpdateCount;

std::string Environment(const std::filesystem::path& shots, int ticks)
{
    return sunny::test::HeadlessEnvironment(shots, ticks);
}

bool IsBlack(Rgb c)
{
    return c.r == 0 && c.g == 0 && c.b == 0;
}

// Runs the game on the content folder for at most 300 ticks; the exit code, the log in dir/run.log.
int RunOnContent(const std::filesystem::path& dir, const std::filesystem::path& content)
{
    return RunGame(Environment(dir / "shots", 300), "-changedir='" + content.string() + "'", dir / "run.log");
}
} // namespace

// Clicks speed the start-up along: the logo closes on any click, a splash screen only on a click
// after its first 100 ticks.
TEST(StartUp, ShowsTheLogoThenBothSplashScreensThenTheTitleScreen)
{
    const auto dir = sunny::test::MakeTempDir("e2e-title");
    const auto script = dir / "input.txt";
    std::ofstream(script) << "150 click 1000 700  # the logo closes\n"
                             "200 click 1000 700  # 50 ticks into \"splash\": ignored\n"
                             "300 click 1000 700  # 150 ticks into \"splash\": it closes\n"
                             "450 click 1000 700  # \"splash2\" closes\n";
    const auto shots = dir / "shots";
    ASSERT_EQ(
        RunGame(Environment(shots, 550) + " SUNNY_INPUT='" + script.string() + "'", "", dir / "run.log"), 0)
        << ReadWholeFile(dir / "run.log");
    EXPECT_NE(ReadWholeFile(dir / "run.log").find("Resource Loading Time"), std::string::npos);

    // The logo: gold letters on black; the T and the A have landed.
    if (auto logo = Screenshot(shots / "tick-000100.png"))
    {
        EXPECT_TRUE(IsBlack(PixelAt(*logo, 10, 10)));
        for (const Rgb letter : {PixelAt(*logo, 282, 470), PixelAt(*logo, 370, 446)}) // T's stem, A's bar
        {
            EXPECT_GT(letter.r, 200);
            EXPECT_GT(letter.g, 100);
            EXPECT_LT(letter.b, 120);
        }
    }
    // "splash" fills the 4:3 window: its sky at the top, its white sail.
    if (auto splash = Screenshot(shots / "tick-000250.png"))
    {
        const Rgb sky = PixelAt(*splash, 20, 10), sail = PixelAt(*splash, 290, 500);
        EXPECT_GT(sky.b, sky.r + 80);
        EXPECT_GT(sail.r + sail.g + sail.b, 3 * 240);
    }
    // "splash2" is 16:10: black bars of 64 rows above and below its night sky.
    if (auto splash2 = Screenshot(shots / "tick-000350.png"))
    {
        EXPECT_TRUE(IsBlack(PixelAt(*splash2, 20, 20)));
        EXPECT_TRUE(IsBlack(PixelAt(*splash2, 20, 740)));
        const Rgb night = PixelAt(*splash2, 20, 100);
        EXPECT_GT(night.b, 40);
        EXPECT_GT(night.b, night.r + 20);
    }
    // The title background: blue sky at the top, sand at the bottom.
    if (auto last = Screenshot(shots / "last.png"))
    {
        const Rgb sky = PixelAt(*last, 20, 10), sand = PixelAt(*last, 500, 740);
        EXPECT_GT(sky.b, sky.r + 80);
        EXPECT_GT(sand.r, sand.b + 50);
        EXPECT_GT(sand.g, sand.b + 30);
        const Rgb sea = PixelAt(*last, 290, 500); // no sail: not the splash
        EXPECT_LT(sea.r, 200);
    }
}

TEST(StartUp, ABrokenDataFileEndsTheGameWithItsError)
{
    const auto dir = sunny::test::MakeTempDir("e2e-broken");
    const auto content = CopyDemoContent(dir);
    std::ofstream(content / "properties" / "constants.xml", std::ios::trunc)
        << "<constants>\n<int name=\"x\" value=";
    const int code = RunOnContent(dir, content);
    EXPECT_NE(code, 0);
    const std::string log = ReadWholeFile(dir / "run.log");
    EXPECT_NE(log.find("FATAL ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find(" on Line 2 in File 'properties/constants.xml'"), std::string::npos) << log;
}

// A start folder that is not there ends the game with a message that names it, and a failing
// exit code: the game never plays on from some other folder.
TEST(StartUp, AStartFolderThatIsNotThereEndsTheGameWithItsError)
{
    const auto dir = sunny::test::MakeTempDir("e2e-no-start-folder");
    const auto missing = dir / "no such folder";
    const int code = RunOnContent(dir, missing);
    EXPECT_NE(code, 0);
    const std::string log = ReadWholeFile(dir / "run.log");
    EXPECT_NE(log.find("FATAL ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find("Cannot change to the start folder " + missing.string() + ":"), std::string::npos)
        << log;
    EXPECT_FALSE(std::filesystem::exists(dir / "shots" / "last.png")) << "nothing was played";
}

// Every layer of a font descriptor may copy another's glyphs: a descriptor of endless copies ends
// the game with an error naming the file and the line, long before it could take all memory.
TEST(StartUp, AFontDescriptorOfEndlessLayerCopiesEndsTheGameWithItsError)
{
    const auto dir = sunny::test::MakeTempDir("e2e-font-layers");
    const auto content = CopyDemoContent(dir);
    for (const auto& entry : std::filesystem::directory_iterator(content / "fonts"))
    {
        if (entry.path().extension() != ".txt")
            continue;
        std::ofstream descriptor(entry.path(), std::ios::app);
        for (int i = 0; i < 10000; ++i)
            descriptor << "CreateLayerFrom Copy" << i << " Main;\n";
    }
    const int code = RunOnContent(dir, content);
    EXPECT_NE(code, 0);
    const std::string log = ReadWholeFile(dir / "run.log");
    EXPECT_NE(log.find("FATAL ERROR: Font Descriptor Error in fonts"), std::string::npos) << log;
    EXPECT_NE(log.find("Too Many Layers on Line "), std::string::npos) << log;
}

TEST(StartUp, AMissingOrEmptyDataFileEndsTheGameWithItsError)
{
    const struct
    {
        const char* file;
        bool remove; // else emptied
        const char* message;
    } cases[] = {
        {"fonts.xml", true, "Unable to open file properties/fonts.xml"},
        {"assets.xml", false, "Unexpected End of File on Line 1 in File 'properties/assets.xml'"},
        {"animations.xml", true, "Unable to open file properties/animations.xml"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.file);
        const auto dir = sunny::test::MakeTempDir("e2e-missing");
        const auto content = CopyDemoContent(dir);
        if (c.remove)
            std::filesystem::remove(content / "properties" / c.file);
        else
            std::ofstream(content / "properties" / c.file, std::ios::trunc);
        const int code = RunOnContent(dir, content);
        EXPECT_NE(code, 0);
        const std::string log = ReadWholeFile(dir / "run.log");
        EXPECT_NE(log.find(std::string("FATAL ERROR: ") + c.message), std::string::npos) << log;
    }
}

// Errors in the game data after which the game goes on are shown as errors, not as fatal ones,
// and each is shown once.
TEST(StartUp, GameDataErrorsTheGameGoesOnAfterAreShownOnceAndNotAsFatal)
{
    const struct
    {
        const char* label;
        const char* gameXml;
        const char* message;
    } cases[] = {
        {"an empty game.xml", "",
         "Error: The game data defines no resort: properties/game.xml is missing or empty."},
        {"an include that leaves properties/",
         "<game>\n<include file=\"../../secret.xml\"/>\n<include file=\"resort_summers.xml\"/>\n</game>\n",
         "Error: properties/game.xml line 2: the included file \"../../secret.xml\" is refused"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        const auto dir = sunny::test::MakeTempDir("e2e-game-data");
        const auto content = CopyDemoContent(dir);
        std::ofstream(content / "properties" / "game.xml", std::ios::trunc) << c.gameXml;
        EXPECT_EQ(RunOnContent(dir, content), 0);
        const std::string log = ReadWholeFile(dir / "run.log");
        const std::size_t first = log.find(c.message);
        EXPECT_NE(first, std::string::npos) << log;
        EXPECT_EQ(log.find(c.message, first + 1), std::string::npos) << "shown twice: " << log;
        EXPECT_EQ(log.find("FATAL ERROR"), std::string::npos) << log;
        EXPECT_EQ(UpdateCount(log), 300) << "the game goes on: " << log;
    }
}

namespace
{
// Through the logo and both splash screens, the title's Play button and the name entry to the main
// menu, then its Quit button and the confirmation's Quit (game coordinates).
constexpr const char* kQuitScript = "150 click 1000 700\n300 click 1000 700\n450 click 1000 700\n"
                                    "700 click 512 500\n800 text Vessa\n830 key RETURN\n"
                                    "950 move 512 620\n970 click 512 620\n1070 click 372 484\n";
} // namespace

TEST(StartUp, TheMainMenuShowsItsScriptAndItsQuitEndsTheGame)
{
    const auto dir = sunny::test::MakeTempDir("e2e-quit");
    std::ofstream(dir / "input.txt") << kQuitScript;
    const int limit = 5000;
    const std::string environment =
        Environment(dir / "shots", limit) + " SUNNY_INPUT='" + (dir / "input.txt").string() + "'";
    ASSERT_EQ(RunGame(environment, "", dir / "run.log"), 0) << ReadWholeFile(dir / "run.log");
    // The click closed the game well before the tick limit, through the normal close.
    const std::string log = ReadWholeFile(dir / "run.log");
    ASSERT_GT(UpdateCount(log), 0) << log;
    EXPECT_LT(UpdateCount(log), limit);
    std::string error;
    std::unique_ptr<ImageData> last = LoadImageFile((dir / "shots" / "last.png").string(), false, &error);
    ASSERT_TRUE(last) << error;
    // The main menu script's sun over the sky, beside the quit confirmation.
    const Rgb sun = PixelAt(*last, 880, 120);
    EXPECT_GT(sun.r, 200);
    EXPECT_LT(sun.b, 120);
}

// Full screen (the default) on a real display larger than the game (a private Xvfb of 1280 x 1024,
// 5:4): the 1024 x 768 frame is shown letter-boxed at 1280 x 960 from row 32, whole, and the
// script's points, in game coordinates, still hit the buttons on the way to Quit.
TEST(StartUp, FullScreenOnALargerDisplayShowsTheWholeFrameAndQuitStillEndsTheGame)
{
    sunny::test::VirtualDisplay display(1280, 1024);
    if (!display.IsRunning())
        GTEST_SKIP() << "no Xvfb to run a window system";
    const auto dir = sunny::test::MakeTempDir("e2e-fullscreen");
    std::ofstream(dir / "input.txt") << kQuitScript;
    const int limit = 5000;
    // The window system's libraries keep allocations for the life of the process: no leak check.
    const std::string environment = Environment(dir / "shots", limit) +
                                    " SUNNY_HEADLESS=0 DISPLAY=" + display.Name() +
                                    " SDL_VIDEODRIVER=x11 ASAN_OPTIONS=\"$ASAN_OPTIONS:detect_leaks=0\"" +
                                    " SUNNY_INPUT='" + (dir / "input.txt").string() + "'";
    ASSERT_EQ(RunGame(environment, "", dir / "run.log"), 0) << ReadWholeFile(dir / "run.log");
    const std::string log = ReadWholeFile(dir / "run.log");
    EXPECT_NE(log.find("Display is           1280 x 1024"), std::string::npos) << log;
    ASSERT_GT(UpdateCount(log), 0) << log;
    EXPECT_LT(UpdateCount(log), limit);

    std::string error;
    std::unique_ptr<ImageData> last = LoadImageFile((dir / "shots" / "last.png").string(), false, &error);
    ASSERT_TRUE(last) << error;
    ASSERT_EQ(last->mWidth, 1280);
    ASSERT_EQ(last->mHeight, 1024);
    // Black bars of 32 rows; the sky from row 32 to the sand at the bottom.
    for (const int y : {0, 31, 992, 1023})
        EXPECT_TRUE(IsBlack(PixelAt(*last, 640, y))) << y;
    const Rgb sky = PixelAt(*last, 25, 32 + 12), sand = PixelAt(*last, 625, 32 + 925);
    EXPECT_GT(sky.b, sky.r + 80);
    EXPECT_GT(sand.r, sand.b + 50);
    // The sun at (880, 120) of the game, 1.25 times as far from the corner of the shown frame.
    const Rgb sun = PixelAt(*last, 1100, 32 + 150);
    EXPECT_GT(sun.r, 200);
    EXPECT_LT(sun.b, 120);
}
