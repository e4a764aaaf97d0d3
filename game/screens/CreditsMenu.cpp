/*
 * Fills the credits script's variables and handles its "back" action; any other action goes to the
 * interpreter menu.
 */
#include "game/screens/CreditsMenu.h"

#include "framework/app/GameApp.h"
#include "framework/core/StringHelpers.h"
#include "game/data/ProfileManager.h"
#include "game/data/TextTemplates.h"
#include "game/screens/PauseMenu.h"
#include "game/screens/ScreenFlow.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/Board.h"
#include "ui/widgets/WidgetHost.h"

std::wstring ElapsedTimeText(int hours, int minutes)
{
    // The plain text goes along as the fallback: 1 hour and 5 minutes gives "1:05".
    return FormatTemplateInts(GetLocalizedText(L"elapsed_time"), hours, minutes,
                              FormatWideString(L"%d:%02d", hours, minutes));
}

CreditsMenu::CreditsMenu(bool fromMain) : InterpreterMenu(std::wstring()), fromMainMenu(fromMain)
{
    ProfileManager* profiles = GetProfileManager();
    const Profile* profile = profiles != nullptr ? profiles->GetSelectedProfile() : nullptr;
    // Without a profile manager or a selected player, "time" is set to an empty text.
    SetVariable(L"time", profile != nullptr
                             ? ElapsedTimeText(profile->playTime.hours, profile->playTime.minutes)
                             : std::wstring());
    SetVariable(L"version",
                gGameApp != nullptr ? StringToWString(gGameApp->mProductVersion) : std::wstring());
    StartAnimation(L"credits");
    wrap = true;
}

void CreditsMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action != L"back")
    {
        InterpreterMenu::HandleAction(action, parameter, object);
        return;
    }
    // The board is reached through the menu host and may be absent.
    MenuHost* menus = GetMenuHost();
    Board* board = menus != nullptr ? menus->GetBoard() : nullptr;
    if (!fromMainMenu)
    {
        // Reached from a pause dialog: a new one opens over the credits, which leave with it.
        ShowMenu(new PauseMenu(L"CreditsMenu", CurrentResortNumber(), this));
        return;
    }
    // From the main menu, the board shows the main menu and then the credits remove themselves;
    // with no board, only the credits leave.
    if (board != nullptr)
        board->ShowMainMenu();
    RemoveSelf();
}
