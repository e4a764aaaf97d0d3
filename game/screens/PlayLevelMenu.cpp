/*
 * Hosts a level in play. The constructor clears the profile's shop flag and adds a new PlayResort
 * as the only child. While in the widget manager, this menu registers itself as the global
 * LevelScreens, so the level's requests for follow-up screens arrive here. Removal and the
 * destructor each undo the registration only while this menu is still the registered one, so a
 * newer level screen is not unset.
 */
#include "game/screens/PlayLevelMenu.h"

#include "game/data/Profile.h"
#include "game/resort/level/PlayResort.h"
#include "game/screens/IntroOutroMenus.h"
#include "game/screens/LevelCompleteMenu.h"
#include "game/screens/PauseMenu.h"
#include "game/screens/ScreenFlow.h"

#include <algorithm>
#include <climits>

PlayLevelMenu::PlayLevelMenu() : Menu(nullptr, false, false)
{
    if (Profile* profile = GetCurrentProfile())
        profile->shopVisited = false;
    // The level stands still whenever this screen counts as paused: under a dialog (the pause
    // menu, the level complete screen) and while the game is paused.
    pauseSource = this;
    resort = new PlayResort();
    AddWidget(resort);
}

PlayLevelMenu::~PlayLevelMenu()
{
    if (GetLevelScreens() == this)
        SetLevelScreens(nullptr);
}

void PlayLevelMenu::AddedToManager(WidgetManager* m)
{
    SetLevelScreens(this);
    Menu::AddedToManager(m);
}

void PlayLevelMenu::RemovedFromManager(WidgetManager* m)
{
    Menu::RemovedFromManager(m);
    if (GetLevelScreens() == this)
        SetLevelScreens(nullptr);
}

void PlayLevelMenu::AddLevelCash(long long amount)
{
    // The sum is taken in long long and clamped to 0..INT_MAX before narrowing. For example, cash
    // 500 minus 10000 gives 0, not a negative or wrapped int.
    resort->cash = static_cast<int>(std::clamp<long long>(resort->cash + amount, 0, INT_MAX));
}

void PlayLevelMenu::KeyChar(int ch)
{
    // The base class keeps the typed text in "typed", and each code is compared against it after
    // every character.
    Menu::KeyChar(ch);
    if (typed == L"wkdtubex")
    {
        // A level without a definition adds no cash but still ends.
        const LevelDef* level = resort->GetLevelDef();
        AddLevelCash(level != nullptr ? level->expert : 0);
        resort->FinishLevel();
    }
    else if (typed == L"jostelwu")
    {
        AddLevelCash(-10000);
        resort->FinishLevel();
    }
    else if (typed == L"hyvnarci")
        resort->FinishLevel();
    else if (typed == L"qzmplorf")
        AddLevelCash(1000);
}

void PlayLevelMenu::ShowLevelCompleteMenu(const LevelOutcome& outcome)
{
    ShowMenu(new LevelCompleteMenu(outcome, resort->resortName));
}

void PlayLevelMenu::ShowOutroMenu()
{
    CloseAllAndShow([] { ShowMenu(new OutroMenu()); });
}

void PlayLevelMenu::ShowPauseMenu(const std::wstring& kind, int resortIndex)
{
    ShowMenu(new PauseMenu(kind, resortIndex));
}
