#pragma once
// Where the windowed main window goes inside the desktop's work area, and how fast the pointer
// moves on a stretched full screen.
#include "platform/window/Window.h"

// The outer window's top-left corner. With a preferred position (preferredX not -1) the window
// keeps it but stays 4 pixels inside the work area; without one it is centred horizontally and
// placed 0.382 of the free height from the top.
void ComputeWindowPosition(const platform::ScreenRect& workArea, int32_t outerWidth, int32_t outerHeight,
                           int32_t preferredX, int32_t preferredY, int32_t& x, int32_t& y);

// The pointer speed on a display that shows the virtual screen ratio times wider: raised above a
// ratio of 1.2 by 5 per unit of ratio, at most 20.
int32_t ScaledMouseSpeed(int32_t systemSpeed, double ratio);
