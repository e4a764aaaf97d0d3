// Window input: what happens at once when a record arrives, the queue, and the handling of the
// queued records one per loop pass.
#include "framework/app/QuibAppBase.h"

#include "framework/core/StringHelpers.h"
#include "graphics/D3DInterface.h"
#include "platform/system/Clock.h"
#include "platform/window/VirtualKeys.h"
#include "ui/widgets/WidgetManager.h"

#include <cctype>

using namespace platform;

void QuibAppBase::MainWindowProc(const InputRecord& record)
{
    if (mScreenSaver)
    {
        // Eat drops the record. Close handles the record and then adds a WM_CLOSE for the main
        // window. Pass falls through to the normal handling.
        switch (mScreenSaverFilter.Filter(record, mPreviewWindow != 0))
        {
        case ScreenSaverFilter::Verdict::Eat:
            return;
        case ScreenSaverFilter::Verdict::Close:
            HandleWindowRecord(record);
            HandleWindowRecord({WINDOW_MAIN, WM_CLOSE, 0, 0});
            return;
        case ScreenSaverFilter::Verdict::Pass:
            break;
        }
    }
    HandleWindowRecord(record);
}

void QuibAppBase::HandleWindowRecord(const InputRecord& record)
{
    // Activation updates mActive at once. System characters are handled here and never queued. The
    // listed messages and the mouse range go on to be queued. Anything else goes to
    // HandleAppMessage.
    switch (record.message)
    {
    case WM_ACTIVATEAPP:
        mActive = record.wParam != 0;
        break;
    case WM_SYSCHAR:
        // The result of HandleSysChar is not used here.
        HandleSysChar(int(record.wParam));
        return;
    case WM_MOVE:
    case WM_SIZE:
    case WM_CLOSE:
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSKEYUP:
    case WM_TIMER:
    case WM_MOUSEWHEEL:
    case WM_MOUSELEAVE:
        break;
    default:
        if (record.message >= WM_MOUSEMOVE && record.message <= WM_MBUTTONUP)
            break;
        HandleAppMessage(record);
        return;
    }
    // While input is ignored, no listed message is queued, although WM_ACTIVATEAPP has already
    // updated mActive.
    if (mIgnoreInput)
        return;
    if (record.message == WM_KEYDOWN || record.message == WM_SYSKEYDOWN || record.message == WM_KEYUP ||
        record.message == WM_SYSKEYUP)
    {
        const bool down = record.message == WM_KEYDOWN || record.message == WM_SYSKEYDOWN;
        // Ctrl and Alt state is tracked when the record arrives, before it is queued.
        if (record.wParam == VK_CONTROL)
            mCtrlDown = down;
        else if (record.wParam == VK_MENU)
            mAltDown = down;
    }
    // The cursor the device draws follows the mouse events (no other thread asks for it).
    if (record.message >= WM_MOUSEMOVE && record.message <= WM_MBUTTONUP && mD3D != nullptr)
        mD3D->SetCursorPos(PointParamX(record.lParam), PointParamY(record.lParam));
    // A record the queue refuses is dropped, and so are the WM_SIZE and WM_CLOSE side effects
    // below.
    if (!mInputQueue.Append(record))
        return;
    if (record.message == WM_SIZE)
        mWindowMinimizedFlag = record.wParam == SIZE_MINIMIZED;
    else if (record.message == WM_CLOSE)
        CloseHook();
}

bool QuibAppBase::HandleSysChar(int ch)
{
    // Only the low byte is tested. The result is true for 13 (carriage return) and 32 (space).
    const int upper = std::toupper(ch & 0xFF);
    return upper == 13 || upper == 32;
}

void QuibAppBase::KeyDown(int key)
{
    mWidgetManager->KeyDown(key);
}

