#pragma once
// The application object: one per process, reached through gQuibApp. It owns the main window,
// the widget manager, the device wrapper, the sound manager, the music interface and the resource
// archive; it keeps the settings, runs the main loop with fixed 10 ms update steps, catch-up and
// pacing, queues window input and hands it to the widget tree one message per loop pass, and
// offers message boxes, screenshots and the other application services.
//
// The application's own sources: QuibAppBase.cpp (construction, start-up, shut-down, dialogs),
// QuibAppBaseLoop.cpp (run, main loop, frame timing, deferred deletes), QuibAppBaseInput.cpp
// (window input and its queue), QuibAppBaseSettings.cpp (settings, command line),
// QuibAppBaseDisplay.cpp (window, display modes, cursors), QuibAppBaseServices.cpp (volumes,
// messages, screenshots, debug keys and output).
#include "framework/app/InputQueue.h"
#include "framework/app/RunDriver.h"
#include "framework/app/ScreenSaverFilter.h"
#include "graphics/D3DHost.h"
#include "platform/files/SettingsStore.h"
#include "platform/system/HeapReserve.h"
#include "platform/system/InstanceLock.h"
#include "platform/window/InputRecord.h"
#include "platform/window/Window.h"
#include "ui/widgets/WidgetHost.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <memory>
#include <mutex>
#include <set>
#include <string>
#include <thread>
#include <vector>

class D3DInterface;
class Font;
class Image;
class MusicInterface;
class PakInterface;
class SoundManager;
class Widget;
class WidgetManager;

class QuibAppBase : public WidgetHost, public D3DHost
{
  public:
    // Where a pass of the main loop stands: it takes the window's input, then waits until an
    // update is owed, then catches up and moves the smooth motion on, then draws; a drawn frame
    // sends the next pass back to the input.
    enum class LoopState
    {
        HandleInput,
        Update,
        CatchUp,
        FrameDone,
    };
    // The developer's frame stepping (F10): running freely, one frame to show, or held.
    enum class StepMode
    {
        Run,
        StepOnce,
        Held,
    };

    QuibAppBase();
    ~QuibAppBase() override;
    QuibAppBase(const QuibAppBase&) = delete;
    QuibAppBase& operator=(const QuibAppBase&) = delete;

    // The command line of the process (before Initialize).
    void SetCommandLine(int argc, char** argv);

    virtual void KeyDown(int key);
    virtual bool RunFrame(bool allowSleep);
    virtual void UpdateOnce();
    virtual bool UpdateTick();
    // The fractional update: ticks is the number of update ticks the displayed frame covers.
    virtual void UpdateSmooth(float ticks);
    virtual void CreateMainWindow();
    virtual void ApplyCursor();
    virtual void OnLoadingDone();
    virtual void OnInitialized() {}
    virtual void OnShutdown() {}
    virtual void OnMainLoopDone() {}
    virtual void LoadingThreadProc() {}
    virtual void SaveSettings();
    virtual void LoadSettings();
    virtual void OnWindowClassesReady() {}
    virtual void UrlOpenFailed();
    virtual void UrlOpenSucceeded();
    virtual bool OpenUrl(const std::string& url, bool shutDownWhenOpened);
    virtual std::string GetProductVersion(const std::string& path);
    virtual void HideApp();
    virtual std::string GetCrashInfoText();
    // Hands GetCrashInfoText to the crash handler, which adds it to a report; the main loop
    // refreshes it once a second.
    void PublishCrashInfo();
    virtual void Shutdown();
    virtual void ReadCommandLine();
    virtual void SplitCommandLine(const std::string& text);
    virtual void ApplyCommandOption(const std::string& name, const std::string& value);
    virtual void ActivateWindow();
    virtual void RequestClose();
    virtual void Run();
    virtual void Initialize();
    virtual void BeforeDeviceInit() {}
    virtual void AfterDeviceInit() {}
    virtual bool ChangeDirectoryHook(const std::string&) { return false; }
    virtual void PlaySample(int id, int pan);
    virtual void PlaySample(int id);
    virtual double GetMasterVolume();
    virtual double GetMusicVolume();
    virtual double GetSfxVolume();
    virtual bool IsMuted();
    virtual void SetMasterVolume(double volume);
    virtual void SetMusicVolume(double volume);
    virtual void SetSfxVolume(double volume);
    virtual void Mute(bool automatic);
    virtual void Unmute(bool automatic);
    virtual int GetMouseSpeed();
    virtual void SetMouseSpeed(int speed);
    // The system pointer speed is never changed on this platform: a no-op.
    virtual void ApplyMouseSpeed(bool restoreSystem);
    virtual double GetLoadingThreadProgress();
    virtual Image* GetImage(const std::string& path);
    virtual void SwitchScreenMode(bool windowed, bool force);
    virtual void ReapplyScreenMode();
    virtual Widget* GetDialog(int id);
    virtual void AddDialog(Widget* widget);
    virtual void AddDialog(int id, Widget* widget);
    virtual bool RemoveDialog(Widget* widget);
    virtual bool RemoveDialog(int id);
    virtual bool KillDialog(int id, bool removeWidget, bool deleteWidget);
    virtual int GetDialogCount();
    virtual void ModalOpened() {}
    virtual void ModalClosed() {}
    virtual void GotFocusHook();
    virtual void LostFocusHook();
    virtual bool HandleSysChar(int ch);
    virtual bool DebugKeyDown(int key);
    virtual void CloseHook() {}
    virtual std::string GetGameInfoText() { return std::string(); }
    virtual bool HandleAppMessage(const platform::InputRecord&) { return false; }
    virtual bool DrawFrame();
    virtual void PresentFrame();
    virtual void MainLoop();
    virtual bool LoopStep(bool* updated);
    virtual bool LoopUntilUpdated();
    virtual bool IsEnabledWindow() { return !mWindowDisabled; }

