#pragma once
// The application's volumes and muting: the music, sound-effect and voice volumes that the
// settings keep, applied to the music interface, the sound manager and the voice channel; muting by
// a counter (the user's mute and the automatic mute while the window is minimised or inactive);
// and playing a sound by id for any widget or game object. The application owns one.
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"

class VolumeControl
{
  public:
    // The devices it applies volumes to; any may be null. Not owned.
    void SetDevices(SoundManager* sounds, MusicInterface* music);
    void SetVoiceChannel(MusicInterface* voices);

    double GetMusicVolume() const { return mMusicVolume; }
    double GetSfxVolume() const { return mSoundVolume; }
    double GetVoiceVolume() const { return mVoiceVolume; }
    // Store the volume; the device gets 0.0 while muted.
    void SetMusicVolume(double volume);
    void SetSfxVolume(double volume);
    void SetVoiceVolume(double volume);
    // The sound manager's master volume; setting it also stores it as the sound volume.
    double GetMasterVolume();
    void SetMasterVolume(double volume);

    bool IsMuted() const { return mMuteCount > 0; }
    // Adds a mute (automatic: from minimising or losing the focus) and pauses all music and voices.
    void Mute(bool automatic);
    // Removes a mute of that kind, if one is held, and resumes all music and voices.
    void Unmute(bool automatic);
    int GetMuteCount() const { return mMuteCount; }
    int GetAutomaticMuteCount() const { return mAutomaticMuteCount; }
    // What the "Muted" setting stores: a mute the user asked for is held.
    bool IsMutedByUser() const { return mMuteCount - mAutomaticMuteCount > 0; }

    bool GetMuteWhenInactive() const { return mMuteWhenInactive; }
    void SetMuteWhenInactive(bool mute) { mMuteWhenInactive = mute; }

    // Plays the sound once with automatic release; nothing when it has no sound.
    void PlaySample(int id);
    void PlaySample(int id, int pan);

  private:
    void ReapplyVolumes();

    SoundManager* mSounds = nullptr;
    MusicInterface* mMusic = nullptr;
    MusicInterface* mVoices = nullptr;
    double mMusicVolume = 0.85;
    double mSoundVolume = 0.85;
    double mVoiceVolume = 0.85;
    int mMuteCount = 0;
    int mAutomaticMuteCount = 0;
    bool mMuteWhenInactive = true;
};
