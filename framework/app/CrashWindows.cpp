#include "framework/app/CrashWindows.h"

#include "framework/app/CrashReportWindows.h"
#include "framework/app/RunDriver.h"
#include "framework/core/CrashReport.h"
#include "framework/core/HTTPTransfer.h"
#include "platform/files/AtomicFile.h"
#include "platform/files/SettingsStore.h"
#include "platform/system/Clock.h"
#include "platform/system/RunOptions.h"
#include "platform/window/SdlPresenter.h"
#include "platform/window/Window.h"

#include <cxxabi.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace
{
bool ReadWholeFile(const std::filesystem::path& path, std::string& text)
{
    std::ifstream file(path, std::ios::binary);
    if (!file)
        return false;
    std::stringstream buffer;
    buffer << file.rdbuf();
    text = buffer.str();
    return true;
}

// The first "*.map" file of the working directory, as the report has always been symbolised.
std::string ReadMapFile()
{
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(".", error))
    {
        if (entry.path().extension() == ".map" && entry.is_regular_file(error))
        {
            std::string text;
            if (ReadWholeFile(entry.path(), text))
                return text;
        }
    }
    return std::string();
}

// Replaces each mangled C++ name ("_Z..." up to the '+' of its offset) by its readable form.
std::string DemangleNames(const std::string& report)
{
    std::string result;
    size_t p = 0;
    while (p < report.size())
    {
        const bool atWordStart = p == 0 || report[p - 1] == ' ' || report[p - 1] == '\n';
        if (atWordStart && report.compare(p, 2, "_Z") == 0)
        {
            const size_t end = report.find_first_of("+ \r\n", p);
            const std::string name = report.substr(p, end == std::string::npos ? std::string::npos : end - p);
            int status = 0;
            char* readable = abi::__cxa_demangle(name.c_str(), nullptr, nullptr, &status);
            if (status == 0 && readable != nullptr)
            {
                result += readable;
                std::free(readable);
                p += name.size();
                continue;
            }
            std::free(readable);
        }
        result += report[p++];
    }
    return result;
}

bool SaveReport(const std::string& path, const std::string& report)
{
    return platform::WriteFileAtomically(path, report).Written();
}
} // namespace

std::string SymbolizeCrashReport(const std::string& report, const std::string& mapText)
{
    std::string result = report;
    if (!mapText.empty())
        SymbolizeFromMapText(result, mapText);
    return DemangleNames(result);
}

std::string ReadUploadHost(const std::string& settingsKey)
{
    platform::SettingsStore settings(platform::SettingsStore::DefaultPath());
    platform::SettingValue value;
    if (!settings.Load() || !settings.Get(settingsKey, "UploadHost", value) ||
        value.type != platform::SettingType::String)
        return std::string();
    return value.text;
}

namespace
{
// The windows' loop: one pass every 20 ms takes the window's and the script's input, steps the
// windows and shows them, until the last one closes. The script's ticks are these passes and its
// points client coordinates; screenshots are written as in the game's main loop. False when the
// window could not be made.
bool RunWindows(CrashReportWindows& windows, bool video, const platform::RunOptions& options)
{
    RunDriver driver;
    std::string error;
    if (!driver.Configure(options, &error))
        std::fprintf(stderr, "%s\n", error.c_str());
    std::unique_ptr<platform::Window> window;
    std::unique_ptr<platform::SdlPresenter> presenter;
    CrashReportWindows::Window shown = CrashReportWindows::Window::Closed;
    std::vector<platform::InputRecord> input;
    std::vector<uint32_t> frame;
    int width = 0, height = 0;
    for (uint32_t tick = 0; windows.GetWindow() != CrashReportWindows::Window::Closed; ++tick)
    {
        if (windows.GetWindow() != shown)
        {
            shown = windows.GetWindow();
            width = windows.GetClientWidth();
            height = windows.GetClientHeight();
            presenter.reset();
            if (video && !window)
            {
                window = platform::CreateMainWindow(windows.GetCaption(), width, height, false);
                if (!window)
                    return false;
            }
            if (window)
            {
                window->SetTitle(windows.GetCaption());
                window->SetClientSize(width, height);
                window->Show();
                window->Raise();
                presenter = std::make_unique<platform::SdlPresenter>(*window, width, height);
            }
        }
        input.clear();
        if (window)
            window->PollEvents(input);
        driver.TakeInput(tick, input);
        for (const platform::InputRecord& record : input)
            windows.HandleInput(record);
        windows.Step();
        driver.AfterUpdate(tick);
        if (windows.GetWindow() == shown)
        {
            const uint32_t* pixels = windows.Render();
            frame.assign(pixels, pixels + size_t(width) * size_t(height));
            if (presenter && presenter->IsReady())
                presenter->Show(pixels, width);
            driver.AfterDraw(frame, width, height);
        }
        platform::Sleep(20);
    }
    driver.AtExit(frame, width, height);
    return true;
}
} // namespace

int RunCrashReport(const std::string& reportPath, const std::string& settingsKey)
{
    std::string report;
    if (!ReadWholeFile(reportPath, report))
    {
        std::fprintf(stderr, "Cannot read the crash report '%s'\n", reportPath.c_str());
        return 1;
    }
    // The title names the logical address as the crash wrote it, before any symbol replaced it.
    const std::string errorTitle = GetCrashErrorTitleFromReport(report);
    const std::string symbolized = SymbolizeCrashReport(report, ReadMapFile());
    if (symbolized != report)
        SaveReport(reportPath, symbolized);
    gUploadHost = ReadUploadHost(settingsKey);

    const platform::RunOptions options = platform::RunOptions::FromEnvironment();
    const bool video = !options.headless && platform::StartVideo(false);
    // Without a display (or without a window) the text goes to the error stream, or to the
    // system's message box, and the report stays in its file.
    const auto showText = [&]
    {
        platform::ShowMessageBox("Fatal Error!", "An unexpected error has occured!\n\n" + symbolized,
                                 platform::MessageIcon::Error);
    };
    if (!video)
        showText();
    if (video || !options.inputFile.empty())
    {
        CrashReportWindows windows(CrashReportSetup::FromReport(symbolized, errorTitle));
        if (!RunWindows(windows, video, options))
            showText();
    }
    if (video)
        platform::StopVideo();
    return 0;
}
