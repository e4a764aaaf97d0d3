#pragma once
// The channel operations that music and voice tracks use: create a channel from a streamed
// source, play, pause, stop, loop, position, volume and amplification. MixerMusicBackend plays
// them on the shared software mixer; tests substitute a recording backend.
#include "platform/audio/AudioOutput.h"
#include "platform/audio/Mixer.h"

#include <cstdint>
#include <map>
#include <memory>

namespace platform
{

class MusicBackend
{
  public:
    using Handle = uint32_t; // 0 is never a channel
    enum class State
    {
        Stopped = 0,
        Playing = 1,
        Paused = 3
    };

    virtual ~MusicBackend() = default;
    // A stopped channel over the source (a module when `module`); 0 when it cannot play.
    virtual Handle Create(std::unique_ptr<StreamSource> source, bool module) = 0;
    virtual void Free(Handle channel) = 0;
    // Halts the channel where it stands.
    virtual void Stop(Handle channel) = 0;
    // Plays from where the channel stands, or from the start with `restart`.
    virtual void Play(Handle channel, bool restart) = 0;
    virtual void Pause(Handle channel) = 0;
    virtual State GetState(Handle channel) = 0;
    // Channel volume 0..100, scaled by the global stream or module volume.
    virtual void SetVolume(Handle channel, int volume) = 0;
    virtual void SetLooping(Handle channel, bool loop) = 0;
    // Stream position in bytes of its 16-bit PCM.
    virtual void SetBytePosition(Handle channel, uint64_t bytes) = 0;
    // Module position: the start of an order; negative orders are ignored.
    virtual void SetOrder(Handle channel, int order) = 0;
    // Module amplification (50 is neutral).
    virtual void SetAmplify(Handle channel, int amount) = 0;
    // Global volumes of streams and modules in percent.
    virtual void SetGlobalVolumes(int streamPercent, int modulePercent) = 0;
};

class MixerMusicBackend : public MusicBackend
{
  public:
    explicit MixerMusicBackend(std::shared_ptr<AudioOutput> output);
    ~MixerMusicBackend() override;

    Handle Create(std::unique_ptr<StreamSource> source, bool module) override;
    void Free(Handle channel) override;
    void Stop(Handle channel) override;
    void Play(Handle channel, bool restart) override;
    void Pause(Handle channel) override;
    State GetState(Handle channel) override;
    void SetVolume(Handle channel, int volume) override;
    void SetLooping(Handle channel, bool loop) override;
    void SetBytePosition(Handle channel, uint64_t bytes) override;
    void SetOrder(Handle channel, int order) override;
    void SetAmplify(Handle channel, int amount) override;
    void SetGlobalVolumes(int streamPercent, int modulePercent) override;

  private:
    struct Channel
    {
        bool module = false;
        bool loop = false;
        bool paused = false;
        int volume = 100;
        int frameBytes = 4;
    };
    void PushVolume(Handle handle, const Channel& channel);

    std::shared_ptr<AudioOutput> mOutput;
    std::recursive_mutex mMutex;
    std::map<Handle, Channel> mChannels;
    int mStreamVolume = 100;
    int mModuleVolume = 100;
};

} // namespace platform
