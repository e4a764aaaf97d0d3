#pragma once
// The sound manager over the software mixer: up to 1024 loaded sounds addressed by id, played by
// instances on 32 channels. Sounds load from WAV, Ogg Vorbis or AU files; decoded Ogg and AU
// sounds are cached as WAV files under "cached" in the data folder. Without an audio output the
// manager stores nothing and hands out silent instances.
#include "audio/DSoundInstance.h"
#include "audio/SoundManager.h"
#include "platform/audio/AudioOutput.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>

class DSoundManager : public SoundManager
{
  public:
    static constexpr int kMaxSounds = 1024;
    static constexpr int kMaxChannels = 32;
    // Milliseconds, a wrapping 32-bit count.
    using TickSource = std::function<uint32_t()>;

    // A null output makes a manager without a device.
    explicit DSoundManager(std::shared_ptr<platform::AudioOutput> output, TickSource ticks = {});
    ~DSoundManager() override;
    DSoundManager(const DSoundManager&) = delete;
    DSoundManager& operator=(const DSoundManager&) = delete;

    bool Initialized() override { return mOutput != nullptr; }
    int LoadSound(const std::string& name) override;
    bool LoadSound(int id, const std::string& name) override;
    void ReleaseSound(int id) override;
    void SetVolume(double volume) override;
    bool SetBaseVolume(int id, double volume) override;
    bool SetBasePan(int id, int pan) override;
    SoundInstance* GetSoundInstance(int id) override;
    SoundInstance* GetPlayingInstance(int id) override;
    void ReleaseSounds() override;
    void ReleaseChannels() override;
    double GetMasterVolume() override;
    void SetMasterVolume(double volume) override;
    // Headless outputs mix as much time as passed since the last update.
    void Update() override;
    void SetCooperativeLevel(void* window, bool windowed) override;
    void StopAllSounds() override;
    void StopSound(int id) override;
    int GetFreeSoundId() override;
    int GetNumSounds() override;

    platform::Mixer* GetMixer() { return mOutput ? &mOutput->GetMixer() : nullptr; }
    double GetManagerVolume() const { return mVolume.load(); }
    std::shared_ptr<const platform::SampleBuffer> GetSoundBuffer(int id);
    // The byte count of an id's sample data (0 when it holds none).
    uint32_t GetDataSize(int id);

  private:
    static bool ValidId(int id) { return id >= 0 && id < kMaxSounds; }
    int FindFreeChannel();
    void ReapChannels();
    std::shared_ptr<const platform::SampleBuffer> ReadSound(const std::string& name);

    std::recursive_mutex mMutex;
    std::shared_ptr<platform::AudioOutput> mOutput;
    TickSource mTicks;
    std::array<std::shared_ptr<const platform::SampleBuffer>, kMaxSounds> mBuffers;
    std::array<std::string, kMaxSounds> mFileNames;
    std::array<bool, kMaxSounds> mLoading{};
    std::array<double, kMaxSounds> mBaseVolumes;
    std::array<int, kMaxSounds> mBasePans{};
    std::array<std::unique_ptr<DSoundInstance>, kMaxChannels> mChannels;
    std::atomic<double> mVolume{1.0};
    uint32_t mLastReapTime = 0;
    uint32_t mLastUpdateTime = 0;
    bool mUpdated = false;
    double mMasterVolumeWithoutDevice = 1.0;
};
