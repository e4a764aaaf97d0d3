/*
 * Checks the sound file decoders against byte images built in memory, fixture files and a
 * temporary folder. Small helpers assemble little-endian RIFF/WAVE chunks and big-endian AU
 * headers, with optional false declared sizes, so each table case hits one parse rule. Every table
 * case runs through DecodeWav or DecodeAu, then either matches format and data or fails. Further
 * tests cover the mu-law expansion, Ogg decoding of fixtures and damaged copies, the cached WAV
 * writer and its path rules, and dependency times taken from file modification times.
 */
#include "audio/SoundFiles.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>

using sunny::test::FixturePath;

namespace
{
// Writes the low 16 bits, least significant byte first, as RIFF fields need. Higher bits are
// dropped.
void Put16(std::vector<uint8_t>& out, uint32_t v)
{
    out.push_back(static_cast<uint8_t>(v & 0xFF));
    out.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}

// Big-endian writer for AU headers: 0x00000018 becomes the bytes 00 00 00 18.
void PutBe32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>((v >> shift) & 0xFF));
}

// A negative declared value writes the true body length. Any other value is written as the size
// field while the body stays as given, so a case can claim a chunk longer or shorter than its
// bytes. No pad byte is added for odd sizes.
std::vector<uint8_t> Chunk(const char* id, const std::vector<uint8_t>& body, int64_t declared = -1)
{
    std::vector<uint8_t> out(id, id + 4);
    Put32(out, static_cast<uint32_t>(declared < 0 ? body.size() : declared));
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

// Derives byte rate and block align from the other fields. For example, 2 channels at 44100 Hz and
// 16 bits give 176400 bytes per second and 4-byte frames.
std::vector<uint8_t> Fmt(int tag, int channels, int rate, int bits)
{
    std::vector<uint8_t> body;
    Put16(body, static_cast<uint32_t>(tag));
    Put16(body, static_cast<uint32_t>(channels));
    Put32(body, static_cast<uint32_t>(rate));
    Put32(body, static_cast<uint32_t>(rate * channels * bits / 8));
    Put16(body, static_cast<uint32_t>(channels * bits / 8));
    Put16(body, static_cast<uint32_t>(bits));
    return Chunk("fmt ", body);
}

// The body is a 16-bit name length, the name bytes, then the 64-bit time as low and high 32-bit
// halves. declaredLength can disagree with the number of name bytes actually written.
std::vector<uint8_t> Dep(const std::string& name, uint64_t time, int declaredLength = -1)
{
    std::vector<uint8_t> body;
    Put16(body, static_cast<uint32_t>(declaredLength < 0 ? name.size() : declaredLength));
    body.insert(body.end(), name.begin(), name.end());
    Put32(body, static_cast<uint32_t>(time & 0xFFFFFFFF));
    Put32(body, static_cast<uint32_t>(time >> 32));
    return Chunk("dep ", body);
}

std::vector<uint8_t> Riff(std::initializer_list<std::vector<uint8_t>> chunks)
{
    std::vector<uint8_t> body;
    for (const auto& c : chunks)
        body.insert(body.end(), c.begin(), c.end());
    std::vector<uint8_t> out{'R', 'I', 'F', 'F'};
    // The RIFF size counts the WAVE tag plus all chunk bytes, hence the body size plus 4.
    Put32(out, static_cast<uint32_t>(body.size() + 4));
    out.insert(out.end(), {'W', 'A', 'V', 'E'});
    out.insert(out.end(), body.begin(), body.end());
    return out;
}

const std::vector<uint8_t> kPcm{1, 2, 3, 4, 5, 6, 7, 8};

std::vector<uint8_t> Au(uint32_t offset, uint32_t size, uint32_t encoding, uint32_t rate, uint32_t channels,
                        const std::vector<uint8_t>& data)
{
    // The 4-byte magic and five 32-bit fields make a 24-byte header: data offset, data size,
    // encoding, rate and channel count. The data follows right after it.
    std::vector<uint8_t> out{'.', 's', 'n', 'd'};
    for (uint32_t v : {offset, size, encoding, rate, channels})
        PutBe32(out, v);
    out.insert(out.end(), data.begin(), data.end());
    return out;
}

std::vector<uint8_t> ReadFixture(const char* name)
{
    std::vector<uint8_t> bytes;
    // A failed read records a test failure and returns empty bytes, so the calling test still runs
    // its decode checks.
    EXPECT_TRUE(ReadSoundFileBytes(FixturePath(std::string("audio/") + name).string(), bytes)) << name;
    return bytes;
}
} // namespace

