#include "platform/system/OutOfMemory.h"

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <new>

#include <sys/resource.h>
#include <unistd.h>

namespace platform
{
namespace
{
char gMessage[512];
std::size_t gMessageLength = 0;
std::atomic<bool> gReported{false};

void WriteAll(const char* text, std::size_t length)
{
    while (length > 0)
    {
        const ssize_t written = ::write(STDERR_FILENO, text, length);
        if (written <= 0)
            return;
        text += written;
        length -= static_cast<std::size_t>(written);
    }
}

void OnOutOfMemory()
{
    // The first thread to fail writes the message and ends the process; another one that fails
    // meanwhile waits for that end rather than cut the message short.
    if (gReported.exchange(true))
        for (;;)
            ::pause();
    WriteAll(gMessage, gMessageLength);
    WriteAll("\n", 1);
    std::_Exit(kOutOfMemoryExitCode);
}
} // namespace

void InstallOutOfMemoryHandler(const char* message)
{
    gMessageLength = std::min(std::strlen(message), sizeof gMessage);
    std::memcpy(gMessage, message, gMessageLength);
    std::set_new_handler(OnOutOfMemory);
}

void RequireAddressSpace(std::size_t minimumBytes)
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY &&
        limit.rlim_cur < minimumBytes)
        OnOutOfMemory();
}
} // namespace platform
