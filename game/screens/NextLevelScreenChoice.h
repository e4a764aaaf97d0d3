#pragma once
// The screens that come before a level, as the game shows them: the expansion choice, the shop
// (after an expansion's minigame, with the expansion and whether the game was won) and the level
// start. The game application registers them with the profile code at start-up
// (SetNextLevelScreens).
#include "game/data/Profile.h"

class GameNextLevelScreens : public NextLevelScreens
{
  public:
    void ShowExpansionMenu() override;
    void ShowShoppingMenu(int expansionIndex, int upgrade) override;
    void ShowLevelStartMenu() override;
};
