/*
 * Tests the XML reader by turning each parsed document into one compact string per element and
 * comparing whole sequences, so attribute order, text whitespace, entity replacement, line numbers
 * and error messages are all pinned at once. A table covers well-formed and broken snippets.
 * Further tests check the nesting depth limit, the section path each element carries and kept
 * comments. They also check that a failed parser reads nothing more until OpenMemory gives it new
 * text.
 */
#include "framework/core/XMLParser.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// Keeps ASCII as is and writes '?' for any wider character, so expected strings can be plain
// narrow literals.
std::string Narrow(const std::wstring& s)
{
    std::string out;
    for (const wchar_t c : s)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// The element sequence of a text, one entry per element: S (start) with its attributes in order,
// E (end), T (text), I (instruction), C (comment), each with the line it ended on; a failure ends
// the sequence with "!" and the error text.
std::vector<std::string> Elements(const std::string& text, bool keepComments = false)
{
    XMLParser parser;
    parser.SetKeepComments(keepComments);
    parser.OpenMemory("snippet.xml", text);
    std::vector<std::string> out;
    XMLElement e;
    while (parser.ReadElement(&e))
    {
        // mType indexes this string: 1 gives S, 2 E, 3 T, 4 I, 5 C, and 0 gives ?.
        static const char kinds[] = "?SETIC";
        std::string entry(1, kinds[e.mType]);
        entry += ":" + Narrow(e.mName);
        if (!e.mAttributes.empty())
        {
            entry += "{";
            for (const std::wstring& name : e.mAttributeOrder)
                entry += Narrow(name) + "=" + Narrow(e.mAttributes.at(name)) + ";";
            entry += "}";
        }
        if (!e.mValue.empty())
            entry += "[" + Narrow(e.mValue) + "]";
        out.push_back(entry + "@" + std::to_string(parser.GetCurrentLineNum()));
    }
    if (parser.HasFailed())
        out.push_back("!" + Narrow(parser.GetErrorText()) + "@" + std::to_string(parser.GetCurrentLineNum()));
    return out;
}

using V = std::vector<std::string>;
} // namespace

