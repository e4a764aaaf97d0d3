/*
 * Tests command-line splitting and option handling, the settings an app saves to and loads from
 * its registry-style store and version file, window placement arithmetic, and screenshot
 * numbering. Each settings test first points the app-data folder at a fresh temporary directory.
 * It then builds apps with a registry key, so a later app reads what an earlier, already destroyed
 * one saved.
 */
#include "AppTestSupport.h"

#include "framework/app/WindowPlacement.h"
#include "framework/core/FileHelpers.h"
#include "tests/support/TestPaths.h"

#include <fstream>
#include <functional>

namespace
{
// Records each name and value in order instead of applying it, so the output of SplitCommandLine
// can be compared directly.
struct OptionRecorder : TestApp
{
    void ApplyCommandOption(const std::string& name, const std::string& value) override
    {
        options.emplace_back(name, value);
    }
    std::vector<std::pair<std::string, std::string>> options;
};
} // namespace

TEST(CommandLine, SplitsNamesAndValues)
{
    struct Case
    {
        const char* text;
        bool screensaver;
        std::vector<std::pair<std::string, std::string>> expected;
    };
    // A name ends at its first '=' or ':', so "C:\\x" stays whole in the value. In screensaver
    // mode a slash option may take the next blank-separated word as its value; otherwise that word
    // becomes a name of its own. Quotes group blanks into one word and are dropped.
    const Case cases[] = {
        {"-changedir=\"/my games/harbor\"", false, {{"-changedir", "/my games/harbor"}}},
        {"-a -b=1 -c:2", false, {{"-a", ""}, {"-b", "1"}, {"-c", "2"}}},
        {"-changedir=C:\\x", false, {{"-changedir", "C:\\x"}}},
        {"/p:5000", true, {{"/p", "5000"}}},
        {"/p 5000", true, {{"/p", "5000"}}},
        {"/P 5000 /s", true, {{"/P", "5000"}, {"/s", ""}}},
        {"/p 5000", false, {{"/p", ""}, {"5000", ""}}},
        {"\"-x y\"", false, {{"-x y", ""}}},
    };
    for (const Case& c : cases)
    {
        OptionRecorder app;
        // Set before splitting, because screensaver mode changes how "/p 5000" splits.
        app.mScreenSaver = c.screensaver;
        app.SplitCommandLine(c.text);
        EXPECT_EQ(app.options, c.expected) << c.text;
    }
}

TEST(CommandLine, OptionsTakeEffect)
{
    TestApp app;
    // One argument each, as the shell hands them over: with the blank unquoted (the shell took
    // the quotes) or quoted in the argument itself.
    for (std::string argument : {"-changedir=/games/my harbor", "-changedir=\"/games/my harbor\"",
                                 "-changedir:\"/games/my harbor\""})
    {
        SCOPED_TRACE(argument);
        char program[] = "sunny-harbor";
        char* argv[] = {program, argument.data()};
        // The same app serves every argument, so the start folder is cleared and each argument
        // must set it anew.
        app.mStartDir.clear();
        // Two entries: the program name, then the single argument.
        app.SetCommandLine(2, argv);
        app.ReadCommandLine();
        EXPECT_EQ(app.mStartDir, "/games/my harbor");
        EXPECT_TRUE(app.mCmdLineParsed);
    }

    app.ApplyCommandOption("-screensaver", "");
    EXPECT_TRUE(app.mScreenSaver);
    app.ApplyCommandOption("/P", "77");
    EXPECT_EQ(app.mPreviewWindow, 77);
    app.ApplyCommandOption("/s", "");
    // "/s" leaves mShutdown false; only "/c" among these sets it.
    EXPECT_FALSE(app.mShutdown);
    app.ApplyCommandOption("/c", "");
    EXPECT_TRUE(app.mShutdown);
}

namespace
{
// With a registry key the settings calls reach the store; the version-file test below shows
// registry calls failing without one.
std::unique_ptr<TestApp> MakeSettingsApp()
{
    auto app = std::make_unique<TestApp>();
    app->mRegKey = "Tarvel\\Test";
    return app;
}
} // namespace

