// Entry point of "Vessa's Sunny Harbor": creates the application object, initialises it, runs
// it and deletes it.
#include "framework/app/CrashWindows.h"
#include "framework/core/CrashHandler.h"
#include "game/app/MyGameApp.h"
#include "platform/files/Folders.h"
#include "platform/system/OutOfMemory.h"

#include <cstddef>
#include <cstdlib>
#include <string>

namespace
{
// Below this address-space limit fontconfig crashes while it reads its configuration (a limit of
// 150 MB did, 175 MB played), so the game refuses to start there with its out-of-memory message.
constexpr std::size_t kMinimumAddressSpaceBytes = std::size_t(192) << 20;
} // namespace

int main(int argc, char** argv)
{
    // Report mode after a crash: this process shows the report the crashed one wrote.
    if (const char* report = std::getenv(kCrashReportVariable))
        return RunCrashReport(report, GameApp::SettingsKeyFor(MyGameApp::kTitle));
    platform::InstallOutOfMemoryHandler(
        "Out of memory: Vessa's Sunny Harbor could not get the memory it needs and has to close.");
    platform::RequireAddressSpace(kMinimumAddressSpaceBytes);
    InstallCrashFilter();
    SetCrashReportProgram(platform::GetProgramPath().string());

    MyGameApp* app = new MyGameApp();
    app->SetCommandLine(argc, argv);
    app->Initialize();
    app->Run();
    const int code = app->GetExitCode();
    delete app;
    RemoveCrashFilter(); // a crash while the process winds down is not the game's to report
    return code;
}
