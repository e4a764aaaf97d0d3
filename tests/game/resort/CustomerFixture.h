#pragma once
// The guest tests' fixture: the first summers level on the whole beach with its first guest (a
// tourist: the entrance, the lemonade stand, a lemonade there, the register) standing at the
// entrance.
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/game/resort/ResortFixture.h"

#include <algorithm>

namespace sunny::test
{
class CustomerTest : public ResortTest
{
  protected:
    static constexpr int kCancelSound = 44;

    void SetUp() override
    {
        ResortTest::SetUp();
        GetNamedSoundTable().Set(L"cancel_back_click", kCancelSound);
        BuildTheWholeBeach();
        level = new PlayResort();
        manager->AddWidget(level);
        const ResortDef& summers = *level->resortDef;
        const SpawnEntry& entry = summers.levels.front().spawns.front();
        guest = new Customer(summers.customers.at(entry.customerName), entry.customerName, entry.steps);
        level->AddCustomer(guest);
        level->spawnStation->PlaceNewCustomer(guest);
        gate = level->spawnStation->spots.front();
        counter = level->FindStationByName(L"lemonade")->FindSpots(L"counter").front();
    }
    int Played(int id) const
    {
        return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), id));
    }

    PlayResort* level = nullptr;
    Customer* guest = nullptr;
    StationSpot* gate = nullptr;
    StationSpot* counter = nullptr;
};
} // namespace sunny::test
