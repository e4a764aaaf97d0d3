// System fonts through fontconfig and FreeType: face fallback, sizes, measuring and drawing.
#include "graphics/SysFont.h"
#include "graphics/Graphics.h"
#include "tests/graphics/DeviceTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

// Checks SysFont through its public surface: the point-to-pixel conversion, and that any face
// name, even one no installed face matches, still gives a valid font with a font file, sane
// metrics and widths that add up. The drawing test renders through Graphics onto device targets
// and reduces each result to the box of pixels that differ from the grey background. It then
// compares these boxes across the plain, shadowed, underlined and clipped variants of the same
// draw.
TEST(SysFontTest, PixelSizesFromPoints)
{
    struct Case
    {
        int32_t points, dpi, pixels;
    };
    // The expected values match points * dpi / 72 rounded to the nearest pixel: 10 pt at 96 dpi is
    // 13.33, giving 13, while 8 pt is 10.67, giving 11. Negative points give the negated height,
    // -13.
    for (const Case& c : {Case{10, 96, 13}, Case{12, 96, 16}, Case{9, 96, 12}, Case{8, 96, 11},
                          Case{10, 72, 10}, Case{-10, 96, -13}})
        EXPECT_EQ(SysFont::PixelHeight(c.points, c.dpi), c.pixels) << c.points << "pt at " << c.dpi;
}

TEST(SysFontTest, MissingFacesFallBackAndMeasure)
{
    // The last name matches no face, so passing the same checks shows that lookup falls back to
    // some installed face instead of failing.
    for (const char* face : {"DejaVu Sans", "Arial", "Arial Unicode MS", "No Such Face At All"})
    {
        SCOPED_TRACE(face);
        SysFont font(face, 10);
        ASSERT_TRUE(font.IsValid());
        EXPECT_FALSE(font.GetFontFile().empty());
        EXPECT_GT(font.GetAscent(), 0);
        EXPECT_GT(font.GetHeight(), font.GetAscent());
        // At 10 points the line height stays at most 20 pixels, whichever face the fallback picks.
        EXPECT_LE(font.GetHeight(), 20);
        EXPECT_EQ(font.StringWidth(L""), 0);
        const int32_t w = font.StringWidth(L"H");
        EXPECT_GT(w, 0);
        // Three H glyphs must measure exactly three times one, so no kerning or rounding may enter
        // between identical glyphs.
        EXPECT_EQ(font.StringWidth(L"HHH"), 3 * w);
        // Duplicate hands back a new heap Font that the unique_ptr owns; the copy must measure
        // like its source.
        std::unique_ptr<Font> copy(font.Duplicate());
        EXPECT_EQ(copy->StringWidth(L"HHH"), 3 * w);
    }
    SysFont big("DejaVu Sans", 20);
    SysFont small("DejaVu Sans", 10);
    EXPECT_GT(big.StringWidth(L"Harbor"), small.StringWidth(L"Harbor"));
}

class SysFontDrawTest : public DeviceTest
{
  protected:
    // The bounding box of the pixels that differ from the background, as (left, top, right, bottom).
    static Rect Changed(const std::vector<uint32_t>& pixels, int w, uint32_t background)
    {
        // With left starting at the width, top at a huge value and right and bottom at -1, an
        // image with no changed pixel comes back with left greater than right, while any changed
        // pixel pulls all four edges in.
        int l = w, t = 1 << 30, r = -1, b = -1;
        for (size_t i = 0; i < pixels.size(); ++i)
            if (pixels[i] != background)
            {
                const int x = static_cast<int>(i % w), y = static_cast<int>(i / w);
                l = std::min(l, x);
                r = std::max(r, x);
                t = std::min(t, y);
                b = std::max(b, y);
            }
        // The returned Rect carries the right and bottom pixel indices in its width and height
        // fields, so callers read box.width and box.height as inclusive right and bottom
        // coordinates, not sizes.
        return Rect{l, t, r, b};
    }
};

