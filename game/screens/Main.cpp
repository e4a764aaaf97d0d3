// Entry point of "Vessa's Sunny Harbor": creates the application object, initialises it, runs
// it and deletes it.
#include "framework/app/CrashWindows.h"
#include "framework/core/CrashHandler.h"
#include "game/screens/MyGameApp.h"

#include <cstdlib>
#include <string>
#include <unistd.h>

namespace
{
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
        return RunCrashReport(report, GameApp::SettingsKeyFor(MyGameApp::kTitle));
    InstallCrashFilter();
    SetCrashReportProgram(ProgramPath());

    MyGameApp* app = new MyGameApp();
    app->SetCommandLine(argc, argv);
    app->Initialize();
    app->Run();
    const int code = app->GetExitCode();
    delete app;
    return code;
}
