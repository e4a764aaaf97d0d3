/*
 * Routes the main menu script's actions to the other screens. Actions that replace the menu
 * (player select, credits, extras, testing, play) remove it. Options, help and quit open a dialog
 * over it. Play and the credits are routed only when a current player exists, and play also needs
 * a board; otherwise they reach a log line.
 */
#include "game/screens/MainMenu.h"

#include "game/data/Profile.h"
#include "game/screens/CreditsMenu.h"
#include "game/screens/ExtrasMenu.h"
#include "game/screens/HelpMenu.h"
#include "game/screens/OptionsMenu.h"
#include "game/screens/PlayerSelectMenu.h"
#include "game/screens/TestingMenu.h"
#include "ui/menus/ConfirmMenu.h"
#include "ui/widgets/Board.h"
#include "ui/widgets/WidgetHost.h"

MainMenu::MainMenu(bool animated) : InterpreterMenu(std::wstring())
{
    const Profile* profile = GetCurrentProfile();
    // The flag lets the script mark the extras entry; ExtrasMenu clears it when opened.
    SetVariableInt(L"new-wallpaper", profile != nullptr && profile->newWallpaper ? 1 : 0);
    StartAnimation(animated ? L"main_menu" : L"main_menu_static");
    wrap = true;
}

void MainMenu::Update()
{
    InterpreterMenu::Update();
    // countdown falls only while the menu has focus and stops at 0; from 2 it reaches 0 after two
    // focused updates.
    if (hasFocus && countdown > 0)
        --countdown;
}

void MainMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    MenuHost* menus = GetMenuHost();
    Board* board = menus != nullptr ? menus->GetBoard() : nullptr;
    const Profile* profile = GetCurrentProfile();
    if (action == L"player-select-link")
    {
        ShowMenu(new PlayerSelectMenu());
        RemoveSelf();
    }
    else if (action == L"quit")
        ShowMenu(new ConfirmQuitMenu());
    else if (action == L"credits" && profile != nullptr)
    {
        ShowMenu(new CreditsMenu(true));
        RemoveSelf();
    }
    else if (action == L"extras")
    {
        ShowMenu(new ExtrasMenu());
        RemoveSelf();
    }
    else if (action == L"testing")
    {
        ShowMenu(new TestingMenu());
        RemoveSelf();
    }
    else if (action == L"play" && profile != nullptr && board != nullptr)
    {
        RemoveSelf();
        board->Play();
    }
    else if (action == L"options")
        ShowMenu(new OptionsMenu(L"main-menu"));
    else if (action == L"help")
        ShowMenu(new HelpMenu(L"main-menu", true));
    else if (action == L"play" || action == L"credits")
    {
        // The credits and play need a current player.
        if (WidgetHost* host = GetWidgetHost())
            host->WriteLogLine(L"Main menu: \"" + action + L"\" is not available");
    }
    else
        InterpreterMenu::HandleAction(action, parameter, object);
}
