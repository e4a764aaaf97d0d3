// The main window with its device, windowed and full-screen modes, window placement, the pointer
// speed and the cursors.
#include "framework/app/QuibAppBase.h"

#include "audio/SoundManager.h"
#include "framework/app/ConfigStats.h"
#include "framework/app/WindowPlacement.h"
#include "framework/core/StringHelpers.h"
#include "graphics/D3DInterface.h"
#include "graphics/Graphics.h"
#include "platform/device/SoftwareDevice.h"
#include "platform/system/Clock.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetManager.h"

namespace
{
// This holds the last text passed to SetRuntimeError, which CreateMainWindow appends to its
// device-failure message.
std::string mRuntimeErrorText;

// A widget of the tree drawn by the device in place of the cursor, at the pointer plus the
// widget's own position.
class WidgetCursor : public D3DCursorWidget
{
  public:
    // The wrapper stores the widget pointer only, so the widget must stay alive as long as the
    // wrapper does.
    explicit WidgetCursor(Widget* widget) : mWidget(widget) {}
    void SetVisible(bool visible) override { mWidget->SetVisible(visible); }
    // The position reported is the widget's own x,y, which the device adds to the pointer
    // position.
    float GetCursorX() const override { return mWidget->x; }
    float GetCursorY() const override { return mWidget->y; }
    void DrawCursor(Image* target, float x, float y) override
    {
        Graphics g(target);
        g.Translate(x, y);
        const Rect area = DrawnArea();
        // Clipping to DrawnArea keeps the widget from drawing outside the rectangle whose pixels
        // the device saves.
        g.ClipRect(area.x, area.y, area.width, area.height);
        mWidget->Draw(&g);
    }
    // Its own rectangle, as a clipping widget of the tree draws: the device keeps only the frame's
    // pixels there to take the cursor off again.
    Rect DrawnArea() const override { return Rect{0, 0, mWidget->width, mWidget->height}; }

  private:
    Widget* mWidget;
};
} // namespace

bool QuibAppBase::GetCursorHotspot(const std::string& imageName, int* x, int* y) const
{
    // The name is widened for the lookup. On a miss, x and y are left untouched and false is
    // returned.
    const std::optional<std::pair<int, int>> hotspot = CursorHotSpots().Find(StringToWString(imageName));
    if (!hotspot)
        return false;
    *x = hotspot->first;
    *y = hotspot->second;
    return true;
}

void QuibAppBase::SetRuntimeError(const std::string& text)
{
    // The text is kept in memory for the fatal-error message and also written to the registry.
    mRuntimeErrorText = text;
    RegistryWriteString("Test3D\\RuntimeError", text);
}

void QuibAppBase::SetDrawRects(const Rect& draw, const Rect& dest)
{
    // Window points (inside the shown rectangle) map back onto the draw buffer.
    mWidgetManager->SetMouseRects(dest, draw);
}

// SetUpDevice publishes an adapter description before BeforeDeviceInit and Init run. It holds a
// single mode: either the window's own size at 100 Hz when there is no display, or the current
// display mode.
bool QuibAppBase::SetUpDevice()
{
    const bool headless = !mMainWindow || mMainWindow->IsHeadless();
    platform::AdapterDescription adapter = platform::GetAdapterDescription();
    if (headless)
    {
        // No display: a desktop of the virtual screen's size at 100 Hz, one update per frame.
        adapter.desktopWidth = mWindow.width;
        adapter.desktopHeight = mWindow.height;
        adapter.refreshRate = 100;
        adapter.displayModeReadable = true;
        adapter.modes = {{mWindow.width, mWindow.height, 100, platform::FMT_X8R8G8B8}};
    }
    else
    {
        const platform::DisplayInfo display = platform::GetDisplayInfo();
        adapter.desktopWidth = display.screen.width;
        adapter.desktopHeight = display.screen.height;
        adapter.refreshRate = display.refreshRate;
        // The display mode counts as readable only when the platform reported a positive refresh
        // rate.
        adapter.displayModeReadable = display.refreshRate > 0;
        adapter.modes = {
            {display.screen.width, display.screen.height, display.refreshRate, platform::FMT_X8R8G8B8}};
    }
    platform::SetAdapterDescription(adapter);

    BeforeDeviceInit();
    const int result = mD3D->Init(mMainWindow.get(), mWindow.isWindowed, mWindow.stretchFullscreen);
    // The refresh rate is copied even when Init fails.
    mTiming.refreshRate = mD3D->mRefreshRate;
    if (result == RESULT_OK)
    {
        AfterDeviceInit();
        // Only on success does the widget manager get a screen image again; CreateMainWindow
        // cleared it beforehand.
        mWidgetManager->screenImage = mD3D->GetScreenImage();
        mWidgetManager->MarkAllDirty();
    }
    // CreateMainWindow reads this result to choose a fallback.
    mLastSetUpResult = result;
    return result == RESULT_OK;
}

