/*
 * Checks that a NumericalTextWidget moves its shown number toward a watched int32_t by at most
 * step per Update and formats it with a printf-style format. The rows cover counting up and down,
 * a step of 0 that jumps straight to the target, a %s format that falls back to the plain number,
 * and both int limits without overflow. Once the target is reached, a further Update leaves
 * changed false.
 */
#include "ui/widgets/NumericalTextWidget.h"
#include "tests/ui/WidgetTestSupport.h"

#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

TEST(NumericalTextWidgetTest, CountsTowardTheWatchedValue)
{
    TestHost host;
    SetWidgetHost(&host);
    struct Row
    {
        int from, to, step;
        const wchar_t* format;
        std::vector<std::wstring> shown; // text after each tick
    } rows[] = {
        {0, 25, 10, L"%d", {L"10", L"20", L"25", L"25"}},
        {25, 0, 10, L"%d", {L"15", L"5", L"0"}},
        {3, 900, 0, L"$%05d", {L"$00900", L"$00900"}},
        {7, 8, 10, L"%s", {L"8"}}, // a format that would read a string shows the plain number
        {INT_MIN, INT_MAX, 0, L"%d", {L"2147483647"}},
        {INT_MAX, INT_MIN, 2147483647, L"%d", {L"0", L"-2147483647", L"-2147483648"}},
    };
    for (const Row& row : rows)
    {
        int32_t value = row.from;
        NumericalTextWidget widget(0, 0, -1, L"score", row.format, &value, row.step);
        EXPECT_EQ(widget.shown, row.from);
        value = row.to;
        for (const std::wstring& expected : row.shown)
        {
            widget.Update();
            EXPECT_EQ(widget.text, expected) << row.from << " -> " << row.to;
        }
        widget.Update();
        EXPECT_FALSE(widget.changed);
    }
    SetWidgetHost(nullptr);
}
