// The station factory: the class a station definition's type names.
#include "game/data/DataServices.h"
#include "game/resort/level/HeartCloud.h"
#include "game/resort/level/Resort.h"
#include "game/resort/rides/OffLoadingStation.h"
#include "game/resort/rides/SkiEnd.h"
#include "game/resort/rides/SkiLift.h"
#include "game/resort/rides/Submarine.h"
#include "game/resort/rides/Surfboard.h"
#include "game/resort/stations/BlackoutSwitchStation.h"
#include "game/resort/stations/DanceFloor.h"
#include "game/resort/stations/ItemStation.h"
#include "game/resort/stations/MultiActionStationSwitch.h"
#include "game/resort/stations/OffloadingStationSwitch.h"
#include "game/resort/stations/QueuedStation.h"
#include "game/resort/stations/Register.h"
#include "game/resort/stations/Room.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/Trash.h"
#include "game/resort/stations/VendorStation.h"

#include <set>

Station* Resort::CreateStation(const StationDef& def)
{
    if (def.type == L"spawn")
        return new SpawnStation(def);
    if (def.type == L"room")
        return new Room(def);
    if (def.type == L"item")
        return new ItemStation(def);
    if (def.type == L"skilift")
        return new SkiLift(def);
    if (def.type == L"skilift_switch")
        return new SkiLiftSwitch(def);
    if (def.type == L"ski_end")
        return new SkiEnd(def);
    if (def.type == L"register")
        return new ::Register(def);
    if (def.type == L"surfboard")
        return new Surfboard(def);
    if (def.type == L"trash")
        return new Trash(def);
    if (def.type == L"vendor")
        return new VendorStation(def);
    if (def.type == L"queue")
        return new QueuedStation(def);
    if (def.type == L"submarine")
        return new Submarine(def);
    if (def.type == L"submarine_switch")
        return new SubmarineSwitch(def);
    if (def.type == L"heartcloud")
        return new HeartCloud(def);
    if (def.type == L"blackout_switch")
        return new BlackoutSwitchStation(def);
    if (def.type == L"multiaction_station_switch")
        return new MultiActionStationSwitch(def);
    if (def.type == L"dancefloor")
        return new DanceFloor(def);
    if (def.type == L"boat" || def.type == L"rollercoaster")
        return new OffLoadingStation(def);
    if (def.type == L"OffloadingStation_switch")
        return new OffloadingStationSwitch(def);
    // A type whose class the game does not have works as a plain station; said once per type.
    static std::set<std::wstring> reported;
    if (reported.insert(def.type).second)
        DataLog(L"Station type \"" + def.type + L"\" is built as a plain station");
    return new Station(def);
}
