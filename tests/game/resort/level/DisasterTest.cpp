#include "game/resort/level/Disaster.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/BlackoutSwitchStation.h"
#include "tests/game/resort/LevelEventsFixture.h"

#include <gtest/gtest.h>

namespace
{
using sunny::test::LevelEventsTest;

class DisasterTest : public LevelEventsTest
{
  protected:
    // Three waiting guests at the entrance.
    void PlaceGuests()
    {
        for (const wchar_t* gate : {L"gate", L"gate2", L"gate3"})
            guests.push_back(PlaceGuest(L"tourist", Spot(L"arrivals", gate)));
    }
    Disaster* Strike(const std::wstring& script, bool inert = false)
    {
        SpawnEntry entry;
        entry.disasterName = script;
        entry.disasterAttributes[L"station"] = L"lemonade";
        auto* disaster = new Disaster(entry, inert);
        level->AddWidget(disaster);
        return disaster;
    }
    // Guests of the test still in the level in that state.
    int Count(StateKind kind) const
    {
        int n = 0;
        for (const Customer* guest : guests)
            n += IsPresent(guest) && guest->GetStateCode() == kind ? 1 : 0;
        return n;
    }

    std::vector<Customer*> guests;
};

// What each command does when it leaves its times out: a scare lasts until the guest's fright
// ends (the demo's fright goes on until it is told), a chase and a blackout last 200 frames. A
// paralysis freezes the guest once its figure says so, until the merchant comes.
struct DefaultCase
{
    const wchar_t* word;
    int firstCheck;
    int stillAffectedAt;
    int overAt; // -1: still affected then
    StateKind kindWhileAffected;
};

TEST_F(DisasterTest, CommandsWithoutTheirTimesUseTheirDefaults)
{
    const DefaultCase cases[] = {
        {L"scare", 2, 400, -1, StateKind::kScared},
        {L"kill", 2, 199, 203, StateKind::kScared},
        {L"blackout", 2, 199, 203, StateKind::kScared},
        {L"paralyze", 70, 400, -1, StateKind::kParalyzed},
    };
    for (const DefaultCase& c : cases)
    {
        const std::wstring word = c.word;
        SCOPED_TRACE(word.size());
        guests.clear();
        PlaceGuests();
        StoreScript(L"test_" + word,
                    {Command(word, {{L"customers", L"2"},
                                    {L"activity", word == L"paralyze" ? L"paralyzed" : L"scared"}}),
                     Command(L"persist")});
        Disaster* disaster = Strike(L"test_" + word);
        EXPECT_EQ(level->GetCurrentDisaster(), disaster);
        Frames(c.firstCheck);
        EXPECT_EQ(Count(c.kindWhileAffected), 2) << "two different guests, the third left alone";
        EXPECT_EQ(Count(StateKind::kIdle), 1);
        Frames(c.stillAffectedAt - c.firstCheck);
        EXPECT_EQ(Count(c.kindWhileAffected), 2);
        if (c.overAt >= 0)
        {
            Frames(c.overAt - c.stillAffectedAt);
            EXPECT_EQ(Count(c.kindWhileAffected), 0);
        }
        if (word == L"kill")
        {
            // Chased away: every heart gone, the guest leaves from where it stands.
            int gone = 0;
            for (const Customer* guest : guests)
                gone += !IsPresent(guest) || guest->IsOutOfHearts() ? 1 : 0;
            EXPECT_EQ(gone, 2);
        }
        if (word == L"blackout")
        {
            auto* lights = static_cast<BlackoutSwitchStation*>(level->FindStationByName(L"blackout_switch"));
            EXPECT_TRUE(lights->active);
            for (const Customer* guest : guests)
                EXPECT_TRUE(guest->InBlackout());
            lights->Deactivate();
        }
        disaster->RemoveSelf();
        for (Customer* guest : guests)
            if (IsPresent(guest))
                guest->RemoveSelf();
        Frame();
        EXPECT_EQ(level->GetCurrentDisaster(), nullptr);
    }
}

TEST_F(DisasterTest, AScareWithItsTimeTakesAHeartWhenItEnds)
{
    PlaceGuests();
    const int hearts = guests[0]->GetHeartCount();
    StoreScript(L"test_short_scare", {Command(L"scare", {{L"customers", L"3"}, {L"scared-time", L"30"}})});
    Strike(L"test_short_scare");
    Frames(2);
    EXPECT_EQ(Count(StateKind::kScared), 3);
    Frames(31);
    EXPECT_EQ(Count(StateKind::kIdle), 3);
    for (const Customer* guest : guests)
        EXPECT_EQ(guest->GetHeartCount(), hearts - 1);
}

TEST_F(DisasterTest, TheMonsterIsClickedOnlyWhenTheDisasterTakesClicks)
{
    PlaceGuests();
    StoreScript(L"test_gull_away", {Command(L"unmonster"), Command(L"persist")});
    StoreScript(L"test_gull",
                {Command(L"add", {{L"image", L"seagull"}, {L"x", L"500"}, {L"y", L"100"}, {L"id", L"gull"}}),
                 Command(L"monster", {{L"id", L"gull"}, {L"animation", L"test_gull_away"}}),
                 Command(L"persist")});
    // The gull's size, as its picture would give it (the test draws none).
    auto sized = [](Disaster* d)
    { d->monster->Resize(static_cast<int>(d->monster->x), static_cast<int>(d->monster->y), 60, 60); };
    Disaster* inert = Strike(L"test_gull", true);
    ASSERT_NE(inert->monster, nullptr);
    sized(inert);
    const int x = static_cast<int>(inert->monster->x) + 30, y = static_cast<int>(inert->monster->y) + 30;
    manager->MouseDown(x, y, 1);
    manager->MouseUp(x, y, 1);
    Frame();
    EXPECT_NE(inert->monster, nullptr) << "an inert disaster takes no click";
    // The level's own click works whatever the flag says.
    level->ClickDisasterAt(static_cast<float>(x), static_cast<float>(y));
    Frame();
    EXPECT_EQ(inert->monster, nullptr);
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorPressed);
    inert->RemoveSelf();
    Frame();

