#include "game/screens/ScreenFlow.h"

#include "ui/Menu.h"
#include "ui/WidgetHost.h"

void ScreenLog(const std::wstring& line)
{
    if (WidgetHost* host = GetWidgetHost())
        host->WriteLogLine(line);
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
    show();
    menus->RemoveClosedMenus();
}