    // Window input: what the window procedure does with one record (immediate handling or
    // queuing) and the handling of the first queued record (true while more remain).
    void MainWindowProc(const platform::InputRecord& record);
    bool ProcessQueuedInput();
    void ReevaluateFocus();
    void ResetTimeOwed();

    // Work for the main thread: run at once there, else queued and run at the main loop's next
    // pass (and after the loading thread ended). Other threads hand over what touches the window,
    // the cursors, the loop's timing or the sound volumes this way.
    void RunOnMainThread(std::function<void()> task);
    void RunMainThreadTasks();
    bool IsMainThread() const;

    // Services.
    int MsgBox(const std::string& text, const std::string& caption);
    void Popup(const std::string& text);
    void FatalErrorBox(const std::wstring& text);
    // An error after which the program goes on: the same box as FatalErrorBox's, captioned "Error".
    void ErrorBox(const std::wstring& text);
    void AppendErrorLog(const std::string& text);
    void CopyTextToClipboard(const std::string& text);
    std::string PasteTextFromClipboard();
    void SaveScreenshot();
    std::string VideoStatsText();
    void AddImage(Image* image) override;
    void RemoveImage(Image* image) override;
    // A new image of the same size holding a copy of the pixels.
    Image* CopyImage(Image* image);
    void DumpImageList();
    std::string GetDesktopFolder();
    void SetCursorImage(int kind, Image* image);
    // A widget drawn by the device in place of the cursor (none: back to the cursor images).
    void SetCursorWidget(Widget* widget);
    void SetCustomCursors(bool on);
    // The next free number N of "imageN.png" in a screenshot folder (1 when there is none).
    static int NextScreenshotNumber(const std::string& folder);
    void SafeDeleteWidget(Widget* widget) override;
    void ProcessDeferredDeletes();

    // Settings store access (values below the registry key; "Sub\Name" goes to a sub-key).
    bool SetRegValue(const std::string& name, const platform::SettingValue& value);
    bool SetRegInteger(const std::string& name, int32_t value);
    bool SetRegBool(const std::string& name, bool flag);
    bool RegistryWriteString(const std::string& name, const std::string& text);
    bool GetRegValue(const std::string& name, platform::SettingValue& out);
    bool RegistryReadInteger(const std::string& name, int32_t& out);
    platform::SettingsStore& GetSettingsStore() { return mSettings; }

    // WidgetHost.
    void SetCursor(int kind) override;
    int GetCursor() override { return mCursorKind; }
    int GetWidth() override { return mWindow.width; }
    int GetHeight() override { return mWindow.height; }
    void SetClipboardText(const std::wstring& text) override;
    std::wstring GetClipboardText() override;
    // A real window keeps the caret for input methods; a headless run has none.
    bool HasSystemCaret() override;
    void SetSystemCaretPos(int x, int y) override;
    // D3DHost.
    int GetWidth() const override { return mWindow.width; }
    int GetHeight() const override { return mWindow.height; }
    void SetRefreshRateFallback(bool on) override { mTiming.vsyncBroken = mTiming.vsyncBroken || on; }
    bool IsMinimized() const override { return mMinimized; }
    void SetRuntimeError(const std::string& text) override;
    void SetDrawRects(const Rect& draw, const Rect& dest) override;
    // The hotspots "config.xml" lists for cursor images by name.
    bool GetCursorHotspot(const std::string& imageName, int* x, int* y) const override;
    void DebugOutput(const std::string& text) override;

