/*
 * Drives the Mixer through its interleaved stereo 16-bit output, where sample 2k is the left
 * channel of frame k and 2k + 1 the right. Voices come in two kinds: buffer voices over
 * SampleBuffer bytes, and stream voices that pull frames from a StreamSource. Most tests build a
 * fresh Mixer, create voices and set their volume, pan, frequency or position. They then call
 * Play, pull frames with Mix and check chosen samples, statuses and positions. Further tests cover
 * AudioOutput with a capture sink, the shared headless output and its holder count, voice changes
 * while another thread mixes, and the SDL sink on its dummy driver.
 */
#include "platform/audio/Mixer.h"
#include "platform/audio/AudioOutput.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <thread>
#include <vector>

using platform::Mixer;
using platform::SampleBuffer;
using platform::SampleFormat;

namespace
{
// Builds a 16-bit buffer of `frames` frames in which every sample holds `value`, written low byte
// first.
std::shared_ptr<const SampleBuffer> Constant16(int16_t value, size_t frames, int rate = 44100,
                                               int channels = 1)
{
    std::vector<uint8_t> bytes;
    for (size_t i = 0; i < frames * static_cast<size_t>(channels); ++i)
    {
        bytes.push_back(static_cast<uint8_t>(value & 0xFF));
        bytes.push_back(static_cast<uint8_t>((value >> 8) & 0xFF));
    }
    // The format braces are channels, bits per sample and rate, in that order.
    return SampleBuffer::Create({channels, 16, rate}, std::move(bytes));
}

// Mix fills two samples per frame, left then right, so the vector holds frames * 2 values.
std::vector<int16_t> MixFrames(Mixer& mixer, size_t frames)
{
    std::vector<int16_t> out(frames * 2);
    mixer.Mix(out.data(), frames);
    return out;
}

// A stream that counts up from 0 and ends after `length` frames.
class RampStream : public platform::StreamSource
{
  public:
    explicit RampStream(size_t length) : mLength(length) {}
    int Channels() const override { return 1; }
    int SampleRate() const override { return 44100; }
    // Copies up to `frames` mono samples and returns fewer at the end of the ramp, and 0 once it
    // is used up.
    size_t Read(int16_t* out, size_t frames) override
    {
        size_t n = 0;
        while (n < frames && mPos < mLength)
            out[n++] = static_cast<int16_t>(mPos++);
        return n;
    }
    // The position moves even past the end, but success is reported only within the length.
    bool Seek(uint64_t frame) override
    {
        mPos = frame;
        return frame <= mLength;
    }

  private:
    size_t mLength;
    size_t mPos = 0;
};
} // namespace

TEST(MixerTest, VolumeAndPanScaleTheMixedOutput)
{
    // The expected factors follow 10^(volume / 2000). For example, -600 gives 0.501187 and -2000
    // gives 0.1, while -10000 and below give silence. Pan applies the same law to the opposite
    // channel, so volume -600 with pan 600 leaves the left at 0.501187 squared, which is 0.251189.
    struct Case
    {
        int volume, pan;
        double left, right; // expected factors of the full-scale input
    } cases[] = {
        {0, 0, 1.0, 1.0},      {-600, 0, 0.501187, 0.501187},
        {-2000, 0, 0.1, 0.1},  {-10000, 0, 0.0, 0.0},
        {-20000, 0, 0.0, 0.0}, {0, 2000, 0.1, 1.0},
        {0, -2000, 1.0, 0.1},  {0, 10000, 0.0, 1.0},
        {0, -30000, 1.0, 0.0}, {-600, 600, 0.251189, 0.501187},
    };
    for (const Case& c : cases)
    {
        Mixer mixer;
        // A 1000-frame mono buffer lasts well past the 100 frames mixed.
        const auto voice = mixer.CreateVoice(Constant16(16000, 1000));
        mixer.SetVolume(voice, c.volume);
        mixer.SetPan(voice, c.pan);
        ASSERT_TRUE(mixer.Play(voice, false));
        const auto out = MixFrames(mixer, 100);
        // Indexes 100 and 101 are the left and right samples of frame 50. The mono source feeds
        // both channels.
        EXPECT_NEAR(out[100], 16000 * c.left, 1.0) << c.volume << " " << c.pan;
        EXPECT_NEAR(out[101], 16000 * c.right, 1.0) << c.volume << " " << c.pan;
    }
}

