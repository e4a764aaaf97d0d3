/*
 * Tests for the folder lookups that follow the XDG rules and HOME, the private folder maker and
 * the program's own path. The tests call setenv and unsetenv on HOME and the XDG variables, which
 * changes the whole process's environment and is not put back, so each test sets every variable it
 * relies on before it asks.
 */
#include "platform/files/Folders.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sys/stat.h>

namespace fs = std::filesystem;

namespace
{
// An empty value stands for the variable being absent, so a case can test the home defaults.
void SetOrUnset(const char* name, const std::string& value)
{
    if (value.empty())
        unsetenv(name);
    else
        setenv(name, value.c_str(), 1);
}
} // namespace

TEST(FoldersTest, DataAndConfigFollowXdgWithHomeDefaults)
{
    const fs::path root = sunny::test::MakeTempDir("folders");
    setenv("HOME", (root / "home").c_str(), 1);
    // Each data and config folder is this suffix appended to the chosen base.
    const fs::path suffix = fs::path("Tarvel") / "Vessa's Sunny Harbor";

    struct Case
    {
        std::string dataHome, configHome;
        fs::path data, config;
    };
    // Each case sets both variables and states the two folders expected; relative values fall back
    // to the HOME defaults as if unset.
    const Case cases[] = {
        {(root / "d").string(), (root / "c").string(), root / "d" / suffix, root / "c" / suffix},
        {"", "", root / "home/.local/share" / suffix, root / "home/.config" / suffix},
        // Relative values are ignored.
        {"relative/data", "relative/config", root / "home/.local/share" / suffix,
         root / "home/.config" / suffix},
    };
    for (const Case& c : cases)
    {
        SetOrUnset("XDG_DATA_HOME", c.dataHome);
        SetOrUnset("XDG_CONFIG_HOME", c.configHome);
        EXPECT_EQ(platform::GetDataFolder(), c.data) << c.dataHome;
        EXPECT_EQ(platform::GetConfigFolder(), c.config) << c.configHome;
    }
}

TEST(FoldersTest, DesktopChoosesVariableThenUserDirsThenDesktopThenHome)
{
    const fs::path root = sunny::test::MakeTempDir("desktop");
    const fs::path home = root / "home";
    fs::create_directories(home);
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    fs::create_directories(root / "config");

    // A set XDG_DESKTOP_DIR wins, even though that folder was never created.
    setenv("XDG_DESKTOP_DIR", (root / "explicit").c_str(), 1);
    EXPECT_EQ(platform::GetDesktopFolder(), root / "explicit");

    unsetenv("XDG_DESKTOP_DIR");
    // With no variable, no user-dirs file and no Desktop folder, the home folder itself is the
    // answer.
    EXPECT_EQ(platform::GetDesktopFolder(), home); // nothing else: the home folder
    fs::create_directories(home / "Desktop");
    // Once "Desktop" exists under home it is chosen.
    EXPECT_EQ(platform::GetDesktopFolder(), home / "Desktop");

    {
        std::ofstream dirs(root / "config" / "user-dirs.dirs");
        // The file sits under XDG_CONFIG_HOME; its comment line is skipped and "$HOME" is expanded
        // to the home folder, and the entry is taken over the existing Desktop folder even though
        // "Schreibtisch" was never created.
        dirs << "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/Schreibtisch\"\n";
    }
    EXPECT_EQ(platform::GetDesktopFolder(), home / "Schreibtisch");
    {
        std::ofstream dirs(root / "config" / "user-dirs.dirs");
        dirs << "XDG_DESKTOP_DIR=\"/srv/desk\"\n";
    }
    // An absolute path in user-dirs is used as written.
    EXPECT_EQ(platform::GetDesktopFolder(), fs::path("/srv/desk"));
}

TEST(FoldersTest, CreatedFoldersArePrivate)
{
    const fs::path root = sunny::test::MakeTempDir("private");
    const fs::path target = root / "a" / "Tarvel" / "Vessa's Sunny Harbor";
    // Every missing level is created, not only the last.
    ASSERT_TRUE(platform::CreatePrivateFolder(target));
    for (const fs::path& made : {root / "a", root / "a" / "Tarvel", target})
    {
        struct stat info
        {
        };
        ASSERT_EQ(stat(made.c_str(), &info), 0);
        // Each level made, parents included, must have owner-only mode 0700.
        EXPECT_EQ(info.st_mode & 0777, 0700u) << made;
    }
    EXPECT_TRUE(platform::CreatePrivateFolder(target)); // exists already
    // An empty path cannot be created and gives false.
    EXPECT_FALSE(platform::CreatePrivateFolder(fs::path()));
}

TEST(FoldersTest, TheProgramPathIsTheRunningTestProgram)
{
    const std::filesystem::path program = platform::GetProgramPath();
    EXPECT_TRUE(program.is_absolute()) << program;
    // The test executable's file name is fixed, so the lookup must return this running program.
    EXPECT_EQ(program.filename(), "test_platform");
    EXPECT_TRUE(std::filesystem::is_regular_file(program));
}
