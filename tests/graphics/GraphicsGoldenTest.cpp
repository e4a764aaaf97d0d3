// A scene drawn through the drawing context, compared exactly with its golden image. Run with
// SUNNY_UPDATE_GOLDEN=1 to write the golden image; a mismatch writes the actual image and a
// difference image into the build folder.
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/ImageCodecs.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

using namespace sunny::test;

namespace
{
// The host size matches the 96 x 64 target and copy.
class TestHost : public D3DHost
{
  public:
    int GetWidth() const override { return 96; }
    int GetHeight() const override { return 64; }
};

// Red ramps with x and green with y from 0 to 255, blue is fixed at 0x60, and alpha is the given
// value. Using max(1, size - 1) keeps a one-pixel size from dividing by zero, and for w = 12 the
// last column gives 11 * 255 / 11 = 255.
std::unique_ptr<Image> Gradient(int32_t w, int32_t h, uint32_t alpha)
{
    std::vector<uint32_t> pixels;
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x)
            pixels.push_back(alpha << 24 | uint32_t(x * 255 / std::max(1, w - 1)) << 16 |
                             uint32_t(y * 255 / std::max(1, h - 1)) << 8 | 0x60u);
    auto image = std::make_unique<Image>();
    image->SetBits(pixels.data(), w, h, true);
    return image;
}

void ExpectMatchesGolden(const ImageData& actual, const std::string& name)
{
    const std::filesystem::path golden = GoldenPath("graphics/" + name + ".png");
    // With the variable set, the golden image is rewritten and the test passes without comparing.
    if (std::getenv("SUNNY_UPDATE_GOLDEN"))
    {
        std::filesystem::create_directories(golden.parent_path());
        ASSERT_TRUE(WritePngImage(golden.string(), actual));
        return;
    }
    std::string error;
    std::unique_ptr<ImageData> expected = ReadPngImage(golden.string(), &error);
    ASSERT_TRUE(expected) << error;
    // The comparison is exact: same size and identical pixel values, with no tolerance.
    const bool same = expected->GetWidth() == actual.GetWidth() &&
                      expected->GetHeight() == actual.GetHeight() && expected->mBits == actual.mBits;
    if (same)
        return;
    const std::filesystem::path out = BinaryDir() / "golden-failures";
    std::filesystem::create_directories(out);
    WritePngImage((out / (name + "-actual.png")).string(), actual);
    // The difference image needs matching pixel counts: each equal pixel is black, each differing
    // pixel magenta.
    if (expected->mBits.size() == actual.mBits.size())
    {
        ImageData diff(actual.GetWidth(), actual.GetHeight());
        for (size_t i = 0; i < diff.mBits.size(); ++i)
            diff.mBits[i] = expected->mBits[i] == actual.mBits[i] ? 0xFF000000u : 0xFFFF00FFu;
        WritePngImage((out / (name + "-diff.png")).string(), diff);
    }
    ADD_FAILURE() << name << " differs from its golden image; see " << out;
}
} // namespace

TEST(GraphicsGoldenTest, SceneOfEveryDrawKind)
{
    TestHost host;
    D3DInterface device(&host);
    ASSERT_EQ(device.Init(nullptr, true, false), RESULT_OK);
    auto sprite = Gradient(12, 10, 255);
    auto glass = Gradient(16, 16, 140);
    Image target(true);
    target.SetSize(96, 64);
    {
        Graphics g(&target);
        g.SetColor(Color(30, 40, 60));
        g.FillRect(0, 0, 96, 64);
        g.SetColor(Color(250, 220, 90));
        g.Translate(2, 2);
        g.DrawRect(40, 28);
        // Batched sprites cut by a clip.
        Graphics child(g);
        child.ClipRect(4, 4, 30, 20);
        child.SetBatching(true);
        // Sprite i is drawn at (-4 + 8i, -2 + 5i), so the first one is partly outside the clip.
        for (int i = 0; i < 5; ++i)
            child.DrawImage(sprite.get(), -4 + i * 8, -2 + i * 5);
        child.SetBatching(false);
        // Translucent colorized image and a stretched one.
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 160, 160, 200));
        g.DrawImage(glass.get(), 50, 4);
        g.SetColorizeImages(false);
        g.DrawImageStretched(sprite.get(), 70, 2, 20, 30);
        // Scaled, rotated, then moved through a transform (each step applies after the ones before).
        TransformState transform;
        ScaleTransform(transform, 1.5f, 1.0f);
        RotateTransform(transform, 30, 0, 0, 1);
        TranslateTransform(transform, 20, 46, 0);
        g.DrawImageMatrix(sprite.get(), transform, Rect{0, 0, 12, 10}, 0, 0);
        // A cross-fade in an offscreen layer.
        g.SetOffscreenLayer(true);
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, 90));
        g.DrawImage(sprite.get(), 55, 36);
        g.SetColor(Color(255, 255, 255, 165));
        g.DrawImage(glass.get(), 55, 36);
        g.SetOffscreenLayer(false);
    }
    // Read back through an ordinary image.
    Image copy;
    copy.SetSize(96, 64);
    {
        Graphics g(&copy);
        g.SetDrawMode(DRAWMODE_NONE);
        g.DrawImage(&target, 0, 0);
    }
    ImageData actual(96, 64);
    const uint32_t* bits = copy.GetBits();
    ASSERT_NE(bits, nullptr);
    // Exactly 96 x 64 pixels are copied, the size both images were given.
    std::copy(bits, bits + actual.mBits.size(), actual.mBits.begin());
    ExpectMatchesGolden(actual, "scene");
}
