/*
 * Keeps each player's progress records and the process-wide pointers to the current profile, its
 * current resort record and the registered pre-level screens. Resort records are created on first
 * use by GetResortProgress from the game's resort definitions. The current-resort pointer follows
 * only SetCurrentResort calls made on the current profile. Shop purchases stay pending in a resort
 * record until UndoPendingPurchases takes them back newest first and refunds them.
 * ShowNextLevelScreen does this before it opens the expansion menu, the shop or the level start.
 * Cash changes go through AddCash, which clamps to int.
 */
#include "game/data/Profile.h"

#include "game/data/DataServices.h"

#include <algorithm>
#include <climits>

namespace
{
// Plain pointers into a profile owned elsewhere. ClearCurrentProfile must run before that profile
// or its resorts map is destroyed or reassigned.
Profile* gCurrentProfile = nullptr;
ResortProgress* gCurrentResortProgress = nullptr;
NextLevelScreens* gNextLevelScreens = nullptr;
} // namespace

void AddCash(Profile& profile, long long amount)
{
    const long long sum = static_cast<long long>(profile.cash) + amount;
    // Example: cash INT_MAX - 5 plus 10 gives a 64-bit sum of INT_MAX + 5, which is clamped to
    // INT_MAX.
    profile.cash = static_cast<int>(std::clamp<long long>(sum, INT_MIN, INT_MAX));
}

Profile::Profile()
{
    // With no resorts, maxResort and currentResort stay empty and no record is made.
    if (ResortOrder.empty())
    {
        // Without game data there is no resort to start in; the title screen shows the error.
        ReportNoResorts();
        return;
    }
    maxResort = ResortOrder.front();
    currentResort = maxResort;
    // For a profile that is not current this only sets the name and creates the first resort's
    // record; the global pointer is left alone.
    SetCurrentResort(*this, currentResort);
}

bool Profile::IsShoppingDue() const
{
    // Example: with the constant 3 and currentResort equal to maxResort, maxLevel 2 gives 3 > 2,
    // so the shop is skipped. With maxLevel 3, or in any earlier resort, the shop is due.
    const int levelsWithoutShopping = DataIntConstant(
        maxResort == L"winter" ? L"winters-levels-without-shopping" : L"levels-without-shopping");
    return !IsLevelBeyondMax(*this, levelsWithoutShopping);
}

void SetNextLevelScreens(NextLevelScreens* screens)
{
    gNextLevelScreens = screens;
}

NextLevelScreens* GetNextLevelScreens()
{
    return gNextLevelScreens;
}

Profile* GetCurrentProfile()
{
    return gCurrentProfile;
}

ResortProgress* GetCurrentResortProgress()
{
    return gCurrentResortProgress;
}

void ClearCurrentProfile()
{
    // Both pointers are cleared together because the resort pointer points into the profile's
    // resorts map.
    gCurrentProfile = nullptr;
    gCurrentResortProgress = nullptr;
}

ResortProgress& SetCurrentResort(Profile& profile, const std::wstring& resortName)
{
    profile.currentResort = resortName;
    ResortProgress& record = GetResortProgress(profile, resortName);
    // Only the current profile moves the global pointer; any other profile just gets its name and
    // record.
    if (&profile == gCurrentProfile)
        gCurrentResortProgress = &record;
    return record;
}

bool HasResortProgress(const Profile& profile, const std::wstring& resortName)
{
    const auto found = profile.resorts.find(resortName);
    // A map entry can exist uninitialised, because MakeCurrentProfile adds empty records for every
    // resort.
    return found != profile.resorts.end() && found->second.IsInitialised();
}

ResortProgress& GetResortProgress(Profile& profile, const std::wstring& resortName)
{
    // operator[] inserts an empty record when the name is missing. std::map keeps references
    // stable, so this reference and gCurrentResortProgress survive later insertions.
    ResortProgress& record = profile.resorts[resortName];
    if (!record.IsInitialised())
        InitResortProgressFromGame(record, resortName);
    return record;
}

void InitResortProgressFromGame(ResortProgress& record, const std::wstring& resortName)
{
    record.name = resortName;
    if (const ResortDef* resort = FindResortDef(resortName))
    {
        for (const StationDef& station : resort->stations)
        {
            record.stationLevels[station.name] = station.startWith ? 0 : -1;
            // A starting station puts the name in its obscures field into the obscured set;
            // UndoPendingPurchases and SetStationLevel keep that set in step.
            if (station.startWith && !station.obscures.empty())
                record.obscured.insert(station.obscures);
        }
    }
    // assign(1, ...) drops any earlier level results and leaves the single record that
    // IsInitialised checks for.
    record.levels.assign(1, LevelRecord{});
}

