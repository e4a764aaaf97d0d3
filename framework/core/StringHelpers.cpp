/*
 * StringHelpers.cpp implements the text and number helpers. Formatting funnels through
 * FormatWorker, which retries FormatBounded with ever larger buffers. Integer parsing and
 * ReplaceAll use templates shared by the narrow and wide forms. The conversions work code point by
 * code point: Latin-1 maps bytes directly, and the UTF-8 pair encodes and validates by hand. The
 * remaining functions are loops over characters.
 */
#include "framework/core/StringHelpers.h"

#include <cstdio>
#include <cwctype>
#include <memory>

namespace
{
constexpr int kStackChars = 160;
constexpr int kHeapLimit = 1000000;

// Formats on the stack when the text fits in 160 characters; otherwise in a heap buffer whose
// size doubles from 320 until the text fits or the size passes one million (1,310,720).
// Every attempt formats from a fresh copy of the argument list.
template <typename C> std::basic_string<C> FormatWorker(const C* format, va_list args, int* heapSize)
{
    if (heapSize != nullptr)
        *heapSize = 0;
    C stackBuffer[kStackChars + 1];
    int result = FormatBounded(stackBuffer, kStackChars, format, args);
    // A result of exactly 160 still fits, since the buffer has room for 160 characters.
    if (result >= 0 && result <= kStackChars)
        return std::basic_string<C>(stackBuffer, size_t(result));

    int size = kStackChars;
    std::unique_ptr<C[]> heap;
    // The loop keeps doubling while the text reports -1 or a length beyond the buffer, and the
    // size cap is tested before each doubling.
    while ((result == -1 || result > size) && size < kHeapLimit)
    {
        size *= 2;
        heap.reset(new C[size_t(size) + 1]);
        result = FormatBounded(heap.get(), size_t(size), format, args);
    }
    if (heapSize != nullptr)
        *heapSize = size;
    // A result that never fitted is cut to the last buffer size.
    if (result < 0 || result > size)
        result = size; // longer than the largest buffer: cut
    return std::basic_string<C>(heap.get(), size_t(result));
}

template <typename C> bool ParseIntT(const std::basic_string<C>& text, int& value)
{
    // The value is 0 before any return, so a failed or empty parse leaves 0.
    value = 0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    // Only "-" is recognised as a sign; "-" alone parses as 0 and returns true.
    if (text[0] == '-')
    {
        negative = true;
        i = 1;
    }
    unsigned base = 10;
    uint32_t result = 0; // unsigned, so that long texts wrap instead of overflowing
    for (; i < text.size(); ++i)
    {
        const C c = text[i];
        if (c >= '0' && c <= '9')
            result = result * base + uint32_t(c - '0');
        else if (base == 16 && c >= 'a' && c <= 'f')
            result = result * 16 + uint32_t(c - 'a' + 10);
        else if (base == 16 && c >= 'A' && c <= 'F')
            result = result * 16 + uint32_t(c - 'A' + 10);
        else if ((c == 'x' || c == 'X') && i == 1 && result == 0)
            base = 16;
        else
            break;
    }
    if (negative)
        result = 0u - result;
    value = static_cast<int>(result);
    return true;
}

template <typename C>
std::basic_string<C> ReplaceAllT(std::basic_string<C> text, const std::basic_string<C>& from,
                                 const std::basic_string<C>& to)
{
    // An empty pattern would match at the same position forever.
    if (from.empty())
        return text;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != std::basic_string<C>::npos)
    {
        text.replace(pos, from.size(), to);
        // Skipping past the inserted text keeps replacements from being rescanned: replacing "a"
        // with "aa" in "a" gives "aa".
        pos += to.size();
    }
    return text;
}
} // namespace

std::string VFormatString(const char* format, va_list args, int* heapSize)
{
    return FormatWorker(format, args, heapSize);
}

std::wstring VFormatWideString(const wchar_t* format, va_list args, int* heapSize)
{
    return FormatWorker(format, args, heapSize);
}