TEST(SoundFilesTest, WavChunks)
{
    // Dependency files and their times, in place of the disk.
    const std::map<std::string, uint64_t> times{{"source.ogg", 0x0123456789ABCDEFull},
                                                {std::string(255, 'n'), 0x4847464544434241ull}};
    // Names not in the map report time 0, which the "dep missing file, time 0" case relies on.
    const DependencyTime lookup = [&](const std::string& name)
    {
        auto it = times.find(name);
        return it == times.end() ? 0 : it->second;
    };
    // The payload is stored XORed with 0x5A, so the "xor key" case must decode it back to kPcm.
    std::vector<uint8_t> xored = kPcm;
    for (auto& b : xored)
        b ^= 0x5A;
    // The dep body declares a 300-byte name. Read little-endian, "ABCDEFGH" is 0x4847464544434241,
    // the time mapped to the 255-character name. The case therefore passes only when the name is
    // cut to 255 bytes and the time is read right after them.
    std::vector<uint8_t> longName(2 + 300 + 8, 'n');
    longName[0] = 300 & 0xFF;
    longName[1] = 300 >> 8;
    // After 255 name bytes the time is read from the next 8 bytes: "ABCDEFGH".
    std::memcpy(longName.data() + 2 + 255, "ABCDEFGH", 8);

    // Expected format fields are compared only when ok is true. A failing case must instead leave
    // a non-empty error and empty data.
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool ok;
        platform::SampleFormat format;
        std::vector<uint8_t> data;
    } cases[] = {
        {"plain", Riff({Fmt(1, 1, 22050, 16), Chunk("data", kPcm)}), true, {1, 16, 22050}, kPcm},
        {"defaults without fmt", Riff({Chunk("data", kPcm)}), true, {1, 16, 22050}, kPcm},
        {"stereo 8-bit", Riff({Fmt(1, 2, 11025, 8), Chunk("data", kPcm)}), true, {2, 8, 11025}, kPcm},
        {"float format", Riff({Fmt(3, 1, 22050, 16), Chunk("data", kPcm)}), false, {}, {}},
        {"odd list chunk first, padded",
         Riff({Chunk("LIST", {1, 2, 3, 0}, 3), Fmt(1, 2, 44100, 16), Chunk("data", kPcm)}),
         true,
         {2, 16, 44100},
         kPcm},
        {"odd list chunk first, pad left out",
         Riff({Chunk("LIST", {1, 2, 3}), Fmt(1, 2, 44100, 16), Chunk("data", kPcm)}),
         true,
         {2, 16, 44100},
         kPcm},
        {"odd chunks padded before data",
         Riff({Fmt(1, 1, 8000, 8), Chunk("note", {'a', 0}, 1), Chunk("data", kPcm)}),
         true,
         {1, 8, 8000},
         kPcm},
        {"xor key 0",
         Riff({Fmt(1, 1, 8000, 8), Chunk("xor ", {0}), Chunk("data", kPcm)}),
         true,
         {1, 8, 8000},
         kPcm},
        {"xor key",
         Riff({Fmt(1, 1, 8000, 8), Chunk("xor ", {0x5A}), Chunk("data", xored)}),
         true,
         {1, 8, 8000},
         kPcm},
        {"no data", Riff({Fmt(1, 1, 8000, 8)}), false, {}, {}},
        {"data past the end", Riff({Fmt(1, 1, 8000, 8), Chunk("data", kPcm, 4000000000)}), false, {}, {}},
        {"chunk past the end", Riff({Chunk("junk", kPcm, 0xFFFFFFF0), Chunk("data", kPcm)}), false, {}, {}},
        {"partial frame dropped",
         Riff({Fmt(1, 2, 8000, 16), Chunk("data", {1, 2, 3, 4, 5, 6})}),
         true,
         {2, 16, 8000},
         {1, 2, 3, 4}},
        {"three channels", Riff({Fmt(1, 3, 8000, 16), Chunk("data", kPcm)}), false, {}, {}},
        {"12 bits", Riff({Fmt(1, 1, 8000, 12), Chunk("data", kPcm)}), false, {}, {}},
        {"rate 0", Riff({Fmt(1, 1, 0, 16), Chunk("data", kPcm)}), false, {}, {}},
        {"short fmt", Riff({Chunk("fmt ", {1, 0, 1, 0}), Chunk("data", kPcm)}), false, {}, {}},
        {"dep matches",
         Riff({Dep("source.ogg", 0x0123456789ABCDEFull), Chunk("data", kPcm)}),
         true,
         {1, 16, 22050},
         kPcm},
        {"dep changed", Riff({Dep("source.ogg", 1), Chunk("data", kPcm)}), false, {}, {}},
        {"dep missing file, time 0",
         Riff({Dep("gone.ogg", 0), Chunk("data", kPcm)}),
         true,
         {1, 16, 22050},
         kPcm},
        {"dep name of 300", Riff({Chunk("dep ", longName), Chunk("data", kPcm)}), true, {1, 16, 22050}, kPcm},
        {"dep truncated", Riff({Chunk("dep ", {40, 0, 'a'})}), false, {}, {}},
        {"not RIFF", {'R', 'I', 'F', 'X', 0, 0, 0, 0, 'W', 'A', 'V', 'E'}, false, {}, {}},
        {"truncated header", {'R', 'I', 'F', 'F'}, false, {}, {}},
        {"truncated chunk header", Riff({std::vector<uint8_t>{'d', 'a', 't'}}), false, {}, {}},
    };
    // Per the table, a file without fmt defaults to mono, 16-bit, 22050 Hz, and odd chunks are
    // accepted with or without a pad byte. Tag 3, three channels, 12 bits and rate 0 are rejected.
    // Bytes short of a whole frame are dropped: 6 bytes in 4-byte stereo 16-bit frames keep 4.
    for (const Case& c : cases)
    {
        DecodedSound sound;
        EXPECT_EQ(DecodeWav(c.file, sound, lookup), c.ok) << c.what << ": " << sound.error;
        if (!c.ok)
        {
            EXPECT_FALSE(sound.error.empty()) << c.what;
            EXPECT_TRUE(sound.data.empty()) << c.what;
            continue;
        }
        EXPECT_EQ(sound.format.channels, c.format.channels) << c.what;
        EXPECT_EQ(sound.format.bitsPerSample, c.format.bitsPerSample) << c.what;
        EXPECT_EQ(sound.format.sampleRate, c.format.sampleRate) << c.what;
        EXPECT_EQ(sound.data, c.data) << c.what;
    }
}

