/*
 * Builds small image files in memory for tests. PNGs go through libpng, whose write callback
 * appends each encoded chunk to a byte vector. GIFs are put together block by block around an LZW
 * encoder, which packs variable-width codes least significant bit first through BitWriter. TGA
 * files get their header written field by field. WriteFile stores any of these buffers on disk.
 * WritePng expects spec.samples to hold height rows of exactly the packed row size it computes,
 * and WriteGif reorders interlaced rows itself before encoding.
 */
#include "tests/graphics/ImageFixtures.h"

#include <png.h>

#include <csetjmp>
#include <cstdio>
#include <stdexcept>

namespace sunny::test
{
namespace
{
// libpng write callback. The io pointer that WritePng registers is the output vector, so each
// block of encoded bytes lands at its end.
void PngWriteToVector(png_structp png, png_bytep data, size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}
// Nothing to flush, because the output stays in memory.
void PngNoFlush(png_structp) {}

// Gives samples per pixel, used only to size packed rows. A palette image stores one index per
// pixel, and any colour type not listed, such as RGB with alpha, counts as four.
int Channels(int colorType)
{
    switch (colorType)
    {
    case PNG_COLOR_TYPE_GRAY:
    case PNG_COLOR_TYPE_PALETTE:
        return 1;
    case PNG_COLOR_TYPE_GRAY_ALPHA:
        return 2;
    case PNG_COLOR_TYPE_RGB:
        return 3;
    default:
        return 4;
    }
}
} // namespace

std::vector<uint8_t> WritePng(const PngSpec& spec)
{
    std::vector<uint8_t> out;
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    // setjmp returns zero on the first pass. When libpng fails later it jumps back here with a
    // non-zero value, and the failure becomes an exception.
    if (setjmp(png_jmpbuf(png)))
        throw std::runtime_error("libpng failed to write a fixture");
    // Must come before png_write_info so that the header bytes go into `out` as well.
    png_set_write_fn(png, &out, &PngWriteToVector, &PngNoFlush);
    png_set_IHDR(png, info, spec.width, spec.height, spec.bitDepth, spec.colorType,
                 spec.interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    // The entry count is palette.size() / 3, so bytes beyond the last whole triple are dropped: 7
    // bytes give 2 entries.
    if (!spec.palette.empty())
        png_set_PLTE(png, info, reinterpret_cast<png_const_colorp>(spec.palette.data()),
                     static_cast<int>(spec.palette.size() / 3));
    if (!spec.transparency.empty())
        png_set_tRNS(png, info, spec.transparency.data(), static_cast<int>(spec.transparency.size()),
                     nullptr);
    // A negative value means no grey key; otherwise that one grey sample value is marked
    // transparent.
    if (spec.transparentGrey >= 0)
    {
        png_color_16 grey{};
        grey.gray = static_cast<png_uint_16>(spec.transparentGrey);
        png_set_tRNS(png, info, nullptr, 0, &grey);
    }
    png_write_info(png, info);
    // Packed bytes per row, rounded up. Width 5 in 1-bit grey gives (5*1*1+7)/8 = 1 byte, and
    // width 3 in 16-bit RGB gives (3*3*16+7)/8 = 18.
    const size_t rowBytes =
        (static_cast<size_t>(spec.width) * Channels(spec.colorType) * spec.bitDepth + 7) / 8;
    // Points each row into the caller's samples, which must hold at least height * rowBytes bytes.
    // The const_cast is needed because libpng's row pointers are non-const.
    std::vector<png_bytep> rows(spec.height);
    for (int y = 0; y < spec.height; ++y)
        rows[y] = const_cast<png_bytep>(spec.samples.data() + y * rowBytes);
    png_write_image(png, rows.data());
    png_write_end(png, nullptr);
    // Frees both libpng structs; the encoded bytes are already in `out`.
    png_destroy_write_struct(&png, &info);
    return out;
}

namespace
{
// Accumulates codes LSB-first, as GIF LZW data is stored. Each code is shifted above the bits
// still pending, and whole bytes are taken off the low end.
class BitWriter
{
  public:
    void Put(int code, int size)
    {
        // mCount stays below 8 between calls, so even a 12-bit code shifted by 7 fits in the
        // 32-bit buffer.
        mBits |= static_cast<uint32_t>(code) << mCount;
        mCount += size;
        while (mCount >= 8)
        {
            mBytes.push_back(static_cast<uint8_t>(mBits));
            mBits >>= 8;
            mCount -= 8;
        }
    }
    // Writes a last partial byte, with its unused high bits left zero.
    std::vector<uint8_t> Finish()
    {
        if (mCount > 0)
            mBytes.push_back(static_cast<uint8_t>(mBits));
        return mBytes;
    }

  private:
    std::vector<uint8_t> mBytes;
    // Bits not yet written, lowest first; mCount says how many of them are valid.
    uint32_t mBits = 0;
    int mCount = 0;
};

// LZW as GIF decoders expect it; the code width follows the decoder's own table growth.
std::vector<uint8_t> Lzw(const std::vector<uint8_t>& input, int minimumSize, bool clearWhenFull)
{
    // The two codes after the literals are reserved. With minimumSize 2, clear is 4, end is 5 and
    // the first table entry is 6.
    const int clear = 1 << minimumSize, end = clear + 1;
    BitWriter out;
    // Maps a pair of prefix code and next byte to the code of the extended string.
    std::map<std::pair<int, int>, int> table;
    // encoderNext numbers this encoder's own entries, while decoderNext tracks the table a decoder
    // would have built. Only decoderNext decides when the code width grows.
    int encoderNext = clear + 2, decoderNext = clear + 2, size = minimumSize + 1;
    bool firstAfterClear = true;
    auto emit = [&](int code)
    {
        out.Put(code, size);
        // The first code after a clear adds no decoder entry, because the decoder has no previous
        // code to extend.
        if (firstAfterClear)
        {
            firstAfterClear = false;
            return;
        }
        // Every later code adds a decoder entry, and the width grows when the next free code
        // reaches 1 << size, up to 12 bits. With minimumSize 2, size starts at 3; the second and
        // third data codes take decoderNext to 7 and then 8, so the fourth code is 4 bits wide.
        if (decoderNext < 4096)
        {
            ++decoderNext;
            if (decoderNext == (1 << size) && decoderNext < 4096)
                ++size;
        }
    };
    auto reset = [&]
    {
        // The clear code is written at the current width, which is the width a decoder reads it
        // with, and only then is the size reset.
        emit(clear);
        table.clear();
        encoderNext = decoderNext = clear + 2;
        size = minimumSize + 1;
        firstAfterClear = true;
    };
    // Every stream starts with a clear code.
    reset();
    int current = -1;
    for (uint8_t c : input)
    {
        if (current < 0)
        {
            current = c;
            continue;
        }
        // The current string is extended while the table already knows it.
        auto found = table.find({current, c});
        if (found != table.end())
        {
            current = found->second;
            continue;
        }
        // Otherwise the longest known string is emitted, the string plus c becomes a new entry,
        // and coding restarts from c.
        emit(current);
        // Once 4096 codes exist, clearWhenFull starts a fresh table. Without it, coding goes on
        // with the full table and adds no entries (a deferred clear).
        if (encoderNext < 4096)
            table[{current, c}] = encoderNext++;
        else if (clearWhenFull)
            reset();
        current = c;
    }
    // Empty input produces only the clear and end codes.
    if (current >= 0)
        emit(current);
    // The end code uses the width reached so far, and Finish pads the last byte.
    out.Put(end, size);
    return out.Finish();
}

// Writes a 16-bit value little-endian, the byte order of both GIF and TGA header fields.
void PutWord(std::vector<uint8_t>& out, int value)
{
    out.push_back(static_cast<uint8_t>(value));
    out.push_back(static_cast<uint8_t>(value >> 8));
}

// Returns the smallest n with 2 << n >= count, which is the table-size field for 2^(n+1) entries.
// Counts of 2 give 0, 3 or 4 give 1, and 5 gives 2.
int TableBits(size_t count)
{
    int bits = 0;
    while ((2u << bits) < count)
        ++bits;
    return bits;
}
} // namespace

std::vector<uint8_t> WriteGif(const GifSpec& spec)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutWord(out, spec.width);
    PutWord(out, spec.height);
    const bool global = !spec.globalPalette.empty();
    const int bits = global ? TableBits(spec.globalPalette.size()) : 0;
    // Screen descriptor: the high bit flags a global table and the low three bits give its size
    // field. The background index and aspect bytes follow as zero.
    out.push_back(static_cast<uint8_t>((global ? 0x80 : 0) | bits));
    out.push_back(0);
    out.push_back(0);
    // The table is padded with black up to 2 << bits entries, so 3 colours are written as 4.
    for (size_t i = 0; global && i < (2u << bits); ++i)
    {
        const uint32_t c = i < spec.globalPalette.size() ? spec.globalPalette[i] : 0;
        out.insert(out.end(), {uint8_t(c >> 16), uint8_t(c >> 8), uint8_t(c)});
    }
    // A comment and an application extension to skip.
    out.insert(out.end(), {0x21, 0xFE, 3, 'h', 'i', '!', 0});
    out.insert(out.end(),
               {0x21, 0xFF, 11, 'N', 'E', 'T', 'S', 'C', 'A', 'P', 'E', '2', '.', '0', 3, 1, 0, 0, 0});
    // Graphic control block with only the transparency flag set and the given index; the delay
    // stays zero.
    if (spec.transparentIndex >= 0)
        out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, uint8_t(spec.transparentIndex), 0});
    // Image descriptor covering the whole screen from (0, 0). Its flag byte carries only the
    // interlace bit, so there is no local table.
    out.push_back(0x2C);
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, spec.width);
    PutWord(out, spec.height);
    out.push_back(spec.interlaced ? 0x40 : 0);

    std::vector<uint8_t> ordered;
    // Interlaced rows are stored in four passes: every 8th row from 0, every 8th from 4, every 4th
    // from 2, then every 2nd from 1. Height 5 gives the order 0, 4, 2, 1, 3. `indices` must hold
    // width * height entries.
    if (spec.interlaced)
    {
        const int start[4] = {0, 4, 2, 1}, step[4] = {8, 8, 4, 2};
        for (int pass = 0; pass < 4; ++pass)
            for (int y = start[pass]; y < spec.height; y += step[pass])
                ordered.insert(ordered.end(), spec.indices.begin() + y * spec.width,
                               spec.indices.begin() + (y + 1) * spec.width);
    }
    else
        ordered = spec.indices;
    // This code-size byte must match the one given to Lzw, since the decoder derives its clear
    // code and starting width from it.
    out.push_back(static_cast<uint8_t>(spec.minimumCodeSize));
    const std::vector<uint8_t> codes = Lzw(ordered, spec.minimumCodeSize, spec.clearWhenFull);
    // Data goes out in sub-blocks of at most 255 bytes, each led by its length: 600 bytes become
    // 255, 255 and 90. A zero-length block ends the image.
    for (size_t at = 0; at < codes.size(); at += 255)
    {
        const size_t n = std::min<size_t>(255, codes.size() - at);
        out.push_back(static_cast<uint8_t>(n));
        out.insert(out.end(), codes.begin() + at, codes.begin() + at + n);
    }
    out.push_back(0);
    if (spec.withTrailer)
        out.push_back(0x3B);
    return out;
}

