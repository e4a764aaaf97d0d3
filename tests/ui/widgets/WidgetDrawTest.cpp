// The widget tree drawn on the software device: translation per child, clipping, visibility,
// z-order and overlays, checked pixel by pixel.
#include "tests/ui/WidgetTestSupport.h"

#include "ui/widgets/Board.h"
#include "ui/widgets/DynamicWidget.h"

#include "graphics/D3DHost.h"
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "graphics/ImageCodecs.h"
#include "graphics/ImageData.h"

#include <cstdlib>
#include <memory>

namespace
{

// A 64 by 64 device, matching the screen image the fixture draws into.
class DeviceHost : public D3DHost
{
  public:
    int GetWidth() const override { return 64; }
    int GetHeight() const override { return 64; }
};

// Fills its own rectangle with one colour. When queueOverlay is set, each Draw also asks the
// manager for an overlay pass, which fills the same rectangle with the overlay colour.
class Fill : public Widget
{
  public:
    Fill(uint32_t argb, uint32_t overlayArgb = 0) : color(argb), overlay(overlayArgb) {}
    void Draw(Graphics* g) override
    {
        g->SetColor(color);
        g->FillRect(0, 0, width, height);
        if (queueOverlay)
            manager->AddOverlay(this, 1);
    }
    void DrawOverlay(Graphics* g, int) override
    {
        g->SetColor(overlay);
        g->FillRect(0, 0, width, height);
    }
    Color color, overlay;
    bool queueOverlay = false;
};

class WidgetDrawTest : public WidgetTreeTest
{
  protected:
    void SetUp() override
    {
        WidgetTreeTest::SetUp();
        ASSERT_EQ(device.Init(nullptr, true, false), RESULT_OK);
        std::vector<uint32_t> pixels(64 * 64, 0xFF808080u);
        screen.SetBits(pixels.data(), 64, 64, true);
        // The grey screen is handed to the manager so DrawScreen renders into it; TearDown
        // detaches it again before the base teardown runs.
        manager->screenImage = &screen;
    }
    void TearDown() override
    {
        manager->screenImage = nullptr;
        WidgetTreeTest::TearDown();
    }
    // The position is relative to parent, so a child's screen position adds its parent's.
    Fill* AddFill(WidgetContainer* parent, float px, float py, int w, int h, uint32_t argb,
                  uint32_t overlay = 0)
    {
        Fill* fill = new Fill(argb, overlay);
        fill->Resize(px, py, w, h);
        parent->AddWidget(fill);
        return fill;
    }
    // Row-major read of the 64-wide screen.
    uint32_t Pixel(int px, int py) { return screen.GetBits()[py * 64 + px]; }

