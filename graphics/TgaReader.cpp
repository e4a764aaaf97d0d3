// Our own TGA reader: uncompressed true-colour files of 32 bits per pixel stored from the top-left
// corner with 8 alpha bits (descriptor 0x28), the layout the game's tools write.
#include "graphics/ImageCodecs.h"

#include <cstring>

namespace
{
constexpr size_t kHeaderSize = 18;

std::nullptr_t Fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return nullptr;
}

inline uint16_t Word(const uint8_t* p)
{
    return static_cast<uint16_t>(p[0] | (p[1] << 8));
}
} // namespace

std::unique_ptr<ImageData> DecodeTgaImage(const uint8_t* data, size_t size, std::string* error)
{
    if (size < kHeaderSize)
        return Fail(error, "truncated TGA header");
    const uint8_t idLength = data[0];
    const uint8_t colorMapType = data[1];
    const uint8_t imageType = data[2];
    const uint16_t colorMapLength = Word(data + 5);
    const uint8_t colorMapEntryBits = data[7];
    const uint16_t width = Word(data + 12);
    const uint16_t height = Word(data + 14);
    const uint8_t bitsPerPixel = data[16];
    const uint8_t descriptor = data[17];
    if (imageType != 2)
        return Fail(error, "unsupported TGA image type " + std::to_string(imageType) +
                               " (only uncompressed true colour is read)");
    if (bitsPerPixel != 32 || descriptor != 0x28)
        return Fail(error, "unsupported TGA layout (" + std::to_string(bitsPerPixel) + " bits, descriptor " +
                               std::to_string(descriptor) + "); 32 bits from the top-left are read");
    if (!CheckImageSize(width, height, error))
        return nullptr;

    // The image ID field and any colour map come between the header and the pixels.
    size_t offset = kHeaderSize + idLength;
    if (colorMapType != 0)
        offset += static_cast<size_t>(colorMapLength) * ((colorMapEntryBits + 7u) / 8u);
    const size_t pixelBytes = static_cast<size_t>(width) * height * 4;
    if (offset > size || size - offset < pixelBytes)
        return Fail(error, "truncated TGA pixel data");

    auto image = std::make_unique<ImageData>(width, height);
    // Bytes in the file are blue, green, red, alpha: the in-memory order of our pixels.
    for (size_t i = 0, count = static_cast<size_t>(width) * height; i < count; ++i)
    {
        const uint8_t* p = data + offset + i * 4;
        image->GetBits()[i] =
            uint32_t{p[0]} | (uint32_t{p[1]} << 8) | (uint32_t{p[2]} << 16) | (uint32_t{p[3]} << 24);
    }
    return image;
}
