// Pixels, cels, device copies and premultiplication of images.
#include "graphics/Image.h"
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"

#include <gtest/gtest.h>

namespace
{
class TestHost : public D3DHost
{
  public:
    // The host reports a fixed 32 x 32 size for the device.
    int GetWidth() const override { return 32; }
    int GetHeight() const override { return 32; }
};

class ImageTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(mDevice.Init(nullptr, true, false), RESULT_OK); }
    TestHost mHost;
    // Declared after mHost, so the host already exists when the device is constructed with its
    // address.
    D3DInterface mDevice{&mHost};
};
} // namespace

TEST_F(ImageTest, CelRectangles)
{
    Image image;
    image.mWidth = 64;
    image.mHeight = 32;
    image.mColumns = 4;
    image.mRows = 2;
    // A 64x32 image in 4 columns and 2 rows has 16x16 cels. Cel 5 is row 1, column 1, so it starts
    // at (16, 16).
    EXPECT_EQ(image.GetCelRect(5), (Rect{16, 16, 16, 16}));
    EXPECT_EQ(image.GetCelRect(0), (Rect{0, 0, 16, 16}));
}

TEST_F(ImageTest, SetBitsPremultipliesAndWritesTheGuardWord)
{
    struct Case
    {
        uint32_t in, out;
    };
    // Each colour channel is scaled by alpha / 255. Alpha 0x80 turns 0xFF into 0x80; alpha 1
    // leaves 1 of 0xFF but 0 of 0x80; alpha 0 clears the whole pixel.
    const Case cases[] = {{0x80FF0000u, 0x80800000u},
                          {0x00FFFFFFu, 0u},
                          {0xFF123456u, 0xFF123456u},
                          {0x40FFFFFFu, 0x40404040u},
                          {0x01FF80FFu, 0x01010001u}};
    std::vector<uint32_t> pixels;
    for (const Case& c : cases)
        pixels.push_back(c.in);
    Image image;
    image.SetBits(pixels.data(), static_cast<int32_t>(pixels.size()), 1, true);
    ASSERT_NE(image.mBits, nullptr);
    for (size_t i = 0; i < pixels.size(); ++i)
        EXPECT_EQ(image.mBits[i], cases[i].out) << std::hex << cases[i].in;
    // mBits holds one word past the last pixel, set to kImageGuardWord.
    EXPECT_EQ(image.mBits[pixels.size()], kImageGuardWord);
    EXPECT_TRUE(image.IsPremultiplied());
    Image straight;
    // Only the first pixel, as a 1x1 image; with premultiplication off it is copied unchanged.
    straight.SetBits(pixels.data(), 1, 1, false);
    EXPECT_EQ(straight.mBits[0], 0x80FF0000u);
    EXPECT_EQ(straight.mBits[1], kImageGuardWord);
}

TEST_F(ImageTest, PinnedImagesStoreCelsWithTransparentRuns)
{
    // Two cels of 3 x 2: the first transparent, the second with runs (a pixel of alpha 0 but
    // colour bits is transparent too).
    const uint32_t pixels[] = {0, 0, 0, 0xFF000001u, 0x00000005u, 0, 0, 0, 0, 0, 0x80FF0000u, 0};
    Image image;
    // A pinned image with several columns keeps each cel run-length coded in mCelStore, and mBits
    // stays null.
    image.mFlags |= kImageFlagPinned;
    image.mColumns = 2;
    // A 6x2 image in 2 columns makes two 3x2 cels; cel 1 takes columns 3 to 5 of both rows.
    image.SetBits(pixels, 6, 2, true);
    EXPECT_EQ(image.mBits, nullptr);
    ASSERT_EQ(image.mCelStore.size(), 2u);
    EXPECT_EQ(image.mCelStore[0], (std::vector<uint32_t>{6}));
    // A word with zero alpha is a count of transparent pixels, and any other word is a
    // premultiplied pixel. Cel 1 reads as one opaque pixel, 3 transparent (the 0x00000005 among
    // them), half red as 0x80800000, then 1 transparent.
    EXPECT_EQ(image.mCelStore[1], (std::vector<uint32_t>{0xFF000001u, 3, 0x80800000u, 1}));
    std::vector<uint32_t> cel;
    ASSERT_TRUE(image.ExpandCel(1, cel));
    EXPECT_EQ(cel, (std::vector<uint32_t>{0xFF000001u, 0, 0, 0, 0x80800000u, 0}));
    // Only cels 0 and 1 exist, so index 2 fails.
    EXPECT_FALSE(image.ExpandCel(2, cel));
}

TEST_F(ImageTest, DrawingIntoAnImageFreesItsBitsAndReadingBackCountsOnce)
{
    const std::vector<uint32_t> pixels(16, 0xFF0000FFu);
    Image image;
    image.SetBits(pixels.data(), 4, 4, true);
    {
        Graphics g(&image);
        g.SetColor(Color(0, 255, 0));
        g.FillRect(1, 1, 1, 1);
    }
    // Drawing through Graphics leaves the image without CPU bits.
    EXPECT_EQ(image.mBits, nullptr);
    // GetBits reads the pixels back and raises mChangeCount once; a second call finds the bits
    // present and leaves the count alone.
    const uint32_t before = image.mChangeCount;
    const uint32_t* bits = image.GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0], 0xFF0000FFu);
    // Pixel 5 is (1, 1) in a 4-wide image, the one FillRect covered.
    EXPECT_EQ(bits[5], 0xFF00FF00u);
    EXPECT_EQ(bits[16], kImageGuardWord);
    EXPECT_EQ(image.mChangeCount, before + 1);
    image.GetBits();
    EXPECT_EQ(image.mChangeCount, before + 1);

    Image target(true);
    target.SetSize(4, 4);
    {
        Graphics g(&target);
        g.FillRect(0, 0, 2, 2);
    }
    // Unlike the plain image above, an Image constructed with true gives no bits back after
    // drawing.
    EXPECT_EQ(target.GetBits(), nullptr);
}

TEST_F(ImageTest, ImagesFilledByDrawingAreDrawnPremultiplied)
{
    // A translucent red drawn into a snapshot-like image, which is then laid over white: with
    // premultiplied blending the result is (255, 127, 127); taken as straight alpha it darkens.
    Image cache;
    cache.SetSize(2, 2);
    {
        Graphics g(&cache);
        g.SetColor(Color(255, 0, 0, 128));
        g.FillRect(0, 0, 2, 2);
    }
    // Drawing into the image marks it premultiplied, which is how DrawImage then blends it.
    EXPECT_TRUE(cache.IsPremultiplied());
    const std::vector<uint32_t> white(4, 0xFFFFFFFFu);
    Image target;
    target.SetBits(white.data(), 2, 2, true);
    {
        Graphics g(&target);
        g.DrawImage(&cache, 0, 0);
    }
    const uint32_t p = target.GetBits()[0];
    EXPECT_EQ(p >> 24, 0xFFu);
    EXPECT_EQ((p >> 16) & 0xFF, 0xFFu);
    // Green comes only from the white below: 255 * (1 - 128/255) is about 127.
    EXPECT_NEAR(int((p >> 8) & 0xFF), 127, 1);
}