TEST(SoundFilesTest, MuLawIsStandardG711)
{
    const struct
    {
        uint8_t in;
        int16_t out;
    } table[] = {{0x00, -32124}, {0x80, 32124}, {0xFF, 0},    {0x7F, 0},      {0x7E, -8},    {0xFE, 8},
                 {0xF0, 120},    {0xEF, 132},   {0x70, -120}, {0x0F, -16764}, {0x8F, 16764}, {0x10, -15996}};
    // Each row pins one code to an exact 16-bit value. The failing byte is printed in hex.
    for (const auto& row : table)
        EXPECT_EQ(MuLawToLinear(row.in), row.out) << std::hex << int(row.in);
    // The curve is monotonic on each side.
    for (int b = 0x81; b <= 0xFF; ++b)
        EXPECT_LT(MuLawToLinear(static_cast<uint8_t>(b)), MuLawToLinear(static_cast<uint8_t>(b - 1)));
}

TEST(SoundFilesTest, AuHeaders)
{
    // Reused by every case. Linear 8-bit flips the top bit of each byte: 0x00, 0x80, 0x7F, 0xFF
    // become 0x80, 0x00, 0xFF, 0x7F. Mu-law expands each byte to a little-endian 16-bit sample:
    // -32124 gives bytes 84 82 and 32124 gives 7C 7D.
    const std::vector<uint8_t> body{0x00, 0x80, 0x7F, 0xFF};
    struct Case
    {
        const char* what;
        std::vector<uint8_t> file;
        bool ok;
        platform::SampleFormat format;
        std::vector<uint8_t> data;
    } cases[] = {
        {"mu-law", Au(24, 4, 1, 8000, 1, body), true, {1, 16, 8000}, {0x84, 0x82, 0x7C, 0x7D, 0, 0, 0, 0}},
        {"linear 8-bit is signed", Au(24, 4, 2, 8000, 2, body), true, {2, 8, 8000}, {0x80, 0x00, 0xFF, 0x7F}},
        {"size unknown runs to the end",
         Au(24, 0xFFFFFFFF, 2, 8000, 1, body),
         true,
         {1, 8, 8000},
         {0x80, 0x00, 0xFF, 0x7F}},
        {"header offset past 24", Au(26, 2, 2, 8000, 1, body), true, {1, 8, 8000}, {0xFF, 0x7F}},
        {"size beyond the file", Au(24, 5, 2, 8000, 1, body), false, {}, {}},
        {"16-bit linear", Au(24, 4, 3, 8000, 1, body), false, {}, {}},
        {"offset inside header", Au(8, 4, 2, 8000, 1, body), false, {}, {}},
        {"offset past the end", Au(900, 4, 2, 8000, 1, body), false, {}, {}},
        {"no channels", Au(24, 4, 2, 8000, 0, body), false, {}, {}},
        {"rate 0", Au(24, 4, 2, 0, 1, body), false, {}, {}},
        {"short header", {'.', 's', 'n', 'd', 0, 0, 0, 24}, false, {}, {}},
        {"magic", Au(24, 4, 2, 8000, 1, body), true, {1, 8, 8000}, {0x80, 0x00, 0xFF, 0x7F}},
    };
    // The last case is built valid and only then gets a changed first byte, so it differs from an
    // accepted file in the magic alone and must fail.
    cases[std::size(cases) - 1].file[0] = 'x';
    cases[std::size(cases) - 1].ok = false;
    for (const Case& c : cases)
    {
        DecodedSound sound;
        // ASSERT ends the whole test at the first case whose result disagrees.
        ASSERT_EQ(DecodeAu(c.file, sound), c.ok) << c.what << ": " << sound.error;
        if (!c.ok)
            continue;
        EXPECT_EQ(sound.format.channels, c.format.channels) << c.what;
        EXPECT_EQ(sound.format.bitsPerSample, c.format.bitsPerSample) << c.what;
        EXPECT_EQ(sound.format.sampleRate, c.format.sampleRate) << c.what;
        EXPECT_EQ(sound.data, c.data) << c.what;
    }
}

