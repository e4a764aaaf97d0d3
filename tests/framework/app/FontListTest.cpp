/*
 * Tests the font list, which reads "fonts.xml" from the working directory and asks a FontFactory
 * for each entry. A fake factory records every image-font request as its descriptor plus "batched"
 * or "direct", and fails any descriptor containing "missing". It builds system fonts labelled with
 * face and size, and TestFont keeps those inputs so the tests can read them back through
 * Fonts::Find. Each test runs in a fresh temporary directory. The static font table is released
 * after every test, and after each case of the loop, so no font from one load is found by the
 * next.
 */
#include "framework/app/FontList.h"

#include "graphics/Font.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace
{
class TestFont : public Font
{
  public:
    std::string source;
    bool batch = false;
    // Copies every field, so a font made through Duplicate keeps the source, batch flag and colour
    // of the font it copies.
    Font* Duplicate() override { return new TestFont(*this); }
};

class FakeFactory : public FontFactory
{
  public:
    std::vector<std::string> imageBuilds;
    std::unique_ptr<Font> MakeImageFont(const std::string& descriptor, bool batch, double) override
    {
        imageBuilds.push_back(descriptor + (batch ? " batched" : " direct"));
        // The request is logged before the null return, so a failed build still shows in
        // imageBuilds.
        if (descriptor.find("missing") != std::string::npos)
            return nullptr;
        auto font = std::make_unique<TestFont>();
        font->source = descriptor;
        font->batch = batch;
        return font;
    }
    std::unique_ptr<Font> MakeSystemFont(const std::string& face, int size, bool, bool, bool, bool) override
    {
        auto font = std::make_unique<TestFont>();
        font->source = face + " " + std::to_string(size);
        return font;
    }
};

class FontListTest : public ::testing::Test
{
  protected:
    // Changing the working directory makes the relative "fonts.xml" that Write creates the file
    // Fonts reads.
    void SetUp() override { std::filesystem::current_path(sunny::test::MakeTempDir("fonts")); }
    void TearDown() override { Fonts::Release(); }
    static void Write(const std::string& text) { std::ofstream("fonts.xml") << text; }
    // The cast holds because every font in these tests comes from FakeFactory; Find is static and
    // sees whatever the last load left in the table.
    static TestFont* Get(const wchar_t* name) { return static_cast<TestFont*>(Fonts::Find(name)); }
};
} // namespace

TEST_F(FontListTest, BuildsImageAndSystemFontsAliasesAndTheDefault)
{
    Write(R"(<fonts>
      <font name="caption" path="caption.txt" red="10" green="20" blue="30" alpha="40" line-spacing-offset="3"/>
      <font name="again" path="caption.txt"/>
      <font name="direct" path="caption.txt" batch="false"/>
      <font name="small" face="DejaVu Sans" size="14"/>
      <alias name="title" font="small"/>
    </fonts>)");
    FakeFactory factory;
    // With true the list only counts entries: four fonts plus one alias gives 5, and nothing is
    // built.
    Fonts counting(factory, true, "fonts.xml");
    EXPECT_EQ(counting.GetCount(), 5);
    EXPECT_TRUE(factory.imageBuilds.empty());

    Fonts fonts(factory, false, "fonts.xml");
    EXPECT_TRUE(fonts.GetLoadError().empty());
    // One build per descriptor and batch setting; batched unless "batch" says otherwise.
    EXPECT_EQ(factory.imageBuilds,
              (std::vector<std::string>{"fonts/caption.txt batched", "fonts/caption.txt direct"}));
    EXPECT_EQ(Get(L"caption")->mColor.b, 30);
    EXPECT_EQ(Get(L"caption")->mLineSpacingOffset, 3);
    EXPECT_EQ(Get(L"again")->mColor.r, 255); // white and opaque without colour attributes
    EXPECT_EQ(Get(L"again")->mColor.a, 255);
    EXPECT_FALSE(Get(L"direct")->batch);
    EXPECT_EQ(Get(L"title")->source, "DejaVu Sans 14");
    // The default font is a copy of the first font, never an alias.
    ASSERT_NE(Get(L""), nullptr);
    EXPECT_NE(Get(L""), Get(L"caption"));
    EXPECT_EQ(Get(L"")->source, "fonts/caption.txt");
    EXPECT_EQ(Get(L"")->mColor.a, 40);
}

TEST_F(FontListTest, BadEntriesAreReportedNotDereferenced)
{
    struct
    {
        const char* text;
        const wchar_t* message;
    } cases[] = {
        {"<fonts>\n<alias name=\"x\" font=\"nothing\"/>\n</fonts>", L"unknown font 'nothing' on Line 2"},
        {"<fonts>\n<font name=\"a\" path=\"missing.txt\"/>\n</fonts>", L"fonts/missing.txt"},
        {"<fonts>\n<font name=\"a\" path=\"a.txt\"\n", L" in File 'fonts.xml'"},
    };
    for (const auto& c : cases)
    {
        Write(c.text);
        FakeFactory factory;
        Fonts fonts(factory, false, "fonts.xml");
        EXPECT_NE(fonts.GetLoadError().find(c.message), std::wstring::npos) << c.text;
        // A failed load leaves no entry behind, not even the alias named x in the first case.
        EXPECT_EQ(Fonts::Find(L"x"), nullptr);
        Fonts::Release();
    }
}