void StartProfileResort(Profile& profile, const std::wstring& resortName)
{
    // Called for its side effect: the record is created and initialised if it is missing. Its
    // result is not needed.
    GetResortProgress(profile, resortName);
    profile.maxResort = resortName;
    profile.currentResort = resortName;
    profile.maxLevel = 0;
    profile.currentLevel = 0;
}

void MakeCurrentProfile(Profile& profile)
{
    gCurrentProfile = &profile;
    // try_emplace leaves existing records untouched and adds empty, uninitialised ones for resorts
    // a loaded profile lacks. GetResortProgress fills them when they are first used.
    for (const std::wstring& resortName : ResortOrder)
        profile.resorts.try_emplace(resortName);
    // When there is no game data but a stored resort name exists, SetCurrentResort still runs and
    // creates a record under that name.
    if (ResortOrder.empty() && profile.currentResort.empty())
    {
        // No game data: there is no resort to make current.
        gCurrentResortProgress = nullptr;
        return;
    }
    SetCurrentResort(profile, profile.currentResort);
}

bool IsLevelBeyondMax(const Profile& profile, int level)
{
    // Only the farthest resort has levels beyond reach. Example: with maxLevel 4, level 5 counts
    // only while currentResort equals maxResort.
    return level > profile.maxLevel && profile.currentResort == profile.maxResort;
}

bool IsMaxResortNotWinter(const Profile& profile)
{
    return profile.maxResort != L"winter";
}

bool IsAtUnplayedFrontier(const Profile& profile)
{
    if (profile.currentResort != profile.maxResort || profile.currentLevel != profile.maxLevel)
        return false;
    const auto found = profile.resorts.find(profile.currentResort);
    // A missing record or a negative level is treated as not yet played.
    if (found == profile.resorts.end() || profile.currentLevel < 0)
        return true;
    // A level without a record has not been finished.
    const std::vector<LevelRecord>& levels = found->second.levels;
    const auto level = static_cast<size_t>(profile.currentLevel);
    // Example: with currentLevel 2 and only levels 0 and 1 recorded, 2 >= 2, so the level is
    // unplayed.
    return level >= levels.size() || levels[level].state == LevelResult::kNotReached;
}

bool IsExpansionDue(const Profile& profile)
{
    // Expansions are offered only on even levels (0, 2, 4, ...) at the frontier.
    if (!IsAtUnplayedFrontier(profile) || profile.currentLevel % 2 != 0)
        return false;
    const auto found = profile.resorts.find(profile.currentResort);
    return found != profile.resorts.end() && !found->second.expansions.empty();
}

void ShowNextLevelScreen(Profile& profile)
{
    // Undone first so the next screen starts from the levels and cash without the pending
    // purchases. GetResortProgress may also create the record here.
    UndoPendingPurchases(profile, GetResortProgress(profile, profile.currentResort));
    if (gNextLevelScreens == nullptr)
    {
        DataLog(L"No screens are registered to show before the next level.");
        return;
    }
    if (IsExpansionDue(profile))
        gNextLevelScreens->ShowExpansionMenu();
    else if (profile.IsShoppingDue())
        gNextLevelScreens->ShowShoppingMenu(-1, -1);
    else
        gNextLevelScreens->ShowLevelStartMenu();
}

namespace
{
const wchar_t* const kHeartCloud = L"heartcloud";

// The heart cloud's level is shared: a shop that showed the cloud after a purchase elsewhere
// raised its own resort's record to it. Taking the purchase back lowers the profile and every
// resort record that stands above the level before it, so no shop hands the refunded level out
// again for nothing.
void LowerHeartCloud(Profile& owner, ResortProgress& record, int level)
{
    // The lambda only ever lowers the level, and it uses find rather than operator[], so resorts
    // without a heart cloud get no entry.
    const auto lower = [level](ResortProgress& progress)
    {
        const auto cloud = progress.stationLevels.find(kHeartCloud);
        if (cloud != progress.stationLevels.end())
            cloud->second = std::min(cloud->second, level);
    };
    owner.heartCloudLevel = std::min(owner.heartCloudLevel, level);
    lower(record);
    // `record` may also be one of owner.resorts; lowering it twice changes nothing because min is
    // used.
    for (auto& [name, progress] : owner.resorts)
        lower(progress);
}
} // namespace

