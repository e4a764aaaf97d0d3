/*
 * Plays sound effects by id through a sound manager that it fetches on each call, and adds a
 * per-id minimum gap between starts. It also keeps use-counted looping instances, and per-id held
 * instances that replace a new instance. Update advances an update counter, then fires due delayed
 * plays, then chained plays, then one step of each fading loop. Delayed and chained plays go
 * through PlaySample with a gap of 0, so they are skipped when the id already started in the same
 * update.
 */
#include "audio/SoundPlayer.h"

SoundPlayer::SoundPlayer(ManagerSource manager) : mManager(std::move(manager)) {}

SoundPlayer::~SoundPlayer()
{
    // Each held instance still set is released here and the slot is nulled.
    for (SoundInstance*& instance : mHeldInstances)
    {
        if (instance != nullptr)
            instance->Release();
        instance = nullptr;
    }
}

void SoundPlayer::PlaySample(int id, int minUpdates)
{
    if (!ValidId(id))
        return;
    auto last = mLastStarts.find(id);
    // A start is skipped unless more than minUpdates updates have passed. Example: last start at
    // update 10 with minUpdates 2; at 12 the gap is 2, so it is skipped; at 13 it plays. With 0,
    // only repeats within one update are skipped.
    if (last != mLastStarts.end() && !(minUpdates < mUpdateCount - last->second))
        return;
    SoundInstance* instance = mHeldInstances[static_cast<size_t>(id)];
    // A held instance is played without auto-release so it survives for the next call; a fresh one
    // from the manager releases itself.
    const bool autoRelease = instance == nullptr;
    if (instance == nullptr)
    {
        SoundManager* manager = mManager ? mManager() : nullptr;
        if (manager != nullptr)
            instance = manager->GetSoundInstance(id);
    }
    if (instance != nullptr)
        instance->Play(false, autoRelease);
    // Recorded even when no instance could be played, so a failed start still blocks retries for
    // the gap.
    mLastStarts[id] = mUpdateCount;
}

void SoundPlayer::StartLoop(int id)
{
    auto it = mLoops.find(id);
    if (it != mLoops.end())
    {
        // Further users share the one playing instance and only raise the count.
        ++it->second.useCount;
        return;
    }
    SoundManager* manager = mManager ? mManager() : nullptr;
    SoundInstance* instance = manager != nullptr ? manager->GetSoundInstance(id) : nullptr;
    // Nothing is recorded when no instance is free, so a later StopLoop for this id does nothing.
    if (instance == nullptr)
        return;
    instance->Play(true, false);
    mLoops[id] = LoopingSound{instance, 0.0f, 1};
}

void SoundPlayer::StopLoop(int id)
{
    auto it = mLoops.find(id);
    if (it == mLoops.end())
        return;
    if (--it->second.useCount < 1)
    {
        it->second.instance->Release();
        mLoops.erase(it);
    }
}

void SoundPlayer::StopAllLoops()
{
    for (auto& [id, loop] : mLoops)
        loop.instance->Release();
    mLoops.clear();
}

void SoundPlayer::Update()
{
    ++mUpdateCount;
    for (size_t i = 0; i < mDelayedPlays.size();)
    {
        // Post-decrement tests the value before this update, so countdown 0 plays on the next
        // update and 2 plays on the third.
        const int countdown = mDelayedPlays[i].countdown--;
        if (countdown < 1)
        {
            const int id = mDelayedPlays[i].soundId;
            // The index is not advanced after an erase, because the next entry has moved into slot
            // i.
            mDelayedPlays.erase(mDelayedPlays.begin() + static_cast<long>(i));
            PlaySample(id, 0);
        }
        else
        {
            ++i;
        }
    }
    for (size_t i = 0; i < mChainedPlays.size();)
    {
        ChainedPlay& chained = mChainedPlays[i];
        // The countdown runs only while the watched instance is silent. Countdown 1 fires on its
        // first silent update, and 0 or less fires then too.
        if (!chained.watched->IsPlaying() && --chained.countdown < 1)
        {
            const int id = chained.followId;
            mChainedPlays.erase(mChainedPlays.begin() + static_cast<long>(i));
            PlaySample(id, 0);
        }
        else
        {
            ++i;
        }
    }
    for (auto it = mLoops.begin(); it != mLoops.end(); ++it)
    {
        LoopingSound& loop = it->second;
        // A step of 0 means the loop is not fading.
        if (!(loop.fadeStep > 0.0f))
            continue;
        const double volume = loop.instance->GetVolume();
        if (volume - loop.fadeStep <= 0.0)
        {
            // One loop ends per update; the others go on fading on the next.
            loop.instance->Release();
            mLoops.erase(it);
            // The iterator is invalid after erase, so the loop cannot continue.
            return;
        }
        loop.instance->SetVolume(volume - loop.fadeStep);
    }
}

void SoundPlayer::PlayDelayed(int id, int countdown)
{
    if (ValidId(id))
        mDelayedPlays.push_back(DelayedPlay{id, countdown});
}

void SoundPlayer::PlayAfter(SoundInstance* watched, int followId, int countdown)
{
    if (watched != nullptr && ValidId(followId))
        mChainedPlays.push_back(ChainedPlay{followId, countdown, watched});
}

void SoundPlayer::FadeOutLoop(int id, float step)
{
    auto it = mLoops.find(id);
    if (it != mLoops.end())
        it->second.fadeStep = step;
}

void SoundPlayer::SetHeldInstance(int id, SoundInstance* instance)
{
    if (ValidId(id))
        mHeldInstances[static_cast<size_t>(id)] = instance;
}

int SoundPlayer::GetLoopUseCount(int id) const
{
    auto it = mLoops.find(id);
    return it == mLoops.end() ? 0 : it->second.useCount;
}
