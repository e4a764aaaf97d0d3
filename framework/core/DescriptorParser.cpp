/*
 * Turns descriptor text into commands. ReadCommands reads characters one at a time and tracks
 * quotes, comments, backslashes and line starts to cut the input into command texts, split by
 * semicolons or by unindented lines depending on mCmdSep. ProcessCommand parses each text with
 * ParseList into a tree of SingleDataElement and ListDataElement and passes it to HandleCommand.
 * The DataTo* and ExpandList helpers let command handlers turn elements into strings, lists and
 * number vectors, resolving names through the case-insensitive define map. mExpandedElements is
 * reset for each descriptor, so all expansions of one load share a single element budget.
 */
#include "framework/core/DescriptorParser.h"

#include "framework/core/StringHelpers.h"

namespace
{
// Lists may nest this deep; deeper nesting is refused rather than recursed into.
constexpr int kMaxListDepth = 64;
// The expansions of one descriptor may make at most this many elements. A definition that repeats
// earlier ones grows geometrically, so without a bound a few hundred bytes could exhaust memory.
constexpr std::size_t kMaxExpandedElements = std::size_t(1) << 20;

// The element and, for a list, everything in it.
std::size_t CountElements(const DataElement& element)
{
    // Counts the element itself as 1, so the list (a b c) counts as 4.
    std::size_t count = 1;
    if (element.mIsList)
        for (const auto& item : static_cast<const ListDataElement&>(element).mElementVector)
            count += CountElements(*item);
    return count;
}

bool IsSeparator(wchar_t c)
{
    // A comma separates exactly like a blank, so "a, b" and "a b" give the same two elements.
    return c == L' ' || c == L'\t' || c == L'\n' || c == L',';
}
} // namespace

DescParser::DescParser() = default;
DescParser::~DescParser() = default;

DataElement* DescParser::GetDefine(const std::wstring& name)
{
    // Names are stored upper-cased, so defines are found regardless of case.
    const auto it = mDefineMap.find(WStringToUpper(name));
    return it == mDefineMap.end() ? nullptr : it->second.get();
}

void DescParser::SetDefine(const std::wstring& name, std::unique_ptr<DataElement> value)
{
    // Redefining a name replaces and frees the earlier value.
    mDefineMap[WStringToUpper(name)] = std::move(value);
}

bool DescParser::LoadDescriptor(const std::string& fileName)
{
    if (!OpenFile(fileName))
        return false;
    return ReadCommands();
}

bool DescParser::LoadDescriptorText(const std::string& name, std::string bytes)
{
    OpenMemory(name, std::move(bytes));
    return ReadCommands();
}

