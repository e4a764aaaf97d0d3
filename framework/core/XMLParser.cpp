/*
 * Reads XML one element per call. ReadElement pulls characters from the EncodingParser base with
 * GetChar, runs a small state machine keyed on the element's type, and pushes characters back with
 * PutChar when a later call must see them: the '<' that ends character data, or a generated end
 * tag after "/>". mSectionPath is the state shared between calls; each start tag appends its name,
 * each end tag must match and remove the last one, and Reset clears it for a new text.
 * ClearAttributes parks the previous element's map nodes and name strings in spare lists, and
 * AddAttribute takes them again. Comments are read in full but dropped unless mKeepComments is
 * set.
 */
#include "framework/core/XMLParser.h"

#include "framework/core/StringHelpers.h"

#include <string_view>

namespace
{
// The longest path of open elements (names and separators); real data files stay far below.
constexpr std::size_t kMaxSectionPath = 4096;

// Only these four characters count as whitespace. Any other character below 0x21 outside quotes,
// comments and instructions is rejected as illegal.
bool IsSpace(wchar_t c)
{
    return c == L' ' || c == L'\t' || c == L'\n' || c == L'\r';
}

// Most texts hold no entity: those are left as they are, without a copy.
void DecodeEntitiesInPlace(std::wstring& text)
{
    if (text.find(L'&') != std::wstring::npos)
        text = DecodeXmlEntities(text);
}

bool EndsWith(const std::wstring& s, std::wstring_view tail)
{
    return s.size() >= tail.size() && std::wstring_view(s).substr(s.size() - tail.size()) == tail;
}
} // namespace

XMLParser::XMLParser() = default;
XMLParser::~XMLParser() = default;

void XMLParser::Reset()
{
    EncodingParser::Reset();
    mSectionPath.clear();
}

// Attributes stay sorted by name in the map, while mAttributeOrder keeps the order of first
// appearance.
void XMLParser::AddAttribute(XMLElement* element, const std::wstring& name, const std::wstring& value)
{
    // A '/' standing alone inside a tag, as in <x / a="1">, reaches here through addPending and is
    // dropped.
    if (name.size() == 1 && name[0] == L'/')
        return;
    auto& attributes = element->mAttributes;
    // lower_bound serves both as the duplicate check and as the insertion hint, so the tree is
    // searched once.
    const auto at = attributes.lower_bound(name);
    if (at != attributes.end() && at->first == name)
    {
        at->second = value;
        return;
    }
    // Nodes and names of earlier elements are reused, so reading allocates nothing once the
    // reader has seen elements of the size of the file's largest.
    if (mSpareAttributes.empty())
        attributes.emplace_hint(at, name, value);
    else
    {
        auto node = std::move(mSpareAttributes.back());
        mSpareAttributes.pop_back();
        // An extracted node's key may be changed before it is inserted again, and assigning reuses
        // the strings' existing storage.
        node.key() = name;
        node.mapped() = value;
        attributes.insert(at, std::move(node));
    }
    if (mSpareNames.empty())
        element->mAttributeOrder.push_back(name);
    else
    {
        element->mAttributeOrder.push_back(std::move(mSpareNames.back()));
        mSpareNames.pop_back();
        // Moving a spare string in and then assigning reuses its capacity.
        element->mAttributeOrder.back() = name;
    }
}

// Moves every node and name out of the element into the spare lists instead of freeing them,
// leaving the element with no attributes.
void XMLParser::ClearAttributes(XMLElement& element)
{
    while (!element.mAttributes.empty())
        mSpareAttributes.push_back(element.mAttributes.extract(element.mAttributes.begin()));
    for (std::wstring& name : element.mAttributeOrder)
        mSpareNames.push_back(std::move(name));
    element.mAttributeOrder.clear();
}