    // Identity.
    std::string mCompanyName;
    std::string mProductName = "Product";
    std::wstring mTitle = L"QuibApp";
    std::string mRegKey;
    static constexpr const char* kRegRoot = "SOFTWARE\\";
    std::string mRegRoot = kRegRoot;
    std::string mStartDir;
    std::string mProgramPath;
    std::string mProductVersion;
    int32_t mDataVersion = 0;

    // Window and display: the game's size, where the window goes, the mode the player chose
    // (windowed) and the one in force (isWindowed).
    struct WindowSettings
    {
        int32_t preferredX = -1, preferredY = -1;
        int32_t width = 640, height = 480;
        bool stretchFullscreen = false;
        bool windowed = true;
        bool isWindowed = true;
        bool windowedImpossible = false;
        bool fullscreenFailed = false;
        bool maximizeBox = true;
    };
    WindowSettings mWindow;
    std::unique_ptr<platform::Window> mMainWindow;
    std::unique_ptr<D3DInterface> mD3D;
    std::unique_ptr<WidgetManager> mWidgetManager;
    std::unique_ptr<SoundManager> mSoundManager;
    std::unique_ptr<MusicInterface> mMusicInterface;
    std::unique_ptr<PakInterface> mPakInterface;

    // Sound: the volumes the player chose and the mutes in force (automatic ones come from losing
    // the focus).
    struct SoundSettings
    {
        double musicVolume = 0.85, sfxVolume = 0.85;
        int32_t muteCount = 0, autoMuteCount = 0;
        bool muteOnLostFocus = true;
    };
    SoundSettings mSound;

    // Settings and start-up.
    int32_t mMouseSpeed = 0;
    int32_t mSystemMouseSpeed = 10;
    bool mCmdLineParsed = false;
    bool mOnlyAllowOneCopy = true;
    bool mReadFromRegistry = false;
    bool mLastShutdownWasGraceful = true;
    bool mScreenSaver = false;
    int64_t mPreviewWindow = 0;
    bool mCustomCursors = false;
    bool mWaitForVSync = false;
    bool mInitialized = false;
    uint32_t mTimeLoaded = 0;
    uint32_t mCrashInfoTime = 0; // when the crash-information text was last published
    uint32_t mRandSeed = 0;
    int mExitCode = 0;

    // State flags (written and read on the main thread unless atomic).
    bool mActive = true;
    bool mMinimized = false;
    bool mHasFocus = true;
    bool mWindowDisabled = false;
    bool mCtrlDown = false, mAltDown = false;
    bool mMouseIn = false;
    bool mClosing = false;
    bool mIgnoreInput = false;
    bool mHidden = false;
    bool mDebugKeysEnabled = false;
    // Set while a loader thread of a screen (the loading screen) fills the asset tables.
    std::atomic<bool> mLoaderRunning{false};
    std::atomic<bool> mShutdown{false};
    std::atomic<bool> mLeaveLoop{false};
    std::atomic<bool> mShutdownRequested{false};
    std::thread::id mMainThreadId;

    // Main loop timing: fixed update steps of frameTime ms, the time owed to the updates, the
    // fraction of an update each displayed frame adds, and the check that the display's retrace
    // really paces the frames.
    struct Timing
    {
        int32_t frameTime = 10;
        int32_t refreshRate = 100;
        double updateMultiplier = 1.0;
        double timeOwed = 0.0;
        uint32_t lastOwedSample = 0;
        bool haveOwedSample = false; // the clock may legitimately read 0
        double updateFraction = 0.0;
        int32_t updatePasses = 0;
        int32_t ticksSinceSmooth = 0;
        bool vsyncBroken = false;
        int32_t vsyncCheckUpdates = 0, vsyncCheckStrikes = 0;
        uint32_t vsyncCheckTime = 0;
        uint32_t lastPresentTime = 0;
        uint32_t nextDrawAllowed = 0;
    };
    Timing mTiming;

