/*
 * Checks the run options. Input-script lines become timed window messages that a runner hands out
 * by tick, and bad lines are refused with their line number. Key names map to virtual-key codes.
 * Headless, clock, tick-limit, screenshot and input settings are read from the environment, and
 * unusable tick limits are refused with a message.
 */
#include "platform/system/RunOptions.h"
#include "platform/window/VirtualKeys.h"

#include <gtest/gtest.h>

#include <cstdlib>

using namespace platform;

TEST(InputScript, EventsBecomeWindowInputAtTheirTicks)
{
    const char* script = "# a comment line\n"
                         "5 move 100 200\n"
                         "\n"
                         "3 down 10 20 right   # trailing comment\n"
                         "3 up 10 20 right\n"
                         "7 click 512 384\n"
                         "8 key return\n"
                         "8 key F5\n"
                         "9 text h\xc3\xa9!\n"
                         "10 keydown control\n" // a chord: Ctrl+Alt+Enter
                         "10 keydown menu\n"
                         "10 key return\n"
                         "11 keyup menu\n"
                         "11 keyup control\n"
                         "12 close\n";
    std::vector<ScriptedInput> events;
    std::string error;
    // Parsed events come out ordered by tick, with lines of the same tick kept in script order:
    // the tick-3 lines come first although the tick-5 line precedes them.
    ASSERT_TRUE(ParseInputScript(script, events, &error)) << error;
    struct Expected
    {
        uint32_t tick, message;
        uintptr_t wParam;
        int x, y;
    };
    // A click becomes a left down and up at one point. The down carries wParam 1 for the left
    // button, and the right-button down carries 2. A key becomes down, a WM_CHAR where one is
    // produced (Return gives 13), then up, and F5 is VK_F1 + 4. Text gives one WM_CHAR per
    // character, so the two-byte accented letter yields 0xE9.
    const Expected expected[] = {
        {3, WM_RBUTTONDOWN, 2, 10, 20},
        {3, WM_RBUTTONUP, 0, 10, 20},
        {5, WM_MOUSEMOVE, 0, 100, 200},
        {7, WM_LBUTTONDOWN, 1, 512, 384},
        {8, WM_LBUTTONUP, 0, 512, 384},
        {8, WM_KEYDOWN, VK_RETURN, 0, 0},
        {8, WM_CHAR, 13, 0, 0},
        {8, WM_KEYUP, VK_RETURN, 0, 0},
        {8, WM_KEYDOWN, VK_F1 + 4, 0, 0},
        {8, WM_KEYUP, VK_F1 + 4, 0, 0},
        {9, WM_CHAR, 'h', 0, 0},
        {9, WM_CHAR, 0xE9, 0, 0},
        {9, WM_CHAR, '!', 0, 0},
        {10, WM_KEYDOWN, VK_CONTROL, 0, 0},
        {10, WM_SYSKEYDOWN, VK_MENU, 0, 0}, // while Alt is held keys are system keys, without characters
        {10, WM_SYSKEYDOWN, VK_RETURN, 0, 0},
        {10, WM_SYSKEYUP, VK_RETURN, 0, 0},
        {11, WM_SYSKEYUP, VK_MENU, 0, 0},
        {11, WM_KEYUP, VK_CONTROL, 0, 0},
        {12, WM_CLOSE, 0, 0, 0},
    };
    ASSERT_EQ(events.size(), std::size(expected));
    for (size_t i = 0; i < events.size(); ++i)
    {
        SCOPED_TRACE(i);
        EXPECT_EQ(events[i].tick, expected[i].tick);
        EXPECT_EQ(events[i].record.message, expected[i].message);
        EXPECT_EQ(events[i].record.wParam, expected[i].wParam);
        // Point coordinates are unpacked from lParam; messages without a point expect 0,0.
        EXPECT_EQ(PointParamX(events[i].record.lParam), expected[i].x);
        EXPECT_EQ(PointParamY(events[i].record.lParam), expected[i].y);
    }

    // After tick 2 `due` is empty, after tick 5 it holds the 3 events up to tick 5, and after tick
    // 100 it holds every event, at which point the runner reports Done.
    InputScript runner(events);
    std::vector<InputRecord> due;
    runner.TakeDue(2, due);
    EXPECT_TRUE(due.empty());
    runner.TakeDue(5, due);
    EXPECT_EQ(due.size(), 3u);
    runner.TakeDue(100, due);
    EXPECT_EQ(due.size(), events.size());
    EXPECT_TRUE(runner.Done());
}

