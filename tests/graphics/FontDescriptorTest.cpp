// Font descriptors: the commands, their error messages, and image-font measuring with kerning,
// spacing, scaling, tags and drawing order.
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageFont.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

namespace
{
// Glyph pages come from here: any name gives a white 16 x 8 image, except names containing
// "missing"; names containing "pinned" give one kept per cel (two columns). Each test has its own
// pages, as a fresh cache would: a font marks the pages it loads.
std::unique_ptr<Image> MakePage(bool pinned)
{
    // Every page pixel is opaque white (0xFFFFFFFF), 16 x 8 = 128 of them, so a rescaled page that
    // read its source correctly stays all white, as the last test checks.
    auto image = std::make_unique<Image>();
    std::vector<uint32_t> pixels(16 * 8, 0xFFFFFFFFu);
    if (pinned)
    {
        // The flag and column count are set before SetBits. With 16 pixels across and 2 columns,
        // each cel is 8 pixels wide, which matches the two 8 x 8 glyph rectangles of the
        // pinned-page test.
        image->mFlags |= kImageFlagPinned;
        image->mColumns = 2;
    }
    image->SetBits(pixels.data(), 16, 8, false);
    return image;
}

// Both pages are built when SetUp creates this holder and freed in TearDown, so no test sees marks
// left by another test's fonts.
struct TestPages
{
    std::unique_ptr<Image> page = MakePage(false);
    std::unique_ptr<Image> pinnedPage = MakePage(true);
};
// TestPage reaches the pages only through this global, so it is valid only between SetUp and
// TearDown.
std::unique_ptr<TestPages> gTestPages;

// The bool argument is ignored. "missing" is checked first, so a name with both words still yields
// nullptr, which the loader reports as a failed image load.
Image* TestPage(const std::string& name, bool)
{
    if (name.find("missing") != std::string::npos)
        return nullptr;
    return name.find("pinned") != std::string::npos ? gTestPages->pinnedPage.get() : gTestPages->page.get();
}

// A destination that records the source rectangle of every image draw, in order.
class DrawRecorder : public ImageInterface
{
  public:
    // The recorder reports a 100 x 100 surface through the inherited size fields.
    DrawRecorder()
    {
        mWidth = 100;
        mHeight = 100;
    }
    // Only the source rectangle's x, truncated to int, is kept. The ordering test gives each
    // layer's glyph a different x (1 to 4) so the recorded list identifies the layers.
    void DrawImageRect(ImageInterface*, float, float, const FRect& src, const FRect*, const Color&,
                       const DrawSettings*) override
    {
        sources.push_back(static_cast<int>(src.x));
    }
    std::vector<int> sources;
};

class FontDescriptorTest : public ::testing::Test
{
  protected:
    // The pages exist before the provider that hands them out is installed.
    void SetUp() override
    {
        gTestPages = std::make_unique<TestPages>();
        FontData::SetImageProvider(&TestPage);
    }
    void TearDown() override
    {
        // This reverses SetUp: the provider is cleared before the pages it points into are freed.
        FontData::SetImageProvider(nullptr);
        gTestPages.reset();
    }

    // Every descriptor is parsed under the fixed name fonts/test.txt, which is why each expected
    // error report starts with that path.
    static std::unique_ptr<ImageFont> Make(const std::string& text)
    {
        return ImageFont::FromText("fonts/test.txt", text);
    }
};

// A fill layer (widths 5 and 7, kerning A before V of -2, spacing 1) and an outline layer drawn
// one order higher.
const char* const kTwoLayers = R"(
SetDefaultPointSize 12;
Define Chars ('A' 'V' 'W');
CreateHorzSpanRectList Rects (0 0 0 8) (5 7 4);
CreateLayer Main;
LayerSetImage Main 'page.png';
LayerSetAscent Main 6;
LayerSetImageMap Main Chars Rects;
LayerSetCharWidths Main Chars (5 7 4);
LayerSetKerningPairs Main ('AV') (-2);
LayerSetSpacing Main 1;
CreateLayerFrom Outline Main;
LayerSetBaseOrder Outline 1;
LayerSetCharWidths Outline ('W') (6);
)";
} // namespace

