// Any bytes through the XML reader: a sequence of elements ending at the end of the text or with
// an error text, never a crash.
#include "framework/core/XMLParser.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    XMLParser parser;
    parser.SetKeepComments(size % 2 == 1);
    parser.OpenMemory("fuzz.xml", std::string(reinterpret_cast<const char*>(data), size));
    XMLElement element;
    while (parser.ReadElement(&element))
    {
    }
    if (parser.HasFailed() && parser.GetErrorText().empty())
        __builtin_trap();
    return 0;
}