TEST(SoundFilesTest, OggDecodesTheGeneratedEffectAndRejectsDamage)
{
    const std::vector<uint8_t> bytes = ReadFixture("effect.ogg");
    DecodedSound sound;
    ASSERT_TRUE(DecodeOgg(bytes, sound)) << sound.error;
    // The size check below expects 22050 × 0.25 = 5512.5 frames, truncated to 5512, of two bytes
    // each.
    EXPECT_EQ(sound.format.channels, 1);
    EXPECT_EQ(sound.format.sampleRate, 22050);
    EXPECT_EQ(sound.format.bitsPerSample, 16);
    // 250 ms of a chirp at 0.8 of full scale with a decaying envelope.
    EXPECT_EQ(sound.data.size(), 5512u * 2);
    double sum = 0;
    int peak = 0;
    for (size_t i = 0; i + 1 < sound.data.size(); i += 2)
    {
        const int v = static_cast<int16_t>(sound.data[i] | (sound.data[i + 1] << 8));
        peak = std::max(peak, std::abs(v));
        sum += static_cast<double>(v) * v;
    }
    // The RMS is taken over samples, that is bytes halved; a value above 7000 rules out a
    // near-silent decode.
    const double rms = std::sqrt(sum / (sound.data.size() / 2));
    EXPECT_GT(peak, 20000);
    EXPECT_LT(peak, 32767);
    EXPECT_GT(rms, 7000);

    const std::vector<uint8_t> music = ReadFixture("music.ogg");
    // Reuses sound. 44100u * 4 bytes is one second of stereo 16-bit frames at 4 bytes each.
    ASSERT_TRUE(DecodeOgg(music, sound));
    EXPECT_EQ(sound.format.channels, 2);
    EXPECT_EQ(sound.format.sampleRate, 44100);
    EXPECT_EQ(sound.data.size(), 44100u * 4);

    // Empty input, a 30-byte prefix and a half-length copy must all fail. They must also leave
    // data empty even though sound still holds the music from the decode above.
    for (size_t cut : {size_t{0}, size_t{30}, bytes.size() / 2})
    {
        std::vector<uint8_t> damaged(bytes.begin(), bytes.begin() + static_cast<long>(cut));
        EXPECT_FALSE(DecodeOgg(damaged, sound)) << cut;
        EXPECT_TRUE(sound.data.empty());
    }
    // A stream cut inside its last page ends at the page before: a shorter sound, or an error.
    std::vector<uint8_t> cutLate(bytes.begin(), bytes.end() - 10);
    if (DecodeOgg(cutLate, sound))
    {
        EXPECT_LT(sound.data.size(), 5512u * 2);
    }
    // Inverts every 97th byte from offset 200 on, leaving the first 200 bytes intact.
    std::vector<uint8_t> flipped = bytes;
    for (size_t i = 200; i < flipped.size(); i += 97)
        flipped[i] ^= 0xFF;
    DecodeOgg(flipped, sound); // damage in the audio packets: any result, but no fault
}