// Each case either loads, or fails with a report that starts with the file header followed by the
// expected message.
TEST_F(FontDescriptorTest, ErrorTable)
{
    // The layer has the 16 x 8 page, so image-map rectangles are checked against it: (0 0 16 8)
    // fits exactly, while a shift of one in x or y, or a negative x, overruns.
    const std::string layer = "CreateLayer L;\nLayerSetImage L 'page.png';\n";
    struct Case
    {
        std::string text;
        std::string message; // empty: accepted
    };
    // In the case with x = 2147483647 and width 2, the right edge does not fit in a 32-bit int;
    // the table expects it to be reported out of bounds like the others.
    const Case cases[] = {
        {layer + "LayerSetImageMap L ('a') ((0 0 16 8))", ""},
        {layer + "LayerSetImageMap L ('a') ((1 0 16 8))", "Image rectangle out of bounds"},
        {layer + "LayerSetImageMap L ('a') ((0 1 16 8))", "Image rectangle out of bounds"},
        {layer + "LayerSetImageMap L ('a') ((-1 0 4 4))", "Image rectangle out of bounds"},
        {layer + "LayerSetImageMap L ('a') ((2147483647 0 2 2))", "Image rectangle out of bounds"},
        {"CreateLayer L;\nLayerSetImageMap L ('a') ((0 0 1 1))", "Layer image not set"},
        {"CreateLayer L;\nLayerSetImage L 'missing.png'", "Failed to load image \"missing.png\""},
        {"CreateLayer L;\nCreateLayer l", "Layer Already Exists"},
        {"CreateLayerFrom L M", "Undefined Layer"},
        {"LayerSetAscent Nowhere 3", "Undefined Layer"},
        {"Frobnicate 1", "Unknown Command"},
        {"SetDefaultPointSize", "Invalid Number of Parameters"},
        {"SetDefaultPointSize 1 2", "Invalid Number of Parameters"},
        {"SetDefaultPointSize abc", "Invalid Parameter Type"},
        {"SetCharMap (a) (b)", "Unable to Dereference \"a\""},
        {"SetDefaultPointSize (1 2)", "Invalid Parameter Type"},
        {"CreateLayer L;\nLayerSetDrawMode L 2", "Invalid Parameter Type"},
        {"CreateLayer L;\nLayerSetDrawMode L 1", ""},
        {"CreateLayer L;\nLayerSetCharWidths L ('\"' \"'\" ';' ',' '(') (1 2 3 4 5)", ""},
        {"CreateLayer 'L'", "Invalid Parameter Type"},
        {"CreateLayer L;\nLayerSetCharWidths L ('a' 'b') (1)", "List Size Mismatch"},
        {"SetCharMap ('a') ('b' 'c')", "List Size Mismatch"},
        {"CreateLayer L;\nLayerSetOffset L (1 2 3)", "Invalid Parameter Type"},
        {"CreateLayer L;\nLayerSetKerningPairs L ('a') (1)", "Invalid Parameter Type"},
        {"SetDefaultPointSize 99999999999", "Invalid Parameter Type"},
        {"define X 3;\nSetDefaultPointSize X", ""},
        {"SetDefaultPointSize 'unterminated", "Unterminated Single Quotes"},
    };
    for (const Case& c : cases)
    {
        // Each failure message is tagged with the descriptor text that produced it.
        SCOPED_TRACE(c.text);
        auto font = Make(c.text);
        const std::string& report = font->GetFontData()->GetErrorReport();
        if (c.message.empty())
        {
            // The report is printed only when an accepted descriptor unexpectedly fails.
            EXPECT_TRUE(font->IsLoaded()) << report;
            continue;
        }
        EXPECT_FALSE(font->IsLoaded());
        // rfind with position 0 is a starts-with test, because the report continues with the line
        // number and line text after the message.
        EXPECT_EQ(report.rfind("Font Descriptor Error in fonts/test.txt\r\n" + c.message, 0), 0u) << report;
        // A failed font measures 0 and draws nothing.
        EXPECT_EQ(font->StringWidth(L"abc"), 0);
        Graphics g;
        // The -1 sentinel shows that DrawStringEx really writes a width of 0 for a failed font.
        int32_t width = -1;
        font->DrawStringEx(&g, 0, 0, L"abc", Color(), FRect{}, nullptr, &width);
        EXPECT_EQ(width, 0);
    }
}

