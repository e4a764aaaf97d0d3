#pragma once
// Fatal signals (SEGV, BUS, FPE, ILL, ABRT) caught on an alternate stack. The handler collects the
// faulting thread's stack (libunwind), modules and symbols (dladdr) and registers into a
// preallocated event and hands it to one callback, which must itself be safe in a signal handler.
// After the callback the signal is raised again with its default action, so the process ends as
// it would have without the handler.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform
{
constexpr int kMaxCrashFrames = 48;
constexpr int kMaxCrashRegisters = 24;

struct CrashFrame
{
    uintptr_t pc = 0;
    uintptr_t sp = 0;
    const char* modulePath = nullptr; // null when no module holds the address
    uintptr_t moduleBase = 0;
    const char* symbolName = nullptr; // the raw (mangled) name, null when unknown
    uintptr_t symbolAddress = 0;
};

struct CrashRegister
{
    const char* name;
    uint64_t value;
};

struct CrashEvent
{
    int signalNumber = 0;
    int signalCode = 0; // si_code
    uintptr_t faultAddress = 0;
    uint64_t threadId = 0;
    CrashFrame frames[kMaxCrashFrames];
    int frameCount = 0;
    CrashRegister registers[kMaxCrashRegisters];
    int registerCount = 0;
};

using CrashCallback = void (*)(const CrashEvent& event);

// Installs the handlers for the calling thread's process and an alternate stack for the calling
// thread; other threads get an alternate stack through EnableCrashStackForThread (once per thread;
// later calls do nothing), so that a stack overflow there is reported too.
bool InstallCrashSignals(CrashCallback callback);
void RemoveCrashSignals();
void EnableCrashStackForThread();

// Writes the whole buffer to a file created or truncated at path; safe in a signal handler.
bool WriteFileFromSignal(const char* path, const char* data, size_t size);

// Starts a program (fork and exec) without waiting for it, with the extra environment entries
// ("NAME=VALUE", a null-terminated list) in place of inherited entries of the same name; safe in a
// signal handler.
bool SpawnDetached(const char* program, const char* const* extraEnvironment);

// The system a report was written on: kernel name, release and machine, such as
// "Linux 6.1.0 x86_64"; empty when the system does not say.
std::string DescribeSystem();
} // namespace platform
