/*
 * Two helpers for the screens between levels. One opens the options or pause dialog for a named
 * action, reading the current resort number for pause. The other maps a screen's name to the text
 * key of the quit confirmation.
 */
#include "game/screens/ScreenDialogs.h"

#include "game/screens/OptionsMenu.h"
#include "game/screens/PauseMenu.h"
#include "game/screens/ScreenFlow.h"

bool ShowScreenDialog(const std::wstring& action, const std::wstring& fromName)
{
    if (action == L"options")
        ShowMenu(new OptionsMenu(fromName));
    else if (action == L"pause")
        ShowMenu(new PauseMenu(fromName, CurrentResortNumber()));
    else
        return false;
    return true;
}

std::wstring QuitToMainMenuKey(const std::wstring& fromName)
{
    if (fromName == L"shop" || fromName == L"shophud")
        return L"quit_shop_to_mainmenu";
    if (fromName == L"minigame")
        return L"quit_minigame_to_mainmenu";
    if (fromName == L"expansion")
        return L"quit_expansion_to_mainmenu";
    return L"quit_to_mainmenu";
}
