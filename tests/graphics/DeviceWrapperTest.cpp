// Set-up, layout, failures, presentation and recovery from a lost device.
#include "graphics/Graphics.h"
#include "graphics/TextureData.h"
#include "platform/raster/PixelOps.h"
#include "tests/graphics/DeviceTestSupport.h"

#include <algorithm>

class DeviceWrapperTest : public DeviceTest
{
};

TEST_F(DeviceWrapperTest, FullScreenLayoutKeepsTheAspectRatio)
{
    struct Case
    {
        int desktopW, desktopH;
        Rect dest;
    };
    const Case cases[] = {
        {1280, 1024, Rect{0, 32, 1280, 960}},   // 5:4: letter-box
        {1920, 1080, Rect{240, 0, 1440, 1080}}, // 16:9: pillar-box
        {1024, 768, Rect{0, 0, 1024, 768}},     // same ratio and size
    };
    for (const Case& c : cases)
    {
        platform::AdapterDescription a;
        a.desktopWidth = c.desktopW;
        a.desktopHeight = c.desktopH;
        a.modes = {{800, 600, 60}, {c.desktopW, c.desktopH, 60}, {640, 480, 60}};
        platform::SetAdapterDescription(a);
        host = std::make_unique<TestHost>(1024, 768);
        d3d = std::make_unique<D3DInterface>(host.get());
        ASSERT_EQ(d3d->Init(nullptr, false, false), RESULT_OK);
        EXPECT_EQ(d3d->mDestRect, c.dest) << c.desktopW << "x" << c.desktopH;
        EXPECT_EQ(host->destRect, c.dest);
        EXPECT_EQ(d3d->mLetterbox, !(c.dest == Rect{0, 0, 1024, 768}));
        d3d.reset();
    }
}

TEST_F(DeviceWrapperTest, RefreshRateIsClampedWithTheFallbackFlag)
{
    struct Case
    {
        int rate;
        bool readable;
        int expectRate, expectFrame;
        bool fallback;
    };
    for (const Case& c : {Case{59, true, 60, 16, true}, Case{120, true, 100, 10, true},
                          Case{75, true, 75, 13, false}, Case{85, false, 60, 16, true}})
    {
        platform::AdapterDescription a;
        a.refreshRate = c.rate;
        a.displayModeReadable = c.readable;
        ASSERT_TRUE(StartDevice(64, 64, a));
        EXPECT_EQ(d3d->mRefreshRate, c.expectRate);
        EXPECT_EQ(d3d->mFrameTime, c.expectFrame);
        EXPECT_EQ(host->fallback, c.fallback) << c.rate;
        d3d.reset();
    }
}

TEST_F(DeviceWrapperTest, SetUpFailuresAreReportedAsFailures)
{
    struct Case
    {
        const char* what;
        void (*prepare)(platform::AdapterDescription&);
        bool createFails;
        int result;
    };
    const Case cases[] = {
        {"no adapter object", [](platform::AdapterDescription&) {}, true, RESULT_DIRECTX_CREATE_FAIL},
        {"no display format", [](platform::AdapterDescription& a) { a.displayFormats.clear(); }, false,
         RESULT_INVALID_COLORDEPTH},
        {"no 32-bit textures",
         [](platform::AdapterDescription& a) { a.textureFormats = {platform::FMT_A4R4G4B4}; }, false,
         RESULT_INVALID_COLORDEPTH},
        {"device creation fails", [](platform::AdapterDescription& a) { a.failCreateDevice = true; }, false,
         RESULT_DIRECTX_CREATE_FAIL},
        {"one texture stage", [](platform::AdapterDescription& a) { a.caps.maxTextureBlendStages = 1; },
         false, RESULT_DIRECTX_CREATE_FAIL},
    };
    for (const Case& c : cases)
    {
        platform::AdapterDescription a;
        c.prepare(a);
        platform::SetDirect3DCreateFails(c.createFails);
        EXPECT_FALSE(StartDevice(64, 64, a)) << c.what;
        EXPECT_EQ(d3d->Init(nullptr, true, false), c.result) << c.what;
        EXPECT_FALSE(d3d->IsReady()) << c.what;
        EXPECT_EQ(d3d->GetScreenImage(), nullptr) << c.what;
        platform::SetDirect3DCreateFails(false);
        d3d.reset();
    }
    EXPECT_STREQ(D3DInterface::GetResultName(6), "RESULT_INVALID_COLORDEPTH");
    EXPECT_STREQ(D3DInterface::GetResultName(42), "RESULT_UNKNOWN");
}