TEST_F(FontDescriptorTest, ErrorTextNamesTheLineAndCutsLongTexts)
{
    auto font = Make("SetDefaultPointSize 3;\nFrobnicate 1 2");
    EXPECT_EQ(font->GetFontData()->GetErrorReport(),
              "Font Descriptor Error in fonts/test.txt\r\nUnknown Command on Line 2:\r\n\r\nFrobnicate 1 2");

    // A 1000-character name lands both in the "Unable to Dereference" message and in the quoted
    // line. The checks below expect each part cut to 255 characters.
    const std::string longName(1000, 'q');
    font = Make("SetCharMap (" + longName + ") (b)"); // the message names the long word
    const std::string& report = font->GetFontData()->GetErrorReport();
    const std::string header = "Font Descriptor Error in fonts/test.txt\r\n";
    ASSERT_EQ(report.rfind(header, 0), 0u);
    const size_t line = report.find(" on Line 1:\r\n\r\n");
    ASSERT_NE(line, std::string::npos);
    // The distance from the end of the header to the " on Line" marker is the length of the
    // message.
    EXPECT_EQ(line - header.size(), 255u);                                             // the message, cut
    // Everything after the marker is the quoted line.
    EXPECT_EQ(report.size() - line - std::string(" on Line 1:\r\n\r\n").size(), 255u); // the line, cut
}

// Every layer may copy another's glyphs, so both the layer count and the records the copies make
// are bounded: a descriptor of many copies fails on the first one too many, naming the file and
// the line.
TEST_F(FontDescriptorTest, LayerCopiesAreBounded)
{
    // The 62 letters give 62 x 62 = 3844 kerning pairs, each with the value 1.
    const std::string letters = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    std::string pairs, values;
    for (const char a : letters)
        for (const char b : letters)
            pairs += std::string(" '") + a + b + "'", values += " 1";
    // The first case expects kMaxLayers - 1 copies to load, since L0 itself is one more layer. The
    // second expects the copied-record limit divided by 62 + 3844 = 3906 per copy, with integer
    // division.
    const struct
    {
        const char* label;
        std::string source; // the layer L0, on lines 1 and 2
        size_t copies;      // how many copies load
    } cases[] = {
        {"few glyphs: the layer count", "CreateLayer L0;\nLayerSetCharWidths L0 ('a' 'b') (1 2);\n",
         FontData::kMaxLayers - 1},
        {"many kerning pairs: the records copied",
         "CreateLayer L0;\nLayerSetKerningPairs L0 (" + pairs + ") (" + values + ");\n",
         FontData::kMaxCopiedRecords / (letters.size() + letters.size() * letters.size())},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.label);
        std::string text = c.source;
        // Copy i is named Li and sits on line i + 2, after L0's two lines.
        for (size_t i = 1; i <= c.copies; ++i)
            text += "CreateLayerFrom L" + std::to_string(i) + " L0;\n";
        ASSERT_TRUE(Make(text)->IsLoaded());
        // The first extra copy is on line copies + 3. The error names that line, so the second
        // extra copy is never reached.
        text += "CreateLayerFrom Extra L0;\nCreateLayerFrom More L0;\n";
        auto font = Make(text);
        EXPECT_FALSE(font->IsLoaded());
        EXPECT_EQ(font->GetFontData()->GetErrorReport(),
                  "Font Descriptor Error in fonts/test.txt\r\nToo Many Layers on Line " +
                      std::to_string(c.copies + 3) + ":\r\n\r\nCreateLayerFrom Extra L0;");
    }
}

