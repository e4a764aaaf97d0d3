/*
 * Prepares the pre-level announcement from the current profile. The constructor looks up the
 * current level in the current resort's level list and records whether it exists. It fills the
 * script variables, using 0 where anything is missing. The "done" action uses that record to
 * choose between playing the level and going back to the map.
 */
#include "game/screens/LevelStartMenu.h"

#include "game/data/Profile.h"
#include "game/screens/MapMenu.h"
#include "game/screens/PlayLevelMenu.h"
#include "game/screens/ScreenFlow.h"

LevelStartMenu::LevelStartMenu() : InterpreterMenu(std::wstring())
{
    const Profile* profile = GetCurrentProfile();
    const ResortDef* resort = profile != nullptr ? FindResortDef(profile->currentResort) : nullptr;
    const int levelIndex = profile != nullptr ? profile->currentLevel : 0;
    const LevelDef* level = nullptr;
    // A negative or too-large index leaves level null.
    if (resort != nullptr && levelIndex >= 0 && static_cast<std::size_t>(levelIndex) < resort->levels.size())
        level = &resort->levels[static_cast<std::size_t>(levelIndex)];
    levelFound = level != nullptr;
    if (!levelFound)
        ScreenLog(profile == nullptr
                      ? std::wstring(L"Level start: no current player")
                      : L"Level start: level " + std::to_wstring(levelIndex) + L" of resort \"" +
                            profile->currentResort + L"\" is not in the game data");
    // The script counts levels from 1, so index 0 shows as 1; 0 marks a missing level.
    SetVariableInt(L"level", levelFound ? levelIndex + 1 : 0);
    SetVariableInt(L"goal", level != nullptr ? level->goal : 0);
    SetVariableInt(L"expert-goal", level != nullptr ? level->expert : 0);
    SetVariableInt(L"resort", resort != nullptr ? resort->index : 0);
    StartAnimation(L"level_start");
}

void LevelStartMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action != L"done")
    {
        InterpreterMenu::HandleAction(action, parameter, object);
        return;
    }
    RemoveSelf();
    if (levelFound)
        ShowMenu(new PlayLevelMenu());
    else
        ShowMenu(new MapMenu());
}