TEST_F(DeviceWrapperTest, FailedCallsLeaveTheirNameInTheRuntimeError)
{
    ASSERT_TRUE(StartDevice());
    EXPECT_FALSE(d3d->CheckD3DResult("SetTexture", platform::D3D_OK));
    EXPECT_TRUE(d3d->CheckD3DResult("DrawPrimitive (Rect)", platform::D3DERR_INVALIDCALL));
    EXPECT_EQ(host->runtimeError, "DrawPrimitive (Rect): D3DERR_INVALIDCALL");
    EXPECT_TRUE(d3d->CheckD3DResult("StretchRect", platform::D3DERR_DEVICELOST));
    EXPECT_EQ(host->runtimeError, "StretchRect: D3DERR_DEVICELOST");
}

TEST_F(DeviceWrapperTest, PresentShowsTheDrawBufferAndASoftwareCursor)
{
    ASSERT_TRUE(StartDevice(32, 24));
    Image* screen = d3d->GetScreenImage();
    DrawSettings s;
    screen->FillRect(Rect{0, 0, 32, 24}, Color(0, 0, 255), &s);
    auto cursor = MakeTarget(4, 4, 0xFFFF0000u);
    d3d->SetCursorPos(10, 10);
    bool software = false;
    d3d->SetCursorImage(cursor.get(), &software); // not listed: drawn by software, centred
    EXPECT_TRUE(software);
    ASSERT_TRUE(d3d->Redraw());
    const auto& frame = d3d->GetDevice()->PresentedFrame();
    ASSERT_EQ(frame.size(), 32u * 24u);
    EXPECT_EQ(frame[0], 0xFF0000FFu);
    EXPECT_EQ(frame[8 * 32 + 8], 0xFFFF0000u);
    EXPECT_EQ(frame[11 * 32 + 11], 0xFFFF0000u);
    EXPECT_EQ(frame[12 * 32 + 12], 0xFF0000FFu);
    EXPECT_EQ(std::count(frame.begin(), frame.end(), 0xFFFF0000u), 16);
}

namespace
{
// A cursor drawn by the application: a 4 x 4 red square hung from the pointer by (-2, -2).
class SquareCursor : public D3DCursorWidget
{
  public:
    void SetVisible(bool) override {}
    float GetCursorX() const override { return -2; }
    float GetCursorY() const override { return -2; }
    void DrawCursor(Image* target, float x, float y) override
    {
        DrawSettings s;
        target->FillRect(Rect{int32_t(x), int32_t(y), 4, 4}, Color(255, 0, 0), &s);
    }
    Rect DrawnArea() const override { return Rect{0, 0, 4, 4}; }
};

// The same square hung from the pointer by (-2.5, -2.5), as a dragged guest between pixels, drawn
// as the application draws a widget there: moved to the point and clipped to its area.
class HalfPixelCursor : public SquareCursor
{
  public:
    float GetCursorX() const override { return -2.5f; }
    float GetCursorY() const override { return -2.5f; }
    void DrawCursor(Image* target, float x, float y) override
    {
        Graphics g(target);
        g.Translate(x, y);
        g.ClipRect(0, 0, 4, 4);
        g.SetColor(Color(255, 0, 0));
        g.FillRect(-2, -2, 8, 8);
    }
};

enum class CursorKind
{
    Image,
    Widget,
    WidgetBetweenPixels
};
} // namespace

