#pragma once
// The descriptor language (font descriptors): a text of commands, each a command word followed by
// parameters that are numbers, quoted strings, names and parenthesised lists. This class splits
// the text into commands, parses each into data elements and hands it to HandleCommand; it keeps
// the table of defined names and converts parameters into strings and lists.
#include "framework/core/DataElement.h"
#include "framework/core/EncodingParser.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

class DescParser : public EncodingParser
{
  public:
    enum
    {
        CMDSEP_SEMICOLON = 1, // a ';' outside quotes ends a command
        CMDSEP_NO_INDENT = 2  // a line that does not begin with a blank or tab starts a command
    };

    DescParser();
    ~DescParser() override;

    // Reads the whole file, calling HandleCommand for each command; false at the first failure
    // (the error text says why; the commands before it have taken effect).
    bool LoadDescriptor(const std::string& fileName);
    // The same over text held in memory.
    bool LoadDescriptorText(const std::string& name, std::string bytes);

    // The element defined under the name (without regard to case), or null.
    virtual DataElement* GetDefine(const std::wstring& name);
    // The command word is the first element of the list, the parameters follow as written.
    virtual bool HandleCommand(const ListDataElement& params) = 0;

    // The command separators in use (CMDSEP_ flags).
    void SetCmdSep(int flags) { mCmdSep = flags; }

    // The text of the line being read, for messages.
    const std::wstring& GetCurrentLineText() const { return mScratch; }

    // Conversions for the commands.
    static bool IsImmediate(const std::wstring& text);
    static std::wstring Unquote(const std::wstring& text);
    static std::wstring DataElementToString(const DataElement* element);
    bool DataToString(const DataElement* element, std::wstring& out);
    bool ExpandList(const ListDataElement* element, ListDataElement& out);
    bool DataToList(const DataElement* element, ListDataElement& out);
    bool DataToStringVector(const DataElement* element, std::vector<std::wstring>& out);
    bool DataToIntVector(const DataElement* element, std::vector<int>& out);

  protected:
    // Stores a definition under the upper-case name, replacing an earlier one.
    void SetDefine(const std::wstring& name, std::unique_ptr<DataElement> value);

    int mCmdSep = CMDSEP_SEMICOLON;
    std::wstring mCurrentCmd;
    std::map<std::wstring, std::unique_ptr<DataElement>> mDefineMap;

  private:
    bool ReadCommands();
    bool ProcessCommand();
    bool ParseList(const std::wstring& text, std::size_t& pos, ListDataElement& list, bool inList, int depth);

    std::size_t mExpandedElements = 0; // elements made by ExpandList while reading this descriptor
};
