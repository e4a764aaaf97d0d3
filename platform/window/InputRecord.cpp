/*
 * Decodes UTF-8 into one WM_CHAR record per code point, taking the sequence length from the lead
 * byte.
 */
#include "platform/window/InputRecord.h"

namespace platform
{
std::vector<InputRecord> CharacterRecords(std::string_view utf8)
{
    std::vector<InputRecord> records;
    for (size_t i = 0; i < utf8.size();)
    {
        const unsigned char c = static_cast<unsigned char>(utf8[i]);
        uint32_t code = c;
        size_t length = 1;
        if (c >= 0xF0)
            length = 4, code = c & 0x07;
        else if (c >= 0xE0)
            length = 3, code = c & 0x0F;
        else if (c >= 0xC0)
            length = 2, code = c & 0x1F;
        // A sequence cut off at the end stops decoding rather than reading past the text.
        if (i + length > utf8.size())
            break;
        for (size_t k = 1; k < length; ++k)
            code = (code << 6) | (static_cast<unsigned char>(utf8[i + k]) & 0x3F);
        i += length;
        // "é" (C3 A9) decodes to 0xE9 and is kept; a four-byte sequence decodes above 0xFFFF and
        // is skipped.
        if (code <= 0xFFFF)
            records.push_back({WINDOW_MAIN, WM_CHAR, uintptr_t(code), 0});
    }
    return records;
}
} // namespace platform
