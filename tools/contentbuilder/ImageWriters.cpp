/*
 * Turns ImageData into GIF or TGA bytes, and WriteBytes stores a byte vector in a file. For GIF,
 * CubeIndex maps every pixel to a fixed colour cube whose palette EncodeGif writes out to match.
 * The indices are then LZW-coded, and BitWriter packs the codes low bit first into sub-blocks of
 * at most 255 bytes. TGA keeps full 32-bit BGRA rows.
 */
#include "tools/contentbuilder/ImageWriters.h"

#include <cstdio>
#include <map>

namespace contentbuilder
{
namespace
{
// A 6x7x6 colour cube (252 entries); index 255 is transparent.
uint8_t CubeIndex(uint32_t argb)
{
    // Pixels under half alpha become the transparent index. Otherwise, for example, 0xFFFF8000
    // gives r 5, g 3 and b 0, and the index is (5 * 7 + 3) * 6 + 0 = 228; the largest possible
    // index is 251.
    if ((argb >> 24) < 128)
        return 255;
    int r = ((argb >> 16) & 255) * 5 / 255, g = ((argb >> 8) & 255) * 6 / 255, b = (argb & 255) * 5 / 255;
    return static_cast<uint8_t>((r * 7 + g) * 6 + b);
}

class BitWriter
{
  public:
    explicit BitWriter(std::vector<uint8_t>& out) : mOut(out) {}
    void Put(int code, int bits)
    {
        // The code must fit in `bits`; with fewer than 8 bits pending and at most 12 added, the
        // accumulator never exceeds 20 bits.
        mAccumulator |= static_cast<uint32_t>(code) << mCount;
        mCount += bits;
        while (mCount >= 8)
        {
            Byte(static_cast<uint8_t>(mAccumulator & 255));
            mAccumulator >>= 8;
            mCount -= 8;
        }
    }
    // Call once after the last Put: this pads the final partial byte, writes the short block, and
    // ends the data with an empty block.
    void Finish()
    {
        if (mCount > 0)
            Byte(static_cast<uint8_t>(mAccumulator & 255));
        if (!mBlock.empty())
            Flush();
        mOut.push_back(0); // block terminator
    }

  private:
    void Byte(uint8_t b)
    {
        mBlock.push_back(b);
        if (mBlock.size() == 255)
            Flush();
    }
    void Flush()
    {
        mOut.push_back(static_cast<uint8_t>(mBlock.size()));
        mOut.insert(mOut.end(), mBlock.begin(), mBlock.end());
        mBlock.clear();
    }
    std::vector<uint8_t>& mOut;
    std::vector<uint8_t> mBlock;
    uint32_t mAccumulator = 0;
    int mCount = 0;
};

void Put16(std::vector<uint8_t>& out, int value)
{
    out.push_back(static_cast<uint8_t>(value & 255));
    out.push_back(static_cast<uint8_t>((value >> 8) & 255));
}
} // namespace

std::vector<uint8_t> EncodeGif(const ImageData& image)
{
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    Put16(out, image.mWidth);
    Put16(out, image.mHeight);
    // 0xF7 marks a global table with 8-bit colour and 2^(7+1) = 256 entries. Entry i decodes the
    // same way CubeIndex encodes, e.g. 228 gives (255, 127, 0).
    out.insert(out.end(), {0xF7, 0, 0}); // global table of 256 entries
    for (int i = 0; i < 256; ++i)
    {
        int r = i / 42, g = (i / 6) % 7, b = i % 6;
        if (i >= 252)
            r = g = b = 0;
        out.push_back(static_cast<uint8_t>(r * 255 / 5));
        out.push_back(static_cast<uint8_t>(g * 255 / 6));
        out.push_back(static_cast<uint8_t>(b * 255 / 5));
    }
    // Graphic control extension: flag 1 turns on transparency for index 255, with no delay.
    out.insert(out.end(), {0x21, 0xF9, 4, 1, 0, 0, 255, 0}); // transparent index 255
    out.push_back(0x2C);
    Put16(out, 0);
    Put16(out, 0);
    Put16(out, image.mWidth);
    Put16(out, image.mHeight);
    out.push_back(0);
    out.push_back(8); // minimum code size

    const int clear = 256, end = 257;
    BitWriter bits(out);
    std::map<std::pair<int, uint8_t>, int> table;
    // With minimum code size 8, codes 256 and 257 are reserved, so new strings start at 258 and
    // codes start 9 bits wide.
    int next = 258, width = 9;
    bits.Put(clear, width);
    int prefix = -1;
    for (uint32_t pixel : image.mBits)
    {
        uint8_t k = CubeIndex(pixel);
        if (prefix < 0)
        {
            prefix = k;
            continue;
        }
        // `prefix` holds the code of the current string. It is extended while (prefix, k) is
        // known; otherwise the prefix is emitted and a new string starts at k.
        auto it = table.find({prefix, k});
        if (it != table.end())
        {
            prefix = it->second;
            continue;
        }
        bits.Put(prefix, width);
        if (next < 4096)
        {
            table[{prefix, k}] = next++;
            // Adding code 512 makes next 513, which exceeds 1 << 9, so later codes use 10 bits.
            if (next > (1 << width) && width < 12)
                ++width;
        }
        else
        {
            // When the table is full, a clear code at the current width resets the dictionary
            // instead of adding an entry.
            bits.Put(clear, width);
            table.clear();
            next = 258;
            width = 9;
        }
        prefix = k;
    }
    if (prefix >= 0)
        bits.Put(prefix, width);
    bits.Put(end, width);
    bits.Finish();
    out.push_back(0x3B);
    return out;
}

std::vector<uint8_t> EncodeTga(const ImageData& image)
{
    std::vector<uint8_t> out(18, 0);
    out[2] = 2; // uncompressed true colour
    out[12] = static_cast<uint8_t>(image.mWidth & 255);
    out[13] = static_cast<uint8_t>(image.mWidth >> 8);
    out[14] = static_cast<uint8_t>(image.mHeight & 255);
    out[15] = static_cast<uint8_t>(image.mHeight >> 8);
    out[16] = 32;
    // 0x28 means 8 alpha bits (low nibble) and a top-left origin (bit 5), so rows go out top first
    // as B, G, R, A.
    out[17] = 0x28; // 8 alpha bits, top-left origin
    auto pixel = [&](uint32_t p)
    {
        out.push_back(static_cast<uint8_t>(p & 255));
        out.push_back(static_cast<uint8_t>((p >> 8) & 255));
        out.push_back(static_cast<uint8_t>((p >> 16) & 255));
        out.push_back(static_cast<uint8_t>(p >> 24));
    };
    for (int y = 0; y < image.mHeight; ++y)
    {
        const uint32_t* row = image.mBits.data() + static_cast<size_t>(y) * image.mWidth;
        for (int x = 0; x < image.mWidth; ++x)
            pixel(row[x]);
    }
    return out;
}

bool WriteBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    // The file is closed even after a short write, and the call succeeds only if both the write
    // and the close succeed.
    return std::fclose(f) == 0 && ok;
}
} // namespace contentbuilder
