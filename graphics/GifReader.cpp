// Our own GIF reader: the first image of the file, with its transparent index, interlacing and the
// full 4096-entry LZW code table.
#include "graphics/ImageCodecs.h"

#include <array>
#include <cstddef>
#include <cstring>

namespace
{
// Bounds-checked little-endian reader over the file's bytes; a read that lacks bytes fails without
// moving, and the position never passes the size, so the subtractions below cannot wrap.
class GifBytes
{
  public:
    GifBytes(const uint8_t* data, size_t size) : mData(data), mSize(size) {}

    bool Byte(uint8_t& out)
    {
        if (mPosition >= mSize)
            return false;
        out = mData[mPosition++];
        return true;
    }
    bool Word(uint16_t& out)
    {
        if (mSize - mPosition < 2)
            return false;
        out = static_cast<uint16_t>(mData[mPosition] | (mData[mPosition + 1] << 8));
        mPosition += 2;
        return true;
    }
    bool Bytes(uint8_t* out, size_t count)
    {
        if (mSize - mPosition < count)
            return false;
        std::memcpy(out, mData + mPosition, count);
        mPosition += count;
        return true;
    }

  private:
    const uint8_t* mData;
    size_t mSize;
    size_t mPosition = 0;
};

// GIF codes are at most 12 bits wide, so the string table never holds more than 4096 entries.
constexpr int kMaxCodes = 4096;

// Variable-width LZW codes, least significant bit first, from the image's data sub-blocks.
class GifCodeStream
{
  public:
    explicit GifCodeStream(GifBytes& bytes) : mBytes(bytes) {}

    // The next code of `size` bits; -1 when the data sub-blocks end (a zero count), -2 when the
    // file itself ends first.
    int Next(int size)
    {
        // Whole bytes are added above the bits still held until `size` bits are there; at most 12
        // bits are asked for and fewer than 8 are left over, so the 32-bit buffer never overflows.
        while (mBitCount < size)
        {
            if (mBlockPosition >= mBlockLength)
            {
                uint8_t count = 0;
                if (!mBytes.Byte(count))
                    return -2;
                // A zero count is the block terminator, where the image data ends.
                if (count < 1)
                    return -1;
                if (!mBytes.Bytes(mBlock.data(), count))
                    return -2;
                mBlockLength = count;
                mBlockPosition = 0;
            }
            mBits |= static_cast<uint32_t>(mBlock[mBlockPosition++]) << mBitCount;
            mBitCount += 8;
        }
        const int code = static_cast<int>(mBits & ((1u << size) - 1));
        mBits >>= size;
        mBitCount -= size;
        return code;
    }

  private:
    GifBytes& mBytes;
    std::array<uint8_t, 256> mBlock{};
    int mBlockLength = 0;
    int mBlockPosition = 0;
    uint32_t mBits = 0;
    int mBitCount = 0;
};

std::nullptr_t Fail(std::string* error, const char* why)
{
    if (error)
        *error = why;
    return nullptr;
}

bool ReadColorTable(GifBytes& bytes, int count, std::array<uint32_t, 256>& palette)
{
    for (int i = 0; i < count; ++i)
    {
        uint8_t rgb[3];
        if (!bytes.Bytes(rgb, 3))
            return false;
        // Each entry becomes opaque 0xAARRGGBB from the file's red, green and blue bytes.
        palette[i] = 0xFF000000u | (uint32_t{rgb[0]} << 16) | (uint32_t{rgb[1]} << 8) | rgb[2];
    }
    return true;
}
} // namespace

