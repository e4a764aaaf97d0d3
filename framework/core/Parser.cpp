/*
 * Reads XML data files on behalf of subclasses. LoadFile pulls elements from an XMLParser one at a
 * time and passes start tags, end tags and text to the virtual handlers. It stops after any
 * element where a handler set mStop or mError. mElement holds the current element, so the
 * attribute accessors read it while a handler runs. A failure is formatted with its line and file
 * and goes to the process-wide handler, or to standard error when none is set.
 */
#include "framework/core/Parser.h"

#include "framework/core/FileHelpers.h"
#include "framework/core/NameIdTable.h"
#include "framework/core/StringHelpers.h"

#include <cstdio>
#include <mutex>

namespace
{
std::mutex gHandlerLock;
DataFileErrorHandler gHandler;

void Report(const std::wstring& message)
{
    // The handler is copied under the lock and called outside it, so a handler that calls
    // SetDataFileErrorHandler does not deadlock on the non-recursive mutex.
    DataFileErrorHandler handler;
    {
        std::lock_guard<std::mutex> guard(gHandlerLock);
        handler = gHandler;
    }
    if (handler)
        handler(message);
    else
        std::fprintf(stderr, "%s\n", WStringToString(message).c_str());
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

int Parser::GetCurrentLine() const
{
    return mReader != nullptr ? mReader->GetCurrentLineNum() : 0;
}

bool Parser::LoadProperties(const std::string& name, bool required)
{
    return LoadFile("properties/" + name, required);
}

bool Parser::LoadFile(const std::string& path, bool required)
{
    mLoadError.clear();
    XMLParser reader;
    bool opened = reader.OpenFile(path);
    bool hasElement = false;
    if (opened)
    {
        const XMLParser* outerReader = mReader; // a handler may read another file
        // The outer reader is restored once the loop ends, so GetCurrentLine reports the outer
        // file's line again after a nested load returns.
        mReader = &reader;
        // A stop left over from an earlier file must not end this one.
        mStop = false;
        while (reader.ReadElement(&mElement))
        {
            switch (mElement.mType)
            {
            case XMLElement::TYPE_START:
                hasElement = true;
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
        mReader = outerReader;
        // A required file that yields only text and no start tag fails here even without a reader
        // error. It then gets "Unexpected End of File".
        if (!reader.HasFailed() && mError.empty() && (hasElement || !required))
            return true;
    }
    else if (!required)
        return false;

    // A handler's own error text takes precedence over the reader's.
    std::wstring message = !mError.empty() ? mError : reader.GetErrorText();
    if (opened && message.empty())
        message = L"Unexpected End of File"; // a required file without a single element
    if (reader.GetCurrentLineNum() > 0)
        message += FormatWideString(L" on Line %d", reader.GetCurrentLineNum());
    if (!reader.GetFileName().empty())
        message += FormatWideString(L" in File '%hs'", DiskPath(reader.GetFileName()).c_str());
    // mError is cleared so that the next LoadFile does not stop after its first element.
    mError.clear();
    mLoadError = message;
    Report(message);
    return false;
}

const std::wstring& Parser::GetAttribute(const std::wstring& name) const
{
    // The static empty string lets an absent attribute still be returned by reference.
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
    ParseWideInt(GetAttribute(name), value);
    return value;
}

int Parser::GetAttributeIntOr(const std::wstring& name, int defaultValue) const
{
    // A present but empty attribute is parsed rather than given the default.
    return HasAttribute(name) ? GetAttributeInt(name) : defaultValue;
}

bool Parser::GetAttributeBoolOr(const std::wstring& name, bool defaultValue) const
{
    return HasAttribute(name) ? GetAttributeBool(name) : defaultValue;
}

float Parser::GetAttributeFloat(const std::wstring& name) const
{
    double value = 0.0;
    ParseWideDouble(GetAttribute(name), value);
    return static_cast<float>(value);
}

int Parser::GetMusicAttribute(const std::wstring& name) const
{
    return GetMusicTable().Find(GetAttribute(name));
}
