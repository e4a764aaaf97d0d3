/*
 * Converts between script text and numbers, and fills a printf-style template that has one
 * argument. The readers skip leading blanks, take the longest decimal prefix and yield 0 when
 * there is none. FormatScriptTemplate formats only a template with exactly one conversion whose
 * kind matches the argument's variant alternative, and returns any other template unchanged. Each
 * conversion is rebuilt as a narrow spec without length modifiers and printed with snprintf.
 */
#include "ui/ScriptText.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
// The six characters that C's isspace accepts in the C locale.
bool IsBlank(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r' || c == L'\f' || c == L'\v';
}

bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}

// Finds the decimal number that starts at `pos` (sign, digits, fraction, exponent) and copies
// it narrowed into `out`; returns the position after it, or `pos` when there is none.
std::size_t ScanNumber(const std::wstring& text, std::size_t pos, std::string& out)
{
    std::size_t i = pos;
    out.clear();
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        out += static_cast<char>(text[i++]);
    std::size_t digits = 0;
    while (i < text.size() && IsDigit(text[i]))
        out += static_cast<char>(text[i++]), ++digits;
    if (i < text.size() && text[i] == L'.')
    {
        out += '.';
        ++i;
        while (i < text.size() && IsDigit(text[i]))
            out += static_cast<char>(text[i++]), ++digits;
    }
    // A sign or a '.' with no digit is no number: "-." returns pos with out empty, while "5." and
    // ".5" both count.
    if (digits == 0)
    {
        out.clear();
        return pos;
    }
    // An exponent is taken only with at least one digit: in "2e+" the scan stops before 'e',
    // giving "2" and leaving "e+" unread.
    if (i < text.size() && (text[i] == L'e' || text[i] == L'E'))
    {
        std::size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == L'+' || text[j] == L'-'))
            exponent += static_cast<char>(text[j++]);
        std::size_t expDigits = 0;
        while (j < text.size() && IsDigit(text[j]))
            exponent += static_cast<char>(text[j++]), ++expDigits;
        if (expDigits > 0)
        {
            out += exponent;
            i = j;
        }
    }
    return i;
}

std::size_t SkipBlanks(const std::wstring& text, std::size_t i)
{
    while (i < text.size() && IsBlank(text[i]))
        ++i;
    return i;
}

std::wstring Widen(const char* text)
{
    std::wstring out;
    for (const char* p = text; *p; ++p)
        out += static_cast<wchar_t>(static_cast<unsigned char>(*p));
    return out;
}
} // namespace

double ScriptTextToDouble(const std::wstring& text)
{
    std::string number;
    std::size_t start = SkipBlanks(text, 0);
    // Text with no number at its start gives 0.0, and text after the number is ignored, so "
    // 3.5kg" gives 3.5.
    if (ScanNumber(text, start, number) == start)
        return 0.0;
    return std::strtod(number.c_str(), nullptr);
}

