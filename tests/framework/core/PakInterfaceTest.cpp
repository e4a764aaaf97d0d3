/*
 * Tests PakInterface. Archives added with AddPakFile are searched before the disk by the free Pak*
 * file functions, and names are folded into lookup keys by NormalizePath. Each test enters a fresh
 * temporary folder, builds archives with ArchiveBytes, and writes them and any loose files with
 * WriteBytes. The tests cover lookup from every path form, reads and seeks inside members,
 * carriage-return skipping in the text functions, and archives cut short while open. They also
 * cover rejection of damaged archives, precedence between archives and entries, the published
 * shared instance, wildcard search, and the path keys.
 */
#include "framework/core/PakInterface.h"
#include "tests/framework/core/ArchiveBytes.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <unistd.h>

using namespace sunny::test;

namespace
{
// Each test works in its own folder, which becomes the working folder (tests run one per process).
std::filesystem::path EnterTempDir(const std::string& name)
{
    const std::filesystem::path dir = MakeTempDir(name);
    // The current folder is process-wide state. Changing it makes relative names given to PakOpen
    // and AddPakFile resolve inside this test's folder.
    std::filesystem::current_path(dir);
    return dir;
}

std::string ReadAll(PakFile* file)
{
    std::string out;
    // A 7-byte buffer makes any text longer than 7 bytes take several PakRead calls, which
    // exercises the position carried between calls.
    char buffer[7];
    std::size_t n;
    // With an element size of 1, the count returned is in bytes. A result of 0 ends the loop at
    // end of file or when nothing could be read.
    while ((n = PakRead(buffer, 1, sizeof buffer, file)) > 0)
        out.append(buffer, n);
    return out;
}

std::string ReadPath(const std::string& name)
{
    // The "<missing>" marker keeps a failed open apart from a member that exists but is empty.
    PakFile* file = PakOpen(name.c_str(), "rb");
    if (file == nullptr)
        return "<missing>";
    std::string out = ReadAll(file);
    PakClose(file);
    return out;
}
} // namespace

TEST(PakInterface, ArchiveFirstThenDiskAndEveryPathFormFindsTheMember)
{
    const auto dir = EnterTempDir("pak-lookup");
    // The archive names the member with a backslash and mixed case. The disk copy has the same
    // name in lower case but different text, so each result shows which source answered.
    WriteBytes(dir / "main.pak", ArchiveBytes({{"Properties\\Game.xml", "from-archive"}, {"empty.txt", ""}}));
    WriteBytes(dir / "properties" / "game.xml", "from-disk");
    WriteBytes(dir / "Loose" / "Only.TXT", "loose");

    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("main.pak")) << pak.GetLastError();
    // These forms differ in case, separator kind, doubled separators, parent and "." parts, and
    // one is an absolute path inside the working folder. All must reach the archive member.
    for (const std::string& name :
         std::vector<std::string>{"properties\\game.xml", "PROPERTIES\\GAME.XML", "properties/game.xml",
                                  "properties\\\\game.xml", "sounds\\..\\properties\\game.xml",
                                  "./properties//game.xml", (dir / "properties/game.xml").string()})
        EXPECT_EQ(ReadPath(name), "from-archive") << name;
    // Files not in the archive come from the disk, each part matched without regard to case.
    EXPECT_EQ(ReadPath("loose\\only.txt"), "loose");
    // A name found in neither the archive nor the disk fails to open.
    EXPECT_EQ(ReadPath("missing.txt"), "<missing>");
    // The archive does not list itself.
    EXPECT_EQ(pak.FindRecord("main.pak"), nullptr);

    // A zero-size member opens and is at its end at once.
    PakFile* empty = PakOpen("EMPTY.TXT", "rb");
    ASSERT_NE(empty, nullptr);
    // Reading past the end of a member gives -1, and the end flag is set at once.
    EXPECT_EQ(PakGetc(empty), -1);
    EXPECT_NE(PakEof(empty), 0);
    PakClose(empty);

    // A write mode never takes the archive.
    PakFile* written = PakOpen("properties\\game.xml", "ab");
    ASSERT_NE(written, nullptr);
    // A null mRecord means the handle was opened on the disk rather than on an archive member.
    EXPECT_EQ(written->mRecord, nullptr);
    PakClose(written);
}

