// The render cache, the recursive colour and the menu's screen snapshot, drawn on the software
// device and checked pixel by pixel.
#include "graphics/D3DHost.h"
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "ui/menus/Menu.h"
#include "ui/widgets/DynamicWidget.h"
#include "ui/widgets/WidgetHost.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

namespace
{

constexpr int kSize = 32;
constexpr uint32_t kBackground = 0xFF404040u;

class SmallDeviceHost : public D3DHost
{
  public:
    int GetWidth() const override { return kSize; }
    int GetHeight() const override { return kSize; }
};

class SmallHost : public WidgetHost
{
  public:
    void SafeDeleteWidget(Widget*) override {}
    int GetWidth() override { return kSize; }
    int GetHeight() override { return kSize; }
};

int Channel(uint32_t pixel, int shift)
{
    return static_cast<int>((pixel >> shift) & 255);
}

class DynamicWidgetRenderTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        SetWidgetHost(&host);
        ASSERT_EQ(device.Init(nullptr, true, false), RESULT_OK);
        ClearScreen();
        red.SetBits(std::vector<uint32_t>(8 * 8, 0xFFE03020u).data(), 8, 8, false);
        blue.SetBits(std::vector<uint32_t>(6 * 6, 0xFF2060F0u).data(), 6, 6, false);
    }
    void TearDown() override
    {
        Graphics::PurgeLayerImages();
        SetWidgetHost(nullptr);
    }

    void ClearScreen()
    {
        std::vector<uint32_t> pixels(kSize * kSize, kBackground);
        screen.SetBits(pixels.data(), kSize, kSize, true);
    }
    // Draws the tree on a fresh screen and returns its pixels.
    std::vector<uint32_t> DrawTree(DynamicWidget& root)
    {
        ClearScreen();
        {
            Graphics g(&screen);
            g.Translate(root.x, root.y);
            FlagsMod flags;
            flags.flags = WIDGETFLAGS_DEFAULT;
            flags.belowModalFlags = WIDGETFLAGS_DEFAULT;
            root.DrawAll(&flags, &g);
            g.FlushBatch();
        }
        const uint32_t* bits = screen.GetBits();
        return std::vector<uint32_t>(bits, bits + kSize * kSize);
    }
    static uint32_t At(const std::vector<uint32_t>& pixels, int px, int py)
    {
        return pixels[py * kSize + px];
    }

    SmallHost host;
    SmallDeviceHost deviceHost;
    D3DInterface device{&deviceHost};
    Image screen;
    Image red;
    Image blue;
};

TEST_F(DynamicWidgetRenderTest, CacheDrawsTheSamePixelsAndRefreshesAfterAMarkDirty)
{
    DynamicWidget root(4, 5, &red, 1.0f);
    DynamicWidget* child = new DynamicWidget(6, 3, &blue, 1.0f);
    root.AddWidget(child);
    const std::vector<uint32_t> live = DrawTree(root);
    ASSERT_EQ(At(live, 5, 6), 0xFFE03020u);
    ASSERT_EQ(At(live, 11, 9), 0xFF2060F0u);

    root.Cache(true);
    std::vector<uint32_t> frame;
    for (int i = 0; i < 29; ++i)
    {
        frame = DrawTree(root);
        ASSERT_EQ(frame, live) << "live frame " << i;
    }
    EXPECT_EQ(root.cacheCountdown, 1);
    EXPECT_EQ(DrawTree(root), live); // made now and drawn from the cache
    EXPECT_EQ(root.cacheCountdown, 0);

    // A change nobody reported: the cache still shows the old picture.
    child->x = 20;
    EXPECT_EQ(DrawTree(root), live);

    // Reported: drawn live again until the countdown runs out, then the cache holds the change.
    child->MarkDirty();
    root.MarkDirty();
    DynamicWidget reference(4, 5, &red, 1.0f);
    DynamicWidget* moved = new DynamicWidget(20, 3, &blue, 1.0f);
    reference.AddWidget(moved);
    const std::vector<uint32_t> changed = DrawTree(reference);
    ASSERT_NE(changed, live);
    for (int i = 0; i < 30; ++i)
        ASSERT_EQ(DrawTree(root), changed) << "frame " << i;
    EXPECT_EQ(root.cacheCountdown, 0);
    child->x = 6; // unreported again: the cache keeps the moved picture
    EXPECT_EQ(DrawTree(root), changed);

    // A lost cache surface is drawn again at once.
    root.cacheImage->mContentsLost = 1;
    EXPECT_EQ(DrawTree(root), live);
    root.RemoveWidget(child);
    delete child;
    reference.RemoveWidget(moved);
    delete moved;
}

TEST_F(DynamicWidgetRenderTest, CacheFollowsAMoveOfTheWidget)
{
    DynamicWidget root(4, 5, &red, 1.0f);
    root.Cache(true);
    for (int i = 0; i < 30; ++i)
        DrawTree(root);
    ASSERT_EQ(root.cacheCountdown, 0);
    root.x = 12; // a new translation restarts the countdown; the widget is drawn where it is
    DynamicWidget reference(12, 5, &red, 1.0f);
    const std::vector<uint32_t> expected = DrawTree(reference);
    for (int i = 0; i < 31; ++i)
        ASSERT_EQ(DrawTree(root), expected) << "frame " << i;
    EXPECT_EQ(root.cacheCountdown, 0);
}

