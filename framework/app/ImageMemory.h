#pragma once
// Where an image's pixels live and how many bytes each place holds: the pixel copy in memory,
// the device surface and the texture pieces. The video statistics and the image dump count them.
#include <cstdint>
#include <string>

class Image;

struct ImageMemory
{
    uint64_t pixelBytes = 0, surfaceBytes = 0, textureBytes = 0;
    // Counting over many images: how many had bytes in this place, and their sum.
    int32_t count = 0;
    uint64_t bytes = 0;

    uint64_t Total() const { return pixelBytes + surfaceBytes + textureBytes; }
    void Add(uint64_t someBytes)
    {
        if (someBytes == 0)
            return;
        ++count;
        bytes += someBytes;
    }
};

ImageMemory MemoryOf(const Image& image);

// A byte count with its thousands grouped ("1,234,567").
std::string GroupedCount(uint64_t value);
