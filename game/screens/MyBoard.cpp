#include "game/screens/MyBoard.h"

#include "game/data/Profile.h"
#include "game/screens/IntroOutroMenus.h"
#include "game/screens/MainMenu.h"
#include "ui/WidgetHost.h"

void MyBoard::ShowMainMenu()
{
    ShowMenu(new MainMenu(false));
}

void MyBoard::Play()
{
    Profile* profile = GetCurrentProfile();
    if (profile == nullptr)
    {
        // No player to play for: back to the main menu, where one can be chosen.
        ShowMainMenu();
        return;
    }
    if (profile->playTime.started)
    {
        // The map screen comes with the road to a level.
        if (WidgetHost* host = GetWidgetHost())
            host->WriteLogLine(L"Play: the map is not built yet");
        ShowMainMenu();
        return;
    }
    profile->playTime.started = true;
    ShowMenu(new IntroMenu());
}

void MyBoard::Start()
{
    ShowMenu(new MainMenu(true));
}

PlayTime* MyBoard::GetPlayTime()
{
    Profile* profile = GetCurrentProfile();
    return profile != nullptr ? &profile->playTime : nullptr;
}
