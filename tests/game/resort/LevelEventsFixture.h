#pragma once
// A summers level on the demo content with helpers for the disaster, switch, ride and tutorial
// tests: scripts written in the test, guests put on spots by hand, and frames to run.
#include "framework/app/Constants.h"
#include "framework/core/AnimationList.h"
#include "framework/core/AnimationStats.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/game/resort/ResortFixture.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace sunny::test
{
class LevelEventsTest : public ResortTest
{
  protected:
    void SetUp() override
    {
        ResortTest::SetUp();
        // The demo's tuning values and scripts, as the game reads them; the whole beach; the
        // first level's tutorial counts as seen, so that only what the test does happens.
        Constants constants;
        AnimationStats animations(false);
        BuildTheWholeBeach();
        profile->tutorials.insert(L"play_tutorial_summers1");
        level = new PlayResort();
        // Only what the test does happens: no spawns of the level's own.
        level->SetPaused(L"timer", true);
        manager->AddWidget(level);
        Frame();
    }

    // A script of the given commands (each a word and its attributes), entered in the table.
    static void StoreScript(const std::wstring& name, const std::vector<ConditionalElement>& commands)
    {
        AnimationRecord record;
        record.name = name;
        record.commands = commands;
        AnimationTable::Store(record);
    }
    static ConditionalElement Command(const std::wstring& word,
                                      std::map<std::wstring, std::wstring> attributes = {})
    {
        return MakeConditionalElement(word, std::move(attributes));
    }

    // A guest of the summers kind standing on the spot, waiting (its wish shown at once).
    Customer* PlaceGuest(const std::wstring& name, StationSpot* spot)
    {
        steps.push_back({{spot->def.type, L"station"}, {L"register", L"station"}});
        auto* guest = new Customer(GetCustomerDef(*level->resortDef, name), name, steps.back());
        level->AddCustomer(guest);
        guest->PlaceAtNextStepOf(spot);
        guest->bubbleDelay = 0;
        return guest;
    }
    StationSpot* Spot(const std::wstring& station, const std::wstring& spot)
    {
        return level->FindStationByName(station)->FindSpots(spot).front();
    }
    void Frames(int n)
    {
        for (int i = 0; i < n; ++i)
            Frame();
    }
    // Runs frames until the condition holds (at most `limit`); whether it held.
    template <typename Condition> bool RunUntil(Condition done, int limit = 2000)
    {
        for (int i = 0; i < limit && !done(); ++i)
            Frame();
        return done();
    }
    bool IsPresent(const Customer* guest) const
    {
        return std::find(level->customers.begin(), level->customers.end(), guest) != level->customers.end();
    }

    PlayResort* level = nullptr;
    std::deque<std::vector<SpawnStep>> steps;
};
} // namespace sunny::test
