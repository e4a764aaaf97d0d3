/*
 * Builds the demo application. The constructor creates the audio and menu hooks, Initialize
 * installs them together with the font and data-file error handlers before the base
 * initialization, and the destructor shuts down, joins loading and kills the dialogs before it
 * uninstalls the hooks. A file-scope pointer lets the free font callbacks reach the application.
 * The title script starts only after loading, and the loader notification skips it after a
 * data-file error.
 */
#include "game/screens/DemoGameApp.h"

#include "audio/MusicInterface.h"
#include "audio/SoundPlayer.h"
#include "framework/core/Parser.h"
#include "framework/core/StringHelpers.h"
#include "graphics/FontData.h"
#include "ui/Menu.h"
#include "ui/NamedTables.h"
#include "ui/OpenMenuList.h"
#include "ui/ScriptAudio.h"
#include "ui/TitleScreen.h"

#include <list>

namespace
{
// Set by the constructor and cleared by the destructor; while it is null, the font callbacks do
// nothing.
DemoGameApp* gDemoApp = nullptr;

// The scripts' sounds go through the application's sound player, music and voice channel.
class AppScriptAudio : public ScriptAudio
{
  public:
    explicit AppScriptAudio(GameApp& app) : mApp(app) {}
    void PlaySample(int soundId, int guardUpdates) override { mApp.PlaySample(soundId, guardUpdates); }
    void StopAllSounds() override { mApp.StopAllLoopSounds(); }
    void PlayVoice(int voiceId) override { mApp.PlayVoice(voiceId); }
    void StopVoice(int voiceId) override
    {
        // The voice channel and the music interface may be absent. In that case these calls are
        // skipped, and IsVoicePlaying answers false.
        if (mApp.mVoiceChannel)
            mApp.mVoiceChannel->StopMusic(voiceId);
    }
    void StopAllVoices() override
    {
        if (mApp.mVoiceChannel)
            mApp.mVoiceChannel->StopAllMusic();
    }
    bool IsVoicePlaying(int voiceId) override
    {
        return mApp.mVoiceChannel && mApp.mVoiceChannel->IsPlaying(voiceId);
    }
    void FadeInMusic(int musicId, float step, bool noLoop) override
    {
        if (mApp.mMusicInterface)
            mApp.mMusicInterface->FadeIn(musicId, 0, step, noLoop);
    }
    void FadeOutMusic(int musicId, bool stop, float step) override
    {
        if (mApp.mMusicInterface)
            mApp.mMusicInterface->FadeOut(musicId, stop, step);
    }
    void FadeOutAllMusic(bool stop, float step) override
    {
        if (mApp.mMusicInterface)
            mApp.mMusicInterface->FadeOutAll(stop, step);
    }
    void PauseMusic() override { mApp.PauseMusic(); }
    void ResumeMusic() override { mApp.ResumeMusic(); }
    void StartLoopSound(int soundId) override { mApp.StartLoopSound(soundId); }
    void StopLoopSound(int soundId) override { mApp.StopLoopSound(soundId); }

  private:
    GameApp& mApp;
};

// Menus open as the application's dialogs; the open ones are tracked so that the current one
// follows the focus.
class AppMenuHost : public OpenMenuList
{
  public:
    explicit AppMenuHost(GameApp& app) : mApp(app) {}
    void HandleTypedCode(const std::wstring& code) override { mApp.HandleTypedCode(code); }
    void ShowSplash() override { mApp.ShowSplash(); }
    void AddDialog(Widget* widget) override { mApp.AddDialog(widget); }
    void ClearLoader() override { mApp.ClearLoader(); }
    WidgetManager* GetWidgetManager() override { return mApp.mWidgetManager; }
    // A menu that is not one of the dialogs leaves its container the ordinary way.
    void RemoveDialog(Widget* widget) override
    {
        if (!mApp.RemoveDialog(widget) && widget != nullptr && widget->parent != nullptr)
            widget->parent->RemoveWidget(widget);
    }

    Board* GetBoard() override { return mApp.mBoard; }
    void Shutdown() override { mApp.Shutdown(); }