TEST(MixerTest, FrequencyResamplesAndSetsTheRateOfPlay)
{
    // A ramp of 0, 100, 200, ... played at several rates: output frame k reads source position
    // k * frequency / 44100, interpolated.
    std::vector<uint8_t> bytes;
    // Sample i holds i * 8, so an output value divided by 8 is the source position it was read
    // from.
    for (int i = 0; i < 4000; ++i)
    {
        const int16_t v = static_cast<int16_t>(i * 8);
        bytes.push_back(static_cast<uint8_t>(v & 0xFF));
        bytes.push_back(static_cast<uint8_t>((v >> 8) & 0xFF));
    }
    // The rate is 22050, which GetFrequency reports until SetFrequency changes it.
    const auto ramp = SampleBuffer::Create({1, 16, 22050}, bytes);
    struct Case
    {
        uint32_t frequency;
        double framesPerOutput;
    } cases[] = {{22050, 0.5},         {44100, 1.0},        {88200, 2.0},
                 {100, 100.0 / 44100}, {50, 100.0 / 44100}, {33075, 0.75}};
    for (const Case& c : cases)
    {
        Mixer mixer;
        const auto voice = mixer.CreateVoice(ramp);
        EXPECT_EQ(mixer.GetFrequency(voice), 22050u);
        mixer.SetFrequency(voice, c.frequency);
        mixer.Play(voice, false);
        const auto out = MixFrames(mixer, 1000);
        // Frame 999 reads source position 999 * framesPerOutput, scaled by the ramp's 8. At 0.75
        // that is 749.25 * 8 = 5994.
        EXPECT_NEAR(out[2 * 999], 999 * c.framesPerOutput * 8, 1.5) << c.frequency;
        // After 1000 output frames the position is 1000 * framesPerOutput, truncated: 750 at a
        // ratio of 0.75.
        EXPECT_EQ(mixer.GetPosition(voice), static_cast<uint64_t>(1000 * c.framesPerOutput)) << c.frequency;
    }
}

TEST(MixerTest, VoicesEndLoopAndShareBuffers)
{
    Mixer mixer;
    // Both voices play the same 100-frame buffer.
    const auto buffer = Constant16(1000, 100);
    const auto once = mixer.CreateVoice(buffer);
    const auto looped = mixer.CreateVoice(buffer);
    mixer.Play(once, false);
    mixer.Play(looped, true);
    EXPECT_EQ(mixer.GetStatus(once), Mixer::kStatusPlaying);
    EXPECT_EQ(mixer.GetStatus(looped), Mixer::kStatusPlaying | Mixer::kStatusLooping);
    auto out = MixFrames(mixer, 99);
    // Two voices of 1000 sum to 2000.
    EXPECT_EQ(out[0], 2000);
    out = MixFrames(mixer, 50);
    // After 99 frames the one-shot voice has one frame left, so from frame 1 of this block only
    // the looped voice sounds.
    EXPECT_EQ(out[2 * 10], 1000); // the one-shot voice ended after 100 frames
    EXPECT_EQ(mixer.GetStatus(once), 0u);
    // A voice that has played to its end reports position 0.
    EXPECT_EQ(mixer.GetPosition(once), 0u);
    EXPECT_EQ(mixer.GetStatus(looped), Mixer::kStatusPlaying | Mixer::kStatusLooping);

    mixer.Stop(looped);
    EXPECT_EQ(mixer.GetStatus(looped), 0u);
    out = MixFrames(mixer, 10);
    // A stopped voice adds nothing to the mix.
    EXPECT_EQ(out[0], 0);
    mixer.DestroyVoice(looped);
    // Play refuses a destroyed id, and the voice count drops to the one voice left.
    EXPECT_FALSE(mixer.Play(looped, false));
    EXPECT_EQ(mixer.VoiceCount(), 1u);
}

