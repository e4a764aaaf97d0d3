/*
 * Drives the crash-report dialogs: the constructor prepares the device, the widget host, the
 * widget manager and the fonts, then opens the fatal-error window. Open deletes the current
 * widgets and builds the next window's widgets. HandleInput routes window messages to the manager
 * and applies a button's requested window only after the input is handled. Submit starts the
 * upload behind the progress window, and Step polls the transfer until it ends. Render paints the
 * current window into an image of its client size.
 */
#include "framework/app/CrashReportWindows.h"

#include "framework/core/CrashReport.h"
#include "framework/core/HTTPTransfer.h"
#include "framework/core/StringHelpers.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "graphics/SysFont.h"
#include "ui/widgets/EditWidget.h"
#include "ui/widgets/WidgetManager.h"

namespace
{
const wchar_t* const kHeadline = L"An unexpected error has occured!";
const wchar_t* const kRequest =
    L"Please help out by providing as much information as you can about this crash.";
const wchar_t* const kConnectFailed = L"Failed to connect to server.";
const wchar_t* const kPleaseWait = L"Please Wait";
constexpr int kStepsPerSecond = 50; // steps of 20 ms

// The value of the report's line that starts with the key, up to its line end; empty when none.
std::string ReportLineValue(const std::string& report, const std::string& key)
{
    // A hit counts only at the start of the report or right after a newline; for "Product:
    // Foo\r\n" the value is "Foo", because the value stops at the first \r or \n.
    size_t at = 0;
    while ((at = report.find(key, at)) != std::string::npos)
    {
        if (at == 0 || report[at - 1] == '\n')
        {
            const size_t start = at + key.size();
            const size_t end = report.find_first_of("\r\n", start);
            return report.substr(start, end == std::string::npos ? std::string::npos : end - start);
        }
        // A hit inside a line is skipped by the key's length, so "XProduct: " never matches and
        // the search still moves forward.
        at += key.size();
    }
    return std::string();
}
} // namespace

CrashReportSetup CrashReportSetup::FromReport(const std::string& report, const std::string& errorTitle)
{
    // When those lines are missing, both fields stay empty; HasApplication then reports no
    // application, which disables the send buttons.
    CrashReportSetup setup;
    setup.report = report;
    setup.errorTitle = errorTitle;
    setup.productName = ReportLineValue(report, "Product: ");
    setup.productVersion = ReportLineValue(report, "Version: ");
    return setup;
}

CrashReportWindows::CrashReportWindows(CrashReportSetup setup) : mSetup(std::move(setup)), mDevice(this)
{
    mDevice.Init(nullptr, true, false);
    // The widgets reach mHost through the global widget host; the destructor clears it only while
    // it still points here.
    SetWidgetHost(&mHost);
    mManager = std::make_unique<WidgetManager>(&mHost);
    mBoldFont = std::make_unique<SysFont>("Arial", 9, true);
    mFixedFont = std::make_unique<SysFont>("Courier New", 8);
    mWaitFont = std::make_unique<SysFont>("Tahoma", 10, true);
    mSmallFont = std::make_unique<SysFont>("Tahoma", 8);
    Open(Window::FatalError);
}

CrashReportWindows::~CrashReportWindows()
{
    if (mWindow == Window::Progress)
        GetHTTPTransfer().Reset();
    // The manager lets go of the widgets first, then clearing mWidgets deletes them (all are made
    // with deleteWhenRemoved 0), and only after that is the manager destroyed.
    mManager->RemoveAllWidgets(false, false);
    mWidgets.clear();
    mManager.reset();
    if (GetWidgetHost() == &mHost)
        SetWidgetHost(nullptr);
}

void CrashReportWindows::Open(Window window)
{
    // The typed text is saved before its edit widget is deleted, so Submit and any later details
    // window still have it.
    if (mUserText != nullptr)
        mUserTextTyped = mUserText->text;
    mManager->RemoveAllWidgets(false, false);
    mWidgets.clear();
    // These pointers into mWidgets are cleared along with it, so no getter returns a deleted
    // widget.
    mReportBox = mStatusBox = nullptr;
    mUserText = nullptr;
    mWindow = window;
    switch (window)
    {
    case Window::FatalError:
        OpenFatalError();
        break;
    case Window::Details:
        OpenDetails();
        break;
    case Window::Progress:
        OpenProgress();
        break;
    case Window::ConnectionFailed:
        OpenConnectionFailed();
        break;
    case Window::Closed:
        // Closed returns before the screen is rebuilt, so Render keeps returning the last window's
        // image.
        mCaption.clear();
        return;
    }
    // Each Open function sets the client size, and the mouse area and screen image follow it; a
    // 400 x 300 window gets 120000 opaque black pixels, which Render repaints every time.
    const Rect client{0, 0, mClientWidth, mClientHeight};
    mManager->SetMouseRects(client, client);
    mScreen = std::make_unique<Image>();
    const std::vector<uint32_t> face(size_t(mClientWidth) * size_t(mClientHeight), 0xFF000000u);
    mScreen->SetBits(face.data(), mClientWidth, mClientHeight, false);
}

