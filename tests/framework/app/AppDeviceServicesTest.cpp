// The application's services that stand on its device (headless here): the live-image set with
// the video statistics, image copies and the image dump, the cursor images and the cursor widget,
// the profiler key, and recovery from a lost device when the window no longer fits the screen.
#include "framework/app/ConfigStats.h"
#include "framework/app/QuibAppBase.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/SectionProfiler.h"
#include "graphics/D3DInterface.h"
#include "graphics/Image.h"
#include "platform/window/VirtualKeys.h"
#include "tests/support/TestPaths.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <thread>

namespace
{
class DeviceApp : public QuibAppBase
{
  public:
    bool WindowFitsScreen() override { return fits; }
    void Shutdown() override
    {
        ++shutdowns;
        QuibAppBase::Shutdown();
    }
    bool fits = true;
    int shutdowns = 0;
};

class AppDeviceTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        folder = sunny::test::MakeTempDir("app-device");
        SetAppDataDir(folder.string() + "/");
        app = std::make_unique<DeviceApp>();
        app->mMainThreadId = std::this_thread::get_id();
        app->mWindow.width = 64;
        app->mCustomCursors = true;
        app->mWindow.height = 48;
        app->CreateMainWindow();
        ASSERT_NE(app->mD3D, nullptr);
        ASSERT_TRUE(app->mD3D->IsReady());
    }

    // A picture of the given size, every pixel one opaque colour.
    static std::unique_ptr<Image> Picture(int w, int h, uint32_t color)
    {
        auto image = std::make_unique<Image>();
        std::vector<uint32_t> pixels(size_t(w) * size_t(h), color);
        image->SetBits(pixels.data(), w, h, false);
        return image;
    }

    std::filesystem::path folder;
    std::unique_ptr<DeviceApp> app;
};

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    size_t start = 0;
    for (size_t end; (end = text.find("\r\n", start)) != std::string::npos; start = end + 2)
        lines.push_back(text.substr(start, end - start));
    return lines;
}
} // namespace

TEST_F(AppDeviceTest, TheVideoStatisticsCountTheLiveImagesAndTheDumpListsThemAll)
{
    const size_t before = app->mImages.size(); // the device's own images are live images too
    EXPECT_GT(before, 0u);
    auto red = Picture(40, 30, 0xFFFF0000u);
    red->mName = "red";
    std::unique_ptr<Image> copy(app->CopyImage(red.get()));
    ASSERT_EQ(app->mImages.size(), before + 2);
    ASSERT_EQ(copy->mWidth, 40);
    EXPECT_EQ(std::vector<uint32_t>(copy->GetBits(), copy->GetBits() + 40 * 30),
              std::vector<uint32_t>(red->GetBits(), red->GetBits() + 40 * 30));

    const std::vector<std::string> lines = Lines(app->VideoStatsText());
    ASSERT_EQ(lines.size(), 6u);
    const char* starts[] = {"Num Images: ",       "Num Sounds: ",       "Available Texture Memory: ",
                            "Texture A8R8G8B8: ", "Surface A8R8G8B8: ", "RAM: "};
    for (size_t i = 0; i < 6; ++i)
        EXPECT_EQ(lines[i].rfind(starts[i], 0), 0u) << lines[i];
    EXPECT_EQ(lines[0], "Num Images: " + std::to_string(before + 2));
    // The two pictures keep their pixels in memory: at least 2 x 4,800 bytes.
    const int ramImages = std::stoi(lines[5].substr(5));
    EXPECT_GE(ramImages, 2);

    app->DumpImageList();
    const std::string html = sunny::test::ReadWholeFile(folder / "_dump" / "imagelist.html");
    ASSERT_FALSE(html.empty());
    EXPECT_EQ(html.rfind("<HTML><BODY BGCOLOR=EEEEFF>", 0), 0u);
    size_t rows = 0;
    for (size_t at = 0; (at = html.find("<TR><TD><A HREF=img", at)) != std::string::npos; ++at)
        ++rows;
    EXPECT_EQ(rows, app->mImages.size());
    EXPECT_NE(html.find("40 x 30<BR>"), std::string::npos);
    EXPECT_NE(html.find("<TD>red</TD>"), std::string::npos);
    EXPECT_NE(html.find("<TD>Totals</TD>"), std::string::npos);
    EXPECT_TRUE(std::filesystem::exists(folder / "_dump" / "img0000.png"));
    EXPECT_TRUE(std::filesystem::exists(folder / "_dump" / "thumb0000.jpg"));

    copy.reset();
    red.reset();
    EXPECT_EQ(app->mImages.size(), before);
}

