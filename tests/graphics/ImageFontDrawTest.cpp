// An image font made by fontgen from DejaVu Sans (tests/fixtures/graphics/fonts): fill and
// outline layers drawn on the device, compared with a golden image.
#include "graphics/Graphics.h"
#include "graphics/ImageFont.h"
#include "tests/graphics/DeviceTestSupport.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

class ImageFontDrawTest : public DeviceTest
{
};

TEST_F(ImageFontDrawTest, FillAndOutlineStringMatchesGolden)
{
    ASSERT_TRUE(StartDevice(160, 48));
    ImageFont font(sunny::test::FixturePath("graphics/fonts/dejavu16.txt").string());
    ASSERT_TRUE(font.IsLoaded()) << font.GetFontData()->GetErrorReport();
    ASSERT_EQ(font.GetActiveLayers().size(), 2u);
    // The font's kerning table pulls A and V together.
    EXPECT_LT(font.StringWidth(L"AV"), font.CharWidth(L'A') + font.CharWidth(L'V'));

    auto target = MakeTarget(160, 48, 0xFF3070C0u);
    Graphics g(target.get());
    g.SetFont(&font);
    g.SetColor(Color(255, 220, 40));
    g.DrawString(L"Sunny AVA!", 4, 20);
    g.SetColor(Color(255, 255, 255));
    g.WriteString(L"Harbor", 0, 42, 160, 1); // right-justified
    const std::vector<uint32_t> pixels = ReadPixels(target.get());
    EXPECT_TRUE(MatchesGolden("graphics/font-dejavu-fill-outline.png", pixels, 160, 48));

    // Twice the size: the pages are rescaled and the string grows with them.
    const int32_t width16 = font.StringWidth(L"Harbor");
    font.SetPointSize(32);
    EXPECT_NEAR(font.StringWidth(L"Harbor"), 2 * width16, 6);
    EXPECT_EQ(font.GetAscent(), 32);
}
