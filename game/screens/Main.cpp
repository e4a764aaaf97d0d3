// Entry point of "Vessa's Sunny Harbor": creates the application object, initialises it, runs
// it and deletes it. Until the game's own application class exists, a small demo application
// opens the window, runs the loop and draws a moving picture through the device.
#include "framework/app/QuibAppBase.h"
#include "framework/core/CrashHandler.h"
#include "graphics/Color.h"
#include "graphics/D3DInterface.h"
#include "graphics/Image.h"
#include "platform/SoftwareSurface.h"
#include "ui/Widget.h"
#include "ui/WidgetManager.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
// A full-screen widget that draws a sky, a sea and a sun that crosses the screen by update ticks,
// and a marker at the last place the mouse went down.
class DemoWidget : public Widget
{
  public:
    void Update() override
    {
        ++mTicks;
        MarkDirty();
    }
    void MouseDown(int mx, int my, int, int) override
    {
        mMarkX = mx;
        mMarkY = my;
        MarkDirty();
    }
    void Draw(Graphics*) override
    {
        D3DInterface* device = GetD3DInterface();
        Image* screen = device != nullptr ? device->GetScreenImage() : nullptr;
        if (screen == nullptr || width <= 0 || height <= 0)
            return;
        // The picture is composed in memory and copied onto the screen in one draw.
        mPixels.assign(size_t(width) * size_t(height), 0);
        auto fill = [&](int x0, int y0, int w, int h, uint32_t argb)
        {
            for (int y = std::max(y0, 0); y < std::min(y0 + h, height); ++y)
                for (int x = std::max(x0, 0); x < std::min(x0 + w, width); ++x)
                    mPixels[size_t(y) * size_t(width) + size_t(x)] = argb;
        };
        fill(0, 0, width, height * 2 / 3, 0xFF78BEF0u);
        fill(0, height * 2 / 3, width, height - height * 2 / 3, 0xFF1E6EAAu);
        fill(int(mTicks % 1100) - 60, 120, 60, 60, 0xFFFFDC3Cu);
        if (mMarkX >= 0)
            fill(mMarkX - 6, mMarkY - 6, 12, 12, 0xFFF0503Cu);
        // The composed picture goes straight into the screen's surface.
        platform::Surface* surface = screen->GetSurface();
        if (surface == nullptr)
            return;
        const int rows = std::min<int>(height, surface->Height()),
                  columns = std::min<int>(width, surface->Width());
        for (int y = 0; y < rows; ++y)
            std::copy_n(mPixels.data() + size_t(y) * size_t(width), columns, surface->Row32(y));
    }

  private:
    uint32_t mTicks = 0;
    int mMarkX = -1, mMarkY = -1;
    std::vector<uint32_t> mPixels;
};

class DemoApp : public QuibAppBase
{
  public:
    DemoApp()
    {
        mCompanyName = "Tarvel";
        mProductName = "Vessa's Sunny Harbor";
        mProductVersion = "v1.21";
        mTitle = L"Vessa's Sunny Harbor";
        mRegKey = "Tarvel\\Vessa's Sunny Harbor";
        mWidth = 1024;
        mHeight = 768;
        mUseLoadingThread = false;
    }
    ~DemoApp() override
    {
        if (mDemo != nullptr && mDemo->parent != nullptr)
            mDemo->parent->RemoveWidget(mDemo);
        delete mDemo;
        mDemo = nullptr;
    }
    void OnInitialized() override
    {
        mDemo = new DemoWidget();
        mDemo->deleteWhenRemoved = 0;
        mDemo->Resize(0, 0, mWidth, mHeight);
        mWidgetManager->AddWidget(mDemo);
    }

  private:
    DemoWidget* mDemo = nullptr;
};

std::string ProgramPath()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return n > 0 ? std::string(buffer, size_t(n)) : std::string();
}
} // namespace

int main(int argc, char** argv)
{
    if (std::getenv(kCrashReportVariable) != nullptr)
    {
        // Report mode after a crash: the report windows take over here once they exist.
        std::fprintf(stderr, "Crash report: %s\n", std::getenv(kCrashReportVariable));
        return 0;
    }
    InstallCrashFilter();
    SetCrashReportProgram(ProgramPath());

    DemoApp* app = new DemoApp();
    app->SetCommandLine(argc, argv);
    app->Initialize();
    app->Run();
    const int code = app->mExitCode;
    delete app;
    return code;
}
