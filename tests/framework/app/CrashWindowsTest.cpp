/*
 * Tests three crash-report helpers: SymbolizeCrashReport, which rewrites addresses and mangled
 * names using a linker map, RunCrashReport, which rewrites a report file in place, and
 * ReadUploadHost, which reads a string value under the game's settings key. The key constant is
 * checked against GameApp::SettingsKeyFor, so the test key and the game's key agree.
 */
#include "framework/app/CrashWindows.h"
#include "framework/app/GameApp.h"

#include "platform/files/SettingsStore.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace
{
const char* const kSettingsKey = "SOFTWARE\\Tarvel\\Test";
}

TEST(CrashWindowsTest, ReportGetsMapSymbolsAndReadableNames)
{
    // _main starts at 0001:00000000, so the logical address 0001:00000010 falls inside it and
    // becomes _main+0x10.
    const std::string map = " 0001:00000000       _main                      00401000 f   main.obj\n"
                            " 0001:00000100       _end                       00401100 f   end.obj\n";
    const std::string report = "Logical Address: 0001:00000010\r\n"
                               "00007FF0 00401234 _ZN11QuibAppBase3RunEv+1A\r\n"
                               "00007FF8 00401238 _Znot_a_name+4\r\n";
    // A mangled name is demangled and keeps its offset, while _Znot_a_name does not demangle and
    // passes through unchanged.
    EXPECT_EQ(SymbolizeCrashReport(report, map), "Logical Address: _main+0x10\r\n"
                                                 "00007FF0 00401234 QuibAppBase::Run()+1A\r\n"
                                                 "00007FF8 00401238 _Znot_a_name+4\r\n");
}

TEST(CrashWindowsTest, ReportModeRewritesTheReportAndNeverFailsOnMissingFiles)
{
    const auto dir = sunny::test::MakeTempDir("crashwindows");
    const auto path = dir / "crash.txt";
    {
        std::ofstream file(path, std::ios::binary);
        file << "Exception: Access Violation\r\n00007FF0 00401234 _ZN11QuibAppBase3RunEv+1A\r\n";
    }
    // RunCrashReport returns 0 after rewriting an existing file and 1 when the file is missing.
    EXPECT_EQ(RunCrashReport(path.string(), kSettingsKey), 0);
    std::ifstream file(path, std::ios::binary);
    std::stringstream text;
    text << file.rdbuf();
    EXPECT_NE(text.str().find("QuibAppBase::Run()+1A"), std::string::npos);

    EXPECT_EQ(RunCrashReport((dir / "missing.txt").string(), kSettingsKey), 1);
}

TEST(CrashWindowsTest, UploadHostIsTheStringOfTheGameSettingsKey)
{
    EXPECT_EQ(GameApp::SettingsKeyFor("Test"), kSettingsKey);
    // Before anything is written the host reads as empty, and an integer value of the same name
    // still reads as empty; only a string value counts.
    EXPECT_EQ(ReadUploadHost(kSettingsKey), "");
    platform::SettingsStore settings(platform::SettingsStore::DefaultPath());
    ASSERT_TRUE(settings.SetInteger(kSettingsKey, "UploadHost", 7));
    EXPECT_EQ(ReadUploadHost(kSettingsKey), "");
    ASSERT_TRUE(settings.SetString(kSettingsKey, "UploadHost", "reports.example:8080"));
    EXPECT_EQ(ReadUploadHost(kSettingsKey), "reports.example:8080");
    // A value stored under one key is not seen under another.
    EXPECT_EQ(ReadUploadHost("SOFTWARE\\Tarvel\\Other"), "");
}
