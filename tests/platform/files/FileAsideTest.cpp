/*
 * SetFileAside puts a file under its own name plus the given suffix and returns the new path; with
 * true the original stays (a copy), with false it is moved away, and a taken name gets ".2".
 */
#include "platform/files/FileAside.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>

using sunny::test::ReadWholeFile;

TEST(FileAside, NeverOverwritesAnEarlierOne)
{
    const auto folder = sunny::test::MakeTempDir("aside");
    const auto path = folder / "profiles.xml";
    std::ofstream(path, std::ios::binary) << "one";
    EXPECT_EQ(platform::SetFileAside(path, "damaged", true), folder / "profiles.xml.damaged");
    EXPECT_EQ(ReadWholeFile(path), "one");
    std::ofstream(path, std::ios::binary) << "two";
    // The first ".damaged" is already taken, so this one falls through to ".2".
    EXPECT_EQ(platform::SetFileAside(path, "damaged", false), folder / "profiles.xml.damaged.2");
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(ReadWholeFile(folder / "profiles.xml.damaged"), "one");
    EXPECT_EQ(ReadWholeFile(folder / "profiles.xml.damaged.2"), "two");
}
