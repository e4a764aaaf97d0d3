/*
 * Records a finished level in the profile in a fixed order: the result, tutorials, expert count
 * and wallpapers, the best result and cash, the expansion and purchase bookkeeping, and last the
 * move to the next level or resort. A failed level only undoes its pending purchases. Whether this
 * is the first completion is read from maxLevel and maxResort before MoveOn advances them.
 */
#include "game/resort/level/LevelJudgement.h"

#include "game/data/DataServices.h"
#include "game/data/GameData.h"

#include <algorithm>

namespace
{
// Adds every wallpaper whose threshold the expert completions have reached; true when one was new.
bool UnlockWallpapers(Profile& profile)
{
    bool won = false;
    const int total = DataIntConstant(L"wallpaper_total");
    for (int i = 1; i <= total; ++i)
    {
        // Thresholds come from "wallpaper1" up to "wallpaper<total>": with thresholds 1, 5 and 10
        // and 5 expert completions, wallpapers 1 and 2 are added unless already held.
        if (profile.wallpapers.count(i) != 0 ||
            DataIntConstant(L"wallpaper" + std::to_wstring(i)) > profile.expertCompletes)
            continue;
        profile.wallpapers.insert(i);
        profile.newWallpaper = true;
        won = true;
    }
    return won;
}

// The profile's first completion of the level moves it on: the next level of the resort with its
// expansion offers, else the next resort, else the game is completed.
void MoveOn(Profile& profile, ResortProgress& progress, const ResortDef& resort, int levelIndex,
            LevelJudgement& judgement)
{
    const std::size_t next = static_cast<std::size_t>(levelIndex) + 1;
    if (next < resort.levels.size())
    {
        // The progress gets a record for the next level, currentLevel becomes that level's index,
        // and its expansion offers join the resort's list.
        if (progress.levels.size() <= next)
            progress.levels.resize(next + 1);
        ++profile.maxLevel;
        profile.currentLevel = levelIndex + 1;
        const auto& offers = resort.levels[next].expansions;
        progress.expansions.insert(progress.expansions.end(), offers.begin(), offers.end());
        return;
    }
    const auto at = std::find(ResortOrder.begin(), ResortOrder.end(), resort.name);
    // The next resort in ResortOrder is started and made current; for the last resort, or one not
    // in the order, this falls through to the completed-game check.
    if (at != ResortOrder.end() && at + 1 != ResortOrder.end())
    {
        StartProfileResort(profile, *(at + 1));
        SetCurrentResort(profile, *(at + 1));
        return;
    }
    if (!profile.finishedGame)
    {
        profile.finishedGame = true;
        judgement.gameCompleted = true;
    }
}
} // namespace

LevelResult LevelResultOf(int total, int goal, int expert)
{
    // With goal 100 and expert 80, a total of 90 fails and a total of 120 is an expert result.
    if (total < goal)
        return LevelResult::kNotReached;
    return total >= expert ? LevelResult::kExpertReached : LevelResult::kGoalReached;
}

LevelJudgement JudgeLevel(Profile& profile, const std::wstring& resortName, int levelIndex, int total,
                          const std::wstring& tutorialName)
{
    LevelJudgement judgement;
    const ResortDef* resort = FindResortDef(resortName);
    // An unknown resort or level index is logged and returns a failed judgement with the profile
    // untouched.
    if (resort == nullptr || levelIndex < 0 || static_cast<std::size_t>(levelIndex) >= resort->levels.size())
    {
        DataLog(L"A level was finished that the game data does not hold.");
        return judgement;
    }
    const LevelDef& level = resort->levels[static_cast<std::size_t>(levelIndex)];
    ResortProgress& progress = GetResortProgress(profile, resortName);
    judgement.result = LevelResultOf(total, level.goal, level.expert);
    if (judgement.result == LevelResult::kNotReached)
    {
        UndoPendingPurchases(profile, progress);
        return judgement;
    }
    if (!tutorialName.empty())
        profile.tutorials.insert(tutorialName);
    if (!profile.shopTutorial.empty())
        profile.tutorials.insert(profile.shopTutorial);

    if (progress.levels.size() <= static_cast<std::size_t>(levelIndex))
        progress.levels.resize(static_cast<std::size_t>(levelIndex) + 1);
    LevelRecord& record = progress.levels[static_cast<std::size_t>(levelIndex)];
    // Only the level's first expert result raises expertCompletes.
    if (record.state != LevelResult::kExpertReached && judgement.result == LevelResult::kExpertReached)
    {
        ++profile.expertCompletes;
        judgement.wallpaperWon = UnlockWallpapers(profile);
    }
    // Keeps the better result by the enum's order, so a later goal result does not lower an expert
    // one.
    record.state = std::max(record.state, judgement.result);
    // With a best of 300, a total of 450 earns 150 and sets the best to 450; a total of 200 earns
    // nothing.
    if (total > record.cash)
    {
        // Money is earned only above the level's best total.
        AddCash(profile, static_cast<long long>(total) - record.cash);
        record.cash = total;
    }
    // Read before MoveOn raises maxLevel, so only the level at maxLevel of maxResort counts as
    // first.
    judgement.firstCompletion = profile.maxLevel == levelIndex && profile.maxResort == resortName;

    // The chosen expansion leaves the offers and the purchase list is cleared, unlike the failed
    // path that undoes it; an out-of-range choice only resets the choice.
    if (progress.chosenExpansion >= 0 &&
        static_cast<std::size_t>(progress.chosenExpansion) < progress.expansions.size())
        progress.expansions.erase(progress.expansions.begin() + progress.chosenExpansion);
    progress.chosenExpansion = -1;
    progress.purchases.clear();

    if (judgement.firstCompletion)
        MoveOn(profile, progress, *resort, levelIndex, judgement);
    return judgement;
}
