#pragma once
// A small resort table built in memory, for the tests that need game data but not its reader:
// "beach" (merchant "vessa", vendor "olaf", stations bar, pool obscured by the bar, hut built
// later, heartcloud; five levels) and "winter" (station lift; three levels).
#include "game/data/DataServices.h"
#include "game/data/GameData.h"
#include "game/data/Profile.h"

#include <map>
#include <string>

inline StationDef MakeStation(const std::wstring& name, bool startWith, const std::wstring& obscures = L"")
{
    StationDef station;
    station.name = name;
    station.type = name;
    station.startWith = startWith;
    station.obscures = obscures;
    station.upgrades.resize(3);
    return station;
}

inline void BuildSmallGameData(std::map<std::wstring, int> constants = {})
{
    ClearGameData();
    ClearCurrentProfile();
    ResetDataServices();
    GetDataServices().IntConstant = [constants](const std::wstring& name)
    {
        const auto found = constants.find(name);
        return found == constants.end() ? 0 : found->second;
    };

    ResortDef& beach = ResortTable[L"beach"];
    beach.name = L"beach";
    beach.index = 0;
    beach.merchant.name = L"vessa";
    beach.vendor.name = L"olaf";
    beach.stations.push_back(MakeStation(L"bar", true, L"pool"));
    beach.stations.push_back(MakeStation(L"pool", true));
    beach.stations.push_back(MakeStation(L"hut", false, L"bar"));
    beach.stations.push_back(MakeStation(L"heartcloud", true));
    beach.levels.resize(5);
    ResortOrder.push_back(L"beach");

    ResortDef& winter = ResortTable[L"winter"];
    winter.name = L"winter";
    winter.index = 1;
    winter.merchant.name = L"vessa";
    winter.stations.push_back(MakeStation(L"lift", true));
    winter.levels.resize(3);
    ResortOrder.push_back(L"winter");
}
