/*
 * Builds the byte images of the sound formats in memory and writes them out with WriteFile. Small
 * helpers append integers in little- or big-endian order, and To16 turns float samples into
 * clamped 16-bit values that WavBytes and AuBytes re-encode per format; OggBytes passes the floats
 * to libvorbis and collects its pages, and ModBytes assembles a fixed module without any input
 * samples.
 */
#include "tools/soundgen/SoundWriters.h"

#include <vorbis/vorbisenc.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace soundgen
{

namespace
{
void Le16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Le32(std::vector<uint8_t>& out, uint32_t v)
{
    Le16(out, v & 0xFFFF);
    Le16(out, v >> 16);
}

void Be16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    out.push_back(static_cast<uint8_t>(v & 0xFF));
}

void Be32(std::vector<uint8_t>& out, uint32_t v)
{
    Be16(out, v >> 16);
    Be16(out, v & 0xFFFF);
}

void Tag(std::vector<uint8_t>& out, const char* tag)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(static_cast<uint8_t>(tag[i]));
}

int16_t To16(float v)
{
    // Clamps to [-1, 1] and rounds to nearest, so 1.0 gives 32767, -1.0 gives -32767 and 0.5 gives
    // 16384.
    return static_cast<int16_t>(std::lround(std::clamp(v, -1.0f, 1.0f) * 32767.0f));
}
} // namespace

uint64_t FileTime(const std::string& path)
{
    struct stat info
    {
    };
    if (stat(path.c_str(), &info) != 0)
        return 0;
    const int64_t seconds = static_cast<int64_t>(info.st_mtim.tv_sec) + 11644473600LL;
    // 11644473600 is the number of seconds between 1601 and 1970, so the Unix modification time
    // becomes 100-nanosecond units since 1601; the result is 0 when stat fails.
    return static_cast<uint64_t>(seconds) * 10000000ull + static_cast<uint64_t>(info.st_mtim.tv_nsec / 100);
}

std::vector<uint8_t> WavBytes(const std::vector<float>& samples, int channels, int rate,
                              const WavOptions& options)
{
    std::vector<uint8_t> data;
    for (float v : samples)
    {
        // 8-bit WAV data is unsigned: the 16-bit value is divided by 256, truncating toward zero,
        // and offset by 128, so -1.0 gives 1, 0 gives 128 and 1.0 gives 255; 16-bit data stays
        // signed little-endian.
        if (options.bits == 8)
            data.push_back(static_cast<uint8_t>(To16(v) / 256 + 128));
        else
            Le16(data, static_cast<uint16_t>(To16(v)));
    }
    std::vector<uint8_t> chunks;
    if (options.listChunk)
    {
        Tag(chunks, "LIST");
        Le32(chunks, 13);
        // 13 bytes: "INFO", an "ISFT" sub-chunk header with size 1, and its single byte; no pad
        // byte follows, so the next chunk starts at an odd offset.
        const char text[] = "INFOISFT\1\0\0\0x";
        chunks.insert(chunks.end(), text, text + 13);
    }
    // Bytes per frame; stereo 16-bit gives 4, so at 22050 Hz the byte rate written next is 88200.
    const uint32_t align = static_cast<uint32_t>(channels * options.bits / 8);
    Tag(chunks, "fmt ");
    Le32(chunks, 16);
    Le16(chunks, 1);
    Le16(chunks, static_cast<uint32_t>(channels));
    Le32(chunks, static_cast<uint32_t>(rate));
    Le32(chunks, align * static_cast<uint32_t>(rate));
    Le16(chunks, align);
    Le16(chunks, static_cast<uint32_t>(options.bits));
    if (!options.dependency.empty())
    {
        // Only the stored name is cut to 255 bytes; FileTime reads the full path. The chunk size
        // counts the 2-byte length, the name and the 8-byte time, which is written low 32 bits
        // first.
        const std::string name = options.dependency.substr(0, 255);
        Tag(chunks, "dep ");
        Le32(chunks, static_cast<uint32_t>(2 + name.size() + 8));
        Le16(chunks, static_cast<uint32_t>(name.size()));
        chunks.insert(chunks.end(), name.begin(), name.end());
        const uint64_t time = FileTime(options.dependency);
        Le32(chunks, static_cast<uint32_t>(time & 0xFFFFFFFF));
        Le32(chunks, static_cast<uint32_t>(time >> 32));
    }
    // The key is applied only to the already encoded sample bytes, never to chunk headers; with
    // key 0 the chunk is still written and the data stays unchanged.
    if (options.xorKey != 0 || options.writeXorChunk)
    {
        Tag(chunks, "xor ");
        Le32(chunks, 1);
        chunks.push_back(options.xorKey);
        for (uint8_t& b : data)
            b ^= options.xorKey;
    }
    Tag(chunks, "data");
    Le32(chunks, static_cast<uint32_t>(data.size()));
    chunks.insert(chunks.end(), data.begin(), data.end());

    std::vector<uint8_t> out;
    Tag(out, "RIFF");
    Le32(out, static_cast<uint32_t>(4 + chunks.size()));
    Tag(out, "WAVE");
    out.insert(out.end(), chunks.begin(), chunks.end());
    return out;
}

