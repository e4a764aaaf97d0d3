// The drawing context on the software device: pixels of batched and direct draws, the offscreen
// cross-fade layer, and images as render targets.
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/ImageCodecs.h"
#include "graphics/ShaderProgram.h"
#include "platform/device/ShaderPrograms.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <utility>

namespace
{
class TestHost : public D3DHost
{
  public:
    int GetWidth() const override { return 64; }
    int GetHeight() const override { return 64; }
};

class GraphicsPixelsTest : public ::testing::Test
{
  protected:
    void SetUp() override { ASSERT_EQ(mDevice.Init(nullptr, true, false), RESULT_OK); }

    // An ordinary image of the given size, every pixel `argb`, premultiplied on the way in.
    std::unique_ptr<Image> Filled(int32_t w, int32_t h, uint32_t argb)
    {
        auto image = std::make_unique<Image>();
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h, argb);
        image->SetBits(pixels.data(), w, h, true);
        return image;
    }
    // A picture with a distinct colour in every pixel.
    std::unique_ptr<Image> Pattern(int32_t w, int32_t h)
    {
        auto image = std::make_unique<Image>();
        std::vector<uint32_t> pixels;
        for (int32_t i = 0; i < w * h; ++i)
            pixels.push_back(0xFF000000u | uint32_t(i * 37 % 256) << 16 | uint32_t(i * 11 % 256) << 8 |
                             uint32_t(i));
        image->SetBits(pixels.data(), w, h, true);
        return image;
    }
    static std::vector<uint32_t> Pixels(Image& image)
    {
        const uint32_t* bits = image.GetBits();
        EXPECT_NE(bits, nullptr);
        return bits ? std::vector<uint32_t>(bits, bits + size_t(image.mWidth) * image.mHeight)
                    : std::vector<uint32_t>();
    }

    TestHost mHost;
    D3DInterface mDevice{&mHost};
};
} // namespace

TEST_F(GraphicsPixelsTest, OnePixelFillLandsOnItsOwnPixel)
{
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {7, 5}, {16, 16}, {33, 20}, {64, 64}};
    for (const auto& [w, h] : sizes)
    {
        auto target = Filled(w, h, 0);
        const int32_t px = w / 2, py = h - 1;
        {
            Graphics g(target.get());
            g.SetColor(Color(255, 0, 0));
            g.FillRect(px, py, 1, 1);
        }
        const std::vector<uint32_t> pixels = Pixels(*target);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                EXPECT_EQ(pixels[size_t(y) * w + x], (x == px && y == py) ? 0xFFFF0000u : 0u)
                    << w << "x" << h << " at " << x << "," << y;
    }
}

TEST_F(GraphicsPixelsTest, OnePixelFillLandsOnItsOwnPixelOfARenderTarget)
{
    // A render target's surface may be larger than the image; the projection still maps a pixel
    // to its own pixel.
    const std::pair<int32_t, int32_t> sizes[] = {{1, 1}, {7, 5}, {33, 20}, {64, 64}};
    for (const auto& [w, h] : sizes)
    {
        Image target(true);
        target.SetSize(w, h);
        const int32_t px = w - 1, py = h / 2;
        {
            Graphics g(&target);
            g.SetColor(Color(0, 0, 255));
            g.FillRect(px, py, 1, 1);
        }
        auto copy = Filled(w, h, 0);
        {
            Graphics g(copy.get());
            g.SetDrawMode(DRAWMODE_NONE);
            g.DrawImage(&target, 0, 0);
        }
        const std::vector<uint32_t> pixels = Pixels(*copy);
        for (int32_t y = 0; y < h; ++y)
            for (int32_t x = 0; x < w; ++x)
                EXPECT_EQ(pixels[size_t(y) * w + x], (x == px && y == py) ? 0xFF0000FFu : 0u)
                    << w << "x" << h << " at " << x << "," << y;
    }
}

