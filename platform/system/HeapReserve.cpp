#include "platform/system/HeapReserve.h"

#include "platform/system/AddressSanitizer.h"

#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <limits>
#include <string>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
#include <sys/resource.h>
#include <unistd.h>

namespace platform
{
namespace
{
constexpr size_t kHugePageBytes = size_t(2) << 20;
// Every screen of the demo campaign's first half finds its buffers in 80 MiB (the main thread's
// heap reaches 94 MB, 14 MB of it taken before the reserve); with 64 MiB its last screens grow the
// heap again.
constexpr size_t kStartupReserveBytes = size_t(80) << 20;
// The reserve only saves page faults: it is taken where the address space the process may still
// map, and the memory the system has available, hold it with this much to spare for the game.
constexpr size_t kReserveHeadroomBytes = size_t(512) << 20;

// AddressSanitizer's allocator holds freed memory back (its quarantine) instead of reusing it.
#if defined(SUNNY_ADDRESS_SANITIZER)
constexpr bool kAllocatorReusesFreedMemory = false;
#else
constexpr bool kAllocatorReusesFreedMemory = true;
#endif

// Asks for transparent huge pages on the whole 2 MiB pages inside [begin, begin + bytes).
void AdviseHugePages(void* begin, size_t bytes)
{
    const uintptr_t start = (reinterpret_cast<uintptr_t>(begin) + kHugePageBytes - 1) & ~(kHugePageBytes - 1);
    const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(kHugePageBytes - 1);
    // Only advice: where the kernel gives no huge pages, the pages are touched one by one.
    if (end > start)
        (void)::madvise(reinterpret_cast<void*>(start), end - start, MADV_HUGEPAGE);
}

// What the address-space limit (ulimit -v) leaves the process to map; unlimited when none is set.
size_t AddressSpaceLeft()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<size_t>::max();
    size_t mappedPages = 0;
    std::ifstream("/proc/self/statm") >> mappedPages;
    const size_t mapped = mappedPages * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    return limit.rlim_cur > mapped ? limit.rlim_cur - mapped : 0;
}

// The memory the system can give without swapping ("MemAvailable"); unlimited when unknown.
size_t SystemMemoryAvailable()
{
    std::ifstream meminfo("/proc/meminfo");
    const std::string key = "MemAvailable:";
    for (std::string line; std::getline(meminfo, line);)
        if (line.compare(0, key.size(), key) == 0)
            return std::strtoull(line.c_str() + key.size(), nullptr, 10) << 10; // in kB
    return std::numeric_limits<size_t>::max();
}
} // namespace

void KeepFreedHeapMemory()
{
#if defined(__GLIBC__)
    if (!kAllocatorReusesFreedMemory)
        return;
    // Fixed values also stop glibc moving the thresholds by itself as blocks are freed.
    mallopt(M_MMAP_THRESHOLD, static_cast<int>(HeapReserve::kBlockBytes * 2));
    mallopt(M_TRIM_THRESHOLD, INT32_MAX);
#endif
}

HeapReserve::HeapReserve(size_t bytes)
{
    for (size_t taken = 0; taken < bytes; taken += kBlockBytes)
    {
        void* block = std::malloc(kBlockBytes);
        if (block == nullptr)
            break;
        AdviseHugePages(block, kBlockBytes);
        blocks_.push_back(block);
    }
}

HeapReserve::~HeapReserve()
{
    Free();
}

HeapReserve::HeapReserve(HeapReserve&& other) noexcept : blocks_(std::exchange(other.blocks_, {})) {}

HeapReserve& HeapReserve::operator=(HeapReserve&& other) noexcept
{
    if (this != &other)
    {
        Free();
        blocks_ = std::exchange(other.blocks_, {});
    }
    return *this;
}

void HeapReserve::TouchAndRelease()
{
    const size_t page = static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    for (void* block : blocks_)
    {
        volatile auto* bytes = static_cast<volatile unsigned char*>(block);
        for (size_t offset = 0; offset < kBlockBytes; offset += page)
            bytes[offset] = 0;
    }
    Free();
}

void HeapReserve::Free()
{
    for (void* block : blocks_)
        std::free(block);
    blocks_.clear();
}

size_t StartupHeapReserveBytes()
{
    if (!kAllocatorReusesFreedMemory)
        return 0;
    const size_t wanted = kStartupReserveBytes + kReserveHeadroomBytes;
    return AddressSpaceLeft() >= wanted && SystemMemoryAvailable() >= wanted ? kStartupReserveBytes : 0;
}
} // namespace platform
