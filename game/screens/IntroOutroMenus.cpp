#include "game/screens/IntroOutroMenus.h"

#include "game/screens/CreditsMenu.h"
#include "game/screens/ScriptEnd.h"
#include "ui/Board.h"

void ScriptEndMenu::Update()
{
    InterpreterMenu::Update();
    if (!mEnded && HasNoScript(*this))
        ScriptEnded();
}

void ScriptEndMenu::ScriptEnded()
{
    if (mEnded)
        return;
    mEnded = true;
    Finish();
}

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