TEST(Settings, VolumesRoundTripWithoutCreeping)
{
    // The trailing slash matters because file names are appended directly to this folder, as with
    // "version.txt" below.
    SetAppDataDir(sunny::test::MakeTempDir("appdata").string() + "/");
    for (int n = 0; n <= 100; ++n)
    {
        {
            auto app = MakeSettingsApp();
            app->mSound.musicVolume = n / 100.0;
            app->mSound.sfxVolume = n / 100.0;
            app->SaveSettings();
        }
        // Read and written back twice: the stored percent stays.
        for (int pass = 0; pass < 2; ++pass)
        {
            auto app = MakeSettingsApp();
            app->LoadSettings();
            int32_t stored = -1;
            ASSERT_TRUE(app->RegistryReadInteger("MusicVolume", stored));
            // The percent must survive loading and saving. For example, 29 / 100.0 times 100 is a
            // hair below 29 in doubles, so a conversion that truncates would drift down by one
            // each round.
            ASSERT_EQ(stored, n);
            ASSERT_DOUBLE_EQ(app->mSound.musicVolume, n / 100.0);
            app->SaveSettings();
        }
    }
    auto app = MakeSettingsApp();
    // 0.855 is stored as a whole percent, 85, not rounded up to 86.
    app->mSound.musicVolume = 0.855;
    app->SaveSettings();
    int32_t stored = 0;
    ASSERT_TRUE(app->RegistryReadInteger("MusicVolume", stored));
    EXPECT_EQ(stored, 85);
}

TEST(Settings, ValuesInProgressMuteAndSubKeys)
{
    SetAppDataDir(sunny::test::MakeTempDir("appdata").string() + "/");
    {
        auto app = MakeSettingsApp();
        app->LoadSettings(); // a fresh start: marks the run in progress
        int32_t inProgress = 0;
        ASSERT_TRUE(app->RegistryReadInteger("InProgress", inProgress));
        EXPECT_EQ(inProgress, 1);
        app->mSound.muteCount = 2;
        app->mSound.autoMuteCount = 1; // the user's mute plus a minimise
        app->mWindow.windowed = false;
        app->mWindow.stretchFullscreen = true;
        app->mWindow.preferredX = 300;
        EXPECT_TRUE(app->RegistryWriteString("Test3D\\RuntimeError", "lost"));
        app->SaveSettings();
    }
    {
        auto app = MakeSettingsApp();
        app->LoadSettings();
        // The saved state was a user mute plus an automatic one; reloading yields one count,
        // because only the user's share is kept.
        EXPECT_EQ(app->mSound.muteCount, 1);
        EXPECT_FALSE(app->mWindow.windowed);
        EXPECT_TRUE(app->mWindow.stretchFullscreen);
        EXPECT_EQ(app->mWindow.preferredX, 300);
        // The earlier app saved its settings, so the run it marked in progress counts as having
        // ended gracefully.
        EXPECT_TRUE(app->mLastShutdownWasGraceful);
        platform::SettingValue v;
        // The write with a backslash in its name landed under a subkey named "Test3D" beneath the
        // app's key, with "RuntimeError" as the value name.
        ASSERT_TRUE(app->GetSettingsStore().Get("SOFTWARE\\Tarvel\\Test\\Test3D", "RuntimeError", v));
        EXPECT_EQ(v.text, "lost");
        // A purely automatic mute is not saved; "StretchFullscreen" 2 reads as false.
        app->mSound.muteCount = 1;
        app->mSound.autoMuteCount = 1;
        app->SaveSettings();
        app->SetRegInteger("StretchFullscreen", 2);
        // The run does not end cleanly (no save at exit): "InProgress" stays 1.
        app->SetRegInteger("InProgress", 1);
        app->mReadFromRegistry = false;
    }
    auto app = MakeSettingsApp();
    app->LoadSettings();
    // Zero because the only mute was automatic and was not saved; the stretch value 2 reads as
    // false, and "InProgress" left at 1 marks the last shutdown as not graceful.
    EXPECT_EQ(app->mSound.muteCount, 0);
    EXPECT_FALSE(app->mWindow.stretchFullscreen);
    EXPECT_FALSE(app->mLastShutdownWasGraceful);
}

TEST(Settings, WindowPositionsFromTheFileStayWithinScreenCoordinates)
{
    SetAppDataDir(sunny::test::MakeTempDir("appdata").string() + "/");
    // Stored positions outside the 16-bit range are clamped to 32767 and -32768; -1 and 300 come
    // back unchanged.
    const std::pair<int32_t, int32_t> cases[] = {
        {INT32_MAX, 32767}, {INT32_MIN, -32768}, {-1, -1}, {300, 300}};
    for (const auto& [stored, read] : cases)
    {
        SCOPED_TRACE(stored);
        auto app = MakeSettingsApp();
        app->SetRegInteger("PreferredX", stored);
        app->SetRegInteger("PreferredY", stored);
        app->LoadSettings();
        EXPECT_EQ(app->mWindow.preferredX, read);
        EXPECT_EQ(app->mWindow.preferredY, read);
    }
}