void QuibAppBase::ReevaluateFocus()
{
    // Focus means active and not minimized. A call with no change in focus does nothing.
    const bool focus = mActive && !mMinimized;
    if (focus == mHasFocus)
        return;
    mHasFocus = focus;
    if (focus)
    {
        // Only a mute that losing the focus made is undone; the user's own mute stays.
        if (mSound.muteOnLostFocus && mSound.autoMuteCount > 0)
            Unmute(true);
        mWidgetManager->GotFocus();
        GotFocusHook();
    }
    else
    {
        if (mSound.muteOnLostFocus)
            Mute(true);
        mWidgetManager->LostFocus();
        LostFocusHook();
        // Capture is cancelled after the widget manager and the hook have seen the focus loss.
        mWidgetManager->CancelCapture();
    }
}

void QuibAppBase::GotFocusHook()
{
    ApplyMouseSpeed(false);
}

void QuibAppBase::LostFocusHook()
{
    ApplyMouseSpeed(true);
}

// Each call handles one queued record and returns whether more remain, so the caller can loop
// until the queue is empty.
bool QuibAppBase::ProcessQueuedInput()
{
    InputRecord r;
    if (!mInputQueue.TakeFirst(r))
        return false;
    switch (r.message)
    {
    case WM_ACTIVATEAPP:
        if (!mHidden && !mShutdown)
        {
            ReevaluateFocus();
            if (mActive && !mWindow.isWindowed)
                mWidgetManager->MarkAllDirty();
            // Losing activation while a URL open is pending counts as the URL having opened.
            if (mUrlPending && !mActive)
                UrlOpenSucceeded();
        }
        break;
    case WM_MOVE:
        // The position of the windowed main window is saved as the preferred position for later
        // placement.
        if (r.window == WINDOW_MAIN && mWindow.isWindowed && mMainWindow && !mMinimized)
            mMainWindow->GetPosition(mWindow.preferredX, mWindow.preferredY);
        break;
    case WM_SIZE:
        if (r.window == WINDOW_MAIN && !mShutdown)
        {
            const bool minimized = r.wParam == SIZE_MINIMIZED;
            if (minimized != mMinimized)
            {
                mMinimized = minimized;
                if (minimized)
                {
                    if (mSound.muteOnLostFocus)
                        Mute(true);
                }
                else
                {
                    if (mSound.muteOnLostFocus && mSound.autoMuteCount > 0)
                        Unmute(true);
                    mWidgetManager->MarkAllDirty();
                }
            }
            ReevaluateFocus();
            // Maximizing the window switches to full screen.
            if (r.wParam == SIZE_MAXIMIZED)
                SwitchScreenMode(false, false);
        }
        break;
    case WM_SETTINGCHANGE:
    case WM_DISPLAYCHANGE:
        mWidgetManager->MarkAllDirty();
        break;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
    {
        // Input is stamped with the last timer time, not the current tick.
        mLastInputTime = mLastTimerTime;
        const int key = int(r.wParam);
        // Alt+Enter toggles the mode unless either mode has failed. All held-key flags and
        // Ctrl/Alt are cleared so that no key stays down across the switch.
        if (key == VK_RETURN && r.message == WM_SYSKEYDOWN)
        {
            if (!mWindow.windowedImpossible && !mWindow.fullscreenFailed)
            {
                SwitchScreenMode(!mWindow.windowed, false);
                for (uint8_t& held : mWidgetManager->keyDown)
                    held = 0;
                mCtrlDown = mAltDown = false;
            }
            break;
        }
        // Ctrl+Alt+D toggles the debug keys and Alt+C toggles custom cursors. A debug key that
        // DebugKeyDown handles does not reach KeyDown.
        if (key == 'D' && mWidgetManager->IsKeyDown(VK_CONTROL) && mWidgetManager->IsKeyDown(VK_MENU))
            mDebugKeysEnabled = !mDebugKeysEnabled;
        else if (key == 'C' && r.message == WM_SYSKEYDOWN)
            SetCustomCursors(!mCustomCursors);
        if (mDebugKeysEnabled && DebugKeyDown(key))
            break;
        KeyDown(key);
        break;
    }
    case WM_KEYUP:
    case WM_SYSKEYUP:
        mLastInputTime = mLastTimerTime;
        mWidgetManager->KeyUp(int(r.wParam));
        break;
    case WM_CHAR:
        mLastInputTime = mLastTimerTime;
        mWidgetManager->KeyChar(int(r.wParam));
        break;
    case WM_TIMER:
        if (!mHidden && mRunning)
        {
            const uint32_t now = GetTickCount();
            // A gap of more than 500 ms between timer records restarts the run. The URL check
            // waits for 5 s of steady running, then counts success after 8 s without activation,
            // or failure after 12 s while still active.
            if (now - mLastTimerTime > 500)
                mTimerRunStart = now;
            mLastTimerTime = now;
            if (mUrlPending && now - mTimerRunStart > 5000)
            {
                if (now - mUrlTime > 8000 && !mActive)
                    UrlOpenSucceeded();
                else if (now - mUrlTime > 12000 && mActive)
                    UrlOpenFailed();
            }
        }
        break;
    case WM_MOUSELEAVE:
        if (mMouseIn)
        {
            mMouseIn = false;
            mWidgetManager->MouseExit();
            ApplyCursor();
        }
        break;
    case WM_MOUSEWHEEL:
        // The wheel delta is turned into notches: 240 gives 2 and -120 gives -1, and anything
        // smaller than 120 truncates to 0.
        mWidgetManager->MouseWheel(WheelParamDelta(r.wParam) / 120);
        break;
    case WM_CLOSE:
        if (r.window == WINDOW_MAIN || r.window == WINDOW_INVISIBLE)
        {
            mClosing = true;
            Shutdown();
        }
        break;
    default:
        if (r.message >= WM_MOUSEMOVE && r.message <= WM_MBUTTONUP && !mHidden)
        {
            // Coordinates are remapped to the draw buffer first. MouseDrag then runs for every
            // mouse message, including clicks.
            int x = PointParamX(r.lParam), y = PointParamY(r.lParam);
            mWidgetManager->RemapMouse(x, y);
            mLastInputTime = mLastTimerTime;
            mWidgetManager->MouseDrag(x, y);
            if (!mMouseIn)
            {
                mMouseIn = true;
                ApplyCursor();
            }
            // Button codes are: left 1, right -1, middle 0. A double click passes 2 or -2.
            switch (r.message)
            {
            case WM_LBUTTONDOWN:
                mWidgetManager->MouseDown(x, y, 1);
                break;
            case WM_LBUTTONDBLCLK:
                mWidgetManager->MouseDown(x, y, 2);
                break;
            case WM_RBUTTONDOWN:
                mWidgetManager->MouseDown(x, y, -1);
                break;
            case WM_RBUTTONDBLCLK:
                mWidgetManager->MouseDown(x, y, -2);
                break;
            case WM_MBUTTONDOWN:
                mWidgetManager->MouseDown(x, y, 0);
                break;
            case WM_LBUTTONUP:
                mWidgetManager->MouseUp(x, y, 1);
                break;
            case WM_RBUTTONUP:
                mWidgetManager->MouseUp(x, y, -1);
                break;
            case WM_MBUTTONUP:
                mWidgetManager->MouseUp(x, y, 0);
                break;
            default:
                break;
            }
        }
        break;
    }
    return !mInputQueue.Empty();
}

void QuibAppBase::CopyTextToClipboard(const std::string& text)
{
    // Narrow text is Latin-1; the clipboard holds UTF-8.
    SetClipboardText(StringToWString(text));
}

std::string QuibAppBase::PasteTextFromClipboard()
{
    // Characters beyond Latin-1 become '?'.
    return WStringToString(GetClipboardText());
}

void QuibAppBase::SetClipboardText(const std::wstring& text)
{
    platform::SetClipboardText(WStringToUtf8(text));
}

std::wstring QuibAppBase::GetClipboardText()
{
    return Utf8ToWString(platform::GetClipboardText());
}

bool QuibAppBase::HasSystemCaret()
{
    return mMainWindow && !mMainWindow->IsHeadless();
}

void QuibAppBase::SetSystemCaretPos(int x, int y)
{
    // Draw-buffer coordinates are mapped to window coordinates before the platform sets the caret.
    mWidgetManager->MapToWindow(x, y);
    platform::SetTextInputCaret(x, y);
}
