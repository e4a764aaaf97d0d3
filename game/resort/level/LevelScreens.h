#pragma once
// The screens a level opens: the level complete screen and the game's ending after the level is
// judged, and the pause menu behind the HUD's "options" button. The screens layer implements it
// and registers it; until a screen is registered, a call is logged and the level carries on.
#include "game/data/LevelResult.h"

#include <string>

// What the level complete screen shows of a finished level.
struct LevelOutcome
{
    bool firstCompletion = false;
    int levelIndex = 0;
    LevelResult result = LevelResult::kNotReached;
    int cash = 0;
    int tips = 0;
    int servedCustomers = 0;
    int lostCustomers = 0;
    bool wallpaperWon = false;
};

class LevelScreens
{
  public:
    virtual ~LevelScreens() = default;
    virtual void ShowLevelCompleteMenu(const LevelOutcome& outcome) = 0;
    virtual void ShowOutroMenu() = 0;
    virtual void ShowPauseMenu(const std::wstring& kind, int resortIndex) = 0;
};

void SetLevelScreens(LevelScreens* screens);
// The registered screens; null when none are.
LevelScreens* GetLevelScreens();
// The calls the level makes: each is logged instead when no screens are registered.
void ShowLevelCompleteMenu(const LevelOutcome& outcome);
void ShowOutroMenu();
void ShowPauseMenu(const std::wstring& kind, int resortIndex);