// Lines are joined into mCurrentCmd with their newlines kept, and ParseList later treats those
// newlines as separators. mScratch holds only the characters of the current line.
bool DescParser::ReadCommands()
{
    mExpandedElements = 0;
    mCurrentCmd.clear();
    mScratch.clear();
    bool lineStart = true;
    bool indented = false;
    bool comment = false;
    bool singleQuotes = false;
    bool doubleQuotes = false;
    bool heldBackslash = false;
    wchar_t c;
    while (GetChar(c))
    {
        // A '\r' is dropped before anything else, so CRLF input behaves like LF.
        if (c == L'\r')
            continue;
        if (c == L'\n')
            mScratch.clear();
        else
            mScratch.push_back(c);
        // After a backslash inside quotes, the next character is kept whatever it is, even a
        // newline or a quote, and it does not change the quote state.
        if (heldBackslash)
        {
            heldBackslash = false;
            mCurrentCmd.push_back(c);
            if (c == L'\n')
            {
                lineStart = true;
                indented = false;
            }
            continue;
        }
        const bool quoted = singleQuotes || doubleQuotes;
        // Leading blanks are consumed here and only mark the line as indented; blank lines are
        // skipped completely.
        if (lineStart && !quoted && !comment)
        {
            if (c == L' ' || c == L'\t')
            {
                indented = true;
                continue;
            }
            if (c == L'\n')
            {
                indented = false; // an empty line
                continue;
            }
            lineStart = false;
            // In indentation mode, the first character of an unindented line ends the pending
            // command, even when that line is only a comment.
            if ((mCmdSep & CMDSEP_NO_INDENT) != 0 && !indented && !mCurrentCmd.empty() && !ProcessCommand())
                return false;
            // '#' is checked only at the first non-blank character of a line, so a '#' later in a
            // line is kept as text.
            if (c == L'#')
            {
                comment = true;
                continue;
            }
        }
        if (c == L'\n')
        {
            lineStart = true;
            indented = false;
            if (comment)
            {
                comment = false;
                continue;
            }
            mCurrentCmd.push_back(c);
            continue;
        }
        if (comment)
            continue;
        // The backslash itself stays in the command, because ParseList handles the escape again.
        if (c == L'\\' && quoted)
        {
            heldBackslash = true;
            mCurrentCmd.push_back(c);
            continue;
        }
        if (c == L'\'' && !doubleQuotes)
            singleQuotes = !singleQuotes;
        else if (c == L'"' && !singleQuotes)
            doubleQuotes = !doubleQuotes;
        else if (c == L';' && !quoted && (mCmdSep & CMDSEP_SEMICOLON) != 0)
        {
            if (!ProcessCommand())
                return false;
            continue;
        }
        mCurrentCmd.push_back(c);
    }
    // A failed read stops without running the final command.
    if (HasFailed())
        return false;
    // Whatever is left after the last character forms the final command.
    return ProcessCommand();
}

bool DescParser::ProcessCommand()
{
    if (mCurrentCmd.empty())
        return true;
    ListDataElement params;
    std::size_t pos = 0;
    // The text is cleared whether or not parsing succeeds, so the next command always starts
    // empty.
    const bool parsed = ParseList(mCurrentCmd, pos, params, false, 0);
    mCurrentCmd.clear();
    if (!parsed)
        return false;
    if (params.mElementVector.empty())
        return true;
    // A command must start with a single word; a first element that is a list is an error.
    if (params.mElementVector[0]->mIsList)
    {
        SetError(L"Missing Command");
        return false;
    }
    return HandleCommand(params);
}

bool DescParser::ParseList(const std::wstring& text, std::size_t& pos, ListDataElement& list, bool inList,
                           int depth)
{
    SingleDataElement* current = nullptr;
    bool singleQuotes = false;
    bool doubleQuotes = false;
    // A new SingleDataElement is created at the first character after a separator; later
    // characters extend it until the next separator.
    auto append = [&](wchar_t c)
    {
        if (current == nullptr)
        {
            auto element = std::make_unique<SingleDataElement>();
            current = element.get();
            list.mElementVector.push_back(std::move(element));
        }
        current->mString.push_back(c);
    };

    while (pos < text.size())
    {
        wchar_t c = text[pos++];
        const bool quoted = singleQuotes || doubleQuotes;
        if (!quoted && IsSeparator(c))
        {
            current = nullptr;
            continue;
        }
        // The escape applies both inside and outside quotes; the backslash is dropped and the next
        // character is appended without being examined.
        if (c == L'\\')
        {
            // The next character is taken as it stands; a backslash at the very end has nothing
            // to escape and is dropped.
            if (pos >= text.size())
                break;
            append(text[pos++]);
            continue;
        }
        // Quote characters are kept in the element text; Unquote removes them later.
        if (c == L'\'' && !doubleQuotes)
        {
            singleQuotes = !singleQuotes;
            append(c);
            continue;
        }
        if (c == L'"' && !singleQuotes)
        {
            doubleQuotes = !doubleQuotes;
            append(c);
            continue;
        }
        if (quoted)
        {
            append(c);
            continue;
        }
        // A '(' must begin a new element, so "x(" is an error. The sublist fills through
        // recursion, which returns after its ')' with pos just past it.
        if (c == L'(')
        {
            if (current != nullptr)
            {
                SetError(L"Unexpected List Start");
                return false;
            }
            // Depth counts from 0 at the command, so at most 63 levels of nested lists are
            // accepted.
            if (depth + 1 >= kMaxListDepth)
            {
                SetError(L"Lists Nested Too Deep");
                return false;
            }
            auto sub = std::make_unique<ListDataElement>();
            ListDataElement* subList = sub.get();
            list.mElementVector.push_back(std::move(sub));
            if (!ParseList(text, pos, *subList, true, depth + 1))
                return false;
            continue;
        }
        // A ')' ends only the list being parsed; at top level it is an error.
        if (c == L')')
        {
            if (!inList)
            {
                SetError(L"Unexpected List End");
                return false;
            }
            return true;
        }
        append(c);
    }
    // Reaching the end inside quotes or inside a list is an error; only a complete top level
    // succeeds.
    if (singleQuotes)
        SetError(L"Unterminated Single Quotes");
    else if (doubleQuotes)
        SetError(L"Unterminated Double Quotes");
    else if (inList)
        SetError(L"Unterminated List");
    else
        return true;
    return false;
}