TEST_F(DynamicWidgetRenderTest, RecursiveColourIsAppliedOnceToTheComposite)
{
    struct Case
    {
        float opacity, alpha, red, green, blue;
    };
    const Case cases[] = {
        {0.5f, 1, 1, 1, 1}, {1, 0.25f, 1, 1, 1}, {0.75f, 1, 0.5f, 1, 0.25f}, {1, 1, 1, 0, 1}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.opacity << " " << c.alpha << " " << c.red << " " << c.green << " " << c.blue);
        DynamicWidget root(4, 4, &red, c.opacity);
        root.alpha = c.alpha;
        root.red = c.red;
        root.green = c.green;
        root.blue = c.blue;
        root.SetRecursiveColor(true);
        DynamicWidget* child = new DynamicWidget(4, 4, &blue, 1.0f); // overlaps the parent's corner
        root.AddWidget(child);
        const std::vector<uint32_t> pixels = DrawTree(root);
        root.RemoveWidget(child);
        delete child;

        // The colour of an own draw: i = opacity x 255, channels = factor x i, alpha = alpha x i.
        const float o = std::min(c.opacity, 1.0f);
        const int i = static_cast<int>(std::lround(o * 255));
        const int cr = static_cast<int>(c.red * i), cg = static_cast<int>(c.green * i),
                  cb = static_cast<int>(c.blue * i);
        const int ca = static_cast<int>(std::lround(c.alpha * o * 255));
        auto expect = [&](uint32_t source, int px, int py)
        {
            const uint32_t got = At(pixels, px, py);
            const int factors[3] = {cb, cg, cr};
            for (int k = 0; k < 3; ++k)
            {
                const int shift = 8 * k;
                // The colour's channels are not scaled by its alpha, so the sum saturates.
                const double want = std::min(255.0, Channel(source, shift) * factors[k] / 255.0 +
                                                        Channel(kBackground, shift) * (255 - ca) / 255.0);
                EXPECT_NEAR(Channel(got, shift), want, 2.0)
                    << "pixel " << px << "," << py << " channel " << k;
            }
        };
        expect(0xFFE03020u, 5, 5);   // the parent alone
        expect(0xFF2060F0u, 9, 9);   // the child over the parent: only the child shows through
        expect(0xFF2060F0u, 13, 13); // the child alone
        EXPECT_EQ(At(pixels, 20, 20), kBackground);
    }
}

TEST_F(DynamicWidgetRenderTest, MenuSnapshotCopiesTheScreen)
{
    {
        Graphics g(device.GetScreenImage());
        g.SetColor(Color(10, 200, 30));
        g.FillRect(0, 0, kSize, kSize);
        g.SetColor(Color(250, 20, 40));
        g.FillRect(3, 4, 5, 6);
        g.FlushBatch();
    }
    Menu menu(nullptr, false, false);
    menu.Snapshot(false);
    ASSERT_NE(menu.snapshot, nullptr);
    ASSERT_EQ(menu.snapshot->mWidth, kSize);
    ASSERT_EQ(menu.snapshot->mHeight, kSize);
    const uint32_t* bits = menu.snapshot->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[0] & 0xFFFFFFu, 0x0AC81Eu);
    EXPECT_EQ(bits[5 * kSize + 4] & 0xFFFFFFu, 0xFA1428u);
    EXPECT_EQ(bits[10 * kSize + 4] & 0xFFFFFFu, 0x0AC81Eu);

    // A later capture replaces the earlier one.
    {
        Graphics g(device.GetScreenImage());
        g.SetColor(Color(0, 0, 255));
        g.FillRect(0, 0, kSize, kSize);
        g.FlushBatch();
    }
    menu.Snapshot(false);
    ASSERT_NE(menu.snapshot, nullptr);
    EXPECT_EQ(menu.snapshot->GetBits()[5 * kSize + 4] & 0xFFFFFFu, 0x0000FFu);
}

TEST_F(DynamicWidgetRenderTest, MenuSnapshotOfItselfHoldsTheMenuFromItsCorner)
{
    Image background;
    background.SetBits(std::vector<uint32_t>(10 * 6, 0xFF30A0C0u).data(), 10, 6, false);
    Menu menu(&background, false, true); // centred: at (11, 13)
    ASSERT_FLOAT_EQ(menu.x, 11);
    menu.Snapshot(true);
    ASSERT_NE(menu.snapshot, nullptr);
    ASSERT_EQ(menu.snapshot->mWidth, 10);
    // Read the render-target snapshot back by drawing it on a plain image.
    ClearScreen();
    {
        Graphics g(&screen);
        g.DrawImage(menu.snapshot.get(), 0, 0);
        g.FlushBatch();
    }
    EXPECT_EQ(screen.GetBits()[0], 0xFF30A0C0u);
    EXPECT_EQ(screen.GetBits()[5 * kSize + 9], 0xFF30A0C0u);
    EXPECT_EQ(screen.GetBits()[6 * kSize + 9], kBackground);
}

} // namespace
