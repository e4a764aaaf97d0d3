/*
 * Allocates a zeroed width-by-height pixel buffer, clamping negative sizes to zero.
 */
#include "graphics/ImageData.h"

#include <algorithm>

ImageData::ImageData(int32_t width, int32_t height) : mWidth(std::max(width, 0)), mHeight(std::max(height, 0))
{
    mBits.assign(static_cast<size_t>(mWidth) * static_cast<size_t>(mHeight), 0u);
}
