/*
 * Checks the log writer. When switched off it creates no file. When on, it appends lines to
 * Sunny.log in the desktop folder as UTF-16LE with no mark, each ended by CRLF and optionally led
 * by a timestamp. Nothing more is written after CloseLog.
 */
#include "framework/core/LogFile.h"
#include "platform/files/Folders.h"

#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <iterator>

using sunny::test::ReadWholeFile;

namespace
{
// UTF-16LE bytes of ASCII text.
std::string Utf16(const std::string& ascii)
{
    std::string out;
    for (const char c : ascii)
    {
        out.push_back(c);
        out.push_back('\0');
    }
    return out;
}

// The log appends to the file it finds: each test starts without one and leaves none behind.
class LogFileTest : public testing::Test
{
  protected:
    void SetUp() override { std::filesystem::remove(path); }
    void TearDown() override
    {
        CloseLog();
        std::filesystem::remove(path);
    }
    // The file the log writes to, and the one each test deletes before and after.
    const std::filesystem::path path = platform::GetDesktopFolder() / "Sunny.log";
};
} // namespace

TEST_F(LogFileTest, SwitchedOffWritesNothing)
{
    // OpenLog with false leaves logging off, so the line that follows is dropped and no file
    // appears.
    OpenLog(false, "Sunny");
    WriteLogLine(L"nothing", false);
    EXPECT_FALSE(IsLogging());
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST_F(LogFileTest, LinesAreUtf16WithoutMarkAndTimedOnRequest)
{
    OpenLog(true, "Sunny");
    EXPECT_EQ(GetLogPath(), path);
    WriteLogLine(L"a", false);
    WriteLogLine(L"b", false);
    EXPECT_EQ(ReadWholeFile(path), Utf16("a\r\nb\r\n"));

    WriteLogLine(L"Started \u00e9 \U0001F600", true);
    const std::string bytes = ReadWholeFile(path);
    // Only the bytes after the two earlier lines are examined.
    std::string tail = bytes.substr(Utf16("a\r\nb\r\n").size());
    // The character beyond 16 bits is written as a surrogate pair.
    const std::string pair("\x3D\xD8\x00\xDE", 4);
    ASSERT_NE(tail.find(pair), std::string::npos);
    // The pair is replaced by '#' so that every remaining unit can be read as one character by its
    // low byte.
    tail.replace(tail.find(pair), 4, Utf16("#"));
    std::string ascii;
    for (std::size_t i = 0; i + 1 < tail.size(); i += 2)
        ascii.push_back(tail[i + 1] == 0 ? tail[i] : '?');
    // "[MM/DD/YY HH:MM:SS] " with digits where the shape has '9'.
    const std::string shape = "[99/99/99 99:99:99] ";
    ASSERT_GT(ascii.size(), shape.size());
    for (std::size_t i = 0; i < shape.size(); ++i)
        EXPECT_TRUE(shape[i] == '9' ? std::isdigit(static_cast<unsigned char>(ascii[i])) != 0
                                    : ascii[i] == shape[i])
            << ascii;
    EXPECT_EQ(ascii.substr(shape.size()), "Started \xE9 #\r\n");

    CloseLog();
    WriteLogLine(L"after", false);
    // A line written after CloseLog leaves the file byte for byte as it was.
    EXPECT_EQ(ReadWholeFile(path), bytes);
}
