/*
 * Tests how LoadImageFile finds and reads image files. A name can be given with or without an
 * extension, and a separate alpha image can be merged in; the second argument switches that
 * merging, as the alpha tests show. Each test writes its fixtures into its own temporary folder
 * with the ImageFixtures writers and the engine's JPEG writer. AlphaImageName's placement of the
 * underscore is checked on its own.
 */
#include "graphics/ImageLoader.h"
#include "graphics/ImageCodecs.h"
#include "tests/graphics/ImageFixtures.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>
#include <png.h>

#include <filesystem>

using namespace sunny::test;

namespace
{
// Small files of each format in a temporary folder "images" below `root`.
class ImageLoaderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        mRoot = MakeTempDir("loader");
        // WriteFile uses fopen, which creates no folders, so "images" must exist first.
        std::filesystem::create_directories(mRoot / "images");
    }

    std::string Path(const std::string& name) const { return (mRoot / name).string(); }

    // A PNG whose every pixel is 0xAARRGGBB `argb`.
    void Png(const std::string& name, int w, int h, uint32_t argb)
    {
        // 8-bit RGBA with no palette or tRNS. Each pixel's samples are R, G, B, A, taken from
        // 0xAARRGGBB.
        PngSpec spec{PNG_COLOR_TYPE_RGB_ALPHA, 8, false, w, h, {}, {}, {}};
        for (int i = 0; i < w * h; ++i)
            spec.samples.insert(spec.samples.end(), {uint8_t(argb >> 16), uint8_t(argb >> 8), uint8_t(argb),
                                                     uint8_t(argb >> 24)});
        WriteFile(Path(name), WritePng(spec));
    }
    void Gif(const std::string& name)
    {
        // A 2x2 GIF with minimum code size 2 whose first pixel uses colour 0x102030, so it loads
        // as 0xFF102030.
        WriteFile(Path(name), WriteGif(GifSpec{2, 2, {0, 1, 1, 0}, {0x102030, 0x405060}, 2}));
    }
    void Jpeg(const std::string& name, int w, int h)
    {
        ImageData image(w, h);
        for (uint32_t& p : image.mBits)
            p = 0xFF808080u;
        // A uniform mid-grey JPEG. Lossy coding can shift the grey slightly, hence the tolerance
        // used on it below.
        ASSERT_TRUE(WriteJpegImage(Path(name), image));
    }

    std::filesystem::path mRoot;
};
} // namespace

TEST_F(ImageLoaderTest, ExtensionPicksOrTriesTheReaders)
{
    Gif("images/logo.gif");
    Png("images/pic.png", 1, 1, 0xFF010203u);
    // Begins like a PNG but stops after a few bytes, so the PNG reader fails on it.
    WriteFile(Path("images/broken.png"), {0x89, 'P', 'N', 'G', 1, 2, 3});

    std::string error;
    // With no extension given, the loader still finds logo.gif.
    auto gif = LoadImageFile(Path("images/logo"), true, &error);
    ASSERT_TRUE(gif) << error;
    EXPECT_EQ(gif->GetBits()[0], 0xFF102030u);
    EXPECT_TRUE(LoadImageFile(Path("images/logo.gif"), false));
    // An explicit extension names that file only, and logo.png does not exist.
    EXPECT_FALSE(LoadImageFile(Path("images/logo.png"), false));
    EXPECT_FALSE(LoadImageFile(Path("images/pic.PNG"), false, &error)); // extensions compare exactly
    EXPECT_NE(error.find("no image file"), std::string::npos) << error;
    // A file that exists but fails to decode is named in the error.
    EXPECT_FALSE(LoadImageFile(Path("images/broken"), true, &error));
    EXPECT_NE(error.find("broken.png"), std::string::npos) << error;
    // A '.' in a folder name is not an extension.
    std::filesystem::create_directories(mRoot / "v1.2");
    Png("v1.2/pic.png", 1, 1, 0xFF000000u);
    // Extensions are looked for only after the last folder separator, so "v1.2" is not read as
    // one.
    EXPECT_TRUE(LoadImageFile(Path("v1.2/pic"), false));
}

TEST_F(ImageLoaderTest, SeparateAlphaImage)
{
    Jpeg("images/logo.jpg", 4, 4);
    Png("images/_logo.png", 4, 4, 0xFF000033u);
    Png("images/mask_.png", 2, 2, 0xFF112244u);
    Png("images/odd.png", 3, 3, 0xFF0000FFu);
    Png("images/_odd.png", 2, 2, 0xFF000010u);

    auto logo = LoadImageFile(Path("images/logo"), true);
    ASSERT_TRUE(logo);
    // Pixel 5 takes its alpha from the low byte of _logo.png's pixels (0x33), while its colour
    // stays near the JPEG's 0x80.
    EXPECT_EQ(logo->GetBits()[5] >> 24, 0x33u);
    EXPECT_NEAR(int(logo->GetBits()[5] & 0xFF), 0x80, 3);
    EXPECT_EQ(LoadImageFile(Path("images/logo"), false)->GetBits()[0] >> 24, 0xFFu);

    auto mask = LoadImageFile(Path("images/mask"), true); // only the alpha image "mask_" exists
    ASSERT_TRUE(mask);
    // Only mask_.png exists. It loads as white, with alpha 0x44 taken from the low byte of
    // 0xFF112244.
    EXPECT_EQ(mask->GetBits()[3], 0x44FFFFFFu);

    auto odd = LoadImageFile(Path("images/odd"), true); // alpha image of another size: ignored
    ASSERT_TRUE(odd);
    // odd is 3x3 but _odd is 2x2, so the colour image stays opaque and unchanged.
    EXPECT_EQ(odd->GetBits()[0], 0xFF0000FFu);
}

TEST(ImageLoaderNameTest, AlphaNameUsesTheLaterSeparator)
{
    // The underscore goes after whichever of '/' or '\\' comes last, or in front of a name that
    // has neither.
    const std::pair<const char*, const char*> cases[] = {
        {"images/door", "images/_door"},
        {"logo.png", "_logo.png"},
        {"images\\door", "images\\_door"},
        {"data\\images/door", "data\\images/_door"},
        {"data/images\\door", "data/images\\_door"},
    };
    for (const auto& [name, alpha] : cases)
        EXPECT_EQ(AlphaImageName(name), alpha) << name;
}
