// The report windows driven as the window delivers input (pointer moves, presses, typed
// characters), with the upload going to a loopback server on 127.0.0.1.
#include "framework/app/CrashReportWindows.h"
#include "framework/app/RunDriver.h"
#include "framework/core/CrashReport.h"
#include "framework/core/HTTPTransfer.h"
#include "platform/window/Window.h"
#include "ui/widgets/EditWidget.h"

#include "tests/support/LoopbackServer.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
using namespace platform;
using Window = CrashReportWindows::Window;

// The Product and Version lines supply the product name and version of the upload, as the expected
// request in the Continue test shows.
const char* const kReport =
    "Exception: Access Violation (code 0xc0000005) at address 00401234 in thread 1A\r\n"
    "Module: sunny-harbor\r\n"
    "Logical Address: 0001:00000234\r\n"
    "\r\n"
    "Product: Vessa's Sunny Harbor\r\n"
    "Version: v1.21\r\n";
const char* const kTitle = "Exception at 0001:00000234";

CrashReportSetup ReportSetup(const std::string& report = kReport)
{
    return CrashReportSetup::FromReport(report, kTitle);
}

// Packs the point into the last parameter. wParam carries the button state: 1 is the left-button
// flag for a press.
void Send(CrashReportWindows& windows, uint32_t message, int x, int y, uintptr_t wParam = 0)
{
    windows.HandleInput({WINDOW_MAIN, message, wParam, MakePointParam(x, y)});
}

// Moves the pointer onto the button and clicks it.
void Click(CrashReportWindows& windows, const std::wstring& label)
{
    // Buttons are found by their label, and a missing one stops the calling test at once.
    ButtonWidget* button = windows.FindButton(label);
    ASSERT_NE(button, nullptr) << "no button " << std::string(label.begin(), label.end());
    // Aims at the centre of the button, its left edge plus half its width and its top plus half
    // its height.
    const int x = int(button->x) + button->width / 2, y = int(button->y) + button->height / 2;
    // The move comes first so the button is under the pointer. The press and the release over it
    // then make the click.
    Send(windows, WM_MOUSEMOVE, x, y);
    Send(windows, WM_LBUTTONDOWN, x, y, 1);
    Send(windows, WM_LBUTTONUP, x, y);
}

void Type(CrashReportWindows& windows, const std::wstring& text)
{
    // Each character arrives as its own WM_CHAR with no point, as typed input does.
    for (wchar_t c : text)
        windows.HandleInput({WINDOW_MAIN, WM_CHAR, uintptr_t(c), 0});
}

// Steps the progress window until the transfer it follows has ended.
void FinishUpload(CrashReportWindows& windows)
{
    // Blocks until the shared transfer has ended. One Step then lets the progress window see the
    // result and move on.
    GetHTTPTransfer().WaitForTransfer();
    windows.Step();
}

// Writes the current window as a PNG under the build folder, to be looked at.
void SaveShot(CrashReportWindows& windows, const std::string& name)
{
    // Render gives the client area's pixels, width times height of them, which are copied out for
    // the PNG.
    const uint32_t* pixels = windows.Render();
    ASSERT_NE(pixels, nullptr);
    const int w = windows.GetClientWidth(), h = windows.GetClientHeight();
    const std::filesystem::path folder = sunny::test::BinaryDir() / "crash-windows";
    std::filesystem::create_directories(folder);
    EXPECT_TRUE(RunDriver::WriteFramePng(
        (folder / name).string(), std::vector<uint32_t>(pixels, pixels + size_t(w) * size_t(h)), w, h));
}

class CrashReportWindowsTest : public ::testing::Test
{
  protected:
    // The transfer object and the upload host are globals, so each test clears them to keep one
    // test's upload out of the next.
    void TearDown() override
    {
        GetHTTPTransfer().Reset();
        gUploadHost.clear();
    }
};

