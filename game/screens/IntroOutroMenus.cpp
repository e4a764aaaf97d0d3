/*
 * Sets the finish steps of the intro and outro screens: the intro removes itself before play
 * starts, and the outro shows the credits first.
 */
#include "game/screens/IntroOutroMenus.h"

#include "game/screens/CreditsMenu.h"
#include "ui/widgets/Board.h"

void IntroMenu::Finish()
{
    RemoveSelf();
    MenuHost* menus = GetMenuHost();
    if (Board* board = menus != nullptr ? menus->GetBoard() : nullptr)
        board->Play();
}

void OutroMenu::Finish()
{
    ShowMenu(new CreditsMenu(true));
    RemoveSelf();
}
