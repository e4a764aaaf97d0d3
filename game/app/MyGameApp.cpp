/*
 * Runs the game on top of GameApp. The constructor builds the script, menu and next-level helpers,
 * and Initialize hands them, the data hooks and the font hooks to the lower layers.
 * LoadingThreadProc then reads the game data and installs the profiles. Every data-file error
 * comes to DataFileFailed, whose mode mDataErrors chooses between logging, an error box and a
 * fatal stop. The fatal flag it sets holds back the title screen's Ready, the profile save at exit
 * and the exit code. The destructor clears all of this wiring after the widgets and profiles are
 * gone.
 */
#include "game/app/MyGameApp.h"

#include "framework/app/Constants.h"
#include "framework/core/LogFile.h"
#include "framework/core/Parser.h"
#include "framework/core/StringHelpers.h"
#include "game/data/DataServices.h"
#include "game/data/GameStats.h"
#include "game/data/LocalizedTexts.h"
#include "game/data/MinigameStats.h"
#include "game/data/MyLocalization.h"
#include "game/data/ProfileManager.h"
#include "game/screens/AppMenuHost.h"
#include "game/screens/MyBoard.h"
#include "game/screens/MyTitleScreen.h"
#include "game/screens/NextLevelScreenChoice.h"
#include "game/screens/ScriptServices.h"
#include "graphics/FontData.h"
#include "ui/widgets/WidgetManager.h"

#include <list>

namespace
{
// Set by the constructor and cleared at the end of the destructor. The free font callbacks below
// reach the app only through it, and they do nothing while it is null.
MyGameApp* gMyGameApp = nullptr;

Image* FontPageImage(const std::string& name, bool)
{
    return gMyGameApp ? Assets::GetOrLoadImage(gMyGameApp, StringToWString(name), name) : nullptr;
}

void FontError(const std::string& text)
{
    if (gMyGameApp)
        gMyGameApp->DataFileFailed(StringToWString(text));
}
} // namespace

MyGameApp::MyGameApp() : GameApp(kTitle, "v1.21", 1024, 768)
{
    gMyGameApp = this;
    mScriptAudio = std::make_unique<AppScriptAudio>(*this);
    mScriptHost = std::make_unique<AppScriptHost>(*this, *mScriptAudio);
    mMenuHost = std::make_unique<AppMenuHost>(*this);
    mNextLevelScreens = std::make_unique<GameNextLevelScreens>();
}

MyGameApp::~MyGameApp()
{
    // Every widget leaves the tree while the hooks are still in place (the board logs the play
    // time on its way out); then the profiles are saved.
    Shutdown();
    if (mLoading.thread.joinable())
        mLoading.thread.join();
    // A copy of the dialog list is walked, so the loop does not rely on mDialogList staying the
    // same while dialogs are killed.
    for (Widget* dialog : std::list<Widget*>(mDialogList))
        KillDialog(dialog->id, true, true);
    if (mWidgetManager != nullptr)
        mWidgetManager->RemoveAllWidgets(false, false);
    mBoard = nullptr;
    ProcessDeferredDeletes();
    // Profiles are written only when saving at exit is on, no data file failed fatally, and the
    // loading thread got as far as creating the manager.
    if (mSaveAtExit && !mDataFileFailed && mProfiles)
        mProfiles->Save();
    SetProfileManager(nullptr);
    mProfiles.reset();

    SetScriptAudio(nullptr);
    SetScriptHost(nullptr);
    SetMenuHost(nullptr);
    SetNextLevelScreens(nullptr);
    SetDataFileErrorHandler(nullptr);
    ResetDataServices();
    FontData::SetImageProvider(nullptr);
    FontData::SetErrorHandler(nullptr);
    gMyGameApp = nullptr;
}

