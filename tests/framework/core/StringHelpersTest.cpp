/*
 * Tests the string helpers. The narrow and wide printf-style formatters are checked against
 * snprintf, their wide and narrow argument rules, their stack buffer, their doubling heap buffer,
 * and the cut at the largest buffer. The tests also cover Latin-1 and UTF-8 conversions, case and
 * trimming, and integer and decimal parsing. Thousands grouping, XML entity decoding, ReplaceAll
 * and the DirectX error texts are checked last.
 */
#include "framework/core/StringHelpers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdio>

namespace
{
// Forwards the variable arguments to the va_list form, which reports the heap buffer size it used
// in heapSize, or 0 when the stack buffer sufficed.
std::string NarrowWithStats(int* heapSize, const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = VFormatString(format, args, heapSize);
    va_end(args);
    return result;
}

std::wstring WideWithStats(int* heapSize, const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring result = VFormatWideString(format, args, heapSize);
    va_end(args);
    return result;
}
} // namespace

// Our formatter agrees with the C library's narrow printf on the conversions both know.
TEST(FormatStringTest, AgreesWithSnprintf)
{
// Formats once with snprintf as the reference, then checks both formatters. L"" fmt joins the
// literals into a wide copy of the same format.
#define SUNNY_CHECK_FORMAT(fmt, ...)                                                                         \
    do                                                                                                       \
    {                                                                                                        \
        char expected[256];                                                                                  \
        std::snprintf(expected, sizeof expected, fmt, __VA_ARGS__);                                          \
        EXPECT_EQ(FormatString(fmt, __VA_ARGS__), expected) << fmt;                                          \
        EXPECT_EQ(FormatWideString(L"" fmt, __VA_ARGS__), StringToWString(expected)) << fmt;                 \
    } while (0)
    SUNNY_CHECK_FORMAT("%d|%i|%5d|%-5d|%05d|%+d|% d", 42, -7, 42, 42, -42, 3, 3);
    SUNNY_CHECK_FORMAT("%d %d %.3d %.0d|%3.0d", INT_MIN, INT_MAX, 7, 0, 0);
    SUNNY_CHECK_FORMAT("%u %x %X %#x %#X %08x %o %#o", 4000000000u, 0xbeefu, 0xbeefu, 255u, 255u, 0xabu, 8u,
                       8u);
    // The length modifiers narrow as snprintf does: 70000 is printed as a short and 300 as a char.
    SUNNY_CHECK_FORMAT("%hd %hu %hhd %ld %lld %zu %llx", 70000, 70000, 300, -5L, -1234567890123LL, size_t(99),
                       0xFFFFFFFFFFULL);
    SUNNY_CHECK_FORMAT("%f %.2f %10.3f %-10.1f| %e %g %g %G %.3g", 3.14159, 2.005, -1.5, 2.25, 12345.678,
                       0.0001, 1e20, 1e-10, 1234.5);
    SUNNY_CHECK_FORMAT("%*d|%-*d|%.*f|%*.*f", 6, 12, 6, 12, 2, 1.23456, 8, 1, 9.87);
    SUNNY_CHECK_FORMAT("[%c%c] %5c|%-3c|", 'o', 'k', 'x', 'y');
    SUNNY_CHECK_FORMAT("%% %d%%", 50);
#undef SUNNY_CHECK_FORMAT
    EXPECT_EQ(FormatString("%s|%8s|%-8s|%.2s", "abc", "abc", "abc", "abc"), "abc|     abc|abc     |ab");
    const char* volatile none = nullptr;
    // A null %s argument prints "(null)".
    EXPECT_EQ(FormatString("%s", none), "(null)");
    // %Lf takes a long double, and the wide formatter also accepts the I64 size prefix.
    EXPECT_EQ(FormatString("%Lf", 1.5L), "1.500000");
    EXPECT_EQ(FormatWideString(L"%I64d", -9000000000LL), L"-9000000000");
}

TEST(FormatStringTest, WideFormatTakesWideStringsForS)
{
    // In a wide format, %s takes wide strings and is padded and cut like the narrow form.
    EXPECT_EQ(FormatWideString(L"%s_%d", L"station", 3), L"station_3");
    EXPECT_EQ(FormatWideString(L"[%6s|%-4s|%.1s]", L"ab", L"c", L"xyz"), L"[    ab|c   |x]");
    EXPECT_EQ(FormatWideString(L"%s", L"\x263A caf\xE9"), L"\x263A caf\xE9");
    // %hs and %S take narrow strings in a wide format.
    EXPECT_EQ(FormatWideString(L"%hs+%S", "narrow", "also"), L"narrow+also");
    EXPECT_EQ(FormatWideString(L"%c%c", L'\xE9', 0x263A), L"\xE9\x263A");
    // A narrow format takes wide text with %ls, narrowed to Latin-1.
    EXPECT_EQ(FormatString("%ls/%S", L"caf\xE9", L"\x263Ax"), "caf\xE9/?x");
    // Unknown conversions are written as they stand; %n writes nothing.
    int untouched = 17;
    // A lone % at the end is kept as it stands.
    EXPECT_EQ(FormatWideString(L"a%qb%nc%", &untouched), L"a%qbc%");
    EXPECT_EQ(untouched, 17);
}

