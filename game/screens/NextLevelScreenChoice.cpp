/*
 * Each of the three requests builds the matching menu and opens it with ShowMenu; the shop
 * receives the expansion index and upgrade value unchanged.
 */
#include "game/screens/NextLevelScreenChoice.h"

#include "game/screens/ExpansionMenu.h"
#include "game/screens/LevelStartMenu.h"
#include "game/screens/ShoppingMenu.h"

void GameNextLevelScreens::ShowExpansionMenu()
{
    ShowMenu(new ExpansionMenu());
}

void GameNextLevelScreens::ShowShoppingMenu(int expansionIndex, int upgrade)
{
    ShowMenu(new ShoppingMenu(expansionIndex, upgrade));
}

void GameNextLevelScreens::ShowLevelStartMenu()
{
    ShowMenu(new LevelStartMenu());
}
