/*
 * Builds the game application on top of QuibAppBase and carries it from start-up to shut-down.
 * Initialize counts the loading steps with count-only passes and opens the logo and splash chain.
 * LoadingThreadProc then loads assets, fonts, constants and animations, reporting each step to the
 * loader screen, and OnLoadingDone marks the end. The sound, voice and music calls forward to
 * their players and do nothing when a player is absent. The destructor tears everything down in
 * dependency order: the loading thread, then the dialogs, then the assets and fonts, then the log
 * and audio.
 */
#include "framework/app/GameApp.h"

#include "audio/BassMusicInterface.h"
#include "audio/SoundFiles.h"
#include "audio/SoundManager.h"
#include "audio/SoundPlayer.h"
#include "framework/app/Constants.h"
#include "framework/core/AnimationStats.h"
#include "framework/core/LogFile.h"
#include "framework/core/NameIdTable.h"
#include "framework/core/StringHelpers.h"
#include "graphics/Font.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/ImageLoader.h"
#include "graphics/ShaderProgram.h"
#include "platform/audio/AudioOutput.h"
#include "ui/menus/Menu.h"
#include "ui/screens/DistributorScreen.h"
#include "ui/screens/LogoScreen.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/Board.h"
#include "ui/widgets/WidgetManager.h"

// Set by the constructor and cleared at the end of the destructor.
GameApp* gGameApp = nullptr;

namespace
{
// Indexed by cursor kind 0 to 4 in ApplyCursorImages; each name is looked up as a named image.
const char* const kCursorImages[5] = {"custom_pointer", "custom_hand", "custom_dragging", "custom_text",
                                      "custom_no"};
}

GameApp::GameApp(const std::string& title, const std::string& version, int width, int height)
{
    gGameApp = this;
    mProductName = title;
    mProductVersion = version;
    mTitle = StringToWString(title);
    mCompanyName = "Tarvel";
    // The full settings key with its first mRegRoot.size() characters cut off.
    mRegKey = SettingsKeyFor(title).substr(mRegRoot.size());
    mWindow.width = width;
    mWindow.height = height;
    mWindow.windowed = false;
    mCustomCursors = true;
}

std::string GameApp::SettingsKeyFor(const std::string& title)
{
    // The root, then a fixed company segment, then the title, separated by backslashes.
    return std::string(kRegRoot) + "Tarvel\\" + title;
}

GameApp::~GameApp()
{
    // The loading thread reads the tables released below: it ends first.
    Shutdown();
    if (mLoading.thread.joinable())
        mLoading.thread.join();
    // The dialogs draw the assets and fonts: they go before them.
    for (Widget* dialog : std::list<Widget*>(mDialogList))
        KillDialog(dialog->id, true, true);
    // Dialogs that are still listed are detached from their parents before the lists are cleared.
    for (Widget* dialog : mDialogList)
        if (dialog->parent != nullptr)
            dialog->parent->RemoveWidget(dialog);
    mDialogMap.clear();
    mDialogList.clear();
    mLoopDepth = 0;
    ProcessDeferredDeletes();
    // These pointers refer to named images that ReleaseAssets frees just below.
    for (Image*& cursor : mCursorImages)
        cursor = nullptr;

    Assets::ReleaseAssets(this);
    Fonts::Release();
    ::WriteLogLine(L"Stopped Game");
    ::WriteLogLine(L"", false);
    CloseLog();
    // Unregisters the blend programs from the drawing context before freeing them.
    ReleaseBlendPrograms();
    mSoundPlayer.reset();
    mVoiceChannel.reset();
    if (!mExitUrl.empty())
        OpenUrl(WStringToString(mExitUrl), false);
    gGameApp = nullptr;
}

void GameApp::OnWindowClassesReady()
{
    // The archive is open: "config.xml" may now change the title, version and cursor hot spots.
    ConfigStats config(*this);
}

void GameApp::StoreDataVersion(int version)
{
    mDataVersion = version;
    // At once, and only the version: a crash before shut-down must not repeat the cache deletion,
    // and the other settings (the run in progress among them) stay as start-up wrote them.
    WriteVersionFile();
}

std::string GameApp::GetCacheFolder()
{
    return SoundCacheFolder().string();
}

