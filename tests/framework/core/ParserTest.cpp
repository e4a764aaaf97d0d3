/*
 * Tests the Parser base class through RecordingParser, which logs each start, end and text
 * callback and can stop or fail on a chosen element. The fixture enters a temporary folder and
 * installs a data-file error handler that collects every report. TearDown removes that handler.
 * The tests cover error texts with line and file, required and optional files, handlers stopping
 * or failing a load, the typed attribute accessors, and UTF-16 input read from an archive.
 */
#include "framework/core/Parser.h"
#include "framework/core/NameIdTable.h"
#include "framework/core/PakInterface.h"
#include "tests/framework/core/ArchiveBytes.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

using namespace sunny::test;

namespace
{
// Records what the loop hands out; stops or fails on request.
class RecordingParser : public Parser
{
  public:
    // Entries are prefixed "<", "/" or "'" for start, end and text, so one list shows the order of
    // all callbacks.
    std::vector<std::wstring> mSeen;
    std::wstring mStopAt;
    std::wstring mFailAt;
    // Runs inside HandleElement while the element's attributes are current, so tests can call the
    // accessors there.
    std::function<void(RecordingParser&)> mOnElement;

    using Parser::GetAttribute;
    using Parser::GetAttributeBool;
    using Parser::GetAttributeBoolOr;
    using Parser::GetAttributeFloat;
    using Parser::GetAttributeInt;
    using Parser::GetAttributeIntOr;
    using Parser::GetMusicAttribute;
    using Parser::HasAttribute;

  protected:
    int HandleElement(const std::wstring& name) override
    {
        mSeen.push_back(L"<" + name);
        if (mOnElement)
            mOnElement(*this);
        // Setting mStop ends the load with success. Setting mError fails it, and the error text
        // gets the line and file appended.
        if (name == mStopAt)
            mStop = true;
        if (name == mFailAt)
            mError = L"Bad element";
        return 0;
    }
    int HandleEndElement(const std::wstring& name) override
    {
        mSeen.push_back(L"/" + name);
        return 0;
    }
    int HandleText(const std::wstring& text) override
    {
        mSeen.push_back(L"'" + text);
        return 0;
    }
};

class ParserTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        std::filesystem::current_path(MakeTempDir("parser"));
        // The handler captures this fixture. TearDown clears it so it never outlives the fixture.
        SetDataFileErrorHandler([this](const std::wstring& message) { mReports.push_back(message); });
    }
    void TearDown() override { SetDataFileErrorHandler(nullptr); }

    std::vector<std::wstring> mReports;
};
} // namespace

TEST_F(ParserTest, HandlersSeeEveryElementAndErrorsCarryLineAndFile)
{
    // LoadProperties looks the name up under the "properties/" folder.
    WriteBytes("properties/ok.xml", "<root a=\"1\">text<leaf/></root>");
    RecordingParser ok;
    EXPECT_TRUE(ok.LoadProperties("ok.xml"));
    EXPECT_EQ(ok.mSeen, (std::vector<std::wstring>{L"<root", L"'text", L"<leaf", L"/leaf", L"/root"}));
    EXPECT_TRUE(mReports.empty());

    WriteBytes("properties/open.xml", "<root>\n<a/>\n");
    RecordingParser open;
    EXPECT_FALSE(open.LoadProperties("open.xml"));
    const std::wstring expected = L"Unexpected End of File on Line 3 in File 'properties/open.xml'";
    EXPECT_EQ(open.GetLoadError(), expected);
    EXPECT_EQ(mReports, std::vector<std::wstring>{expected});
    // The three entries are <root, <a and /a. The whitespace between the tags produced no text
    // callback.
    EXPECT_EQ(open.mSeen.size(), 3u); // what came before the error was handled

    // A file named with "\" is shown with "/", as every other path of the messages.
    WriteBytes("properties/scripts/open.xml", "<root>\n");
    RecordingParser nested;
    EXPECT_FALSE(nested.LoadProperties("scripts\\open.xml"));
    EXPECT_EQ(nested.GetLoadError(),
              L"Unexpected End of File on Line 2 in File 'properties/scripts/open.xml'");
    // Drops the nested file's report, so the next check counts only the one from open.xml.
    mReports.pop_back();

    // A missing file is skipped without a message.
    RecordingParser missing;
    EXPECT_FALSE(missing.LoadProperties("missing.xml"));
    EXPECT_TRUE(missing.GetLoadError().empty());
    EXPECT_EQ(mReports.size(), 1u);
}

// A file the program cannot run without is an error when it is missing or holds no element.
TEST_F(ParserTest, RequiredFilesMustExistAndHoldAnElement)
{
    WriteBytes("properties/empty.xml", "");
    WriteBytes("properties/blank.xml", "<?xml version=\"1.0\"?>\n<!-- nothing -->\n\n");
    WriteBytes("properties/ok.xml", "<root/>");
    const struct
    {
        const char* name;
        bool required;
        bool ok;
        const wchar_t* report; // null: nothing reported
    } cases[] = {
        {"missing.xml", true, false, L"Unable to open file properties/missing.xml"},
        {"missing.xml", false, false, nullptr},
        {"empty.xml", true, false, L"Unexpected End of File on Line 1 in File 'properties/empty.xml'"},
        {"empty.xml", false, true, nullptr},
        {"blank.xml", true, false, L"Unexpected End of File on Line 4 in File 'properties/blank.xml'"},
        {"ok.xml", true, true, nullptr},
    };
    for (const auto& c : cases)
    {
        mReports.clear();
        RecordingParser parser;
        EXPECT_EQ(parser.LoadProperties(c.name, c.required), c.ok) << c.name;
        EXPECT_EQ(mReports, c.report ? std::vector<std::wstring>{c.report} : std::vector<std::wstring>{})
            << c.name << " required " << c.required;
        // The stored load error is the same text as the report, or empty when nothing was
        // reported.
        EXPECT_EQ(parser.GetLoadError(), c.report ? c.report : L"") << c.name;
    }
}

