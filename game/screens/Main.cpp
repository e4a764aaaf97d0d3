// Entry point of "Vessa's Sunny Harbor": creates the application object, initialises it, runs
// it and deletes it. Until the game's own application class exists, a small demo application
// opens the window, runs the loop and draws a moving picture through the device.
#include "framework/app/CrashWindows.h"
#include "framework/app/QuibAppBase.h"
#include "framework/core/CrashHandler.h"
#include "graphics/Color.h"
#include "graphics/Graphics.h"
#include "ui/Widget.h"
#include "ui/WidgetManager.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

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
    void Draw(Graphics* g) override
    {
        if (g == nullptr)
            return;
        g->SetColor(Color(120, 190, 240));
        g->FillRect(0, 0, width, height * 2 / 3);
        g->SetColor(Color(30, 110, 170));
        g->FillRect(0, height * 2 / 3, width, height - height * 2 / 3);
        g->SetColor(Color(255, 220, 60));
        g->FillRect(int(mTicks % 1100) - 60, 120, 60, 60);
        if (mMarkX >= 0)
        {
            g->SetColor(Color(240, 80, 60));
            g->FillRect(mMarkX - 6, mMarkY - 6, 12, 12);
        }
    }

  private:
    uint32_t mTicks = 0;
    int mMarkX = -1, mMarkY = -1;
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
    // Report mode after a crash: this process shows the report the crashed one wrote.
    if (const char* report = std::getenv(kCrashReportVariable))
        return RunCrashReport(report);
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