// A present takes the frame from the draw buffer without copying it; the draw buffer still shows
// the frame, without the cursor, to whatever reaches it before it is drawn whole again: a redraw
// for a moved cursor, a read, a draw over a part of it. The same for a cursor image and a cursor
// drawn by the application, at whole pixels or between them.
TEST_F(DeviceWrapperTest, ThePresentedFrameStaysTheDrawBuffersWithoutTheCursor)
{
    for (const CursorKind kind : {CursorKind::Image, CursorKind::Widget, CursorKind::WidgetBetweenPixels})
    {
        SCOPED_TRACE(kind == CursorKind::Image    ? "cursor image"
                     : kind == CursorKind::Widget ? "cursor widget"
                                                  : "cursor widget between pixels");
        ASSERT_TRUE(StartDevice(32, 24));
        Image* screen = d3d->GetScreenImage();
        DrawSettings s;
        screen->FillRect(Rect{0, 0, 32, 24}, Color(0, 0, 255), &s);
        screen->FillRect(Rect{0, 12, 32, 12}, Color(0, 128, 0), &s);
        const std::vector<uint32_t> drawn = ReadPixels(screen);
        auto cursor = MakeTarget(4, 4, 0xFFFF0000u);
        SquareCursor square;
        HalfPixelCursor halfPixel;
        d3d->SetCursorPos(10, 10);
        if (kind == CursorKind::Image)
        {
            bool software = false;
            d3d->SetCursorImage(cursor.get(), &software);
            ASSERT_TRUE(software);
        }
        else
            d3d->SetCursorWidget(kind == CursorKind::Widget ? &square : &halfPixel);
        // The cursor covers pixels (8..11, 8..11), then (20..23, 13..16); between pixels it covers
        // (7..10, 7..10), then (19..22, 12..15).
        const int shift = kind == CursorKind::WidgetBetweenPixels ? -1 : 0;
        auto expectFrame = [&](int cursorLeft, int cursorTop, const std::vector<uint32_t>& under)
        {
            cursorLeft += shift;
            cursorTop += shift;
            const std::vector<uint32_t> frame = d3d->GetDevice()->PresentedFrame();
            ASSERT_EQ(frame.size(), under.size());
            for (int y = 0; y < 24; ++y)
                for (int x = 0; x < 32; ++x)
                {
                    const bool onCursor =
                        x >= cursorLeft && x < cursorLeft + 4 && y >= cursorTop && y < cursorTop + 4;
                    ASSERT_EQ(frame[size_t(y) * 32 + x],
                              onCursor ? 0xFFFF0000u : under[size_t(y) * 32 + x] | 0xFF000000u)
                        << x << "," << y;
                }
        };
        ASSERT_TRUE(d3d->Redraw());
        expectFrame(8, 8, drawn);
        EXPECT_EQ(ReadPixels(screen), drawn);

        d3d->SetCursorPos(22, 15);
        ASSERT_TRUE(d3d->Redraw());
        expectFrame(20, 13, drawn);
        ASSERT_TRUE(d3d->Redraw());
        expectFrame(20, 13, drawn);

        screen->FillRect(Rect{2, 2, 3, 3}, Color(255, 255, 255), &s);
        std::vector<uint32_t> changed = drawn;
        for (int y = 2; y < 5; ++y)
            for (int x = 2; x < 5; ++x)
                changed[size_t(y) * 32 + x] = 0xFFFFFFFFu;
        EXPECT_EQ(ReadPixels(screen), changed);
        ASSERT_TRUE(d3d->Redraw());
        expectFrame(20, 13, changed);
        EXPECT_EQ(ReadPixels(screen), changed);
        d3d->SetCursorWidget(nullptr);
        cursor.reset();
        d3d.reset();
    }
}

