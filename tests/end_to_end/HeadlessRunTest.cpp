// Runs the real game headless with an input script, a tick limit and the manual clock, twice, and
// compares what the two runs drew.
#include "tests/end_to_end/GameRun.h"
#include "tests/support/LoopbackServer.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sys/wait.h>

using sunny::test::ReadWholeFile;
using sunny::test::RunGame;

TEST(HeadlessRun, TwoRunsWithTheSameInputDrawTheSameFrames)
{
    const auto dir = sunny::test::MakeTempDir("e2e");
    const auto script = dir / "input.txt";
    std::ofstream(script) << "# move, click, type and press keys\n"
                             "2 move 100 100\n"
                             "5 click 512 384\n"
                             "20 down 300 200 right\n"
                             "21 up 300 200 right\n"
                             "30 key ESCAPE\n"
                             "40 text hello\n";
    std::vector<std::filesystem::path> shots;
    for (const char* run : {"a", "b"})
    {
        const auto out = dir / run;
        const std::string env = "SUNNY_HEADLESS=1 SUNNY_MANUAL_CLOCK=1 SUNNY_EXIT_AFTER_TICKS=120 "
                                "SUNNY_SCREENSHOT_EVERY=50 SUNNY_SCREENSHOT_DIR='" +
                                out.string() + "' SUNNY_INPUT='" + script.string() + "'";
        ASSERT_EQ(RunGame(env, "", dir / (std::string(run) + ".log")), 0)
            << ReadWholeFile(dir / (std::string(run) + ".log"));
        shots.push_back(out);
    }
    for (const char* name : {"tick-000050.png", "tick-000100.png", "last.png"})
    {
        SCOPED_TRACE(name);
        const std::string a = ReadWholeFile(shots[0] / name), b = ReadWholeFile(shots[1] / name);
        ASSERT_FALSE(a.empty());
        EXPECT_EQ(a, b);
    }
    EXPECT_FALSE(std::filesystem::exists(shots[0] / "tick-000150.png"));
    // The log of the run names the update count the tick limit allowed.
    EXPECT_NE(ReadWholeFile(dir / "a.log").find("Update Count  = 120"), std::string::npos)
        << ReadWholeFile(dir / "a.log");
}

TEST(HeadlessRun, UnknownOptionsAndASecondInstanceEndTheProgram)
{
    const auto dir = sunny::test::MakeTempDir("e2e-options");
    const std::string env = "SUNNY_HEADLESS=1 SUNNY_MANUAL_CLOCK=1 SUNNY_EXIT_AFTER_TICKS=5";
    EXPECT_NE(RunGame(env, "-bogus", dir / "bogus.log"), 0);
    EXPECT_NE(ReadWholeFile(dir / "bogus.log").find("Invalid command line parameter: -bogus"),
              std::string::npos);

    // While one instance runs (a long headless run in the background), a second one exits at once.
    const std::string game = (sunny::test::BinaryDir() / "sunny-harbor").string();
    const std::string first =
        "SUNNY_HEADLESS=1 SUNNY_MANUAL_CLOCK=1 SUNNY_EXIT_AFTER_TICKS=1000000 SUNNY_SCREENSHOT_EVERY=1 "
        "SUNNY_SCREENSHOT_DIR='" +
        (dir / "first").string() + "' '" + game + "' >/dev/null 2>&1 & echo $! >'" + (dir / "pid").string() +
        "'";
    ASSERT_EQ(std::system(first.c_str()), 0);
    struct Stop
    {
        std::string command;
        ~Stop() { std::system(command.c_str()); }
    } stop{"kill $(cat '" + (dir / "pid").string() + "') 2>/dev/null"};
    // The first instance holds its lock before it draws: wait for its first frame.
    const auto firstFrame = dir / "first" / "tick-000001.png";
    bool running = false;
    for (int i = 0; i < 1200 && !running; ++i)
    {
        running = std::filesystem::exists(firstFrame);
        if (!running)
            std::system("sleep 0.05");
    }
    ASSERT_TRUE(running);
    EXPECT_EQ(RunGame(env, "", dir / "second.log"), 0);
    EXPECT_NE(ReadWholeFile(dir / "second.log").find("Another instance is running."), std::string::npos);
}

namespace
{
// The environment of a short headless run with its own data and settings folders below dir.
std::string RunEnvironment(const std::filesystem::path& dir, int ticks)
{
    return "XDG_DATA_HOME='" + (dir / "data").string() + "' XDG_CONFIG_HOME='" + (dir / "config").string() +
           "' SUNNY_HEADLESS=1 SUNNY_MANUAL_CLOCK=1 SUNNY_EXIT_AFTER_TICKS=" + std::to_string(ticks);
}

const char* const kProductFolder = "Tarvel/Vessa's Sunny Harbor";

std::string ReplaceLine(std::string text, const std::string& name, const std::string& line)
{
    const size_t start = text.find("\n" + name + "=");
    if (start == std::string::npos)
        return text + line + "\n";
    const size_t end = text.find('\n', start + 1);
    return text.replace(start + 1, end == std::string::npos ? std::string::npos : end - start - 1, line);
}
} // namespace

