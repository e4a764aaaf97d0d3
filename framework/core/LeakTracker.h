#pragma once
// Records of allocations that were never freed, and the report that lists them.
#include <mutex>
#include <string>
#include <vector>

class LeakTracker
{
  public:
    LeakTracker() = default;
    LeakTracker(const LeakTracker&) = delete;
    LeakTracker& operator=(const LeakTracker&) = delete;

    void AddRecord(const std::string& file, int line, int size);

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
};
