/*
 * Drives one mixer voice for a loaded sound. It combines the instance, base and manager volumes
 * into decibels, and adds the instance and base pans into a clamped pan. When auto-release is set,
 * it reports itself released once playback has finished. The manager polls IsReleased to take back
 * the channel.
 */
#include "audio/DSoundInstance.h"

#include "audio/DSoundManager.h"

#include <algorithm>
#include <cmath>

DSoundInstance::DSoundInstance(DSoundManager* manager, int soundId,
                               std::shared_ptr<const platform::SampleBuffer> source)
    : mManager(manager), mSource(std::move(source)), mSoundId(soundId)
{
    if (mSource && manager != nullptr)
    {
        mMixer = manager->GetMixer();
        // A voice that cannot be made leaves a silent instance; the game goes on without the sound.
        if (mMixer != nullptr)
            mVoice = mMixer->CreateVoice(mSource);
        // The voice's first frequency is the reference that AdjustPitch scales.
        if (mVoice != 0)
            mDefaultFrequency = mMixer->GetFrequency(mVoice);
    }
    // This runs even without a voice, so GetVoiceDecibels reflects the starting volume.
    RehupVolume();
}

DSoundInstance::~DSoundInstance()
{
    if (mVoice != 0)
        mMixer->DestroyVoice(mVoice);
}

void DSoundInstance::Release()
{
    Stop();
    mReleased = true;
}

void DSoundInstance::SetBaseVolume(double volume)
{
    mBaseVolume = volume;
    RehupVolume();
}

void DSoundInstance::SetBasePan(int pan)
{
    mBasePan = pan;
    RehupPan();
}

void DSoundInstance::SetVolume(double volume)
{
    mVolume = volume;
    RehupVolume();
}

void DSoundInstance::SetPan(int pan)
{
    mPan = pan;
    RehupPan();
}

void DSoundInstance::AdjustPitch(double steps)
{
    if (mVoice == 0)
        return;
    // Each step is one equal-tempered semitone: 12 steps turn 44100 into 88200, and -12 steps turn
    // it into 22050. The result is then held within 100..100000.
    double frequency = std::pow(1.0594630943592953, steps) * static_cast<double>(mDefaultFrequency);
    if (!(frequency >= 100.0)) // also catches NaN
        frequency = 100.0;
    if (frequency > 100000.0)
        frequency = 100000.0;
    mMixer->SetFrequency(mVoice, static_cast<uint32_t>(frequency));
}

uint32_t DSoundInstance::GetVoiceFrequency() const
{
    return mVoice == 0 ? 0 : mMixer->GetFrequency(mVoice);
}

bool DSoundInstance::Play(bool looping, bool autoRelease)
{
    Stop();
    // Stop clears mAutoRelease, so the flag is set after it. mHasPlayed is set even on a silent
    // instance, which the next IsReleased then releases when autoRelease is true.
    mHasPlayed = true;
    mAutoRelease = autoRelease;
    if (mVoice == 0)
        return false;
    return mMixer->Play(mVoice, looping);
}

void DSoundInstance::Stop()
{
    if (mVoice == 0)
        return;
    mMixer->Stop(mVoice);
    // Rewinding to 0 makes the next Play start from the beginning.
    mMixer->SetPosition(mVoice, 0);
    mAutoRelease = false;
}

bool DSoundInstance::IsPlaying()
{
    if (!mHasPlayed || mVoice == 0)
        return false;
    return (mMixer->GetStatus(mVoice) & platform::Mixer::kStatusPlaying) != 0;
}

bool DSoundInstance::IsReleased()
{
    if (!mReleased && mAutoRelease && mHasPlayed && !IsPlaying())
        Release();
    return mReleased;
}

int DSoundInstance::VolumeToDecibels(double volume)
{
    // Out-of-range factors are clamped: the logarithm of a negative factor is not a number.
    if (!(volume > 0.0))
        volume = 0.0;
    volume = std::min(volume, 1.0);
    // Examples: 1.0 gives 0, 0.5 gives about -605, and 0 gives -2333, which is below -2000 and
    // becomes -10000.
    const int t = static_cast<int>((std::log10(volume * 9.0 + 1.0) - 1.0) * 2333.0);
    return t < -2000 ? -10000 : t;
}

void DSoundInstance::RehupVolume()
{
    const double managerVolume = mManager != nullptr ? mManager->GetManagerVolume() : 1.0;
    mVoiceDecibels = VolumeToDecibels(mVolume * mBaseVolume * managerVolume);
    if (mVoice != 0)
        mMixer->SetVolume(mVoice, mVoiceDecibels);
}

void DSoundInstance::RehupPan()
{
    // The sum is done in long long so extreme int values cannot overflow; 8000 plus 5000 is held
    // to 10000.
    mVoicePan = std::clamp(static_cast<long long>(mPan) + mBasePan, -10000LL, 10000LL);
    if (mVoice != 0)
        mMixer->SetPan(mVoice, mVoicePan);
}