TEST_F(ParserTest, HandlersCanStopOrFailTheFile)
{
    WriteBytes("data.xml", "<r>\n<a/>\n<b/>\n<c/>\n</r>");
    RecordingParser stopping;
    stopping.mStopAt = L"a";
    // LoadFile takes the path as given. Stopping at <a still counts as success and yields no end
    // callbacks.
    EXPECT_TRUE(stopping.LoadFile("data.xml"));
    EXPECT_EQ(stopping.mSeen, (std::vector<std::wstring>{L"<r", L"<a"}));

    RecordingParser failing;
    failing.mFailAt = L"b";
    EXPECT_FALSE(failing.LoadFile("data.xml"));
    EXPECT_EQ(failing.GetLoadError(), L"Bad element on Line 3 in File 'data.xml'");
    // The next file starts clean.
    WriteBytes("other.xml", "<x/>");
    // The same parser loads again after an error, so the error state is reset for each file.
    EXPECT_TRUE(failing.LoadFile("other.xml"));
}

TEST_F(ParserTest, TypedAttributeAccessors)
{
    // Registers "theme" as 3 so that m1 can be resolved.
    GetMusicTable().Set(L"theme", 3);
    WriteBytes("attrs.xml",
               "<e i1=\"12ab\" i2=\"0x1f\" i3=\"abc\" i4=\"-42\" empty=\"\" b1=\"True\" b2=\"1\" b3=\"true\" "
               "f1=\"3.25\" f2=\"-.5\" f3=\"1e3\" m1=\"theme\" m2=\"nothing\"/>");
    RecordingParser p;
    p.mOnElement = [](RecordingParser& r)
    {
        // Integers take their leading digits and accept hex. A non-number or an absent attribute
        // gives 0, and the Or form uses its default only when the attribute is absent. "True" is
        // false, so the match is case-sensitive. "1e3" gives 0, so exponents are not accepted.
        EXPECT_EQ(r.GetAttributeInt(L"i1"), 12);
        EXPECT_EQ(r.GetAttributeInt(L"i2"), 31);
        EXPECT_EQ(r.GetAttributeInt(L"i3"), 0);
        EXPECT_EQ(r.GetAttributeInt(L"i4"), -42);
        EXPECT_EQ(r.GetAttributeInt(L"absent"), 0);
        EXPECT_EQ(r.GetAttributeIntOr(L"absent", 5), 5);
        EXPECT_EQ(r.GetAttributeIntOr(L"empty", 5), 0);
        EXPECT_FALSE(r.GetAttributeBool(L"b1"));
        EXPECT_TRUE(r.GetAttributeBool(L"b2"));
        EXPECT_TRUE(r.GetAttributeBool(L"b3"));
        EXPECT_TRUE(r.GetAttributeBoolOr(L"absent", true));
        EXPECT_FALSE(r.GetAttributeBoolOr(L"empty", true));
        EXPECT_FLOAT_EQ(r.GetAttributeFloat(L"f1"), 3.25f);
        EXPECT_FLOAT_EQ(r.GetAttributeFloat(L"f2"), -0.5f);
        EXPECT_FLOAT_EQ(r.GetAttributeFloat(L"f3"), 0.0f);
        EXPECT_TRUE(r.HasAttribute(L"empty"));
        EXPECT_EQ(r.GetAttribute(L"absent"), L"");
        EXPECT_EQ(r.GetMusicAttribute(L"m1"), 3);
        // An unknown music name gives -1 and is not entered.
        EXPECT_EQ(r.GetMusicAttribute(L"m2"), -1);
        EXPECT_FALSE(GetMusicTable().Contains(L"nothing"));
    };
    EXPECT_TRUE(p.LoadFile("attrs.xml"));
    // The self-closing element gives exactly <e and /e.
    EXPECT_EQ(p.mSeen.size(), 2u);
}

TEST_F(ParserTest, ReadsUtf16DataFromTheArchive)
{
    // Builds UTF-16 little-endian text: a byte-order mark, then each byte of the ASCII markup
    // followed by a zero byte.
    std::string utf16 = "\xFF\xFE";
    for (const char c : std::string("<r n=\"\xE9\"/>"))
    {
        utf16.push_back(c);
        utf16.push_back('\0');
    }
    WriteBytes("main.pak", ArchiveBytes({{"properties\\u.xml", utf16}}));
    PakInterface pak;
    ASSERT_TRUE(pak.AddPakFile("main.pak"));
    RecordingParser p;
    std::wstring n;
    p.mOnElement = [&n](RecordingParser& r) { n = r.GetAttribute(L"n"); };
    EXPECT_TRUE(p.LoadProperties("U.XML"));
    EXPECT_EQ(n, L"\u00E9");
}
