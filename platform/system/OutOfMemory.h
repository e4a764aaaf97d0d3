#pragma once
// What happens when the process cannot get memory: an allocation that fails (operator new, on any
// thread) writes one message to the error stream and ends the process with kOutOfMemoryExitCode.
// Nothing is unwound: the thread that failed may be half-way through anything, and a crash report
// would only say "An unexpected error has occured!" about an ordinary shortage.
#include <cstddef>

namespace platform
{
// The exit code of a process that ran out of memory.
constexpr int kOutOfMemoryExitCode = 3;

// Installs the handler for the rest of the process. `message` is copied now (the handler itself
// takes no memory) and written once, followed by a line break, however many threads fail at once.
void InstallOutOfMemoryHandler(const char* message);

// Ends the process as an allocation failure would (the installed message, kOutOfMemoryExitCode)
// when the address-space limit (ulimit -v) is below `minimumBytes`: C libraries the game loads
// crash rather than fail cleanly when they run out, before the game could report it.
void RequireAddressSpace(std::size_t minimumBytes);
} // namespace platform
