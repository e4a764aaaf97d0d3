#pragma once
// The screen before a level: its script "level_start" announces the current level of the current
// resort ("level" counts from 1, "goal", "expert-goal", "resort" the resort number) and sends
// "done" to play it. A level the game data lacks (a damaged profile) is logged, and "done" leads
// to the map instead.
#include "ui/menus/InterpreterMenu.h"

class LevelStartMenu : public InterpreterMenu
{
  public:
    LevelStartMenu();

    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    // The profile's current level is one of its resort's levels.
    bool levelFound = false;
};
