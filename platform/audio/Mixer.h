#pragma once
// The software mixer that stands in for DirectSound: shared sample buffers played by voices with
// their own volume (hundredths of a decibel), pan, frequency and loop flag, mixed into 44.1 kHz
// 16-bit stereo. Streamed sources (music) play through voices of their own. Every operation is
// safe to call from any thread; the output thread calls Mix under the same lock.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>
#include <vector>

namespace platform
{

struct SampleFormat
{
    int channels = 1;       // 1 or 2
    int bitsPerSample = 16; // 8 (unsigned) or 16 (signed, little-endian)
    int sampleRate = 22050; // frames per second

    int BlockAlign() const { return channels * bitsPerSample / 8; }
    bool IsValid() const;
};

// Immutable PCM data shared by every voice that plays it.
class SampleBuffer
{
  public:
    // Null when the format is not one the mixer plays. Trailing bytes of a partial frame are dropped.
    static std::shared_ptr<const SampleBuffer> Create(const SampleFormat& format, std::vector<uint8_t> bytes);

    const SampleFormat& Format() const { return mFormat; }
    const std::vector<uint8_t>& Bytes() const { return mBytes; }
    size_t Frames() const { return mFrames; }

  private:
    SampleBuffer() = default;
    SampleFormat mFormat;
    std::vector<uint8_t> mBytes;
    size_t mFrames = 0;
};

// A source of 16-bit PCM decoded while it plays. The mixer calls it on the output thread with its
// lock held; the owner of the voice reaches it only under Mixer::Lock.
class StreamSource
{
  public:
    virtual ~StreamSource() = default;
    virtual int Channels() const = 0;   // 1 or 2
    virtual int SampleRate() const = 0; // frames per second
    // Writes up to `frames` interleaved frames; fewer than asked means the end of the data.
    virtual size_t Read(int16_t* out, size_t frames) = 0;
    // Moves to a frame of the stream; false when it cannot.
    virtual bool Seek(uint64_t frame) = 0;
    // Moves to an order of a tracker module; false for sources that have no orders.
    virtual bool SeekOrder(int /*order*/) { return false; }
    // Module amplification in percent (100 is unchanged); ignored by plain streams.
    virtual void SetAmplify(int /*percent*/) {}
};

class Mixer
{
  public:
    static constexpr int kOutputRate = 44100;
    static constexpr int kMinFrequency = 100;
    static constexpr int kMaxFrequency = 200000;
    static constexpr uint32_t kStatusPlaying = 1;
    static constexpr uint32_t kStatusLooping = 4;

    using VoiceId = uint32_t; // 0 is never a voice

    Mixer() = default;
    Mixer(const Mixer&) = delete;
    Mixer& operator=(const Mixer&) = delete;

    // A stopped voice at position 0 over a shared buffer; 0 when the buffer is null.
    VoiceId CreateVoice(std::shared_ptr<const SampleBuffer> buffer);
    // A stopped voice over a streamed source; 0 when the source is null or its format is not playable.
    VoiceId CreateStreamVoice(std::unique_ptr<StreamSource> source);
    void DestroyVoice(VoiceId voice);
    size_t VoiceCount() const;

    // Plays from the current position; false for an unknown voice.
    bool Play(VoiceId voice, bool loop);
    // Halts the voice where it is.
    void Stop(VoiceId voice);
    // Frame position (buffers) or stream frame (streams); false when it cannot be set.
    bool SetPosition(VoiceId voice, uint64_t frame);
    uint64_t GetPosition(VoiceId voice) const;
    uint32_t GetStatus(VoiceId voice) const;
    void SetLooping(VoiceId voice, bool loop);

    // Volume in hundredths of a decibel, -10000 (silence) to 0; clamped.
    void SetVolume(VoiceId voice, int hundredthsDb);
    // A linear gain 0..1 in place of the decibel volume (music channels).
    void SetGain(VoiceId voice, float gain);
    // Pan in hundredths of a decibel of attenuation, -10000 (left only) to 10000 (right only); clamped.
    void SetPan(VoiceId voice, int pan);
    // Playback rate in frames per second; clamped to 100..200000.
    void SetFrequency(VoiceId voice, uint32_t hz);
    uint32_t GetFrequency(VoiceId voice) const;

    // Drops the frames a stream voice decoded ahead, after its source was moved under Lock().
    void DiscardPending(VoiceId voice);
    // The stream source of a stream voice, for use under Lock(); null otherwise.
    StreamSource* GetStream(VoiceId voice);

    // The wave-output volume applied to everything mixed, 0..65535.
    void SetMasterVolume(uint16_t volume);
    uint16_t GetMasterVolume() const;

    // Mixes `frames` frames of interleaved 16-bit stereo into out; finished voices stop.
    void Mix(int16_t* out, size_t frames);

    std::unique_lock<std::recursive_mutex> Lock() const { return std::unique_lock(mMutex); }

    // Linear factor of a volume in hundredths of a decibel.
    static float DecibelsToGain(int hundredthsDb);

  private:
    struct Voice
    {
        std::shared_ptr<const SampleBuffer> buffer;
        std::unique_ptr<StreamSource> stream;
        std::vector<int16_t> pending; // decoded stream frames not yet consumed
        size_t pendingFrames = 0;
        bool streamEnded = false;
        uint64_t position = 0;    // 32.32 fixed-point frame position (stream: within pending)
        uint64_t streamFrame = 0; // stream frames consumed before pending
        uint32_t frequency = kOutputRate;
        float gain = 1.0f;
        float panLeft = 1.0f;
        float panRight = 1.0f;
        bool playing = false;
        bool loop = false;
    };

    Voice* Find(VoiceId voice);
    const Voice* Find(VoiceId voice) const;
    void MixBuffer(Voice& voice, float* acc, size_t frames);
    void MixStream(Voice& voice, float* acc, size_t frames);
    bool FillStream(Voice& voice, size_t frames);

    mutable std::recursive_mutex mMutex;
    std::unordered_map<VoiceId, Voice> mVoices;
    std::vector<VoiceId> mOrder; // creation order, so mixing is deterministic
    VoiceId mNextId = 1;
    uint16_t mMasterVolume = 65535;
    std::vector<float> mAccumulator;
};

} // namespace platform
