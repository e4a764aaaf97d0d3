/*
 * Plays music tracks through a platform music backend, keeping a table from caller-chosen ids to
 * backend handles, plus each track's volume and fade state. LoadMusic reads a file, opens it as a
 * stream or a module source and stores the handle. The play, fade and volume methods look the id
 * up and drive the backend. PushVolume sends each track's volume, times the global scale, to the
 * backend, and Update, called repeatedly, moves fading tracks by their step. The public methods
 * other than the constructor take the recursive mutex, so calls made under the lock, such as
 * UnloadMusic calling StopMusic, can lock it again without deadlock.
 */
#include "audio/BassMusicInterface.h"

#include "audio/SoundFiles.h"
#include "platform/audio/MusicStreams.h"

#include <algorithm>
#include <cctype>

namespace
{
// Returns the text after the last dot in lowercase, or an empty string when there is no dot;
// "Theme.OGG" gives "ogg". The cast to unsigned char keeps std::tolower defined for bytes above
// 127.
std::string LowerExtension(const std::string& name)
{
    const size_t dot = name.rfind('.');
    if (dot == std::string::npos)
        return std::string();
    std::string extension = name.substr(dot + 1);
    for (char& c : extension)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return extension;
}
} // namespace

// Wraps the shared output in a mixer backend. A null output gives a null backend, so LoadMusic
// returns false and the table stays empty.
BassMusicInterface::BassMusicInterface(std::shared_ptr<platform::AudioOutput> output)
    : BassMusicInterface(output ? std::make_unique<platform::MixerMusicBackend>(std::move(output)) : nullptr)
{
}

BassMusicInterface::BassMusicInterface(std::unique_ptr<platform::MusicBackend> backend)
    : mBackend(std::move(backend))
{
    // Music and voices play at 40% of full scale, below the sound effects.
    if (mBackend)
        mBackend->SetGlobalVolumes(mStreamVolume, 40);
}

BassMusicInterface::~BassMusicInterface()
{
    // Every track's channel and file bytes are freed; the shared output stays for its other users.
    std::lock_guard guard(mMutex);
    for (const auto& [id, info] : mMusicTable)
        FreeTrack(info);
    mMusicTable.clear();
}

// Callers must hold mMutex. The pointer stays valid until its entry is erased, because std::map
// does not move elements when others are inserted.
BassMusicInterface::MusicInfo* BassMusicInterface::Find(int id)
{
    auto it = mMusicTable.find(id);
    return it == mMusicTable.end() ? nullptr : &it->second;
}

// Frees the track's one channel: the module handle when it is set, otherwise the stream handle.
void BassMusicInterface::FreeTrack(const MusicInfo& info)
{
    if (mBackend)
        mBackend->Free(info.Channel());
}

// The backend gets an integer from 0 to 100: the global scale (0..100) times the track volume
// (0..1). With scale 50 and volume 0.8 it sends 40. A negative or NaN product sends 0, and a
// product above 100 is held to 100.
void BassMusicInterface::PushVolume(const MusicInfo& info)
{
    double volume = mVolumeScale * info.volume;
    if (!(volume > 0.0))
        volume = 0.0;
    mBackend->SetVolume(info.Channel(), static_cast<int>(std::min(volume, 100.0)));
}

// The id is checked twice. The first check, before the file is read, means a taken id costs no
// file work. The second, after the handle is made, is needed because the lock is not held while
// reading and decoding.
bool BassMusicInterface::LoadMusic(int id, const std::string& name)
{
    if (!mBackend)
        return false;
    {
        std::lock_guard guard(mMutex);
        if (Find(id) != nullptr)
            return false; // the id's track stays; nothing is loaded over it
    }
    std::vector<uint8_t> bytes;
    if (!ReadSoundFileBytes(name, bytes))
        return false;
    const std::string extension = LowerExtension(name);
    // WAV, Ogg and MP3 files become streams stored in MusicInfo::stream. Any other extension opens
    // as a module stored in MusicInfo::module, which Channel prefers.
    const bool stream = extension == "wav" || extension == "ogg" || extension == "mp3";
    std::unique_ptr<platform::StreamSource> source;
    if (extension == "wav")
    {
        // A WAV file is decoded into memory first. If decoding fails the source stays null, and
        // the result then rests on the handle that Create returns for it.
        DecodedSound sound;
        if (DecodeWav(bytes, sound))
            source = platform::OpenBufferStream(
                platform::SampleBuffer::Create(sound.format, std::move(sound.data)));
    }
    else if (extension == "ogg")
        source = platform::OpenOggStream(std::move(bytes));
    else if (extension == "mp3")
        source = platform::OpenMp3Stream(std::move(bytes));
    else
        source = platform::OpenModuleStream(std::move(bytes));
    const platform::MusicBackend::Handle handle = mBackend->Create(std::move(source), !stream);
    // A zero handle means the backend made no channel, and nothing is stored.
    if (handle == 0)
        return false;
    std::lock_guard guard(mMutex);
    if (Find(id) != nullptr)
    {
        mBackend->Free(handle); // another thread loaded the id meanwhile
        return false;
    }
    MusicInfo info;
    (stream ? info.stream : info.module) = handle;
    mMusicTable[id] = info;
    return true;
}

