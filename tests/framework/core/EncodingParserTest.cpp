/*
 * Checks the character decoder on files, memory buffers and archive members. Each source is
 * opened, drained one character at a time by ReadAllChars, and judged by its text, failure flag,
 * error text and final line number. Fixture files hold one text in several encodings that must
 * decode alike. Byte tables cover marks, malformed sequences, surrogates and odd lengths. A
 * generated file larger than the read window checks that characters split across window edges
 * still come out whole.
 */
#include "framework/core/EncodingParser.h"
#include "framework/core/PakInterface.h"
#include "tests/framework/core/ArchiveBytes.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace sunny::test;

namespace
{
struct Result
{
    std::wstring text;
    bool failed = false;
    std::wstring error;
    // The line count once reading stops; it starts at 1 and rises with each '\n' read.
    int line = 0;
};

// GetChar returns false both at the end and on a bad byte, and only HasFailed tells the two apart.
// The text therefore holds everything decoded before a fault, for example "ab" before a truncated
// sequence.
Result ReadAllChars(EncodingParser& parser)
{
    Result r;
    wchar_t c;
    while (parser.GetChar(c))
        r.text.push_back(c);
    r.failed = parser.HasFailed();
    r.error = parser.GetErrorText();
    r.line = parser.GetCurrentLineNum();
    return r;
}

Result ReadBytes(const std::string& bytes)
{
    EncodingParser parser;
    parser.OpenMemory("memory", bytes);
    return ReadAllChars(parser);
}
} // namespace

TEST(EncodingParser, EveryEncodingOfOneTextGivesTheSameCharacters)
{
    const std::wstring plain = L"<note lang=\"fr\">Caf\u00e9 na\u00efve</note>\n";
    const std::wstring astral = L"<note>\U0001F600 \u00e9</note>\n";
    const struct
    {
        const char* file;
        // A reference is enough, because plain and astral outlive the table in the same scope.
        const std::wstring& expected;
    } cases[] = {
        {"latin1.xml", plain},          {"utf8-bom.xml", plain},     {"utf16le-bom.xml", plain},
        {"utf16be-bom.xml", plain},     {"astral-utf8.xml", astral}, {"astral-utf16le.xml", astral},
        {"astral-utf16be.xml", astral},
    };
    for (const auto& c : cases)
    {
        EncodingParser parser;
        ASSERT_TRUE(parser.OpenFile(FixturePath("framework/core/text/" + std::string(c.file)).string()))
            << c.file;
        const Result r = ReadAllChars(parser);
        EXPECT_FALSE(r.failed) << c.file;
        EXPECT_EQ(r.text, c.expected) << c.file;
        // Every fixture text ends in one '\n', so the line count after the last character is 2.
        EXPECT_EQ(r.line, 2) << c.file;
    }
}

TEST(EncodingParser, ByteSequencesTable)
{
    const struct
    {
        const char* what;
        std::string bytes;
        std::wstring text;
        bool failed;
    } cases[] = {
        {"only a UTF-16 mark", "\xFF\xFE", L"", false},
        {"UTF-8 without mark is Latin-1", "\xC3\xA9", L"\u00C3\u00A9", false},
        {"UTF-8 two bytes", "\xEF\xBB\xBF\xC3\xA9", L"\u00E9", false},
        {"UTF-8 four bytes kept whole", "\xEF\xBB\xBF\xF0\x9F\x98\x80!", L"\U0001F600!", false},
        {"UTF-8 beyond Unicode", "\xEF\xBB\xBF\xF8\x88\x80\x80\x80", L"\uFFFD", false},
        {"UTF-8 second mark kept", "\xEF\xBB\xBF\xEF\xBB\xBFx", L"\uFEFFx", false},
        {"overlong zero",
         "\xEF\xBB\xBF"
         "a\xC0\x80",
         L"a", true},
        {"overlong three bytes", "\xEF\xBB\xBF\xE0\x80\xAF", L"", true},
        {"ends inside a sequence",
         "\xEF\xBB\xBF"
         "ab\xE2\x82",
         L"ab", true},
        {"stray continuation byte", "\xEF\xBB\xBF\x80", L"", true},
        {"lead byte FE", "\xEF\xBB\xBF\xFE", L"", true},
        {"encoded surrogate", "\xEF\xBB\xBF\xED\xA0\x80", L"", true},
        {"UTF-16LE pair", std::string("\xFF\xFE\x3D\xD8\x00\xDE", 6), L"\U0001F600", false},
        {"UTF-16BE", std::string("\xFE\xFF\x00\x41\x00\xE9", 6), L"A\u00E9", false},
        {"UTF-16 lone surrogate", std::string("\xFF\xFE\x3D\xD8\x41\x00", 6), L"\uFFFDA", false},
        {"UTF-16 odd last byte", std::string("\xFF\xFE\x41\x00\x42", 5), L"A", false},
        {"carriage returns stay", "\r\r\nX", L"\r\r\nX", false},
    };
    for (const auto& c : cases)
    {
        const Result r = ReadBytes(c.bytes);
        EXPECT_EQ(r.text, c.text) << c.what;
        EXPECT_EQ(r.failed, c.failed) << c.what;
        // The error text is only checked for failing cases.
        if (c.failed)
        {
            EXPECT_EQ(r.error, L"Illegal Character") << c.what;
        }
    }
}