TEST_F(CrashReportWindowsTest, WithoutUploadHostOnlyCloseNowIsOffered)
{
    std::string report = kReport;
    // Forty extra stack lines make the report taller than its box, so the wheel has something to
    // scroll.
    for (int i = 0; i < 40; ++i)
        report += "0012FF40 00401234 0001:00000234 sunny-harbor\r\n";
    CrashReportWindows windows(ReportSetup(report));
    EXPECT_EQ(windows.GetCaption(), "Fatal Error!");
    EXPECT_EQ(windows.GetClientWidth(), 400);
    EXPECT_EQ(windows.GetClientHeight(), 300);
    // With gUploadHost empty there is no Send Report button, and Close Now alone spans 384 of the
    // 400 client pixels.
    EXPECT_EQ(windows.FindButton(L"Send Report"), nullptr);
    ButtonWidget* close = windows.FindButton(L"Close Now");
    ASSERT_NE(close, nullptr);
    EXPECT_EQ(close->width, 384);

    // The report box scrolls with the wheel while the pointer is over it.
    Send(windows, WM_MOUSEMOVE, 200, 150);
    // A wheel delta of -120 scrolls down, and +120 brings the box back to the top.
    windows.HandleInput({WINDOW_MAIN, WM_MOUSEWHEEL, MakeWheelParam(-120), MakePointParam(200, 150)});
    EXPECT_GT(windows.GetReportBox()->GetScroll(), 0);
    windows.HandleInput({WINDOW_MAIN, WM_MOUSEWHEEL, MakeWheelParam(120), MakePointParam(200, 150)});
    EXPECT_EQ(windows.GetReportBox()->GetScroll(), 0);

    SaveShot(windows, "fatal-error.png");
    // The transfer id is kept so the test can show that closing starts no transfer.
    const int id = GetHTTPTransfer().GetTransferId();
    Click(windows, L"Close Now");
    EXPECT_EQ(windows.GetWindow(), Window::Closed);
    EXPECT_EQ(GetHTTPTransfer().GetTransferId(), id);
}

