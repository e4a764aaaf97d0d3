/*
 * Keeps the three channel volumes and a two-kind mute counter, and pushes them to whichever
 * devices are set. Mute and Unmute change the counters and then call ReapplyVolumes. That reruns
 * the three setters, each of which sends 0.0 while any mute is held and the stored volume
 * otherwise.
 */
#include "audio/VolumeControl.h"

void VolumeControl::SetDevices(SoundManager* sounds, MusicInterface* music)
{
    mSounds = sounds;
    mMusic = music;
}

void VolumeControl::SetVoiceChannel(MusicInterface* voices)
{
    mVoices = voices;
}

void VolumeControl::SetMusicVolume(double volume)
{
    mMusicVolume = volume;
    if (mMusic != nullptr)
        mMusic->SetVolume(IsMuted() ? 0.0 : volume);
}

void VolumeControl::SetSfxVolume(double volume)
{
    mSoundVolume = volume;
    if (mSounds != nullptr)
        mSounds->SetVolume(IsMuted() ? 0.0 : volume);
}

void VolumeControl::SetVoiceVolume(double volume)
{
    mVoiceVolume = volume;
    if (mVoices != nullptr)
        mVoices->SetVolume(IsMuted() ? 0.0 : volume);
}

double VolumeControl::GetMasterVolume()
{
    return mSounds != nullptr ? mSounds->GetMasterVolume() : 0.0;
}

void VolumeControl::SetMasterVolume(double volume)
{
    if (mSounds != nullptr)
        mSounds->SetMasterVolume(volume);
    // Stored directly, without the muted check the setters apply.
    mSoundVolume = volume;
}

void VolumeControl::ReapplyVolumes()
{
    SetMusicVolume(mMusicVolume);
    SetSfxVolume(mSoundVolume);
    SetVoiceVolume(mVoiceVolume);
}

void VolumeControl::Mute(bool automatic)
{
    ++mMuteCount;
    if (automatic)
        ++mAutomaticMuteCount;
    // The count is already raised here, so each device now receives 0.0.
    ReapplyVolumes();
    if (mMusic != nullptr)
        mMusic->PauseAllMusic();
    if (mVoices != nullptr)
        mVoices->PauseAllMusic();
}

void VolumeControl::Unmute(bool automatic)
{
    // Only a mute of the same kind is lifted: an automatic unmute without an automatic mute (a
    // restore the window never minimised for) must not undo the user's mute.
    if (automatic ? mAutomaticMuteCount > 0 : mMuteCount - mAutomaticMuteCount > 0)
    {
        --mMuteCount;
        if (automatic)
            --mAutomaticMuteCount;
    }
    // This runs even when no mute was lifted. Example: a user mute and an automatic mute give
    // counts 2 and 1. An automatic unmute leaves 1 and 0, so the devices still get 0.0 and
    // IsMutedByUser stays true.
    ReapplyVolumes();
    if (mMusic != nullptr)
        mMusic->ResumeAllMusic();
    if (mVoices != nullptr)
        mVoices->ResumeAllMusic();
}

void VolumeControl::PlaySample(int id)
{
    if (mSounds == nullptr)
        return;
    if (SoundInstance* instance = mSounds->GetSoundInstance(id))
        instance->Play(false, true);
}

void VolumeControl::PlaySample(int id, int pan)
{
    if (mSounds == nullptr)
        return;
    if (SoundInstance* instance = mSounds->GetSoundInstance(id))
    {
        // The pan is set before Play so the sound starts at that position.
        instance->SetPan(pan);
        instance->Play(false, true);
    }
}