TEST(EncodingParser, ArchiveMemberBeginningWithCarriageReturnsKeepsThem)
{
    const auto dir = MakeTempDir("cr-member");
    // The archive is added by a relative name and members are opened by bare names, so the working
    // directory is moved into the temporary folder. Only main.pak is written there, so each name
    // must be read from the archive.
    std::filesystem::current_path(dir);
    WriteBytes(dir / "main.pak", ArchiveBytes({{"plain.txt", "\r\r\nX"},
                                               {"utf8.txt", "\xEF\xBB\xBF\r\nY"},
                                               {"short.txt", "\r"},
                                               {"utf16.txt", std::string("\xFF\xFE\r\0\n\0", 6)}}));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("main.pak"));
    const struct
    {
        const char* name;
        std::wstring text;
    } cases[] = {
        {"plain.txt", L"\r\r\nX"}, {"utf8.txt", L"\r\nY"}, {"short.txt", L"\r"}, {"utf16.txt", L"\r\n"}};
    for (const auto& c : cases)
    {
        EncodingParser parser;
        ASSERT_TRUE(parser.OpenFile(c.name));
        EXPECT_EQ(ReadAllChars(parser).text, c.text) << c.name;
    }
}

TEST(EncodingParser, LinesPutBackAndOpenFailure)
{
    EncodingParser parser;
    parser.OpenMemory("m", "a\nb\nc");
    wchar_t c;
    ASSERT_TRUE(parser.GetChar(c));
    // After the first character the count is still 1, because no '\n' has been read yet.
    EXPECT_EQ(parser.GetCurrentLineNum(), 1);
    // 'a' has already been taken, so the pushed-back 'z' comes next and 'a' never returns; the
    // remaining text is "\nb\nc".
    parser.PutChar(L'z');
    ASSERT_TRUE(parser.GetChar(c));
    EXPECT_EQ(c, L'z');
    const Result r = ReadAllChars(parser);
    EXPECT_EQ(r.text, L"\nb\nc");
    // Two '\n' were read, so the count ends at 3.
    EXPECT_EQ(r.line, 3);

    // A failed open sets the failure flag and names the path in the error text. It leaves the line
    // count at 0, and any read afterwards returns false.
    EncodingParser missing;
    EXPECT_FALSE(missing.OpenFile("no\\such\\file.xml"));
    EXPECT_TRUE(missing.HasFailed());
    EXPECT_EQ(missing.GetErrorText(), L"Unable to open file no\\such\\file.xml");
    EXPECT_EQ(missing.GetCurrentLineNum(), 0);
    EXPECT_FALSE(missing.GetChar(c));
}

// Files are read through a window of 64 KB: characters whose bytes straddle its edge come out whole.
TEST(EncodingParser, CharactersAcrossTheReadWindowStayWhole)
{
    // Every three passes add 13 UTF-8 bytes: 2 for é, 4 for the emoji, 1 for '\n', 1+1+3 for "ab€"
    // and 1 for 'x'. The 10,000 rounds give 130,000 bytes plus the mark, about twice the 64 KB
    // window.
    std::wstring text;
    for (int i = 0; i < 30000; ++i)
        text += (i % 3 == 0) ? L"\u00e9\U0001F600\n" : (i % 3 == 1) ? L"ab\u20AC" : L"x";
    // Both outputs begin with a mark, since the byte table shows that unmarked UTF-8 is read as
    // Latin-1.
    std::string utf8 = "\xEF\xBB\xBF";
    std::string utf16 = "\xFF\xFE";
    for (const wchar_t c : text)
    {
        // Each wchar_t is taken as one whole code point, so U+1F600 is a single element of text
        // and goes to the four-byte branch.
        const auto v = static_cast<std::uint32_t>(c);
        if (v < 0x80)
            utf8 += static_cast<char>(v);
        else if (v < 0x800)
            utf8 += {static_cast<char>(0xC0 | (v >> 6)), static_cast<char>(0x80 | (v & 0x3F))};
        else if (v < 0x10000)
            utf8 += {static_cast<char>(0xE0 | (v >> 12)), static_cast<char>(0x80 | ((v >> 6) & 0x3F)),
                     static_cast<char>(0x80 | (v & 0x3F))};
        else
            utf8 += {static_cast<char>(0xF0 | (v >> 18)), static_cast<char>(0x80 | ((v >> 12) & 0x3F)),
                     static_cast<char>(0x80 | ((v >> 6) & 0x3F)), static_cast<char>(0x80 | (v & 0x3F))};
        // Appends one 16-bit unit with its low byte first.
        const auto unit = [&utf16](std::uint32_t u) {
            utf16 += {static_cast<char>(u & 0xFF), static_cast<char>(u >> 8)};
        };
        if (v < 0x10000)
            unit(v);
        else
        {
            // Characters above 16 bits become a surrogate pair. For 0x1F600, subtracting 0x10000
            // gives 0xF600; shifting right by 10 gives 0x3D, so the first unit is 0xD83D. The low
            // 10 bits are 0x200, so the second unit is 0xDE00.
            unit(0xD800 + ((v - 0x10000) >> 10));
            unit(0xDC00 + ((v - 0x10000) & 0x3FF));
        }
    }
    const auto dir = MakeTempDir("window");
    WriteBytes(dir / "utf8.txt", utf8);
    WriteBytes(dir / "utf16.txt", utf16);
    // This guarantees the UTF-8 file spans more than one window; the UTF-16 file is larger still.
    ASSERT_GT(utf8.size(), 65536u);
    for (const char* name : {"utf8.txt", "utf16.txt"})
    {
        EncodingParser parser;
        ASSERT_TRUE(parser.OpenFile((dir / name).string())) << name;
        const Result r = ReadAllChars(parser);
        EXPECT_FALSE(r.failed) << name;
        EXPECT_TRUE(r.text == text) << name; // not EXPECT_EQ: a mismatch would print 100,000 characters
        // The text holds 10,000 '\n' characters, so the count ends at 10001.
        EXPECT_EQ(r.line, 10001) << name;
    }
}
