#include "platform/system/CrashSignals.h"

#define UNW_LOCAL_ONLY
#include <libunwind.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <dlfcn.h>
#include <fcntl.h>
#include <memory>
#include <sys/syscall.h>
#include <sys/types.h>
#include <sys/utsname.h>
#include <ucontext.h>
#include <unistd.h>

extern char** environ;

namespace platform
{
namespace
{
constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};
constexpr size_t kAltStackSize = 64 * 1024;

CrashCallback gCallback = nullptr;
std::atomic<bool> gHandling{false};
struct sigaction gPrevious[sizeof kSignals / sizeof kSignals[0]];
bool gInstalled = false;
CrashEvent gEvent;
alignas(16) char gMainAltStack[kAltStackSize];

void AddRegister(CrashEvent& event, const char* name, uint64_t value)
{
    if (event.registerCount < kMaxCrashRegisters)
        event.registers[event.registerCount++] = CrashRegister{name, value};
}

void ReadRegisters(CrashEvent& event, const ucontext_t* context)
{
#if defined(__x86_64__)
    const greg_t* r = context->uc_mcontext.gregs;
    const struct
    {
        const char* name;
        int index;
    } order[] = {{"RAX", REG_RAX}, {"RBX", REG_RBX},       {"RCX", REG_RCX}, {"RDX", REG_RDX},
                 {"RSI", REG_RSI}, {"RDI", REG_RDI},       {"RIP", REG_RIP}, {"RSP", REG_RSP},
                 {"RBP", REG_RBP}, {"CSGSFS", REG_CSGSFS}, {"EFL", REG_EFL}};
    for (const auto& entry : order)
        AddRegister(event, entry.name, static_cast<uint64_t>(r[entry.index]));
#elif defined(__aarch64__)
    AddRegister(event, "PC", context->uc_mcontext.pc);
    AddRegister(event, "SP", context->uc_mcontext.sp);
    AddRegister(event, "X29", context->uc_mcontext.regs[29]);
    AddRegister(event, "X30", context->uc_mcontext.regs[30]);
    AddRegister(event, "PSTATE", context->uc_mcontext.pstate);
#else
    (void)event;
    (void)context;
#endif
}

void DescribeFrame(CrashFrame& frame)
{
    Dl_info info{};
    // The return address of a caller frame points after the call; look up the call itself.
    if (dladdr(reinterpret_cast<void*>(frame.pc), &info) != 0)
    {
        frame.modulePath = info.dli_fname;
        frame.moduleBase = reinterpret_cast<uintptr_t>(info.dli_fbase);
        frame.symbolName = info.dli_sname;
        frame.symbolAddress = reinterpret_cast<uintptr_t>(info.dli_saddr);
    }
}

void WalkStack(CrashEvent& event, ucontext_t* context)
{
    unw_cursor_t cursor;
    if (unw_init_local2(&cursor, reinterpret_cast<unw_context_t*>(context), UNW_INIT_SIGNAL_FRAME) != 0)
        return;
    do
    {
        unw_word_t pc = 0, sp = 0;
        if (unw_get_reg(&cursor, UNW_REG_IP, &pc) != 0 || pc == 0)
            break;
        unw_get_reg(&cursor, UNW_REG_SP, &sp);
        CrashFrame& frame = event.frames[event.frameCount++];
        frame = CrashFrame{};
        frame.pc = pc;
        frame.sp = sp;
        DescribeFrame(frame);
    } while (event.frameCount < kMaxCrashFrames && unw_step(&cursor) > 0);
}

void Handler(int signalNumber, siginfo_t* info, void* rawContext)
{
    // A second fatal signal while one is being reported (another thread, or the report itself
    // failing) ends the process at once.
    if (gHandling.exchange(true))
    {
        signal(signalNumber, SIG_DFL);
        raise(signalNumber);
        _exit(128 + signalNumber);
    }
    CrashEvent& event = gEvent;
    event.signalNumber = signalNumber;
    event.signalCode = info ? info->si_code : 0;
    event.faultAddress = info ? reinterpret_cast<uintptr_t>(info->si_addr) : 0;
    event.threadId = static_cast<uint64_t>(syscall(SYS_gettid));
    event.frameCount = 0;
    event.registerCount = 0;
    auto* context = static_cast<ucontext_t*>(rawContext);
    if (context != nullptr)
    {
        ReadRegisters(event, context);
        WalkStack(event, context);
    }
    if (gCallback != nullptr)
        gCallback(event);

    // End the process with the signal's own default action.
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}
} // namespace