TEST(MixerTest, FormatsMasterVolumeAndClipping)
{
    Mixer mixer;
    // 8-bit unsigned stereo: 255 is +127 x 256, 0 is -128 x 256.
    const auto stereo8 = SampleBuffer::Create({2, 8, 44100}, std::vector<uint8_t>(200, 0));
    ASSERT_TRUE(stereo8);
    std::vector<uint8_t> lr;
    for (int i = 0; i < 100; ++i)
    {
        // Left byte 255 and right byte 128, the 8-bit midpoint, which mixes to 0.
        lr.push_back(255);
        lr.push_back(128);
    }
    const auto voice = mixer.CreateVoice(SampleBuffer::Create({2, 8, 44100}, lr));
    mixer.Play(voice, true);
    auto out = MixFrames(mixer, 4);
    EXPECT_EQ(out[0], 127 * 256);
    EXPECT_EQ(out[1], 0);

    // Two loud voices clip instead of wrapping.
    const auto loud = mixer.CreateVoice(Constant16(30000, 100));
    mixer.Play(loud, true);
    out = MixFrames(mixer, 4);
    // The left channel sums 127 * 256 = 32512 and 30000 to 62512, which is held at 32767.
    EXPECT_EQ(out[0], 32767);

    // With the 8-bit voice stopped, only the loud voice plays, and a master volume of 32768 halves
    // its 30000 to 15000.
    mixer.SetMasterVolume(32768);
    EXPECT_EQ(mixer.GetMasterVolume(), 32768);
    mixer.Stop(voice);
    out = MixFrames(mixer, 4);
    EXPECT_NEAR(out[0], 15000, 1);

    // Three channels, 12-bit samples and a zero rate are each refused.
    EXPECT_FALSE(SampleBuffer::Create({3, 16, 44100}, {}));
    EXPECT_FALSE(SampleBuffer::Create({1, 12, 44100}, {}));
    EXPECT_FALSE(SampleBuffer::Create({1, 16, 0}, {}));
    // Two 16-bit channels take 4 bytes a frame, so 7 bytes hold one whole frame and the leftover
    // bytes are dropped.
    EXPECT_EQ(SampleBuffer::Create({2, 16, 8000}, std::vector<uint8_t>(7))->Frames(), 1u);
    // A null buffer gets id 0, the value no voice has.
    EXPECT_EQ(mixer.CreateVoice(nullptr), 0u);
}

TEST(MixerTest, StreamVoicesPlaySeekLoopAndEnd)
{
    Mixer mixer;
    // A 300-frame ramp stream whose value equals its frame number.
    const auto voice = mixer.CreateStreamVoice(std::make_unique<RampStream>(300));
    ASSERT_NE(voice, 0u);
    mixer.Play(voice, false);
    auto out = MixFrames(mixer, 200);
    // Left sample of frame 150, which holds stream value 150.
    EXPECT_EQ(out[2 * 150], 150);
    out = MixFrames(mixer, 200);
    // This block starts at stream frame 200, so frame 99 holds the last value, 299. Frame 101 is
    // silent, and the status is 0 once the stream ends.
    EXPECT_EQ(out[2 * 99], 299);
    EXPECT_EQ(out[2 * 101], 0);
    EXPECT_EQ(mixer.GetStatus(voice), 0u);

    // Played again after its end, a stream starts over.
    mixer.Play(voice, false);
    // Replaying after the end starts again from frame 0.
    out = MixFrames(mixer, 10);
    EXPECT_EQ(out[2 * 5], 5);
    mixer.Stop(voice);

    // Seeking to 250 succeeds because it lies within the 300 frames.
    ASSERT_TRUE(mixer.SetPosition(voice, 250));
    mixer.Play(voice, true);
    out = MixFrames(mixer, 100);
    // Frames 0 to 49 read stream frames 250 to 299. The loop then wraps to 0, which puts value 10
    // at frame 60.
    EXPECT_EQ(out[0], 250);
    EXPECT_EQ(out[2 * 49], 299);
    EXPECT_EQ(out[2 * 50], 0); // looped to the start
    EXPECT_EQ(out[2 * 60], 10);
    EXPECT_NE(mixer.GetStatus(voice), 0u);

    // An empty looping stream stops instead of spinning.
    const auto empty = mixer.CreateStreamVoice(std::make_unique<RampStream>(0));
    mixer.Play(empty, true);
    MixFrames(mixer, 10);
    EXPECT_EQ(mixer.GetStatus(empty), 0u);
}