std::string FormatString(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    std::string result = FormatWorker(format, args, nullptr);
    va_end(args);
    return result;
}

std::wstring FormatWideString(const wchar_t* format, ...)
{
    va_list args;
    va_start(args, format);
    std::wstring result = FormatWorker(format, args, nullptr);
    va_end(args);
    return result;
}

void OutputDebugText(const std::string& text)
{
    // The flush makes the text appear at once even when stderr is buffered.
    std::fwrite(text.data(), 1, text.size(), stderr);
    std::fflush(stderr);
}

std::wstring StringToWString(const std::string& text)
{
    std::wstring result(text.size(), L'\0');
    for (size_t i = 0; i < text.size(); ++i)
        result[i] = static_cast<wchar_t>(static_cast<unsigned char>(text[i]));
    return result;
}

std::string WStringToString(const std::wstring& text)
{
    std::string result(text.size(), '\0');
    for (size_t i = 0; i < text.size(); ++i)
    {
        const uint32_t c = static_cast<uint32_t>(text[i]);
        result[i] = c <= 0xFF ? static_cast<char>(c) : '?';
    }
    return result;
}

std::string WStringToUtf8(const std::wstring& text)
{
    std::string out;
    out.reserve(text.size());
    for (const wchar_t wc : text)
    {
        uint32_t c = static_cast<uint32_t>(wc);
        // Out-of-range values and surrogates are swapped for U+FFFD before encoding, so every path
        // below writes a valid sequence.
        if (c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            c = 0xFFFD;
        if (c < 0x80)
            out += static_cast<char>(c);
        else if (c < 0x800)
        {
            // For example, U+00E9 gives 0xC0|3 = 0xC3, then 0x80|0x29 = 0xA9.
            out += static_cast<char>(0xC0 | (c >> 6));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else if (c < 0x10000)
        {
            out += static_cast<char>(0xE0 | (c >> 12));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
        else
        {
            out += static_cast<char>(0xF0 | (c >> 18));
            out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
            out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            out += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return out;
}

std::wstring Utf8ToWString(const std::string& text)
{
    std::wstring out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        const unsigned char lead = static_cast<unsigned char>(text[i]);
        int extra;
        uint32_t c;
        uint32_t minimum;
        if (lead < 0x80)
        {
            out += static_cast<wchar_t>(lead);
            ++i;
            continue;
        }
        // Lead bytes 0xC0 and 0xC1 fall through to the replacement, because they could only start
        // overlong forms, as do 0xF5 and above and stray continuation bytes.
        if (lead >= 0xC2 && lead <= 0xDF)
        {
            extra = 1;
            c = lead & 0x1F;
            minimum = 0x80;
        }
        else if (lead >= 0xE0 && lead <= 0xEF)
        {
            extra = 2;
            c = lead & 0x0F;
            minimum = 0x800;
        }
        else if (lead >= 0xF0 && lead <= 0xF4)
        {
            extra = 3;
            c = lead & 0x07;
            minimum = 0x10000;
        }
        else
        {
            out += L'\xFFFD';
            ++i;
            continue;
        }
        size_t j = i + 1;
        int taken = 0;
        // Collection stops at the first byte that is not a continuation byte, or at the end of the
        // text.
        while (taken < extra && j < text.size() && (static_cast<unsigned char>(text[j]) & 0xC0) == 0x80)
        {
            c = (c << 6) | (static_cast<unsigned char>(text[j]) & 0x3F);
            ++j;
            ++taken;
        }
        // The minimum check catches overlong forms: E0 80 80 decodes to 0, which is below 0x800,
        // and gives U+FFFD.
        if (taken < extra || c < minimum || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
        {
            // A broken sequence stands for one replacement character; decoding goes on after
            // the bytes that belonged to it.
            out += L'\xFFFD';
            // Resuming at j decodes the byte that broke the sequence afresh: C3 41 yields U+FFFD,
            // then 'A'.
            i = j;
            continue;
        }
        out += static_cast<wchar_t>(c);
        i = j;
    }
    return out;
}

std::wstring WStringToUpper(const std::wstring& text)
{
    std::wstring result(text);
    for (wchar_t& c : result)
    {
        if (c >= L'a' && c <= L'z')
            c = static_cast<wchar_t>(c - 32);
        else if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
            c = static_cast<wchar_t>(c - 32);
        else if (c == 0xFF)
            c = 0x178;
        else if (c > 0xFF)
            c = static_cast<wchar_t>(std::towupper(static_cast<wint_t>(c)));
    }
    return result;
}

std::string StringToLower(const std::string& text)
{
    std::string result(text);
    for (char& c : result)
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c + 32);
    return result;
}

std::string TrimString(const std::string& text)
{
    const char* kSpace = " \t\n\v\f\r";
    const size_t first = text.find_first_not_of(kSpace);
    // Text made only of these characters, like empty text, gives an empty string.
    if (first == std::string::npos)
        return std::string();
    const size_t last = text.find_last_not_of(kSpace);
    return text.substr(first, last - first + 1);
}

bool ParseInt(std::string text, int& value)
{
    return ParseIntT(text, value);
}

bool ParseWideInt(std::wstring text, int& value)
{
    return ParseIntT(text, value);
}

int WideToInt(const std::wstring& text)
{
    int value = 0;
    ParseIntT(text, value);
    return value;
}

bool ParseWideDouble(std::wstring text, double& value)
{
    value = 0.0;
    if (text.empty())
        return false;
    size_t i = 0;
    bool negative = false;
    if (text[0] == L'-')
    {
        negative = true;
        i = 1;
    }
    double result = 0.0;
    // The integer part runs up to the first '.', and any non-digit fails with value left at 0.0.
    for (; i < text.size() && text[i] != L'.'; ++i)
    {
        if (text[i] < L'0' || text[i] > L'9')
            return false;
        result = result * 10.0 + (text[i] - L'0');
    }
    if (i < text.size())
    {
        double f = 0.1;
        for (++i; i < text.size(); ++i)
        {
            if (text[i] < L'0' || text[i] > L'9')
                return false;
            // "-2.25" accumulates 2, then 0.2, then 0.05, and is negated at the end.
            result += (text[i] - L'0') * f;
            f /= 10.0;
        }
    }
    value = negative ? -result : result;
    return true;
}

std::wstring FormatThousands(int value)
{
    // Work on the magnitude as unsigned so that the most negative int is written correctly.
    uint32_t magnitude = value < 0 ? 0u - static_cast<uint32_t>(value) : static_cast<uint32_t>(value);
    // Ten digits and three commas fit in 16 elements.
    wchar_t digits[16];
    int n = 0;
    int group = 0;
    // The digits are written in reverse, with a comma before every fourth one, so 1234567 builds
    // "765,432,1" and is read back as "1,234,567". The do-while writes "0" for zero.
    do
    {
        if (group == 3)
        {
            digits[n++] = L',';
            group = 0;
        }
        digits[n++] = static_cast<wchar_t>(L'0' + magnitude % 10);
        magnitude /= 10;
        ++group;
    } while (magnitude != 0);
    std::wstring result;
    if (value < 0)
        result += L'-';
    while (n > 0)
        result += digits[--n];
    return result;
}

std::wstring DecodeXmlEntities(const std::wstring& text)
{
    struct Entity
    {
        const wchar_t* name;
        wchar_t replacement;
    };
    static const Entity kEntities[] = {{L"lt", L'<'},    {L"amp", L'&'},  {L"gt", L'>'}, {L"quot", L'"'},
                                       {L"apos", L'\''}, {L"nbsp", L' '}, {L"cr", L'\n'}};
    std::wstring result;
    result.reserve(text.size());
    size_t i = 0;
    while (i < text.size())
    {
        if (text[i] != L'&')
        {
            result += text[i++];
            continue;
        }
        // The first ';' anywhere after the '&' closes the entity: "AT&T; ok" has the name "T",
        // unknown, and gives "AT& ok".
        const size_t end = text.find(L';', i);
        if (end == std::wstring::npos)
        {
            result += text[i++];
            continue;
        }
        const std::wstring name = text.substr(i + 1, end - i - 1);
        wchar_t replacement = L'&';
        for (const Entity& entity : kEntities)
            if (name == entity.name)
            {
                replacement = entity.replacement;
                break;
            }
        result += replacement;
        i = end + 1;
    }
    return result;
}

std::string ReplaceAll(std::string text, const std::string& from, const std::string& to)
{
    return ReplaceAllT(std::move(text), from, to);
}

std::wstring ReplaceAll(std::wstring text, const std::wstring& from, const std::wstring& to)
{
    return ReplaceAllT(std::move(text), from, to);
}

std::string DirectXErrorText(int32_t code)
{
    // Switching on the unsigned value lets the cases match the constants above INT_MAX.
    switch (static_cast<uint32_t>(code))
    {
    case 0:
        return "No error occurred.";
    case 0x80004002:
        return "DSERR_NOINTERFACE";
    case 0x80004005:
        return "DSERR_GENERIC";
    case 0x80040110:
        return "DSERR_NOAGGREGATION";
    case 0x80070057:
        return "An invalid parameter was passed to the returning function ";
    case 0x8007000E:
        return "Direct3D could not allocate sufficient memory to complete the call.";
    case 0x8876017C:
        return "Direct3D does not have enough display memory to perform the operation.";
    case 0x88760818:
        return "The pixel format of the texture surface is not valid.";
    case 0x88760819:
        return "The device does not support a specified texture-blending operation for color values.";
    case 0x8876081A:
        return "The device does not support a specified texture-blending argument for color values.";
    case 0x8876081B:
        return "The device does not support a specified texture-blending operation for the alpha channel.";
    case 0x8876081C:
        return "The device does not support a specified texture-blending argument for the alpha channel.";
    case 0x8876081D:
        return "The application is requesting more texture-filtering operations than the device supports.";
    case 0x8876081E:
        return "The current texture filters cannot be used together.";
    case 0x8876081F:
        return "The device does not support the specified texture factor value.";
    case 0x88760821:
        return "The currently set render states cannot be used together.";
    case 0x88760822:
        return "The device does not support the specified texture filter.";
    case 0x88760826:
        return "The current textures cannot be used simultaneously. This generally occurs when a "
               "multitexture "
               "device requires that all palletized textures simultaneously enabled also share the same "
               "palette.";
    case 0x88760827:
        return "Internal driver error.";
    case 0x88760866:
        return "The requested item was not found.";
    case 0x88760867:
        return "There is more data available than the specified buffer size can hold.";
    case 0x88760868:
        return "The device is lost and cannot be restored at the current time, so rendering is not possible.";
    case 0x88760869:
        return "The device cannot be reset.";
    case 0x8876086A:
        return "This device does not support the queried technique.";
    case 0x8876086B:
        return "The requested device type is not valid.";
    case 0x8876086C:
        return "The method call is invalid. For example, a method's parameter may have an invalid value.";
    case 0x88760B59:
        return "The data is invalid.";
    case 0x8878000A:
        return "DSERR_ALLOCATED";
    case 0x8878001E:
        return "DSERR_CONTROLUNAVAIL";
    case 0x88780032:
        return "DSERR_INVALIDCALL";
    case 0x88780046:
        return "DSERR_PRIOLEVELNEEDED";
    case 0x88780064:
        return "DSERR_BADFORMAT";
    case 0x88780078:
        return "DSERR_NODRIVER";
    case 0x88780082:
        return "DSERR_ALREADYINITIALIZED";
    case 0x88780096:
        return "DSERR_BUFFERLOST";
    case 0x887800A0:
        return "DSERR_OTHERAPPHASPRIO";
    case 0x887800AA:
        return "DSERR_UNINITIALIZED";
    default:
        // Unknown codes print as plain lower-case hex, without a prefix or padding.
        return FormatString("%x", static_cast<unsigned>(code));
    }
}
