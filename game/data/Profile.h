#pragma once
// One player's progress: money, how far the player has come, the bought upgrades of the merchant,
// the vendor and the heart cloud, and per resort the station levels, the hidden stations, the
// level results, the expansions on offer and the shop purchases that are not yet final.
#include "game/data/GameData.h"
#include "game/data/LevelResult.h"
#include "ui/widgets/Board.h"

#include <map>
#include <set>
#include <string>
#include <vector>

// The board counts the play time in the profile's record; "started" is set once the player has
// seen the intro.
using PlayTimeRecord = PlayTime;

struct LevelRecord
{
    LevelResult state = LevelResult::kNotReached; // the best result of the level
    int cash = 0;                                 // the best cash result of the level

    bool operator==(const LevelRecord&) const = default;
};

struct PurchaseRecord
{
    std::wstring image; // only purchases made by an expansion choice carry one
    std::wstring kind;  // "station", "speed", "service" or "blueheart"
    std::wstring name;  // the station's name, or the merchant's or vendor's name
    int level = 0;      // a station: the level bought; a person: the count before the purchase
    int price = 0;

    bool operator==(const PurchaseRecord&) const = default;
};

struct ResortProgress
{
    std::wstring name;
    std::map<std::wstring, int> stationLevels; // -1 not built, else the upgrade level
    std::set<std::wstring> obscured;
    std::vector<LevelRecord> levels;
    std::vector<PurchaseRecord> purchases;
    int chosenExpansion = -1;
    std::vector<ExpansionRecord> expansions;

    // A record counts as initialised once it has a level record.
    bool IsInitialised() const { return !levels.empty(); }
    bool operator==(const ResortProgress&) const = default;
};

struct Profile
{
    // A new profile starts in the first resort of the game data, at its first level.
    Profile();

    // The shop comes before the next level, unless the player is on the farthest resort and
    // below the constant "levels-without-shopping" ("winters-levels-without-shopping" there).
    bool IsShoppingDue() const;

    std::wstring name; // empty: a free slot
    PlayTimeRecord playTime;
    int cash = 0;
    std::wstring maxResort;
    int maxLevel = 0;
    std::wstring currentResort;
    int currentLevel = 0;
    int merchantSpeedLevel = 0;
    int merchantServiceLevel = 0;
    int merchantItemLevel = 0;
    int vendorServiceLevel = 0;
    int vendorItemLevel = 0;
    int heartCloudLevel = 0;
    bool finishedGame = false; // not stored
    int expertCompletes = 0;
    bool newWallpaper = false;
    std::set<int> wallpapers;
    std::set<std::wstring> tutorials;
    std::map<std::wstring, ResortProgress> resorts;
    std::wstring shopTutorial; // set by the shop screen; not stored
    bool shopVisited = false;  // the shop was shown before the level in play; not stored
};

// The screens that can come before a level. The screens layer implements it and registers it;
// the profile code only decides which one to show.
class NextLevelScreens
{
  public:
    virtual ~NextLevelScreens() = default;
    virtual void ShowExpansionMenu() = 0;
    virtual void ShowShoppingMenu(int expansionIndex, int itemIndex) = 0;
    virtual void ShowLevelStartMenu() = 0;
};
void SetNextLevelScreens(NextLevelScreens* screens);
// The registered screens; null when none are.
NextLevelScreens* GetNextLevelScreens();

// Money never wraps, whatever a damaged file or a long game brings.
void AddCash(Profile& profile, long long amount);

// The current profile and its current resort's progress (null when no profile is current).
Profile* GetCurrentProfile();
ResortProgress* GetCurrentResortProgress();
void ClearCurrentProfile();

ResortProgress& SetCurrentResort(Profile& profile, const std::wstring& resortName);
bool HasResortProgress(const Profile& profile, const std::wstring& resortName);
ResortProgress& GetResortProgress(Profile& profile, const std::wstring& resortName);
// Stations start at level 0 when they start with the resort, else -1; one level record {0, 0}.
void InitResortProgressFromGame(ResortProgress& record, const std::wstring& resortName);
void StartProfileResort(Profile& profile, const std::wstring& resortName);
void MakeCurrentProfile(Profile& profile);

bool IsLevelBeyondMax(const Profile& profile, int level);
bool IsMaxResortNotWinter(const Profile& profile);
bool IsAtUnplayedFrontier(const Profile& profile);
bool IsExpansionDue(const Profile& profile);
// Undoes the pending purchases of the current resort, then shows the expansion choice, the shop
// or the level start.
void ShowNextLevelScreen(Profile& profile);

// Takes back every pending purchase of a resort record of `owner`, newest first: levels return to
// what they were before and the prices are refunded to `owner`.
void UndoPendingPurchases(Profile& owner, ResortProgress& record);
void SetStationLevel(ResortProgress& record, const std::wstring& stationName, int level);
// Builds the stations of one offered expansion at `level`, free of charge, as pending purchases.
// Returns false (after undoing earlier purchases) when the index names no offered expansion.
bool ApplyExpansionChoice(Profile& owner, ResortProgress& record, int expansionIndex, int level);