TEST_F(GraphicsPixelsTest, CompositedMultiplyReadsTheBackground)
{
    // Onto an ordinary image and onto the screen, placed and through a transform; a mode without
    // a program draws nothing.
    ShaderProgram multiply("// @program multiply\nfloat4 PS(float2 uv : TEXCOORD0) : COLOR { return 0; }\n",
                           "");
    Graphics::SetCompositeProgram(DRAWMODE_MULTIPLY, &multiply);
    auto image = Filled(4, 4, 0xFF808080u);
    auto ordinary = Filled(8, 8, 0xFFFF4020u);
    for (bool toScreen : {false, true})
        for (bool transformed : {false, true})
        {
            SCOPED_TRACE(std::string(toScreen ? "screen" : "image") + (transformed ? ", transformed" : ""));
            Image* target = toScreen ? mDevice.GetScreenImage() : ordinary.get();
            {
                Graphics g(target);
                g.SetDrawMode(DRAWMODE_NONE);
                g.SetColor(Color(0xFF, 0x40, 0x20));
                g.FillRect(0, 0, 8, 8);
                g.SetDrawMode(DRAWMODE_MULTIPLY);
                if (transformed)
                {
                    Matrix4 identity;
                    g.DrawImageMatrixComposited(image.get(), identity, FRect{0, 0, 4, 4}, 4, 4);
                }
                else
                    g.DrawImageComposited(image.get(), 2, 2, FRect{0, 0, 4, 4});
                g.SetDrawMode(DRAWMODE_OVERLAY); // no program: nothing is drawn
                g.DrawImageComposited(image.get(), 0, 0, FRect{0, 0, 4, 4});
            }
            std::unique_ptr<Image> copy;
            if (toScreen)
                copy.reset(mDevice.CaptureScreenImage());
            const std::vector<uint32_t> pixels = Pixels(toScreen ? *copy : *ordinary);
            const int w = toScreen ? copy->mWidth : 8;
            EXPECT_EQ(pixels[0], 0xFFFF4020u);
            const uint32_t p = pixels[3 * w + 3];
            EXPECT_EQ(p >> 24, 0xFFu);
            EXPECT_NEAR(int((p >> 16) & 0xFF), 0x80, 2);
            EXPECT_NEAR(int((p >> 8) & 0xFF), 0x20, 2);
            EXPECT_NEAR(int(p & 0xFF), 0x10, 2);
        }
    Graphics::SetCompositeProgram(DRAWMODE_MULTIPLY, nullptr);
}

