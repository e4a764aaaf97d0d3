// A fade and a move drawn on the software device, compared with golden images (written when
// SUNNY_UPDATE_GOLDEN=1 and the golden image is missing).
#include "tests/support/TestPaths.h"
#include "tests/ui/WidgetTestSupport.h"

#include "graphics/D3DHost.h"
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageCodecs.h"
#include "graphics/ImageData.h"
#include "ui/widgets/DynamicWidget.h"

#include <cstdlib>
#include <filesystem>

namespace
{

// Reports the same 32 x 32 size as the screen image the tests draw on.
class GoldenDeviceHost : public D3DHost
{
  public:
    int GetWidth() const override { return 32; }
    int GetHeight() const override { return 32; }
};

class DynamicWidgetGoldenTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        ASSERT_EQ(device.Init(nullptr, true, false), RESULT_OK);
        // An opaque screen colour of one value fills every pixel before each test.
        std::vector<uint32_t> pixels(32 * 32, 0xFF404040u);
        screen.SetBits(pixels.data(), 32, 32, true);
        // An 8 x 8 sprite: a two-pixel ring of one colour around a 4 x 4 centre (pixels 2..5) of
        // another.
        std::vector<uint32_t> sprite(8 * 8, 0xFFE03020u);
        for (int y = 2; y < 6; ++y)
            for (int x = 2; x < 6; ++x)
                sprite[y * 8 + x] = 0xFF2060F0u;
        image.SetBits(sprite.data(), 8, 8, false);
    }

    // Translates by the widget's position before drawing. FlushBatch pushes the batched draws into
    // screen before its pixels are read.
    void DrawWidget(DynamicWidget& w)
    {
        Graphics g(&screen);
        g.Translate(w.x, w.y);
        w.Draw(&g);
        g.FlushBatch();
    }

    ::testing::AssertionResult MatchesGolden(const std::string& name)
    {
        // Copies the screen into an ImageData so it can be written as a PNG and compared pixel by
        // pixel.
        const uint32_t* bits = screen.GetBits();
        ImageData actual(32, 32);
        std::copy(bits, bits + 32 * 32, actual.GetBits());
        const std::filesystem::path golden = sunny::test::GoldenPath(name);
        auto expected = ReadPngImage(golden.string());
        // A missing golden image is written and passes only when SUNNY_UPDATE_GOLDEN is exactly
        // "1"; otherwise the test fails.
        if (!expected)
        {
            const char* update = std::getenv("SUNNY_UPDATE_GOLDEN");
            if (update != nullptr && std::string(update) == "1")
            {
                std::filesystem::create_directories(golden.parent_path());
                WritePngImage(golden.string(), actual);
                return ::testing::AssertionSuccess();
            }
            return ::testing::AssertionFailure() << "no golden image " << golden;
        }
        if (expected->mWidth != 32 || expected->mHeight != 32)
            return ::testing::AssertionFailure() << "golden size differs";
        // Counts every differing pixel rather than stopping at the first, so the failure message
        // gives the extent.
        int differing = 0;
        for (int i = 0; i < 32 * 32; ++i)
            differing += expected->mBits[i] != actual.mBits[i];
        if (differing == 0)
            return ::testing::AssertionSuccess();
        const std::filesystem::path out = sunny::test::BinaryDir() / "golden-failures";
        std::filesystem::create_directories(out);
        // filename() drops the golden's subdirectory, so every failure image lands directly in
        // golden-failures.
        WritePngImage((out / std::filesystem::path(name).filename()).string(), actual);
        return ::testing::AssertionFailure() << name << " differs in " << differing << " pixels";
    }

    GoldenDeviceHost deviceHost;
    // Declared after deviceHost, so it is built after the host it is given, because members
    // initialise in declaration order.
    D3DInterface device{&deviceHost};
    Image screen;
    Image image;
};

TEST_F(DynamicWidgetGoldenTest, FadeHalfWay)
{
    DynamicWidget w(12, 12, &image, 1.0f);
    w.FadeTo(0.0f, 0.05f, false); // 20 time units
    for (int i = 0; i < 10; ++i)
        w.UpdateF(1.0f);
    EXPECT_FLOAT_EQ(w.opacity, 0.5f);
    DrawWidget(w);
    // The widget at (12,12) puts (13,13) on the sprite's ring: red 0xE0/2 + 0x40/2 = 0x90, blue
    // 0x20/2 + 0x40/2 = 0x30.
    const uint32_t edge = screen.GetBits()[13 * 32 + 13]; // half of 0xE03020 over 0x404040
    EXPECT_NEAR(static_cast<int>((edge >> 16) & 255), 0x90, 3);
    EXPECT_NEAR(static_cast<int>(edge & 255), 0x30, 3);
    EXPECT_TRUE(MatchesGolden("ui/fade-half.png"));
}

TEST_F(DynamicWidgetGoldenTest, MoveScaledAndTurned)
{
    DynamicWidget w(2, 2, &image, 1.0f);
    // From (2,2) to (18,14) is sqrt(16² + 12²) = 20 at speed 2, so 10 units; after 5 updates it is
    // half way at (10,8).
    w.MoveTo(18, 14, DynamicWidget::kKeep, 0, 0, 0, false, 2.0f); // 10 time units
    w.SetScale(1.5f, 1.5f);
    w.Rotate(30, 0);
    for (int i = 0; i < 5; ++i)
        w.UpdateF(1.0f);
    EXPECT_FLOAT_EQ(w.x, 10);
    EXPECT_FLOAT_EQ(w.y, 8);
    DrawWidget(w);
    for (int i = 0; i < 5; ++i)
        w.UpdateF(1.0f);
    // The screen is not cleared between draws, so the golden image holds both the half-way and the
    // final picture.
    DrawWidget(w);
    EXPECT_TRUE(MatchesGolden("ui/move-scaled-turned.png"));
}

} // namespace
