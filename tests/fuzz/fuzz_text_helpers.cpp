// Text helpers on arbitrary input: the parsers, the entity decoder, UTF-8 decoding and path
// folding must never read or write out of bounds.
#include "framework/core/FileHelpers.h"
#include "framework/core/StringHelpers.h"

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string narrow(reinterpret_cast<const char*>(data), size);
    const std::wstring wide = Utf8ToWString(narrow);
    int i = 0;
    double d = 0;
    ParseInt(narrow, i);
    ParseWideInt(wide, i);
    ParseWideDouble(wide, d);
    DecodeXmlEntities(wide);
    WStringToString(wide);
    WStringToUtf8(wide);
    WStringToUpper(wide);
    TrimString(narrow);
    const size_t half = size / 2;
    ResolveRelativePath(narrow.substr(0, half), narrow.substr(half));
    GetFileName(narrow);
    GetFileDir(narrow);
    return 0;
}
