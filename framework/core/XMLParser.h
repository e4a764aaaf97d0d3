#pragma once
// The XML reader of the data files: a small pull reader that hands out one element at a time
// (start tag, end tag, character data, processing instruction, comment), tracks the path of open
// elements and checks that every end tag matches its start tag. No DTD, namespaces, CDATA or
// numeric character references.
#include "framework/core/EncodingParser.h"

#include <map>
#include <string>
#include <vector>

// One element as ReadElement hands it out.
struct XMLElement
{
    enum Type
    {
        TYPE_NONE = 0,
        TYPE_START = 1,
        TYPE_END = 2,
        TYPE_TEXT = 3, // character data
        TYPE_INSTRUCTION = 4,
        TYPE_COMMENT = 5
    };

    int mType = TYPE_NONE;
    // The names of the elements open when this one began, joined by "/" (for an end tag it still
    // holds the element being closed).
    std::wstring mSection;
    // The tag name; the text of character data; the target of a processing instruction.
    std::wstring mName;
    // The text of a comment; the rest of a processing instruction after its target.
    std::wstring mValue;
    std::map<std::wstring, std::wstring> mAttributes;
    std::vector<std::wstring> mAttributeOrder; // names in the order they were given
};

class XMLParser : public EncodingParser
{
  public:
    XMLParser();
    ~XMLParser() override;

    void Reset() override;

    // True when an element was read; false at the end of the text or on an error (HasFailed
    // tells the two apart; the error text and line say what and where).
    bool ReadElement(XMLElement* element);

    // Comments are skipped unless this is set.
    void SetKeepComments(bool keep) { mKeepComments = keep; }

    // Enters the attribute (a repeated name gets the new value and keeps its place in the order);
    // the name "/" is never an attribute.
    void AddAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value);

  private:
    void ClearAttributes(XMLElement& element);

    std::wstring mSectionPath;
    bool mKeepComments = false;
    std::wstring mAttrName;
    std::wstring mAttrValue;
    std::vector<std::map<std::wstring, std::wstring>::node_type> mSpareAttributes;
    std::vector<std::wstring> mSpareNames;
};
