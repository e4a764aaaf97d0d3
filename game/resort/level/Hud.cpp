/*
 * Keeps the HUD's money sum, shown goal and meter fill up to date each frame and moves the HUD
 * through three phases: toward the goal, toward the expert goal, and expert reached. The newest
 * HUD publishes its sum and shown goal under named integers the script reads, and the score meter
 * reads `fill` through its address. Captions are child widgets, and the expert caption is held
 * back while the previous one is still a child.
 */
#include "game/resort/level/Hud.h"

#include "game/data/MoneySum.h"
#include "game/resort/level/LevelScreens.h"
#include "game/resort/level/Meter.h"
#include "game/resort/level/Resort.h"
#include "ui/script/NamedTables.h"

#include <algorithm>

namespace
{
// The HUD whose sum and goal are published (the newest one).
Hud* gPublished = nullptr;
} // namespace

Hud::Hud(const int* cash, const int* tips, int levelLength, int resortIndex, int levelIndex, int goal,
         int expert)
    : AnimationWidget(L"game_hud", 0, 0, false), cash(cash), tips(tips), shownGoal(goal), goal(goal),
      expert(expert), resortIndex(resortIndex)
{
    zOrder = GetIntegerConstant(L"hud-z-order");
    gPublished = this;
    // The lambdas read the global rather than `this`, so a newer HUD takes over the names and no
    // destroyed HUD is read through them.
    NamedIntegers().Set(kSumName, [] { return gPublished != nullptr ? gPublished->sum : 0; });
    NamedIntegers().Set(kGoalName, [] { return gPublished != nullptr ? gPublished->shownGoal : 0; });
    SetVariable(L"cash-ptr", kSumName);
    SetVariable(L"goal-ptr", kGoalName);
    SetVariable(L"current-level", std::to_wstring(resortIndex + 1) + L"-" + std::to_wstring(levelIndex + 1));
    SetVariableInt(L"current-stage", levelIndex + 1);
    sum = AddMoney(*cash, *tips);
    // Computed here so the meter is right before the first Update; with a goal of 0 it starts
    // full.
    fill = goal > 0 ? std::min(1.0, static_cast<double>(sum) / goal) : 1.0;

    // Kept when its script ends: the level pauses it with the level clock.
    timer = new AnimationWidget(L"hud_timer", 0, 0, false);
    timer->SetVariableInt(L"level-number", levelIndex);
    timer->SetVariableInt(L"level-time", levelLength);
    AddWidget(timer);
}

Hud::~Hud()
{
    // Only the published HUD withdraws the names, so an older HUD going away leaves the newer
    // one's names in place.
    if (gPublished == this)
    {
        gPublished = nullptr;
        NamedIntegers().Erase(kSumName);
        NamedIntegers().Erase(kGoalName);
    }
}

void Hud::Update()
{
    AnimationWidget::Update();
    sum = AddMoney(*cash, *tips);
    if (phase == kTowardGoal)
        CheckGoal();
    else if (phase == kTowardExpert)
        CheckExpertGoal();
    // If the sum jumps past both goals, the expert caption starts only once the basic caption's
    // widget has left the HUD.
    if (expertCelebrationDue && !IsCelebrating())
    {
        expertCelebrationDue = false;
        Celebrate(L"expert_goal_achieved");
    }
}

void Hud::CheckGoal()
{
    // A goal of 0 or less is reached at once.
    fill = goal > 0 ? std::min(1.0, static_cast<double>(sum) / goal) : 1.0;
    // With goal 100, a sum of 40 gives fill 0.4; a sum of 130 gives 1.0 and reaches the goal.
    if (fill < 1.0)
        return;
    Celebrate(L"basic_goal_achieved");
    // The shown number and the meter now count toward the expert goal, with the meter restarting
    // empty.
    shownGoal = expert;
    phase = kTowardExpert;
    fill = 0;
    if (scoreMeter != nullptr)
        scoreMeter->ChangeFillImage(FindNamedImage(L"hud_score_bar_expert"));
    StartAnimation(L"expert_goal");
}

void Hud::CheckExpertGoal()
{
    // An expert goal at or below the goal is reached with the goal.
    fill = expert > goal ? std::min(1.0, static_cast<double>(sum - goal) / (expert - goal)) : 1.0;
    // Counted from the goal: goal 100, expert 250 and sum 175 give (175 - 100) / 150 = 0.5.
    if (fill < 1.0)
        return;
    expertCelebrationDue = true;
    phase = kExpertReached;
}

void Hud::Celebrate(const wchar_t* scriptName)
{
    auto* celebration = new AnimationWidget(scriptName, 0, 0, true);
    if (Resort* resort = GetCurrentResort())
        resort->Attach(celebration);
    AddWidget(celebration);
    celebrationId = celebration->id;
}

bool Hud::IsCelebrating() const
{
    // A caption's widget leaves the HUD when its script has ended.
    return std::any_of(children.begin(), children.end(),
                       [this](const Widget* child) { return child->id == celebrationId; });
}

Animator::Outcome Hud::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word != L"score-meter")
        return AnimationWidget::HandleCustomCommand(command);
    // A second "score-meter" command replaces the earlier meter.
    if (scoreMeter != nullptr)
        RemoveWidget(scoreMeter);
    scoreMeter =
        new Meter(GetAttributeInt(L"left-edge"), GetAttributeInt(L"right-edge"), GetAttributeInt(L"x"),
                  GetAttributeInt(L"y"), nullptr, FindNamedImage(GetAttribute(L"image")), &fill);
    AddWidget(scoreMeter);
    return Outcome::Next;
}

void Hud::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"options")
        ShowPauseMenu(L"resort", resortIndex);
    else
        AnimationWidget::HandleAction(action, parameter, object);
}