std::vector<uint8_t> WriteTga(int width, int height, const std::vector<uint32_t>& argb, uint8_t bitsPerPixel,
                              uint8_t descriptor, uint8_t imageType, uint8_t idLength,
                              uint16_t colorMapLength)
{
    // The 18-byte header holds, in order: ID length, colour-map flag, image type, two zero bytes
    // for the map's first index, map length, map entry bits (24 when a map exists), x and y
    // origin, width, height, bits per pixel and descriptor.
    std::vector<uint8_t> out = {idLength, uint8_t(colorMapLength ? 1 : 0), imageType, 0, 0};
    PutWord(out, colorMapLength);
    out.push_back(colorMapLength ? 24 : 0);
    PutWord(out, 0);
    PutWord(out, 0);
    PutWord(out, width);
    PutWord(out, height);
    out.push_back(bitsPerPixel);
    out.push_back(descriptor);
    out.insert(out.end(), idLength, 'I');
    // The colour map is filled with 0x77 bytes, three per entry; the ID field before it with 'I'.
    out.insert(out.end(), static_cast<size_t>(colorMapLength) * 3, 0x77);
    // Each 0xAARRGGBB pixel becomes four bytes, lowest first: blue, green, red, alpha.
    // bitsPerPixel only goes into the header and does not change how much is written.
    for (uint32_t p : argb)
        out.insert(out.end(), {uint8_t(p), uint8_t(p >> 8), uint8_t(p >> 16), uint8_t(p >> 24)});
    return out;
}

// Throws only when the file cannot be opened; an existing file is overwritten.
void WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        throw std::runtime_error("cannot write " + path);
    std::fwrite(bytes.data(), 1, bytes.size(), f);
    std::fclose(f);
}
} // namespace sunny::test
