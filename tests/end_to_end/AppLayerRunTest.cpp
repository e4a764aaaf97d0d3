// The real game, headless: the debug overlay after F3, the screensaver ending on input, and a
// damaged archive next to the program.
#include "graphics/ImageData.h"
#include "graphics/ImageLoader.h"
#include "tests/end_to_end/GameRun.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>

using sunny::test::ReadWholeFile;
using sunny::test::RunGame;

namespace
{
std::string Environment(const std::filesystem::path& dir, int ticks)
{
    return "XDG_DATA_HOME='" + (dir / "data").string() + "' XDG_CONFIG_HOME='" + (dir / "config").string() +
           "' SUNNY_HEADLESS=1 SUNNY_MANUAL_CLOCK=1 SUNNY_EXIT_AFTER_TICKS=" + std::to_string(ticks);
}

// The update count in a run's statistics; -1 when missing.
int UpdateCount(const std::string& log)
{
    const std::size_t count = log.find("Update Count  = ");
    return count == std::string::npos ? -1 : std::stoi(log.substr(count + 16));
}

// How many pixels of the last frame's bottom-right corner (60 x 30, where the overlay sits over
// the black logo screen) are bright.
int BrightPixelsInTheCorner(const std::filesystem::path& shot)
{
    std::string error;
    std::unique_ptr<ImageData> image = LoadImageFile(shot.string(), false, &error);
    EXPECT_TRUE(image) << error;
    if (!image)
        return -1;
    int bright = 0;
    for (int y = image->mHeight - 30; y < image->mHeight; ++y)
        for (int x = image->mWidth - 60; x < image->mWidth; ++x)
            if ((image->mBits[size_t(y) * image->mWidth + x] & 0xFF) > 160)
                ++bright;
    return bright;
}
} // namespace

TEST(AppLayerRun, F3ShowsTheFrameRateOverlayOnceTheDebugKeysAreOn)
{
    const auto dir = sunny::test::MakeTempDir("e2e-overlay");
    // Ctrl+Alt+D turns the debug keys on; F3 then shows the overlay.
    std::ofstream(dir / "debug.input") << "10 keydown CONTROL\n11 keydown MENU\n12 key D\n13 keyup MENU\n"
                                          "14 keyup CONTROL\n20 key F3\n";
    std::ofstream(dir / "plain.input") << "20 key F3\n"; // debug keys off: nothing
    int bright[2] = {};
    const char* scripts[2] = {"debug.input", "plain.input"};
    for (int i = 0; i < 2; ++i)
    {
        const auto shots = dir / (std::string("shots-") + scripts[i]);
        const std::string env = Environment(dir, 150) + " SUNNY_SCREENSHOT_DIR='" + shots.string() +
                                "' SUNNY_INPUT='" + (dir / scripts[i]).string() + "'";
        ASSERT_EQ(RunGame(env, "", dir / "run.log"), 0) << ReadWholeFile(dir / "run.log");
        bright[i] = BrightPixelsInTheCorner(shots / "last.png");
    }
    EXPECT_GT(bright[0], 20); // the letters of "FPS: 100"
    EXPECT_EQ(bright[1], 0);
}

TEST(AppLayerRun, TheScreensaverEndsOnAKeyAClickOrAFourthMove)
{
    const struct
    {
        const char* script;
        bool ends;
    } cases[] = {
        {"20 key SPACE\n", true},
        {"20 click 500 400\n", true},
        {"20 move 10 10\n21 move 20 10\n22 move 30 10\n23 move 40 10\n", true},
        {"20 move 10 10\n21 move 20 10\n22 move 30 10\n23 move 30 10\n", false}, // jitter
        // The first report is where the pointer rested when the window came (a window without a
        // display has it at its origin): no move.
        {"20 move 0 0\n21 move 20 10\n22 move 30 10\n23 move 40 10\n", false},
    };
    const int limit = 60;
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.script);
        const auto dir = sunny::test::MakeTempDir("e2e-screensaver");
        std::ofstream(dir / "input.txt") << c.script;
        const std::string env =
            Environment(dir, limit) + " SUNNY_INPUT='" + (dir / "input.txt").string() + "'";
        ASSERT_EQ(RunGame(env, "-screensaver", dir / "run.log"), 0) << ReadWholeFile(dir / "run.log");
        const int updates = UpdateCount(ReadWholeFile(dir / "run.log"));
        if (c.ends)
            EXPECT_LT(updates, 30);
        else
            EXPECT_EQ(updates, limit);
    }
}

TEST(AppLayerRun, ATruncatedArchiveNextToTheProgramIsNamedInTheFatalMessage)
{
    const auto dir = sunny::test::MakeTempDir("e2e-truncated-pak");
    const auto program = dir / "sunny-harbor";
    std::filesystem::copy_file(sunny::test::BinaryDir() / "sunny-harbor", program);
    const std::string pak = ReadWholeFile(sunny::test::BinaryDir() / "main.pak");
    ASSERT_GT(pak.size(), 50000u);
    std::ofstream(dir / "main.pak", std::ios::binary) << pak.substr(0, 50000);
    const std::string command =
        Environment(dir, 100) + " '" + program.string() + "' >'" + (dir / "run.log").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 1);
    const std::string log = ReadWholeFile(dir / "run.log");
    EXPECT_NE(log.find("FATAL ERROR: Archive 'main.pak': member '"), std::string::npos) << log;
    EXPECT_NE(log.find("reaches past the end of the file"), std::string::npos) << log;
    EXPECT_EQ(log.find("Unable to open file"), std::string::npos) << log;
}