// A fill over the whole of an image still due to be cleared leaves one colour due, worked out
// once; its pixels, read back or drawn, are those of the same fill made pixel by pixel.
TEST_F(DeviceWrapperTest, AFillOverAWholeClearedImageGivesThePixelsOfOneMadePixelByPixel)
{
    ASSERT_TRUE(StartDevice());
    for (const Color& colour : {Color(0, 0, 26, 140), Color(13, 51, 102, 230), Color(255, 255, 255, 255)})
    {
        SCOPED_TRACE(colour.ToARGB());
        DrawSettings s;
        Image whole, byPixels;
        whole.SetSize(16, 12);
        byPixels.SetSize(16, 12);
        // A draw that changes nothing makes the clear in a corner: the fill after it goes pixel by
        // pixel.
        byPixels.FillRect(Rect{0, 0, 1, 1}, Color(0, 0, 0, 0), &s);
        whole.FillRect(Rect{0, 0, 16, 12}, colour, &s);
        byPixels.FillRect(Rect{0, 0, 16, 12}, colour, &s);
        const std::vector<uint32_t> expected = ReadPixels(&byPixels);
        EXPECT_EQ(ReadPixels(&whole), expected);
        // Drawn over an opaque backdrop (its texture waits as the one colour): "over" of each pixel.
        constexpr uint32_t kBackdrop = 0xFF204060u;
        std::vector<uint32_t> over(expected.size());
        std::transform(expected.begin(), expected.end(), over.begin(),
                       [](uint32_t pixel) { return platform::OverPixel(pixel, kBackdrop); });
        auto target = MakeTarget(16, 12, kBackdrop);
        target->DrawImageRect(&whole, 0, 0, FRect{0, 0, 16, 12}, nullptr, gDefaultImageColor, &s);
        EXPECT_EQ(ReadPixels(target.get()), over);
    }
}

TEST_F(DeviceWrapperTest, RecoveryFromALostDeviceKeepsRenderTargetPixels)
{
    ASSERT_TRUE(StartDevice());
    Image layer(true);
    layer.SetSize(16, 16);
    auto picture =
        MakeImage(8, 8, [](int x, int y) { return 0xFF000000u | uint32_t(x * 30) << 16 | uint32_t(y * 30); });
    DrawSettings s;
    layer.DrawImageRect(picture.get(), 4, 4, FRect{0, 0, 8, 8}, nullptr, gDefaultImageColor, &s);
    const auto before = ReadPixels(&layer);
    const uint32_t generation = d3d->GetGeneration();

    d3d->InjectDeviceLoss();
    layer.FillRect(Rect{0, 0, 16, 16}, Color(255, 0, 0), &s); // skipped: the scene cannot begin
    EXPECT_TRUE(gRenderTargetFailed);
    EXPECT_FALSE(d3d->Redraw());

    d3d->Cleanup();
    ASSERT_EQ(d3d->Init(nullptr, true, false), RESULT_OK);
    EXPECT_GT(d3d->GetGeneration(), generation);
    EXPECT_EQ(ReadPixels(&layer), before);
    EXPECT_EQ(ReadPixels(picture.get())[9], 0xFF1E0000u | 30u);
    // Drawing goes on into the recovered target.
    layer.FillRect(Rect{0, 0, 1, 1}, Color(255, 0, 0), &s);
    EXPECT_EQ(ReadPixels(&layer)[0], 0xFFFF0000u);
    EXPECT_FALSE(gRenderTargetFailed);
}

TEST_F(DeviceWrapperTest, CaptureCopiesTheDrawBuffer)
{
    ASSERT_TRUE(StartDevice(16, 8));
    DrawSettings s;
    d3d->GetScreenImage()->FillRect(Rect{3, 2, 4, 4}, Color(10, 20, 30), &s);
    std::unique_ptr<Image> shot(d3d->CaptureScreenImage());
    ASSERT_NE(shot, nullptr);
    const uint32_t* bits = shot->GetBits();
    ASSERT_NE(bits, nullptr);
    EXPECT_EQ(bits[2 * 16 + 3], 0xFF0A141Eu);
    EXPECT_EQ(bits[0], 0u);
    EXPECT_EQ(bits[16 * 8], kImageGuardWord);
}
