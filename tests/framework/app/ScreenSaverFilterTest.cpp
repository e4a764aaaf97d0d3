/*
 * Checks how ScreenSaverFilter sorts input records into Close, Eat or Pass verdicts. The first
 * test checks one record at a time against a fresh filter, with and without a preview. The second
 * runs a series of mouse moves through one filter whose state carries from call to call.
 */
#include "framework/app/ScreenSaverFilter.h"

#include <gtest/gtest.h>

using namespace platform;
using Verdict = ScreenSaverFilter::Verdict;

namespace
{
// Fills the InputRecord in the order window, message, wParam, lParam; the window defaults to the
// main one.
InputRecord Record(uint32_t message, uintptr_t wParam = 0, intptr_t lParam = 0, uint32_t window = WINDOW_MAIN)
{
    return {window, message, wParam, lParam};
}
} // namespace

TEST(ScreenSaverFilter, WhatEndsTheScreensaverAndWhatAPreviewSwallows)
{
    const struct
    {
        const char* what;
        InputRecord record;
        bool preview;
        Verdict verdict;
    } cases[] = {
        {"key", Record(WM_KEYDOWN, 'A'), false, Verdict::Close},
        {"key in a preview", Record(WM_KEYDOWN, 'A'), true, Verdict::Eat},
        {"right button", Record(WM_RBUTTONDOWN), false, Verdict::Close},
        {"middle button in a preview", Record(WM_MBUTTONDOWN), true, Verdict::Eat},
        {"activation lost", Record(WM_ACTIVATEAPP, 0), false, Verdict::Close},
        {"activation gained", Record(WM_ACTIVATEAPP, 1), false, Verdict::Pass},
        {"move in a preview", Record(WM_MOUSEMOVE, 0, MakePointParam(5, 5)), true, Verdict::Eat},
        {"close of the invisible window", Record(WM_CLOSE, 0, 0, WINDOW_INVISIBLE), false, Verdict::Pass},
        {"timer", Record(WM_TIMER, 100), false, Verdict::Pass},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // A fresh filter for each case keeps state from one case, such as counted moves, out of
        // the next.
        ScreenSaverFilter filter;
        EXPECT_EQ(filter.Filter(c.record, c.preview), c.verdict);
    }
}

TEST(ScreenSaverFilter, TheFourthMoveToANewPlaceClosesOnceAndLaterRecordsPass)
{
    ScreenSaverFilter filter;
    // As the test name counts them, the new places are 10, 20, 30 and then 40 as the fourth; the
    // repeated 20 adds nothing, so all four records here are eaten.
    const int xs[] = {10, 20, 20, 30}; // the third record does not move
    for (const int x : xs)
        EXPECT_EQ(filter.Filter(Record(WM_MOUSEMOVE, 0, MakePointParam(x, 5)), false), Verdict::Eat);
    EXPECT_EQ(filter.Filter(Record(WM_MOUSEMOVE, 0, MakePointParam(40, 5)), false), Verdict::Close);
    // Closing: the close it posts and whatever follows go through untouched.
    EXPECT_EQ(filter.Filter(Record(WM_CLOSE), false), Verdict::Pass);
    // Once the filter has said Close, even a key, which would otherwise close, passes.
    EXPECT_EQ(filter.Filter(Record(WM_KEYDOWN, 'A'), false), Verdict::Pass);
}
