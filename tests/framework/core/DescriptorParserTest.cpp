/*
 * Checks the descriptor parser by loading text through a subclass that records each command it
 * receives. Each test then compares the recorded commands, the success flag, the error text and
 * the line where loading stopped. Load makes a fresh recorder for every text, sets its command
 * separator before LoadDescriptorText, and copies the results into an Outcome. The recorder also
 * stores definitions and runs string and integer conversions, so later commands in the same text
 * see names defined earlier. Tables cover splitting into parameter lists, each error message with
 * its line, and direct calls to the conversion and quoting helpers.
 */
#include "framework/core/DescriptorParser.h"

#include <gtest/gtest.h>

namespace
{
std::string Narrow(const std::wstring& s)
{
    std::string out;
    for (const wchar_t c : s)
        out.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    return out;
}

// Records each command as text; "Define name value" stores a definition (a list with its names
// expanded); "Strings x" and "Ints x" convert their parameter; "Fail" refuses.
class RecordingDescParser : public DescParser
{
  public:
    std::vector<std::string> mCommands;

    // The command is recorded before any check, so a refused command still shows in mCommands; the
    // "A; Fail; B" case relies on this to see "(Fail)" as the last entry.
    bool HandleCommand(const ListDataElement& params) override
    {
        const std::wstring word =
            static_cast<const SingleDataElement*>(params.mElementVector[0].get())->mString;
        mCommands.push_back(Narrow(DataElementToString(&params)));
        if (word == L"Fail")
            return false;
        // Only a Define with exactly a name and one value stores anything; any other shape falls
        // through and is just recorded and accepted.
        if (word == L"Define" && params.mElementVector.size() == 3)
        {
            const DataElement* value = params.mElementVector[2].get();
            // A single value is stored as a duplicate, still quoted; "Define Name 'it''s'" keeps
            // the quotes, which is why "Strings chars" later prints ['it''s'].
            if (!value->mIsList)
            {
                SetDefine(static_cast<const SingleDataElement*>(params.mElementVector[1].get())->mString,
                          value->Duplicate());
                return true;
            }
            // A list is expanded when it is defined, so names inside it are replaced by their
            // definitions at that moment. If expansion fails, as with "Define L (1 missing)", the
            // command is refused and the load reports Unable to Dereference.
            auto expanded = std::make_unique<ListDataElement>();
            if (!ExpandList(static_cast<const ListDataElement*>(value), *expanded))
                return false;
            SetDefine(static_cast<const SingleDataElement*>(params.mElementVector[1].get())->mString,
                      std::move(expanded));
            return true;
        }
        if (word == L"Strings" || word == L"Ints")
        {
            std::vector<std::wstring> strings;
            std::vector<int> ints;
            // Parameter 1 is converted, and the result is recorded as one extra entry: "="
            // followed by each value in brackets, or "failed". For example "Ints (4 -5 0x10)"
            // records "=[4][-5][16]".
            const bool ok = word == L"Strings" ? DataToStringVector(params.mElementVector[1].get(), strings)
                                               : DataToIntVector(params.mElementVector[1].get(), ints);
            std::string shown = ok ? "=" : "failed";
            for (const auto& s : strings)
                shown += "[" + Narrow(s) + "]";
            for (const int i : ints)
                shown += "[" + std::to_string(i) + "]";
            mCommands.push_back(shown);
            return ok;
        }
        // Every other command word is accepted after being recorded.
        return true;
    }
};

struct Outcome
{
    bool ok;
    std::vector<std::string> commands;
    std::string error;
    // The parser's current line when loading ended, which the error table compares against the
    // line of the fault.
    int line;
};

// Every call builds its own parser, so definitions never carry over from one text to the next.
Outcome Load(const std::string& text, int cmdSep = DescParser::CMDSEP_SEMICOLON)
{
    RecordingDescParser parser;
    parser.SetCmdSep(cmdSep);
    const bool ok = parser.LoadDescriptorText("desc.txt", text);
    return {ok, parser.mCommands, Narrow(parser.GetErrorText()), parser.GetCurrentLineNum()};
}

using V = std::vector<std::string>;
} // namespace

