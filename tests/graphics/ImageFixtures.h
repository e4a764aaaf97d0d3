#pragma once
// Small image files built by the tests themselves: PNGs of every layout through libpng's writer,
// GIFs through a compact LZW encoder, TGA headers by hand.
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace sunny::test
{
struct PngSpec
{
    int colorType; // PNG_COLOR_TYPE_*
    int bitDepth;  // 1, 2, 4, 8 or 16
    bool interlaced;
    int width, height;
    std::vector<uint8_t> samples;      // packed rows as libpng expects them (big-endian 16-bit)
    std::vector<uint8_t> palette;      // RGB triples for palette images
    std::vector<uint8_t> transparency; // tRNS alphas for palette images
    int transparentGrey = -1;          // tRNS grey value for grey images
};
std::vector<uint8_t> WritePng(const PngSpec& spec);

struct GifSpec
{
    int width, height;
    std::vector<uint8_t> indices;        // width x height palette indices, rows from the top
    std::vector<uint32_t> globalPalette; // 0xRRGGBB; empty for no global table
    int minimumCodeSize = 8;
    int transparentIndex = -1; // graphic control extension when >= 0
    bool interlaced = false;
    bool clearWhenFull = true; // false: keep coding with a full table (deferred clear)
    bool withTrailer = true;
};
std::vector<uint8_t> WriteGif(const GifSpec& spec);

// An 18-byte TGA header followed by the pixels (blue, green, red, alpha), with an optional ID
// field and colour map in between.
std::vector<uint8_t> WriteTga(int width, int height, const std::vector<uint32_t>& argb,
                              uint8_t bitsPerPixel = 32, uint8_t descriptor = 0x28, uint8_t imageType = 2,
                              uint8_t idLength = 0, uint16_t colorMapLength = 0);

void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes);
} // namespace sunny::test
