// Any bytes through the encoded text reader, with the encoding found from the bytes and with each
// encoding fixed: characters or a clear error, never a crash.
#include "framework/core/EncodingParser.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    for (int mode = 0; mode < 4; ++mode)
    {
        EncodingParser parser;
        if (mode > 0)
            parser.SetEncoding(static_cast<EncodingParser::Encoding>(mode - 1));
        parser.OpenMemory("fuzz", bytes);
        wchar_t c;
        std::size_t count = 0;
        while (parser.GetChar(c))
        {
            if (static_cast<std::uint32_t>(c) > 0x10FFFF)
                __builtin_trap();
            ++count;
        }
        if (count > size)
            __builtin_trap();
    }
    return 0;
}