TEST(DescParser, CommandsSplitIntoParameterLists)
{
    const struct
    {
        const char* what;
        const char* text;
        V commands;
    } cases[] = {
        {"one command over several lines", "Cmd a\n  b\n  c;", V{"(Cmd, a, b, c)"}},
        {"two commands on one line", "A 1; B 2;", V{"(A, 1)", "(B, 2)"}},
        {"last command without ';'", "A 1; B 2", V{"(A, 1)", "(B, 2)"}},
        {"commas, blanks and line feeds separate alike", "A x,y z\nw", V{"(A, x, y, z, w)"}},
        {"nested lists", "A (1, (2 3), ()) b", V{"(A, (1, (2, 3), ()), b)"}},
        {"quotes keep separators, '#' and ';'", "A \"x, #y; z\" 'q r'", V{"(A, \"x, #y; z\", 'q r')"}},
        {"'#' at a line start is a comment", "# note; here\nA 1 # not a comment\n  # indented comment\nB",
         V{"(A, 1, #, not, a, comment, B)"}},
        {"backslash escapes", "A \"a\\\"b\" c\\,d", V{"(A, \"a\"b\", c,d)"}},
        {"backslash at the very end", "A b\\", V{"(A, b)"}},
        {"carriage returns dropped", "A 1;\r\nB\r\n", V{"(A, 1)", "(B)"}},
        {"empty commands", ";;\n\n  ;", V{}},
    };
    for (const auto& c : cases)
    {
        // Each text must load without error; a mismatch names the case and shows the parser's
        // error text.
        const Outcome o = Load(c.text);
        EXPECT_TRUE(o.ok) << c.what << ": " << o.error;
        EXPECT_EQ(o.commands, c.commands) << c.what;
    }
}

TEST(DescParser, UnindentedLinesStartCommandsWhenAsked)
{
    // With CMDSEP_NO_INDENT a line starting in column one begins a new command and indented lines
    // continue it. "A 1\n  2" therefore becomes (A, 1, 2), while the blank and comment lines
    // before C add nothing.
    const Outcome o = Load("A 1\n  2\nB 3\n\n# c\nC", DescParser::CMDSEP_NO_INDENT);
    EXPECT_TRUE(o.ok);
    EXPECT_EQ(o.commands, (V{"(A, 1, 2)", "(B, 3)", "(C)"}));
}

TEST(DescParser, ErrorMessagesTable)
{
    const struct
    {
        const char* text;
        const char* error;
        int line;
    } cases[] = {
        {"A x(1)", "Unexpected List Start", 1},
        {"A 1)", "Unexpected List End", 1},
        {"A\n'open", "Unterminated Single Quotes", 2},
        {"A \"open", "Unterminated Double Quotes", 1},
        {"A (1 2", "Unterminated List", 1},
        {"A 1;\n(x) y;", "Missing Command", 2},
        {"Strings nothing", "Unable to Dereference \"nothing\"", 1},
        {"Define L (1 missing)", "Unable to Dereference \"missing\"", 1},
        {"\xEF\xBB\xBF"
         "A \xC0\x80",
         "Illegal Character", 1},
    };
    for (const auto& c : cases)
    {
        const Outcome o = Load(c.text);
        EXPECT_FALSE(o.ok) << c.text;
        EXPECT_EQ(o.error, c.error) << c.text;
        EXPECT_EQ(o.line, c.line) << c.text;
    }
    // A refused command stops the load; the commands before it have taken effect.
    const Outcome refused = Load("A; Fail; B");
    EXPECT_FALSE(refused.ok);
    EXPECT_EQ(refused.commands, (V{"(A)", "(Fail)"}));
    // Hostile nesting is refused instead of recursed into.
    const Outcome deep = Load("A " + std::string(100000, '('));
    EXPECT_FALSE(deep.ok);
    EXPECT_EQ(deep.error, "Lists Nested Too Deep");
    // Definitions that repeat earlier ones grow eightfold a line: refused once the expansions of
    // the descriptor pass a million elements, long before memory runs out.
    std::string growing = "Define A0 (1 1 1 1 1 1 1 1);\n";
    for (int i = 1; i < 10; ++i)
    {
        growing += "Define A" + std::to_string(i) + " (";
        for (int k = 0; k < 8; ++k)
            growing += " A" + std::to_string(i - 1);
        growing += ");\n";
    }
    const Outcome grown = Load(growing);
    EXPECT_FALSE(grown.ok);
    EXPECT_EQ(grown.error, "List Too Long");
    EXPECT_EQ(grown.line, 7); // A6 would hold 8^7 elements
}