void QuibAppBase::CreateMainWindow()
{
    // Any existing device is cleaned up before the mode changes. The widget manager has no screen
    // image until SetUpDevice succeeds.
    if (mD3D != nullptr)
        mD3D->Cleanup();
    mWidgetManager->screenImage = nullptr;

    if (!mMainWindow)
    {
        // The window is created only once; later calls reconfigure the same window. If creation
        // fails, the process exits.
        mMainWindow = platform::CreateMainWindow(WStringToUtf8(mTitle), mWindow.width, mWindow.height, false);
        if (!mMainWindow)
        {
            FatalErrorBox(L"Failed to create the main window.");
            ExitProcess(1);
        }
        // The window appears under the pointer, which reports where it rests: that is no move
        // that ends a screensaver.
        if (mScreenSaver)
        {
            int32_t x = 0, y = 0;
            mMainWindow->GetPointerPosition(x, y);
            mScreenSaverFilter.RememberPointer(x, y);
        }
    }
    const bool headless = mMainWindow->IsHeadless();
    if (mWindow.windowed || headless)
    {
        mMainWindow->SetFullscreen(false);
        mMainWindow->SetClientSize(mWindow.width, mWindow.height);
        int32_t top = 0, left = 0, bottom = 0, right = 0;
        mMainWindow->GetFrameSize(top, left, bottom, right);
        int32_t x = 0, y = 0;
        // Placement uses the outer size, which is the client size plus the frame. For example, an
        // 800x600 client with frame sizes 30/8/8/8 gives 816x638 to fit in the work area.
        ComputeWindowPosition(platform::GetDisplayInfo().workArea, mWindow.width + left + right,
                              mWindow.height + top + bottom, mWindow.preferredX, mWindow.preferredY, x, y);
        mMainWindow->SetPosition(x, y);
        // Without a display there is no full screen: the frames are kept as they are drawn.
        mWindow.isWindowed = true;
    }
    else
    {
        mMainWindow->SetFullscreen(true);
        mWindow.isWindowed = false;
    }
    // The D3DInterface is created once and kept across mode switches.
    if (mD3D == nullptr)
        mD3D = std::make_unique<D3DInterface>(this);

    if (!SetUpDevice())
    {
        const int result = mLastSetUpResult;
        // A windowed colour-depth failure marks windowed mode impossible and retries in full
        // screen. If full screen has already failed as well, the only option left is to ask the
        // user and exit. SwitchScreenMode re-enters CreateMainWindow, and these flags keep the
        // retries from cycling.
        if (mWindow.windowed && result == RESULT_INVALID_COLORDEPTH)
        {
            if (mWindow.fullscreenFailed)
            {
                Popup("Please set your desktop color depth to 16 bit.");
                ExitProcess(1);
            }
            mWindow.windowedImpossible = true;
            SwitchScreenMode(false, false);
            return;
        }
        // A full-screen failure to take exclusive mode or change the display is recorded, and the
        // call retries windowed.
        if (!mWindow.windowed && (result == RESULT_EXCLUSIVE_FAIL || result == RESULT_DISPCHANGE_FAIL))
        {
            mWindow.fullscreenFailed = true;
            SwitchScreenMode(true, false);
            return;
        }
        FatalErrorBox(StringToWString(std::string("Failed to initialize Direct3D: ") +
                                      D3DInterface::GetResultName(result) + " " + mRuntimeErrorText));
        ExitProcess(1);
    }

    // A successful set-up clears both minimized states and undoes any mute that focus loss made.
    mWindowMinimizedFlag = false;
    if (mMinimized)
    {
        if (mSound.muteOnLostFocus && mSound.autoMuteCount > 0)
            Unmute(true);
        mMinimized = false;
    }
    ReevaluateFocus();
    mWidgetManager->MarkAllDirty();

    // Zero means the speed has not been chosen yet, so this runs only once. In full screen the
    // system speed is scaled by the ratio of displayed width to buffer width; for example, an
    // 800-wide buffer shown 1600 wide gives a ratio of 2.
    if (mMouseSpeed == 0)
    {
        const double ratio = mWindow.width > 0 ? double(mD3D->mDestRect.width) / double(mWindow.width) : 1.0;
        mMouseSpeed = mWindow.isWindowed ? mSystemMouseSpeed : ScaledMouseSpeed(mSystemMouseSpeed, ratio);
    }
    ApplyMouseSpeed(false);
}

