#include "game/screens/ScreenDialogs.h"

#include "ui/WidgetHost.h"

bool ShowScreenDialog(const std::wstring& action, const std::wstring& fromName)
{
    if (action != L"options" && action != L"pause")
        return false;
    // The options and pause dialogs come with their own screens; until then the request is logged.
    if (WidgetHost* host = GetWidgetHost())
        host->WriteLogLine(L"The " + action + L" dialog asked for by \"" + fromName + L"\" is not available");
    return true;
}