TEST(DescParser, DefinesAndConversions)
{
    const Outcome o = Load("Define Widths (1 2 '3');\n"
                           "Define Name 'it''s';\n"
                           "Define Chars ('a' \"b\" Name);\n"
                           "Ints widths; Ints (4 -5 0x10); Strings chars; Strings (x ('y'));\n"
                           "Ints ('');\n");
    // The load fails at "Strings (x ('y'))", because a nested list does not convert to strings.
    // The last command, "Ints ('')", is therefore never reached and is absent from the expected
    // list.
    EXPECT_FALSE(o.ok);
    // "Ints widths" finds the definition named Widths, so name lookup ignores case. The quoted '3'
    // still converts to 3.
    EXPECT_EQ(o.commands, (V{"(Define, Widths, (1, 2, '3'))", "(Define, Name, 'it''s')",
                             "(Define, Chars, ('a', \"b\", Name))", "(Ints, widths)", "=[1][2][3]",
                             "(Ints, (4, -5, 0x10))", "=[4][-5][16]", "(Strings, chars)", "=[a][b]['it''s']",
                             "(Strings, (x, ('y')))", "failed"}));

    // A second parser is loaded so its definitions can be queried directly after
    // LoadDescriptorText returns.
    RecordingDescParser parser;
    ASSERT_TRUE(parser.LoadDescriptorText("d", "Define One 'x y';Define L (1 2)"));
    std::wstring out;
    SingleDataElement undefined(L"Plain");
    // A name with no definition converts to itself.
    EXPECT_TRUE(parser.DataToString(&undefined, out));
    EXPECT_EQ(out, L"Plain");
    SingleDataElement one(L"one");
    // "one" finds One, and its quoted value comes back without quotes.
    EXPECT_TRUE(parser.DataToString(&one, out));
    EXPECT_EQ(out, L"x y");
    SingleDataElement list(L"L");
    // A name defined as a list cannot become a string, but DataToList copies it. The reverse,
    // DataToList on a single-valued name, fails.
    EXPECT_FALSE(parser.DataToString(&list, out));
    ListDataElement copied;
    EXPECT_TRUE(parser.DataToList(&list, copied));
    EXPECT_EQ(DescParser::DataElementToString(&copied), L"(1, 2)");
    EXPECT_FALSE(parser.DataToList(&one, copied));

    const struct
    {
        const wchar_t* in;
        const wchar_t* out;
    } unquotes[] = {{L"'it''s'", L"it's"}, {L"''", L""}, {L"\"a\"", L"a"}, {L"plain", L"plain"}, {L"'", L""}};
    for (const auto& u : unquotes)
        EXPECT_EQ(DescParser::Unquote(u.in), u.out) << Narrow(u.in);
    // Numbers and quoted text count as immediate values; bare names and the empty string do not.
    EXPECT_TRUE(DescParser::IsImmediate(L"-1"));
    EXPECT_TRUE(DescParser::IsImmediate(L"'a'"));
    EXPECT_FALSE(DescParser::IsImmediate(L"name"));
    EXPECT_FALSE(DescParser::IsImmediate(L""));
}
