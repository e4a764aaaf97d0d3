/*
 * Collects leak records under a mutex and writes them as a text report, copying each line to the
 * debug output as well. Records are accepted only while the tracker is active. The destructor
 * writes the report to the application data folder when asked to, then deactivates the tracker so
 * that later records are dropped.
 */
#include "framework/core/LeakTracker.h"

#include "framework/core/FileHelpers.h"
#include "framework/core/StringHelpers.h"

#include <cstdio>
#include <ctime>

namespace
{
// The report goes to the application data folder, or to the working folder when that folder is
// unknown; a separator is added only when the folder does not already end in one.
std::string LeakReportPath()
{
    std::string dir = GetAppDataDir();
    if (dir.empty())
        return "mem_leaks.txt";
    if (dir.back() != '/' && dir.back() != '\\')
        dir += '/';
    return dir + "mem_leaks.txt";
}
} // namespace

LeakTracker::~LeakTracker()
{
    if (mReportAtExit)
        WriteReport(LeakReportPath());
    mActive = false;
}

void LeakTracker::AddRecord(const std::string& file, int line, int size)
{
    std::lock_guard<std::mutex> guard(mLock);
    // Records arriving after deactivation are dropped, and file names are cut to 260 characters.
    if (mActive)
        mRecords.push_back(Record{file.substr(0, 260), line, size});
}

bool LeakTracker::WriteReport(const std::string& path)
{
    // The lock is held for the whole report, so no record is added while it is being written.
    std::lock_guard<std::mutex> guard(mLock);
    FILE* file = std::fopen(path.c_str(), "wt");
    if (file == nullptr)
        return false;
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char when[64] = "";
    asctime_r(&local, when); // ends in a line feed, as the report's first line always has
    const std::string title = FormatString("Memory Leak Report for %s\n", when);
    std::fputs(title.c_str(), file);
    OutputDebugText("\n" + title);
    long long total = 0;
    for (const Record& record : mRecords)
    {
        // Only sizes of 2 or more take the plural: "Leak 1 byte", "Leak 24 bytes".
        const std::string line = FormatString("%s(%d) : Leak %d byte%s\n", record.file.c_str(), record.line,
                                              record.size, record.size >= 2 ? "s" : "");
        std::fputs(line.c_str(), file);
        OutputDebugText(line);
        total += record.size;
    }
    std::fputs("-----------------------------------------------------------\n", file);
    std::fputs(FormatString("Total Unfreed: %lld bytes\n\n", total).c_str(), file);
    return std::fclose(file) == 0;
}
