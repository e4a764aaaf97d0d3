#pragma once
// The main heap kept warm for the screens' buffers. A screen change frees the old screen's
// screen-sized buffers (captures, layers, textures, pixels) and makes new ones; memory handed back
// to the system and taken again is new to the process, and its first touch costs a page fault for
// every 4 KiB page (about 10 ms for one 1024x768 buffer on a virtual machine), all inside the
// frame that changes the screen. So the allocator is told to keep what is freed, and the heap is
// grown once, at start-up, by a reserve whose pages are touched on the loading thread and then
// freed for the screens to take.
#include <cstddef>
#include <vector>

namespace platform
{
// Has the process's allocator keep freed memory mapped (no trimming of the heap's top) and take
// large blocks from the heap rather than from mappings of their own, which are unmapped when
// freed. A no-op where the allocator is not glibc's own.
void KeepFreedHeapMemory();

// Heap memory taken untouched by the thread that makes the reserve (its allocator arena) and
// given back, touched, by `TouchAndRelease` on any thread. What is never touched is freed by the
// destructor.
class HeapReserve
{
  public:
    HeapReserve() = default;
    // `bytes` taken in blocks small enough to come from the heap itself; transparent huge pages are
    // asked for where a block holds whole ones, so that touching them costs a fault per 2 MiB.
    explicit HeapReserve(size_t bytes);
    ~HeapReserve();
    HeapReserve(const HeapReserve&) = delete;
    HeapReserve& operator=(const HeapReserve&) = delete;
    HeapReserve(HeapReserve&& other) noexcept;
    HeapReserve& operator=(HeapReserve&& other) noexcept;

    // Writes every page of the reserve, then frees it into the heap.
    void TouchAndRelease();
    size_t HeldBytes() const { return blocks_.size() * kBlockBytes; }

    // Blocks stay below the allocator's largest heap allocation (32 MiB on 64-bit glibc).
    static constexpr size_t kBlockBytes = size_t(16) << 20;

  private:
    void Free();
    std::vector<void*> blocks_;
};

// The reserve the application takes at start-up (80 MiB, what the screens of the demo campaign
// take at most), or nothing where the allocator would not reuse it at once (AddressSanitizer's
// holds freed memory back) or where the memory is short: an address-space limit (ulimit -v) or the
// system's available memory that does not hold it and half a gigabyte more.
size_t StartupHeapReserveBytes();
} // namespace platform