TEST(Settings, AMutedValueFromTheFileReadsAsMutedOrNot)
{
    SetAppDataDir(sunny::test::MakeTempDir("appdata").string() + "/");
    struct Case
    {
        const char* name;
        std::function<void(TestApp&)> store;
        bool muted;
    };
    // Any nonzero integer reads as muted, even a negative or huge one; a text value reads as not
    // muted.
    const Case cases[] = {
        {"-5", [](TestApp& app) { app.SetRegInteger("Muted", -5); }, true},
        {"0", [](TestApp& app) { app.SetRegInteger("Muted", 0); }, false},
        {"1", [](TestApp& app) { app.SetRegInteger("Muted", 1); }, true},
        {"huge", [](TestApp& app) { app.SetRegInteger("Muted", INT32_MAX); }, true},
        {"text", [](TestApp& app) { app.RegistryWriteString("Muted", "1"); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        auto app = MakeSettingsApp();
        c.store(*app);
        app->LoadSettings();
        EXPECT_EQ(app->IsMuted(), c.muted);
        // The player's own unmute lifts it, and a mute after that holds.
        app->Unmute(false);
        EXPECT_FALSE(app->IsMuted());
        app->Mute(false);
        EXPECT_TRUE(app->IsMuted());
        app->SaveSettings();
        int32_t saved = -1;
        ASSERT_TRUE(app->RegistryReadInteger("Muted", saved));
        EXPECT_EQ(saved, 1);
    }
}

TEST(Settings, VersionFileIsReadEvenWithoutARegistryKey)
{
    const std::string dir = sunny::test::MakeTempDir("appdata").string() + "/";
    SetAppDataDir(dir);
    std::ofstream(dir + "version.txt") << "42";
    // Without a registry key the version file is still read, while registry reads and writes fail.
    TestApp app; // no registry key
    app.LoadSettings();
    EXPECT_EQ(app.mDataVersion, 42);
    int32_t value = 0;
    EXPECT_FALSE(app.RegistryReadInteger("DataVersion", value));
    EXPECT_FALSE(app.SetRegInteger("DataVersion", 1));
    app.mDataVersion = 43;
    app.SaveSettings();
    std::ifstream file(dir + "version.txt");
    file >> value;
    // SaveSettings wrote the new data version back to version.txt.
    EXPECT_EQ(value, 43);
}

TEST(WindowPlacement, PositionsInsideTheWorkArea)
{
    // A 1030 by 800 window in a 1280 by 1024 area leaves 250 by 224 spare. The default -1, -1
    // gives x = 250 / 2 = 125 and y = 0.382 * 224 = 85.568, truncated to 85.
    const platform::ScreenRect work{0, 0, 1280, 1024};
    int32_t x = 0, y = 0;
    ComputeWindowPosition(work, 1030, 800, -1, -1, x, y);
    EXPECT_EQ(x, 125);
    EXPECT_EQ(y, int32_t(0.382 * 224));
    // 900 + 1030 would pass the right edge, so x moves to 1280 - 4 - 1030 = 246; a position
    // already inside stays, as y = 10 shows.
    ComputeWindowPosition(work, 1030, 800, 900, 10, x, y);
    EXPECT_EQ(x + 1030, 1280 - 4);
    EXPECT_EQ(y, 10);
    // A position left of the area moves to 4, and a bottom past the edge moves y to 1024 - 4 - 800
    // = 220.
    ComputeWindowPosition(work, 1030, 800, -50, 900, x, y);
    EXPECT_EQ(x, 4);
    EXPECT_EQ(y + 800, 1024 - 4);
    // With this work area, the position 0, 0 becomes 104, 54.
    ComputeWindowPosition(platform::ScreenRect{100, 50, 1280, 1024}, 1030, 800, 0, 0, x, y);
    EXPECT_EQ(x, 104);
    EXPECT_EQ(y, 54);
}

TEST(WindowPlacement, MouseSpeedForStretchedFullScreen)
{
    EXPECT_EQ(ScaledMouseSpeed(10, 2.0), 14);
    EXPECT_EQ(ScaledMouseSpeed(10, 1.2), 10);
    EXPECT_EQ(ScaledMouseSpeed(18, 3.0), 20);
}

TEST(Screenshots, NumbersFollowTheHighest)
{
    const auto dir = sunny::test::MakeTempDir("shots");
    // An empty folder starts at 1.
    EXPECT_EQ(QuibAppBase::NextScreenshotNumber(dir.string()), 1);
    for (const char* name : {"image1.png", "image7.png", "imagex.png", "image9.png.bak", "image12.jpg"})
        std::ofstream(dir / name) << "x";
    // Only names of the form image<number>.png count, here 1 and 7, giving 8; imagex.png,
    // image9.png.bak and image12.jpg are ignored.
    EXPECT_EQ(QuibAppBase::NextScreenshotNumber(dir.string()), 8);
    // A folder that does not exist also gives 1.
    EXPECT_EQ(QuibAppBase::NextScreenshotNumber((dir / "missing").string()), 1);
}