TEST_F(GraphicsPixelsTest, CompositesAtWholePixelsFollowTheProgramOverWhatWasThere)
{
    // Onto the screen and a render target (their pixels read in place) and an ordinary image
    // (through a copy of the background), over mixed and transparent pixels, the image partly off
    // the destination: each pixel under the image is the program's pixel of the image's pixel over
    // what was there; every other pixel stays.
    std::mt19937 rng(21);
    auto random = [&](int32_t w, int32_t h)
    {
        std::vector<uint32_t> pixels(static_cast<size_t>(w) * h);
        for (uint32_t& p : pixels)
        {
            const uint32_t a = rng() % 4 == 0 ? 0 : (rng() % 2 ? 255 : rng() & 255);
            p = (a << 24) | ((rng() % (a + 1)) << 16) | ((rng() % (a + 1)) << 8) | (rng() % (a + 1));
        }
        auto image = std::make_unique<Image>();
        image->SetBits(pixels.data(), w, h, false);
        image->mPremultiply = 1;
        return image;
    };
    // A target's pixels: a render target keeps them on the device and is copied out first.
    auto read = [&](Image* target)
    {
        if (target == mDevice.GetScreenImage())
        {
            std::unique_ptr<Image> copy(mDevice.CaptureScreenImage());
            return std::make_pair(Pixels(*copy), copy->mWidth);
        }
        if (!target->mRenderTarget)
            return std::make_pair(Pixels(*target), target->mWidth);
        auto copy = Filled(target->mWidth, target->mHeight, 0);
        {
            Graphics g(copy.get());
            g.SetDrawMode(DRAWMODE_NONE);
            g.DrawImage(target, 0, 0);
        }
        return std::make_pair(Pixels(*copy), copy->mWidth);
    };
    const auto sprite = random(12, 10), background = random(64, 64);
    const std::vector<uint32_t> spritePixels = Pixels(*sprite);
    auto ordinary = Filled(40, 40, 0);
    Image renderTarget(true);
    renderTarget.SetSize(40, 40);
    for (const char* name : {"multiply", "overlay", "softlight"})
    {
        ShaderProgram program(std::string("// @program ") + name +
                                  "\nfloat4 PS(float2 uv : TEXCOORD0) : COLOR { return 0; }\n",
                              "");
        Graphics::SetCompositeProgram(DRAWMODE_MULTIPLY, &program);
        const platform::BuiltinProgram* builtin = platform::FindBuiltinProgram(name);
        ASSERT_NE(builtin, nullptr);
        for (Image* target : {mDevice.GetScreenImage(), static_cast<Image*>(ordinary.get()), &renderTarget})
            for (const auto& [x, y] : {std::pair{5, 7}, std::pair{-3, 33}})
            {
                SCOPED_TRACE(std::string(name) + " at " + std::to_string(x) + "," + std::to_string(y) +
                             (target == &renderTarget    ? " on a render target"
                              : target == ordinary.get() ? " on an image"
                                                         : " on the screen"));
                {
                    Graphics g(target);
                    g.SetDrawMode(DRAWMODE_NONE);
                    g.DrawImage(background.get(), 0, 0);
                }
                const auto [before, w] = read(target);
                {
                    Graphics g(target);
                    g.SetDrawMode(DRAWMODE_MULTIPLY);
                    g.DrawImageComposited(sprite.get(), float(x), float(y), FRect{0, 0, 12, 10});
                }
                const std::vector<uint32_t> after = read(target).first;
                ASSERT_EQ(after.size(), before.size());
                for (size_t i = 0; i < after.size(); ++i)
                {
                    const int px = int(i % size_t(w)) - x, py = int(i / size_t(w)) - y;
                    const bool under = px >= 0 && px < 12 && py >= 0 && py < 10;
                    const uint32_t want =
                        under ? builtin->pixel(spritePixels[size_t(py) * 12 + px], before[i], nullptr)
                              : before[i];
                    ASSERT_EQ(after[i], want) << "at pixel " << i % size_t(w) << "," << i / size_t(w);
                }
            }
    }
    Graphics::SetCompositeProgram(DRAWMODE_MULTIPLY, nullptr);
}

TEST_F(GraphicsPixelsTest, ACompositeShowsWhatWasDrawnIntoAnImageAfterItChanged)
{
    // Stripes on the screen; an image drawn into, resized or given new pixels while it is still
    // the device's target, drawn into again, then composited (multiply) onto the screen. The
    // second draw must land in the image: grey times the stripes, nowhere the bare stripes.
    ShaderProgram multiply("// @program multiply\nfloat4 PS(float2 uv : TEXCOORD0) : COLOR { return 0; }\n",
                           "");
    Graphics::SetCompositeProgram(DRAWMODE_MULTIPLY, &multiply);
    const uint32_t stripe[2] = {0xFFFF4020u, 0xFF2080FFu}, halved[2] = {0xFF802010u, 0xFF104080u};
    const std::pair<bool, bool> cases[] = {
        {false, false}, {false, true}, {true, true}}; // render target, resized
    for (const auto& [renderTarget, resized] : cases)
    {
        SCOPED_TRACE(std::string(renderTarget ? "render target" : "ordinary image") +
                     (resized ? ", resized" : ", new pixels"));
        Image* screen = mDevice.GetScreenImage();
        {
            Graphics g(screen);
            g.SetDrawMode(DRAWMODE_NONE);
            for (int32_t y = 0; y < 64; ++y)
            {
                g.SetColor(Color(stripe[y % 2]));
                g.FillRect(0, y, 64, 1);
            }
        }
        auto other = renderTarget ? std::make_unique<Image>(true) : Filled(4, 4, 0);
        other->SetSize(4, 4);
        Graphics(other.get()).FillRect(0, 0, 4, 4); // the device now draws into it
        if (resized)
            other->SetSize(8, 8);
        else
        {
            const std::vector<uint32_t> black(64, 0xFF000000u);
            other->SetBits(black.data(), 8, 8, false);
        }
        {
            Graphics g(other.get());
            g.SetColor(Color(0x80, 0x80, 0x80));
            g.FillRect(0, 0, 8, 8);
        }
        {
            Graphics s(screen);
            s.SetDrawMode(DRAWMODE_MULTIPLY);
            s.DrawImageComposited(other.get(), 10, 10, FRect{0, 0, 8, 8});
        }
        std::unique_ptr<Image> copy(mDevice.CaptureScreenImage());
        const std::vector<uint32_t> pixels = Pixels(*copy);
        for (int32_t y = 8; y < 20; ++y)
            for (int32_t x = 8; x < 20; ++x)
            {
                const bool inside = x >= 10 && x < 18 && y >= 10 && y < 18;
                const uint32_t expected = inside ? halved[y % 2] : stripe[y % 2];
                ASSERT_EQ(pixels[size_t(y) * 64 + x], expected) << x << "," << y;
            }
    }
    Graphics::SetCompositeProgram(DRAWMODE_MULTIPLY, nullptr);
}

