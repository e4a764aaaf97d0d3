/*
 * Decides for each window record whether it passes, is dropped or ends the screensaver. Once a
 * close is given, mClosing makes every later record pass. Pointer moves are counted only when the
 * point differs from the last one, which RememberPointer can seed beforehand.
 */
#include "framework/app/ScreenSaverFilter.h"

using namespace platform;

ScreenSaverFilter::Verdict ScreenSaverFilter::Filter(const InputRecord& record, bool preview)
{
    if (mClosing)
        return Verdict::Pass;
    switch (record.message)
    {
    case WM_ACTIVATEAPP:
        // A nonzero wParam is an activation; only losing it closes.
        return record.wParam != 0 ? Verdict::Pass : CloseCheck(record);
    case WM_CLOSE:
        return CloseCheck(record);
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
    case WM_MBUTTONDOWN:
        return preview ? Verdict::Eat : CloseCheck(record);
    case WM_MOUSEMOVE:
    {
        if (preview)
            return Verdict::Eat;
        const int32_t x = PointParamX(record.lParam), y = PointParamY(record.lParam);
        // If RememberPointer seeded (10,10), reports of (10,10) do not count, and (11,10),
        // (12,10), (13,10) and (14,10) reach four.
        if (!mHaveLastPoint || x != mLastX || y != mLastY)
        {
            ++mMoves;
            mLastX = x;
            mLastY = y;
            mHaveLastPoint = true;
        }
        // mMoves is never reset, so the four moves need not be consecutive.
        return mMoves >= 4 ? CloseCheck(record) : Verdict::Eat;
    }
    default:
        return Verdict::Pass;
    }
}

void ScreenSaverFilter::RememberPointer(int32_t x, int32_t y)
{
    mLastX = x;
    mLastY = y;
    mHaveLastPoint = true;
}

ScreenSaverFilter::Verdict ScreenSaverFilter::CloseCheck(const InputRecord& record)
{
    // There is no screensaver password to ask for here: the first reason to close closes.
    if (record.window != WINDOW_MAIN)
        return Verdict::Pass;
    // Only main-window records latch the close; other windows' records pass.
    mClosing = true;
    return Verdict::Close;
}