void BassMusicInterface::PlayModuleAt(platform::MusicBackend::Handle handle, int order, bool loop)
{
    mBackend->Stop(handle);
    mBackend->SetOrder(handle, order);
    mBackend->SetLooping(handle, loop);
    mBackend->Play(handle, false);
}

void BassMusicInterface::PlayStreamChannel(platform::MusicBackend::Handle handle, bool loop, bool restart)
{
    mBackend->SetLooping(handle, loop);
    mBackend->Play(handle, restart);
}

void BassMusicInterface::PlayMusic(int id, int offset, bool noLoop)
{
    std::lock_guard guard(mMutex);
    MusicInfo* info = Find(id);
    if (info == nullptr)
        return;
    // Playing starts at the cap with no step, which cancels any fade left over from earlier calls.
    info->volume = info->volumeCap;
    info->stopWhenFaded = noLoop;
    info->volumeStep = 0.0;
    PushVolume(*info);
    mBackend->Stop(info->Channel());
    if (info->module != 0)
    {
        // For a module, offset is the order position to start from, and noLoop turns looping off.
        PlayModuleAt(info->module, offset, !noLoop);
        return;
    }
    // For a stream, an offset of -1 passes false as the restart flag and any other value passes
    // true. A positive offset also seeks to that byte position.
    PlayStreamChannel(info->stream, !noLoop, offset != -1);
    if (offset > 0)
        mBackend->SetBytePosition(info->stream, static_cast<uint64_t>(offset));
}

void BassMusicInterface::StopMusic(int id)
{
    std::lock_guard guard(mMutex);
    if (MusicInfo* info = Find(id))
    {
        // The volume drops to 0, so a later FadeIn rises from silence.
        info->volume = 0.0;
        mBackend->Stop(info->Channel());
    }
}

void BassMusicInterface::PauseMusic(int id)
{
    std::lock_guard guard(mMutex);
    if (MusicInfo* info = Find(id))
        mBackend->Pause(info->Channel());
}

void BassMusicInterface::ResumeMusic(int id)
{
    std::lock_guard guard(mMutex);
    if (MusicInfo* info = Find(id))
        mBackend->Play(info->Channel(), false);
}

void BassMusicInterface::StopAllMusic()
{
    std::lock_guard guard(mMutex);
    for (auto& [id, info] : mMusicTable)
    {
        info.volume = 0.0;
        mBackend->Stop(info.Channel());
    }
}

void BassMusicInterface::UnloadMusic(int id)
{
    std::lock_guard guard(mMutex);
    if (Find(id) == nullptr)
        return;
    // StopMusic locks mMutex again, which the recursive mutex allows.
    StopMusic(id);
    FreeTrack(mMusicTable[id]);
    mMusicTable.erase(id);
}

void BassMusicInterface::UnloadAllMusic()
{
    std::lock_guard guard(mMutex);
    StopAllMusic();
    for (const auto& [id, info] : mMusicTable)
        FreeTrack(info);
    mMusicTable.clear();
}

void BassMusicInterface::PauseAllMusic()
{
    std::lock_guard guard(mMutex);
    // Only playing channels pause, so ResumeAllMusic later restarts just the paused ones and
    // leaves stopped tracks stopped.
    for (const auto& [id, info] : mMusicTable)
        if (mBackend->GetState(info.Channel()) == platform::MusicBackend::State::Playing)
            mBackend->Pause(info.Channel());
}

void BassMusicInterface::ResumeAllMusic()
{
    std::lock_guard guard(mMutex);
    for (const auto& [id, info] : mMusicTable)
        if (mBackend->GetState(info.Channel()) == platform::MusicBackend::State::Paused)
            mBackend->Play(info.Channel(), false);
}