TEST(PakInterface, MemberReadsSeeksAndLines)
{
    EnterTempDir("pak-reads");
    WriteBytes("main.pak",
               ArchiveBytes({{"m.bin", "0123456789"}, {"lines.txt", "a\r\nb"}, {"cr.txt", "\r\nX"}}));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("main.pak"));

    PakFile* f = PakOpen("m.bin", "rb");
    ASSERT_NE(f, nullptr);
    // PakSeek returns 0 on success. Seeking to the end by 0 puts the position at the member size,
    // 10.
    EXPECT_EQ(PakSeek(f, 0, SEEK_END), 0);
    EXPECT_EQ(PakTell(f), 10);
    // Seeks are clamped to the member: -5 from the start gives 0, and +50 from 0 gives 10, with no
    // error.
    PakSeek(f, -5, SEEK_SET);
    EXPECT_EQ(PakTell(f), 0);
    PakSeek(f, 50, SEEK_CUR);
    EXPECT_EQ(PakTell(f), 10);
    PakSeek(f, 0, SEEK_SET);
    char buffer[12] = {};
    EXPECT_EQ(PakRead(buffer, 4, 3, f), 2u); // 10 bytes copied, two whole elements
    EXPECT_EQ(std::string(buffer, 10), "0123456789");
    // An element size of 0 reads nothing and returns 0.
    EXPECT_EQ(PakRead(buffer, 0, 3, f), 0u);
    PakClose(f);

    // Carriage returns are skipped by the text functions, never by PakRead.
    f = PakOpen("lines.txt", "rb");
    EXPECT_EQ(PakGetc(f), 'a');
    EXPECT_EQ(PakGetc(f), '\n');
    EXPECT_EQ(PakGetc(f), 'b');
    // After "b" the member is exhausted, so -1 is returned.
    EXPECT_EQ(PakGetc(f), -1);
    PakSeek(f, 0, SEEK_SET);
    char line[16];
    // PakGets stops after '\n', leaves out the '\r' and ends the text with a NUL. A last line
    // without a newline is returned as it is, and a call at the end returns null.
    ASSERT_NE(PakGets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "a\n");
    ASSERT_NE(PakGets(line, sizeof line, f), nullptr);
    EXPECT_STREQ(line, "b");
    EXPECT_EQ(PakGets(line, sizeof line, f), nullptr);
    PakSeek(f, 0, SEEK_SET);
    // After seeking back, the raw PakRead path returns the '\r' unchanged.
    EXPECT_EQ(ReadAll(f), "a\r\nb");
    PakClose(f);

    // Putting back a character that followed a skipped '\r' returns to the '\r', so nothing is lost.
    f = PakOpen("cr.txt", "rb");
    // The first PakGetc skips the '\r' at offset 0 and returns the '\n' at offset 1. PakUngetc
    // moves the position back to 0, so the full text reads again.
    EXPECT_EQ(PakGetc(f), '\n');
    EXPECT_EQ(PakUngetc('\n', f), '\n');
    EXPECT_EQ(PakTell(f), 0);
    EXPECT_EQ(ReadAll(f), "\r\nX");
    PakClose(f);
}

// The archive is cut short while the game has it open (an update or a full disk elsewhere):
// reading a member that is gone comes up short, as at the end of a file, and nothing crashes.
TEST(PakInterface, AnArchiveCutShortWhileOpenReadsShortInsteadOfCrashing)
{
    EnterTempDir("pak-shrunk");
    // A 20000-byte member sits between two small ones, so a cut can fall inside it.
    const std::string big(20000, 'b');
    WriteBytes("main.pak",
               ArchiveBytes({{"a.txt", "alpha\nbeta\n"}, {"big.bin", big}, {"c.txt", "gamma\n"}}));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("main.pak"));
    PakFile* first = PakOpen("a.txt", "rb");
    PakFile* data = PakOpen("big.bin", "rb");
    PakFile* last = PakOpen("c.txt", "rb");
    ASSERT_TRUE(first != nullptr && data != nullptr && last != nullptr);
    char start[100];
    // 100 bytes are consumed before the cut, so 4900 of the 5000 kept bytes remain unread.
    ASSERT_EQ(PakRead(start, 1, sizeof start, data), sizeof start);

    // Only the first member and the first 5000 bytes of the second remain.
    ASSERT_EQ(::truncate("main.pak", static_cast<off_t>(pak.FindRecord("big.bin")->mStartOffset + 5000)), 0);
    std::vector<char> rest(big.size());
    // 5000 - 100 = 4900 bytes come back. The next read returns 0, as at the end of a file.
    EXPECT_EQ(PakRead(rest.data(), 1, rest.size(), data), 4900u);
    EXPECT_EQ(PakRead(rest.data(), 1, rest.size(), data), 0u);
    char line[32];
    // c.txt lies wholly past the cut, so both text functions report end of file. a.txt lies before
    // the cut and still reads normally.
    EXPECT_EQ(PakGetc(last), -1);
    EXPECT_EQ(PakGets(line, sizeof line, last), nullptr);
    ASSERT_NE(PakGets(line, sizeof line, first), nullptr);
    EXPECT_STREQ(line, "alpha\n");

    // Even the start of the member is now gone, so a read from offset 0 returns nothing.
    ASSERT_EQ(::truncate("main.pak", 0), 0);
    PakSeek(data, 0, SEEK_SET);
    EXPECT_EQ(PakRead(rest.data(), 1, rest.size(), data), 0u);
    // Every handle can still be closed after its archive shrank.
    for (PakFile* file : {first, data, last})
        PakClose(file);
}

