#include "platform/system/HeapReserve.h"

#include "platform/system/AddressSanitizer.h"

#include <cstdint>
#include <cstdlib>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <sys/mman.h>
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
    return kAllocatorReusesFreedMemory ? kStartupReserveBytes : 0;
}
} // namespace platform