uint8_t LinearToMuLaw(int16_t sample)
{
    // G.711: bias, segment search, then the inverted sign, segment and mantissa bits.
    constexpr int kBias = 0x84;
    constexpr int kClip = 32635;
    int value = sample;
    int sign = 0;
    if (value < 0)
    {
        value = -value;
        sign = 0x80;
    }
    // Magnitudes are capped at 32635 so that adding the bias never passes 0x7FFF; a negative
    // sample sets 0x80 before the final inversion.
    value = std::min(value, kClip) + kBias;
    // Example: 1000 plus the bias 0x84 is 1132; the search steps down from exponent 7 until it
    // finds bit 10 set, giving 3, the mantissa is (1132 >> 6) & 15 = 1, and the byte is ~0x31 =
    // 0xCE.
    int exponent = 7;
    for (int mask = 0x4000; (value & mask) == 0 && exponent > 0; mask >>= 1)
        --exponent;
    const int mantissa = (value >> (exponent + 3)) & 0x0F;
    return static_cast<uint8_t>(~(sign | (exponent << 4) | mantissa));
}

std::vector<uint8_t> AuBytes(const std::vector<float>& samples, int channels, int rate, AuEncoding encoding)
{
    std::vector<uint8_t> data;
    for (float v : samples)
    {
        const int16_t s = To16(v);
        if (encoding == AuEncoding::MuLaw)
            data.push_back(LinearToMuLaw(s));
        else if (encoding == AuEncoding::Linear8)
            data.push_back(static_cast<uint8_t>(static_cast<int8_t>(s / 256)));
        else
            Be16(data, static_cast<uint16_t>(s));
    }
    std::vector<uint8_t> out;
    Tag(out, ".snd");
    // The six header words take 24 bytes, hence the data offset of 24; the encoding field is the
    // enum's value, matching AU codes 1, 2 and 3.
    Be32(out, 24);
    Be32(out, static_cast<uint32_t>(data.size()));
    Be32(out, static_cast<uint32_t>(encoding));
    Be32(out, static_cast<uint32_t>(rate));
    Be32(out, static_cast<uint32_t>(channels));
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

bool OggBytes(const std::vector<float>& samples, int channels, int rate, float quality,
              std::vector<uint8_t>& out)
{
    out.clear();
    vorbis_info info;
    vorbis_info_init(&info);
    // libvorbis rejects channel, rate and quality combinations it cannot encode; the info is
    // cleared and nothing else has been set up yet.
    if (vorbis_encode_init_vbr(&info, channels, rate, quality) != 0)
    {
        vorbis_info_clear(&info);
        return false;
    }
    vorbis_comment comment;
    vorbis_comment_init(&comment);
    vorbis_comment_add_tag(&comment, "ENCODER", "soundgen");
    vorbis_dsp_state dsp;
    vorbis_block block;
    vorbis_analysis_init(&dsp, &info);
    vorbis_block_init(&dsp, &block);
    ogg_stream_state stream;
    ogg_stream_init(&stream, 0x53756E6E); // a fixed serial number keeps the output reproducible
    ogg_page page;
    ogg_packet packet;
    auto appendPage = [&]()
    {
        out.insert(out.end(), page.header, page.header + page.header_len);
        out.insert(out.end(), page.body, page.body + page.body_len);
    };
    ogg_packet header, headerComment, headerCode;
    vorbis_analysis_headerout(&dsp, &comment, &header, &headerComment, &headerCode);
    ogg_stream_packetin(&stream, &header);
    ogg_stream_packetin(&stream, &headerComment);
    ogg_stream_packetin(&stream, &headerCode);
    // Flushing here puts the three header packets on pages of their own, so the first audio packet
    // starts a new page.
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage();

    const size_t frames = samples.size() / static_cast<size_t>(channels);
    size_t done = 0;
    bool end = false;
    while (!end)
    {
        // Up to 1024 frames are de-interleaved into the per-channel buffers each pass; 1000 ms at
        // 44100 Hz is 43 full chunks and one of 68 frames. Once frames run out, writing 0 frames
        // marks the end of the stream, and that pass ends the loop after draining the remaining
        // blocks.
        const size_t chunk = std::min<size_t>(1024, frames - done);
        if (chunk == 0)
        {
            vorbis_analysis_wrote(&dsp, 0);
        }
        else
        {
            float** buffer = vorbis_analysis_buffer(&dsp, static_cast<int>(chunk));
            for (size_t i = 0; i < chunk; ++i)
                for (int c = 0; c < channels; ++c)
                    buffer[c][i] =
                        samples[(done + i) * static_cast<size_t>(channels) + static_cast<size_t>(c)];
            vorbis_analysis_wrote(&dsp, static_cast<int>(chunk));
            done += chunk;
        }
        while (vorbis_analysis_blockout(&dsp, &block) == 1)
        {
            vorbis_analysis(&block, nullptr);
            vorbis_bitrate_addblock(&block);
            while (vorbis_bitrate_flushpacket(&dsp, &packet) != 0)
            {
                ogg_stream_packetin(&stream, &packet);
                while (ogg_stream_pageout(&stream, &page) != 0)
                {
                    appendPage();
                    if (ogg_page_eos(&page))
                        end = true;
                }
            }
        }
        if (chunk == 0)
            end = true;
    }
    while (ogg_stream_flush(&stream, &page) != 0)
        appendPage();
    ogg_stream_clear(&stream);
    vorbis_block_clear(&block);
    vorbis_dsp_clear(&dsp);
    vorbis_comment_clear(&comment);
    vorbis_info_clear(&info);
    return !out.empty();
}

std::vector<uint8_t> ModBytes()
{
    std::vector<uint8_t> out;
    const char title[20] = "soundgen tune";
    for (char c : title)
        out.push_back(static_cast<uint8_t>(c));
    // Instrument 1: a 32-byte square wave; instrument 2: a 64-byte triangle; both loop whole.
    std::vector<int8_t> square(32), triangle(64);
    for (int i = 0; i < 32; ++i)
        square[static_cast<size_t>(i)] = static_cast<int8_t>(i < 16 ? 60 : -60);
    for (int i = 0; i < 64; ++i)
        triangle[static_cast<size_t>(i)] = static_cast<int8_t>(i < 32 ? -96 + i * 6 : 96 - (i - 32) * 6);
    const std::vector<int8_t>* samples[2] = {&square, &triangle};
    // 31 instrument records of 30 bytes: name, length in 16-bit words (16 for the square, 32 for
    // the triangle), finetune, volume out of 64, loop start and loop length; unused slots get
    // length 0 and loop length 1.
    for (int s = 0; s < 31; ++s)
    {
        char name[22] = {};
        if (s < 2)
            std::snprintf(name, sizeof name, s == 0 ? "square" : "triangle");
        out.insert(out.end(), name, name + 22);
        const uint32_t words = s < 2 ? static_cast<uint32_t>(samples[s]->size() / 2) : 0;
        Be16(out, words);
        out.push_back(0);              // finetune
        out.push_back(s < 2 ? 48 : 0); // volume
        Be16(out, 0);                  // loop start
        Be16(out, s < 2 ? words : 1);  // loop length
    }
    out.push_back(4);   // song length
    out.push_back(127); // restart byte
    // Orders play patterns 0, 1, 0, 1 and the other 124 entries are 0, so the highest pattern
    // number is 1 and two patterns follow.
    const uint8_t orders[128] = {0, 1, 0, 1};
    out.insert(out.end(), orders, orders + 128);
    Tag(out, "M.K.");
    // Amiga periods from C-2 up the major scale.
    static const int periods[] = {428, 381, 339, 320, 285, 254, 226, 214};
    static const int tune[2][8] = {{0, 2, 4, 5, 7, 4, 2, 0}, {7, 5, 4, 2, 4, 5, 2, 0}};
    for (int pattern = 0; pattern < 2; ++pattern)
    {
        for (int row = 0; row < 64; ++row)
        {
            for (int channel = 0; channel < 4; ++channel)
            {
                int sample = 0, period = 0;
                if (channel == 0 && row % 8 == 0)
                {
                    sample = 1;
                    period = periods[tune[pattern][row / 8]];
                }
                else if (channel == 1 && row % 16 == 0)
                {
                    sample = 2;
                    // Doubling an Amiga period drops the pitch an octave; rows 0 and 32 play 428
                    // doubled, rows 16 and 48 play 285 doubled.
                    period = periods[(row / 16) % 2 == 0 ? 0 : 4] * 2;
                }
                // Each cell is four bytes: the sample's high nibble with the period's top 4 bits,
                // the period's low byte, the sample's low nibble beside a zero effect, and a zero
                // effect parameter. Row 16 of channel 1, period 570, gives 02 3A 20 00.
                out.push_back(static_cast<uint8_t>((sample & 0xF0) | ((period >> 8) & 0x0F)));
                out.push_back(static_cast<uint8_t>(period & 0xFF));
                out.push_back(static_cast<uint8_t>((sample & 0x0F) << 4));
                out.push_back(0);
            }
        }
    }
    for (const auto* data : samples)
        for (int8_t v : *data)
            out.push_back(static_cast<uint8_t>(v));
    return out;
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (file == nullptr)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
    // fclose runs whenever the file opened, even after a short write, and either failure returns
    // false.
    return std::fclose(file) == 0 && ok;
}

} // namespace soundgen