TEST(PakInterface, DamagedArchivesAreRejectedWholeAndFilesComeFromDisk)
{
    const auto dir = EnterTempDir("pak-damaged");
    WriteBytes(dir / "a.txt", "disk");
    // The valid archive is cut to prefixes of chosen lengths. Each case label says where the cut
    // lands: the header, an entry name, an entry size, or the data.
    const std::string good = ArchiveBytes({{"a.txt", "archive"}, {"b.txt", "0123456789"}});
    struct Case
    {
        const char* what;
        std::string bytes;
        const char* message;
    };
    // Each case must make AddPakFile fail with an error containing the given text. The huge
    // declared sizes must be reported as past the end rather than accepted.
    const Case cases[] = {
        {"bad magic", ArchiveBytes({{"a.txt", "archive"}}, 0x12345678), "wrong magic"},
        {"newer version", ArchiveBytes({{"a.txt", "archive"}}, 0xBAC04AC0, 1), "version"},
        {"empty file", "", "too short"},
        {"header only, cut", good.substr(0, 6), "too short"},
        {"cut in a name", good.substr(0, 12), "truncated"},
        {"cut in a size", good.substr(0, 17), "truncated"},
        {"cut in the data", good.substr(0, good.size() - 3), "past the end"},
        {"size of 2^31", ArchiveBytes({{"a.txt", "archive", 0, 0x80000000LL}}), "past the end"},
        {"size of 2^32-1", ArchiveBytes({{"a.txt", "x", 0, 0xFFFFFFFFLL}}), "past the end"},
        {"entry without a name", ArchiveBytes({{"", "x"}}), "without a name"},
    };
    for (const Case& c : cases)
    {
        WriteBytes(dir / "main.pak", c.bytes);
        PakInterface pak;
        // The archive is rejected as a whole: a.txt, which comes before any damage, is not listed,
        // and the disk copy is served.
        EXPECT_FALSE(pak.AddPakFile("main.pak")) << c.what;
        EXPECT_NE(pak.GetLastError().find(c.message), std::string::npos)
            << c.what << ": " << pak.GetLastError();
        EXPECT_EQ(pak.FindRecord("a.txt"), nullptr) << c.what;
        EXPECT_EQ(ReadPath("a.txt"), "disk") << c.what;
    }
    PakInterface pak;
    // A file that does not exist is rejected as well.
    EXPECT_FALSE(pak.AddPakFile("no-such.pak"));
    // A directory that simply stops (no closing flag, no data) is an archive without members.
    WriteBytes(dir / "main.pak", ArchiveBytes({}).substr(0, 8));
    // The same instance that just failed still accepts a later archive.
    EXPECT_TRUE(pak.AddPakFile("main.pak")) << pak.GetLastError();
}

TEST(PakInterface, LaterArchivesAndLaterEntriesWin)
{
    EnterTempDir("pak-order");
    // x.txt and X.TXT fold to one key, so the later entry wins. y.txt in two.pak replaces the one
    // in one.pak because two.pak is added later.
    WriteBytes("one.pak", ArchiveBytes({{"x.txt", "first"}, {"X.TXT", "second"}, {"y.txt", "y1"}}));
    WriteBytes("two.pak", ArchiveBytes({{"y.txt", "y2"}}));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("one.pak"));
    ASSERT_TRUE(pak.AddPakFile("two.pak"));
    EXPECT_EQ(ReadPath("x.txt"), "second");
    EXPECT_EQ(ReadPath("y.txt"), "y2");
}