TEST_F(GraphicsPixelsTest, ACopiedContextDrawsOverWhatWasBatchedBeforeAndNothingTwice)
{
    // A half-transparent red quad batched, then a copy (as a child's drawing gets) drawing an
    // opaque blue pixel inside it: red is blended once, blue lies on top.
    auto target = Filled(4, 4, 0xFF000000u);
    auto red = Filled(4, 4, 0x80FF0000u); // stored premultiplied: 0x80800000
    auto blue = Filled(1, 1, 0xFF0000FFu);
    {
        Graphics g(target.get());
        g.SetBatching(true);
        g.DrawImage(red.get(), 0, 0);
        {
            Graphics child(g);
            child.DrawImage(blue.get(), 1, 1);
        }
        g.SetBatching(false);
    }
    const std::vector<uint32_t> pixels = Pixels(*target);
    EXPECT_EQ(pixels[0], 0xFF800000u);
    EXPECT_EQ(pixels[1 * 4 + 1], 0xFF0000FFu);
}

TEST_F(GraphicsPixelsTest, OutlinesKeepToTheClip)
{
    // An outline crossing a 4 x 4 clip, drawn after a fill that switched the scissor off.
    auto target = Filled(16, 16, 0);
    {
        Graphics g(target.get());
        g.SetColor(Color(255, 255, 255));
        g.FillRect(0, 0, 1, 1);
        g.ClipRect(4, 4, 4, 4);
        g.Translate(5, 2);
        g.DrawRect(10, 4);
    }
    const std::vector<uint32_t> pixels = Pixels(*target);
    int inside = 0;
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
        {
            const bool inClip = x >= 4 && x < 8 && y >= 4 && y < 8;
            if (inClip)
                inside += pixels[size_t(y) * 16 + x] != 0;
            else if (x != 0 || y != 0)
            {
                EXPECT_EQ(pixels[size_t(y) * 16 + x], 0u) << x << "," << y;
            }
        }
    EXPECT_EQ(inside, 4); // (5, 4), (5, 5), (6, 5), (7, 5)
}

TEST_F(GraphicsPixelsTest, BatchedMaskedQuadsMatchDirectOnes)
{
    auto sprite = Pattern(9, 7);
    // A mask whose alpha differs from pixel to pixel, so that a wrong mask coordinate shows.
    auto mask = std::make_unique<Image>();
    std::vector<uint32_t> maskPixels;
    for (uint32_t i = 0; i < 16 * 12; ++i)
        maskPixels.push_back((i * 53 % 256) << 24 | 0x00FFFFFFu);
    mask->SetBits(maskPixels.data(), 16, 12, true);
    auto draw = [&](bool batching)
    {
        auto target = Filled(40, 30, 0xFF202020u);
        {
            Graphics g(target.get());
            g.SetClipRect(6, 4, 23, 17);
            g.SetBatching(batching);
            // Each quad with its own part of the mask; some are cut by the clip.
            const float quads[][4] = {
                {8, 5, 0, 0}, {14, 9, 5, 3}, {25, 18, 7, 5}, {2, 1, 2, 4}, {18, 6, 3, 1}};
            for (const auto& q : quads)
                g.DrawImageMasked(sprite.get(), q[0], q[1], FRect{0, 0, 9, 7}, mask.get(),
                                  FRect{q[2], q[3], 9, 7});
            g.SetBatching(false);
        }
        return Pixels(*target);
    };
    const std::vector<uint32_t> direct = draw(false);
    const std::vector<uint32_t> batched = draw(true);
    EXPECT_EQ(batched, direct);
    EXPECT_NE(direct, Pixels(*Filled(40, 30, 0xFF202020u)));
}

