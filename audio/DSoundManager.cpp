/*
 * Keeps loaded sample buffers in fixed slots indexed by sound id, and up to 32 live DSoundInstance
 * objects in channel slots. LoadSound reserves a slot, reads and decodes the file outside the
 * lock, then stores the buffer. GetSoundInstance makes an instance on a free channel and gives it
 * the sound's base volume and pan. Channels are taken back when their instances report released: a
 * sweep runs at most once a second, and each channel is also checked while a free one is sought.
 * Update advances the output's mixing by the ticks that have passed. Methods that touch the slots
 * take a recursive mutex, because they call each other while locked.
 */
#include "audio/DSoundManager.h"

#include "audio/SoundFiles.h"
#include "platform/files/Folders.h"
#include "platform/system/Clock.h"

#include <algorithm>
#include <filesystem>

namespace
{
uint32_t ProcessTicks()
{
    return platform::GetTickCount();
}
} // namespace

DSoundManager::DSoundManager(std::shared_ptr<platform::AudioOutput> output, TickSource ticks)
    : mOutput(std::move(output)), mTicks(ticks ? std::move(ticks) : TickSource(&ProcessTicks))
{
    mBaseVolumes.fill(1.0);
}

DSoundManager::~DSoundManager()
{
    // Instances are freed first: each holds a reference to its buffer and a pointer back to this
    // manager.
    ReleaseChannels();
    ReleaseSounds();
}

int DSoundManager::LoadSound(const std::string& name)
{
    if (name.empty())
        return -1;
    int id = -1;
    {
        std::lock_guard guard(mMutex);
        // A name that is already loaded or loading returns its existing id, so each file is
        // decoded once.
        for (int i = 0; i < kMaxSounds; ++i)
            if ((mBuffers[i] || mLoading[i]) && mFileNames[i] == name)
                return i;
        // Automatic ids are taken from 1023 downward, while GetFreeSoundId searches from 0 upward.
        for (int i = kMaxSounds - 1; i >= 0 && id < 0; --i)
            if (!mBuffers[i] && !mLoading[i])
                id = i;
        if (id < 0)
            return -1;
        mLoading[id] = true; // reserved while the file loads outside the lock
    }
    // Without an output the inner load stores nothing yet succeeds, so each call returns the same
    // highest free id.
    const bool loaded = LoadSound(id, name);
    std::lock_guard guard(mMutex);
    mLoading[id] = false;
    return loaded ? id : -1;
}

bool DSoundManager::LoadSound(int id, const std::string& name)
{
    if (!ValidId(id) || name.empty())
        return false;
    // Replacing an id drops its old buffer first. Instances already made keep their own shared
    // references to it.
    ReleaseSound(id);
    if (!mOutput)
        return true;
    {
        std::lock_guard guard(mMutex);
        mFileNames[id] = name;
        mLoading[id] = true;
    }
    auto buffer = ReadSound(name);
    std::lock_guard guard(mMutex);
    mLoading[id] = false;
    if (!buffer)
    {
        // A failed load keeps no name, so a later load of the name tries the file again.
        mFileNames[id].clear();
        return false;
    }
    mBuffers[id] = std::move(buffer);
    return true;
}

std::shared_ptr<const platform::SampleBuffer> DSoundManager::ReadSound(const std::string& name)
{
    // The order is: the cached WAV, then name.wav, then name.ogg or name.au. Only the last two are
    // written back to the cache.
    const std::string cachePath = SoundCachePath(name);
    DecodedSound sound;
    if (!cachePath.empty())
    {
        if (ReadWavFile(cachePath, sound))
            return platform::SampleBuffer::Create(sound.format, std::move(sound.data));
        // The cache lives in the data folder, which stays private to the user.
        platform::CreatePrivateFolder(std::filesystem::path(cachePath).parent_path());
    }
    if (ReadWavFile(name + ".wav", sound))
        return platform::SampleBuffer::Create(sound.format, std::move(sound.data));
    if (ReadOggFile(name + ".ogg", sound) || ReadAuFile(name + ".au", sound))
    {
        // A failed cache write leaves the sound loaded.
        WriteCachedWav(sound.format, sound.data, cachePath);
        return platform::SampleBuffer::Create(sound.format, std::move(sound.data));
    }
    return nullptr;
}

void DSoundManager::ReleaseSound(int id)
{
    if (!ValidId(id))
        return;
    std::lock_guard guard(mMutex);
    // Only a held buffer clears the name, so an id that is still loading keeps the name that
    // duplicate loads match against.
    if (mBuffers[id])
    {
        mBuffers[id].reset();
        mFileNames[id].clear();
    }
}

void DSoundManager::SetVolume(double volume)
{
    std::lock_guard guard(mMutex);
    mVolume = volume;
    for (auto& channel : mChannels)
        if (channel)
            channel->RehupVolume();
}

bool DSoundManager::SetBaseVolume(int id, double volume)
{
    if (!ValidId(id))
        return false;
    std::lock_guard guard(mMutex);
    // Base volumes and pans are applied only when GetSoundInstance makes an instance; existing
    // instances keep the values they were given.
    mBaseVolumes[id] = volume;
    return true;
}

bool DSoundManager::SetBasePan(int id, int pan)
{
    if (!ValidId(id))
        return false;
    std::lock_guard guard(mMutex);
    mBasePans[id] = pan;
    return true;
}

