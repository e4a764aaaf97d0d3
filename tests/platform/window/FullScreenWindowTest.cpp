// Full screen on a real window system (a private Xvfb with no window manager, so nothing but the
// window layer itself resizes the window): on a display larger than the game, the native window
// covers the display and a presented frame of the display's size is seen edge to edge.
#include "platform/window/SdlPresenter.h"
#include "platform/window/Window.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_syswm.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <vector>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
constexpr int kDisplayWidth = 1280, kDisplayHeight = 1024;

// One colour per quarter of the frame, so that a cut or shifted frame shows at the corners.
uint32_t QuarterColor(int x, int y)
{
    const bool right = x >= kDisplayWidth / 2, bottom = y >= kDisplayHeight / 2;
    return bottom ? (right ? 0xFFFFFFFFu : 0xFF00FF00u) : (right ? 0xFF0000FFu : 0xFFFF0000u);
}
} // namespace

TEST(FullScreenWindow, CoversALargerDisplayAndShowsTheFrameEdgeToEdge)
{
#if defined(__SANITIZE_ADDRESS__)
    // The window system's libraries (D-Bus, SDL's video data, the GL driver) keep allocations for
    // the life of the process; they are not this code's leaks.
    __lsan::ScopedDisabler libraryAllocations;
#endif
    sunny::test::VirtualDisplay display(kDisplayWidth, kDisplayHeight);
    if (!display.IsRunning())
        GTEST_SKIP() << "no Xvfb to run a window system";
    setenv("DISPLAY", display.Name().c_str(), 1);
    setenv("SDL_VIDEODRIVER", "x11", 1);
    ASSERT_TRUE(platform::StartVideo(false));
    ASSERT_EQ(platform::GetDisplayInfo().screen.width, kDisplayWidth);
    {
        // The order of the application: a window of the game's size, full screen, the device's
        // presenter of the display's size, then the window is shown.
        std::unique_ptr<platform::Window> window =
            platform::CreateMainWindow("full screen", 1024, 768, false);
        ASSERT_TRUE(window);
        ASSERT_TRUE(window->SetFullscreen(true));
        platform::SdlPresenter presenter(*window, kDisplayWidth, kDisplayHeight);
        ASSERT_TRUE(presenter.IsReady());
        window->Show();
        std::vector<uint32_t> frame(size_t(kDisplayWidth) * kDisplayHeight);
        for (int y = 0; y < kDisplayHeight; ++y)
            for (int x = 0; x < kDisplayWidth; ++x)
                frame[size_t(y) * kDisplayWidth + x] = QuarterColor(x, y);
        // The renderer's back buffer takes the window's new size at its first swap: the second
        // frame is the one that shows what the window is.
        for (int i = 0; i < 2; ++i)
            ASSERT_TRUE(presenter.Show(frame.data(), kDisplayWidth));

        SDL_SysWMinfo info;
        SDL_VERSION(&info.version);
        ASSERT_TRUE(SDL_GetWindowWMInfo(window->GetSdlWindow(), &info));
        ASSERT_EQ(info.subsystem, SDL_SYSWM_X11);
        Display* x11 = info.info.x11.display;
        XSync(x11, False);

        XWindowAttributes attributes;
        ASSERT_NE(XGetWindowAttributes(x11, info.info.x11.window, &attributes), 0);
        int rootX = -1, rootY = -1;
        ::Window child = 0;
        XTranslateCoordinates(x11, info.info.x11.window, DefaultRootWindow(x11), 0, 0, &rootX, &rootY,
                              &child);
        EXPECT_EQ(rootX, 0);
        EXPECT_EQ(rootY, 0);
        EXPECT_EQ(attributes.width, kDisplayWidth);
        EXPECT_EQ(attributes.height, kDisplayHeight);

        XImage* screen =
            XGetImage(x11, DefaultRootWindow(x11), 0, 0, kDisplayWidth, kDisplayHeight, AllPlanes, ZPixmap);
        ASSERT_NE(screen, nullptr);
        const int corners[][2] = {{0, 0},
                                  {kDisplayWidth - 1, 0},
                                  {0, kDisplayHeight - 1},
                                  {kDisplayWidth - 1, kDisplayHeight - 1},
                                  {kDisplayWidth / 2, kDisplayHeight / 2}};
        for (const auto& p : corners)
            EXPECT_EQ(XGetPixel(screen, p[0], p[1]) & 0xFFFFFFu, QuarterColor(p[0], p[1]) & 0xFFFFFFu)
                << "at " << p[0] << "," << p[1];
        XDestroyImage(screen);
    }
    platform::StopVideo();
}
