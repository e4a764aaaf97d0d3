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
