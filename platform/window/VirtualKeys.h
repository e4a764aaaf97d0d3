#pragma once
// Virtual-key codes: the key numbers the widget tree and the game use (letters and digits are
// their upper-case character codes), and their names as input scripts write them.
#include <string>

namespace platform
{
enum VirtualKey : int
{
    VK_BACK = 0x08,
    VK_TAB = 0x09,
    VK_RETURN = 0x0D,
    VK_SHIFT = 0x10,
    VK_CONTROL = 0x11,
    VK_MENU = 0x12, // Alt
    VK_PAUSE = 0x13,
    VK_CAPITAL = 0x14,
    VK_ESCAPE = 0x1B,
    VK_SPACE = 0x20,
    VK_PRIOR = 0x21,
    VK_NEXT = 0x22,
    VK_END = 0x23,
    VK_HOME = 0x24,
    VK_LEFT = 0x25,
    VK_UP = 0x26,
    VK_RIGHT = 0x27,
    VK_DOWN = 0x28,
    VK_INSERT = 0x2D,
    VK_DELETE = 0x2E,
    VK_NUMPAD0 = 0x60,
    VK_MULTIPLY = 0x6A,
    VK_ADD = 0x6B,
    VK_SUBTRACT = 0x6D,
    VK_DECIMAL = 0x6E,
    VK_DIVIDE = 0x6F,
    VK_F1 = 0x70,
    VK_F12 = 0x7B,
};

// The code of a key name ("RETURN", "ESCAPE", "F5", "A", "7" ...; case-insensitive), or 0.
int VirtualKeyFromName(const std::string& name);
// The character a key press also types (carriage return, backspace, tab, escape), or 0.
int VirtualKeyControlChar(int key);
} // namespace platform
