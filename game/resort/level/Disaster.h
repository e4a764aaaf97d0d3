#pragma once
// A disaster of the level's spawn schedule: a script of its own whose commands scare, paralyze or
// chase away guests, put the lights out, and bring in a monster the player clicks away. It is the
// level's current disaster while its script runs and removes itself when the script ends.
#include "game/data/GameData.h"
#include "ui/script/AnimationWidget.h"

class Disaster : public AnimationWidget
{
  public:
    // The entry's disaster script with its attributes as script variables. While `inert` is set,
    // clicks on the monster are not taken (the tutorial clicks for the player).
    Disaster(const SpawnEntry& entry, bool inert);
    ~Disaster() override;

    // "paralyze", "scare", "kill", "blackout", "monster", "unmonster"; other commands are the
    // script's own.
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // The level's click on the monster at a point of the screen: works whenever a monster is
    // there.
    void ClickDisaster(float screenX, float screenY);
    // Whether a point of the screen lies on the monster.
    bool IsOnMonster(float screenX, float screenY);
    // The tutorial holds the disaster ("tutorial" 1) or lets it go ("tutorial" 0).
    void SetTutorial();
    void ReleaseTutorial();

    // --- the monster's pointer (the disaster listens to it) ---
    void ButtonPress(int id, int clickCount) override;
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;

    void RemovedFromManager(WidgetManager* m) override;

    bool inert;
    bool clickDisabled = false;
    DynamicWidget* monster = nullptr;
    std::wstring clickAnimation;

  protected:
    void WidgetForgotten(ScriptWidget* widget) override;
};