TEST_F(FontDescriptorTest, DefinesAndRectLists)
{
    // Spans start at x 10 and advance by each width: widths 5 and 7 give (10, 20, 5, 16) then (15,
    // 20, 7, 16). Define names are looked up without regard to case ("r", "NAME", lowercase
    // "define"), an unknown name gives an empty string, and Size is dereferenced to 9 for the
    // point size.
    auto font = Make("CreateHorzSpanRectList R (10 20 0 16) (5 7);\nDefine Name 'value';\ndefine Size 9;\n"
                     "SetDefaultPointSize Size");
    ASSERT_TRUE(font->IsLoaded()) << font->GetFontData()->GetErrorReport();
    EXPECT_EQ(font->GetDefine(L"r"), L"((10, 20, 5, 16), (15, 20, 7, 16))");
    EXPECT_EQ(font->GetDefine(L"NAME"), L"'value'");
    EXPECT_EQ(font->GetDefine(L"none"), L"");
    EXPECT_EQ(font->GetDefaultPointSize(), 9);
    EXPECT_EQ(font->GetPointSize(), 9);
}

TEST_F(FontDescriptorTest, KerningAndSpacingOnlyBetweenCharacters)
{
    // The rect list gives A (0 0 5 8), V (5 0 7 8) and W (12 0 4 8), and the height of 8 matches
    // their height.
    auto font = Make(kTwoLayers);
    ASSERT_TRUE(font->IsLoaded()) << font->GetFontData()->GetErrorReport();
    EXPECT_EQ(font->GetAscent(), 6);
    EXPECT_EQ(font->GetHeight(), 8);
    EXPECT_EQ(font->CharWidth(L'A'), 5);           // no spacing for a lone character
    EXPECT_EQ(font->CharWidthKern(L'V', L'A'), 6); // 7 + spacing 1 - kerning 2
    EXPECT_EQ(font->CharWidthKern(L'A', L'V'), 6); // 5 + spacing 1, no pair
    EXPECT_EQ(font->CharWidthKern(L'W', 0), 6);    // the widest layer wins
    EXPECT_EQ(font->CharWidth(L'?'), 0);           // no glyph
    // Each later character is measured against the one before it: "AV" is 5 for A plus
    // CharWidthKern(V, A) = 7 + 1 - 2 = 6. "AVA" adds CharWidthKern(A, V) = 5 + 1 = 6, giving 17.
    EXPECT_EQ(font->StringWidth(L"AV"), 5 + 6);
    EXPECT_EQ(font->StringWidth(L"AVA"), 5 + 6 + 6);
    EXPECT_EQ(font->StringWidth(L""), 0);

    // Drawing advances the same way, and the outline layer comes after the fill layer.
    Graphics g;
    std::vector<GlyphRect> rects;
    int32_t width = 0;
    font->DrawStringEx(&g, 10, 20, L"AVA", Color(), FRect{}, &rects, &width);
    EXPECT_EQ(width, font->StringWidth(L"AVA"));
    // Each of the three characters yields two rectangles, one per layer, so 6 in all.
    ASSERT_EQ(rects.size(), 6u);
    EXPECT_EQ(rects[0].mRect.x, 10);
    // y is the pen's 20 minus the ascent of 6. Even indices walk the characters: A at 10, V at 10
    // + 5 + 1 - 2 = 14, A at 14 + 7 + 1 = 22.
    EXPECT_EQ(rects[0].mRect.y, 14);
    EXPECT_EQ(rects[2].mRect.x, 14);
    EXPECT_EQ(rects[4].mRect.x, 22);
}

