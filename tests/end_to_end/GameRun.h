#pragma once
// Runs the real game binary of the build with extra environment settings and arguments, its output
// going to a log file; reads back what a run left: its screenshots, its update count and the
// profiles it wrote. `PlayGame` plays an input script headless from a fresh data folder.
#include "graphics/ImageData.h"
#include "graphics/ImageLoader.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iomanip>
#include <memory>
#include <sstream>
#include <string>
#include <sys/wait.h>

namespace sunny::test
{
// The exit code, 128 + the signal for a run ended by a signal, or -1.
inline int RunGame(const std::string& environment, const std::string& arguments,
                   const std::filesystem::path& log)
{
    const std::string game = (BinaryDir() / "sunny-harbor").string();
    const std::string command =
        environment + " '" + game + "' " + arguments + " >'" + log.string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A headless run on the manual clock that ends after `ticks` updates and writes a screenshot every
// `every` ticks into `shots`.
inline std::string HeadlessEnvironment(const std::filesystem::path& shots, int ticks, int every = 50)
{
    return "SUNNY_HEADLESS=1 SUNNY_MANUAL_CLOCK=1 SUNNY_EXIT_AFTER_TICKS=" + std::to_string(ticks) +
           " SUNNY_SCREENSHOT_EVERY=" + std::to_string(every) + " SUNNY_SCREENSHOT_DIR='" + shots.string() +
           "'";
}

// A copy of the demo content in dir/content, for a test to change.
inline std::filesystem::path CopyDemoContent(const std::filesystem::path& dir)
{
    const auto content = dir / "content";
    std::filesystem::copy(BinaryDir() / "demo", content, std::filesystem::copy_options::recursive);
    return content;
}

struct Rgb
{
    int r, g, b;
    bool operator==(const Rgb&) const = default;
};

// The gold of the game's highlights: a slider's thumb, the map's chosen level.
inline bool IsGold(Rgb c)
{
    return c.r > 200 && c.g > 120 && c.b < 120;
}

inline Rgb PixelAt(const ImageData& image, int x, int y)
{
    const uint32_t p = image.mBits[static_cast<size_t>(y) * image.mWidth + x];
    return {int((p >> 16) & 0xFF), int((p >> 8) & 0xFF), int(p & 0xFF)};
}

// A screenshot of the game window (1024 pixels wide); null, with a failure, when unreadable.
inline std::unique_ptr<ImageData> Screenshot(const std::filesystem::path& file)
{
    std::string error;
    std::unique_ptr<ImageData> image = LoadImageFile(file.string(), false, &error);
    EXPECT_TRUE(image) << file << ": " << error;
    if (image)
    {
        EXPECT_EQ(image->mWidth, 1024);
    }
    return image;
}

// The update count in a run's statistics; -1 when missing.
inline int UpdateCount(const std::string& log)
{
    const std::size_t count = log.find("Update Count  = ");
    return count == std::string::npos ? -1 : std::stoi(log.substr(count + 16));
}

// Through the logo and the splash screens, the title's Play button and the name entry: the main
// menu shows from about tick 850 (after its transition).
inline std::string ToMainMenu(const std::string& name)
{
    return "150 click 1000 700\n300 click 1000 700\n450 click 1000 700\n"
           "700 click 512 500\n800 text " +
           name + "\n830 key RETURN\n";
}

struct GameRunResult
{
    std::filesystem::path dir;
    int code = -1;
    std::string log;

    std::filesystem::path Shot(int tick) const
    {
        std::ostringstream name;
        name << "tick-" << std::setw(6) << std::setfill('0') << tick << ".png";
        return dir / "shots" / name.str();
    }
    std::filesystem::path DataFolder() const { return dir / "data" / "Tarvel" / "Vessa's Sunny Harbor"; }
    // profiles.xml as narrow text (its UTF-16 code units with the high bytes dropped); empty when
    // the run wrote none.
    std::string Profiles() const
    {
        const std::string bytes = ReadWholeFile(DataFolder() / "profiles.xml");
        std::string text;
        for (std::size_t i = 2; i + 1 < bytes.size(); i += 2)
            text.push_back(bytes[i]);
        return text;
    }
};

// The level complete screen's panel shows in the run's screenshot of that tick.
inline bool ShowsResultPanel(const GameRunResult& run, int tick)
{
    auto frame = Screenshot(run.Shot(tick));
    return frame != nullptr && PixelAt(*frame, 230, 130) == Rgb{12, 51, 102};
}

struct PlayOptions
{
    int every = 1000000; // ticks between screenshots (by default only the last frame is kept)
    // The game runs from its own copy of the demo content, the run's folder "content".
    bool ownContent = false;
    std::string arguments = {};
    // Called before the game starts, to lay out its data and content.
    std::function<void(const GameRunResult&)> prepare = {};
};

// An input script of this folder (tests/end_to_end/NAME) from the source tree.
inline std::string EndToEndScript(const std::string& name)
{
    return ReadWholeFile(std::filesystem::path(SUNNY_SOURCE_DIR) / "tests" / "end_to_end" / name);
}

inline GameRunResult PlayGame(const std::string& name, const std::string& script, int ticks,
                              const PlayOptions& options = {})
{
    GameRunResult run;
    run.dir = MakeTempDir(name);
    std::ofstream(run.dir / "input.txt") << script;
    std::filesystem::create_directories(run.dir / "desktop");
    std::string arguments = options.arguments;
    if (options.ownContent)
        arguments += " -changedir='" + CopyDemoContent(run.dir).string() + "'";
    if (options.prepare)
        options.prepare(run);
    const std::string environment = HeadlessEnvironment(run.dir / "shots", ticks, options.every) +
                                    " XDG_DATA_HOME='" + (run.dir / "data").string() + "' XDG_DESKTOP_DIR='" +
                                    (run.dir / "desktop").string() + "' SUNNY_INPUT='" +
                                    (run.dir / "input.txt").string() + "'";
    run.code = RunGame(environment, arguments, run.dir / "run.log");
    run.log = ReadWholeFile(run.dir / "run.log");
    return run;
}

// Writes narrow text as profiles.xml (UTF-16LE with its byte-order mark) into the run's data folder.
inline void WriteProfiles(const GameRunResult& run, const std::string& text)
{
    std::filesystem::create_directories(run.DataFolder());
    std::string bytes = "\xFF\xFE";
    for (const char ch : text)
        bytes += std::string{ch, '\0'};
    std::ofstream(run.DataFolder() / "profiles.xml", std::ios::binary) << bytes;
}
} // namespace sunny::test
