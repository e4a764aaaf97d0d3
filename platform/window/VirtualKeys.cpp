/*
 * Maps input-script key names to virtual-key codes, and keys to the control characters they type.
 * VirtualKeyFromName upper-cases the name first. It then tries, in order, a single letter or
 * digit, the fixed name table, F1 to F12, and NUMPAD0 to NUMPAD9.
 */
#include "platform/window/VirtualKeys.h"

#include <cctype>
#include <cstdlib>

namespace platform
{
namespace
{
struct KeyName
{
    const char* name;
    int code;
};
constexpr KeyName kKeyNames[] = {
    {"BACK", VK_BACK},         {"TAB", VK_TAB},     {"RETURN", VK_RETURN},     {"SHIFT", VK_SHIFT},
    {"CONTROL", VK_CONTROL},   {"MENU", VK_MENU},   {"PAUSE", VK_PAUSE},       {"CAPITAL", VK_CAPITAL},
    {"ESCAPE", VK_ESCAPE},     {"SPACE", VK_SPACE}, {"PRIOR", VK_PRIOR},       {"NEXT", VK_NEXT},
    {"END", VK_END},           {"HOME", VK_HOME},   {"LEFT", VK_LEFT},         {"UP", VK_UP},
    {"RIGHT", VK_RIGHT},       {"DOWN", VK_DOWN},   {"INSERT", VK_INSERT},     {"DELETE", VK_DELETE},
    {"MULTIPLY", VK_MULTIPLY}, {"ADD", VK_ADD},     {"SUBTRACT", VK_SUBTRACT}, {"DECIMAL", VK_DECIMAL},
    {"DIVIDE", VK_DIVIDE},
};
} // namespace

int VirtualKeyFromName(const std::string& name)
{
    std::string upper;
    for (char c : name)
        upper += char(std::toupper(static_cast<unsigned char>(c)));
    // A single letter or digit is its own upper-case character code: "a" gives 'A', "7" gives '7'.
    if (upper.size() == 1 && (std::isupper(static_cast<unsigned char>(upper[0])) ||
                              std::isdigit(static_cast<unsigned char>(upper[0]))))
        return upper[0];
    for (const KeyName& k : kKeyNames)
        if (upper == k.name)
            return k.code;
    // "F5" gives VK_F1 + 4; "F0", "F13" and "F1X" match nothing and fall through to 0.
    if (upper.size() >= 2 && upper.size() <= 3 && upper[0] == 'F' &&
        std::isdigit(static_cast<unsigned char>(upper[1])))
    {
        const int n = std::atoi(upper.c_str() + 1);
        if (upper.find_first_not_of("0123456789", 1) == std::string::npos && n >= 1 && n <= 12)
            return VK_F1 + n - 1;
    }
    // NUMPAD followed by exactly one digit: "numpad7" gives VK_NUMPAD0 + 7.
    if (upper.size() == 7 && upper.compare(0, 6, "NUMPAD") == 0 &&
        std::isdigit(static_cast<unsigned char>(upper[6])))
        return VK_NUMPAD0 + (upper[6] - '0');
    return 0;
}

int VirtualKeyControlChar(int key)
{
    switch (key)
    {
    case VK_BACK:
        // These four codes are the ASCII control characters, which equal the key codes of the same
        // keys.
        return 8;
    case VK_TAB:
        return 9;
    case VK_RETURN:
        return 13;
    case VK_ESCAPE:
        return 27;
    default:
        return 0;
    }
}
} // namespace platform
