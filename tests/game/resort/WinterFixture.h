#pragma once
// A winter level for the tests of its stations: the demo content's "winter" resort as the
// player's current resort, its second level started with the clock paused (guests come by hand),
// and helpers that act as the player does: press, drag and release with the widget manager.
#include "game/data/Profile.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/game/resort/ResortFixture.h"

#include <deque>
#include <string>
#include <vector>

namespace sunny::test
{
class WinterLevelTest : public ResortTest
{
  protected:
    void SetUp() override
    {
        ResortTest::SetUp();
        GetNamedSoundTable().Set(L"cancel_back_click", 44);
        StartProfileResort(*profile, L"winter");
        profile->currentResort = L"winter";
        profile->maxResort = L"winter";
        profile->currentLevel = 1; // the level of the line, the rooms and the vendor
        MakeCurrentProfile(*profile);
        BeforeLevel();
        level = new PlayResort();
        manager->AddWidget(level);
        level->SetPaused(L"timer", true);
        Frame(); // the stations' scripts build their spots
    }
    // The profile is set up and the level not yet built.
    virtual void BeforeLevel() {}
    // A guest at the entrance who visits the stations named, in order, after the entrance.
    Customer* NewGuest(const std::wstring& kind, std::vector<SpawnStep> wishes)
    {
        wishes.insert(wishes.begin(), SpawnStep{L"spawn", L"station"});
        wishes.push_back(SpawnStep{L"register", L"station"});
        const std::vector<SpawnStep>& kept = visits.emplace_back(std::move(wishes));
        auto* guest = new Customer(level->resortDef->customers.at(kind), kind, kept);
        level->AddCustomer(guest);
        level->spawnStation->PlaceNewCustomer(guest);
        Frame();
        return guest;
    }
    // Picks the guest up where it stands and lets it go at (x, y).
    void Drag(const Customer* guest, int x, int y)
    {
        manager->MouseDown(static_cast<int>(guest->x), static_cast<int>(guest->y) - 40, 1);
        Frame();
        manager->MouseDrag(x, y);
        Frame();
        manager->MouseUp(x, y, 1);
        Frame();
        Frame();
    }
    void Click(int x, int y)
    {
        manager->MouseDown(x, y, 1);
        manager->MouseUp(x, y, 1);
        Frame();
    }
    template <typename Condition> bool RunUntil(Condition done, int limit = 5000)
    {
        for (int frame = 0; frame < limit && !done(); ++frame)
            Frame();
        return done();
    }
    Station* Find(const wchar_t* name) const { return level->FindStationByName(name); }

    PlayResort* level = nullptr;
    std::deque<std::vector<SpawnStep>> visits;
};
} // namespace sunny::test