namespace
{
// The alternate stack of a thread other than the first, from the heap: taken off and freed when the
// thread ends.
class ThreadAltStack
{
  public:
    ThreadAltStack() : memory(new char[kAltStackSize])
    {
        stack_t alt{};
        alt.ss_sp = memory.get();
        alt.ss_size = kAltStackSize;
        sigaltstack(&alt, nullptr);
    }
    ~ThreadAltStack()
    {
        stack_t off{};
        off.ss_flags = SS_DISABLE;
        sigaltstack(&off, nullptr);
    }
    ThreadAltStack(const ThreadAltStack&) = delete;
    ThreadAltStack& operator=(const ThreadAltStack&) = delete;

  private:
    std::unique_ptr<char[]> memory;
};
} // namespace

void EnableCrashStackForThread()
{
    static thread_local ThreadAltStack stack;
}

bool InstallCrashSignals(CrashCallback callback)
{
    gCallback = callback;
    stack_t alt{};
    alt.ss_sp = gMainAltStack;
    alt.ss_size = sizeof gMainAltStack;
    if (sigaltstack(&alt, nullptr) != 0)
        return false;
    struct sigaction action
    {
    };
    action.sa_sigaction = Handler;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        if (sigaction(kSignals[i], &action, &gPrevious[i]) != 0)
            return false;
    gInstalled = true;
    return true;
}

void RemoveCrashSignals()
{
    if (!gInstalled)
        return;
    for (size_t i = 0; i < sizeof kSignals / sizeof kSignals[0]; ++i)
        sigaction(kSignals[i], &gPrevious[i], nullptr);
    gInstalled = false;
    gCallback = nullptr;
}

bool WriteFileFromSignal(const char* path, const char* data, size_t size)
{
    const int fd = open(path, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    bool ok = true;
    while (size > 0)
    {
        const ssize_t n = write(fd, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
        {
            ok = false;
            break;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    close(fd);
    return ok;
}

namespace
{
// Whether two "NAME=VALUE" entries have the same name.
bool SameEnvironmentName(const char* a, const char* b)
{
    while (*a != '\0' && *a != '=' && *a == *b)
    {
        ++a;
        ++b;
    }
    return *a == '=' && *b == '=';
}
} // namespace

bool SpawnDetached(const char* program, const char* const* extraEnvironment)
{
    // The bare system call, not fork(): the library's fork takes the allocator's locks first, and a
    // crash inside the allocator (a damaged heap is a common cause) still holds them, so fork()
    // would wait for ever instead of starting the report program.
    const long child = syscall(SYS_clone, SIGCHLD, 0, 0, 0, 0);
    if (child < 0)
        return false;
    if (child > 0)
        return true;
    // In the child: only async-signal-safe calls until exec. The handler's blocked signals would
    // be inherited by the new program; it starts with none blocked.
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
    // The extra entries replace inherited ones of the same name.
    static char* environment[512];
    int n = 0;
    for (const char* const* e = extraEnvironment; e != nullptr && *e != nullptr && n < 64; ++e)
        environment[n++] = const_cast<char*>(*e);
    const int extraCount = n;
    for (char** e = environ; e != nullptr && *e != nullptr && n < 511; ++e)
    {
        bool replaced = false;
        for (int i = 0; i < extraCount && !replaced; ++i)
            replaced = SameEnvironmentName(environment[i], *e);
        if (!replaced)
            environment[n++] = *e;
    }
    environment[n] = nullptr;
    char* const arguments[] = {const_cast<char*>(program), nullptr};
    setsid();
    execve(program, arguments, environment);
    _exit(127);
}
std::string DescribeSystem()
{
    utsname name{};
    if (uname(&name) != 0)
        return {};
    return std::string(name.sysname) + " " + name.release + " " + name.machine;
}
} // namespace platform