TEST(MixerTest, CaptureSinkRecordsWhatTheOutputAdvances)
{
    auto sink = std::make_unique<platform::CaptureAudioSink>();
    auto* capture = sink.get();
    // AudioOutput takes ownership of the sink, and `capture` keeps a plain pointer for reading the
    // samples.
    platform::AudioOutput output(std::move(sink));
    const auto voice = output.GetMixer().CreateVoice(Constant16(500, 44100));
    output.GetMixer().Play(voice, false);
    // 10 ms at 44100 Hz is 441 frames, which is 882 stereo samples.
    output.AdvanceMilliseconds(10);
    ASSERT_EQ(capture->Samples().size(), 441u * 2);
    EXPECT_EQ(capture->Samples()[0], 500);
}

TEST(MixerTest, SharedOutputIsCountedAndHeadlessMixesOnlyWhenAdvanced)
{
    // Acquire hands every caller the same shared output while any holder keeps it alive.
    auto first = platform::AudioOutput::Acquire();
    auto second = platform::AudioOutput::Acquire();
    EXPECT_EQ(first, second);
    EXPECT_FALSE(first->GetSink().IsRealDevice()); // tests run with SUNNY_HEADLESS=1
    // 441 frames last 10 ms. The voice is still playing before the advance and ended after a 20 ms
    // advance, so headless mixing happens only on advance.
    const auto voice = first->GetMixer().CreateVoice(Constant16(500, 441));
    first->GetMixer().Play(voice, false);
    EXPECT_NE(first->GetMixer().GetStatus(voice), 0u);
    second->AdvanceMilliseconds(20);
    EXPECT_EQ(first->GetMixer().GetStatus(voice), 0u);
    // The output lives on until both holders have let go of it.
    std::weak_ptr<platform::AudioOutput> watch = first;
    first.reset();
    EXPECT_FALSE(watch.expired());
    second.reset();
    EXPECT_TRUE(watch.expired());
}

TEST(MixerTest, VoicesChangeWhileAnotherThreadMixes)
{
    Mixer mixer;
    const auto buffer = Constant16(100, 300);
    // The output thread mixes 300 blocks of 256 frames while the main thread creates, plays,
    // retunes and destroys voices.
    std::thread output(
        [&mixer]
        {
            std::vector<int16_t> out(256 * 2);
            for (int i = 0; i < 300; ++i)
                mixer.Mix(out.data(), 256);
        });
    std::vector<Mixer::VoiceId> voices;
    for (int i = 0; i < 300; ++i)
    {
        voices.push_back(mixer.CreateVoice(buffer));
        mixer.Play(voices.back(), i % 2 == 0);
        mixer.SetFrequency(voices.back(), 8000 + 100 * static_cast<uint32_t>(i));
        // Every third iteration destroys the oldest voice left. That is 100 of the 300 created,
        // leaving 200.
        if (i % 3 == 0)
        {
            mixer.DestroyVoice(voices.front());
            voices.erase(voices.begin());
        }
    }
    output.join();
    EXPECT_EQ(mixer.VoiceCount(), voices.size());
}

TEST(MixerTest, SdlSinkOpensAndClosesADevice)
{
    // The dummy driver lets SDL open a device without sound hardware. setenv is POSIX.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    Mixer mixer;
    platform::SdlAudioSink sink;
    ASSERT_TRUE(sink.Start(mixer));
    // Even on the dummy driver, the sink reports a real device.
    EXPECT_TRUE(sink.IsRealDevice());
    sink.Stop();
    sink.Stop(); // twice is harmless
}