void DSoundManager::ReapChannels()
{
    for (auto& channel : mChannels)
        if (channel && channel->IsReleased())
            channel.reset();
}

int DSoundManager::FindFreeChannel()
{
    const uint32_t now = mTicks();
    // The unsigned subtraction survives the tick count wrapping: with the last reap at 4294967000
    // and now at 5, it gives 301.
    if (now - mLastReapTime > 1000)
    {
        ReapChannels();
        mLastReapTime = now;
    }
    // Takes the first empty slot, or the first slot whose instance reports released. Returns -1
    // when all 32 are busy.
    for (int i = 0; i < kMaxChannels; ++i)
    {
        if (!mChannels[i])
            return i;
        if (mChannels[i]->IsReleased())
        {
            mChannels[i].reset();
            return i;
        }
    }
    return -1;
}

SoundInstance* DSoundManager::GetSoundInstance(int id)
{
    if (!ValidId(id))
        return nullptr;
    std::lock_guard guard(mMutex);
    const int channel = FindFreeChannel();
    if (channel < 0)
        return nullptr;
    // With an output, an id that has no buffer gets no instance. Without an output, a silent
    // instance with a null source is made.
    if (mOutput && !mBuffers[id])
        return nullptr;
    mChannels[channel] = std::make_unique<DSoundInstance>(this, id, mOutput ? mBuffers[id] : nullptr);
    DSoundInstance* instance = mChannels[channel].get();
    // Each setter pushes its value to the voice as soon as it is called.
    instance->SetBasePan(mBasePans[id]);
    instance->SetBaseVolume(mBaseVolumes[id]);
    return instance;
}

SoundInstance* DSoundManager::GetPlayingInstance(int id)
{
    std::lock_guard guard(mMutex);
    for (auto& channel : mChannels)
        if (channel && channel->GetSoundId() == id && channel->IsPlaying())
            return channel.get();
    return nullptr;
}

void DSoundManager::ReleaseSounds()
{
    std::lock_guard guard(mMutex);
    // The names go with the buffers, so that a later load of a name reads its file again.
    for (int i = 0; i < kMaxSounds; ++i)
    {
        mBuffers[i].reset();
        mFileNames[i].clear();
    }
}

void DSoundManager::ReleaseChannels()
{
    std::lock_guard guard(mMutex);
    for (auto& channel : mChannels)
        channel.reset();
}

double DSoundManager::GetMasterVolume()
{
    if (!mOutput)
        return mMasterVolumeWithoutDevice;
    // The mixer keeps the master volume as 0..65535. A volume of 0.5 is stored as 32767 and reads
    // back as about 0.49999.
    return mOutput->GetMixer().GetMasterVolume() / 65535.0;
}

void DSoundManager::SetMasterVolume(double volume)
{
    if (!(volume > 0.0))
        volume = 0.0;
    volume = std::min(volume, 1.0);
    if (!mOutput)
    {
        mMasterVolumeWithoutDevice = volume;
        return;
    }
    mOutput->GetMixer().SetMasterVolume(static_cast<uint16_t>(volume * 65535.0));
}

void DSoundManager::Update()
{
    if (!mOutput)
        return;
    const uint32_t now = mTicks();
    // The first call only records the time.
    if (mUpdated)
    {
        // A long pause is not caught up: at most a second is mixed at once.
        const uint32_t elapsed = std::min<uint32_t>(now - mLastUpdateTime, 1000);
        mOutput->AdvanceMilliseconds(elapsed);
    }
    mUpdated = true;
    mLastUpdateTime = now;
}

void DSoundManager::SetCooperativeLevel(void*, bool) {}

void DSoundManager::StopAllSounds()
{
    std::lock_guard guard(mMutex);
    for (auto& channel : mChannels)
    {
        if (!channel)
            continue;
        // Stop clears auto-release, so the flag is put back. This lets finished auto-release
        // instances still be taken back.
        const bool autoRelease = channel->GetAutoRelease();
        channel->Stop();
        channel->SetAutoRelease(autoRelease);
    }
}

void DSoundManager::StopSound(int id)
{
    std::lock_guard guard(mMutex);
    for (auto& channel : mChannels)
    {
        if (!channel || channel->GetSoundId() != id)
            continue;
        const bool autoRelease = channel->GetAutoRelease();
        channel->Stop();
        channel->SetAutoRelease(autoRelease);
    }
}

int DSoundManager::GetFreeSoundId()
{
    std::lock_guard guard(mMutex);
    for (int i = 0; i < kMaxSounds; ++i)
        if (!mBuffers[i] && !mLoading[i])
            return i;
    return -1;
}

int DSoundManager::GetNumSounds()
{
    std::lock_guard guard(mMutex);
    return static_cast<int>(
        std::count_if(mBuffers.begin(), mBuffers.end(), [](const auto& b) { return b != nullptr; }));
}

std::shared_ptr<const platform::SampleBuffer> DSoundManager::GetSoundBuffer(int id)
{
    if (!ValidId(id))
        return nullptr;
    std::lock_guard guard(mMutex);
    return mBuffers[id];
}

uint32_t DSoundManager::GetDataSize(int id)
{
    const auto buffer = GetSoundBuffer(id);
    return buffer ? static_cast<uint32_t>(buffer->Bytes().size()) : 0;
}