void UndoPendingPurchases(Profile& owner, ResortProgress& record)
{
    const ResortDef* resort = FindResortDef(record.name);
    const std::wstring merchantName = resort ? resort->merchant.name : std::wstring();
    const std::wstring vendorName = resort ? resort->vendor.name : std::wstring();

    // Newest first. Example: a station bought at level 1 and then at level 2 is set to 1 by the
    // later record and to 0 by the earlier one, which ends at its level before both purchases.
    for (auto it = record.purchases.rbegin(); it != record.purchases.rend(); ++it)
    {
        const PurchaseRecord& p = *it;
        if (p.kind == L"station")
        {
            // The money goes back even when the game data no longer defines the station.
            const StationDef* station = resort ? FindStationDef(*resort, p.name) : nullptr;
            if (p.name == kHeartCloud)
                LowerHeartCloud(owner, record, p.level - 1);
            else if (station != nullptr || record.stationLevels.count(p.name) != 0)
                record.stationLevels[p.name] = p.level - 1;
            // A station going back to not built takes the name it obscured out of the obscured set
            // again.
            if (p.level - 1 < 0 && station != nullptr && !station->obscures.empty())
                record.obscured.erase(station->obscures);
            AddCash(owner, p.price);
        }
        else if (p.kind == L"speed")
        {
            // Only the merchant has a speed upgrade: a record naming someone else is the merchant's
            // under an older name, and is taken back all the same.
            owner.merchantSpeedLevel = std::min(owner.merchantSpeedLevel, p.level);
            AddCash(owner, p.price);
        }
        else if (p.kind == L"service")
        {
            // With <=, a record for a level above the current one leaves the level unchanged,
            // which works like min. The price is refunded either way.
            if (p.name == merchantName && p.level <= owner.merchantServiceLevel)
                owner.merchantServiceLevel = p.level;
            else if (p.name == vendorName && p.level <= owner.vendorServiceLevel)
                owner.vendorServiceLevel = p.level;
            AddCash(owner, p.price);
        }
        else if (p.kind == L"blueheart")
        {
            AddCash(owner, p.price);
            if (p.name == merchantName)
                owner.merchantItemLevel = std::min(owner.merchantItemLevel, p.level);
            else if (p.name == vendorName)
                owner.vendorItemLevel = std::min(owner.vendorItemLevel, p.level);
        }
    }
    // The record is left with nothing pending, so a second call refunds nothing.
    record.chosenExpansion = -1;
    record.purchases.clear();
}

void SetStationLevel(ResortProgress& record, const std::wstring& stationName, int level)
{
    const ResortDef* resort = FindResortDef(record.name);
    const StationDef* station = resort ? FindStationDef(*resort, stationName) : nullptr;
    // Names the resort does not define are ignored and get no entry.
    if (station == nullptr)
        return;
    record.stationLevels[stationName] = level;
    if (!station->obscures.empty())
        record.obscured.insert(station->obscures);
}

bool ApplyExpansionChoice(Profile& owner, ResortProgress& record, int expansionIndex, int level)
{
    // An earlier expansion choice is taken back too, so a new choice replaces the old one rather
    // than adding to it.
    UndoPendingPurchases(owner, record);
    if (expansionIndex < 0 || static_cast<size_t>(expansionIndex) >= record.expansions.size())
    {
        DataLog(L"An expansion was chosen that the resort does not offer.");
        return false;
    }
    record.chosenExpansion = expansionIndex;
    // Copy: the purchases below must not depend on the offer list staying put.
    const ExpansionRecord expansion = record.expansions[static_cast<size_t>(expansionIndex)];
    for (const ExpansionData& data : expansion.data)
    {
        // One free record is pushed per level from 0 to `level`, so an undo steps the station back
        // to -1. Example: level 2 pushes levels 0, 1 and 2, all at price 0.
        for (int j = 0; j <= level; ++j)
            record.purchases.push_back(PurchaseRecord{data.image, data.type, data.name, j, 0});
        // Stations the resort does not define still get purchase records, but SetStationLevel does
        // not build them.
        SetStationLevel(record, data.name, level);
    }
    return true;
}
