#pragma once
// The slots game: a slot machine of reels (SlotsReel.h). Each click stops the leftmost reel still
// spinning. When all reels stand, the pay line is judged: the same goal item on every reel is a
// catch of that item, anything else costs time. A power-up on the pay line changes the time at
// once; a bonus restarts its own reel, a bomb every reel.
#include "game/screens/Minigame.h"
#include "game/screens/SlotsReel.h"

#include <vector>

class SlotsMinigame : public Minigame
{
  public:
    SlotsMinigame(const MinigameDef& definition, MinigameOwner& owner);
    ~SlotsMinigame() override;

    void Update() override;
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // The definition has run: the reels are shown.
    void ScriptEnded() override;
    void MouseDownClickCount(int mx, int my, int clickCount) override;
    bool IsPointVisible(float px, float py) override;
    // The last goal is met: the game completes "slots-final-timer" ticks later, after the
    // matched animations.
    void AllGoalsMet() override;

    // A reel stopped on an ordinary item (or on none): sounds, and the judgement once all stand.
    void JudgeColumn(SlotsColumn& column);
    // A reel stopped on a power-up: the time changes and the machine waits for its animation.
    void ApplyPowerup(SlotsItem& item);
    // The power-up's animation has played.
    void PowerupDone(SlotsItem& item);
    void SetBusy(bool busy);

    SlotsLayout layout;
    std::vector<SlotsColumn*> columns;
    int restartCountdown = 0;
    int finalCountdown = 0;

  private:
    bool mColumnsShown = false;
};