void GameApp::Initialize()
{
    QuibAppBase::Initialize();
    if (mShutdown)
        return;

    // The lambda reads mSoundManager at each call rather than capturing its current value.
    mSoundPlayer = std::make_unique<SoundPlayer>([this] { return mSoundManager.get(); });
    if (!mVoiceChannel)
        mVoiceChannel = std::make_unique<BassMusicInterface>(platform::AudioOutput::Acquire());
    ApplyVoiceVolume();
    if (mMusicInterface)
        mMusicInterface->SetVolume(1.0);

    Assets counting(this, true);
    ApplyCursorImages();
    Fonts fontCount(mFontFactory, true);
    AnimationStats animationCount(true);
    // The final 1 is the single AdvanceLoadingProgress after Constants in LoadingThreadProc.
    // Example: 3 extra steps, 100 assets, 10 font entries and 20 animations give 134.
    mLoading.stepsTotal =
        GetExtraLoadingSteps() + counting.GetCount() + fontCount.GetCount() + animationCount.GetCount() + 1;

    mLoadingFinished = false;
    mShowLogo = !mScreenSaver;
    if (!mScreenSaver)
    {
        if (Widget* logo = CreateStartupScreen(0))
            AddDialog(logo);
        else
            ShowSplash();
    }
    else
    {
        // 100 makes ShowSplash's count 101, past 2, so the screensaver goes straight to the first
        // screen.
        mSplashCount = 100;
        ShowSplash();
    }
}

void GameApp::LoadingThreadProc()
{
    // Runs on the loading thread; the assets come first because the cursors and fonts read them.
    Assets assets(this, false);
    // The cursors come from the persistent group, loaded just now; the cursors, the window and the
    // volumes (which muting changes) are the main thread's, so it applies them.
    RunOnMainThread(
        [this]
        {
            ApplyCursorImages();
            SetMusicVolume(GetMusicVolume());
            SetSfxVolume(GetSfxVolume());
        });
    Fonts fonts(mFontFactory, false, [this] { AdvanceLoadingProgress(); });
    Constants constants;
    AdvanceLoadingProgress();
    AnimationStats animations(false, [this] { AdvanceLoadingProgress(); });
    // Read after Constants is loaded, so the constant can switch logging on before the log opens.
    if (GetIntegerConstant(L"logging") > 0)
        mLogging = true;
    OpenLog(mLogging, mProductName);
    ::WriteLogLine(FormatWideString(L"Started %s, version %s", StringToWString(mProductName).c_str(),
                                    StringToWString(mProductVersion).c_str()));
}

void GameApp::ApplyCursorImages()
{
    std::lock_guard<std::recursive_mutex> guard(Assets::ImageLock());
    for (int kind = 0; kind < 5; ++kind)
        if (Image* image = FindNamedImage(StringToWString(kCursorImages[kind])))
            SetCursorImage(kind, image);
}

void GameApp::OnLoadingDone()
{
    QuibAppBase::OnLoadingDone();
    if (mShutdown || mShutdownRequested)
        return;
    // When no loader screen exists yet, ShowSplash notifies the one it creates once loading has
    // finished.
    if (mLoaderScreen)
    {
        NotifyLoaderScreen(mLoaderScreen, true);
        NotifyLoaderScreen(mLoaderScreen, false);
    }
    mLoadingFinished = true;
}

// Count 0 always gives the logo; 1 gives "splash", higher counts give "splash2". When the image is
// missing, null is returned and the unique_ptr deletes the screen.
Widget* GameApp::CreateStartupScreen(int count)
{
    if (count == 0)
        return new LogoScreen();
    auto splash = std::make_unique<DistributorScreen>(count == 1 ? "splash" : "splash2");
    return splash->HasImage() ? splash.release() : nullptr;
}

void GameApp::ShowSplash()
{
    // Example with both splash images missing: count 1 gives null and recurses, count 2 gives null
    // and recurses, and count 3 creates the first screen.
    ++mSplashCount;
    if (mSplashCount <= 2)
    {
        if (Widget* screen = CreateStartupScreen(mSplashCount))
            AddDialog(screen);
        else
            ShowSplash();
        return;
    }
    // The start-up screens are done: what only they needed goes.
    Assets::ReleaseIntroAssets(this);
    mLoaderScreen = CreateFirstScreen();
    if (mLoaderScreen)
    {
        AddDialog(mLoaderScreen);
        if (mLoadingFinished)
            NotifyLoaderScreen(mLoaderScreen, true);
    }
}