TEST(XMLParser, ElementSequenceTable)
{
    // Each case names what it checks, its input and the full expected sequence; each newline
    // passed moves later entries to the next line number, so the two newlines in "root never
    // closed" put the error at 3.
    const struct
    {
        const char* what;
        const char* xml;
        V expected;
    } cases[] = {
        {"nested with text", "<a x=\"1\">\n  hi  there \n<b/></a>",
         V{"S:a{x=1;}@1", "T:hi there@3", "S:b@3", "E:b@3", "E:a@3"}},
        {"self-closing, no space", "<a/>", V{"S:a@1", "E:a@1"}},
        {"self-closing with space", "<a />", V{"S:a@1", "E:a@1"}},
        {"self-closing after a value", "<a x=\"1\"/>", V{"S:a{x=1;}@1", "E:a@1"}},
        {"self-closing after an unquoted value", "<a x=1/>", V{"S:a{x=1;}@1", "E:a@1"}},
        {"self-closing after a bare attribute", "<a b/>", V{"S:a{b=;}@1", "E:a@1"}},
        {"value ending in a slash is kept", "<a p=\"dir/\"></a>", V{"S:a{p=dir/;}@1", "E:a@1"}},
        {"attributes without =", "<a b c=\"1\" d></a>", V{"S:a{b=;c=1;d=;}@1", "E:a@1"}},
        {"spaces around =", "<a x = \"1\"  y=\"2\"></a>", V{"S:a{x=1;y=2;}@1", "E:a@1"}},
        {"a repeated attribute keeps its place", "<a x=\"1\" y=\"2\" x=\"3\"></a>",
         V{"S:a{x=3;y=2;}@1", "E:a@1"}},
        {"each element has only its own attributes", "<r><a x=\"1\" y=\"2\"/><b z=\"3\"/></r>",
         V{"S:r@1", "S:a{x=1;y=2;}@1", "E:a@1", "S:b{z=3;}@1", "E:b@1", "E:r@1"}},
        {"= inside quotes is kept", "<a u=\"k=v\"></a>", V{"S:a{u=k=v;}@1", "E:a@1"}},
        {"quoted whitespace and brackets", "<a t=\" <b> \"></a>", V{"S:a{t= <b> ;}@1", "E:a@1"}},
        {"single quotes are ordinary", "<a y='2'></a>", V{"S:a{y='2';}@1", "E:a@1"}},
        {"entities", "<a v=\"&lt;b&gt;\" w=\"&foo;x\" z=\"a&b\" q=\"&quot;&apos;&amp;&nbsp;\"></a>",
         V{"S:a{v=<b>;w=&x;z=a&b;q=\"'& ;}@1", "E:a@1"}},
        {"entities in text", "<a>x &lt; y</a>", V{"S:a@1", "T:x < y@1", "E:a@1"}},
        {"whitespace runs", "<a>  a   b  </a>", V{"S:a@1", "T:a b@1", "E:a@1"}},
        {"quotes stay in text", "<a>say \"a  b\"</a>", V{"S:a@1", "T:say \"a  b\"@1", "E:a@1"}},
        {"comment skipped", "<a><!-- note -- here --></a>", V{"S:a@1", "E:a@1"}},
        {"comment without whitespace is a tag", "<!--x-->", V{"S:!--x--@1", "!Unexpected End of File@1"}},
        {"root never closed", "<r>\n<a/>\n", V{"S:r@1", "S:a@2", "E:a@2", "!Unexpected End of File@3"}},
        {"instruction", "<?xml version=\"1.0\"?>\n<r/>", V{"I:xml[ version=\"1.0\"]@1", "S:r@2", "E:r@2"}},
        {"trailing whitespace", "<a/>\n \t\n", V{"S:a@1", "E:a@1"}},
        {"empty text", "", V{}},
        {"text after the last tag", "<a/>\nxyz", V{"S:a@1", "E:a@1", "!Unexpected End of File@2"}},
        {"unterminated element", "<a>\n<b>\ntext", V{"S:a@1", "S:b@2", "!Unexpected End of File@3"}},
        {"unterminated tag", "<a x=\"1", V{"!Unexpected End of File@1"}},
        {"unterminated comment", "<a>\n<!-- x\n", V{"S:a@1", "!Unexpected End of File@3"}},
        {"end with nothing open", "</a>", V{"!Unexpected End@1"}},
        {"mismatched end", "<a>\n</b>", V{"S:a@1", "!End 'b' Doesn't Match Start 'a'@2"}},
        {"< inside a tag", "<a <", V{"!Unexpected '<'@1"}},
        {"stray >", "a>", V{"!Unexpected '>'@1"}},
        {"control character", "<a>\n\x01</a>", V{"S:a@1", "!Illegal Character@2"}},
    };
    // The case name is streamed into a failure so the failing row can be found.
    for (const auto& c : cases)
        EXPECT_EQ(Elements(c.xml), c.expected) << c.what;

    // The path of open elements is bounded (each element carries a copy of it).
    std::string deep;
    for (int i = 0; i < 3000; ++i)
        deep += "<a>\n";
    const V nested = Elements(deep);
    ASSERT_EQ(nested.size(), 2049u); // 2048 levels of "a" and "/" fill 4095 characters
    EXPECT_EQ(nested.back(), "!Elements Nested Too Deep@2049");
    // A single name of 5000 characters is also over the limit, so even the first element is
    // refused.
    EXPECT_EQ(Elements("<" + std::string(5000, 'n') + "/>"), (V{"!Elements Nested Too Deep@1"}));
}

TEST(XMLParser, SectionPathsAndKeptComments)
{
    XMLParser parser;
    parser.OpenMemory("s.xml", "<a><b><c/></b></a>");
    XMLElement e;
    std::vector<std::string> sections;
    while (parser.ReadElement(&e))
        sections.push_back(Narrow(e.mSection));
    // A start element carries the path of its parents and an end element the path including
    // itself, as the self-closing c shows: a/b on its start, a/b/c on its end.
    EXPECT_EQ(sections, (V{"", "a", "a/b", "a/b/c", "a/b", "a"}));
    EXPECT_FALSE(parser.HasFailed());

    // With comments kept, a comment comes back as a C entry named !-- whose value is the text
    // inside it.
    EXPECT_EQ(Elements("<a><!-- kept --></a>", true), (V{"S:a@1", "C:!--[kept ]@1", "E:a@1"}));
}

TEST(XMLParser, AfterAnErrorNothingMoreIsReadUntilReopened)
{
    XMLParser parser;
    parser.OpenMemory("e.xml", "</x><a/>");
    XMLElement e;
    // The stray end tag fails the first read, and the failure persists: the following "<a/>" is
    // never returned.
    EXPECT_FALSE(parser.ReadElement(&e));
    EXPECT_TRUE(parser.HasFailed());
    EXPECT_FALSE(parser.ReadElement(&e));
    // Opening new text clears the failure, so the same parser reads again.
    parser.OpenMemory("ok.xml", "<a/>");
    EXPECT_TRUE(parser.ReadElement(&e));
    EXPECT_EQ(e.mName, L"a");
}