TEST_F(FontDescriptorTest, ScalingTagsAndRanges)
{
    // The Outline layer needs the tag 'bold'. Main is drawn at 12 points and applies from 12
    // upward: the checks below find 24 inside the range and 11 outside it.
    const std::string text = std::string(kTwoLayers) +
                             "LayerRequireTags Outline ('bold');\n"
                             "LayerSetPointSize Main 12;\nLayerPointRange Main 12 -1;\n";
    auto font = Make(text);
    ASSERT_TRUE(font->IsLoaded()) << font->GetFontData()->GetErrorReport();
    // Without the tag only Main is active, so W measures Main's 4.
    EXPECT_EQ(font->GetActiveLayers().size(), 1u);
    EXPECT_EQ(font->CharWidth(L'W'), 4);

    // Removing a tag the font lacks keeps it prepared. Adding one unprepares it, and tags match
    // without regard to case (Bold, BOLD, bold).
    font->RemoveTag(L"absent");
    EXPECT_TRUE(font->IsPrepared());
    font->AddTag(L"Bold");
    EXPECT_TRUE(font->HasTag(L"BOLD"));
    EXPECT_FALSE(font->IsPrepared());
    EXPECT_EQ(font->CharWidth(L'W'), 6);
    EXPECT_EQ(font->GetActiveLayers().size(), 2u);

    // Twice the size: the main layer is rescaled (widths, kerning and metrics scale and truncate).
    font->RemoveTag(L"bold");
    // 24 / 12 doubles Main: A 5 to 10, V 7 to 14, spacing 1 to 2, kerning -2 to -4, so V after A
    // is 14 + 2 - 4 = 12. The ascent goes from 6 to 12.
    font->SetPointSize(24);
    EXPECT_EQ(font->CharWidth(L'A'), 10);
    EXPECT_EQ(font->CharWidthKern(L'V', L'A'), 14 + (1 - 2) * 2);
    EXPECT_EQ(font->GetAscent(), 12);
    ASSERT_EQ(font->GetActiveLayers().size(), 1u);
    const ActiveFontLayer& active = font->GetActiveLayers()[0];
    ASSERT_NE(active.mOwnedImage, nullptr);
    // The layer owns its rescaled page: the 16-pixel width of the glyph spans doubles to 32, and
    // the height 8 doubles to 16.
    EXPECT_EQ(active.mScaledImage->mWidth, (5 + 7 + 4) * 2);
    EXPECT_EQ(active.mScaledImage->mHeight, 16);

    // Below the range no layer applies.
    font->SetPointSize(11);
    EXPECT_EQ(font->CharWidth(L'A'), 0);
    font->SetPointSize(12);
    // At 12 points with scale 0.5, V is 7 x 0.5 = 3.5, truncated to 3.
    font->SetScale(0.5);
    EXPECT_EQ(font->CharWidth(L'V'), 3);

    // A duplicate shares the descriptor and measures the same.
    std::unique_ptr<Font> copy(font->Duplicate());
    EXPECT_EQ(copy->CharWidth(L'V'), 3);
}

TEST_F(FontDescriptorTest, CharMapTranslates)
{
    // Lowercase a and v are translated to A and V before measuring, so both strings measure 11.
    auto font = Make(std::string(kTwoLayers) + "SetCharMap ('a' 'v') ('A' 'V')");
    ASSERT_TRUE(font->IsLoaded()) << font->GetFontData()->GetErrorReport();
    EXPECT_EQ(font->StringWidth(L"av"), font->StringWidth(L"AV"));
}

TEST_F(FontDescriptorTest, AtMostOnePoolOfGlyphsPerDraw)
{
    auto font = Make("CreateLayer L; LayerSetImage L 'p.png'; LayerSetImageMap L ('A') ((0 0 2 2));"
                     "LayerSetCharWidths L ('A') (3);");
    ASSERT_TRUE(font->IsLoaded()) << font->GetFontData()->GetErrorReport();
    Graphics g;
    std::vector<GlyphRect> rects;
    int32_t width = 0;
    // One more character than the record limit. With no spacing or kerning, each A advances by 3.
    const std::wstring text(ImageFont::kMaxGlyphRecords + 1, L'A');
    font->DrawStringEx(&g, 0, 0, text, Color(), FRect{}, &rects, &width);
    EXPECT_EQ(rects.size(), static_cast<size_t>(ImageFont::kMaxGlyphRecords));
    EXPECT_EQ(width, 3 * (ImageFont::kMaxGlyphRecords + 1)); // the pen still covers the whole string
}