TEST_F(GraphicsPixelsTest, CrossFadeLayerFollowsTheFormula)
{
    // Two images faded against each other in an offscreen layer sum to a*A + (1-a)*B, which is
    // then laid over the background with premultiplied alpha.
    const uint32_t A = 0xFFC86432u, B = 0x800040FFu, background = 0xFF102030u;
    const int alpha = 96;
    auto imageA = Filled(4, 4, A);
    auto imageB = Filled(4, 4, B);
    auto target = Filled(8, 8, background);
    {
        Graphics g(target.get());
        g.SetOffscreenLayer(true);
        g.SetDrawMode(0);
        EXPECT_EQ(g.GetDrawMode(), DRAWMODE_ADDITIVE);
        g.SetColorizeImages(true);
        g.SetColor(Color(255, 255, 255, alpha));
        g.DrawImage(imageA.get(), 2, 2);
        g.SetColor(Color(255, 255, 255, 255 - alpha));
        g.DrawImage(imageB.get(), 2, 2);
        g.SetOffscreenLayer(false);
        EXPECT_EQ(g.GetDrawMode(), DRAWMODE_NORMAL);
    }
    auto channel = [](uint32_t p, int shift) { return int((p >> shift) & 0xFF); };
    auto premultiplied = [&](uint32_t p, int shift)
    { return shift == 24 ? channel(p, 24) : channel(p, shift) * channel(p, 24) / 255; };
    const std::vector<uint32_t> pixels = Pixels(*target);
    for (int shift = 0; shift < 32; shift += 8)
    {
        const double layer = std::min(255.0, alpha / 255.0 * premultiplied(A, shift) +
                                                 (255 - alpha) / 255.0 * premultiplied(B, shift));
        const double layerAlpha =
            std::min(255.0, alpha / 255.0 * channel(A, 24) + (255 - alpha) / 255.0 * channel(B, 24));
        const double expected = layer + channel(background, shift) * (1 - layerAlpha / 255.0);
        EXPECT_NEAR(channel(pixels[3 * 8 + 3], shift), expected, 2.5) << "channel at bit " << shift;
        EXPECT_EQ(pixels[0], background);
    }
}

TEST_F(GraphicsPixelsTest, RenderTargetIsDrawnIntoAndReadBack)
{
    auto source = Pattern(6, 6);
    Image target(true);
    target.SetSize(16, 16);
    {
        Graphics g(&target);
        g.DrawImage(source.get(), 5, 5);
    }
    EXPECT_TRUE(target.IsPremultiplied());
    EXPECT_EQ(target.GetBits(), nullptr); // a render target keeps its pixels on the device
    // Copied into an ordinary image, the pixels come back unchanged.
    auto copy = Filled(16, 16, 0);
    {
        Graphics g(copy.get());
        g.SetDrawMode(DRAWMODE_NONE);
        g.DrawImage(&target, 0, 0);
    }
    const std::vector<uint32_t> pixels = Pixels(*copy);
    const std::vector<uint32_t> original = Pixels(*source);
    EXPECT_EQ(pixels[0], 0u);
    for (int32_t y = 0; y < 6; ++y)
        for (int32_t x = 0; x < 6; ++x)
            EXPECT_EQ(pixels[size_t(y + 5) * 16 + x + 5], original[size_t(y) * 6 + x]) << x << "," << y;
}
