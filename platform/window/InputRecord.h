#pragma once
// Window input as the application's input queue sees it: a message kind with two parameters, in
// the layout the desktop window system used (wParam, lParam). The window layer below turns its own
// events into these records so that the queue and its handling stay free of any window library.
#include <cstdint>
#include <string_view>
#include <vector>

namespace platform
{
// Message kinds (the values are the window system's well-known message numbers).
enum InputMessage : uint32_t
{
    WM_MOVE = 0x0003,
    WM_SIZE = 0x0005,
    WM_CLOSE = 0x0010,
    WM_SETTINGCHANGE = 0x001A,
    WM_ACTIVATEAPP = 0x001C,
    WM_DISPLAYCHANGE = 0x007E,
    WM_KEYDOWN = 0x0100,
    WM_KEYUP = 0x0101,
    WM_CHAR = 0x0102,
    WM_SYSKEYDOWN = 0x0104,
    WM_SYSKEYUP = 0x0105,
    WM_SYSCHAR = 0x0106,
    WM_TIMER = 0x0113,
    WM_MOUSEMOVE = 0x0200,
    WM_LBUTTONDOWN = 0x0201,
    WM_LBUTTONUP = 0x0202,
    WM_LBUTTONDBLCLK = 0x0203,
    WM_RBUTTONDOWN = 0x0204,
    WM_RBUTTONUP = 0x0205,
    WM_RBUTTONDBLCLK = 0x0206,
    WM_MBUTTONDOWN = 0x0207,
    WM_MBUTTONUP = 0x0208,
    WM_MOUSEWHEEL = 0x020A,
    WM_MOUSELEAVE = 0x02A3,
};

// WM_SIZE kinds.
enum SizeKind : uintptr_t
{
    SIZE_RESTORED = 0,
    SIZE_MINIMIZED = 1,
    SIZE_MAXIMIZED = 2,
};

// Which window a record belongs to.
enum WindowId : uint32_t
{
    WINDOW_MAIN = 1,
    WINDOW_INVISIBLE = 2,
};

struct InputRecord
{
    uint32_t window = WINDOW_MAIN;
    uint32_t message = 0;
    uintptr_t wParam = 0;
    intptr_t lParam = 0;
};

// Packs two signed 16-bit coordinates as the mouse messages carry them.
inline intptr_t MakePointParam(int x, int y)
{
    return intptr_t(uint32_t(uint16_t(int16_t(x))) | (uint32_t(uint16_t(int16_t(y))) << 16));
}
inline int PointParamX(intptr_t lParam)
{
    return int16_t(uint16_t(uint32_t(lParam) & 0xFFFF));
}
inline int PointParamY(intptr_t lParam)
{
    return int16_t(uint16_t(uint32_t(lParam) >> 16));
}
// The wheel delta (120 per notch) in the high word of wParam, the held-button mask in the low.
inline uintptr_t MakeWheelParam(int delta, unsigned buttons = 0)
{
    return uintptr_t((uint32_t(uint16_t(int16_t(delta))) << 16) | (buttons & 0xFFFF));
}
inline int WheelParamDelta(uintptr_t wParam)
{
    return int16_t(uint16_t(uint32_t(wParam) >> 16));
}
// One WM_CHAR record per character of UTF-8 text, for the main window. The input queue carries
// 16-bit characters, so characters beyond U+FFFF are dropped; a character cut off at the end of
// the text ends it.
std::vector<InputRecord> CharacterRecords(std::string_view utf8);
} // namespace platform
