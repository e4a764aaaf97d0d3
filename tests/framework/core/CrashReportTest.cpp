/*
 * Tests the crash report text: the header built from a crash context, symbol lookup that rewrites
 * section:offset addresses using map-file text, and the fixed-buffer writer, which cuts text short
 * instead of writing past its end.
 */
#include "framework/core/CrashReport.h"

#include <gtest/gtest.h>

TEST(CrashReportTest, HeaderLinesNameTheExceptionOrCallItUnknown)
{
    CrashContext context;
    context.code = kAccessViolation;
    context.address = 0x401000;
    context.threadId = 0x1F;
    context.modulePath = "/opt/game/sunny-harbor";
    context.section = 1;
    context.offset = 0x1234;
    context.stackText = "stack\r\n";
    // The header shows the address as eight hex digits and the thread id in hex without padding.
    // It names the module by file name only and gives the logical address as four and eight hex
    // digits. A blank line separates the header, the stack text and the system text.
    const std::string report = BuildCrashReport(context, "System\r\n", "");
    EXPECT_EQ(report, "Exception: Access Violation (code 0xc0000005) at address 00401000 in thread 1F\r\n"
                      "Module: sunny-harbor\r\n"
                      "Logical Address: 0001:00001234\r\n"
                      "\r\n"
                      "stack\r\n"
                      "\r\n"
                      "System\r\n");
    // The title built from the context matches the title parsed back out of the finished report.
    EXPECT_EQ(GetCrashErrorTitle(context), "Exception at 0001:00001234");
    EXPECT_EQ(GetCrashErrorTitleFromReport(report), "Exception at 0001:00001234");

    // An unlisted code gives "Unknown exception:"; the last argument's text is placed after a line
    // break.
    context.code = 0x12345678;
    EXPECT_EQ(BuildCrashReport(context, "", "App").substr(0, 48),
              "Unknown exception: (code 0x12345678) at address ");
    EXPECT_NE(BuildCrashReport(context, "", "App").find("\r\nApp"), std::string::npos);
}

TEST(CrashReportTest, MapFileNamesAddressesAndSourceLines)
{
    // Public symbols (section:offset at column 1, name at column 21), then a line-number block of
    // 80-character lines; the last, shorter line of the block contributes nothing.
    const std::string mapText =
        " 0001:00000000       _main                      00401000 f   main.obj\n"
        " 0001:00000100       ?Update@@YAXXZ             00401100 f   game.obj\n"
        " 0001:00001000       _end                       00402000     end.obj\n"
        "\n"
        "Line numbers for .\\Release\\game.obj(C:\\src\\game.cpp) segment .text\n"
        "\n"
        "    10 0001:00000100    11 0001:00000108    12 0001:00000110    13 0001:00000118\n"
        "    14 0001:00000120    15 0001:00000128    16 0001:00000130    17 0001:0000013\n";
    // Confirms that a full line-number line is exactly 80 characters, the length the lookup takes
    // in.
    ASSERT_EQ(std::string("    10 0001:00000100    11 0001:00000108    12 0001:00000110    13 0001:00000118")
                  .size(),
              80u);

    struct Case
    {
        const char* report;
        const char* expected;
    };
    const Case cases[] = {
        {"at 0001:00000000.", "at _main."},
        {"at 0001:00000004.", "at _main+0x4."},
        {"at 0001:0000010A.", "at ?Update@@YAXXZ+0xA\r\n    C:\\src\\game.cpp line 11 +0x2."},
        {"at 0001:00000130.",
         "at ?Update@@YAXXZ+0x30."},                // its line entry sits on the skipped 79-character line
        {"at 0002:00000004.", "at 0002:00000004."}, // no entry in that section
        {"at 0001:00009999.", "at 0001:00009999."}, // beyond the last symbol and line
    };
    for (const Case& c : cases)
    {
        std::string report = c.report;
        SymbolizeFromMapText(report, mapText);
        EXPECT_EQ(report, c.expected);
    }

    std::string untouched = "at 0001:00000004.";
    // Text that holds no map lines leaves the report unchanged.
    SymbolizeFromMapText(untouched, "not a map\n");
    EXPECT_EQ(untouched, "at 0001:00000004.");
}

TEST(CrashReportTest, FixedBufferCutsInsteadOfOverrunning)
{
    char buffer[8];
    CrashText text(buffer, sizeof buffer);
    // Eight bytes hold seven characters plus the terminator. "abc" fits, 0xBEEF padded to six
    // digits as "00BEEF" is cut after "00BE", and the decimal finds no room.
    text.Append("abc").AppendHex(0xBEEF, 6).AppendDec(-12);
    EXPECT_STREQ(text.Text(), "abc00BE");
    EXPECT_EQ(text.Length(), 7u);

    char wide[64];
    CrashText numbers(wide, sizeof wide);
    // With false as the third argument the hex digits are lowercase, and a width of 1 still prints
    // all eight digits; INT64_MIN prints in full.
    numbers.AppendHex(0xc0000005, 1, false).Append(" ").AppendDec(INT64_MIN).Append(" ").AppendHex(0, 4);
    EXPECT_STREQ(numbers.Text(), "c0000005 -9223372036854775808 0000");
}
