#include "framework/core/Parser.h"

#include "framework/core/NameIdTable.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex gHandlerLock;
DataFileErrorHandler gHandler;

std::wstring WidenLatin1(const std::string& s)
{
    return std::wstring(s.begin(), s.end());
}

std::string NarrowLatin1(const std::wstring& s)
{
    std::string out;
    out.reserve(s.size());
    for (const wchar_t c : s)
        out.push_back(c >= 0 && c < 0x100 ? static_cast<char>(c) : '?');
    return out;
}

void Report(const std::wstring& message)
{
    DataFileErrorHandler handler;
    {
        std::lock_guard<std::mutex> guard(gHandlerLock);
        handler = gHandler;
    }
    if (handler)
        handler(message);
    else
        std::fprintf(stderr, "%s\n", NarrowLatin1(message).c_str());
}

// Decimal with an optional leading '-', or hexadecimal after "0x"; text after the number is
// ignored; false only for the empty text.
bool ParseInt(const std::wstring& s, int& out)
{
    out = 0;
    if (s.empty())
        return false;
    std::size_t i = 0;
    bool negative = false;
    if (s[0] == L'-')
    {
        negative = true;
        i = 1;
    }
    unsigned value = 0;
    unsigned base = 10;
    for (; i < s.size(); ++i)
    {
        const wchar_t c = s[i];
        if (c >= L'0' && c <= L'9')
            value = value * base + static_cast<unsigned>(c - L'0');
        else if (base == 16 && c >= L'a' && c <= L'f')
            value = value * 16 + static_cast<unsigned>(c - L'a' + 10);
        else if (base == 16 && c >= L'A' && c <= L'F')
            value = value * 16 + static_cast<unsigned>(c - L'A' + 10);
        else if ((c == L'x' || c == L'X') && i == 1 && value == 0)
            base = 16;
        else
            break;
    }
    out = static_cast<int>(negative ? 0u - value : value);
    return true;
}

// Digits with an optional '-' and one '.'; no exponent.
bool ParseDouble(const std::wstring& s, double& out)
{
    out = 0.0;
    if (s.empty())
        return false;
    std::size_t i = 0;
    const bool negative = s[0] == L'-';
    if (negative)
        i = 1;
    double value = 0.0;
    for (; i < s.size() && s[i] != L'.'; ++i)
    {
        if (s[i] < L'0' || s[i] > L'9')
            return false;
        value = value * 10.0 + (s[i] - L'0');
    }
    double f = 0.1;
    for (++i; i < s.size(); ++i)
    {
        if (s[i] < L'0' || s[i] > L'9')
            return false;
        value += (s[i] - L'0') * f;
        f /= 10.0;
    }
    out = negative ? -value : value;
    return true;
}
} // namespace

void SetDataFileErrorHandler(DataFileErrorHandler handler)
{
    std::lock_guard<std::mutex> guard(gHandlerLock);
    gHandler = std::move(handler);
}

Parser::~Parser() = default;

int Parser::HandleElement(const std::wstring&)
{
    return 0;
}
int Parser::HandleEndElement(const std::wstring&)
{
    return 0;
}
int Parser::HandleText(const std::wstring&)
{
    return 0;
}

bool Parser::LoadProperties(const std::string& name)
{
    return LoadFile("properties/" + name);
}

bool Parser::LoadFile(const std::string& path)
{
    mLoadError.clear();
    XMLParser reader;
    if (!reader.OpenFile(path))
        return false;
    mStop = false;
    while (reader.ReadElement(&mElement))
    {
        switch (mElement.mType)
        {
        case XMLElement::TYPE_START:
            HandleElement(mElement.mName);
            break;
        case XMLElement::TYPE_END:
            HandleEndElement(mElement.mName);
            break;
        case XMLElement::TYPE_TEXT:
            HandleText(mElement.mName);
            break;
        default:
            break;
        }
        if (mStop || !mError.empty())
            break;
    }
    if (!reader.HasFailed() && mError.empty())
        return true;

    std::wstring message = !mError.empty() ? mError : reader.GetErrorText();
    if (reader.GetCurrentLineNum() > 0)
        message += L" on Line " + std::to_wstring(reader.GetCurrentLineNum());
    if (!reader.GetFileName().empty())
        message += L" in File '" + WidenLatin1(reader.GetFileName()) + L"'";
    mError.clear();
    mLoadError = message;
    Report(message);
    return false;
}

const std::wstring& Parser::GetAttribute(const std::wstring& name) const
{
    static const std::wstring kEmpty;
    const auto it = mElement.mAttributes.find(name);
    return it == mElement.mAttributes.end() ? kEmpty : it->second;
}

bool Parser::HasAttribute(const std::wstring& name) const
{
    return mElement.mAttributes.count(name) != 0;
}

bool Parser::GetAttributeBool(const std::wstring& name) const
{
    const std::wstring& value = GetAttribute(name);
    return value == L"true" || value == L"1";
}

int Parser::GetAttributeInt(const std::wstring& name) const
{
    int value = 0;
    ParseInt(GetAttribute(name), value);
    return value;
}

int Parser::GetAttributeIntOr(const std::wstring& name, int defaultValue) const
{
    return HasAttribute(name) ? GetAttributeInt(name) : defaultValue;
}

bool Parser::GetAttributeBoolOr(const std::wstring& name, bool defaultValue) const
{
    return HasAttribute(name) ? GetAttributeBool(name) : defaultValue;
}

float Parser::GetAttributeFloat(const std::wstring& name) const
{
    double value = 0.0;
    ParseDouble(GetAttribute(name), value);
    return static_cast<float>(value);
}

int Parser::GetMusicAttribute(const std::wstring& name) const
{
    return GetMusicTable().Find(GetAttribute(name));
}
