// The station factory: the class a station definition's type names.
#include "game/data/DataServices.h"
#include "game/resort/HeartCloud.h"
#include "game/resort/ItemStation.h"
#include "game/resort/QueuedStation.h"
#include "game/resort/Register.h"
#include "game/resort/Resort.h"
#include "game/resort/Room.h"
#include "game/resort/SpawnStation.h"
#include "game/resort/Trash.h"
#include "game/resort/VendorStation.h"

#include <set>

Station* Resort::CreateStation(const StationDef& def)
{
    if (def.type == L"spawn")
        return new SpawnStation(def);
    if (def.type == L"room")
        return new Room(def);
    if (def.type == L"item")
        return new ItemStation(def);
    if (def.type == L"register")
        return new ::Register(def);
    if (def.type == L"trash")
        return new Trash(def);
    if (def.type == L"vendor")
        return new VendorStation(def);
    if (def.type == L"heartcloud")
        return new HeartCloud(def);
    if (def.type == L"queue")
        return new QueuedStation(def);
    // A type whose class the game does not have works as a plain station; said once per type.
    static std::set<std::wstring> reported;
    if (reported.insert(def.type).second)
        DataLog(L"Station type \"" + def.type + L"\" is built as a plain station");
    return new Station(def);
}
