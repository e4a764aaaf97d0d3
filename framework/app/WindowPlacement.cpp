/*
 * Places the window inside the work area and scales the pointer speed for stretched displays.
 */
#include "framework/app/WindowPlacement.h"

#include <algorithm>

void ComputeWindowPosition(const platform::ScreenRect& workArea, int32_t outerWidth, int32_t outerHeight,
                           int32_t preferredX, int32_t preferredY, int32_t& x, int32_t& y)
{
    const int32_t right = workArea.x + workArea.width;
    const int32_t bottom = workArea.y + workArea.height;
    if (preferredX != -1)
    {
        x = std::max(preferredX, workArea.x + 4);
        y = std::max(preferredY, workArea.y + 4);
        // With the work area at x 0, width 1024, a 400-wide window and preferredX 700, 1100 >=
        // 1020 gives x = 620. The right clamp runs last, so it wins over the left one.
        if (x + outerWidth >= right - 4)
            x = right - 4 - outerWidth;
        if (y + outerHeight >= bottom - 4)
            y = bottom - 4 - outerHeight;
        return;
    }
    x = workArea.x + (workArea.width - outerWidth) / 2;
    // A height of 768 with a 500-high window gives 0.382 × 268, which truncates to 102.
    y = workArea.y + int32_t(0.382 * double(workArea.height - outerHeight));
}

int32_t ScaledMouseSpeed(int32_t systemSpeed, double ratio)
{
    if (ratio <= 1.2)
        return systemSpeed;
    // At ratio 2.0 and speed 10 this is 14, and at ratio 4 it is 24, capped to 20.
    return int32_t(std::min(20.0, (ratio - 1.2) * 5.0 + double(systemSpeed)));
}
