/*
 * Tests the archive writer end to end: a folder tree is packed with pakwriter::PackFolder or the
 * command-line tool, then read back through PakInterface to compare each record's name, file time
 * and bytes with the source files. Archive names are the on-disk UTF-8 names converted to Latin-1
 * with backslash separators, and a name too long or with no Latin-1 form makes packing fail.
 */
#include "tools/pakwriter/PakWriter.h"
#include "framework/core/PakInterface.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <map>

#include <sys/stat.h>

using namespace sunny::test;

namespace
{
// Missing parent folders are created first, so nested names such as "a/b.txt" can be written
// straight into a fresh temp folder.
void Write(const std::filesystem::path& path, const std::string& bytes)
{
    std::filesystem::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// Reads in 4096-byte chunks until PakRead returns 0, so a file of any size comes back whole and an
// empty file gives an empty string.
std::string Slurp(PakFile* file)
{
    std::string out;
    char buffer[4096];
    std::size_t n;
    while ((n = PakRead(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    return out;
}

// The time goes through the writer's own FileTimeOf, so the comparison uses the same conversion
// the archive stores; a failed stat leaves the zeroed struct.
std::uint64_t FileTime(const std::filesystem::path& path)
{
    struct stat st
    {
    };
    stat(path.c_str(), &st);
    return pakwriter::FileTimeOf(st);
}
} // namespace

TEST(PakWriter, PackedTreeReadsBackWithTheSameBytesNamesAndTimes)
{
    const auto src = MakeTempDir("pack-src");
    std::string binary;
    // 70000 varied bytes span many 4096-byte reads, so chunked reading is exercised.
    for (int i = 0; i < 70000; ++i)
        binary.push_back(static_cast<char>((i * 7) ^ (i >> 8)));
    const std::map<std::string, std::string> files = {
        {"properties/Game.xml", "<game>\r\n</game>\r\n"},
        {"images/ui/Button.png", binary},
        {"empty.txt", ""},
        {"sounds/\xC3\xA9t\xC3\xA9.wav", "RIFF"}, // a UTF-8 name on disk is a Latin-1 name in the archive
        {"cr-first.txt", "\r\r\nstart"},
    };
    for (const auto& [name, bytes] : files)
        Write(src / name, bytes);
    const auto out = MakeTempDir("pack-out") / "main.pak";

    std::string error;
    ASSERT_TRUE(pakwriter::PackFolder(src, out, error)) << error;
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(out.string())) << pak.GetLastError();

    for (const auto& [name, bytes] : files)
    {
        std::string archiveName;
        ASSERT_TRUE(pakwriter::Utf8ToLatin1(name, archiveName));
        // Archive names use backslashes, so the lookup name is converted the same way.
        std::replace(archiveName.begin(), archiveName.end(), '/', '\\');
        const PakRecord* record = pak.FindRecord(archiveName);
        ASSERT_NE(record, nullptr) << name;
        EXPECT_EQ(record->mFileName, archiveName);
        EXPECT_EQ(record->mFileTime, FileTime(src / name)) << name;
        PakFile* file = PakOpen(archiveName.c_str(), "rb");
        ASSERT_NE(file, nullptr);
        EXPECT_EQ(Slurp(file), bytes) << name;
        PakClose(file);
    }
}

TEST(PakWriter, CommandLinePacksAFolderAndRefusesBadArguments)
{
    const auto src = MakeTempDir("cli-src");
    Write(src / "a" / "b.txt", "hello");
    const std::filesystem::path tool = BinaryDir() / "tools" / "pakwriter" / "pakwriter";
    ASSERT_TRUE(std::filesystem::exists(tool));
    const auto out = src / "main.pak"; // an archive inside the folder does not pack itself
    const std::string command = tool.string() + " '" + src.string() + "' '" + out.string() + "'";
    ASSERT_EQ(std::system(command.c_str()), 0);
    // A second run must also succeed with the first run's archive already sitting inside the
    // source folder.
    ASSERT_EQ(std::system(command.c_str()), 0);
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile(out.string())) << pak.GetLastError();
    EXPECT_NE(pak.FindRecord("a\\b.txt"), nullptr);
    EXPECT_EQ(pak.FindRecord("main.pak"), nullptr);

    // Both a call with no arguments and a missing source folder must give a non-zero exit status.
    EXPECT_NE(std::system((tool.string() + " 2>/dev/null").c_str()), 0);
    EXPECT_NE(std::system((tool.string() + " /no/such/folder x.pak 2>/dev/null").c_str()), 0);
}

TEST(PakWriter, NamesTheArchiveCannotHoldAreRefused)
{
    const auto src = MakeTempDir("bad-names");
    // A 200-character folder, a separator and a 60-character name make 261 characters, over the
    // 255 that the error text is expected to mention.
    Write(src / std::string(200, 'a') / std::string(60, 'b'), "x");
    std::string error;
    EXPECT_FALSE(pakwriter::PackFolder(src, MakeTempDir("bad-out") / "x.pak", error));
    EXPECT_NE(error.find("255"), std::string::npos) << error;

    const auto src2 = MakeTempDir("bad-names2");
    Write(src2 / "\xE2\x82\xAC.txt", "euro sign"); // no Latin-1 form
    EXPECT_FALSE(pakwriter::PackFolder(src2, MakeTempDir("bad-out2") / "x.pak", error));
}
