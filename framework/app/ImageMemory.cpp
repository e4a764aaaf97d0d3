/*
 * Sizes each place an image's pixels occupy: four bytes per pixel for the in-memory copy and the
 * device surface, the texture's own count; and formats counts for display.
 */
#include "framework/app/ImageMemory.h"

#include "framework/core/StringHelpers.h"
#include "graphics/Image.h"
#include "graphics/TextureData.h"

#include <algorithm>
#include <cstdint>

ImageMemory MemoryOf(const Image& image)
{
    ImageMemory memory;
    // Negative sizes count as zero; 64-bit factors keep large areas from overflowing, so a 100×50
    // image with bits gives 20,000 pixel bytes.
    const uint64_t area = uint64_t(std::max(image.mWidth, 0)) * uint64_t(std::max(image.mHeight, 0));
    if (image.mBits != nullptr)
        memory.pixelBytes = area * 4;
    if (image.mSurface)
        memory.surfaceBytes = uint64_t(image.mSurfaceDesc.width) * uint64_t(image.mSurfaceDesc.height) * 4;
    if (image.mTexture != nullptr)
        memory.textureBytes = uint64_t(std::max<int64_t>(image.mTexture->textureMemory, 0));
    return memory;
}

std::string GroupedCount(uint64_t value)
{
    // The formatter takes an int, so counts above INT32_MAX show as INT32_MAX.
    return WStringToString(FormatThousands(int(std::min<uint64_t>(value, INT32_MAX))));
}
