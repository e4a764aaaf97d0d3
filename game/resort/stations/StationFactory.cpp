// The station factory: the class a station definition's type names.
#include "game/data/DataServices.h"
#include "game/resort/level/Resort.h"
#include "game/resort/rides/OffLoadingStation.h"
#include "game/resort/rides/OffloadingStationSwitch.h"
#include "game/resort/rides/SkiEnd.h"
#include "game/resort/rides/SkiLift.h"
#include "game/resort/rides/Submarine.h"
#include "game/resort/rides/Surfboard.h"
#include "game/resort/stations/BlackoutSwitchStation.h"
#include "game/resort/stations/DanceFloor.h"
#include "game/resort/stations/HeartCloud.h"
#include "game/resort/stations/ItemStation.h"
#include "game/resort/stations/MultiActionStationSwitch.h"
#include "game/resort/stations/QueuedStation.h"
#include "game/resort/stations/Register.h"
#include "game/resort/stations/Room.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/Trash.h"
#include "game/resort/stations/VendorStation.h"

#include <string_view>

namespace
{
template <class Kind> Station* Make(const StationDef& def)
{
    return new Kind(def);
}

struct StationType
{
    std::wstring_view name; // the definition's "type", matched exactly
    Station* (*make)(const StationDef&);
};

// Every type the game builds with a class of its own.
constexpr StationType kStationTypes[] = {
    {L"spawn", Make<SpawnStation>},
    {L"room", Make<Room>},
    {L"item", Make<ItemStation>},
    {L"skilift", Make<SkiLift>},
    {L"skilift_switch", Make<SkiLiftSwitch>},
    {L"ski_end", Make<SkiEnd>},
    {L"register", Make<::Register>},
    {L"surfboard", Make<Surfboard>},
    {L"trash", Make<Trash>},
    {L"vendor", Make<VendorStation>},
    {L"queue", Make<QueuedStation>},
    {L"submarine", Make<Submarine>},
    {L"submarine_switch", Make<SubmarineSwitch>},
    {L"heartcloud", Make<HeartCloud>},
    {L"blackout_switch", Make<BlackoutSwitchStation>},
    {L"multiaction_station_switch", Make<MultiActionStationSwitch>},
    {L"dancefloor", Make<DanceFloor>},
    {L"boat", Make<OffLoadingStation>},
    {L"rollercoaster", Make<OffLoadingStation>},
    {L"OffloadingStation_switch", Make<OffloadingStationSwitch>},
};
} // namespace

Station* Resort::CreateStation(const StationDef& def)
{
    for (const StationType& type : kStationTypes)
        if (type.name == def.type)
            return type.make(def);
    // A type whose class the game does not have works as a plain station; said once per type
    // while the game data is loaded.
    if (NoteStationTypeFirstTime(def.type))
        DataLog(L"Station type \"" + def.type + L"\" is built as a plain station");
    return new Station(def);
}
