#pragma once
// The single-instance rule: a lock file held with flock for the life of the process. A second
// start finds it held and stops. The lock ends with the process, even after a crash.
#include <filesystem>

namespace platform
{
class InstanceLock
{
  public:
    InstanceLock() = default;
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    enum class Result
    {
        Acquired,
        HeldElsewhere, // another running instance holds it
        Failed,        // the file could not be made; the program runs without the rule
    };
    // Creates the file (and its folder) and takes the lock without waiting.
    Result Acquire(const std::filesystem::path& file);
    void Release();
    bool IsHeld() const { return mFd >= 0; }

  private:
    int mFd = -1;
};
} // namespace platform