bool XMLParser::ReadElement(XMLElement* element)
{
    // Once an error is set, calls return false without reading.
    if (HasFailed() || element == nullptr)
        return false;
    // The attribute being read; kept between calls so that its storage is reused.
    std::wstring& attrName = mAttrName;
    std::wstring& attrValue = mAttrValue;
    // The loop repeats only when a comment was read and comments are not kept; every other path
    // returns.
    for (;;)
    {
        XMLElement& e = *element;
        e.mType = XMLElement::TYPE_NONE;
        // The path is copied before the tag is read, so a start tag's mSection excludes its own
        // name and an end tag's still includes the element it closes.
        e.mSection = mSectionPath;
        e.mName.clear();
        e.mValue.clear();
        ClearAttributes(e);
        attrName.clear();
        attrValue.clear();
        bool quoted = false;       // inside "..."
        bool pendingSpace = false; // whitespace seen after some text
        bool inAttributes = false; // the tag name is complete
        bool afterEquals = false;
        bool valueClosed = false;    // a closing quote was seen
        bool slashEndsValue = false; // the value's last character is a '/' written outside quotes

        // Enters the attribute gathered so far, entity-decoding its name and value first, and
        // resets the per-attribute state. It runs at whitespace boundaries, at '>' and once after
        // the element is complete.
        auto addPending = [&]()
        {
            if (!attrName.empty())
            {
                DecodeEntitiesInPlace(attrName);
                DecodeEntitiesInPlace(attrValue);
                AddAttribute(&e, attrName, attrValue);
            }
            attrName.clear();
            attrValue.clear();
            afterEquals = false;
            valueClosed = false;
            slashEndsValue = false;
        };
        auto error = [&](const std::wstring& text)
        {
            SetError(text);
            return false;
        };

        bool complete = false;
        wchar_t c;
        while (!complete)
        {
            if (!GetChar(c))
            {
                if (HasFailed())
                    return false;
                // The text may end between elements, but not inside one or with elements open
                // (a truncated file).
                if (e.mType == XMLElement::TYPE_NONE && mSectionPath.empty())
                    return false;
                return error(L"Unexpected End of File");
            }
            int& type = e.mType;

            if (type == XMLElement::TYPE_COMMENT)
            {
                e.mValue.push_back(c);
                // Comment text collects everything up to "-->". For "<!-- hi -->", the space after
                // "!--" switches the type, and "hi -->" is collected and cut to "hi ".
                if (c == L'>' && EndsWith(e.mValue, L"-->"))
                {
                    e.mValue.resize(e.mValue.size() - 3);
                    complete = true;
                }
                continue;
            }
            if (type == XMLElement::TYPE_INSTRUCTION)
            {
                // The target goes into mName until the first whitespace, and that whitespace and
                // everything after it go to mValue. "<?go a b?>" yields name "go" and value " a
                // b", and the closing "?>" is cut from whichever string ends with it.
                std::wstring& target = !e.mValue.empty() || IsSpace(c) ? e.mValue : e.mName;
                target.push_back(c);
                if (c == L'>' && EndsWith(target, L"?>"))
                {
                    target.resize(target.size() - 2);
                    complete = true;
                }
                continue;
            }

            bool ordinary = false;
            // Inside a tag, quotes only delimit and are not stored. A closing quote sets
            // valueClosed, so the whitespace that follows ends the attribute even when the value
            // was empty, as in a="".
            if (c == L'"')
            {
                quoted = !quoted;
                if (type == XMLElement::TYPE_NONE || type == XMLElement::TYPE_TEXT)
                    ordinary = true; // quotes stay in character data
                else if (!quoted)
                    valueClosed = true;
            }
            else if (quoted)
                ordinary = true;
            else if (c == L'<')
            {
                // The '<' that ends character data is pushed back so the next call starts the
                // following tag with it.
                if (type == XMLElement::TYPE_TEXT)
                {
                    PutChar(c);
                    complete = true;
                }
                else if (type == XMLElement::TYPE_NONE)
                    type = XMLElement::TYPE_START;
                else
                    return error(L"Unexpected '<'");
            }
            else if (c == L'>')
            {
                if (type == XMLElement::TYPE_START)
                {
                    bool selfClosing = false;
                    // "/>" is found in several forms: a lone "/" after whitespace (<x />); a '/'
                    // appended to an unquoted value or after a closing quote (<x a=1/>, <x
                    // a="1"/>); a '/' after a bare attribute name (<x b/>); or a '/' at the end of
                    // the tag name (<x/>). A '/' inside quotes, as in a="1/", stays because
                    // slashEndsValue is false.
                    if (attrName.size() == 1 && attrName[0] == L'/')
                    {
                        selfClosing = true;
                        attrName.clear();
                    }
                    else if (!attrName.empty())
                    {
                        if (afterEquals && slashEndsValue)
                        {
                            attrValue.pop_back();
                            selfClosing = true;
                        }
                        else if (!afterEquals && attrName.back() == L'/')
                        {
                            attrName.pop_back(); // an attribute without a value, then "/>"
                            selfClosing = true;
                        }
                        addPending();
                    }
                    else if (!e.mName.empty() && e.mName.back() == L'/')
                    {
                        e.mName.pop_back();
                        selfClosing = true;
                    }
                    if (selfClosing)
                    {
                        // The next call reads the matching end tag.
                        PutChar(L'>');
                        for (auto it = e.mName.rbegin(); it != e.mName.rend(); ++it)
                            PutChar(*it);
                        PutChar(L'/');
                        PutChar(L'<');
                    }
                    // Every element carries a copy of the path, so its length is bounded: a hostile
                    // file nesting without end would otherwise take time quadratic in its size.
                    if (mSectionPath.size() + 1 + e.mName.size() > kMaxSectionPath)
                        return error(L"Elements Nested Too Deep");
                    // For example, path "root/items" with name "item" becomes "root/items/item".
                    if (!mSectionPath.empty())
                        mSectionPath.push_back(L'/');
                    mSectionPath += e.mName;
                    complete = true;
                }
                else if (type == XMLElement::TYPE_END)
                {
                    if (mSectionPath.empty())
                        return error(L"Unexpected End");
                    // The closing name must equal the last component of the path. With path
                    // "root/items", "</items>" leaves "root", while "</root>" is an error.
                    const std::size_t slash = mSectionPath.rfind(L'/');
                    const std::size_t start = slash == std::wstring::npos ? 0 : slash + 1;
                    const std::wstring last = mSectionPath.substr(start);
                    if (last != e.mName)
                        return error(L"End '" + e.mName + L"' Doesn't Match Start '" + last + L"'");
                    mSectionPath.resize(slash == std::wstring::npos ? 0 : slash);
                    complete = true;
                }
                else
                    return error(L"Unexpected '>'");
            }
            else if (c == L'/' && type == XMLElement::TYPE_START && e.mName.empty())
                type = XMLElement::TYPE_END;
            else if (c == L'?' && type == XMLElement::TYPE_START && e.mName.empty())
                type = XMLElement::TYPE_INSTRUCTION;
            else if (IsSpace(c))
            {
                // A pending space is recorded only after something was collected, so leading
                // whitespace is dropped, runs become one space and trailing whitespace is lost: "
                // a \n b " becomes "a b". Whitespace-only text between tags produces no element.
                if (!e.mName.empty())
                    pendingSpace = true;
                // A comment is recognised when the tag name "!--" is followed by whitespace.
                if (type == XMLElement::TYPE_START && std::wstring_view(e.mName) == L"!--")
                    type = XMLElement::TYPE_COMMENT;
            }
            else if (c < 0x21)
                return error(L"Illegal Character");
            else
                ordinary = true;

            if (!ordinary)
                continue;
            // The first ordinary character outside a tag starts character data.
            if (type == XMLElement::TYPE_NONE)
                type = XMLElement::TYPE_TEXT;
            if (type == XMLElement::TYPE_TEXT || type == XMLElement::TYPE_END)
            {
                if (pendingSpace)
                {
                    e.mName.push_back(L' ');
                    pendingSpace = false;
                }
                e.mName.push_back(c);
                continue;
            }
            // A start tag: its name, then attributes.
            if (pendingSpace)
            {
                pendingSpace = false;
                // The first whitespace after the tag name starts the attributes. Later whitespace
                // ends a bare attribute unless '=' follows, so a = "1" still pairs. After '=',
                // whitespace ends the value only once something was read or a quote closed it.
                if (!inAttributes)
                {
                    inAttributes = true;
                    afterEquals = false;
                }
                else if (!afterEquals)
                {
                    if (c != L'=')
                        addPending(); // an attribute written without "=" and value
                }
                else if (!attrValue.empty() || valueClosed)
                    addPending();
            }
            if (!inAttributes)
                e.mName.push_back(c);
            else if (c == L'=' && !quoted)
            {
                afterEquals = true;
                valueClosed = false;
            }
            else if (afterEquals)
            {
                attrValue.push_back(c);
                slashEndsValue = c == L'/' && !quoted;
            }
            else
                attrName.push_back(c);
        }

        // An attribute still pending at '>' is entered, then the name or text is entity-decoded.
        // Comment and instruction values are not decoded.
        addPending();
        DecodeEntitiesInPlace(e.mName);
        if (e.mType == XMLElement::TYPE_COMMENT && !mKeepComments)
            continue;
        return true;
    }
}
