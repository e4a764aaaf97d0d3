/*
 * Keeps one Channel record per mixer stream voice and turns each music call into mixer calls on
 * the voice with the same id as its handle. Pause is kept as a flag of the backend, because a
 * paused voice and a stopped voice look the same to the mixer. A channel's gain is its own volume
 * times the global stream or module volume, and it is pushed again whenever either changes. Calls
 * that touch a stream source take the backend mutex first and then the mixer lock.
 */
#include "platform/audio/MusicBackend.h"

#include <algorithm>

namespace platform
{

MixerMusicBackend::MixerMusicBackend(std::shared_ptr<AudioOutput> output) : mOutput(std::move(output)) {}

// Destroys every voice that was created and not yet freed, so the mixer keeps none after the
// backend goes away.
MixerMusicBackend::~MixerMusicBackend()
{
    for (const auto& [handle, channel] : mChannels)
        mOutput->GetMixer().DestroyVoice(handle);
}

MusicBackend::Handle MixerMusicBackend::Create(std::unique_ptr<StreamSource> source, bool module)
{
    if (!source)
        return 0;
    // Read before the source is moved into the mixer, which leaves `source` empty; a stereo source
    // gives 4 bytes per frame.
    const int frameBytes = source->Channels() * 2;
    const Handle handle = mOutput->GetMixer().CreateStreamVoice(std::move(source));
    if (handle == 0)
        return 0;
    std::lock_guard guard(mMutex);
    Channel& channel = mChannels[handle];
    channel.module = module;
    channel.frameBytes = frameBytes;
    // Sets the gain at once, so a new channel already plays at the current global volume.
    PushVolume(handle, channel);
    return handle;
}

void MixerMusicBackend::Free(Handle handle)
{
    std::lock_guard guard(mMutex);
    // Destroys only voices this backend created; an unknown or already freed handle does nothing.
    if (mChannels.erase(handle) != 0)
        mOutput->GetMixer().DestroyVoice(handle);
}

void MixerMusicBackend::Stop(Handle handle)
{
    std::lock_guard guard(mMutex);
    auto it = mChannels.find(handle);
    if (it == mChannels.end())
        return;
    // Clearing the pause flag makes GetState report Stopped rather than Paused.
    it->second.paused = false;
    mOutput->GetMixer().Stop(handle);
}

void MixerMusicBackend::Play(Handle handle, bool restart)
{
    std::lock_guard guard(mMutex);
    auto it = mChannels.find(handle);
    if (it == mChannels.end())
        return;
    if (restart)
        mOutput->GetMixer().SetPosition(handle, 0);
    it->second.paused = false;
    // Passes the stored loop flag, so a loop set before Play still takes effect. Without `restart`
    // the voice goes on from where Stop or Pause left it.
    mOutput->GetMixer().Play(handle, it->second.loop);
}

void MixerMusicBackend::Pause(Handle handle)
{
    std::lock_guard guard(mMutex);
    auto it = mChannels.find(handle);
    // Only a playing channel can pause; the flag then keeps GetState at Paused while the voice is
    // halted in place.
    if (it == mChannels.end() || GetState(handle) != State::Playing)
        return;
    it->second.paused = true;
    mOutput->GetMixer().Stop(handle);
}

MusicBackend::State MixerMusicBackend::GetState(Handle handle)
{
    std::lock_guard guard(mMutex);
    auto it = mChannels.find(handle);
    if (it == mChannels.end())
        return State::Stopped;
    if (it->second.paused)
        return State::Paused;
    // A non-looping stream that ran out is stopped by the mixer, so it reads as Stopped here.
    return (mOutput->GetMixer().GetStatus(handle) & Mixer::kStatusPlaying) != 0 ? State::Playing
                                                                                : State::Stopped;
}

void MixerMusicBackend::PushVolume(Handle handle, const Channel& channel)
{
    // For example, channel volume 50 under a global volume of 80 gives a gain of 0.5 × 0.8 = 0.4.
    const int global = channel.module ? mModuleVolume : mStreamVolume;
    mOutput->GetMixer().SetGain(handle, static_cast<float>(channel.volume) / 100.0f *
                                            static_cast<float>(global) / 100.0f);
}

void MixerMusicBackend::SetVolume(Handle handle, int volume)
{
    std::lock_guard guard(mMutex);
    auto it = mChannels.find(handle);
    if (it == mChannels.end())
        return;
    it->second.volume = std::clamp(volume, 0, 100);
    PushVolume(handle, it->second);
}

void MixerMusicBackend::SetLooping(Handle handle, bool loop)
{
    std::lock_guard guard(mMutex);
    auto it = mChannels.find(handle);
    if (it == mChannels.end())
        return;
    it->second.loop = loop;
    mOutput->GetMixer().SetLooping(handle, loop);
}

void MixerMusicBackend::SetBytePosition(Handle handle, uint64_t bytes)
{
    std::lock_guard guard(mMutex);
    auto it = mChannels.find(handle);
    if (it == mChannels.end() || it->second.module)
        return;
    // Byte offsets become whole frames: 1000 bytes of stereo at 4 bytes per frame is frame 250.
    // Module channels are skipped.
    mOutput->GetMixer().SetPosition(handle, bytes / static_cast<uint64_t>(it->second.frameBytes));
}

void MixerMusicBackend::SetOrder(Handle handle, int order)
{
    std::lock_guard guard(mMutex);
    auto it = mChannels.find(handle);
    if (it == mChannels.end() || !it->second.module || order < 0)
        return;
    Mixer& mixer = mOutput->GetMixer();
    // The output thread reads the source under this lock, so the seek cannot run while a mix is in
    // progress.
    auto lock = mixer.Lock();
    if (StreamSource* source = mixer.GetStream(handle); source != nullptr && source->SeekOrder(order))
        mixer.DiscardPending(handle);
}

void MixerMusicBackend::SetAmplify(Handle handle, int amount)
{
    std::lock_guard guard(mMutex);
    if (mChannels.find(handle) == mChannels.end())
        return;
    Mixer& mixer = mOutput->GetMixer();
    auto lock = mixer.Lock();
    if (StreamSource* source = mixer.GetStream(handle))
        source->SetAmplify(amount);
}

void MixerMusicBackend::SetGlobalVolumes(int streamPercent, int modulePercent)
{
    std::lock_guard guard(mMutex);
    mStreamVolume = std::clamp(streamPercent, 0, 100);
    mModuleVolume = std::clamp(modulePercent, 0, 100);
    for (const auto& [handle, channel] : mChannels)
        PushVolume(handle, channel);
}

} // namespace platform
