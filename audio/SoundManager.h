#pragma once
// The loaded sound effects, addressed by a small integer id, and the instances that play them.
#include "audio/SoundInstance.h"

#include <string>

class SoundManager
{
  public:
    virtual ~SoundManager() = default;
    virtual bool Initialized() = 0;
    // Loads a file into a free id; the id, or -1 on failure.
    virtual int LoadSound(const std::string& name) = 0;
    virtual bool LoadSound(int id, const std::string& name) = 0;
    virtual void ReleaseSound(int id) = 0;
    virtual void SetVolume(double volume) = 0;
    virtual bool SetBaseVolume(int id, double volume) = 0;
    virtual bool SetBasePan(int id, int pan) = 0;
    // A new instance of the sound on a free channel, or null.
    virtual SoundInstance* GetSoundInstance(int id) = 0;
    virtual SoundInstance* GetPlayingInstance(int id) = 0;
    virtual void ReleaseSounds() = 0;
    virtual void ReleaseChannels() = 0;
    virtual double GetMasterVolume() = 0;
    virtual void SetMasterVolume(double volume) = 0;
    virtual void Update() = 0;
    // Windowing hint of the original platform; nothing to do here.
    virtual void SetCooperativeLevel(void* window, bool windowed) = 0;
    virtual void StopAllSounds() = 0;
    virtual void StopSound(int id) = 0;
    virtual int GetFreeSoundId() = 0;
    virtual int GetNumSounds() = 0;
};
