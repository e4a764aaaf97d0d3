#pragma once
// Records of allocations that were never freed, written at exit as "mem_leaks.txt" when the
// report switch is on (it is off unless a debugging build turns it on).
#include <mutex>
#include <string>
#include <vector>

class LeakTracker
{
  public:
    LeakTracker() = default;
    // Writes the report when the report switch is on, then switches itself off.
    ~LeakTracker();
    LeakTracker(const LeakTracker&) = delete;
    LeakTracker& operator=(const LeakTracker&) = delete;

    void AddRecord(const std::string& file, int line, int size);
    void SetReportAtExit(bool on) { mReportAtExit = on; }
    bool IsActive() const { return mActive; }

    // Writes the report to the file (and the debug output). False when the file cannot be opened.
    bool WriteReport(const std::string& path);

  private:
    struct Record
    {
        std::string file;
        int line;
        int size;
    };

    std::mutex mLock;
    std::vector<Record> mRecords;
    bool mActive = true;
    bool mReportAtExit = false;
};
