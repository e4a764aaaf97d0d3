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
#include <vector>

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
        steps = GuestSteps(entry);
        guest = new Customer(summers.customers.at(entry.customerName), entry.customerName, steps);
        level->AddCustomer(guest);
        level->spawnStation->PlaceNewCustomer(guest);
        gate = level->spawnStation->spots.front();
        counter = level->FindStationByName(L"lemonade")->FindSpots(L"counter").front();
    }
    // The steps the guest follows: its spawn's, unless a test gives it others.
    virtual std::vector<SpawnStep> GuestSteps(const SpawnEntry& entry) const { return entry.steps; }
    int Played(int id) const
    {
        return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), id));
    }

    PlayResort* level = nullptr;
    std::vector<SpawnStep> steps; // the guest's, kept as long as the guest
    Customer* guest = nullptr;
    StationSpot* gate = nullptr;
    StationSpot* counter = nullptr;
};
} // namespace sunny::test