TEST(InputScript, BadLinesAreRefusedWithTheirLineNumber)
{
    // The bad lines cover a non-numeric or negative tick, an unknown verb, and missing, extra or
    // non-numeric arguments. They also cover an unknown button or key name and a coordinate too
    // large (40000).
    const char* bad[] = {"x move 1 2",      "-1 move 1 2",     "1 jump",       "1 move 1",      "1 move a b",
                         "1 down 1 2 side", "1 key NOSUCHKEY", "1 key",        "1 keydown",     "1 keyup A B",
                         "1 text",          "1 close now",     "1 move 1 2 3", "1 move 40000 2"};
    for (const char* line : bad)
    {
        SCOPED_TRACE(line);
        // Starts with one entry so the test can see that a failed parse leaves the output as it
        // was.
        std::vector<ScriptedInput> events{{1, {}}};
        std::string error;
        EXPECT_FALSE(ParseInputScript(std::string("0 move 1 1\n") + line + "\n", events, &error));
        EXPECT_NE(error.find("line 2"), std::string::npos) << error;
        EXPECT_EQ(events.size(), 1u); // untouched
    }
}

TEST(VirtualKeys, NamesMapToCodes)
{
    // Names match in either case. Letters and digits give their uppercase character codes,
    // function keys stop at F12, and an unknown or empty name gives 0.
    const std::pair<const char*, int> table[] = {{"RETURN", VK_RETURN},
                                                 {"escape", VK_ESCAPE},
                                                 {"BACK", VK_BACK},
                                                 {"LEFT", VK_LEFT},
                                                 {"a", 'A'},
                                                 {"7", '7'},
                                                 {"F12", VK_F12},
                                                 {"F13", 0},
                                                 {"F1x", 0},
                                                 {"NUMPAD3", VK_NUMPAD0 + 3},
                                                 {"", 0}};
    for (const auto& [name, code] : table)
        EXPECT_EQ(VirtualKeyFromName(name), code) << name;
}

TEST(RunOptions, ReadFromTheEnvironment)
{
    setenv("SUNNY_HEADLESS", "1", 1);
    setenv("SUNNY_MANUAL_CLOCK", "1", 1);
    setenv("SUNNY_EXIT_AFTER_TICKS", "250", 1);
    setenv("SUNNY_SCREENSHOT_DIR", "/tmp/shots", 1);
    setenv("SUNNY_SCREENSHOT_EVERY", "50x", 1); // not a number: no interval
    setenv("SUNNY_INPUT", "script.txt", 1);
    const RunOptions options = RunOptions::FromEnvironment();
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.manualClock);
    EXPECT_EQ(options.exitAfterTicks, 250);
    EXPECT_EQ(options.screenshotDir, "/tmp/shots");
    EXPECT_EQ(options.screenshotEvery, 0);
    EXPECT_EQ(options.inputFile, "script.txt");
    std::string error;
    // With only valid values the error string stays empty: the non-numeric interval is dropped
    // without an error.
    RunOptions::FromEnvironment(&error);
    EXPECT_EQ(error, "");
}

// A tick limit the run could never reach is refused with a message, never silently dropped.
TEST(RunOptions, AnUnusableTickLimitIsRefused)
{
    // A negative value, one too large for 64 bits, one past the largest 32-bit value, trailing
    // space, or words each give -1 and an error quoting the text.
    for (const char* text : {"-5", "12345678901234567890", "2147483648", "10 ", "ten"})
    {
        SCOPED_TRACE(text);
        setenv("SUNNY_EXIT_AFTER_TICKS", text, 1);
        std::string error;
        EXPECT_EQ(RunOptions::FromEnvironment(&error).exitAfterTicks, -1);
        EXPECT_NE(error.find(std::string("\"") + text + "\""), std::string::npos) << error;
    }
    // The largest 32-bit signed value is still accepted, with no error.
    setenv("SUNNY_EXIT_AFTER_TICKS", "2147483647", 1);
    std::string error;
    EXPECT_EQ(RunOptions::FromEnvironment(&error).exitAfterTicks, 2147483647);
    EXPECT_EQ(error, "");
    unsetenv("SUNNY_EXIT_AFTER_TICKS");
}