TEST_F(CrashReportWindowsTest, ContinueSendsTheExactUploadWithTheUserText)
{
    // The server answers 200 with the body ok and keeps the request it received, for comparison
    // below.
    sunny::test::LoopbackServer server("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
    gUploadHost = server.Host();
    CrashReportWindows windows(ReportSetup());
    ASSERT_NE(windows.FindButton(L"Close Now"), nullptr);
    // With a host set, Close Now shares the row with Send Report, so it starts at x 212 instead of
    // spanning the window.
    EXPECT_EQ(windows.FindButton(L"Close Now")->x, 212);
    SaveShot(windows, "fatal-error-send.png");
    Click(windows, L"Send Report");

    ASSERT_EQ(windows.GetWindow(), Window::Details);
    EXPECT_EQ(windows.GetCaption(), "Error Details");
    ASSERT_NE(windows.GetUserTextBox(), nullptr);
    // Focus is already in the user text box, so the typed characters land there without a click.
    EXPECT_TRUE(windows.GetUserTextBox()->hasFocus);
    Type(windows, L"It crashed when I opened the shop.");
    SaveShot(windows, "error-details.png");
    Click(windows, L"Continue");

    ASSERT_EQ(windows.GetWindow(), Window::Progress);
    EXPECT_EQ(windows.GetCaption(), "Submitting Report");
    EXPECT_EQ(windows.GetClientWidth(), 240);
    EXPECT_EQ(windows.GetClientHeight(), 64);
    FinishUpload(windows);
    EXPECT_EQ(windows.GetWindow(), Window::Closed);

    CrashUploadInfo expected;
    expected.host = server.Host();
    expected.productName = "Vessa's Sunny Harbor";
    expected.productVersion = "v1.21";
    expected.userText = "It crashed when I opened the shop.";
    expected.errorTitle = kTitle;
    expected.errorText = kReport;
    // The captured request must equal, byte for byte, the one built from the report fields, the
    // typed text and the title.
    EXPECT_EQ(server.Request(), BuildCrashUploadRequest(expected));
}

TEST_F(CrashReportWindowsTest, AbortInTheDetailsEndsWithoutSending)
{
    // The host refuses connections, but Abort comes before any send, so the transfer id and its
    // idle state stay unchanged.
    gUploadHost = sunny::test::RefusingLoopbackHost();
    const int id = GetHTTPTransfer().GetTransferId();
    CrashReportWindows windows(ReportSetup());
    Click(windows, L"Send Report");
    Type(windows, L"never sent");
    Click(windows, L"Abort");
    EXPECT_EQ(windows.GetWindow(), Window::Closed);
    EXPECT_EQ(GetHTTPTransfer().GetTransferId(), id);
    EXPECT_EQ(GetHTTPTransfer().GetResultCode(), HTTPTransfer::kIdle);
}

TEST_F(CrashReportWindowsTest, RefusedUploadOffersRetryAndCancel)
{
    gUploadHost = sunny::test::RefusingLoopbackHost();
    CrashReportWindows windows(ReportSetup());
    Click(windows, L"Send Report");
    Type(windows, L"again");
    Click(windows, L"Continue");
    FinishUpload(windows);
    ASSERT_EQ(windows.GetWindow(), Window::ConnectionFailed);
    EXPECT_EQ(windows.GetCaption(), "Connection Failed");
    // After the failure the transfer is idle again, so Retry can start a new one.
    EXPECT_EQ(GetHTTPTransfer().GetResultCode(), HTTPTransfer::kIdle);
    SaveShot(windows, "connection-failed.png");

    // Retry sends the whole report again, with the same text.
    Click(windows, L"Retry");
    ASSERT_EQ(windows.GetWindow(), Window::Progress);
    FinishUpload(windows);
    ASSERT_EQ(windows.GetWindow(), Window::ConnectionFailed);
    // Retry sends the text typed before the first attempt, not something typed anew.
    EXPECT_EQ(windows.GetSentUserText(), "again");
    Click(windows, L"Cancel");
    EXPECT_EQ(windows.GetWindow(), Window::Closed);
}

TEST_F(CrashReportWindowsTest, AbortEndsAnUploadThatNeverCompletes)
{
    // This server never answers, which keeps the transfer pending until Abort.
    sunny::test::LoopbackServer server("", false);
    gUploadHost = server.Host();
    CrashReportWindows windows(ReportSetup());
    Click(windows, L"Send Report");
    Click(windows, L"Continue");
    ASSERT_EQ(windows.GetWindow(), Window::Progress);
    // A dot more every second (50 steps of 20 ms), ten at most.
    for (int i = 0; i < 100; ++i)
        windows.Step();
    // With one dot per 50 steps, 100 steps give two dots.
    EXPECT_EQ(windows.GetStatusText(), L"Please Wait . .");
    SaveShot(windows, "submitting-report.png");
    EXPECT_EQ(windows.GetWindow(), Window::Progress);

    // Abort ends the pending transfer. FinishUpload then waits for it and steps the window to
    // Closed.
    Click(windows, L"Abort");
    FinishUpload(windows);
    EXPECT_EQ(windows.GetWindow(), Window::Closed);
}

TEST_F(CrashReportWindowsTest, UserTextStopsAtTheLimit)
{
    gUploadHost = "127.0.0.1:1";
    CrashReportWindows windows(ReportSetup());
    Click(windows, L"Send Report");
    // A long paste (Ctrl+V types character 22), then more typing: the text keeps its limit.
    platform::SetClipboardText(std::string(CrashReportWindows::kMaxUserTextLength + 9, 'x'));
    Type(windows, L"\x16");
    Type(windows, L"yz");
    EXPECT_EQ(windows.GetUserTextBox()->text, std::wstring(CrashReportWindows::kMaxUserTextLength, L'x'));
}

TEST_F(CrashReportWindowsTest, ReportWithoutApplicationLinesCannotBeSent)
{
    gUploadHost = "127.0.0.1:1";
    // A report made of the exception line alone has no application lines, so HasApplication is
    // false.
    const CrashReportSetup setup = ReportSetup("Exception: Access Violation (code 0xc0000005)\r\n");
    EXPECT_FALSE(setup.HasApplication());
    CrashReportWindows windows(setup);
    ButtonWidget* send = windows.FindButton(L"Send Report");
    ASSERT_NE(send, nullptr);
    EXPECT_TRUE(send->disabled);
    SaveShot(windows, "fatal-error-disabled.png");
    // Clicking the disabled button does nothing, and the window stays on FatalError.
    Click(windows, L"Send Report");
    EXPECT_EQ(windows.GetWindow(), Window::FatalError);
}
} // namespace
