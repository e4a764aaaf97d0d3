// Starts the real game headless on the demo content: it reaches the title screen, and a broken
// data file ends it with the file's error and a non-zero code.
#include "graphics/ImageData.h"
#include "graphics/ImageLoader.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

namespace
{
std::string ReadAll(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(file), {});
}

int RunGame(const std::string& environment, const std::string& arguments, const std::filesystem::path& log)
{
    const std::string game = (sunny::test::BinaryDir() / "sunny-harbor").string();
    const std::string command =
        environment + " '" + game + "' " + arguments + " >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

struct Rgb
{
    int r, g, b;
};

Rgb PixelAt(const ImageData& image, int x, int y)
{
    const uint32_t p = image.mBits[static_cast<size_t>(y) * image.mWidth + x];
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

std::string Environment(const std::filesystem::path& shots, int ticks)
{
    return "SUNNY_HEADLESS=1 SUNNY_MANUAL_CLOCK=1 SUNNY_EXIT_AFTER_TICKS=" + std::to_string(ticks) +
           " SUNNY_SCREENSHOT_EVERY=100 SUNNY_SCREENSHOT_DIR='" + shots.string() + "'";
}
} // namespace

TEST(StartUp, ReachesTheTitleScreen)
{
    const auto dir = sunny::test::MakeTempDir("e2e-title");
    ASSERT_EQ(RunGame(Environment(dir / "shots", 600), "", dir / "run.log"), 0) << ReadAll(dir / "run.log");
    EXPECT_NE(ReadAll(dir / "run.log").find("Resource Loading Time"), std::string::npos);
    std::string error;
    std::unique_ptr<ImageData> last = LoadImageFile((dir / "shots" / "last.png").string(), false, &error);
    ASSERT_TRUE(last) << error;
    ASSERT_EQ(last->mWidth, 1024);
    // The title background: blue sky at the top, sand at the bottom.
    const Rgb sky = PixelAt(*last, 20, 10), sand = PixelAt(*last, 500, 740);
    EXPECT_GT(sky.b, sky.r + 80);
    EXPECT_GT(sand.r, sand.b + 50);
    EXPECT_GT(sand.g, sand.b + 30);
}

TEST(StartUp, ABrokenDataFileEndsTheGameWithItsError)
{
    const auto dir = sunny::test::MakeTempDir("e2e-broken");
    const auto content = dir / "content";
    std::filesystem::copy(sunny::test::BinaryDir() / "demo", content,
                          std::filesystem::copy_options::recursive);
    std::ofstream(content / "properties" / "constants.xml", std::ios::trunc)
        << "<constants>\n<int name=\"x\" value=";
    const int code =
        RunGame(Environment(dir / "shots", 300), "-changedir='" + content.string() + "'", dir / "run.log");
    EXPECT_NE(code, 0);
    const std::string log = ReadAll(dir / "run.log");
    EXPECT_NE(log.find("FATAL ERROR"), std::string::npos) << log;
    EXPECT_NE(log.find(" on Line 2 in File 'properties/constants.xml'"), std::string::npos) << log;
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
        const auto content = dir / "content";
        std::filesystem::copy(sunny::test::BinaryDir() / "demo", content,
                              std::filesystem::copy_options::recursive);
        if (c.remove)
            std::filesystem::remove(content / "properties" / c.file);
        else
            std::ofstream(content / "properties" / c.file, std::ios::trunc);
        const int code = RunGame(Environment(dir / "shots", 300), "-changedir='" + content.string() + "'",
                                 dir / "run.log");
        EXPECT_NE(code, 0);
        const std::string log = ReadAll(dir / "run.log");
        EXPECT_NE(log.find(std::string("FATAL ERROR: ") + c.message), std::string::npos) << log;
    }
}

TEST(StartUp, TheTitleScriptShowsItsWidgetsAndQuitEndsTheGame)
{
    const auto dir = sunny::test::MakeTempDir("e2e-quit");
    std::ofstream(dir / "input.txt") << "# the Quit button\n300 move 512 556\n320 click 512 556\n";
    const int limit = 5000;
    const std::string environment =
        Environment(dir / "shots", limit) + " SUNNY_INPUT='" + (dir / "input.txt").string() + "'";
    ASSERT_EQ(RunGame(environment, "", dir / "run.log"), 0) << ReadAll(dir / "run.log");
    // The click closed the game well before the tick limit, through the normal close.
    const std::string log = ReadAll(dir / "run.log");
    const std::size_t count = log.find("Update Count  = ");
    ASSERT_NE(count, std::string::npos) << log;
    EXPECT_LT(std::stoi(log.substr(count + 16)), limit);
    std::string error;
    std::unique_ptr<ImageData> last = LoadImageFile((dir / "shots" / "last.png").string(), false, &error);
    ASSERT_TRUE(last) << error;
    // The script's sun over the sky.
    const Rgb sun = PixelAt(*last, 880, 120);
    EXPECT_GT(sun.r, 200);
    EXPECT_LT(sun.b, 120);
}