bool DescParser::IsImmediate(const std::wstring& text)
{
    if (text.empty())
        return false;
    const wchar_t c = text[0];
    // Numbers and quoted texts count as literals, and ExpandList does not look them up as define
    // names.
    return (c >= L'0' && c <= L'9') || c == L'-' || c == L'+' || c == L'\'' || c == L'"';
}

std::wstring DescParser::Unquote(const std::wstring& text)
{
    if (text.empty() || (text[0] != L'\'' && text[0] != L'"'))
        return text;
    const wchar_t quote = text[0];
    // Between the opening and the closing quote, two quotes in a row stand for one and a lone
    // quote is dropped.
    const std::size_t end = text.size() >= 2 && text.back() == quote ? text.size() - 1 : text.size();
    std::wstring out;
    out.reserve(text.size());
    for (std::size_t i = 1; i < end; ++i)
    {
        if (text[i] != quote)
            out.push_back(text[i]);
        else if (i + 1 < end && text[i + 1] == quote)
        {
            out.push_back(quote);
            ++i;
        }
    }
    return out;
}

// For example, a list holding a and (b c) prints as "(a, (b, c))". Single texts are returned raw,
// with their quotes kept.
std::wstring DescParser::DataElementToString(const DataElement* element)
{
    if (element == nullptr)
        return {};
    if (!element->mIsList)
        return static_cast<const SingleDataElement*>(element)->mString;
    const auto* list = static_cast<const ListDataElement*>(element);
    std::wstring out = L"(";
    for (std::size_t i = 0; i < list->mElementVector.size(); ++i)
    {
        if (i > 0)
            out += L", ";
        out += DataElementToString(list->mElementVector[i].get());
    }
    return out + L")";
}

bool DescParser::DataToString(const DataElement* element, std::wstring& out)
{
    if (element == nullptr || element->mIsList)
        return false;
    const std::wstring& text = static_cast<const SingleDataElement*>(element)->mString;
    // A word that names a define is replaced by the define's text; a define that is a list makes
    // the conversion fail.
    if (const DataElement* define = GetDefine(text))
    {
        if (define->mIsList)
            return false;
        out = Unquote(static_cast<const SingleDataElement*>(define)->mString);
        return true;
    }
    out = Unquote(text);
    return true;
}