TEST_F(AppDeviceTest, AListedCursorImageUsesItsHotspotAndAnUnlistedOneItsCentre)
{
    CursorHotSpots().Set(L"custom_pointer", {1, 1});
    auto listed = Picture(24, 24, 0xFF000000u);
    listed->mName = "custom_pointer";
    auto unlisted = Picture(24, 16, 0xFF000000u);
    unlisted->mName = "other";
    app->mMouseIn = true;
    const struct
    {
        Image* image;
        int x, y;
    } cases[] = {{listed.get(), 1, 1}, {unlisted.get(), 12, 8}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.image->mName);
        app->SetCursorImage(0, c.image);
        EXPECT_EQ(app->mD3D->GetHotspotX(), c.x);
        EXPECT_EQ(app->mD3D->GetHotspotY(), c.y);
        // Without a window system cursor both are drawn over the frame.
        EXPECT_TRUE(app->mD3D->IsSoftwareCursor());
    }
    app->SetCursorImage(0, nullptr);
    CursorHotSpots().Clear();
}

TEST_F(AppDeviceTest, ACursorWidgetReplacesTheCursorUntilItIsTakenAway)
{
    Widget widget;
    widget.deleteWhenRemoved = 0;
    app->mMouseIn = true;
    app->SetCursorWidget(&widget);
    EXPECT_EQ(app->GetCursor(), CURSOR_NONE);
    EXPECT_EQ(widget.visible, 0);
    EXPECT_TRUE(app->mD3D->IsSoftwareCursor()); // the device draws it
    app->SetCursorWidget(nullptr);
    EXPECT_EQ(app->GetCursor(), CURSOR_POINTER);
    EXPECT_FALSE(app->mD3D->IsSoftwareCursor());
}

TEST_F(AppDeviceTest, F2StartsTheProfilerAndASecondF2StopsIt)
{
    EXPECT_FALSE(IsProfiling());
    EXPECT_FALSE(app->DebugKeyDown(platform::VK_F1 + 1)); // not consumed
    EXPECT_TRUE(IsProfiling());
    app->DebugKeyDown(platform::VK_F1 + 1); // stopped, its report shown
    EXPECT_FALSE(IsProfiling());
}

// A lost device whose window no longer fits the screen: full screen takes over, or, when full
// screen failed before, the game ends with the colour-depth message.
TEST_F(AppDeviceTest, ALostDeviceWithAWindowThatNoLongerFitsGoesFullScreenOrEnds)
{
    for (const bool fullscreenFailed : {false, true})
    {
        SCOPED_TRACE(fullscreenFailed);
        app.reset();
        SetUp();
        app->mWindow.windowed = true;
        app->mWindow.fullscreenFailed = fullscreenFailed;
        app->fits = false;
        app->mD3D->InjectDeviceLoss();
        app->PresentFrame();
        EXPECT_TRUE(app->mDeviceLost);
        EXPECT_EQ(app->shutdowns, fullscreenFailed ? 1 : 0);
        EXPECT_EQ(app->mWindow.windowedImpossible, !fullscreenFailed);
        EXPECT_EQ(app->mWindow.windowed, fullscreenFailed);
    }
}
