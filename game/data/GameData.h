#pragma once
// The static game data of every resort, read once from game.xml and its included files and never
// changed afterwards. Lists that the reader keeps a reference into while it appends are deques,
// so a reference to a record stays valid for the program's life (stations keep pointers to their
// definitions).
#include "framework/core/AnimationList.h"

#include <deque>
#include <map>
#include <set>
#include <string>
#include <vector>

struct BuyPopInfo
{
    std::wstring image;
    std::wstring description;
    int frame = 0;
};

struct UpgradeDependency
{
    std::wstring type;
    bool personIsMerchant = false;
    int level = 0;
};

struct PersonUpgradeDef
{
    int money = 0;
    std::wstring description;
    std::wstring icon;
    std::wstring iconConformation;
    float speedIncrease = 0.0f;
    float valueIncrease = 0.0f;
    int heartIncrease = 0;
    int blueHeartIncrease = 0;
    std::vector<BuyPopInfo> buyPopInformation;
    std::vector<UpgradeDependency> dependencies;
};

struct PersonDef
{
    std::wstring name;
    std::wstring storeAnimation;
    float speed = 0.0f;
    int queueLimit = 0;
    int x = 0;
    int y = 0;
    int storeX = 0;
    int storeY = 0;
    int moneyX = 0;
    int moneyY = 0;
    // Upgrade type ("speed", "service", "blueheart") -> its levels; the position is the level.
    std::map<std::wstring, std::deque<PersonUpgradeDef>> upgrades;
};

struct HeartCloudLevelDef
{
    int numberOfHearts = 1;
    bool givesBlueHearts = false;
    std::wstring icon;
};

struct CustomerDef
{
    std::wstring name;
    std::wstring gainRedHeartAnimation;
    std::wstring gainBlueHeartAnimation;
    std::wstring loseAllHeartsAnimation;
    int patienceStart = 0;
    int patienceMax = 0;
    int patienceTime = 0;
    double tip = 0.0;
};

struct SpawnStep
{
    std::wstring name;
    std::wstring type;
};

struct SpawnEntry
{
    int time = 0;
    bool isCustomer = false;
    std::wstring customerName;
    std::vector<SpawnStep> steps;
    std::wstring disasterName;
    std::map<std::wstring, std::wstring> disasterAttributes;
};

struct ExpansionData
{
    std::wstring image;
    std::wstring type;
    std::wstring name;

    bool operator==(const ExpansionData&) const = default;
};

struct ExpansionRecord
{
    std::vector<ExpansionData> data;
    std::wstring minigame;

    bool operator==(const ExpansionRecord&) const = default;
};

struct LevelDef
{
    int maxGuests = 3;
    int goal = 0;
    int expert = 0;
    int length = 0;
    std::deque<SpawnEntry> spawns;
    std::vector<ExpansionRecord> expansions;
};

struct ServiceEffectSpot
{
    int x = 0;
    int y = 0;
    std::wstring name;
};

struct SpotDef
{
    std::wstring name;
    std::wstring type;
    std::wstring queueAnimation;
    int x = 0;
    int y = 0;
    int cX = 0;
    int cY = 0;
    int cWidth = 0;
    int cHeight = 0;
    int walkToX = 0;
    int walkToY = 0;
    int bubbleX = 0;
    int bubbleY = 0;
    int heartX = 0;
    int heartY = 0;
    int moneyX = 0;
    int moneyY = 0;
    int tipX = 0;
    int tipY = 0;
    int clickOrderX = 0;
    int clickOrderY = 0;
    int paralyzeX = 0;
    int paralyzeY = 0;
    int clickOrderDepth = 0;
    std::vector<std::wstring> customerPositions;
    int depth = 0;
    bool flip = false;
    std::wstring attach;
    std::wstring detach;
    std::vector<ServiceEffectSpot> serviceEffectSpots;
};

struct StationUpgradeDef
{
    std::wstring animation;
    int customerTime = 0;
    bool isStationService = false;
    int animationTime = -1;
    int particleTime = 200;
    int serviceMoney = 0;
    std::wstring bubble;
    std::wstring stationAnimation;
    std::wstring playOnStationAnimation;
    std::wstring spotAnimation;
    std::wstring activity;
    std::wstring merchantAnimation;
    int value = 0;
    int money = 0;
    int moneyResident = 0;
    int moneyTrash = 0;
    std::wstring image;
    int x = 0;
    int y = 0;
    // Where the shop puts this upgrade's price tag ("money-x", "money-y"; 0 when absent).
    int moneyX = 0;
    int moneyY = 0;
    std::vector<BuyPopInfo> buyPopInformation;
    std::vector<std::wstring> upgradeSpots;
    std::vector<ConditionalElement> metadata;
};

struct StationDef
{
    std::wstring name;
    std::wstring type;
    std::wstring obscures;
    // The picture that covers the station while it stands; a room built over it removes it.
    std::wstring cover;
    bool startWith = true;
    bool disasterProof = false;
    std::deque<StationUpgradeDef> upgrades;
    std::map<std::wstring, SpotDef> spots;
};

struct ResortDef
{
    std::wstring name;
    int index = 0;
    std::deque<LevelDef> levels;
    std::vector<std::wstring> music; // names in the music table
    std::map<std::wstring, CustomerDef> customers;
    std::deque<StationDef> stations;
    PersonDef merchant;
    PersonDef vendor;
    std::vector<HeartCloudLevelDef> heartCloudLevels;
};

// Resort name -> its data, and the resort names in reading order (a resort's position is its
// index). Filled by GameStats on the loading thread; read-only afterwards.
extern std::map<std::wstring, ResortDef> ResortTable;
extern std::vector<std::wstring> ResortOrder;

// Lookups never insert: the tables may still be filling on the loading thread.
const ResortDef* FindResortDef(const std::wstring& name);
// The resort at a position of ResortOrder, or null.
const ResortDef* ResortDefByIndex(int index);
// The station of a resort with that name, or null.
const StationDef* FindStationDef(const ResortDef& resort, const std::wstring& stationName);
// A guest kind of a resort; an empty record when the resort does not define it.
const CustomerDef& GetCustomerDef(const ResortDef& resort, const std::wstring& name);
// A spot of a station; an empty record (every text empty, every number 0) when missing.
const SpotDef& GetSpotDef(const StationDef& station, const std::wstring& name);

// True the first time a station type is noted since the tables were last emptied: the station
// factory says once per game data that a type without a class is built as a plain station.
bool NoteStationTypeFirstTime(const std::wstring& type);

// Empties both tables and the noted station types (tests; nothing reloads game data in the game).
void ClearGameData();
// Reports (DataReportError) that the game data read from properties/gameFile defines no resort:
// once for each reading, however many places find the table empty.
void ReportNoResorts(const std::wstring& gameFile = L"game.xml");