TEST(PakInterface, PublicationEndsWithTheInstance)
{
    const auto dir = EnterTempDir("pak-publish");
    WriteBytes(dir / "main.pak", ArchiveBytes({{"a.txt", "archive"}}));
    WriteBytes(dir / "a.txt", "disk");
    // Before any instance exists, nothing is published and reads go to the disk.
    EXPECT_EQ(FindSharedPakInterface(), nullptr);
    EXPECT_EQ(ReadPath("a.txt"), "disk"); // the disk alone, through the runtime library
    {
        auto pak = std::make_unique<PakInterface>();
        // After pak is destroyed, nothing is published even though second is alive and
        // gPakInterface points at it. Leaving the block clears gPakInterface.
        PakInterface second; // a later instance does not replace the published one
        ASSERT_TRUE(pak->AddPakFile("main.pak"));
        EXPECT_EQ(FindSharedPakInterface(), pak.get());
        EXPECT_EQ(ReadPath("a.txt"), "archive");
        pak.reset();
        EXPECT_EQ(FindSharedPakInterface(), nullptr);
        EXPECT_EQ(gPakInterface, &second);
    }
    EXPECT_EQ(gPakInterface, nullptr);
    EXPECT_EQ(ReadPath("a.txt"), "disk");

    // Without an archive, the disk functions work on their own.
    PakFile* f = PakOpen("A.TXT", "rb");
    ASSERT_NE(f, nullptr);
    // The disk file "disk" is 4 bytes long. Seeking to offset 1 reads 'i', and closing returns 0.
    EXPECT_EQ(PakSeek(f, 0, SEEK_END), 0);
    EXPECT_EQ(PakTell(f), 4);
    PakSeek(f, 1, SEEK_SET);
    EXPECT_EQ(PakGetc(f), 'i');
    EXPECT_EQ(PakClose(f), 0);
}

TEST(PakInterface, SearchVisitsArchiveMatchesInKeyOrderThenDisk)
{
    const auto dir = EnterTempDir("pak-search");
    // The third field sets a time, 7 or 9. b.png comes before a.png in the directory, yet the
    // search yields a.png first. a.txt is excluded by the pattern and snd\c.png by its folder.
    WriteBytes(
        dir / "main.pak",
        ArchiveBytes(
            {{"img\\b.png", "b", 7}, {"img\\a.png", "aa", 9}, {"img\\a.txt", ""}, {"snd\\c.png", ""}}));
    WriteBytes(dir / "img" / "disk.png", "d");
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("main.pak"));

    PakFindData data;
    PakFindHandle* handle = pak.FindFirst("img/*.PNG", &data);
    ASSERT_NE(handle, kInvalidPakFindHandle);
    std::vector<std::string> names{data.mFileName};
    // The first match, a.png, carries its time of 9 and its size of 2 bytes ("aa").
    EXPECT_EQ(data.mLastWriteTime, 9u);
    EXPECT_EQ(data.mFileSizeLow, 2u);
    while (pak.FindNext(handle, &data))
        names.push_back(data.mFileName);
    // Results run in key order, then disk matches follow. The ".PNG" pattern matches the
    // lower-case names on both sides.
    EXPECT_TRUE(pak.FindClose(handle));
    EXPECT_EQ(names, (std::vector<std::string>{"a.png", "b.png", "disk.png"}));

    // Without '*' the search goes to the disk at once.
    handle = pak.FindFirst("img\\a.png", &data);
    EXPECT_EQ(handle, kInvalidPakFindHandle);
    // img\a.png exists only in the archive, so the direct disk search above fails. This upper-case
    // folder name still finds the loose file.
    handle = pak.FindFirst("IMG\\disk.png", &data);
    ASSERT_NE(handle, kInvalidPakFindHandle);
    EXPECT_EQ(data.mFileName, "disk.png");
    pak.FindClose(handle);
}

TEST(PakInterface, NormalizePathFoldsSeparatorsCaseAndParentParts)
{
    const struct
    {
        const char* in;
        const char* key;
    } cases[] = {
        {"a/b\\c.txt", "A\\B\\C.TXT"}, {"a//b", "A\\B"},     {"a\\..\\b", "B"}, {"a\\b\\..\\..\\c", "C"},
        {"a\\b\\..", "A\\"},           {"..\\a", "..\\A"},   {"./a", "A"},      {"a\\.\\b", "A\\B"},
        {"a\\..b", "A\\..B"},          {"\u00e9", "\u00e9"},
    };
    // Keys are upper-cased with "\" separators, and doubled separators collapse. ".." removes the
    // part before it and is kept when there is none. "." parts vanish, and a name such as "..b"
    // stays a name. A trailing ".." leaves a trailing separator. The non-ASCII case passes through
    // unchanged.
    for (const auto& c : cases)
    {
        std::string key;
        NormalizePath(c.in, key);
        EXPECT_EQ(key, c.key) << c.in;
    }
}
