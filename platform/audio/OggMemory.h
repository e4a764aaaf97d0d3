#pragma once
// Reading an Ogg Vorbis stream held in memory through the integer decoder's callback interface.
#include <tremor/ivorbisfile.h>

#include <cstddef>
#include <cstdint>

namespace platform
{

struct OggMemory
{
    const uint8_t* data = nullptr;
    size_t size = 0;
    size_t position = 0;
};

// Callbacks that read, seek and tell within an OggMemory passed as the data source; closing does nothing.
ov_callbacks OggMemoryCallbacks();

} // namespace platform