TEST(SoundFilesTest, CachedWavRoundTripsAndCachePaths)
{
    const platform::SampleFormat format{2, 16, 32000};
    const std::vector<uint8_t> wav = EncodeWav(format, kPcm);
    // A 44-byte header is the 12-byte RIFF header, the 24-byte fmt chunk and the 8-byte data chunk
    // header.
    EXPECT_EQ(wav.size(), 44u + kPcm.size());
    DecodedSound sound;
    ASSERT_TRUE(DecodeWav(wav, sound));
    EXPECT_EQ(sound.format.channels, 2);
    EXPECT_EQ(sound.format.sampleRate, 32000);
    EXPECT_EQ(sound.data, kPcm);

    const std::string folder = SoundCacheFolder().string();
    // Backslashes become slashes, and .wav is appended even when the name already ends in .wav.
    EXPECT_EQ(SoundCachePath("sounds\\pop"), folder + "/sounds/pop.wav");
    EXPECT_EQ(SoundCachePath("pop.wav"), folder + "/pop.wav.wav");
    // Each of these names must map to an empty path: empty and two-character names, absolute
    // paths, a drive letter and any name with a ".." component. "a\..b" passes because "..b" is an
    // ordinary component.
    for (const char* name :
         {"", "ab", "/abs/pop", "\\abs\\pop", "c:\\pop", "..\\pop", "a\\..\\..\\pop", "x/.."})
        EXPECT_EQ(SoundCachePath(name), "") << name;
    EXPECT_NE(SoundCachePath("a\\..b\\pop"), "");

    // With an empty third argument, the write reports failure.
    EXPECT_FALSE(WriteCachedWav(format, kPcm, ""));
}

TEST(SoundFilesTest, DependencyTimesComeFromTheDisk)
{
    const auto dir = sunny::test::MakeTempDir("dep");
    // Relative names below resolve inside the new temporary folder.
    std::filesystem::current_path(dir);
    std::ofstream("src.ogg") << "x";
    uint64_t time = 0;
    ASSERT_TRUE(GetLastWriteTime("src.ogg", time));
    EXPECT_NE(time, 0u);
    EXPECT_TRUE(GetLastWriteTime("SRC.OGG", time)); // data paths match without regard to case
    const std::vector<uint8_t> wav = Riff({Dep("src.ogg", time), Chunk("data", kPcm)});
    DecodedSound sound;
    EXPECT_TRUE(DecodeWav(wav, sound)) << sound.error;
    // Moving the write time 5 seconds later makes the time stored in the dep chunk stale, so the
    // same bytes now fail to decode.
    std::filesystem::last_write_time("src.ogg",
                                     std::filesystem::last_write_time("src.ogg") + std::chrono::seconds(5));
    EXPECT_FALSE(DecodeWav(wav, sound));
    std::filesystem::remove("src.ogg");
    // Starts nonzero to show that the failed lookup resets the output to 0.
    uint64_t missing = 1;
    EXPECT_FALSE(GetLastWriteTime("src.ogg", missing));
    EXPECT_EQ(missing, 0u);
}
