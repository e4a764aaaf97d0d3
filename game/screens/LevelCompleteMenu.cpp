/*
 * Builds the level result screen. The constructor copies the outcome into script variables before
 * starting "level_complete", and keeps only the level index, the first-completion flag and the
 * resort name. Each action closes every screen, then runs its follow-up, so Continue and Retry run
 * after the finished level is gone and read the current profile afresh.
 */
#include "game/screens/LevelCompleteMenu.h"

#include "game/data/MoneyText.h"
#include "game/data/Profile.h"
#include "game/screens/MapMenu.h"
#include "game/screens/ScreenFlow.h"

#include <climits>

LevelCompleteMenu::LevelCompleteMenu(const LevelOutcome& outcome, const std::wstring& resortName)
    : InterpreterMenu(std::wstring()), levelIndex(outcome.levelIndex), completed(outcome.firstCompletion),
      playedResort(resortName)
{
    // An unknown resort name gives the script resort number 0.
    const ResortDef* resort = FindResortDef(playedResort);
    SetVariableInt(L"level", levelIndex);
    SetVariableInt(L"completion-state", LevelResultNumber(outcome.result));
    SetVariableInt(L"completed", outcome.result != LevelResult::kNotReached ? 1 : 0);
    SetVariableInt(L"expert", outcome.result == LevelResult::kExpertReached ? 1 : 0);
    SetVariableInt(L"resort", resort != nullptr ? resort->index : 0);
    SetVariable(L"cash", FormatMoneyInteger(outcome.cash));
    SetVariable(L"tips", FormatMoneyInteger(outcome.tips));
    // Cash and tips are summed in 64 bits and capped at INT_MAX: 2,000,000,000 + 500,000,000 shows
    // as 2147483647 instead of wrapping to a negative number.
    const long long total = static_cast<long long>(outcome.cash) + outcome.tips;
    SetVariable(L"total-money", FormatMoneyInteger(static_cast<int>(total > INT_MAX ? INT_MAX : total)));
    SetVariableInt(L"customers-served", outcome.servedCustomers);
    SetVariableInt(L"customers-lost", outcome.lostCustomers);
    SetVariableInt(L"new-wallpaper", outcome.wallpaperWon ? 1 : 0);
    StartAnimation(L"level_complete");
}

void LevelCompleteMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"continue")
        CloseAllAndShow([this] { Continue(); });
    else if (action == L"map")
        CloseAllAndShow([] { ShowMenu(new MapMenu()); });
    else if (action == L"retry")
        CloseAllAndShow([this] { Retry(); });
    else
        InterpreterMenu::HandleAction(action, parameter, object);
}

void LevelCompleteMenu::Continue()
{
    Profile* profile = GetCurrentProfile();
    // The next-level screen needs a first completion and a maxLevel above 0; otherwise the map
    // shows.
    if (completed && profile != nullptr && profile->maxLevel > 0)
        ShowNextLevelScreen(*profile);
    else
        ShowMenu(new MapMenu());
}

void LevelCompleteMenu::Retry()
{
    Profile* profile = GetCurrentProfile();
    if (profile == nullptr)
    {
        ShowMenu(new MapMenu());
        return;
    }
    // The played resort is made current again first, and the level index is set after it, so the
    // index belongs to that resort.
    SetCurrentResort(*profile, playedResort);
    profile->currentLevel = levelIndex;
    ShowNextLevelScreen(*profile);
}
