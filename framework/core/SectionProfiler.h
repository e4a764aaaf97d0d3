#pragma once
// The section profiler: while it runs, ProfileSection objects record the entry and exit of named
// sections as fixed-size samples; the samples are folded into per-section statistics at a flush
// (when the pending array is full, and at the stop), and the time of the flushes is left out of
// the total. The report lists the sections ordered by name without regard to case.
#include <string>

void StartProfiler();
void StopProfiler();
bool IsProfiling();
// "Total Time: %.2f\n", then one line per section:
// "%s (%d calls, %%%.2f time): %.2f (%.2f avg, %.2f longest)\n".
std::string GetProfileReport();

// Records an entry and an exit sample of a section. The name must be a constant string (it is
// kept by pointer). Nested sections of one name count every call and time only the outermost.
void ProfileEnter(const char* name);
void ProfileLeave(const char* name);

class ProfileSection
{
  public:
    explicit ProfileSection(const char* name) : mName(name) { ProfileEnter(name); }
    ~ProfileSection() { ProfileLeave(mName); }
    ProfileSection(const ProfileSection&) = delete;
    ProfileSection& operator=(const ProfileSection&) = delete;

  private:
    const char* mName;
};
