#include "game/screens/NextLevelScreenChoice.h"

#include "game/screens/ExpansionMenu.h"
#include "game/screens/LevelStartMenu.h"
#include "game/screens/ScreenFlow.h"

void GameNextLevelScreens::ShowExpansionMenu()
{
    ShowMenu(new ExpansionMenu());
}

void GameNextLevelScreens::ShowShoppingMenu(int expansionIndex, int upgrade)
{
    ScreenLog(L"No shop screen (expansion " + std::to_wstring(expansionIndex) + L", upgrade " +
              std::to_wstring(upgrade) + L"): the level start follows");
    ShowLevelStartMenu();
}

void GameNextLevelScreens::ShowLevelStartMenu()
{
    ShowMenu(new LevelStartMenu());
}