// The stack buffer holds 160 characters; one more needs one heap pass of 320, and longer texts
// need several passes, each over a fresh copy of the argument list.
TEST(FormatStringTest, StackBoundaryAndDoublingHeap)
{
    struct Case
    {
        size_t length;
        int heapSize;
    };
    // Up to 160 characters need no heap. Beyond that the heap buffer starts at 320 and doubles
    // until the text fits: 321 gives 640, 700 gives 1280, and 5000 gives 5120.
    const Case cases[] = {{0, 0},     {159, 0},   {160, 0},    {161, 320},
                          {320, 320}, {321, 640}, {700, 1280}, {5000, 5120}};
    for (const Case& c : cases)
    {
        const std::string text(c.length, 'n');
        const std::wstring wide(c.length, L'w');
        int heap = -1;
        EXPECT_EQ(NarrowWithStats(&heap, "%s", text.c_str()), text);
        EXPECT_EQ(heap, c.heapSize) << c.length;
        heap = -1;
        // Several arguments, so that a reused (consumed) list would show.
        const std::wstring expected = wide + L"|7|x";
        EXPECT_EQ(WideWithStats(&heap, L"%s|%d|%s", wide.c_str(), 7, L"x"), expected);
        // The wide text is 4 characters longer ("|7|x"), so its expected size is recomputed. For
        // example, 159 + 4 = 163 needs 320.
        int expectedHeap = expected.size() <= 160 ? 0 : 320;
        while (expectedHeap != 0 && size_t(expectedHeap) < expected.size())
            expectedHeap *= 2;
        EXPECT_EQ(heap, expectedHeap) << c.length;
    }
}

TEST(FormatStringTest, TextBeyondTheLargestBufferIsCut)
{
    // 1,400,000 characters pass the largest buffer of 1310720 (320 doubled 12 times), so both the
    // heap size and the output stop there.
    const std::wstring huge(1400000, L'z');
    int heap = 0;
    const std::wstring result = WideWithStats(&heap, L"%s", huge.c_str());
    EXPECT_EQ(heap, 1310720);
    EXPECT_EQ(result.size(), 1310720u);

    // A huge width is padding, cut at the same limit (and only counted beyond it).
    const std::string padded = NarrowWithStats(&heap, "%*d|", 2000000000, 5);
    EXPECT_EQ(padded.size(), 1310720u);
    EXPECT_EQ(padded.find_first_not_of(' '), std::string::npos);
}

TEST(StringHelpersTest, NarrowWideAndUtf8Conversions)
{
    // Narrow and wide conversions map each byte to one unit. A unit above 0xFF becomes '?'.
    EXPECT_EQ(StringToWString("\xE9t\xE9"), L"\xE9t\xE9");
    EXPECT_EQ(WStringToString(L"caf\xE9"), "caf\xE9"); // Latin-1, not the C locale
    EXPECT_EQ(WStringToString(L"a\x20AC"
                              L"b"),
              "a?b");
    EXPECT_EQ(WStringToString(L""), "");

    const std::wstring mixed = L"a\xE9\x20AC\x1F600";
    // Characters take one to four UTF-8 bytes, and decoding the encoded text gives the original
    // back.
    EXPECT_EQ(WStringToUtf8(mixed), "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80");
    EXPECT_EQ(Utf8ToWString(WStringToUtf8(mixed)), mixed);
    // Broken input: a stray continuation byte, an overlong form, a truncated sequence.
    EXPECT_EQ(Utf8ToWString("a\x80"
                            "b\xC0\xAF"
                            "c\xE2\x82"),
              L"a\xFFFD"
              L"b\xFFFD\xFFFD"
              L"c\xFFFD");
}

TEST(StringHelpersTest, CaseAndTrim)
{
    // The upper-case mapping covers letters beyond ASCII, and \xFF maps outside the single-byte
    // range to \x178. \xF7 is unchanged. The narrow lower-case conversion leaves \xC9 as it is.
    EXPECT_EQ(WStringToUpper(L"abc xyz \xE9\xFF\xF7"), L"ABC XYZ \xC9\x178\xF7");
    EXPECT_EQ(StringToLower("MiXeD \xC9"), "mixed \xC9");
    // Space, tab, CR, LF, VT and FF are trimmed from both ends, and text made only of them becomes
    // empty.
    EXPECT_EQ(TrimString(" \t\r\n value x \v\f"), "value x");
    EXPECT_EQ(TrimString(" \t "), "");
}