  private:
    GameApp& mApp;
};

// The demo's title screen: the "title_screen" script over the title background, started once the
// data is loaded. Its "quit" action closes the game as closing the window does.
class DemoTitleScreen : public TitleScreen
{
  public:
    explicit DemoTitleScreen(DemoGameApp& app) : TitleScreen(nullptr), mApp(app) {}
    void Start()
    {
        // Start is reached both from CreateFirstScreen and from the loader notification, and this
        // flag makes any call after the first do nothing.
        if (mStarted)
            return;
        mStarted = true;
        // A missing background leaves the image unchanged; the script still starts.
        if (Image* background = FindNamedImage(L"title_background"))
            SetImage(background);
        StartAnimation(L"title_screen");
    }
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override
    {
        // Sends the main window's close message to the window procedure, so quitting takes the
        // same path as closing the window.
        if (action == L"quit")
            mApp.MainWindowProc({platform::WINDOW_MAIN, platform::WM_CLOSE, 0, 0});
        else
            TitleScreen::HandleAction(action, parameter, object);
    }

  private:
    DemoGameApp& mApp;
    bool mStarted = false;
};

Image* FontPageImage(const std::string& name, bool)
{
    // The second parameter is unused; the glyph page is looked up through the asset list by its
    // name.
    return gDemoApp ? Assets::GetOrLoadImage(gDemoApp, StringToWString(name), name) : nullptr;
}

void FontError(const std::string& text)
{
    if (gDemoApp)
        gDemoApp->DataFileFailed(StringToWString(text));
}
} // namespace

DemoGameApp::DemoGameApp() : GameApp(kTitle, "v1.21", 1024, 768)
{
    gDemoApp = this;
    // The hooks are only created here; Initialize installs them.
    mScriptAudio = std::make_unique<AppScriptAudio>(*this);
    mMenuHost = std::make_unique<AppMenuHost>(*this);
}

DemoGameApp::~DemoGameApp()
{
    // The base removes the dialogs (and so the menus) first; the hooks stay until then.
    Shutdown();
    if (mLoadingThread.joinable())
        mLoadingThread.join();
    // Walks a copy of the dialog list, so the loop is not disturbed if killing a dialog changes
    // the list.
    for (Widget* dialog : std::list<Widget*>(mDialogList))
        KillDialog(dialog->id, true, true);
    // Deferred deletions run while the hooks are still installed, so widgets being deleted can
    // still reach the menu host and the audio.
    ProcessDeferredDeletes();
    SetScriptAudio(nullptr);
    SetMenuHost(nullptr);
    SetDataFileErrorHandler(nullptr);
    FontData::SetImageProvider(nullptr);
    FontData::SetErrorHandler(nullptr);
    gDemoApp = nullptr;
}

void DemoGameApp::Initialize()
{
    // The handlers are installed before GameApp::Initialize so that errors raised during the base
    // initialization reach them.
    SetDataFileErrorHandler([this](const std::wstring& message) { DataFileFailed(message); });
    FontData::SetImageProvider(&FontPageImage);
    FontData::SetErrorHandler(&FontError);
    SetScriptAudio(mScriptAudio.get());
    SetMenuHost(mMenuHost.get());
    GameApp::Initialize();
}

Widget* DemoGameApp::CreateFirstScreen()
{
    auto* title = new DemoTitleScreen(*this);
    // If loading has already finished, the title starts at once; otherwise NotifyLoaderScreen
    // starts it later.
    if (mLoadingFinished)
        title->Start();
    return title;
}

void DemoGameApp::NotifyLoaderScreen(Widget* screen, bool loadingDone)
{
    // After a data-file failure the title never starts, and screens other than the title screen
    // are ignored.
    if (loadingDone && !mDataFileFailed)
        if (auto* title = dynamic_cast<DemoTitleScreen*>(screen))
            title->Start();
}

void DemoGameApp::DataFileFailed(const std::wstring& message)
{
    // The atomic exchange lets only the first failure show the error box and shut down, even when
    // failures are reported from the loading thread.
    if (mDataFileFailed.exchange(true))
        return;
    FatalErrorBox(message);
    Shutdown();
}

int DemoGameApp::GetExitCode() const
{
    // The code is 1 after a data-file failure, whatever mExitCode holds.
    return mDataFileFailed ? 1 : mExitCode;
}
