/*
 * Builds crash-report text and the pieces around it. CrashText writes into a caller-supplied fixed
 * buffer and only copies bytes, so WriteCrashReport and WriteCrashErrorTitle can fill preallocated
 * memory, while BuildCrashReport and GetCrashErrorTitle wrap them with a stack or string buffer.
 * SymbolizeFromMapText first parses linker map text into two ordered tables keyed by (section,
 * offset), symbols and source lines, and then rewrites every "SSSS:OOOOOOOO" run in a report using
 * the nearest entry at or below it. BuildCrashUploadRequest turns a CrashUploadInfo into one
 * complete multipart/form-data HTTP POST string.
 */
#include "framework/core/CrashReport.h"

#include "framework/core/StringHelpers.h"

#include <cctype>
#include <cstdio>
#include <cstring>

namespace
{
struct ExceptionName
{
    uint32_t code;
    const char* name;
};

// GetExceptionName searches this table linearly; a code that is not listed here produces the
// "Unknown exception" line in the report.
const ExceptionName kExceptionNames[] = {
    {0x40000005, "Segment Notification"},
    {0x80000003, "Breakpoint"},
    {0x80000004, "Single step"},
    {0x00000000, "Wait 0"},
    {0x00000080, "Abandoned Wait 0"},
    {0x000000C0, "User APC"},
    {0x00000102, "Timeout"},
    {0x00000103, "Pending"},
    {0x80000001, "Guard Page Violation"},
    {0x80000002, "Data Type Misalignment"},
    {0xC0000005, "Access Violation"},
    {0xC0000006, "In Page Error"},
    {0xC0000017, "No Memory"},
    {0xC000001D, "Illegal Instruction"},
    {0xC0000025, "Noncontinuable Exception"},
    {0xC0000026, "Invalid Disposition"},
    {0xC000008C, "Array Bounds Exceeded"},
    {0xC000008D, "Float Denormal Operand"},
    {0xC000008E, "Divide by Zero"},
    {0xC000008F, "Float Inexact Result"},
    {0xC0000090, "Float Invalid Operation"},
    {0xC0000091, "Float Overflow"},
    {0xC0000092, "Float Stack Check"},
    {0xC0000093, "Float Underflow"},
    {0xC0000094, "Integer Divide by Zero"},
    {0xC0000095, "Integer Overflow"},
    {0xC0000096, "Privileged Instruction"},
    {0xC00000FD, "Stack Overflow"},
    {0xC000013A, "Ctrl+C Exit"},
};

// Returns false when the range runs past the end, so callers can probe any position without
// checking the length first.
bool IsHex(const std::string& text, size_t at, size_t count)
{
    if (at + count > text.size())
        return false;
    for (size_t i = at; i < at + count; ++i)
        if (!std::isxdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// Called only after IsHex has accepted the same range, so strtoull reads exactly those digits.
unsigned long long HexValue(const std::string& text, size_t at, size_t count)
{
    return std::strtoull(text.substr(at, count).c_str(), nullptr, 16);
}

using MapKey = std::pair<unsigned long long, unsigned long long>; // (section, offset)

struct MapLine
{
    std::string file;
    int line = 0;
};

struct MapTables
{
    std::map<MapKey, std::string> symbols;
    std::map<MapKey, MapLine> lines;
};

// Two kinds of map line are recognised. A symbol line has a 4-digit section at column 1, ':' at 5,
// an 8-digit offset at 6 and the name from column 21 to the next blank. A "Line numbers ...
// (file)" header names the source file for the 80-character line-number rows that follow it.
MapTables ReadMapText(const std::string& mapText)
{
    MapTables tables;
    std::string sourceFile;
    size_t start = 0;
    // The text is cut at '\n' by hand; a trailing '\r' is dropped so that files with CRLF line
    // ends match the same column positions.
    while (start <= mapText.size())
    {
        size_t end = mapText.find('\n', start);
        if (end == std::string::npos)
            end = mapText.size();
        std::string line = mapText.substr(start, end - start);
        start = end + 1;
        if (!line.empty() && line.back() == '\r')
            line.pop_back();

        // Column 20 must be blank so that only symbol lines match; lines of any other shape fall
        // through to the checks below.
        if (line.size() >= 23 && line[5] == ':' && IsHex(line, 1, 4) && IsHex(line, 6, 8) && line[20] == ' ')
        {
            const size_t nameEnd = line.find(' ', 21);
            tables.symbols[{HexValue(line, 1, 4), HexValue(line, 6, 8)}] =
                line.substr(21, nameEnd == std::string::npos ? std::string::npos : nameEnd - 21);
        }
        else if (line.compare(0, 12, "Line numbers") == 0)
        {
            const size_t open = line.find('(');
            const size_t close = line.rfind(')');
            // A header with no parentheses clears the current file, and line rows are then ignored
            // until the next header.
            if (open == std::string::npos)
                sourceFile.clear();
            else
                sourceFile =
                    line.substr(open + 1, close == std::string::npos || close < open ? std::string::npos
                                                                                     : close - open - 1);
        }
        else if (!sourceFile.empty() && line.size() == 80)
        {
            for (size_t column = 0; column < 80; column += 20)
            {
                // "NNNNNN SSSS:OOOOOOOO" with leading blanks in the line number
                const std::string number = line.substr(column, 6);
                // A column that does not have the "SSSS:OOOOOOOO" shape is skipped on its own; the
                // other entries in the row are still read.
                if (line[column + 6] != ' ' || !IsHex(line, column + 7, 4) || line[column + 11] != ':' ||
                    !IsHex(line, column + 12, 8))
                    continue;
                // atoi skips the leading blanks of the right-aligned number, so "    42" gives 42.
                MapLine entry{sourceFile, std::atoi(number.c_str())};
                tables.lines[{HexValue(line, column + 7, 4), HexValue(line, column + 12, 8)}] = entry;
            }
        }
        // The last piece, which is empty when the text ends with '\n', ends the loop.
        if (end == mapText.size())
            break;
    }
    return tables;
}

// The entry with the greatest key at or below the key, in the same section; null when there is
// none, or when the key lies beyond the table's last entry.
template <typename T>
const std::pair<const MapKey, T>* FindAtOrBelow(const std::map<MapKey, T>& table, MapKey key)
{
    // upper_bound gives the first entry above the key, so the entry just before it is the greatest
    // one at or below the key.
    auto it = table.upper_bound(key);
    if (it == table.begin())
        return nullptr;
    // Past the end, only an exact match on the last key is accepted.
    if (it == table.end() && key != std::prev(it)->first)
        return nullptr;
    --it;
    // The nearest entry may belong to a lower section; offsets are not compared across sections.
    if (it->first.first != key.first)
        return nullptr;
    return &*it;
}
} // namespace

const char* GetExceptionName(uint32_t code)
{
    for (const ExceptionName& entry : kExceptionNames)
        if (entry.code == code)
            return entry.name;
    return nullptr;
}

// Writes the terminator at once, so Text() is a valid empty string even before any Append.
CrashText::CrashText(char* buffer, size_t capacity) : mBuffer(buffer), mCapacity(capacity)
{
    if (mCapacity > 0)
        mBuffer[0] = 0;
}

// Keeps mLength at most mCapacity - 1, so the closing 0 always fits. Further text is cut silently,
// and once the buffer is full every Append copies nothing.
CrashText& CrashText::Append(const char* text, size_t length)
{
    if (mCapacity == 0 || text == nullptr)
        return *this;
    const size_t room = mCapacity - 1 - mLength;
    const size_t n = length < room ? length : room;
    std::memcpy(mBuffer + mLength, text, n);
    mLength += n;
    mBuffer[mLength] = 0;
    return *this;
}

CrashText& CrashText::Append(const char* text)
{
    return text ? Append(text, std::strlen(text)) : *this;
}

// Digits are produced lowest first and then reversed. The padding is limited so that padding and
// digits together never exceed 16. For example, 0x1A with minDigits 4 gives "A1", then two zeros,
// then "001A".
CrashText& CrashText::AppendHex(uint64_t value, int minDigits, bool upper)
{
    const char* digits = upper ? "0123456789ABCDEF" : "0123456789abcdef";
    char reversed[16];
    int count = 0;
    do
    {
        reversed[count++] = digits[value & 0xF];
        value >>= 4;
    } while (value != 0 && count < 16);
    char text[16];
    int n = 0;
    for (int i = count; i < minDigits && n < 16 - count; ++i)
        text[n++] = '0';
    while (count > 0)
        text[n++] = reversed[--count];
    return Append(text, static_cast<size_t>(n));
}

CrashText& CrashText::AppendDec(int64_t value)
{
    char reversed[24];
    int count = 0;
    // Negating in unsigned arithmetic also covers the most negative int64_t, whose magnitude does
    // not fit in a signed value.
    uint64_t magnitude = value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do
    {
        reversed[count++] = static_cast<char>('0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    // The sign goes out before the digits. For example, -305 gives the magnitude 305, the reversed
    // digits "503", then "-" and "305".
    if (value < 0)
        Append("-", 1);
    char text[24];
    int n = 0;
    while (count > 0)
        text[n++] = reversed[--count];
    return Append(text, static_cast<size_t>(n));
}

void WriteCrashErrorTitle(CrashText& out, const CrashContext& context)
{
    out.Append("Exception at ").AppendHex(context.section, 4).Append(":").AppendHex(context.offset, 8);
}

std::string GetCrashErrorTitle(const CrashContext& context)
{
    // 64 bytes hold "Exception at " and a 4-digit section and ':' with room for a full 16-digit
    // offset.
    char buffer[64];
    CrashText text(buffer, sizeof buffer);
    WriteCrashErrorTitle(text, context);
    return text.Text();
}

void WriteCrashReport(CrashText& out, const CrashContext& context, const char* systemText,
                      const char* appText)
{
    const char* name = GetExceptionName(context.code);
    if (name != nullptr)
        out.Append("Exception: ").Append(name).Append(" (code 0x");
    else
        out.Append("Unknown exception: (code 0x");
    // The code is written in lower-case hex without padding, and the address with at least 8
    // digits.
    out.AppendHex(context.code, 1, false).Append(") at address ").AppendHex(context.address, 8);
    out.Append(" in thread ").AppendHex(context.threadId).Append("\r\n");

    const char* module = context.modulePath ? context.modulePath : "";
    // Only the part after the last '/' is shown; a module with no slash, or an empty one, is
    // printed as it is.
    const char* slash = std::strrchr(module, '/');
    out.Append("Module: ").Append(slash ? slash + 1 : module).Append("\r\n");
    out.Append("Logical Address: ").AppendHex(context.section, 4).Append(":").AppendHex(context.offset, 8);
    out.Append("\r\n\r\n");
    out.Append(context.stackText).Append("\r\n");
    // The register block and the application text are left out completely when empty, so no blank
    // separator line appears for them.
    if (context.registerText != nullptr && context.registerText[0] != 0)
        out.Append(context.registerText).Append("\r\n");
    out.Append(systemText);
    if (appText != nullptr && appText[0] != 0)
        out.Append("\r\n").Append(appText);
}

std::string BuildCrashReport(const CrashContext& context, const std::string& systemText,
                             const std::string& appText)
{
    // The capacity is 64 KiB plus the sizes of the system, application and stack texts. The string
    // is then cut back to the length actually written.
    std::string buffer(64 * 1024 + systemText.size() + appText.size() + std::strlen(context.stackText), '\0');
    CrashText text(buffer.data(), buffer.size());
    WriteCrashReport(text, context, systemText.c_str(), appText.c_str());
    buffer.resize(text.Length());
    return buffer;
}

std::string GetCrashErrorTitleFromReport(const std::string& report)
{
    const std::string key = "Logical Address: ";
    const size_t at = report.find(key);
    // 13 is the length of "SSSS:OOOOOOOO"; a report without a complete address after the key gets
    // an all-zero title.
    if (at == std::string::npos || at + key.size() + 13 > report.size())
        return "Exception at 0000:00000000";
    const size_t end = report.find("\r\n", at);
    return "Exception at " +
           report.substr(at + key.size(), end == std::string::npos ? 13 : end - at - key.size());
}

void SymbolizeFromMapText(std::string& report, const std::string& mapText)
{
    const MapTables tables = ReadMapText(mapText);
    // When the map yields no entries at all, the report is left exactly as it was.
    if (tables.symbols.empty() && tables.lines.empty())
        return;

    std::string result;
    size_t p = 0;
    while (p < report.size())
    {
        // section:offset is 4 hex digits, ':' and 8 hex digits
        if (p + 13 <= report.size() && report[p + 4] == ':' && IsHex(report, p, 4) && IsHex(report, p + 5, 8))
        {
            const MapKey key{HexValue(report, p, 4), HexValue(report, p + 5, 8)};
            std::string text;
            const auto* symbol = FindAtOrBelow(tables.symbols, key);
            if (symbol != nullptr)
            {
                text = symbol->second;
                // For example, the symbol Foo at 0001:00001000 and the text 0001:00001234 give
                // "Foo+0x234"; an exact hit gives just "Foo".
                const unsigned long long distance = key.second - symbol->first.second;
                if (distance != 0)
                    text += FormatString("+0x%llX", distance);
            }
            const auto* line = FindAtOrBelow(tables.lines, key);
            if (line != nullptr)
            {
                const unsigned long long distance = key.second - line->first.second;
                // The source line goes on its own indented line after the symbol, with the
                // distance from the start of that line's code.
                text += FormatString("\r\n    %s line %d +0x%llX", line->second.file.c_str(),
                                     line->second.line, distance);
            }
            // With no symbol and no line found, the address text is copied character by character
            // like any other text.
            if (!text.empty())
            {
                result += text;
                p += 13;
                continue;
            }
        }
        result += report[p];
        ++p;
    }
    report.swap(result);
}

std::string BuildCrashUploadRequest(const CrashUploadInfo& info)
{
    static const std::string kBoundary = "---------------------------7d3e1f30eec";
    std::string body;
    // The extra fields go first, in their vector order, and then the five fixed fields. Each part
    // is a boundary line, a Content-Disposition header, a blank line and the value.
    for (const auto& [name, value] : info.extraFields)
        body += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n" + "\r\n" +
                value + "\r\n";
    const std::pair<const char*, const std::string*> fixed[] = {
        {"prod", &info.productName},      {"version", &info.productVersion}, {"usertext", &info.userText},
        {"errortitle", &info.errorTitle}, {"errortext", &info.errorText},
    };
    for (const auto& [name, value] : fixed)
        body += "--" + kBoundary + "\r\nContent-Disposition: form-data; name=\"" + name + "\"\r\n" + "\r\n" +
                *value + "\r\n";
    // The file part is added only when hasExtraFile is set; its bytes are inserted unchanged.
    if (info.hasExtraFile)
        body += "--" + kBoundary +
                "\r\nContent-Disposition: form-data; name=\"demofile\"; filename=\"kelmor.dmo\"\r\n"
                "Content-Type: application/octet-stream\r\n"
                "\r\n" +
                info.extraFileBytes + "\r\n";
    // The closing boundary ends with "--", which ends the multipart body.
    body += "--" + kBoundary + "--\r\n";

    // Content-Length is the size of the finished body, so the body must be complete before the
    // header is built.
    std::string request =
        "POST /velour_error.php HTTP/1.1\r\nContent-Type: multipart/form-data; boundary=" + kBoundary +
        "\r\nUser-Agent: Mozilla/4.0 (compatible; kelmor)\r\n" + "Host: " + info.host + "\r\n" +
        "Content-Length: " + std::to_string(body.size()) + "\r\n" + "Connection: close\r\n" + "\r\n";
    return request + body;
}