void MyGameApp::Initialize()
{
    SetDataFileErrorHandler([this](const std::wstring& message) { DataFileFailed(message); });
    FontData::SetImageProvider(&FontPageImage);
    FontData::SetErrorHandler(&FontError);
    SetScriptAudio(mScriptAudio.get());
    SetScriptHost(mScriptHost.get());
    SetMenuHost(mMenuHost.get());
    SetNextLevelScreens(mNextLevelScreens.get());
    DataServices& services = GetDataServices();
    services.ReportError = [this](const std::wstring& message) { ErrorBox(message); };
    services.IsScreenSaver = [this] { return mScreenSaver; };
    services.RegistryReadInteger = [this](const std::wstring& name) -> std::optional<int>
    {
        int32_t value = 0;
        if (RegistryReadInteger(WStringToString(name), value))
            return value;
        return std::nullopt;
    };
    GameApp::Initialize();
}

void MyGameApp::LoadingThreadProc()
{
    GameApp::LoadingThreadProc();
    // When the framework's loading has already hit a fatal data error, the game's four steps and
    // their progress are skipped.
    if (mDataFileFailed)
        return;
    {
        // Constructing the reader is the whole step, and the object is destroyed at the end of its
        // scope at once; the same holds for the readers below.
        GameStats gameData;
    }
    AdvanceLoadingProgress();
    {
        MinigameStats minigames;
    }
    AdvanceLoadingProgress();
    {
        // Reads the profiles and makes the saved current one current.
        mDataErrors = DataErrors::Logged;
        // While the manager reads, data errors only go to the log (Logged). Fatal is restored
        // right after, so a later failure in the texts ends the game.
        mProfiles = std::make_unique<ProfileManager>();
        SetProfileManager(mProfiles.get());
        mDataErrors = DataErrors::Fatal;
    }
    AdvanceLoadingProgress();
    {
        MyLocalization texts;
    }
    AdvanceLoadingProgress();
}

void MyGameApp::ClearLoader()
{
    GameApp::ClearLoader();
    if (mBoard != nullptr || mWidgetManager == nullptr)
        return;
    mBoard = new MyBoard();
    mWidgetManager->AddWidget(mBoard);
}

void MyGameApp::HandleTypedCode(const std::wstring& code)
{
    GameApp::HandleTypedCode(code);
    if (code == L"fendquly")
    {
        // The texts on screen stay as they are; texts looked up later come from the new table.
        mDataErrors = DataErrors::Shown;
        // While the texts are read again, a data error shows a box and the game goes on (Shown).
        // Fatal is restored afterwards.
        MyLocalization texts;
        mDataErrors = DataErrors::Fatal;
    }
    else if (code == L"tracoviz")
    {
        // The loading thread installs the profiles once they are read.
        if (ProfileManager* profiles = GetProfileManager())
            profiles->Save();
    }
}

Widget* MyGameApp::CreateFirstScreen()
{
    auto* title = new MyTitleScreen();
    // If loading has already finished, the title is made ready here; otherwise NotifyLoaderScreen
    // does it when loading ends. Neither happens after a fatal data error.
    if (mLoadingFinished && !mDataFileFailed)
        title->Ready();
    return title;
}

void MyGameApp::NotifyLoaderScreen(Widget* screen, bool loadingDone)
{
    if (loadingDone && !mDataFileFailed)
        if (auto* title = dynamic_cast<MyTitleScreen*>(screen))
            title->Ready();
}

std::wstring MyGameApp::GetLocalizedText(const std::wstring& key)
{
    return LookupLocalizedText(key);
}

Color MyGameApp::GetDefaultTextColor()
{
    return GetColorConstant(L"default_text");
}

void MyGameApp::WriteLogLine(const std::wstring& text)
{
    ::WriteLogLine(text);
}

void MyGameApp::DataFileFailed(const std::wstring& message)
{
    if (mDataErrors == DataErrors::Logged)
    {
        DataLog(message);
        return;
    }
    if (mDataErrors == DataErrors::Shown)
    {
        ErrorBox(message);
        return;
    }
    // In Fatal mode the atomic exchange lets only the first failure show the box and shut down,
    // also across threads; later failures return quietly.
    if (mDataFileFailed.exchange(true))
        return;
    FatalErrorBox(message);
    Shutdown();
}

int MyGameApp::GetExitCode() const
{
    return mDataFileFailed ? 1 : mExitCode;
}
