// The sound generator's files read back through the game's own readers, checked by their figures.
#include "audio/SoundFiles.h"
#include "platform/audio/MusicStreams.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace fs = std::filesystem;

namespace
{
// frames counts whole frames. peak and rms are on the 16-bit scale even for 8-bit input.
struct Figures
{
    size_t frames = 0;
    int peak = 0;
    double rms = 0;
};

// Figures of the first channel of 16-bit or 8-bit PCM.
Figures Measure(const DecodedSound& sound)
{
    Figures f;
    // Steps one frame at a time and reads only its first sample, so other channels never affect
    // the figures.
    const size_t align = static_cast<size_t>(sound.format.BlockAlign());
    f.frames = sound.data.size() / align;
    double sum = 0;
    for (size_t i = 0; i < f.frames; ++i)
    {
        const uint8_t* p = sound.data.data() + i * align;
        // 8-bit PCM is unsigned around 128. Subtracting 128 and scaling by 256 moves it to the
        // 16-bit scale, so 255 gives 32512.
        const int v =
            sound.format.bitsPerSample == 8 ? (p[0] - 128) * 256 : static_cast<int16_t>(p[0] | (p[1] << 8));
        f.peak = std::max(f.peak, std::abs(v));
        sum += static_cast<double>(v) * v;
    }
    // Zero frames give an rms of 0 instead of a division by zero.
    f.rms = f.frames == 0 ? 0 : std::sqrt(sum / static_cast<double>(f.frames));
    return f;
}
} // namespace

TEST(SoundGeneratorTest, GeneratedFilesReadBackWithTheirFigures)
{
    const fs::path tool = sunny::test::BinaryDir() / "tools" / "soundgen" / "soundgen";
    // Skips rather than fails when the generator binary is absent from the build tree.
    if (!fs::exists(tool))
        GTEST_SKIP() << "soundgen not built";
    const fs::path dir = sunny::test::MakeTempDir("soundgen");
    fs::current_path(dir);
    // The tool is run with relative names, so its outputs and the source.ogg file named by --dep
    // all sit in this folder.
    std::ofstream("source.ogg") << "x";

    const struct
    {
        const char* args;
        const char* file;
        platform::SampleFormat format;
        size_t frames;
        int minPeak;
    } cases[] = {
        {"wav sine.wav --ms 500 --rate 22050", "sine.wav", {1, 16, 22050}, 11025, 24000},
        {"wav square.wav --wave square --bits 8 --channels 2 --rate 11025 --ms 200",
         "square.wav",
         {2, 8, 11025},
         2205,
         24000},
        {"wav xor.wav --xor 0xA5 --list --dep source.ogg --ms 100", "xor.wav", {1, 16, 22050}, 2205, 20000},
        {"wav zero.wav --xor 0 --ms 100", "zero.wav", {1, 16, 22050}, 2205, 20000},
        {"au mulaw.au --encoding mulaw --rate 8000 --ms 250", "mulaw.au", {1, 16, 8000}, 2000, 24000},
        {"au linear.au --encoding linear8 --rate 8000 --ms 250 --channels 2",
         "linear.au",
         {2, 8, 8000},
         2000,
         24000},
        {"ogg tri.ogg --wave triangle --ms 300 --rate 44100 --quality 0.5",
         "tri.ogg",
         {1, 16, 44100},
         13230,
         20000},
        {"music-ogg theme.ogg --ms 2000", "theme.ogg", {2, 16, 44100}, 88200, 8000},
    };
    // Expected frames are rate × ms / 1000: 22050 × 500 / 1000 = 11025, and 100 ms at 22050 Hz
    // gives 2205. Mu-law files are expected back as 16-bit samples.
    for (const auto& c : cases)
    {
        const std::string command = tool.string() + " " + c.args;
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        DecodedSound sound;
        const std::string name = c.file;
        // The reader is chosen by extension; any name not ending in .wav or .au goes to the Ogg
        // reader.
        const bool ok = name.ends_with(".wav")  ? ReadWavFile(name, sound)
                        : name.ends_with(".au") ? ReadAuFile(name, sound)
                                                : ReadOggFile(name, sound);
        ASSERT_TRUE(ok) << c.file << ": " << sound.error;
        EXPECT_EQ(sound.format.channels, c.format.channels) << c.file;
        EXPECT_EQ(sound.format.bitsPerSample, c.format.bitsPerSample) << c.file;
        EXPECT_EQ(sound.format.sampleRate, c.format.sampleRate) << c.file;
        const Figures f = Measure(sound);
        EXPECT_EQ(f.frames, c.frames) << c.file;
        EXPECT_GT(f.peak, c.minPeak) << c.file;
        EXPECT_LT(f.peak, 32767) << c.file;       // no clipping
        EXPECT_GT(f.rms, f.peak / 6.0) << c.file; // a sustained sound, not a click
    }
    // The 16-bit linear AU form is written but not read by the game.
    ASSERT_EQ(std::system((tool.string() + " au l16.au --encoding linear16").c_str()), 0);
    DecodedSound sound;
    EXPECT_FALSE(ReadAuFile("l16.au", sound));
    // The module loads in the tracker player and renders sound.
    ASSERT_EQ(std::system((tool.string() + " mod tune.mod").c_str()), 0);
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(ReadSoundFileBytes("tune.mod", bytes));
    auto module = platform::OpenModuleStream(bytes);
    ASSERT_TRUE(module);
    // Sized for 44100 frames of two samples each; Read must fill all 44100.
    std::vector<int16_t> pcm(44100 * 2);
    EXPECT_EQ(module->Read(pcm.data(), 44100), 44100u);
    int peak = 0;
    for (int16_t v : pcm)
        peak = std::max(peak, std::abs(static_cast<int>(v)));
    EXPECT_GT(peak, 3000);
    // Asking for three channels must make the tool exit with a nonzero status.
    EXPECT_NE(std::system((tool.string() + " wav bad.wav --channels 3").c_str()), 0);
}

