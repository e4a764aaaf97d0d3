// Construction, start-up, shut-down, destruction and the dialog table of the application object.
#include "framework/app/QuibAppBase.h"

#include "audio/BassMusicInterface.h"
#include "audio/DSoundManager.h"
#include "framework/core/CrashHandler.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/PakInterface.h"
#include "framework/core/Random.h"
#include "framework/core/StringHelpers.h"
#include "graphics/D3DInterface.h"
#include "graphics/Font.h"
#include "graphics/Image.h"
#include "platform/audio/AudioOutput.h"
#include "platform/files/Folders.h"
#include "platform/raster/SimdLevel.h"
#include "platform/system/Clock.h"
#include "ui/menus/Menu.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetManager.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>

QuibAppBase* gQuibApp = nullptr;

namespace
{
// A dialog that is a modal menu becomes the widget manager's base modal while it is open.
bool IsModalMenu(Widget* widget)
{
    auto* menu = dynamic_cast<Menu*>(widget);
    return menu != nullptr && menu->IsModal();
}
} // namespace

QuibAppBase::QuibAppBase() : mSettings(platform::SettingsStore::DefaultPath())
{
    gQuibApp = this;
    // Screen-sized buffers freed by one screen are taken again by the next: the memory stays mapped.
    platform::KeepFreedHeapMemory();
    // A deterministic run installs its manual clock before anything reads the time.
    mRunDriver.SetManualClock(platform::InstallManualClockIfRequested());
    mProgramPath = platform::GetProgramPath().string();
    mProductVersion = GetProductVersion(mProgramPath);
    const size_t slash = mProgramPath.rfind('/');
    mStartDir = slash == std::string::npos ? std::string(".") : mProgramPath.substr(0, slash);
    mTimeLoaded = platform::GetTickCount();
    mTiming.lastPresentTime = mTiming.nextDrawAllowed = mTimeLoaded;
    mWidgetManager = std::make_unique<WidgetManager>(this);
    SetWidgetHost(this);
    const size_t dot = mProgramPath.rfind('.');
    if (dot != std::string::npos && (slash == std::string::npos || dot > slash) &&
        StringToLower(mProgramPath.substr(dot + 1)) == "scr")
        mScreenSaver = true;
}

QuibAppBase::~QuibAppBase()
{
    SetCrashInfoText(std::string()); // a crash from here on has no application to describe
    Shutdown();
    // The loading thread may still use the archive, the device and the widget tree: it ends first.
    if (mLoading.thread.joinable())
        mLoading.thread.join();
    for (Widget* dialog : mDialogList)
        if (dialog->parent != nullptr)
            dialog->parent->RemoveWidget(dialog);
    mDialogMap.clear();
    mDialogList.clear();
    // Widgets waiting for deletion go while the manager, device and sound still exist.
    mLoopDepth = 0;
    ProcessDeferredDeletes();
    mWidgetManager.reset();
    ProcessDeferredDeletes();
    // The application's own images and fonts belong to the device: they go before it.
    mCursorWidget.reset();
    mOverlayImage.reset();
    mOverlayFont.reset();
    mD3D.reset();
    mMusicInterface.reset();
    mSoundManager.reset();
    mPakInterface.reset();
    mMainWindow.reset();
    platform::StopVideo();
    if (GetWidgetHost() == this)
        SetWidgetHost(nullptr);
    gQuibApp = nullptr;
    // The manual clock this application installed ends with it: a later one reads the real time
    // unless it asks for the manual clock again.
    if (mRunDriver.GetManualClock() != nullptr)
        platform::SetClock(nullptr);
    mInstanceLock.Release();
}

void QuibAppBase::SetCommandLine(int argc, char** argv)
{
    mArgs.clear();
    for (int i = 0; i < argc; ++i)
        mArgs.emplace_back(argv[i] != nullptr ? argv[i] : "");
}

void QuibAppBase::ExitProcess(int code)
{
    std::fflush(nullptr);
    std::exit(code);
}

