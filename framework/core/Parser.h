#pragma once
// The base of every XML data-file reader: runs the element loop of an XMLParser over a file, hands
// each element to the subclass's handlers and reports a failed file with its line and name.
// Subclasses read the current element's attributes through the typed accessors.
#include "framework/core/XMLParser.h"

#include <functional>
#include <string>

// Where data-file errors go. The application installs its fatal-error report; until then (and in
// tools and tests) messages are written to standard error.
using DataFileErrorHandler = std::function<void(const std::wstring& message)>;
void SetDataFileErrorHandler(DataFileErrorHandler handler);

class Parser
{
  public:
    virtual ~Parser();

    // LoadFile ("properties/" + name).
    bool LoadProperties(const std::string& name, bool required = false);
    // Reads the whole file. A missing file is skipped without a message (false). A reader error
    // or an error text set by a handler is reported, with " on Line %d" and " in File '%s'", and
    // ends the file (false); what was handled before it stays. A required file (one the program
    // cannot run without) is also reported when it is missing ("Unable to open file ...") or
    // holds no element ("Unexpected End of File").
    bool LoadFile(const std::string& path, bool required = false);
    // The last message reported by LoadFile (empty when it succeeded or the file was missing).
    const std::wstring& GetLoadError() const { return mLoadError; }
    // While a handler runs: the line of the file being read (0 outside LoadFile).
    int GetCurrentLine() const;

  protected:
    // Start tags (also the start half of a self-closing tag), end tags, character data. The
    // result is not used.
    virtual int HandleElement(const std::wstring& name);
    virtual int HandleEndElement(const std::wstring& name);
    virtual int HandleText(const std::wstring& text);

    // The current element's attributes. Absent attributes give "", false, 0 or the default.
    const std::wstring& GetAttribute(const std::wstring& name) const;
    bool HasAttribute(const std::wstring& name) const;
    bool GetAttributeBool(const std::wstring& name) const; // "true" or "1"
    int GetAttributeInt(const std::wstring& name) const;
    int GetAttributeIntOr(const std::wstring& name, int defaultValue) const;
    bool GetAttributeBoolOr(const std::wstring& name, bool defaultValue) const;
    float GetAttributeFloat(const std::wstring& name) const;
    // The music id of the music named by the attribute's value, or -1 when there is no such
    // music (the table is not changed).
    int GetMusicAttribute(const std::wstring& name) const;

    XMLElement mElement;
    bool mStop = false;  // set by a handler to end the file after the current element
    std::wstring mError; // set by a handler to report its own error

  private:
    std::wstring mLoadError;
    const XMLParser* mReader = nullptr; // the reader of the running LoadFile
};
