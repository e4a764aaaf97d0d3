#pragma once
// The catch game: items keep appearing (their movement is the "catchable_item" script) and the
// player clicks them. Goal items count toward the goals, other items cost time, power-ups add or
// take time. Three kinds spawn on their own intervals (good, misc, power-up), faster as the time
// runs out; once every goal is met, "good" spawns fall back to the plain options.
#include "game/screens/Minigame.h"

#include <string>
#include <vector>

class CatchMinigame;

class CatchItem : public AnimationWidget
{
  public:
    enum Kind
    {
        kGood = 0,
        kMisc = 1,
        kPowerup = 2
    };
    CatchItem(const std::wstring& name, int effect, int kind, CatchMinigame& minigame);

    // The first click counts (a goal, a miss or a power-up); later clicks on the same item
    // count nothing.
    void MouseDownClickCount(int mx, int my, int clickCount) override;

    std::wstring itemName;
    int effect;
    CatchMinigame* minigame;
    bool caught = false;
};

class CatchMinigame : public Minigame
{
  public:
    struct Powerup
    {
        std::wstring item;
        int effect;
    };

    // The largest "bias" a power-up is given.
    static constexpr int kMaxBias = 1000;

    CatchMinigame(const MinigameDef& definition, MinigameOwner& owner);

    void Update() override;
    Outcome HandleCustomCommand(const ConditionalElement& command) override;

    std::vector<Powerup> powerups; // each entry as often as its "bias"
    std::vector<std::wstring> options;
    int counters[3];
    int intervals[3];

  private:
    void Spawn(int kind, const std::vector<std::wstring>& wanted);
};
