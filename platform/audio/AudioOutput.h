#pragma once
// Where the mixer's output goes: an SDL2 audio device, a null sink when headless (mixed only as
// far as its owner advances it, so headless runs stay deterministic), or a capture sink that keeps
// every frame for tests. AudioOutput ties one mixer to one sink; the process shares one output
// among the sound manager and the music interfaces, counted by shared ownership.
#include "platform/audio/Mixer.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace platform
{

class AudioSink
{
  public:
    virtual ~AudioSink() = default;
    // Starts pulling from the mixer; false when the sink cannot play.
    virtual bool Start(Mixer& mixer) = 0;
    virtual void Stop() = 0;
    // Mixes and consumes that many frames now; sinks that pull on their own thread ignore it.
    virtual void Advance(size_t /*frames*/) {}
    virtual bool IsRealDevice() const { return false; }
};

// Mixes on request and throws the result away.
class NullAudioSink : public AudioSink
{
  public:
    bool Start(Mixer& mixer) override;
    void Stop() override { mMixer = nullptr; }
    void Advance(size_t frames) override;

  private:
    Mixer* mMixer = nullptr;
    std::vector<int16_t> mScratch;
};

// Mixes on request and keeps every frame (interleaved stereo).
class CaptureAudioSink : public AudioSink
{
  public:
    bool Start(Mixer& mixer) override;
    void Stop() override { mMixer = nullptr; }
    void Advance(size_t frames) override;
    const std::vector<int16_t>& Samples() const { return mSamples; }
    void Clear() { mSamples.clear(); }

  private:
    Mixer* mMixer = nullptr;
    std::vector<int16_t> mSamples;
};

// Plays through SDL2's audio device at 44.1 kHz 16-bit stereo; the device's thread pulls the mixer.
class SdlAudioSink : public AudioSink
{
  public:
    ~SdlAudioSink() override;
    bool Start(Mixer& mixer) override;
    void Stop() override;
    bool IsRealDevice() const override { return true; }

  private:
    static void Callback(void* user, uint8_t* stream, int length);
    Mixer* mMixer = nullptr;
    uint32_t mDevice = 0;
    bool mStartedSubsystem = false;
};

class AudioOutput
{
  public:
    explicit AudioOutput(std::unique_ptr<AudioSink> sink);
    ~AudioOutput();
    AudioOutput(const AudioOutput&) = delete;
    AudioOutput& operator=(const AudioOutput&) = delete;

    // The process's shared output, made on first use: SDL2 audio, or a null sink when headless
    // or when no audio device opens. Released when its last user lets go; the first user decides.
    static std::shared_ptr<AudioOutput> Acquire(bool headless);
    // The same, headless when SUNNY_HEADLESS=1.
    static std::shared_ptr<AudioOutput> Acquire();

    Mixer& GetMixer() { return mMixer; }
    AudioSink& GetSink() { return *mSink; }
    // Mixes that many milliseconds on sinks that do not pull by themselves.
    void AdvanceMilliseconds(uint32_t milliseconds);

  private:
    Mixer mMixer;
    std::unique_ptr<AudioSink> mSink;
};

} // namespace platform