TEST(SoundGeneratorTest, Mp3StreamsOfSilentFramesPlayAndEnd)
{
    // MPEG-1 layer III frames at 128 kbit/s, 44.1 kHz, stereo, with empty side information: each
    // is 417 bytes and decodes to 1152 frames of silence.
    std::vector<uint8_t> bytes;
    for (int frame = 0; frame < 40; ++frame)
    {
        const uint8_t header[] = {0xFF, 0xFB, 0x90, 0x00};
        bytes.insert(bytes.end(), header, header + 4);
        // Each frame is the 4-byte header plus 413 zero bytes.
        bytes.resize(bytes.size() + 413, 0);
    }
    auto stream = platform::OpenMp3Stream(bytes);
    ASSERT_TRUE(stream);
    EXPECT_EQ(stream->Channels(), 2);
    EXPECT_EQ(stream->SampleRate(), 44100);
    std::vector<int16_t> pcm(4096 * 2);
    size_t total = 0;
    for (size_t got; (got = stream->Read(pcm.data(), 4096)) > 0;)
    {
        total += got;
        for (size_t i = 0; i < got * 2; ++i)
            ASSERT_EQ(pcm[i], 0);
    }
    // Allows up to two of the 40 frames to be missing, so the total must lie between 43776 and
    // 46080 frames.
    EXPECT_GE(total, 38u * 1152);
    EXPECT_LE(total, 40u * 1152);
    // After the stream has run to its end, seeking to the start of the second frame must succeed
    // and yield more audio.
    EXPECT_TRUE(stream->Seek(1152));
    EXPECT_GT(stream->Read(pcm.data(), 100), 0u);

    // An empty buffer and 300 bytes of 0x55 must both fail to open.
    EXPECT_FALSE(platform::OpenMp3Stream({}));
    EXPECT_FALSE(platform::OpenMp3Stream(std::vector<uint8_t>(300, 0x55)));
}
