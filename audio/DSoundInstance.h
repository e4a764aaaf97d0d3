#pragma once
// One playing copy of a loaded sound on a voice of the software mixer, with its own volume, pan
// and pitch. An instance whose voice could not be made is silent: it never plays.
#include "audio/SoundInstance.h"
#include "platform/audio/Mixer.h"

#include <cstdint>
#include <memory>

class DSoundManager;

class DSoundInstance : public SoundInstance
{
  public:
    DSoundInstance(DSoundManager* manager, int soundId, std::shared_ptr<const platform::SampleBuffer> source);
    ~DSoundInstance() override;
    DSoundInstance(const DSoundInstance&) = delete;
    DSoundInstance& operator=(const DSoundInstance&) = delete;

    void Release() override;
    void SetBaseVolume(double volume) override;
    void SetBasePan(int pan) override;
    void AdjustPitch(double steps) override;
    void SetVolume(double volume) override;
    void SetPan(int pan) override;
    bool Play(bool looping, bool autoRelease) override;
    void Stop() override;
    bool IsPlaying() override;
    bool IsReleased() override;
    double GetVolume() override { return mVolume; }

    int GetSoundId() const { return mSoundId; }
    bool GetAutoRelease() const { return mAutoRelease; }
    void SetAutoRelease(bool autoRelease) { mAutoRelease = autoRelease; }
    // What was last sent to the voice: volume in hundredths of a decibel, pan, frequency.
    int GetVoiceDecibels() const { return mVoiceDecibels; }
    int GetVoicePan() const { return mVoicePan; }
    uint32_t GetVoiceFrequency() const;

    // A linear volume 0..1 as hundredths of a decibel: a curve that reaches -2000 at about 0.06
    // and is silence (-10000) below it.
    static int VolumeToDecibels(double volume);

    // Pushes the volume again (the manager's volume changed).
    void RehupVolume();

  private:
    void RehupPan();

    DSoundManager* mManager;
    std::shared_ptr<const platform::SampleBuffer> mSource;
    platform::Mixer* mMixer = nullptr;
    platform::Mixer::VoiceId mVoice = 0;
    bool mAutoRelease = false;
    bool mHasPlayed = false;
    bool mReleased = false;
    int mSoundId;
    int mBasePan = 0;
    double mBaseVolume = 1.0;
    int mPan = 0;
    double mVolume = 1.0;
    uint32_t mDefaultFrequency = 44100;
    int mVoiceDecibels = 0;
    int mVoicePan = 0;
};
