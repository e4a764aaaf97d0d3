#include "game/screens/MyBoard.h"

#include "game/data/Profile.h"
#include "game/screens/IntroOutroMenus.h"
#include "game/screens/MainMenu.h"
#include "game/screens/MapMenu.h"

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
        ShowMenu(new MapMenu());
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