float ScriptTextToFloat(const std::wstring& text)
{
    double value = ScriptTextToDouble(text);
    // Values beyond float range become a signed infinity here because converting an out-of-range
    // double to float is undefined behaviour.
    if (value > FLT_MAX)
        return INFINITY;
    if (value < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(value);
}

int ScriptTextToInt(const std::wstring& text)
{
    std::size_t i = SkipBlanks(text, 0);
    bool negative = false;
    if (i < text.size() && (text[i] == L'+' || text[i] == L'-'))
        negative = text[i++] == L'-';
    // With no digits, as in "+" or "abc", the result is 0; a fraction is cut off, so "3.9" gives
    // 3.
    long long value = 0;
    while (i < text.size() && IsDigit(text[i]))
    {
        value = value * 10 + (text[i++] - L'0');
        // The running value is capped at INT_MAX + 1, so any number of digits cannot overflow long
        // long; that cap still lets a minus sign reach exactly INT_MIN, while a longer positive
        // number clamps to INT_MAX.
        if (value > static_cast<long long>(INT_MAX) + 1)
            value = static_cast<long long>(INT_MAX) + 1;
    }
    if (negative)
        value = -value;
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}

bool IsScriptNumberText(const std::wstring& text)
{
    std::string number;
    std::size_t start = SkipBlanks(text, 0);
    std::size_t end = ScanNumber(text, start, number);
    // True only when the whole text, apart from surrounding blanks, is one number: " 12 " and
    // "1e5" pass, "12a" fails.
    return end != start && SkipBlanks(text, end) == text.size();
}

std::wstring FormatScriptInt(int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return Widen(buffer);
}

std::wstring FormatScriptFloat(double value)
{
    char buffer[400]; // the widest "%f" of a double is 317 characters
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return Widen(buffer);
}

namespace
{
enum class ConversionKind
{
    Int,
    Float,
    Text
};

struct Conversion
{
    std::size_t begin = 0, end = 0; // the conversion's place in the template
    std::string flags;
    // -1 means no width was written; the same holds for precision, where "%.f" gives 0.
    int width = -1;
    int precision = -1;
    wchar_t type = 0;
    ConversionKind kind = ConversionKind::Int;
};

// Upper bound for width and precision, which keeps every conversion's output inside FormatOne's
// buffer.
constexpr int kMaxWidth = 256;

// Reads the conversion that starts at the '%' at `pos`; false when it is not one that the
// formatter accepts.
bool ReadConversion(const std::wstring& t, std::size_t pos, Conversion& c)
{
    std::size_t i = pos + 1;
    c.begin = pos;
    // Flags may repeat in any order; a '0' straight after '%' is read as a flag, not as a width.
    while (i < t.size() && (t[i] == L'-' || t[i] == L'+' || t[i] == L' ' || t[i] == L'#' || t[i] == L'0'))
        c.flags += static_cast<char>(t[i++]);
    if (i < t.size() && IsDigit(t[i]))
    {
        c.width = 0;
        while (i < t.size() && IsDigit(t[i]))
        {
            c.width = c.width * 10 + (t[i++] - L'0');
            // Reading fails as soon as the value passes 256, so "%300d" leaves the template
            // unformatted.
            if (c.width > kMaxWidth)
                return false;
        }
    }
    if (i < t.size() && t[i] == L'.')
    {
        ++i;
        c.precision = 0;
        while (i < t.size() && IsDigit(t[i]))
        {
            c.precision = c.precision * 10 + (t[i++] - L'0');
            if (c.precision > kMaxWidth)
                return false;
        }
    }
    while (i < t.size() && (t[i] == L'l' || t[i] == L'h'))
        ++i; // length modifiers say nothing here: the argument's type is known
    // A '%' that ends the template, even after flags, width or precision, is not a conversion.
    if (i >= t.size())
        return false;
    c.type = t[i];
    switch (c.type)
    {
    case L'd':
    case L'i':
    case L'u':
    case L'x':
    case L'X':
    case L'o':
        c.kind = ConversionKind::Int;
        break;
    case L'f':
    case L'F':
    case L'e':
    case L'E':
    case L'g':
    case L'G':
        c.kind = ConversionKind::Float;
        break;
    case L's':
    case L'S':
        c.kind = ConversionKind::Text;
        break;
    default:
        // Any other letter, such as 'c', 'p' or 'n', makes the conversion unacceptable.
        return false;
    }
    c.end = i + 1;
    return true;
}

std::string NarrowSpec(const Conversion& c, char type)
{
    // Flags "-0", width 8, precision 3 and type 'f' give "%-08.3f"; length modifiers were dropped
    // because the value passed is always an int or a double.
    std::string spec = "%" + c.flags;
    if (c.width >= 0)
        spec += std::to_string(c.width);
    if (c.precision >= 0)
        spec += "." + std::to_string(c.precision);
    spec += type;
    return spec;
}

std::wstring FormatOne(const Conversion& c, const ScriptFormatArgument& argument)
{
    // Width and precision are at most 256 each, and the widest "%f" of a double is 317 characters,
    // so this size holds any accepted conversion.
    char buffer[kMaxWidth * 2 + 400];
    if (c.kind == ConversionKind::Int)
    {
        std::snprintf(buffer, sizeof buffer, NarrowSpec(c, static_cast<char>(c.type)).c_str(),
                      std::get<int>(argument));
        return Widen(buffer);
    }
    if (c.kind == ConversionKind::Float)
    {
        std::snprintf(buffer, sizeof buffer, NarrowSpec(c, static_cast<char>(c.type)).c_str(),
                      std::get<double>(argument));
        return Widen(buffer);
    }
    // Text is cut and padded by hand: precision keeps that many characters, then width pads with
    // spaces on the left, or on the right under '-'; "%-5.2s" with "abcd" gives "ab   ". Other
    // flags are ignored.
    std::wstring text = std::get<std::wstring>(argument);
    if (c.precision >= 0 && text.size() > static_cast<std::size_t>(c.precision))
        text.resize(static_cast<std::size_t>(c.precision));
    if (c.width > 0 && text.size() < static_cast<std::size_t>(c.width))
    {
        std::wstring pad(static_cast<std::size_t>(c.width) - text.size(), L' ');
        text = c.flags.find('-') != std::string::npos ? text + pad : pad + text;
    }
    return text;
}
} // namespace

std::wstring FormatScriptTemplate(const std::wstring& templ, const ScriptFormatArgument& argument)
{
    Conversion found;
    int conversions = 0;
    for (std::size_t i = 0; i < templ.size(); ++i)
    {
        if (templ[i] != L'%')
            continue;
        // "%%" is a literal percent; it is skipped here and becomes one '%' in the second pass.
        if (i + 1 < templ.size() && templ[i + 1] == L'%')
        {
            ++i;
            continue;
        }
        Conversion c;
        // An unreadable conversion or a second conversion returns the template untouched, so "%d
        // of %d" stays as written.
        if (!ReadConversion(templ, i, c) || ++conversions > 1)
            return templ;
        found = c;
        // Jumps to the conversion's last character; the loop's ++i moves past it.
        i = c.end - 1;
    }
    if (conversions != 1)
        return templ;
    // An int argument with "%f", for example, returns the template as it is.
    ConversionKind wanted = std::holds_alternative<int>(argument)      ? ConversionKind::Int
                            : std::holds_alternative<double>(argument) ? ConversionKind::Float
                                                                       : ConversionKind::Text;
    if (found.kind != wanted)
        return templ;

    // The second pass copies the template, replacing the one conversion and turning each "%%" into
    // '%': "%d%%" with 40 gives "40%".
    std::wstring out;
    for (std::size_t i = 0; i < templ.size(); ++i)
    {
        if (i == found.begin)
        {
            out += FormatOne(found, argument);
            i = found.end - 1;
        }
        else if (templ[i] == L'%' && i + 1 < templ.size() && templ[i + 1] == L'%')
        {
            out += L'%';
            ++i;
        }
        else
        {
            out += templ[i];
        }
    }
    return out;
}