    DeviceHost deviceHost;
    D3DInterface device{&deviceHost};
    Image screen;
};

TEST_F(WidgetDrawTest, ChildrenAreTranslatedClippedHiddenAndStackedByZOrder)
{
    Fill* red = AddFill(manager.get(), 4, 4, 20, 20, 0xFFFF0000u);
    // Clip 1 makes red cut its children off at its own 20 by 20 bounds.
    red->clip = 1;
    AddFill(red, 10, 10, 20, 20, 0xFF00FF00u); // sticks out of its clipping parent
    AddFill(manager.get(), 30, 30, 10, 10, 0xFF0000FFu)->SetVisible(false);
    AddFill(manager.get(), 40, 4, 10, 10, 0xFFFFFF00u);
    AddFill(manager.get(), 45, 4, 10, 10, 0xFFFFFFFFu); // added later: on top
    Fill* box = AddFill(manager.get(), 10, 40, 20, 20, 0xFF000000u);
    box->removeFlags = WIDGETFLAGS_DRAW; // its own drawing suppressed
    Fill* marked = AddFill(box, 2, 10, 4, 4, 0xFF00FFFFu, 0xFFFF00FFu);
    marked->addFlags = WIDGETFLAGS_DRAW;
    marked->queueOverlay = true; // drawn over everything, at its absolute position
    ASSERT_TRUE(manager->DrawScreen());

    // Pixels nobody drew read 0, not the grey fill, so DrawScreen clears the screen first. Red
    // covers 4 to 23, and the green child starts at 4 + 10 = 14 but is cut off after 23. The
    // hidden blue leaves 35,35 empty, and white overlaps yellow from x 45. Box draws nothing at
    // 11,41, while its marked child's overlay fills 10 + 2 to 15 across and 40 + 10 to 53 down.
    const struct
    {
        int x, y;
        uint32_t argb;
    } samples[] = {
        {4, 4, 0xFFFF0000u},   {13, 13, 0xFFFF0000u}, {14, 14, 0xFF00FF00u}, {23, 23, 0xFF00FF00u},
        {24, 24, 0x00000000u}, {26, 20, 0x00000000u}, {35, 35, 0x00000000u}, {44, 5, 0xFFFFFF00u},
        {45, 5, 0xFFFFFFFFu},  {54, 13, 0xFFFFFFFFu}, {55, 5, 0x00000000u},  {11, 41, 0x00000000u},
        {12, 50, 0xFFFF00FFu}, {15, 53, 0xFFFF00FFu}, {16, 53, 0x00000000u},
    };
    for (const auto& s : samples)
        EXPECT_EQ(Pixel(s.x, s.y), s.argb) << s.x << "," << s.y;

    // Setting SUNNY_WIDGET_PNG_DIR writes the drawn screen there as widget-tree.png for
    // inspection.
    if (const char* dir = std::getenv("SUNNY_WIDGET_PNG_DIR"))
    {
        ImageData data(64, 64);
        std::copy(screen.GetBits(), screen.GetBits() + 64 * 64, data.mBits.begin());
        WritePngImage(std::string(dir) + "/widget-tree.png", data);
    }
}

TEST_F(WidgetDrawTest, ABatchedContainerKeepsItsChildrenInOrder)
{
    // Under a container that batches its drawing, a widget that draws through a copy of the
    // drawing context (here: one clipping its children) stays above the sibling drawn before it.
    auto solid = [](uint32_t argb)
    {
        auto image = std::make_unique<Image>();
        std::vector<uint32_t> pixels(8 * 8, argb);
        image->SetBits(pixels.data(), 8, 8, false);
        return image;
    };
    // Red, 8 by 8 at 4,4, covers 4 to 11 and blue at 8,8 covers 8 to 15; 5,5 sees only red, and at
    // 10,10, where both overlap, blue must win.
    const auto red = solid(0xFFFF0000u), blue = solid(0xFF0000FFu);
    Fill* container = AddFill(manager.get(), 0, 0, 40, 40, 0);
    container->addFlags = WIDGETFLAGS_BATCH;
    container->AddWidget(new DynamicWidget(4, 4, red.get(), 1.0f));
    auto* above = new DynamicWidget(8, 8, blue.get(), 1.0f);
    above->SetRecursiveClipping(true);
    container->AddWidget(above);
    ASSERT_TRUE(manager->DrawScreen());
    EXPECT_EQ(Pixel(5, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(10, 10), 0xFF0000FFu);
}

class DimBoard : public Board
{
  public:
    // The menu and play hooks do nothing here, so the board only draws.
    void ShowMainMenu() override {}
    void Play() override {}
};

TEST_F(WidgetDrawTest, PausedBoardDimsWhatLiesUnderItButNotItsChildren)
{
    AddFill(manager.get(), 0, 0, 64, 64, 0xFFFFFFFFu);
    DimBoard* board = new DimBoard;
    manager->AddWidget(board);
    AddFill(board, 0, 0, 8, 8, 0xFF00FF00u);
    AddFill(manager.get(), 32, 32, 8, 8, 0xFF0000FFu); // a sibling above the board until it pauses
    ASSERT_TRUE(manager->DrawScreen());
    EXPECT_EQ(Pixel(20, 20), 0xFFFFFFFFu);
    EXPECT_EQ(Pixel(33, 33), 0xFF0000FFu);

    board->SetPaused(true);
    ASSERT_TRUE(manager->DrawScreen());
    // Half-transparent black over white and over blue: both channels of 255 drop to about 127.
    const struct
    {
        int x, y, red, blue;
    } dimmed[] = {{20, 20, 127, 127}, {33, 33, 0, 127}};
    for (const auto& d : dimmed)
    {
        const uint32_t pixel = Pixel(d.x, d.y);
        EXPECT_EQ(pixel >> 24, 0xFFu);
        EXPECT_NEAR(static_cast<int>((pixel >> 16) & 0xFF), d.red, 1);
        EXPECT_NEAR(static_cast<int>(pixel & 0xFF), d.blue, 1);
    }
    // The board's own child at 4,4 is drawn after the dimming and stays pure green.
    EXPECT_EQ(Pixel(4, 4), 0xFF00FF00u);
}

TEST_F(WidgetDrawTest, RenderWidgetToImageDrawsTheWidgetAtItsOwnOrigin)
{
    // The widget sits at 30,30 on screen, but the image must start at its own corner: 8 by 6, with
    // the green child at 2,2.
    Fill* widget = AddFill(manager.get(), 30, 30, 8, 6, 0xFFFF0000u);
    AddFill(widget, 2, 2, 2, 2, 0xFF00FF00u);
    std::unique_ptr<Image> image(manager->RenderWidgetToImage(widget));
    ASSERT_NE(image, nullptr);
    EXPECT_EQ(image->mWidth, 8);
    EXPECT_EQ(image->mHeight, 6);
    {
        Graphics g(&screen);
        g.SetDrawMode(DRAWMODE_NONE);
        // Drawn at 0,0, so image pixel x,y reads back as screen pixel x,y. 8,0 is one past the
        // 8-wide image and keeps the fixture's grey, since DrawScreen never ran in this test.
        g.DrawImage(image.get(), 0, 0);
    }
    EXPECT_EQ(Pixel(0, 0), 0xFFFF0000u);
    EXPECT_EQ(Pixel(7, 5), 0xFFFF0000u);
    EXPECT_EQ(Pixel(2, 2), 0xFF00FF00u);
    EXPECT_EQ(Pixel(8, 0), 0xFF808080u);
}

} // namespace