TEST_F(SysFontDrawTest, DrawsAtTheBaselineWithShadowAndClip)
{
    ASSERT_TRUE(StartDevice(64, 32));
    SysFont font("DejaVu Sans", 12);
    ASSERT_TRUE(font.IsValid());
    const uint32_t grey = 0xFF808080u;

    auto target = MakeTarget(64, 32, grey);
    Graphics g(target.get());
    g.SetFont(&font);
    g.SetColor(Color(255, 255, 255));
    g.DrawString(L"IH", 4, 20);
    const std::vector<uint32_t> plain = ReadPixels(target.get());
    const Rect box = Changed(plain, 64, grey);
    // Because height holds the bottom index, this checks that the lowest lit row of the capitals
    // is row 20.
    EXPECT_EQ(box.height, 20); // the capitals stand on the baseline (y + 1, as the layout rectangle puts it)
    EXPECT_LT(box.y, 20);
    EXPECT_GE(box.x, 4);
    // Width is the rightmost lit column, so the ink must end within the start x plus the string's
    // advance.
    EXPECT_LE(box.width, 4 + font.StringWidth(L"IH"));
    EXPECT_EQ(*std::max_element(plain.begin(), plain.end()), 0xFFFFFFFFu); // fully covered pixels are white

    // With the shadow byte the text is drawn first in black, one pixel right and down.
    auto shadowed = MakeTarget(64, 32, grey);
    Graphics gs(shadowed.get());
    // The shadow byte is set on the same font after the plain draw, so only the later draws
    // through it see the shadow.
    font.mShadow = 1;
    gs.SetFont(&font);
    gs.SetColor(Color(255, 255, 255));
    gs.DrawString(L"IH", 4, 20);
    const std::vector<uint32_t> withShadow = ReadPixels(shadowed.get());
    const Rect sbox = Changed(withShadow, 64, grey);
    EXPECT_EQ(sbox.x, box.x);
    // The left edge stays put while the right and bottom edges each grow by exactly one pixel.
    EXPECT_EQ(sbox.width, box.width + 1);
    EXPECT_EQ(sbox.height, box.height + 1);
    // The darkest pixel is opaque black and the brightest is still pure white, so the white text
    // covers its own shadow where they overlap.
    EXPECT_EQ(*std::min_element(withShadow.begin(), withShadow.end()), 0xFF000000u);
    EXPECT_EQ(*std::max_element(withShadow.begin(), withShadow.end()), 0xFFFFFFFFu);

    // Underlined, a white line below the capitals runs under the whole advance of the string.
    SysFont underlined("DejaVu Sans", 12, false, false, true);
    auto lined = MakeTarget(64, 32, grey);
    Graphics gu(lined.get());
    gu.SetFont(&underlined);
    gu.SetColor(Color(255, 255, 255));
    gu.DrawString(L"IH", 4, 20);
    const std::vector<uint32_t> withLine = ReadPixels(lined.get());
    int lineRows = 0;
    // Only rows below the plain capitals' bottom row are scanned, and a row counts only if every
    // column across the string's advance is pure white.
    for (int y = box.height + 1; y < 32; ++y)
    {
        bool full = true;
        for (int x = 4; x < 4 + font.StringWidth(L"IH"); ++x)
            full = full && withLine[size_t(y) * 64 + x] == 0xFFFFFFFFu;
        lineRows += full;
    }
    EXPECT_GE(lineRows, 1);
    // The underline makes the changed area start exactly at the draw x of 4.
    EXPECT_EQ(Changed(withLine, 64, grey).x, 4);

    // Nothing is drawn outside the clip.
    auto clipped = MakeTarget(64, 32, grey);
    Graphics gc(clipped.get());
    gc.SetFont(&font);
    // With the clip spanning columns 0 to box.x + 1, the rightmost changed column may be at most
    // box.x + 1.
    gc.SetClipRect(0, 0, box.x + 2, 32);
    gc.DrawString(L"IH", 4, 20);
    EXPECT_LE(Changed(ReadPixels(clipped.get()), 64, grey).width, box.x + 1);
}
