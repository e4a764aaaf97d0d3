/*
 * Lets the integer Vorbis decoder read an Ogg file held in memory: each callback treats the data
 * source as an OggMemory and moves its position over the bytes, never past its size, while Close
 * leaves the bytes to their owner.
 */
#include "platform/audio/OggMemory.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace platform
{

namespace
{
size_t Read(void* ptr, size_t size, size_t count, void* source)
{
    auto* memory = static_cast<OggMemory*>(source);
    if (size == 0 || count == 0)
        return 0;
    const size_t left = memory->size - memory->position;
    // Only whole elements are copied: with 10 bytes left and a size of 4, two elements (8 bytes)
    // are read and the last 2 bytes stay unread.
    const size_t elements = std::min(count, left / size);
    if (elements == 0)
        return 0;
    std::memcpy(ptr, memory->data + memory->position, elements * size);
    memory->position += elements * size;
    return elements;
}

int Seek(void* source, ogg_int64_t offset, int whence)
{
    auto* memory = static_cast<OggMemory*>(source);
    ogg_int64_t base = 0;
    if (whence == SEEK_CUR)
        base = static_cast<ogg_int64_t>(memory->position);
    else if (whence == SEEK_END)
        base = static_cast<ogg_int64_t>(memory->size);
    else if (whence != SEEK_SET)
        return -1;
    // A positive offset whose sum would overflow is refused; the target must then lie in 0..size,
    // so seeking exactly to the end is allowed.
    if ((offset > 0 && base > INT64_MAX - offset))
        return -1;
    const ogg_int64_t target = base + offset;
    if (target < 0 || static_cast<uint64_t>(target) > memory->size)
        return -1;
    memory->position = static_cast<size_t>(target);
    return 0;
}

int Close(void*)
{
    return 0;
}

long Tell(void* source)
{
    return static_cast<long>(static_cast<OggMemory*>(source)->position);
}
} // namespace

ov_callbacks OggMemoryCallbacks()
{
    ov_callbacks callbacks{};
    callbacks.read_func = &Read;
    callbacks.seek_func = &Seek;
    callbacks.close_func = &Close;
    callbacks.tell_func = &Tell;
    return callbacks;
}

} // namespace platform