void QuibAppBase::Initialize()
{
    mMainThreadId = std::this_thread::get_id();
    if (mShutdown)
        return;
    PublishCrashInfo();

    // Run options of this build (environment), before anything reads the clock or opens a window.
    std::string optionError;
    const platform::RunOptions options = platform::RunOptions::FromEnvironment(&optionError);
    // The instruction set the pixel loops use, when the environment chooses one.
    if (optionError.empty())
        platform::ApplySimdLevelFromEnvironment(&optionError);
    if (!optionError.empty())
    {
        // A run that was meant to end by itself must not run for ever.
        FatalErrorBox(StringToWString(optionError));
        ExitProcess(1);
    }
    std::string scriptError;
    if (!mRunDriver.Configure(options, &scriptError))
        DebugOutput(scriptError + "\n");

    // Application-data folder.
    const std::filesystem::path dataFolder = platform::GetDataFolder();
    if (platform::CreatePrivateFolder(dataFolder))
        SetAppDataDir(dataFolder.string() + "/");
    else
        SetAppDataDir("AppData/");

    LoadSettings();
    if (!mCmdLineParsed)
        ReadCommandLine();

    if (mScreenSaver)
    {
        mOnlyAllowOneCopy = false;
        if (mShutdown)
            return;
        if (mPreviewWindow != 0)
        {
            mWindow.windowedImpossible = false;
            mWindow.windowed = true;
            mCustomCursors = false;
        }
        else
        {
            mWindow.windowedImpossible = true;
            mWindow.windowed = false;
        }
    }

    if (!ChangeDirectoryHook(mStartDir) && !mStartDir.empty())
    {
        std::error_code error;
        std::filesystem::current_path(mStartDir, error);
        // The game's data lies in that folder: without it there is nothing to play.
        if (error)
        {
            FatalErrorBox(
                StringToWString("Cannot change to the start folder " + mStartDir + ": " + error.message()));
            ExitProcess(1);
        }
    }

    mPakInterface = std::make_unique<PakInterface>();
    // Without "main.pak" the data comes from loose files; a "main.pak" that is there but damaged
    // is refused whole, and the player learns which file is wrong and why.
    if (!mPakInterface->AddPakFile("main.pak") && std::filesystem::exists("main.pak"))
    {
        FatalErrorBox(StringToWString(mPakInterface->GetLastError()));
        ExitProcess(1);
    }

    if (!mScreenSaver && mOnlyAllowOneCopy)
    {
        if (mInstanceLock.Acquire(dataFolder / "instance.lock") ==
            platform::InstanceLock::Result::HeldElsewhere)
            RequestClose();
    }

    mRandSeed = platform::GetTickCount();
    SeedRandom(mRandSeed);

    OnWindowClassesReady();

    const Rect whole{0, 0, mWindow.width, mWindow.height};
    mWidgetManager->SetMouseRects(whole, whole);

    const bool headless = !platform::StartVideo(mRunDriver.Options().headless);
    if (!headless)
    {
        const platform::DisplayInfo display = platform::GetDisplayInfo();
        if (mWindow.width >= display.screen.width - 10 || mWindow.height >= display.screen.height - 10)
        {
            mWindow.windowed = false;
            mWindow.windowedImpossible = true;
        }
    }

    CreateMainWindow();
    if (mShutdown)
        return;

    if (mSoundManager == nullptr)
        mSoundManager = std::make_unique<DSoundManager>(platform::AudioOutput::Acquire());
    SetSfxVolume(mSound.sfxVolume);
    if (mMusicInterface == nullptr)
        mMusicInterface = std::make_unique<BassMusicInterface>(platform::AudioOutput::Acquire());
    SetMusicVolume(mSound.musicVolume);

    if (mScreenSaver && mPreviewWindow == 0)
        SetCursor(CURSOR_NONE);

    OnInitialized();
    mInitialized = true;
}

void QuibAppBase::RequestClose()
{
    if (!mOnlyAllowOneCopy)
        return;
    // The running instance keeps its window; this one ends without a message.
    DebugOutput("Another instance is running.\n");
    ExitProcess(0);
}

void QuibAppBase::ActivateWindow()
{
    if (mMainWindow)
    {
        mMainWindow->Show();
        mMainWindow->Raise();
    }
}

void QuibAppBase::Shutdown()
{
    if (mMainThreadId != std::thread::id() && std::this_thread::get_id() != mMainThreadId)
    {
        mShutdownRequested = true;
        return;
    }
    if (mShutdown)
        return;
    mShutdown = true;
    mLeaveLoop = true;
    OnShutdown();
    if (mMusicInterface != nullptr)
        mMusicInterface->StopAllMusic();
    if (mMainWindow)
        mMainWindow->Hide();
    ApplyMouseSpeed(true);
    if (mReadFromRegistry)
        SaveSettings();
}

Widget* QuibAppBase::GetDialog(int id)
{
    const auto it = mDialogMap.find(id);
    return it == mDialogMap.end() ? nullptr : it->second;
}

void QuibAppBase::AddDialog(Widget* widget)
{
    if (widget != nullptr)
        AddDialog(widget->id, widget);
}

void QuibAppBase::AddDialog(int id, Widget* widget)
{
    if (widget == nullptr)
        return;
    KillDialog(id, true, true);
    mDialogMap[id] = widget;
    mDialogList.push_back(widget);
    mWidgetManager->AddWidget(widget);
    if (IsModalMenu(widget) && widget->parent != nullptr)
    {
        mWidgetManager->AddBaseModal(widget);
        ModalOpened();
    }
}

bool QuibAppBase::KillDialog(int id, bool removeWidget, bool deleteWidget)
{
    const auto it = mDialogMap.find(id);
    if (it == mDialogMap.end())
        return false;
    Widget* widget = it->second;
    mDialogMap.erase(it);
    mDialogList.remove(widget);
    const bool modal = IsModalMenu(widget);
    widget->deleteWhenRemoved = deleteWidget ? 1 : 0;
    if ((removeWidget || deleteWidget) && widget->parent != nullptr)
        widget->parent->RemoveWidget(widget); // a widget to delete goes to the deferred deletes
    else if (deleteWidget)
        SafeDeleteWidget(widget);
    if (modal)
    {
        ModalClosed();
        mWidgetManager->RemoveBaseModal(widget);
    }
    return true;
}

bool QuibAppBase::RemoveDialog(int id)
{
    return KillDialog(id, true, true);
}

bool QuibAppBase::RemoveDialog(Widget* widget)
{
    return widget != nullptr && RemoveDialog(widget->id);
}

int QuibAppBase::GetDialogCount()
{
    return int(mDialogMap.size());
}
