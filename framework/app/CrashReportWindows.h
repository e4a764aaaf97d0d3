#pragma once
// The windows of report mode, one at a time in one window of the current one's client size:
// - "Fatal Error!" (400 x 300): the headline, the report, and "Close Now", with "Send Report" in
//   front of it when an upload host is set (gUploadHost);
// - "Error Details" (400 x 300): the request for a description, the user's text (at most 8191
//   characters), "Continue" (sends the report) and "Abort";
// - "Submitting Report" (240 x 64): "Please Wait" with a dot more every second and "Abort", while
//   the upload runs; it polls the transfer at every step (20 ms);
// - "Connection Failed" (300 x 100): a failed upload, with "Retry" and "Cancel".
// "Send Report" and "Continue" are disabled when the report has no application lines, for then
// there is no product to name in the upload. The report stays in its file whatever happens here.
#include "framework/app/CrashWindowParts.h"
#include "graphics/D3DHost.h"
#include "graphics/D3DInterface.h"
#include "platform/window/InputRecord.h"
#include "ui/widgets/ButtonListener.h"

#include <memory>
#include <string>
#include <vector>

class EditWidget;
class SysFont;
class WidgetManager;

struct CrashReportSetup
{
    std::string report;     // the whole report text
    std::string errorTitle; // "Exception at SSSS:OOOOOOOO"
    // From the report's "Product: " and "Version: " lines; both empty when it has none.
    std::string productName;
    std::string productVersion;

    static CrashReportSetup FromReport(const std::string& report, const std::string& errorTitle);
    bool HasApplication() const { return !productName.empty() || !productVersion.empty(); }
};

class CrashReportWindows : public ButtonListener, private D3DHost
{
  public:
    enum class Window
    {
        FatalError,
        Details,
        Progress,
        ConnectionFailed,
        Closed,
    };
    enum ButtonId
    {
        kSendReport = 1,
        kCloseNow,
        kContinue,
        kAbortDetails,
        kAbortUpload,
        kRetry,
        kCancel,
    };
    static constexpr int kMaxUserTextLength = 8191;

    explicit CrashReportWindows(CrashReportSetup setup);
    ~CrashReportWindows() override;
    CrashReportWindows(const CrashReportWindows&) = delete;
    CrashReportWindows& operator=(const CrashReportWindows&) = delete;

    Window GetWindow() const { return mWindow; }
    const std::string& GetCaption() const { return mCaption; }
    int GetClientWidth() const { return mClientWidth; }
    int GetClientHeight() const { return mClientHeight; }

    // Window input in client coordinates; a close message closes the current window.
    void HandleInput(const platform::InputRecord& record);
    // One step of 20 ms: widget updates, the poll of the upload, the progress dots.
    void Step();
    // Draws the current window: client-size pixels, 0xAARRGGBB, rows of the client width.
    const uint32_t* Render();

    // The current window's button with the label, or null.
    ButtonWidget* FindButton(const std::wstring& label) const;
    EditWidget* GetUserTextBox() const { return mUserText; }
    CrashTextBox* GetReportBox() const { return mReportBox; }
    const std::wstring& GetStatusText() const;
    // The user's text as the last upload sent it.
    const std::string& GetSentUserText() const { return mSentUserText; }

    void ButtonDepress(int id) override;

  private:
    // The device's own draw buffer is not shown: the windows draw into images of their size.
    int GetWidth() const override { return 400; }
    int GetHeight() const override { return 300; }

    // Replaces the window's widgets by those of the next one.
    void Open(Window window);
    void OpenFatalError();
    void OpenDetails();
    void OpenProgress();
    void OpenConnectionFailed();
    // The user's text is read and the upload started; the progress window follows it.
    void Submit();
    CrashTextBox* AddTextBox(const std::wstring& text, SysFont* font, bool framed, int x, int y, int w,
                             int h);
    CrashButton* AddButton(int id, const std::wstring& text, SysFont* font, int x, int y, int w, int h);

    CrashReportSetup mSetup;
    D3DInterface mDevice;
    CrashWindowHost mHost;
    std::unique_ptr<WidgetManager> mManager;
    std::unique_ptr<SysFont> mBoldFont;  // Arial 9 pt bold: headlines and buttons
    std::unique_ptr<SysFont> mFixedFont; // Courier New 8 pt: the report and the user's text
    std::unique_ptr<SysFont> mWaitFont;  // Tahoma 10 pt bold: "Please Wait"
    std::unique_ptr<SysFont> mSmallFont; // Tahoma 8 pt: the progress window's button
    std::vector<std::unique_ptr<Widget>> mWidgets;
    CrashTextBox* mReportBox = nullptr;
    CrashTextBox* mStatusBox = nullptr;
    EditWidget* mUserText = nullptr;
    std::unique_ptr<Image> mScreen;

    Window mWindow = Window::Closed;
    Window mPending = Window::Closed; // the window a button asked for, opened after its input
    bool mHasPending = false;
    std::string mCaption;
    int mClientWidth = 0;
    int mClientHeight = 0;
    std::wstring mUserTextTyped; // kept while the details window is replaced
    std::string mSentUserText;
    int mSteps = 0;
    int mDots = 0;
};
