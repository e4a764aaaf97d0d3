/*
 * Holds the resort tables as globals, with lookups that never insert: a missing resort or station
 * gives null, and a missing guest kind or spot gives a static empty record. Two pieces of
 * once-only state sit beside them, the set of station types already noted and the no-resorts
 * report flag. ClearGameData resets both along with the tables.
 */
#include "game/data/GameData.h"

#include "game/data/DataServices.h"

#include <atomic>

std::map<std::wstring, ResortDef> ResortTable;
std::vector<std::wstring> ResortOrder;

namespace
{
std::set<std::wstring>& NotedStationTypes()
{
    static std::set<std::wstring> noted;
    return noted;
}
} // namespace

const ResortDef* FindResortDef(const std::wstring& name)
{
    const auto found = ResortTable.find(name);
    return found == ResortTable.end() ? nullptr : &found->second;
}

const ResortDef* ResortDefByIndex(int index)
{
    // Negative or too-large indexes give null rather than reaching ResortOrder.
    if (index < 0 || static_cast<size_t>(index) >= ResortOrder.size())
        return nullptr;
    return FindResortDef(ResortOrder[static_cast<size_t>(index)]);
}

const StationDef* FindStationDef(const ResortDef& resort, const std::wstring& stationName)
{
    // A linear search: with two stations of the same name, the first in the deque is found.
    for (const StationDef& station : resort.stations)
        if (station.name == stationName)
            return &station;
    return nullptr;
}

const CustomerDef& GetCustomerDef(const ResortDef& resort, const std::wstring& name)
{
    static const CustomerDef empty;
    const auto found = resort.customers.find(name);
    return found == resort.customers.end() ? empty : found->second;
}

const SpotDef& GetSpotDef(const StationDef& station, const std::wstring& name)
{
    static const SpotDef empty;
    const auto found = station.spots.find(name);
    return found == station.spots.end() ? empty : found->second;
}

bool NoteStationTypeFirstTime(const std::wstring& type)
{
    return NotedStationTypes().insert(type).second;
}

namespace
{
std::atomic<bool> gNoResortsReported{false};
} // namespace

void ClearGameData()
{
    ResortTable.clear();
    ResortOrder.clear();
    NotedStationTypes().clear();
    gNoResortsReported = false;
}

void ReportNoResorts(const std::wstring& gameFile)
{
    // The exchange lets only the first caller report, until ClearGameData clears the flag.
    if (!gNoResortsReported.exchange(true))
        DataReportError(L"The game data defines no resort: properties/" + gameFile +
                        L" is missing or empty.");
}
