/*
 * Keeps the log switch and path in process-wide state and turns each line into UTF-16
 * little-endian bytes, appended with a single write. OpenLog must run first: until it sets the
 * switch, WriteLogLine returns at once. CloseLog only clears the switch, so the path stays as
 * chosen.
 */
#include "framework/core/LogFile.h"

#include "framework/core/StringHelpers.h"
#include "platform/files/Folders.h"

#include <atomic>
#include <ctime>
#include <mutex>

#include <fcntl.h>
#include <unistd.h>

namespace
{
// Read without the lock by every WriteLogLine call.
std::atomic<bool> gLogging{false};
// Guards gLogPath, which OpenLog writes while other threads may read it.
std::mutex gPathLock;
std::filesystem::path gLogPath;

void AppendUtf16(std::string& out, unsigned unit)
{
    // Low byte first: unit 0x00E9 gives the bytes E9 00.
    out.push_back(static_cast<char>(unit & 0xFF));
    out.push_back(static_cast<char>(unit >> 8));
}
} // namespace

void OpenLog(bool loggingSwitch, const std::string& appName)
{
    if (!loggingSwitch)
        return;
    {
        std::lock_guard<std::mutex> guard(gPathLock);
        // The path is fixed here; later changes of the desktop folder are not followed.
        gLogPath = platform::GetDesktopFolder() / WStringToUtf8(StringToWString(appName + ".log"));
    }
    gLogging = true;
}

void CloseLog()
{
    gLogging = false;
}

bool IsLogging()
{
    return gLogging;
}

std::filesystem::path GetLogPath()
{
    std::lock_guard<std::mutex> guard(gPathLock);
    return gLogPath;
}

void WriteLogLine(const std::wstring& text, bool withTime)
{
    if (!gLogging)
        return;
    // The line end is added before the time stamp, so the stamp ends up in front of the text.
    std::wstring line = text + L"\r\n";
    if (withTime)
    {
        const std::time_t now = std::time(nullptr);
        std::tm local{};
        localtime_r(&now, &local);
        const std::wstring date =
            FormatWideString(L"%02d/%02d/%02d", local.tm_mon + 1, local.tm_mday, local.tm_year % 100);
        const std::wstring time =
            FormatWideString(L"%02d:%02d:%02d", local.tm_hour, local.tm_min, local.tm_sec);
        line = L"[" + date + L" " + time + L"] " + line;
    }

    // One write of the whole line to a file opened for appending keeps concurrent lines whole.
    std::string bytes;
    bytes.reserve(line.size() * 2);
    for (const wchar_t c : line)
    {
        const auto value = static_cast<unsigned>(c);
        // Code points above 0xFFFF become surrogate pairs: U+1F600 minus 0x10000 is 0xF600, giving
        // 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 = 0xDE00. Values beyond 0x10FFFF cannot be
        // encoded and become U+FFFD.
        if (value > 0xFFFF && value <= 0x10FFFF)
        {
            AppendUtf16(bytes, 0xD800 + ((value - 0x10000) >> 10));
            AppendUtf16(bytes, 0xDC00 + ((value - 0x10000) & 0x3FF));
        }
        else
            AppendUtf16(bytes, value > 0xFFFF ? 0xFFFD : value);
    }
    const std::filesystem::path path = GetLogPath();
    // A missing file is created readable and writable by its owner alone.
    const int fd = open(path.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0)
        return;
    const ssize_t written = write(fd, bytes.data(), bytes.size());
    (void)written; // a short write is skipped, like a log that cannot be opened
    close(fd);
}