void CrashReportWindows::OpenFatalError()
{
    mCaption = "Fatal Error!";
    mClientWidth = 400;
    mClientHeight = 300;
    AddTextBox(kHeadline, mBoldFont.get(), false, 8, 8, 384, 84);
    mReportBox = AddTextBox(CrashWindowText(mSetup.report), mFixedFont.get(), true, 8, 92, 384, 168);
    // Without an upload host only Close Now is shown, spanning the whole row; with one, the two
    // buttons share the row.
    if (gUploadHost.empty())
    {
        AddButton(kCloseNow, L"Close Now", mBoldFont.get(), 8, 268, 384, 24);
        return;
    }
    AddButton(kSendReport, L"Send Report", mBoldFont.get(), 8, 268, 188, 24)
        ->SetDisabled(!mSetup.HasApplication());
    AddButton(kCloseNow, L"Close Now", mBoldFont.get(), 212, 268, 188, 24);
}

void CrashReportWindows::OpenDetails()
{
    mCaption = "Error Details";
    mClientWidth = 400;
    mClientHeight = 300;
    AddTextBox(kRequest, mBoldFont.get(), false, 8, 8, 384, 84);
    auto edit = std::make_unique<EditWidget>(nullptr);
    // The edit widget is owned by mWidgets, not by the manager.
    edit->deleteWhenRemoved = 0;
    edit->SetFont(mFixedFont.get(), false);
    edit->maxChars = kMaxUserTextLength;
    edit->SetColor(EDIT_COLOR_BACKGROUND, CrashWindowColors::kBoxBackground);
    edit->SetColor(EDIT_COLOR_BORDER, CrashWindowColors::kBoxBorder);
    edit->SetColor(EDIT_COLOR_TEXT, CrashWindowColors::kText);
    edit->SetColor(EDIT_COLOR_HILITE, Color(0, 120, 215));
    edit->SetColor(EDIT_COLOR_HILITE_TEXT, Color(255, 255, 255));
    edit->Resize(8, 92, 384, 22);
    // Refilled from the saved text with the cursor at its end, so text typed earlier is kept.
    edit->text = mUserTextTyped;
    edit->cursorPos = int32_t(edit->text.size());
    mUserText = edit.get();
    mManager->AddWidget(edit.get());
    mWidgets.push_back(std::move(edit));
    AddButton(kContinue, L"Continue", mBoldFont.get(), 8, 268, 188, 24)
        ->SetDisabled(!mSetup.HasApplication());
    AddButton(kAbortDetails, L"Abort", mBoldFont.get(), 204, 268, 188, 24);
    mManager->SetFocus(mUserText);
}

void CrashReportWindows::OpenProgress()
{
    mCaption = "Submitting Report";
    mClientWidth = 240;
    mClientHeight = 64;
    mSteps = 0;
    mDots = 0;
    mStatusBox = AddTextBox(kPleaseWait, mWaitFont.get(), false, 24, 10, 224, 24);
    AddButton(kAbortUpload, L"Abort", mSmallFont.get(), 72, 36, 96, 22);
}

void CrashReportWindows::OpenConnectionFailed()
{
    mCaption = "Connection Failed";
    mClientWidth = 300;
    mClientHeight = 100;
    AddTextBox(kConnectFailed, mBoldFont.get(), false, 12, 16, 276, 40);
    AddButton(kRetry, L"Retry", mBoldFont.get(), 112, 64, 84, 24);
    AddButton(kCancel, L"Cancel", mBoldFont.get(), 204, 64, 84, 24);
}

CrashTextBox* CrashReportWindows::AddTextBox(const std::wstring& text, SysFont* font, bool framed, int x,
                                             int y, int w, int h)
{
    auto box = std::make_unique<CrashTextBox>(text, font, framed);
    box->Resize(float(x), float(y), w, h);
    CrashTextBox* result = box.get();
    mManager->AddWidget(result);
    mWidgets.push_back(std::move(box));
    return result;
}

CrashButton* CrashReportWindows::AddButton(int id, const std::wstring& text, SysFont* font, int x, int y,
                                           int w, int h)
{
    auto button = std::make_unique<CrashButton>(id, text, x, y, w, h, font, this);
    CrashButton* result = button.get();
    mManager->AddWidget(result);
    mWidgets.push_back(std::move(button));
    return result;
}

void CrashReportWindows::ButtonDepress(int id)
{
    // The window changes after the input that pressed the button, never under its own handler.
    switch (id)
    {
    case kSendReport:
        mPending = Window::Details;
        break;
    case kContinue:
    case kRetry:
        mPending = Window::Progress;
        break;
    // Abort only asks the transfer to stop; Step then sees the aborted result and closes the
    // window.
    case kAbortUpload:
        GetHTTPTransfer().Abort();
        return;
    // Close Now, the details window's Abort and Cancel all end in Closed.
    default:
        mPending = Window::Closed;
        break;
    }
    mHasPending = true;
}

