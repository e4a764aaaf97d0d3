/*
 * SectionProfiler.cpp times named sections. Each Record call, made under the one mutex, appends a
 * timestamped sample to a pending array. Handle folds those samples into a case-insensitive map of
 * per-section counts and tick totals. StartProfiler must come first, because samples are dropped
 * while the profiler is inactive. StopProfiler flushes the samples, converts ticks to
 * milliseconds, and fixes the numbers that GetProfileReport prints.
 */
#include "framework/core/SectionProfiler.h"

#include "framework/core/StringHelpers.h"
#include "framework/core/Timing.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <vector>

namespace
{
// Samples hold the name by pointer, so the string must outlive the run.
struct Sample
{
    const char* name;
    uint64_t timeStamp;
    bool start;
};

struct SectionStats
{
    uint64_t entryTimeStamp = 0;
    int64_t totalTicks = 0;
    double totalMs = 0.0;
    double longest = 0.0; // ticks while running, milliseconds after the stop
    int depth = 0;
    int calls = 0;
};

// Keys that differ only in ASCII case compare equal, so "Draw" and "draw" share one entry.
struct NameLess
{
    bool operator()(const std::string& a, const std::string& b) const
    {
        // Case is ignored for the ASCII letters; other bytes compare by value.
        const auto lower = [](char c)
        { return static_cast<unsigned char>(c >= 'A' && c <= 'Z' ? c + 32 : c); };
        return std::lexicographical_compare(a.begin(), a.end(), b.begin(), b.end(),
                                            [&](char x, char y) { return lower(x) < lower(y); });
    }
};

constexpr size_t kMaxPending = 4096;

struct Profiler
{
    std::mutex lock;
    bool active = false;
    uint64_t startTimeStamp = 0;
    uint64_t overhead = 0;
    double totalMs = 0.0;
    std::vector<Sample> pending;
    std::map<std::string, SectionStats, NameLess> sections;

    void Handle(const Sample& sample)
    {
        if (sample.start)
        {
            // operator[] creates the entry on its first entry sample; calls counts every entry,
            // but the time is taken only at the outermost one.
            SectionStats& stats = sections[sample.name];
            ++stats.calls;
            if (++stats.depth == 1)
                stats.entryTimeStamp = sample.timeStamp;
            return;
        }
        const auto found = sections.find(sample.name);
        if (found == sections.end() || found->second.depth == 0)
            return; // an exit without its entry is ignored
        SectionStats& stats = found->second;
        if (--stats.depth == 0)
        {
            // The unsigned tick difference is taken before the cast to a signed count.
            const int64_t d = static_cast<int64_t>(sample.timeStamp - stats.entryTimeStamp);
            stats.totalTicks += d;
            if (static_cast<double>(d) > stats.longest)
                stats.longest = static_cast<double>(d);
        }
    }

    // Called with the lock held.
    void Flush()
    {
        const uint64_t t0 = ReadTimeStamp();
        for (const Sample& sample : pending)
            Handle(sample);
        pending.clear();
        // Time spent folding samples is collected here and subtracted from the run total at the
        // stop.
        overhead += ReadTimeStamp() - t0;
    }

    void Record(const char* name, bool start)
    {
        std::lock_guard<std::mutex> guard(lock);
        if (!active)
            return;
        // Flushing before the push keeps pending at most 4096 samples.
        if (pending.size() >= kMaxPending)
            Flush();
        pending.push_back(Sample{name, ReadTimeStamp(), start});
    }
};

Profiler& TheProfiler()
{
    static Profiler profiler;
    return profiler;
}
} // namespace

void StartProfiler()
{
    Profiler& p = TheProfiler();
    std::lock_guard<std::mutex> guard(p.lock);
    p.sections.clear();
    p.pending.clear();
    // Reserving the full capacity means push_back does not reallocate during recording.
    p.pending.reserve(kMaxPending);
    p.overhead = 0;
    p.totalMs = 0.0;
    p.active = true;
    p.startTimeStamp = ReadTimeStamp();
}

void StopProfiler()
{
    Profiler& p = TheProfiler();
    std::lock_guard<std::mutex> guard(p.lock);
    if (!p.active)
        return;
    // The end stamp is read before the final flush, so that flush stays out of the total.
    const uint64_t end = ReadTimeStamp();
    p.Flush();
    p.active = false;
    const double speed = static_cast<double>(GetCpuSpeed());
    p.totalMs =
        static_cast<double>(static_cast<int64_t>(end - p.startTimeStamp - p.overhead)) * 1000.0 / speed;
    for (auto& [name, stats] : p.sections)
    {
        stats.totalMs = static_cast<double>(stats.totalTicks) * 1000.0 / speed;
        // The active check above makes this in-place conversion of longest happen once per run.
        stats.longest = stats.longest * 1000.0 / speed;
    }
}

bool IsProfiling()
{
    Profiler& p = TheProfiler();
    std::lock_guard<std::mutex> guard(p.lock);
    return p.active;
}

std::string GetProfileReport()
{
    Profiler& p = TheProfiler();
    std::lock_guard<std::mutex> guard(p.lock);
    std::string report = FormatString("Total Time: %.2f\n", p.totalMs);
    for (const auto& [name, stats] : p.sections)
    {
        // A total of zero (nothing measurable) gives shares of 0 rather than a division by zero.
        const double share = p.totalMs != 0.0 ? stats.totalMs / p.totalMs * 100.0 : 0.0;
        const double average = stats.calls != 0 ? stats.totalMs / stats.calls : 0.0;
        // "%%%.2f" prints a literal percent sign followed by the share, such as "%12.50".
        report += FormatString("%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n", name.c_str(),
                               stats.calls, share, stats.totalMs, average, stats.longest);
    }
    return report;
}

void ProfileEnter(const char* name)
{
    TheProfiler().Record(name, true);
}

void ProfileLeave(const char* name)
{
    TheProfiler().Record(name, false);
}
