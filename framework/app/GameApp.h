#pragma once
// The application layer every game on the framework shares: the studio identity, the data files
// read at start and on the loading thread (asset list, fonts, constants, scripts), the custom
// cursors, the start-up screens (logo, "splash", "splash2") before the game's first screen, the
// voice channel and the sound player, pausing while the window lacks the focus, the blend-mode
// shader programs, named values for scripts and the typed 8-letter codes. The game's own class
// derives from it and supplies the first screen.
#include "framework/app/AssetList.h"
#include "framework/app/ConfigStats.h"
#include "framework/app/FontList.h"
#include "framework/app/QuibAppBase.h"

#include <map>
#include <memory>
#include <string>

class Board;
class ShaderProgram;
class SoundPlayer;

class GameApp : public QuibAppBase, public AssetLoader, public ConfigHost
{
  public:
    GameApp(const std::string& title, const std::string& version, int width, int height);
    // The settings key of the game with this title (also read by report mode after a crash).
    static std::string SettingsKeyFor(const std::string& title);
    ~GameApp() override;

    virtual int GetExtraLoadingSteps() { return 0; }
    virtual void ClearLoader();
    virtual void PauseMusic();
    virtual void ResumeMusic();
    // "gadvorni" quits without the game's save at exit, "pexlutra" reads the constants again.
    virtual void HandleTypedCode(const std::wstring& code);
    virtual std::wstring GetNamedValue(const std::wstring& name);
    // The screen after the start-up screens; added as a dialog.
    virtual Widget* CreateFirstScreen() = 0;
    // The start-up screens (count 0: the logo; 1: "splash"; 2: "splash2"); none skips that screen,
    // as a splash whose picture is missing is. Each one calls ShowSplash when it closes.
    virtual Widget* CreateStartupScreen(int count);
    // The loader screen learns that loading finished, or is asked to refresh its progress.
    virtual void NotifyLoaderScreen(Widget* /*screen*/, bool /*loadingDone*/) {}

    void UpdateOnce() override;
    void OnLoadingDone() override;
    void LoadingThreadProc() override;
    void SaveSettings() override;
    void LoadSettings() override;
    void Initialize() override;
    void AfterDeviceInit() override;
    void OnWindowClassesReady() override;
    using QuibAppBase::PlaySample;
    void PlaySample(int id, int repeatWindow) override;
    void Mute(bool automatic) override;
    void Unmute(bool automatic) override;
    void GotFocusHook() override;
    void LostFocusHook() override;
    Font* GetFont(const std::wstring& name) override;
    int GetPauseCount() override { return mPauseCount; }

    void StartLoopSound(int id);
    void StopLoopSound(int id);
    void StopAllLoopSounds();
    void ChangeMusic(int track);
    void PlayVoice(int id);
    void AdvanceLoadingProgress();
    void ShowSplash();
    void ApplyVoiceVolume();
    // The five custom cursor images of the asset list, for cursor kinds 0 to 4 (main thread).
    void ApplyCursorImages();
    // The board and the current menu follow the pause count.
    void ApplyPause();
    // Takes the blend programs out of the drawing context's table and deletes them.
    void ReleaseBlendPrograms();

    // AssetLoader: files through the application's image loading, sound manager and music.
    std::unique_ptr<Image> LoadAssetImage(const std::string& path,
                                          const ImageAttributes& attributes) override;
    bool LoadAssetSound(int id, const std::string& path) override;
    void ReleaseAssetSound(int id) override;
    bool LoadAssetVoice(int id, const std::string& fileName) override;
    void ReleaseAssetVoice(int id) override;
    bool LoadAssetMusic(int id, const std::string& fileName) override;
    void AssetLoaded() override { AdvanceLoadingProgress(); }

    // ConfigHost: the data version lives in the settings; the sound cache is what it invalidates.
    int GetDataVersion() override { return mDataVersion; }
    void StoreDataVersion(int version) override;
    void SetTitle(const std::wstring& title) override { mTitle = title; }
    std::string GetCacheFolder() override;

    std::unique_ptr<SoundPlayer> mSoundPlayer;
    std::unique_ptr<MusicInterface> mVoiceChannel;
    double mVoiceVolume = 0.85;
    // The programs of draw modes 2 to 4 (multiply, overlay, softlight), owned here and listed in
    // the drawing context's table; a mode whose program is missing draws nothing.
    std::map<int32_t, std::unique_ptr<ShaderProgram>> mBlendPrograms;
    bool mShowLogo = true;
    bool mPauseWhenInactive = true;
    int32_t mPauseCount = 0;
    Board* mBoard = nullptr;
    int32_t mSplashCount = 0;
    Widget* mLoaderScreen = nullptr;
    bool mLoadingFinished = false;
    bool mLogging = false;
    bool mSaveAtExit = true;
    std::wstring mExitUrl;
    std::wstring mExtraText;
    FontFactory mFontFactory;
};

extern GameApp* gGameApp;
