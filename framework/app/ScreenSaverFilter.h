#pragma once
// In screensaver mode, what ends the screensaver: a key, a mouse button, the window losing the
// activation, a close, or the mouse moved to a fourth new place (small jitter of the pointer does
// not end it). In a preview (inside the settings dialog) input is swallowed instead. Each window
// record passes this filter before the window handles it.
#include "platform/window/InputRecord.h"

#include <cstdint>

class ScreenSaverFilter
{
  public:
    enum class Verdict
    {
        Pass,  // handled as usual
        Eat,   // dropped
        Close, // handled as usual, then the window is closed
    };

    Verdict Filter(const platform::InputRecord& record, bool preview);
    // Where the pointer was when the window was made: a first report of that place is no move.
    void RememberPointer(int32_t x, int32_t y);

  private:
    Verdict CloseCheck(const platform::InputRecord& record);

    bool mClosing = false;
    bool mHaveLastPoint = false;
    int32_t mLastX = 0, mLastY = 0;
    int32_t mMoves = 0;
};