    // Main loop state.
    LoopState mLoopState = LoopState::HandleInput;
    int32_t mLoopDepth = 0;
    bool mUpdatedSinceDraw = true;
    bool mFrameNotDrawn = false;
    StepMode mStepMode = StepMode::Run;
    bool mDrawing = false;
    bool mForceRedraw = false;
    bool mRunning = false;
    bool mIdle = false;
    bool mDeviceLost = false;
    uint32_t mLastDeviceRetry = 0; // a lost device in a window is set up again once a second at most
    uint32_t mRunStartTime = 0;
    uint32_t mLastInputTime = 0, mLastTimerTime = 0, mTimerRunStart = 0;

    // Loading: the thread that loads the resources while the main loop shows the progress.
    struct Loading
    {
        std::atomic<bool> threadStarted{false};
        std::atomic<bool> threadDone{false};
        bool doneHandled = false;      // the main loop has seen the end (OnLoadingDone ran)
        bool mainThreadRaised = false; // the main loop gives way to the loading thread meanwhile
        bool useThread = true;
        std::atomic<int32_t> stepsTotal{0}, stepsDone{0};
        // Heap taken by the main thread and touched by the loading thread before it loads, so the
        // screens' buffers find warm memory (platform/system/HeapReserve.h).
        platform::HeapReserve heapReserve;
        std::thread thread;
    };
    Loading mLoading;

    std::list<std::pair<int32_t, Widget*>> mDeferredDeletes;
    // Statistics.
    int32_t mSleepCount = 0, mUpdateCount = 0, mDrawCount = 0, mDrawTime = 0, mPresentTime = 0;
    int32_t mDirtyUpdates = 0, mPresentCount = 0;

    // Input.
    InputQueue mInputQueue;
    ScreenSaverFilter mScreenSaverFilter;
    bool mWindowMinimizedFlag = false; // WM_SIZE said minimised; cleared by CreateMainWindow

    // Cursors.
    int32_t mCursorKind = 0;
    Image* mCursorImages[13] = {};
    bool mCursorDrawnByDevice = false;

    // URL.
    std::string mPendingUrl;
    uint32_t mUrlTime = 0;
    bool mUrlPending = false;
    bool mShutdownOnUrl = false;

    // Debug.
    bool mOverlayShown = false;
    int32_t mOverlayKind = 0;
    // The overlay's frame counter, the rate shown, when the count began, and a restart request.
    int32_t mOverlayFrames = 0;
    int32_t mOverlayRate = 0;
    uint32_t mOverlayStart = 0;
    bool mOverlayReset = true;

    // Dialogs.
    std::map<int, Widget*> mDialogMap;
    std::list<Widget*> mDialogList;

    // Live images.
    std::recursive_mutex mAppLock;
    std::set<Image*> mImages;

    // Run options, the input script and screenshots of this build.
    RunDriver mRunDriver;

  protected:
    // Writes the data version to "version.txt" in the application-data folder.
    void WriteVersionFile();
    // Ends the process at once after start-up failed or a second instance was found.
    [[noreturn]] virtual void ExitProcess(int code);

  private:
    bool SetUpDevice();
    // The input script's events due now, appended to records; its points are in the draw buffer
    // (game coordinates) and are moved to where they lie in the window.
    void TakeScriptInput(std::vector<platform::InputRecord>& records);
    // The overlay image is prepared before the tree draws and drawn over it afterwards.
    void PrepareOverlay();
    void DrawOverlay();
    // The error box on the main thread (FatalErrorBox and ErrorBox take any thread there).
    void ShowErrorBox(const std::string& caption, const std::wstring& text);
    void ShowErrorBoxOnMainThread(const std::string& caption, const std::wstring& text);
    // The window procedure's work on one record, after the screensaver filter.
    void HandleWindowRecord(const platform::InputRecord& record);
    // Whether the windowed game still fits the screen (width and height below the screen's).
    virtual bool WindowFitsScreen();
    std::string RegKeyFor(const std::string& name, std::string& valueName) const;
    void ReadVersionFile();
    // Adds the time since the last sample to the time owed (at most 200 ms).
    void AccumulateTimeOwed(uint32_t now);

    std::vector<std::string> mArgs;
    platform::SettingsStore mSettings;
    platform::InstanceLock mInstanceLock;
    std::string mDesktopFolder;
    int mLastSetUpResult = 0;
    bool mErrorLogStarted = false;
    std::mutex mMainThreadTasksLock;
    std::vector<std::function<void()>> mMainThreadTasks;
    std::unique_ptr<Image> mOverlayImage;
    std::unique_ptr<Font> mOverlayFont;
    std::unique_ptr<D3DCursorWidget> mCursorWidget;
};

// The one application object, or none.
extern QuibAppBase* gQuibApp;
