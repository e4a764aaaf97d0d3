#pragma once
// The screen after a level: its script "level_complete" shows the result ("level", "completed",
// "expert", "completion-state", "cash", "tips", "total-money", "customers-served",
// "customers-lost", "new-wallpaper", and "resort", the number of the resort played) and sends
//   continue  the next level (after a first completion, once the player is past the resort's
//             first level), else the map
//   map       the map
//   retry     the same level of the same resort again
// Each closes every screen first, the finished level's included.
#include "game/resort/level/LevelScreens.h"
#include "ui/menus/InterpreterMenu.h"

#include <string>

class LevelCompleteMenu : public InterpreterMenu
{
  public:
    LevelCompleteMenu(const LevelOutcome& outcome, const std::wstring& playedResort);

    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    int levelIndex;
    bool completed;
    // The resort the level belongs to: the player may have moved on to the next one.
    std::wstring playedResort;

  private:
    void Continue();
    void Retry();
};