bool DescParser::ExpandList(const ListDataElement* element, ListDataElement& out)
{
    out.mElementVector.clear();
    if (element == nullptr)
        return false;
    // Each nested list costs 1 and each define costs its whole CountElements. The total for one
    // descriptor is limited by kMaxExpandedElements.
    auto spend = [this](std::size_t elements)
    {
        mExpandedElements += elements;
        if (mExpandedElements <= kMaxExpandedElements)
            return true;
        SetError(L"List Too Long");
        return false;
    };
    // Nested lists are expanded recursively, so names inside them are resolved too.
    for (const auto& item : element->mElementVector)
    {
        if (item->mIsList)
        {
            auto sub = std::make_unique<ListDataElement>();
            if (!spend(1) || !ExpandList(static_cast<const ListDataElement*>(item.get()), *sub))
                return false;
            out.mElementVector.push_back(std::move(sub));
            continue;
        }
        const std::wstring& text = static_cast<const SingleDataElement*>(item.get())->mString;
        const bool literal = IsImmediate(text); // numbers and quoted texts
        const DataElement* define = literal ? nullptr : GetDefine(text);
        // A word that is neither a literal nor a define fails the whole expansion, leaving out
        // partly filled.
        if (!literal && define == nullptr)
        {
            SetError(L"Unable to Dereference \"" + text + L"\"");
            return false;
        }
        if (!spend(define != nullptr ? CountElements(*define) : 1))
            return false;
        // A define's value is copied as it stands and is not expanded further; quoted literals are
        // unquoted and numbers are kept as text.
        if (define != nullptr)
            out.mElementVector.push_back(define->Duplicate());
        else if (text[0] == L'\'' || text[0] == L'"')
            out.mElementVector.push_back(std::make_unique<SingleDataElement>(Unquote(text)));
        else
            out.mElementVector.push_back(std::make_unique<SingleDataElement>(text));
    }
    return true;
}

bool DescParser::DataToList(const DataElement* element, ListDataElement& out)
{
    if (element == nullptr)
        return false;
    if (element->mIsList)
    {
        // Unlike ExpandList, this copies elements without resolving any names.
        out.CopyFrom(*static_cast<const ListDataElement*>(element));
        return true;
    }
    const DataElement* define = GetDefine(static_cast<const SingleDataElement*>(element)->mString);
    if (define == nullptr || !define->mIsList)
        return false;
    out.CopyFrom(*static_cast<const ListDataElement*>(define));
    return true;
}

bool DescParser::DataToStringVector(const DataElement* element, std::vector<std::wstring>& out)
{
    if (element == nullptr)
        return false;
    ListDataElement items;
    if (element->mIsList)
    {
        // A written list is expanded, while a name must refer to a list define, which is copied
        // without expanding its elements.
        if (!ExpandList(static_cast<const ListDataElement*>(element), items))
            return false;
    }
    else
    {
        const std::wstring& name = static_cast<const SingleDataElement*>(element)->mString;
        const DataElement* define = GetDefine(name);
        if (define == nullptr)
        {
            SetError(L"Unable to Dereference \"" + name + L"\"");
            return false;
        }
        if (!define->mIsList)
            return false;
        items.CopyFrom(*static_cast<const ListDataElement*>(define));
    }
    const std::size_t before = out.size();
    for (const auto& item : items.mElementVector)
    {
        // Any nested list fails the call, and out is cut back to its size before the call.
        if (item->mIsList)
        {
            out.resize(before);
            return false;
        }
        out.push_back(static_cast<const SingleDataElement*>(item.get())->mString);
    }
    return true;
}

bool DescParser::DataToIntVector(const DataElement* element, std::vector<int>& out)
{
    std::vector<std::wstring> texts;
    if (!DataToStringVector(element, texts))
        return false;
    // The numbers are collected separately and appended only when every text has parsed, so out is
    // unchanged on failure.
    std::vector<int> values;
    values.reserve(texts.size());
    for (const std::wstring& text : texts)
    {
        int value = 0;
        if (!ParseWideInt(text, value))
            return false;
        values.push_back(value);
    }
    out.insert(out.end(), values.begin(), values.end());
    return true;
}
