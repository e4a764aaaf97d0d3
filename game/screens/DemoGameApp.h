#pragma once
// The game's application until its own screens exist: GameApp with the hooks the lower layers
// leave open installed (glyph pages through the asset list, font and data-file errors as the
// fatal-error window, the scripts' audio and menu host), and a title screen run by the
// "title_screen" script once loading is done.
#include "framework/app/GameApp.h"

#include <atomic>
#include <memory>

class MenuHost;
class ScriptAudio;

class DemoGameApp : public GameApp
{
  public:
    static constexpr const char* kTitle = "Vessa's Sunny Harbor";

    DemoGameApp();
    ~DemoGameApp() override;

    void Initialize() override;
    Widget* CreateFirstScreen() override;
    void NotifyLoaderScreen(Widget* screen, bool loadingDone) override;

    // A data file failed: the fatal-error window, then the game ends with a non-zero code.
    void DataFileFailed(const std::wstring& message);
    // The exit code of the run: 1 after a data-file error, else the application's.
    int GetExitCode() const;

  private:
    std::unique_ptr<ScriptAudio> mScriptAudio;
    std::unique_ptr<MenuHost> mMenuHost;
    std::atomic<bool> mDataFileFailed{false};
};