void GameApp::ClearLoader()
{
    mLoaderScreen = nullptr;
}

void GameApp::AdvanceLoadingProgress()
{
    // Also called through the font and animation callbacks on the loading thread.
    ++mLoading.stepsDone;
    if (mLoaderScreen)
        NotifyLoaderScreen(mLoaderScreen, false);
}

void GameApp::UpdateOnce()
{
    if (mSoundPlayer)
        mSoundPlayer->Update();
    QuibAppBase::UpdateOnce();
}

void GameApp::PauseMusic()
{
    if (mMusicInterface)
        mMusicInterface->PauseAllMusic();
}

void GameApp::ResumeMusic()
{
    if (mMusicInterface)
        mMusicInterface->ResumeAllMusic();
}

void GameApp::HandleTypedCode(const std::wstring& code)
{
    // One code turns off saving at exit and shuts down; the other constructs a Constants, as
    // loading does.
    if (code == L"gadvorni")
    {
        mSaveAtExit = false;
        Shutdown();
    }
    else if (code == L"pexlutra")
        Constants constants;
}

std::wstring GameApp::GetNamedValue(const std::wstring& name)
{
    if (name == L"support-shader")
        return GetShaderProgram("multiply") != nullptr ? L"1" : L"0";
    if (name == L"mouse-x" && mWidgetManager)
        return std::to_wstring(mWidgetManager->lastMouseX);
    if (name == L"mouse-y" && mWidgetManager)
        return std::to_wstring(mWidgetManager->lastMouseY);
    if (name == L"debug" || name == L"mac")
        return L"0";
    // Unknown names give an empty string.
    return std::wstring();
}

void GameApp::PlaySample(int id, int repeatWindow)
{
    if (mSoundPlayer)
        mSoundPlayer->PlaySample(id, repeatWindow);
}

void GameApp::StartLoopSound(int id)
{
    if (mSoundPlayer)
        mSoundPlayer->StartLoop(id);
}

void GameApp::StopLoopSound(int id)
{
    if (mSoundPlayer)
        mSoundPlayer->StopLoop(id);
}

void GameApp::StopAllLoopSounds()
{
    if (mSoundPlayer)
        mSoundPlayer->StopAllLoops();
}

void GameApp::ChangeMusic(int track)
{
    if (!mMusicInterface)
        return;
    // Every track fades out before the new track fades in.
    mMusicInterface->FadeOutAll(true, 0.004);
    mMusicInterface->FadeIn(track, -1, 0.002, false);
}

void GameApp::PlayVoice(int id)
{
    if (mVoiceChannel)
        mVoiceChannel->PlayMusic(id, 0, true);
}

void GameApp::ApplyVoiceVolume()
{
    if (mVoiceChannel)
        mVoiceChannel->SetVolume(IsMuted() ? 0.0 : mVoiceVolume);
}

void GameApp::Mute(bool automatic)
{
    QuibAppBase::Mute(automatic);
    ApplyVoiceVolume();
    if (mVoiceChannel)
        mVoiceChannel->PauseAllMusic();
}

void GameApp::Unmute(bool automatic)
{
    QuibAppBase::Unmute(automatic);
    ApplyVoiceVolume();
    if (mVoiceChannel)
        mVoiceChannel->ResumeAllMusic();
}

void GameApp::LostFocusHook()
{
    QuibAppBase::LostFocusHook();
    if (mPreviewWindow != 0 || !mPauseWhenInactive)
        return;
    // Each focus loss adds one pause and each gain removes one, never going below zero; the board
    // stays paused while the count is above zero. Nothing changes in a preview window or when
    // pausing on inactivity is off.
    ++mPauseCount;
    SetCursor(CURSOR_POINTER);
    ApplyPause();
}

void GameApp::GotFocusHook()
{
    QuibAppBase::GotFocusHook();
    if (mPreviewWindow != 0 || !mPauseWhenInactive)
        return;
    if (mPauseCount > 0)
        --mPauseCount;
    ApplyPause();
}

