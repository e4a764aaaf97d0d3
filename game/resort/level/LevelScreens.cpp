/*
 * Holds the one registered LevelScreens in a global and forwards each show call to it;
 * SetLevelScreens(nullptr) unregisters it, after which the calls are only logged.
 */
#include "game/resort/level/LevelScreens.h"

#include "game/data/DataServices.h"

namespace
{
LevelScreens* gScreens = nullptr;

bool Registered(const wchar_t* screen)
{
    // The log names the screen that could not be shown.
    if (gScreens == nullptr)
        DataLog(std::wstring(L"No screen is registered to show the ") + screen + L".");
    return gScreens != nullptr;
}
} // namespace

void SetLevelScreens(LevelScreens* screens)
{
    gScreens = screens;
}

LevelScreens* GetLevelScreens()
{
    return gScreens;
}

void ShowLevelCompleteMenu(const LevelOutcome& outcome)
{
    if (Registered(L"level complete screen"))
        gScreens->ShowLevelCompleteMenu(outcome);
}

void ShowOutroMenu()
{
    if (Registered(L"outro"))
        gScreens->ShowOutroMenu();
}

void ShowPauseMenu(const std::wstring& kind, int resortIndex)
{
    if (Registered(L"pause menu"))
        gScreens->ShowPauseMenu(kind, resortIndex);
}
