// The application on a real window system (a private Xvfb): listed cursor images become the window
// system's cursors, one per image, kept until the device goes; web addresses go to the desktop's
// opener without leaving a child process behind.
#include "framework/app/ConfigStats.h"
#include "framework/app/QuibAppBase.h"
#include "graphics/D3DInterface.h"
#include "graphics/Image.h"
#include "platform/window/Window.h"
#include "tests/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <thread>
#include <unistd.h>
#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/lsan_interface.h>
#endif

namespace
{
// The processes whose parent is this one.
int ChildProcessCount()
{
    int count = 0;
    DIR* proc = opendir("/proc");
    if (proc == nullptr)
        return -1;
    while (dirent* entry = readdir(proc))
    {
        const int pid = std::atoi(entry->d_name);
        if (pid <= 0)
            continue;
        std::ifstream stat(std::string("/proc/") + entry->d_name + "/stat");
        std::string line;
        std::getline(stat, line);
        const size_t close = line.rfind(')');
        if (close == std::string::npos)
            continue;
        char state = 0;
        int parent = 0;
        if (std::sscanf(line.c_str() + close + 1, " %c %d", &state, &parent) == 2 && parent == getpid())
            ++count;
    }
    closedir(proc);
    return count;
}

std::unique_ptr<Image> Picture(const char* name)
{
    auto image = std::make_unique<Image>();
    std::vector<uint32_t> pixels(24 * 24, 0xFF202020u);
    image->SetBits(pixels.data(), 24, 24, false);
    image->mName = name;
    return image;
}

class AppWindowSystemTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        if (!display.IsRunning())
            GTEST_SKIP() << "no Xvfb to run a window system";
        setenv("DISPLAY", display.Name().c_str(), 1);
        setenv("SDL_VIDEODRIVER", "x11", 1);
        ASSERT_TRUE(platform::StartVideo(false));
        app = std::make_unique<QuibAppBase>();
        app->mMainThreadId = std::this_thread::get_id();
        app->mWindow.width = 320;
        app->mWindow.height = 240;
        app->mWindow.windowed = true;
        app->mCustomCursors = true;
        app->CreateMainWindow();
        ASSERT_TRUE(app->mD3D && app->mD3D->IsReady());
    }
    void TearDown() override { app.reset(); } // stops the video too

#if defined(__SANITIZE_ADDRESS__)
    // The window system's libraries keep allocations for the life of the process.
    __lsan::ScopedDisabler libraryAllocations;
#endif
    sunny::test::VirtualDisplay display{640, 480};
    std::unique_ptr<QuibAppBase> app;
};
} // namespace

TEST_F(AppWindowSystemTest, ListedCursorImagesAreTheWindowSystemsCursorsUntilTheDeviceGoes)
{
    CursorHotSpots().Set(L"custom_pointer", {1, 1});
    CursorHotSpots().Set(L"custom_hand", {9, 2});
    auto pointer = Picture("custom_pointer");
    auto hand = Picture("custom_hand");
    app->mMouseIn = true;
    app->SetCursorImage(0, pointer.get());
    app->SetCursorImage(1, hand.get());
    EXPECT_FALSE(app->mD3D->IsSoftwareCursor());
    EXPECT_EQ(app->mD3D->GetHotspotX(), 1);
    ASSERT_NE(app->mD3D->FindSystemCursor(pointer.get()), 0u);
    EXPECT_EQ(app->mMainWindow->GetShownCursorImage(),
              app->mD3D->FindSystemCursor(pointer.get())); // not the system arrow
    for (const int kind : {1, 0, 1})
        app->SetCursor(kind);
    EXPECT_EQ(app->mD3D->GetHotspotX(), 9);
    EXPECT_EQ(app->mMainWindow->GetShownCursorImage(), app->mD3D->FindSystemCursor(hand.get()));
    EXPECT_EQ(app->mD3D->GetSystemCursorCount(), 2u); // made once each
    app->mD3D->Cleanup();
    EXPECT_EQ(app->mD3D->GetSystemCursorCount(), 0u);
    EXPECT_EQ(app->mMainWindow->GetShownCursorImage(), 0u); // the system arrow again
    CursorHotSpots().Clear();
}

TEST_F(AppWindowSystemTest, OpeningAWebAddressLeavesNoChildProcess)
{
    const int before = ChildProcessCount(); // the X server
    EXPECT_TRUE(app->OpenUrl("file:///nonexistent/sunny-harbor-test.html", false));
    // A child handed the address and left to itself would be there now, running or a zombie.
    EXPECT_EQ(ChildProcessCount(), before);
}
