/*
 * Test doubles that record what audio code asks of them instead of making sound. FakeSoundManager
 * creates a fresh FakeInstance for each accepted id request and keeps ownership of all of them in
 * instances. Tests can then query each instance's plays, volume, pan and playing state.
 * GetPlayingInstance, StopSound, StopAllSounds and PlaysOf all scan that same list. FakeMusic
 * turns each call into a text line in log, so a test can compare the exact sequence of music
 * commands.
 */
#pragma once
// Recording stand-ins for the sound manager and a music interface.
#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"

#include <memory>
#include <string>
#include <vector>

// Base volume, base pan and pitch calls are accepted and dropped. Only SetVolume, SetPan, Play,
// Stop and Release change the fields a test inspects.
class FakeInstance : public SoundInstance
{
  public:
    explicit FakeInstance(int id) : soundId(id) {}
    void Release() override { released = true; }
    void SetBaseVolume(double) override {}
    void SetBasePan(int) override {}
    void AdjustPitch(double) override {}
    void SetVolume(double v) override { volume = v; }
    void SetPan(int p) override { pan = p; }
    // Counts every call and keeps the flags of the latest one. It always reports success, so
    // callers never take their failure path against this fake.
    bool Play(bool loop, bool autoRelease) override
    {
        ++plays;
        looping = loop;
        autoReleased = autoRelease;
        playing = true;
        return true;
    }
    void Stop() override { playing = false; }
    bool IsPlaying() override { return playing; }
    bool IsReleased() override { return released; }
    double GetVolume() override { return volume; }

    int soundId;
    int plays = 0;
    int pan = 0;
    double volume = 1.0;
    bool looping = false, autoReleased = false, playing = false, released = false;
};

class FakeSoundManager : public SoundManager
{
  public:
    bool Initialized() override { return true; }
    int LoadSound(const std::string&) override { return -1; }
    bool LoadSound(int, const std::string&) override { return false; }
    void ReleaseSound(int) override {}
    void SetVolume(double v) override { volumes.push_back(v); }
    bool SetBaseVolume(int, double) override { return true; }
    bool SetBasePan(int, int) override { return true; }
    // Ids 0 to 99 hold sounds; every request makes a new instance.
    SoundInstance* GetSoundInstance(int id) override
    {
        if (id < 0 || id >= 100)
            return nullptr;
        // The instance stays owned by the manager, so the returned pointer stays valid after later
        // requests grow the vector and after the caller forgets it.
        instances.push_back(std::make_unique<FakeInstance>(id));
        return instances.back().get();
    }
    // Returns the first matching instance in creation order that is still playing. Stopped or
    // never-played instances of the same id are skipped.
    SoundInstance* GetPlayingInstance(int id) override
    {
        for (const auto& i : instances)
            if (i->soundId == id && i->playing)
                return i.get();
        return nullptr;
    }
    void ReleaseSounds() override {}
    void ReleaseChannels() override {}
    double GetMasterVolume() override { return master; }
    void SetMasterVolume(double v) override { master = v; }
    void Update() override {}
    void SetCooperativeLevel(void*, bool) override {}
    void StopAllSounds() override
    {
        for (const auto& i : instances)
            i->Stop();
    }
    void StopSound(int id) override
    {
        for (const auto& i : instances)
            if (i->soundId == id)
                i->Stop();
    }
    int GetFreeSoundId() override { return 0; }
    int GetNumSounds() override { return 0; }

    // Totals plays over every instance ever created for id. For example, one instance played once
    // and another played twice give 3.
    int PlaysOf(int id) const
    {
        int n = 0;
        for (const auto& i : instances)
            if (i->soundId == id)
                n += i->plays;
        return n;
    }

    std::vector<std::unique_ptr<FakeInstance>> instances;
    // Each manager-level SetVolume value, in call order. This is separate from master, which
    // SetMasterVolume overwrites.
    std::vector<double> volumes;
    double master = 1.0;
};

class FakeMusic : public MusicInterface
{
  public:
    void SetVolume(double v) override
    {
        // Rounds to a whole percent so log lines compare exactly: 0.456 gives 46.1, logged as
        // "volume 46".
        log.push_back("volume " + std::to_string(static_cast<int>(v * 100 + 0.5)));
    }
    void PauseAllMusic() override { log.push_back("pause"); }
    void ResumeAllMusic() override { log.push_back("resume"); }
    void FadeIn(int id, int offset, double, bool) override
    {
        log.push_back("fade-in " + std::to_string(id) + " from " + std::to_string(offset));
    }
    std::vector<std::string> log;
};