    Disaster* live = Strike(L"test_gull");
    ASSERT_NE(live->monster, nullptr);
    sized(live);
    manager->MouseDown(x, y, 1);
    manager->MouseUp(x, y, 1);
    Frame();
    EXPECT_EQ(live->monster, nullptr);
}

TEST_F(DisasterTest, AParalyzedGuestWaitsForTheMerchantAndAZombieLosesItsHearts)
{
    PlaceGuests();
    guests[0]->Paralyze(L"paralyzed");
    guests[1]->ParalyzeZombie(L"paralyzed");
    Frame();
    // Freezing (kind 11) until the figure says it is frozen: kind 10, which the merchant frees.
    EXPECT_EQ(guests[0]->GetStateCode(), StateKind::kParalyzing);
    ASSERT_TRUE(RunUntil([&] { return guests[0]->GetStateCode() == StateKind::kParalyzed; }, 100));
    ASSERT_TRUE(RunUntil([&] { return guests[1]->GetStateCode() == StateKind::kIdle; }, 10));
    EXPECT_EQ(guests[1]->FigureScript().rfind(L"customer_zombie_", 0), 0u) << "the zombie look";
    EXPECT_TRUE(guests[1]->IsZombie());
    EXPECT_TRUE(guests[1]->IsOutOfHearts());
    // A scare does not reach a frozen guest; the merchant's service does.
    guests[0]->Scare(10, L"scared");
    Frame();
    EXPECT_EQ(guests[0]->GetStateCode(), StateKind::kParalyzed);
    StationSpot* gate = guests[0]->GetSpot();
    std::unique_ptr<Action> serve = gate->station.MakeClickAction(gate, -1, -1);
    Merchant* merchant = GetCurrentMerchant();
    ASSERT_NE(merchant, nullptr);
    merchant->QueueAction(std::move(serve), false);
    Frames(3);
    EXPECT_EQ(guests[0]->GetStateCode(), StateKind::kBeingServed);
    Frames(101);
    EXPECT_EQ(guests[0]->GetStateCode(), StateKind::kIdle);
    EXPECT_EQ(merchant->ActionCount(), 0u);
}

TEST_F(DisasterTest, TheLightSwitchGoesOnAndOffOnceAndTheMerchantFlipsItOff)
{
    PlaceGuests();
    auto* lights = static_cast<BlackoutSwitchStation*>(level->FindStationByName(L"blackout_switch"));
    ASSERT_NE(lights, nullptr);
    const std::size_t children = level->children.size();
    level->TriggerBlackoutSwitch();
    level->TriggerBlackoutSwitch();
    EXPECT_TRUE(lights->active);
    EXPECT_EQ(level->children.size(), children + 1) << "one thumb on the switch";
    for (const Customer* guest : guests)
        EXPECT_TRUE(guest->InBlackout());
    // A guest arriving in the dark sees it at once.
    EXPECT_TRUE(PlaceGuest(L"surfer", Spot(L"lemonade", L"counter"))->InBlackout());
    // Hearts run down twice as fast in the dark.
    const int countdown = guests[0]->hearts->Countdown();
    Frame();
    EXPECT_EQ(guests[0]->hearts->Countdown(), countdown - 2);

    // The merchant walks to the switch and flips it: the lights come back, the thumb goes.
    StationSpot* lever = lights->spots.front();
    manager->MouseDown(static_cast<int>(lever->x), static_cast<int>(lever->y) - 20, 1);
    manager->MouseUp(static_cast<int>(lever->x), static_cast<int>(lever->y) - 20, 1);
    Merchant* merchant = GetCurrentMerchant();
    ASSERT_EQ(merchant->ActionCount(), 1u);
    for (int i = 0; i < 2000 && merchant->ActionCount() > 0; ++i)
        Frame();
    EXPECT_FALSE(lights->active);
    for (const Customer* guest : guests)
        EXPECT_FALSE(guest->InBlackout());
    Frame();
    EXPECT_EQ(level->children.size(), children + 1) << "the thumb went, the new guest stayed";
    lights->Deactivate(); // a second time changes nothing
    EXPECT_FALSE(lights->active);

    // With the lights on the switch is only a walk.
    manager->MouseDown(static_cast<int>(lever->x), static_cast<int>(lever->y) - 20, 1);
    manager->MouseUp(static_cast<int>(lever->x), static_cast<int>(lever->y) - 20, 1);
    for (int i = 0; i < 2000 && merchant->ActionCount() > 0; ++i)
        Frame();
    EXPECT_FALSE(lights->active);
    EXPECT_EQ(merchant->ActionCount(), 0u);
}
} // namespace