void GameApp::ApplyPause()
{
    if (mBoard)
        mBoard->SetPaused(mPauseCount > 0);
    // The current menu takes the mouse again only with the focus back.
    if (MenuHost* menus = GetMenuHost())
        if (Menu* current = menus->GetCurrentMenu())
            current->SetCurrent(mPauseCount == 0);
}

void GameApp::SaveSettings()
{
    // One write of the settings file, so that its backup is the file as it was before this save.
    GetSettingsStore().BeginBatch();
    QuibAppBase::SaveSettings();
    // Stored as a rounded percentage: 0.755 gives 75.5 + 0.5, which truncates to 76.
    if (!mScreenSaver && !mRegKey.empty())
        SetRegInteger("VoiceVolume", static_cast<int32_t>(mVoiceVolume * 100.0 + 0.5));
    if (!GetSettingsStore().EndBatch())
        DebugOutput("The settings could not be saved.\n");
}

void GameApp::LoadSettings()
{
    QuibAppBase::LoadSettings();
    int32_t value = 0;
    if (!mRegKey.empty() && RegistryReadInteger("VoiceVolume", value))
        mVoiceVolume = value / 100.0;
}

void GameApp::AfterDeviceInit()
{
    QuibAppBase::AfterDeviceInit();
    // The programs of the composited draw modes, made anew for every device and put into the
    // drawing context's table, through which widgets in those modes draw.
    ReleaseBlendPrograms();
    static const std::pair<int32_t, const char*> kBlendPrograms[] = {
        {DRAWMODE_MULTIPLY, "multiply"}, {DRAWMODE_OVERLAY, "overlay"}, {DRAWMODE_SOFTLIGHT, "softlight"}};
    for (const auto& [mode, name] : kBlendPrograms)
    {
        std::unique_ptr<ShaderProgram>& program = mBlendPrograms[mode];
        // The unique_ptr owns the program; a null result leaves that mode without a program.
        program.reset(GetShaderProgram(name));
        Graphics::SetCompositeProgram(mode, program.get());
    }
}

void GameApp::ReleaseBlendPrograms()
{
    for (const auto& entry : mBlendPrograms)
        Graphics::SetCompositeProgram(entry.first, nullptr);
    mBlendPrograms.clear();
}

Font* GameApp::GetFont(const std::wstring& name)
{
    return Fonts::Find(name);
}

std::unique_ptr<Image> GameApp::LoadAssetImage(const std::string& path, const ImageAttributes& attributes)
{
    std::unique_ptr<ImageData> data = LoadImageFile(path, true);
    if (!data || data->GetBits() == nullptr)
        return nullptr;
    auto image = std::make_unique<Image>();
    image->SetBits(data->GetBits(), data->GetWidth(), data->GetHeight(), attributes.premultiply);
    // Columns and rows are at least 1 when the attributes leave them unset.
    image->mColumns = attributes.cols > 0 ? attributes.cols : 1;
    image->mRows = attributes.rows > 0 ? attributes.rows : 1;
    image->mFlags |= attributes.Flags();
    if (attributes.HasCelRect())
    {
        // The offset and frame size apply only when the attributes define a cel rectangle.
        image->mOffsetSet = 1;
        image->mOffsetX = float(attributes.offsetX);
        image->mOffsetY = float(attributes.offsetY);
        image->mFrameWidth = attributes.celWidth;
        image->mFrameHeight = attributes.celHeight;
    }
    return image;
}

bool GameApp::LoadAssetSound(int id, const std::string& path)
{
    // False when there is no sound manager, as for the voice and music loaders below.
    return mSoundManager && mSoundManager->LoadSound(id, path);
}

void GameApp::ReleaseAssetSound(int id)
{
    if (mSoundManager)
        mSoundManager->ReleaseSound(id);
}

bool GameApp::LoadAssetVoice(int id, const std::string& fileName)
{
    return mVoiceChannel && mVoiceChannel->LoadMusic(id, fileName);
}

void GameApp::ReleaseAssetVoice(int id)
{
    if (mVoiceChannel)
        mVoiceChannel->UnloadMusic(id);
}

bool GameApp::LoadAssetMusic(int id, const std::string& fileName)
{
    return mMusicInterface && mMusicInterface->LoadMusic(id, fileName);
}
