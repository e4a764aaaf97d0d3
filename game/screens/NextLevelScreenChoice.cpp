#include "game/screens/NextLevelScreenChoice.h"

#include "game/screens/ExpansionMenu.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/ShoppingMenu.h"
#include "ui/Board.h"

namespace
{
void ShowMissingScreen(const std::wstring& line)
{
    ScreenLog(line);
    MenuHost* menus = GetMenuHost();
    if (Board* board = menus != nullptr ? menus->GetBoard() : nullptr)
        board->ShowMainMenu();
}
} // namespace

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
    ShowMissingScreen(L"The level start is not available");
}
