/*
 * Converts script numbers to and from text and fills a script-supplied printf-style template with
 * one argument. FormatScriptTemplate scans the template once to find its single conversion with
 * ReadConversion and checks that conversion's kind against the argument's variant alternative. It
 * then copies the template a second time, putting FormatOne's text in place of the conversion and
 * '%' in place of each "%%". ConversionSpec rebuilds int and float conversions as a narrow spec
 * from only the parsed flags, width, precision and type, so the template text itself never reaches
 * snprintf; text conversions are padded and cut by hand.
 */
#include "ui/script/ScriptText.h"

#include "framework/core/StringHelpers.h"

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
bool IsDigit(wchar_t c)
{
    return c >= L'0' && c <= L'9';
}
} // namespace

double ScriptTextToDouble(const std::wstring& text)
{
    double value = 0.0;
    // A text that ParseWideDouble rejects gives 0.0, the same result as "0".
    return ParseWideDouble(text, value) ? value : 0.0;
}

float ScriptTextToFloat(const std::wstring& text)
{
    double value = ScriptTextToDouble(text);
    // Clamping before the cast keeps a double such as 1e300 out of a float conversion that C++
    // leaves undefined; 1e300 gives +infinity.
    if (value > FLT_MAX)
        return INFINITY;
    if (value < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(value);
}

int ScriptTextToInt(const std::wstring& text)
{
    return WideToInt(text);
}

bool IsScriptNumberText(const std::wstring& text)
{
    double value = 0.0;
    bool hasDigit = false;
    // The digit check rejects any text without a digit, whatever ParseWideDouble makes of it.
    for (wchar_t c : text)
        hasDigit = hasDigit || IsDigit(c);
    return hasDigit && ParseWideDouble(text, value);
}

std::wstring FormatScriptInt(int value)
{
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%d", value);
    return StringToWString(buffer);
}

std::wstring FormatScriptFloat(double value)
{
    char buffer[400]; // the widest "%f" of a double is 317 characters
    std::snprintf(buffer, sizeof buffer, "%f", value);
    return StringToWString(buffer);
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
    int width = -1;
    int precision = -1;
    wchar_t type = 0;
    ConversionKind kind = ConversionKind::Int;
};

constexpr int kMaxWidth = 256;

// Reads the conversion that starts at the '%' at `pos`; false when it is not one that the
// formatter accepts.
bool ReadConversion(const std::wstring& t, std::size_t pos, Conversion& c)
{
    // Flags are collected in any order and number; for example "%-08.3f" gives flags "-0", width
    // 8, precision 3 and type 'f'.
    std::size_t i = pos + 1;
    c.begin = pos;
    while (i < t.size() && (t[i] == L'-' || t[i] == L'+' || t[i] == L' ' || t[i] == L'#' || t[i] == L'0'))
        c.flags += static_cast<char>(t[i++]);
    if (i < t.size() && IsDigit(t[i]))
    {
        c.width = 0;
        while (i < t.size() && IsDigit(t[i]))
        {
            c.width = c.width * 10 + (t[i++] - L'0');
            // Checked after each digit, so an overlong width fails before it can grow further; 257
            // or more rejects the whole conversion.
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
    // A '%' that reaches the end of the template with no type letter is not a conversion.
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
        return false;
    }
    c.end = i + 1;
    return true;
}

std::string ConversionSpec(const Conversion& c, char type)
{
    std::string spec(1, '%');
    spec.append(c.flags);
    if (c.width >= 0)
        spec.append(std::to_string(c.width));
    if (c.precision >= 0)
    {
        spec.push_back('.');
        spec.append(std::to_string(c.precision));
    }
    spec.push_back(type);
    return spec;
}

std::wstring FormatOne(const Conversion& c, const ScriptFormatArgument& argument)
{
    char buffer[kMaxWidth * 2 + 400];
    if (c.kind == ConversionKind::Int)
    {
        std::snprintf(buffer, sizeof buffer, ConversionSpec(c, static_cast<char>(c.type)).c_str(),
                      std::get<int>(argument));
        return StringToWString(buffer);
    }
    if (c.kind == ConversionKind::Float)
    {
        std::snprintf(buffer, sizeof buffer, ConversionSpec(c, static_cast<char>(c.type)).c_str(),
                      std::get<double>(argument));
        return StringToWString(buffer);
    }
    std::wstring text = std::get<std::wstring>(argument);
    // For text, precision cuts and width pads with spaces, on the right only with the '-' flag;
    // for example "%-6.2s" of "abcd" gives "ab" followed by four spaces.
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
        // A "%%" is skipped here and again in the second pass, so it never counts as a conversion.
        if (i + 1 < templ.size() && templ[i + 1] == L'%')
        {
            ++i;
            continue;
        }
        Conversion c;
        // Any malformed conversion, or a second one, returns the template unchanged.
        if (!ReadConversion(templ, i, c) || ++conversions > 1)
            return templ;
        found = c;
        i = c.end - 1;
    }
    if (conversions != 1)
        return templ;
    // For example, "%d" with a double argument does not match, and the template comes back as it
    // is.
    ConversionKind wanted = std::holds_alternative<int>(argument)      ? ConversionKind::Int
                            : std::holds_alternative<double>(argument) ? ConversionKind::Float
                                                                       : ConversionKind::Text;
    if (found.kind != wanted)
        return templ;

    std::wstring out;
    for (std::size_t i = 0; i < templ.size(); ++i)
    {
        // found.begin is the index of the only conversion, so the copy puts in the formatted
        // argument there and jumps past its end.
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
