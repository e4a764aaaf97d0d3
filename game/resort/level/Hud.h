#pragma once
// The level's heads-up display ("game_hud"): the score meter that fills toward the goal, then
// toward the expert goal, the sum and goal numbers its script shows, the level's timer
// ("hud_timer") and the options button. Reaching a goal shows its caption ("basic_goal_achieved",
// "expert_goal_achieved") at the middle of the screen; the expert caption waits for the goal's to
// end, so that the two never stand on top of each other.
#include "ui/script/AnimationWidget.h"

class Meter;

class Hud : public AnimationWidget
{
  public:
    enum Phase
    {
        kTowardGoal = 0,
        kTowardExpert = 1,
        kExpertReached = 2
    };
    // The names under which the script reads the sum and the goal shown ("lookup" with
    // "int-ptr"); the variables "cash-ptr" and "goal-ptr" hold them.
    static constexpr const wchar_t* kSumName = L"hud-sum";
    static constexpr const wchar_t* kGoalName = L"hud-goal";

    // `cash` and `tips` are the level's and must outlive the HUD.
    Hud(const int* cash, const int* tips, int levelLength, int resortIndex, int levelIndex, int goal,
        int expert);
    ~Hud() override;

    int GetPhase() const { return phase; }
    int GetSum() const { return sum; }
    int GetShownGoal() const { return shownGoal; }
    double GetFill() const { return fill; }
    Meter* GetScoreMeter() const { return scoreMeter; }

    // --- widget slots ---
    void Update() override;
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    AnimationWidget* timer = nullptr;

  private:
    void CheckGoal();
    void CheckExpertGoal();
    void Celebrate(const wchar_t* scriptName);
    bool IsCelebrating() const;

    Meter* scoreMeter = nullptr;
    const int* cash;
    const int* tips;
    int phase = kTowardGoal;
    int sum = 0;
    int shownGoal;
    int goal;
    int expert;
    int resortIndex;
    double fill = 0;
    int celebrationId = -1;            // the widget id of the caption shown last
    bool expertCelebrationDue = false; // the expert goal is reached; its caption waits its turn
};