void CrashReportWindows::HandleInput(const platform::InputRecord& r)
{
    using namespace platform;
    if (mWindow == Window::Closed)
        return;
    switch (r.message)
    {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        mManager->KeyDown(int(r.wParam));
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        mManager->KeyUp(int(r.wParam));
        break;
    case WM_CHAR:
        mManager->KeyChar(int(r.wParam));
        break;
    case WM_MOUSEWHEEL:
        // Wheel deltas come in steps of 120 per notch, so one notch gives 1 or -1.
        mManager->MouseWheel(WheelParamDelta(r.wParam) / 120);
        break;
    case WM_MOUSELEAVE:
        mManager->MouseExit();
        break;
    case WM_CLOSE:
        // Closing the progress window aborts the upload; the poll then ends it.
        if (mWindow == Window::Progress)
            GetHTTPTransfer().Abort();
        else
        {
            mPending = Window::Closed;
            mHasPending = true;
        }
        break;
    default:
        // Each mouse message moves the pointer first; only the left button presses or releases
        // widgets, and a double click counts as two clicks.
        if (r.message >= WM_MOUSEMOVE && r.message <= WM_MBUTTONUP)
        {
            const int x = PointParamX(r.lParam), y = PointParamY(r.lParam);
            mManager->MouseDrag(x, y);
            if (r.message == WM_LBUTTONDOWN)
                mManager->MouseDown(x, y, 1);
            else if (r.message == WM_LBUTTONDBLCLK)
                mManager->MouseDown(x, y, 2);
            else if (r.message == WM_LBUTTONUP)
                mManager->MouseUp(x, y, 1);
        }
        break;
    }
    // The pending window is applied only here, after the manager has finished with the input,
    // because Open deletes every widget, including the button whose handler asked for the change.
    if (!mHasPending)
        return;
    mHasPending = false;
    // The progress window is reached through Submit, so the upload starts with the current text.
    if (mPending == Window::Progress)
        Submit();
    else
        Open(mPending);
}

void CrashReportWindows::Submit()
{
    if (mUserText != nullptr)
        mUserTextTyped = mUserText->text;
    CrashUploadInfo info;
    info.productName = mSetup.productName;
    info.productVersion = mSetup.productVersion;
    // The text is cut to kMaxUserTextLength characters before conversion; for example, 9000 typed
    // characters send 8191.
    info.userText = WStringToString(mUserTextTyped.substr(0, kMaxUserTextLength));
    info.errorTitle = mSetup.errorTitle;
    info.errorText = mSetup.report;
    mSentUserText = info.userText;
    // The progress window opens before the upload starts, so Step polls the transfer from the next
    // step on.
    Open(Window::Progress);
    SubmitCrashReport(info);
}

void CrashReportWindows::Step()
{
    if (mWindow == Window::Closed)
        return;
    mManager->UpdateFrame();
    if (mWindow != Window::Progress)
        return;
    // At 50 steps a second, a dot is added every 50 steps, and the count wraps at 10: at step 550
    // (the 11th dot) the text shows "Please Wait" with one dot.
    if (++mSteps % kStepsPerSecond == 0)
    {
        ++mDots;
        std::wstring status = kPleaseWait;
        for (int i = 0; i < mDots % 10; ++i)
            status += L" .";
        mStatusBox->SetText(status);
    }
    HTTPTransfer& transfer = GetHTTPTransfer();
    // Idle and running results keep waiting; success and abort close the windows; any other result
    // resets the transfer and offers Retry.
    switch (transfer.GetResultCode())
    {
    case HTTPTransfer::kIdle:
    case HTTPTransfer::kRunning:
        break;
    case HTTPTransfer::kSuccess:
    case HTTPTransfer::kAborted:
        Open(Window::Closed);
        break;
    default:
        transfer.Reset();
        Open(Window::ConnectionFailed);
        break;
    }
}

const uint32_t* CrashReportWindows::Render()
{
    if (mScreen == nullptr)
        return nullptr;
    {
        // The Graphics lives in its own scope, so its batch is flushed and it is gone before the
        // bits are read.
        Graphics g(mScreen.get());
        g.SetColor(CrashWindowColors::kFace);
        g.FillRect(0, 0, mClientWidth, mClientHeight);
        mManager->DrawTree(&g);
        g.FlushBatch();
    }
    return mScreen->GetBits();
}

ButtonWidget* CrashReportWindows::FindButton(const std::wstring& label) const
{
    for (const auto& widget : mWidgets)
        if (auto* button = dynamic_cast<ButtonWidget*>(widget.get());
            button != nullptr && button->label == label)
            return button;
    return nullptr;
}

const std::wstring& CrashReportWindows::GetStatusText() const
{
    static const std::wstring none;
    return mStatusBox != nullptr ? mStatusBox->GetText() : none;
}
