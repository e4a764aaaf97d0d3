#pragma once
// The game framework's front end for sound effects: plays a sound once unless it started too
// recently, keeps looping sounds shared by several users through use counts, and on each update
// runs delayed and chained plays and loop fade-outs. It reaches the sound manager through the
// application on every call; instances belong to the manager.
#include "audio/SoundManager.h"

#include <array>
#include <functional>
#include <map>
#include <vector>

class SoundPlayer
{
  public:
    static constexpr int kMaxSounds = 1024;
    // The application's sound manager (may be null).
    using ManagerSource = std::function<SoundManager*()>;

    explicit SoundPlayer(ManagerSource manager);
    virtual ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Plays the id once, unless it started within the last `minUpdates` updates.
    void PlaySample(int id, int minUpdates);
    void StartLoop(int id);
    void StopLoop(int id);
    void StopAllLoops();
    void Update();

    // Plays the id on the (countdown + 1)th update from now.
    void PlayDelayed(int id, int countdown);
    // Plays followId once `watched` has stopped playing for `countdown` updates. The caller keeps
    // `watched` alive (not auto-released) until then.
    void PlayAfter(SoundInstance* watched, int followId, int countdown);
    // Fades a looping id out by `step` of volume per update, then releases it.
    void FadeOutLoop(int id, float step);
    // An instance of the caller's that PlaySample plays for the id instead of a new one; null clears.
    void SetHeldInstance(int id, SoundInstance* instance);

    int GetUpdateCount() const { return mUpdateCount; }
    // The use count of a looping id; 0 when it does not loop.
    int GetLoopUseCount(int id) const;

  private:
    struct DelayedPlay
    {
        int soundId;
        int countdown;
    };
    struct ChainedPlay
    {
        int followId;
        int countdown;
        SoundInstance* watched;
    };
    struct LoopingSound
    {
        SoundInstance* instance;
        float fadeStep;
        int useCount;
    };
    static bool ValidId(int id) { return id >= 0 && id < kMaxSounds; }

    ManagerSource mManager;
    std::map<int, int> mLastStarts;
    std::vector<DelayedPlay> mDelayedPlays;
    std::vector<ChainedPlay> mChainedPlays;
    std::map<int, LoopingSound> mLoops;
    int mUpdateCount = 0;
    std::array<SoundInstance*, kMaxSounds> mHeldInstances{};
};