TEST(HeadlessRun, SettingsSavedAtExitAreReadAtTheNextStart)
{
    const auto dir = sunny::test::MakeTempDir("e2e-settings");
    const auto settings = dir / "config" / kProductFolder / "settings.txt";
    ASSERT_EQ(RunGame(RunEnvironment(dir, 20), "", dir / "first.log"), 0) << ReadWholeFile(dir / "first.log");
    std::string text = ReadWholeFile(settings);
    EXPECT_NE(text.find("MusicVolume=dword:00000055"), std::string::npos) << text;
    EXPECT_NE(text.find("InProgress=dword:00000000"), std::string::npos) << text;

    // The player's choices of the last run: 29 % music, 28 % effects, muted, windowed at x 48.
    text = ReplaceLine(text, "MusicVolume", "MusicVolume=dword:0000001d");
    text = ReplaceLine(text, "SfxVolume", "SfxVolume=dword:0000001c");
    text = ReplaceLine(text, "Muted", "Muted=dword:00000001");
    text = ReplaceLine(text, "PreferredX", "PreferredX=dword:00000030");
    std::ofstream(settings, std::ios::trunc) << text;

    ASSERT_EQ(RunGame(RunEnvironment(dir, 20), "", dir / "second.log"), 0)
        << ReadWholeFile(dir / "second.log");
    const std::string saved = ReadWholeFile(settings);
    for (const char* line : {"MusicVolume=dword:0000001d", "SfxVolume=dword:0000001c", "Muted=dword:00000001",
                             "PreferredX=dword:00000030", "InProgress=dword:00000000"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    // The backup is the file before the exit's save: the one that marked the run in progress.
    auto backup = settings;
    backup += ".bak";
    EXPECT_NE(ReadWholeFile(backup).find("InProgress=dword:00000001"), std::string::npos)
        << ReadWholeFile(backup);
}

TEST(HeadlessRun, TheScreenshotKeyWritesNumberedImagesInTheDataFolder)
{
    const auto dir = sunny::test::MakeTempDir("e2e-screenshot");
    const auto shots = dir / "data" / kProductFolder / "_screenshots";
    std::filesystem::create_directories(shots);
    std::ofstream(shots / "image3.png") << "an earlier screenshot";
    const auto script = dir / "input.txt";
    std::ofstream(script) << "# Ctrl+Alt+D turns the debug keys on; F11 saves a screenshot\n"
                             "5 keydown CONTROL\n"
                             "5 keydown MENU\n"
                             "6 key D\n"
                             "7 keyup MENU\n"
                             "7 keyup CONTROL\n"
                             "10 key F11\n"
                             "20 key F11\n";
    ASSERT_EQ(
        RunGame(RunEnvironment(dir, 30) + " SUNNY_INPUT='" + script.string() + "'", "", dir / "run.log"), 0)
        << ReadWholeFile(dir / "run.log");
    for (const char* name : {"image4.png", "image5.png"})
    {
        SCOPED_TRACE(name);
        const std::string png = ReadWholeFile(shots / name);
        ASSERT_GT(png.size(), 8u);
        EXPECT_EQ(png.substr(0, 8), std::string("\x89PNG\r\n\x1a\n", 8));
    }
    EXPECT_FALSE(std::filesystem::exists(shots / "image6.png"));
}

TEST(HeadlessRun, AltEnterSwitchesTheScreenModeKeepsDrawingAndIsSaved)
{
    const auto dir = sunny::test::MakeTempDir("e2e-altenter");
    const auto script = dir / "input.txt";
    std::ofstream(script) << "50 keydown MENU\n51 key RETURN\n52 keyup MENU\n";
    std::vector<std::string> frames;
    for (const char* run : {"plain", "switched"})
    {
        const auto runDir = dir / run;
        std::filesystem::create_directories(runDir);
        std::string env = RunEnvironment(runDir, 200) + " SUNNY_SCREENSHOT_EVERY=200 SUNNY_SCREENSHOT_DIR='" +
                          (runDir / "shots").string() + "'";
        if (std::string(run) == "switched")
            env += " SUNNY_INPUT='" + script.string() + "'";
        ASSERT_EQ(RunGame(env, "", runDir / "run.log"), 0) << ReadWholeFile(runDir / "run.log");
        frames.push_back(ReadWholeFile(runDir / "shots" / "tick-000200.png"));
        const std::string settings = ReadWholeFile(runDir / "config" / kProductFolder / "settings.txt");
        // The game starts in full screen; Alt+Enter switches to a window and the choice is kept.
        EXPECT_NE(settings.find(std::string(run) == "switched" ? "ScreenMode=dword:00000000"
                                                               : "ScreenMode=dword:00000001"),
                  std::string::npos)
            << run << "\n"
            << settings;
    }
    // The device made anew for the other mode draws the same frame.
    ASSERT_FALSE(frames[0].empty());
    EXPECT_EQ(frames[0], frames[1]);
}

// "-crash" goes down the crash path: the report (with the application's own lines) is written to
// "crash.txt" in the working directory, the process ends by the signal, and the game started again
// in report mode shows the report (headless: on its error stream, into the same log).
TEST(HeadlessRun, CrashOptionWritesTheReportAndStartsTheReportProgram)
{
    const auto dir = sunny::test::MakeTempDir("e2e-crash");
    const auto log = dir / "crash.log";
    EXPECT_EQ(RunGame("cd '" + dir.string() + "' && SUNNY_HEADLESS=1", "-crash", log), 128 + SIGSEGV);
    const std::string report = ReadWholeFile(dir / "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    EXPECT_NE(report.find("\r\nProduct: Vessa's Sunny Harbor\r\nVersion: v1.21\r\n"), std::string::npos)
        << report;
    // Headless, the game has no screen to fill, though its settings start it in full screen.
    EXPECT_NE(report.find("\r\nFullscreen: No\r\n"), std::string::npos) << report;

    // The report program runs on after the crashed process: wait for its window's text.
    for (int i = 0; i < 1200 && ReadWholeFile(log).find("Fatal Error!") == std::string::npos; ++i)
        std::system("sleep 0.05");
    EXPECT_NE(ReadWholeFile(log).find("Fatal Error!: An unexpected error has occured!"), std::string::npos)
        << ReadWholeFile(log);
}

// Report mode driven headless by an input script: "Send Report" (offered because the settings
// name an upload host), the user's text typed into the details window, "Continue"; the upload
// reaches the loopback server with the text, and the program ends once it has been answered.
TEST(HeadlessRun, ReportModeDrivenByAScriptUploadsTheUserText)
{
    sunny::test::LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    const auto dir = sunny::test::MakeTempDir("e2e-report");
    const auto settings = dir / "config" / kProductFolder / "settings.txt";
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings) << "[SOFTWARE\\Tarvel\\Vessa's Sunny Harbor]\nUploadHost=sz:\"" << server.Host()
                            << "\"\n";
    std::ofstream(dir / "crash.txt", std::ios::binary)
        << "Exception: Access Violation (code 0xc0000005) at address 00401234 in thread 1A\r\n"
           "Logical Address: 0001:00000234\r\n\r\nProduct: Vessa's Sunny Harbor\r\nVersion: v1.21\r\n";
    // Both buttons of the two windows lie at (102, 280): "Send Report", then "Continue". The tick
    // limit closes the windows should the upload never end.
    std::ofstream(dir / "input.txt") << "2 click 102 280\n4 text It crashed in the shop\n6 click 102 280\n";

    const std::string environment =
        "cd '" + dir.string() + "' && XDG_DATA_HOME=data XDG_CONFIG_HOME='" + (dir / "config").string() +
        "' SUNNY_HEADLESS=1 SUNNY_INPUT=input.txt SUNNY_CRASH_REPORT=crash.txt SUNNY_EXIT_AFTER_TICKS=1000";
    EXPECT_EQ(RunGame(environment, "", dir / "report.log"), 0) << ReadWholeFile(dir / "report.log");
    EXPECT_NE(server.Request().find("name=\"usertext\"\r\n\r\nIt crashed in the shop\r\n"), std::string::npos)
        << server.Request();
    EXPECT_EQ(server.Request().rfind("POST /velour_error.php HTTP/1.1\r\n", 0), 0u);
}

// A settings file written by an editor (with a byte-order mark) and a window position far off any
// screen: the settings are read, the window placed without overflow, and the position kept
// within screen coordinates at exit.
TEST(HeadlessRun, AnEditedSettingsFileIsReadAndItsWindowPositionClamped)
{
    const auto dir = sunny::test::MakeTempDir("e2e-settings-edited");
    const auto settings = dir / "config" / kProductFolder / "settings.txt";
    std::filesystem::create_directories(settings.parent_path());
    std::ofstream(settings, std::ios::binary)
        << "\xEF\xBB\xBF[SOFTWARE\\Tarvel\\Vessa's Sunny Harbor]\r\nMusicVolume=dword:0000001d\r\n"
           "ScreenMode=dword:00000000\r\nPreferredX=dword:7fffffff\r\nPreferredY=dword:80000000\r\n";
    ASSERT_EQ(RunGame(RunEnvironment(dir, 20), "", dir / "run.log"), 0) << ReadWholeFile(dir / "run.log");
    const std::string saved = ReadWholeFile(settings);
    for (const char* line :
         {"MusicVolume=dword:0000001d", "PreferredX=dword:00007fff", "PreferredY=dword:ffff8000"})
        EXPECT_NE(saved.find(line), std::string::npos) << line << "\n" << saved;
    EXPECT_FALSE(std::filesystem::exists(settings.string() + ".unreadable"));
}

// A run option the program cannot honour ends it at once with a message: a tick limit the run
// could never reach, an instruction set the processor lacks or that has no name.
TEST(HeadlessRun, AnUnusableRunOptionIsRefused)
{
    const auto dir = sunny::test::MakeTempDir("e2e-run-option");
    struct Case
    {
        const char* options;
        const char* message;
    };
    const Case cases[] = {
        {"SUNNY_EXIT_AFTER_TICKS=-5", "SUNNY_EXIT_AFTER_TICKS must be a whole number"},
        {"SUNNY_EXIT_AFTER_TICKS=12345678901234567890", "SUNNY_EXIT_AFTER_TICKS must be a whole number"},
        {"SUNNY_EXIT_AFTER_TICKS=20 SUNNY_SIMD=avx3",
         "SUNNY_SIMD must be sse2, avx2 or avx512, not \"avx3\""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.options);
        const std::string env = "XDG_DATA_HOME='" + (dir / "data").string() + "' XDG_CONFIG_HOME='" +
                                (dir / "config").string() + "' SUNNY_HEADLESS=1 SUNNY_MANUAL_CLOCK=1 " +
                                c.options + " timeout -s KILL 120";
        EXPECT_EQ(RunGame(env, "", dir / "run.log"), 1);
        EXPECT_NE(ReadWholeFile(dir / "run.log").find(c.message), std::string::npos)
            << ReadWholeFile(dir / "run.log");
    }
}

// Debug step mode (Ctrl+Alt+D, then F10) holds the updates, but the script's ticks go on: a
// second F10 steps once more, Shift+F10 resumes, and the tick limit still ends the run.
TEST(HeadlessRun, AScriptedRunInDebugStepModeResumesAndEnds)
{
    const auto dir = sunny::test::MakeTempDir("e2e-step-mode");
    const auto script = dir / "input.txt";
    std::ofstream(script) << "5 keydown CONTROL\n5 keydown MENU\n6 key D\n7 keyup MENU\n7 keyup CONTROL\n"
                             "10 key F10\n"
                             "30 key F10\n"
                             "40 keydown SHIFT\n41 key F10\n42 keyup SHIFT\n";
    ASSERT_EQ(RunGame(RunEnvironment(dir, 100) + " SUNNY_INPUT='" + script.string() + "' timeout -s KILL 120",
                      "", dir / "run.log"),
              0)
        << ReadWholeFile(dir / "run.log");
    // Held from tick 10 to tick 41 with one step between: about 30 of the 100 ticks ran no update.
    const std::string log = ReadWholeFile(dir / "run.log");
    EXPECT_GT(sunny::test::UpdateCount(log), 60) << log;
    EXPECT_LT(sunny::test::UpdateCount(log), 80) << log;
}

// A crash in a working folder that cannot be written (here: one that was removed) keeps the report
// in the data folder, and the report program started after it finds it there.
TEST(HeadlessRun, ACrashWhereTheWorkingFolderCannotBeWrittenKeepsTheReportInTheDataFolder)
{
    const auto dir = sunny::test::MakeTempDir("e2e-crash-fallback");
    const auto gone = dir / "gone";
    std::filesystem::create_directories(gone);
    const auto log = dir / "crash.log";
    const std::string env = "cd '" + gone.string() + "' && rmdir '" + gone.string() + "' && XDG_DATA_HOME='" +
                            (dir / "data").string() + "' XDG_CONFIG_HOME='" + (dir / "config").string() +
                            "' SUNNY_HEADLESS=1";
    EXPECT_EQ(RunGame(env, "-crash", log), 128 + SIGSEGV) << ReadWholeFile(log);
    const std::string report = ReadWholeFile(dir / "data" / kProductFolder / "crash.txt");
    EXPECT_EQ(report.rfind("Exception: Access Violation (code 0xc0000005) at address ", 0), 0u) << report;
    for (int i = 0; i < 1200 && ReadWholeFile(log).find("Fatal Error!") == std::string::npos; ++i)
        std::system("sleep 0.05");
    const std::string shown = ReadWholeFile(log);
    const size_t window = shown.find("Fatal Error!: An unexpected error has occured!");
    ASSERT_NE(window, std::string::npos) << shown;
    EXPECT_NE(shown.find("Exception: Access Violation", window), std::string::npos) << shown;
}