// The recorded order {4, 3, 1, 2} also shows that A (created first) precedes B, though both share
// the last bucket.
TEST_F(FontDescriptorTest, GlyphsDrawByOrderBucketsClampedToTheFive)
{
    // Three layers with one glyph each, told apart by their rectangles' x: base order 5 lands in
    // the last bucket (4) with base order 2; base order 1 draws before them, -9 first of all.
    auto font = Make("CreateLayer A; LayerSetImage A 'p.png'; LayerSetImageMap A ('X') ((1 0 1 1));"
                     "LayerSetBaseOrder A 5;"
                     "CreateLayerFrom B A; LayerSetImageMap B ('X') ((2 0 1 1)); LayerSetBaseOrder B 2;"
                     "CreateLayerFrom C A; LayerSetImageMap C ('X') ((3 0 1 1)); LayerSetBaseOrder C 1;"
                     "CreateLayerFrom D A; LayerSetImageMap D ('X') ((4 0 1 1)); LayerSetBaseOrder D -9;");
    ASSERT_TRUE(font->IsLoaded()) << font->GetFontData()->GetErrorReport();
    DrawRecorder dest;
    // The context routes image draws to the recorder's DrawImageRect.
    Graphics g(&dest);
    font->DrawString(&g, 0, 0, L"X", Color(), FRect{});
    EXPECT_EQ(dest.sources, (std::vector<int>{4, 3, 1, 2}));
}

TEST_F(FontDescriptorTest, BatchedFontsKeepTheirPagesWhole)
{
    const std::string text = "CreateLayer L; LayerSetImage L 'p.png';";
    // A font made without the batching argument leaves the exact-texture flag clear on its page.
    // Passing true sets it.
    EXPECT_EQ(Make(text)->GetActiveLayers().at(0).mScaledImage->mFlags & kImageFlagExactTexture, 0u);
    auto batched = ImageFont::FromText("fonts/test.txt", text, true);
    ASSERT_TRUE(batched->IsLoaded());
    EXPECT_NE(batched->GetActiveLayers().at(0).mScaledImage->mFlags & kImageFlagExactTexture, 0u);
}

TEST_F(FontDescriptorTest, RescaledLayersReadPagesKeptPerCel)
{
    // The 16 x 8 page is split into two 8-pixel cels, one for A and one for B.
    auto font = Make("SetDefaultPointSize 12; CreateLayer L; LayerSetImage L 'pinned.png';"
                     "LayerSetPointSize L 12; LayerSetImageMap L ('A' 'B') ((0 0 8 8) (8 0 8 8));");
    ASSERT_TRUE(font->IsLoaded()) << font->GetFontData()->GetErrorReport();
    // Doubling from 12 to 24 points makes the rescaled page 32 x 16. Prepare builds the active
    // layers before they are read.
    font->SetPointSize(24);
    font->Prepare();
    ASSERT_EQ(font->GetActiveLayers().size(), 1u);
    const Image* page = font->GetActiveLayers()[0].mScaledImage;
    ASSERT_NE(page, nullptr);
    ASSERT_EQ(page->mWidth, 32);
    ASSERT_EQ(page->mHeight, 16);
    std::vector<uint32_t> scratch;
    const uint32_t* pixels = page->GetPixelBlock(scratch);
    ASSERT_NE(pixels, nullptr);
    // Every pixel is still white, so both cels were read from the pinned page.
    EXPECT_TRUE(std::all_of(pixels, pixels + 32 * 16, [](uint32_t p) { return p == 0xFFFFFFFFu; }));
}