void QuibAppBase::SwitchScreenMode(bool windowed, bool force)
{
    // Once windowed mode is impossible, every request is turned into full screen.
    if (mWindow.windowedImpossible)
        windowed = false;
    // A request for the current mode does nothing unless force is set, which ReapplyScreenMode
    // uses to rebuild in place.
    if (windowed == mWindow.windowed && !force)
        return;
    mWindow.windowed = windowed;
    CreateMainWindow();
    if (mMainWindow)
    {
        mMainWindow->Show();
        // The window is shown but not raised while a URL open is pending.
        if (!mUrlPending)
            mMainWindow->Raise();
    }
    if (mSoundManager != nullptr)
        mSoundManager->SetCooperativeLevel(nullptr, mWindow.windowed);
    // The run start time restarts after every mode switch.
    mRunStartTime = platform::GetTickCount();
}

void QuibAppBase::ReapplyScreenMode()
{
    SwitchScreenMode(mWindow.windowed, true);
}

int QuibAppBase::GetMouseSpeed()
{
    return mMouseSpeed;
}

void QuibAppBase::SetMouseSpeed(int speed)
{
    mMouseSpeed = speed;
    ApplyMouseSpeed(false);
}

void QuibAppBase::ApplyMouseSpeed(bool)
{
    // The desktop's pointer speed belongs to the user: this program never changes it.
}

void QuibAppBase::ApplyCursor()
{
    if (mD3D == nullptr)
        return;
    // The table maps cursor kinds 0 to 12 to system cursors; kind 11 maps to no cursor.
    static const platform::SystemCursor kSystem[13] = {
        platform::SystemCursor::Arrow,    platform::SystemCursor::Hand,   platform::SystemCursor::Dragging,
        platform::SystemCursor::IBeam,    platform::SystemCursor::No,     platform::SystemCursor::SizeAll,
        platform::SystemCursor::SizeNESW, platform::SystemCursor::SizeNS, platform::SystemCursor::SizeNWSE,
        platform::SystemCursor::SizeWE,   platform::SystemCursor::Arrow,  platform::SystemCursor::None,
        platform::SystemCursor::Arrow,
    };
    const bool wasDrawn = mCursorDrawnByDevice;
    // With the app hidden or the pointer outside, a plain arrow is shown. A redraw is forced only
    // if the device had been drawing a cursor, so that it leaves the frame.
    if (mHidden || !mMouseIn)
    {
        platform::SetSystemCursor(platform::SystemCursor::Arrow);
        mD3D->SetCursorImage(nullptr, nullptr);
        mCursorDrawnByDevice = false;
        mForceRedraw = mForceRedraw || wasDrawn;
        return;
    }
    // Any kind outside 0 to 12 falls back to kind 0.
    const int kind = (mCursorKind >= 0 && mCursorKind <= 12) ? mCursorKind : 0;
    Image* image = mCursorImages[kind];
    // An image is used only when custom cursors are on, except for kind 12, which uses its image
    // whenever one is set.
    if (image != nullptr && (mCustomCursors || kind == 12))
    {
        bool software = true;
        mD3D->SetCursorImage(image, &software);
        // A drawn cursor hides the system one; a listed cursor is the window system's own, set by
        // the device.
        if (software)
            platform::SetSystemCursor(platform::SystemCursor::None);
        mCursorDrawnByDevice = true;
        mForceRedraw = true;
        return;
    }
    mD3D->SetCursorImage(nullptr, nullptr);
    platform::SetSystemCursor(kSystem[kind]);
    mCursorDrawnByDevice = false;
    mForceRedraw = mForceRedraw || wasDrawn;
}

void QuibAppBase::SetCursor(int kind)
{
    // A screensaver always uses kind 0 in a preview window and kind 11, which shows no cursor,
    // otherwise.
    if (mScreenSaver)
        kind = mPreviewWindow != 0 ? 0 : 11;
    mCursorKind = kind;
    ApplyCursor();
}

void QuibAppBase::SetCustomCursors(bool on)
{
    mCustomCursors = on;
    ApplyCursor();
}

void QuibAppBase::SetCursorImage(int kind, Image* image)
{
    // Out-of-range kinds are ignored and leave the stored images unchanged.
    if (kind < 0 || kind > 12)
        return;
    mCursorImages[kind] = image;
    ApplyCursor();
}

void QuibAppBase::SetCursorWidget(Widget* widget)
{
    if (mD3D == nullptr)
        return;
    std::unique_ptr<D3DCursorWidget> cursor =
        widget != nullptr ? std::make_unique<WidgetCursor>(widget) : nullptr;
    // The device gets the new wrapper before the move releases the old one, so the device is never
    // left pointing at a destroyed wrapper.
    mD3D->SetCursorWidget(cursor.get());
    mCursorWidget = std::move(cursor);
    mForceRedraw = true;
    // The drawn widget replaces the system cursor; without it the pointer comes back.
    if (widget != nullptr)
        SetCursor(CURSOR_NONE);
    else if (mCursorKind == CURSOR_NONE)
        SetCursor(CURSOR_POINTER);
}