void BassMusicInterface::FadeIn(int id, int offset, double step, bool noLoop)
{
    std::lock_guard guard(mMutex);
    MusicInfo* info = Find(id);
    if (info == nullptr)
        return;
    // Unlike PlayMusic, this keeps the current volume. A track at 0 rises by step on each Update
    // until it reaches its cap; with a step of 0.01 that takes about 100 updates.
    info->stopWhenFaded = noLoop;
    info->volumeStep = step;
    mBackend->Stop(info->Channel());
    PushVolume(*info);
    if (info->module != 0)
    {
        // With offset -1 a module passes true as the restart flag instead of seeking to an order
        // position.
        if (offset == -1)
            mBackend->Play(info->module, true);
        else
            PlayModuleAt(info->module, offset, !noLoop);
        return;
    }
    PlayStreamChannel(info->stream, !noLoop, offset != -1);
    if (offset > 0)
        mBackend->SetBytePosition(info->stream, static_cast<uint64_t>(offset));
}

void BassMusicInterface::FadeOut(int id, bool stopWhenDone, double step)
{
    std::lock_guard guard(mMutex);
    MusicInfo* info = Find(id);
    if (info == nullptr)
        return;
    // A silent track gets no downward step, but stopWhenFaded is still recorded.
    if (info->volume != 0.0)
        info->volumeStep = -step;
    info->stopWhenFaded = stopWhenDone;
}

void BassMusicInterface::FadeOutAll(bool stopWhenDone, double step)
{
    std::lock_guard guard(mMutex);
    for (auto& [id, info] : mMusicTable)
    {
        // Every track gets the step, silent or not. On the next Update a silent track is clamped
        // back to 0 and stopped when stopWhenDone is set.
        info.volumeStep = -step;
        info.stopWhenFaded = stopWhenDone;
    }
}

void BassMusicInterface::SetSongVolume(int id, double volume)
{
    std::lock_guard guard(mMutex);
    if (MusicInfo* info = Find(id))
    {
        info->volume = volume;
        PushVolume(*info);
    }
}

void BassMusicInterface::SetSongMaxVolume(int id, double cap)
{
    std::lock_guard guard(mMutex);
    if (MusicInfo* info = Find(id))
    {
        info->volumeCap = cap;
        // Lowering the cap pulls a louder current volume down to it at once; raising the cap
        // leaves the volume where it is.
        info->volume = std::min(info->volume, cap);
        PushVolume(*info);
    }
}

bool BassMusicInterface::IsPlaying(int id)
{
    std::lock_guard guard(mMutex);
    const MusicInfo* info = Find(id);
    return info != nullptr && mBackend->GetState(info->Channel()) == platform::MusicBackend::State::Playing;
}

void BassMusicInterface::SetVolume(double volume)
{
    std::lock_guard guard(mMutex);
    // Stored as a percentage truncated toward zero, so 0.5 gives 50. Every track is pushed again
    // so the change is heard at once.
    mVolumeScale = static_cast<int>(volume * 100.0);
    for (const auto& [id, info] : mMusicTable)
        PushVolume(info);
}

void BassMusicInterface::SetMusicAmplify(int id, double amount)
{
    std::lock_guard guard(mMutex);
    if (MusicInfo* info = Find(id))
        mBackend->SetAmplify(info->Channel(), static_cast<int>(amount * 100.0));
}

void BassMusicInterface::Update()
{
    std::lock_guard guard(mMutex);
    for (auto& [id, info] : mMusicTable)
    {
        // Tracks with no step are skipped. A step that passes the cap stops at the cap. A step
        // that goes below 0 stops at 0 and stops the channel when stopWhenFaded is set. Landing
        // exactly on 0 is not below it, so volume 0.5 with step -0.25 reaches 0 on the second call
        // and stops only on the third.
        if (info.volumeStep == 0.0)
            continue;
        info.volume += info.volumeStep;
        if (info.volume > info.volumeCap)
        {
            info.volume = info.volumeCap;
            info.volumeStep = 0.0;
        }
        else if (info.volume < 0.0)
        {
            info.volume = 0.0;
            info.volumeStep = 0.0;
            if (info.stopWhenFaded)
                mBackend->Stop(info.Channel());
        }
        PushVolume(info);
    }
}

bool BassMusicInterface::GetMusicInfo(int id, MusicInfo& info)
{
    std::lock_guard guard(mMutex);
    const MusicInfo* found = Find(id);
    if (found == nullptr)
        return false;
    info = *found;
    return true;
}