TEST(StringHelpersTest, ParseIntTable)
{
    struct Case
    {
        const char* text;
        bool ok;
        int value;
    };
    // Parsing takes leading digits. Hex applies only without a sign, and a leading space is not
    // skipped. Only empty text fails. Overflow wraps modulo 2^32: 4294967296 gives 0, and
    // 99999999999 - 23 * 4294967296 = 1215752191.
    const Case cases[] = {
        {"0x1f", true, 31},
        {"0X1F", true, 31},
        {"12ab", true, 12},
        {"", false, 0},
        {"-42", true, -42},
        {"-", true, 0},
        {"-0x10", true, 0},
        {"x10", true, 0},
        {"0x", true, 0},
        {"007", true, 7},
        {"1x5", true, 1},
        {"2147483647", true, INT_MAX},
        {"-2147483648", true, INT_MIN},
        {"4294967296", true, 0},
        {"99999999999", true, 1215752191},
        {"0xFFFFFFFF", true, -1},
        {" 5", true, 0},
    };
    for (const Case& c : cases)
    {
        // The value is preset to 12345 so that an overwrite shows. Even the failing case writes 0.
        int value = 12345;
        EXPECT_EQ(ParseInt(c.text, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        value = 12345;
        const std::wstring wide = StringToWString(c.text);
        EXPECT_EQ(ParseWideInt(wide, value), c.ok) << c.text;
        EXPECT_EQ(value, c.value) << c.text;
        EXPECT_EQ(WideToInt(wide), c.value) << c.text;
    }
}

TEST(StringHelpersTest, ParseWideDoubleTable)
{
    struct Case
    {
        const wchar_t* text;
        bool ok;
        double value;
    };
    // Accepted text is an optional sign, digits and at most one dot. An exponent, a second dot,
    // trailing characters, a leading space or empty text fail and store 0.
    const Case cases[] = {
        {L"3.25", true, 3.25},     {L"-.5", true, -0.5},   {L"5.", true, 5.0},  {L".5", true, 0.5},
        {L"1e3", false, 0.0},      {L"1.2.3", false, 0.0}, {L"", false, 0.0},   {L"12", true, 12.0},
        {L"-7.125", true, -7.125}, {L"1.5x", false, 0.0},  {L" 1", false, 0.0},
    };
    for (const Case& c : cases)
    {
        double value = 99.0;
        EXPECT_EQ(ParseWideDouble(c.text, value), c.ok) << c.text;
        EXPECT_DOUBLE_EQ(value, c.value) << c.text;
    }
}

TEST(StringHelpersTest, FormatThousandsTable)
{
    struct Case
    {
        int value;
        const wchar_t* text;
    };
    // Commas go every three digits after a minus sign. INT_MIN is formatted in full without
    // overflowing.
    const Case cases[] = {{0, L"0"},
                          {999, L"999"},
                          {1000, L"1,000"},
                          {1200005, L"1,200,005"},
                          {-5, L"-5"},
                          {-1234567, L"-1,234,567"},
                          {INT_MAX, L"2,147,483,647"},
                          {INT_MIN, L"-2,147,483,648"}};
    for (const Case& c : cases)
        EXPECT_EQ(FormatThousands(c.value), c.text) << c.value;
}

TEST(StringHelpersTest, DecodeXmlEntitiesTable)
{
    struct Case
    {
        const wchar_t* in;
        const wchar_t* out;
    };
    // Known names decode without regard to case. An unknown name, and even "&#65;", becomes "&".
    // Text with no ";" is kept, and an "&" followed by a space stays literal.
    const Case cases[] = {
        {L"&lt;&amp;&amp;", L"<&&"},
        {L"a&foo;b", L"a&b"},
        {L"x & y", L"x & y"},
        {L"&quot;&apos;&gt;&nbsp;&cr;", L"\"'> \n"},
        {L"&#65;", L"&"},
        {L"&AMP;", L"&"},
        {L"&lt", L"&lt"},
        {L"&&lt;", L"&"}, // the first "&" takes the name "&lt"
    };
    for (const Case& c : cases)
        EXPECT_EQ(DecodeXmlEntities(c.in), c.out) << c.in;
}

TEST(StringHelpersTest, ReplaceAllAndErrorTexts)
{
    // Inserted text is not searched again, so "aaa" becomes six a's. An empty pattern leaves the
    // text unchanged.
    EXPECT_EQ(ReplaceAll(std::wstring(L"hi [player], [player]!"), L"[player]", L"Ann"), L"hi Ann, Ann!");
    EXPECT_EQ(ReplaceAll(std::string("aaa"), "a", "aa"), "aaaaaa");
    EXPECT_EQ(ReplaceAll(std::string("abc"), "", "x"), "abc");

    // Known codes give a sentence or a constant name, and an unknown code gives its value in
    // lower-case hex.
    EXPECT_EQ(DirectXErrorText(0), "No error occurred.");
    EXPECT_EQ(DirectXErrorText(int32_t(0x88760868u)),
              "The device is lost and cannot be restored at the current time, so rendering is not possible.");
    EXPECT_EQ(DirectXErrorText(int32_t(0x80070057u)),
              "An invalid parameter was passed to the returning function ");
    EXPECT_EQ(DirectXErrorText(int32_t(0x887800AAu)), "DSERR_UNINITIALIZED");
    EXPECT_EQ(DirectXErrorText(int32_t(0x8876ABCDu)), "8876abcd");
}
