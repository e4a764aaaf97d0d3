/*
 * Shared helpers for changing screens: logging through the widget host, the current resort's
 * number, and closing every menu before showing a new one.
 */
#include "game/screens/ScreenFlow.h"

#include "game/data/Profile.h"
#include "ui/menus/Menu.h"
#include "ui/widgets/WidgetHost.h"

void ScreenLog(const std::wstring& line)
{
    if (WidgetHost* host = GetWidgetHost())
        host->WriteLogLine(line);
}

int CurrentResortNumber()
{
    const Profile* profile = GetCurrentProfile();
    const ResortDef* resort = profile != nullptr ? FindResortDef(profile->currentResort) : nullptr;
    // Without a profile, or with an unknown resort, the number is 0.
    return resort != nullptr ? resort->index : 0;
}

void CloseAllAndShow(const std::function<void()>& show)
{
    MenuHost* menus = GetMenuHost();
    if (menus == nullptr)
    {
        ScreenLog(L"No menu host: the screens cannot change");
        return;
    }
    menus->CloseAllMenus();
    // The new screen is shown after the menus are closed but before the closed ones are removed.
    show();
    menus->RemoveClosedMenus();
}
