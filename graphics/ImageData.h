#pragma once
// A decoded picture: width, height and 32-bit pixels, row by row from the top. Each pixel holds
// alpha in bits 24-31, red in 16-23, green in 8-15 and blue in 0-7 (bytes in memory: blue, green,
// red, alpha). Colours are straight, not premultiplied. The readers fill it; the application turns
// it into an Image; the writers store it.
#include <cstdint>
#include <vector>

class ImageData
{
  public:
    ImageData() = default;
    // A cleared picture (every pixel 0) of the given size; sizes below 0 count as 0.
    ImageData(int32_t width, int32_t height);
    virtual ~ImageData() = default;

    int32_t GetWidth() const { return mWidth; }
    int32_t GetHeight() const { return mHeight; }
    uint32_t* GetBits() { return mBits.empty() ? nullptr : mBits.data(); }
    const uint32_t* GetBits() const { return mBits.empty() ? nullptr : mBits.data(); }

    int32_t mWidth = 0;
    int32_t mHeight = 0;
    std::vector<uint32_t> mBits;
};