std::unique_ptr<ImageData> DecodeGifImage(const uint8_t* data, size_t size, std::string* error)
{
    GifBytes bytes(data, size);
    uint8_t signature[6];
    if (!bytes.Bytes(signature, 6) ||
        (std::memcmp(signature, "GIF87", 5) != 0 && std::memcmp(signature, "GIF89", 5) != 0))
        return Fail(error, "not a GIF file");

    uint16_t screenWidth = 0, screenHeight = 0;
    uint8_t screenFlags = 0, background = 0, aspect = 0;
    if (!bytes.Word(screenWidth) || !bytes.Word(screenHeight) || !bytes.Byte(screenFlags) ||
        !bytes.Byte(background) || !bytes.Byte(aspect))
        return Fail(error, "truncated GIF header");

    // Indices beyond the file's colour table show opaque black.
    std::array<uint32_t, 256> globalPalette;
    globalPalette.fill(0xFF000000u);
    int globalCount = 0;
    if (screenFlags & 0x80)
    {
        // The low three bits n give 2 << n entries: 0 gives 2 and 7 gives 256.
        globalCount = 2 << (screenFlags & 7);
        if (!ReadColorTable(bytes, globalCount, globalPalette))
            return Fail(error, "truncated GIF colour table");
    }

    int transparent = -1;
    for (;;)
    {
        uint8_t kind = 0;
        // The trailer, or the end of the file before any image descriptor, leaves nothing to
        // decode.
        if (!bytes.Byte(kind) || kind == 0x3B)
            return Fail(error, "GIF file holds no image");
        if (kind == 0x2C)
            break;
        if (kind != 0x21)
            continue;
        uint8_t label = 0;
        if (!bytes.Byte(label))
            return Fail(error, "truncated GIF extension");
        for (;;)
        {
            uint8_t count = 0;
            uint8_t block[256];
            if (!bytes.Byte(count) || !bytes.Bytes(block, count))
                return Fail(error, "truncated GIF extension");
            if (count == 0)
                break;
            // Graphic control extension: bit 0 of its first byte flags transparency and its fourth
            // byte is the index; a later one replaces an earlier one.
            if (label == 0xF9 && count >= 4)
                transparent = (block[0] & 1) ? block[3] : -1;
        }
    }

    uint16_t left = 0, top = 0, width = 0, height = 0;
    uint8_t flags = 0;
    if (!bytes.Word(left) || !bytes.Word(top) || !bytes.Word(width) || !bytes.Word(height) ||
        !bytes.Byte(flags))
        return Fail(error, "truncated GIF image descriptor");
    if (!CheckImageSize(width, height, error))
        return nullptr;
    // A local table replaces the global one for this image, and its entries past the table are
    // reset to opaque black.
    std::array<uint32_t, 256> palette = globalPalette;
    int colorCount = globalCount;
    if (flags & 0x80)
    {
        colorCount = 2 << (flags & 7);
        palette.fill(0xFF000000u);
        if (!ReadColorTable(bytes, colorCount, palette))
            return Fail(error, "truncated GIF colour table");
    }
    if (colorCount == 0)
        return Fail(error, "GIF image has no colour table");
    const bool interlaced = (flags & 0x40) != 0;

    uint8_t minimumSize = 0;
    if (!bytes.Byte(minimumSize))
        return Fail(error, "truncated GIF image data");
    if (minimumSize < 1 || minimumSize > 8)
        return Fail(error, "bad GIF code size");

    // Codes below `clear` are the literal colour indices; minimum size 8 gives clear 256, end 257,
    // first free entry 258 and 9-bit codes.
    const int clear = 1 << minimumSize;
    const int end = clear + 1;
    int next = clear + 2;
    int codeSize = minimumSize + 1;
    int mask = (1 << codeSize) - 1;
    int previous = -1;
    int firstChar = 0;
    std::vector<uint16_t> prefix(kMaxCodes, 0);
    std::vector<uint8_t> suffix(kMaxCodes, 0);
    for (int code = 0; code < clear; ++code)
        suffix[code] = static_cast<uint8_t>(code);
    // The longest string is one entry per table code plus the repeated first character.
    std::vector<uint8_t> stack(kMaxCodes + 2);
    size_t depth = 0;
    GifCodeStream codes(bytes);

    auto image = std::make_unique<ImageData>(width, height);
    uint32_t* pixels = image->GetBits();
    // Interlaced rows come in four passes: every eighth row from 0, every eighth from 4, every
    // fourth from 2, then every second from 1.
    static constexpr int kPassStart[4] = {0, 4, 2, 1};
    static constexpr int kPassStep[4] = {8, 8, 4, 2};
    int pass = 0;
    int row = 0;
    bool dataEnded = false;
    while (!dataEnded && row < height)
    {
        uint32_t* out = pixels + static_cast<size_t>(row) * width;
        for (int x = 0; x < width; ++x)
        {
            // Codes are decoded until the stack holds one table string, whose pixels are then
            // taken one per column, so a string may run past the end of a row into the next.
            while (depth == 0)
            {
                int code = codes.Next(codeSize);
                if (code == -2)
                    return Fail(error, "truncated GIF image data");
                // A code above `next` cannot be in the table, and the end code or the end of the
                // sub-blocks stops decoding; pixels not reached keep the values the image was made
                // with.
                if (code < 0 || code > next || code == end)
                {
                    dataEnded = true;
                    break;
                }
                if (code == clear)
                {
                    codeSize = minimumSize + 1;
                    mask = (1 << codeSize) - 1;
                    next = clear + 2;
                    previous = -1;
                    continue;
                }
                // The first code after a clear must be a literal, and it adds no table entry.
                if (previous == -1)
                {
                    if (code >= clear)
                    {
                        dataEnded = true;
                        break;
                    }
                    stack[depth++] = suffix[code];
                    firstChar = code;
                    previous = code;
                    continue;
                }
                const int incoming = code;
                // A code equal to `next` is the string being defined: the previous string plus its
                // own first character. That character is pushed first because the stack is read
                // from the top.
                if (code >= next)
                {
                    stack[depth++] = static_cast<uint8_t>(firstChar);
                    code = previous;
                }
                // Pushes suffixes while walking the prefix chain back to a literal; the depth
                // bound keeps room for the literal pushed next.
                while (code >= clear && depth < stack.size() - 1)
                {
                    stack[depth++] = suffix[code];
                    code = prefix[code];
                }
                firstChar = suffix[code];
                stack[depth++] = static_cast<uint8_t>(firstChar);
                // A full table stays as it is until the next clear code; decoding goes on.
                if (next < kMaxCodes)
                {
                    prefix[next] = static_cast<uint16_t>(previous);
                    suffix[next] = static_cast<uint8_t>(firstChar);
                    ++next;
                    // The code width grows when `next` reaches the limit of the mask: at 9 bits
                    // the mask is 511, so next 512 gives 10 bits and mask 1023. Once next reaches
                    // 4096 the width stays at 12 bits.
                    if ((next & mask) == 0 && next < kMaxCodes)
                    {
                        ++codeSize;
                        mask += next;
                    }
                }
                previous = incoming;
            }
            if (dataEnded)
                break;
            const int index = stack[--depth];
            // The transparent index writes 0, with every channel zero; other indices go through
            // the palette.
            out[x] = index == transparent ? 0u : palette[index];
        }
        if (interlaced)
        {
            // With height 10, pass 0 writes rows 0 and 8, pass 1 row 4, pass 2 rows 2 and 6, and
            // pass 3 rows 1, 3, 5, 7 and 9, after which the loop breaks.
            row += kPassStep[pass];
            while (row >= height && pass < 3)
            {
                ++pass;
                row = kPassStart[pass];
            }
            if (row >= height)
                break;
        }
        else
            ++row;
    }
    return image;
}
