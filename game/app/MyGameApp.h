#pragma once
// The game's application: GameApp with this game's title, version and window, the four game
// data loaders on the loading thread (game.xml, minigames.xml, profiles.xml, localization.xml),
// the services the lower layers leave open (localized texts, the default text colour and the log
// for the widgets; the scripts' audio, host and menus; the data code's error box and screen-saver
// answer; glyph pages and font errors), the title screen, the play-screen board and the game's
// typed codes. It owns the players' profiles, read on the loading thread and installed for the
// screens; at exit the profiles are saved unless "gadvorni" said otherwise.
#include "framework/app/GameApp.h"

#include <atomic>
#include <memory>

class AppMenuHost;
class GameNextLevelScreens;
class AppScriptAudio;
class AppScriptHost;
class ProfileManager;

class MyGameApp : public GameApp
{
  public:
    static constexpr const char* kTitle = "Vessa's Sunny Harbor";

    MyGameApp();
    ~MyGameApp() override;

    void Initialize() override;
    // The framework's loading, then the game's data, one progress step each.
    void LoadingThreadProc() override;
    int GetExtraLoadingSteps() override { return 4; }
    // Leaving the title screen: the board joins the widget manager and opens the main menu.
    void ClearLoader() override;
    // "fendquly" reads the texts again, "tracoviz" saves the profiles.
    void HandleTypedCode(const std::wstring& code) override;
    Widget* CreateFirstScreen() override;
    void NotifyLoaderScreen(Widget* screen, bool loadingDone) override;

    // WidgetHost.
    std::wstring GetLocalizedText(const std::wstring& key) override;
    // The colour constant "default_text".
    Color GetDefaultTextColor() override;
    void WriteLogLine(const std::wstring& text) override;

    // A data file failed: the fatal-error window, then the game ends with a non-zero code. The
    // files whose readers keep the game going go on: the profiles (their manager sets a damaged
    // file aside and reports it itself, so the reader's message goes to the log) and the texts
    // read again on request (the message is shown; the old texts stay).
    void DataFileFailed(const std::wstring& message);
    // The exit code of the run: 1 after a data-file error, else the application's.
    int GetExitCode() const;

  private:
    std::unique_ptr<AppScriptAudio> mScriptAudio;
    std::unique_ptr<AppScriptHost> mScriptHost;
    std::unique_ptr<AppMenuHost> mMenuHost;
    std::unique_ptr<GameNextLevelScreens> mNextLevelScreens;
    std::unique_ptr<ProfileManager> mProfiles;
    std::atomic<bool> mDataFileFailed{false};
    enum class DataErrors
    {
        Fatal,
        Shown,
        Logged
    };
    std::atomic<DataErrors> mDataErrors{DataErrors::Fatal};
};
