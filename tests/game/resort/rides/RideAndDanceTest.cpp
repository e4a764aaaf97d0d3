/*
 * Tests DanceFloor wait times and its DJ switch, and the loading and unloading cycle of
 * OffLoadingStation rides, both linked and unlinked. Stations are built from definitions made by
 * MakeSpot and MakeStation and added to the level through Build. ActiveLooks counts the switch's
 * active animations. OffloadingTest.Ride wires a ride's seats, landing and dock together through
 * metadata commands, and the ride tests then drive the rides with StationEvent calls and frames,
 * checking each state they pass through.
 */
#include "game/resort/actions/MultiSwitchAction.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/rides/OffLoadingStation.h"
#include "game/resort/stations/DanceFloor.h"
#include "game/resort/stations/MultiActionStationSwitch.h"
#include "tests/game/resort/LevelEventsFixture.h"

#include <gtest/gtest.h>

namespace
{
using sunny::test::LevelEventsTest;

SpotDef MakeSpot(const std::wstring& name, const std::wstring& type, int x)
{
    SpotDef spot;
    spot.name = name;
    spot.type = type;
    spot.x = x;
    spot.y = 300;
    spot.cX = -20;
    spot.cY = -60;
    spot.cWidth = 40;
    spot.cHeight = 70;
    spot.customerPositions = {L"stand"};
    return spot;
}

// A station definition of a type with the named spots (listed for the upgrade) and metadata.
StationDef MakeStation(const std::wstring& name, const std::wstring& type,
                       const std::vector<std::wstring>& spots, std::vector<ConditionalElement> metadata)
{
    StationDef def;
    def.name = name;
    def.type = type;
    StationUpgradeDef upgrade;
    // Spots are placed 60 apart from x 160: 160, 220, 280. Each is also listed as an upgrade spot
    // so the upgrade enables it.
    upgrade.customerTime = 50;
    int x = 100;
    for (const std::wstring& spot : spots)
    {
        def.spots[spot] = MakeSpot(spot, type, x += 60);
        upgrade.upgradeSpots.push_back(spot);
    }
    upgrade.metadata = std::move(metadata);
    def.upgrades.push_back(upgrade);
    return def;
}

class RideAndDanceTest : public LevelEventsTest
{
  protected:
    // Keeps each definition in a deque, whose push_back leaves earlier elements in place, so every
    // definition built stays at a fixed address while the test runs. The station is added both to
    // the level's station list and as a widget.
    template <typename T> T* Build(const StationDef& def)
    {
        defs.push_back(def);
        auto* station = new T(defs.back());
        level->stations.push_back(station);
        level->AddWidget(station);
        return station;
    }
    std::deque<StationDef> defs;
    // How many times the switch shows its active look.
    static int ActiveLooks(const MultiActionStationSwitch& lever)
    {
        int shown = 0;
        for (const Widget* child : lever.children)
            if (const auto* look = dynamic_cast<const AnimationWidget*>(child);
                look != nullptr && look->script != nullptr && look->script->name == lever.activeAnimation)
                ++shown;
        return shown;
    }
};

struct WaitCase
{
    // The first table entry is keyed "value", the later ones "value1", "value2" and so on.
    std::vector<std::wstring> values; // "value", "value1", ...
    const wchar_t* collision;         // the queue-collision spot, or null
    std::vector<int> expected;        // per spot a, b, c
    int notOnFloor;
};

TEST_F(RideAndDanceTest, TheFloorsWaitTimesFollowItsSpotsAndFallBack)
{
    // With no values every spot waits 100. A spot not on the floor gets the first value. With
    // collision at "a", spot b uses index 0 (10) and spot c index 1 (20). With collision at "b",
    // spot c uses index 1 (20).
    const WaitCase cases[] = {
        {{}, nullptr, {100, 100, 100}, 100},
        {{L"10", L"20", L"30"}, nullptr, {10, 20, 30}, 10},
        // A short table: the last value for the spots beyond it.
        {{L"10", L"20"}, nullptr, {10, 20, 20}, 10},
        // Past the queue-collision spot the index is one less.
        {{L"10", L"20", L"30"}, L"b", {10, 20, 20}, 10},
        {{L"10", L"20", L"30"}, L"a", {10, 10, 20}, 10},
    };
    int n = 0;
    for (const WaitCase& c : cases)
    {
        SCOPED_TRACE(n);
        std::map<std::wstring, std::wstring> values;
        for (std::size_t i = 0; i < c.values.size(); ++i)
            values[i == 0 ? std::wstring(L"value") : L"value" + std::to_wstring(i)] = c.values[i];
        std::vector<ConditionalElement> metadata = {Command(L"wait-time-between-actions", values)};
        if (c.collision != nullptr)
            metadata.push_back(Command(L"queue-collision", {{L"name", c.collision}}));
        auto* floor = Build<DanceFloor>(
            MakeStation(L"floor" + std::to_wstring(n++), L"dancefloor", {L"a", L"b", L"c"}, metadata));
        ASSERT_EQ(floor->spots.size(), 3u);
        for (std::size_t i = 0; i < 3; ++i)
            EXPECT_EQ(floor->GetWaitTime(floor->spots[i]), c.expected[i]) << i;
        EXPECT_EQ(floor->GetWaitTime(Spot(L"arrivals", L"gate")), c.notOnFloor);
        if (c.collision != nullptr)
        {
            // Only the queue-collision spot takes guests.
            for (StationSpot* spot : floor->spots)
                EXPECT_EQ(spot->disabled != 0, spot->def.name != c.collision);
        }
    }
}

TEST_F(RideAndDanceTest, TheSwitchGathersEveryWaitingDancerAndStartsThemTogether)
{
    auto* floor = static_cast<DanceFloor*>(level->FindStationByName(L"dancefloor"));
    auto* dj = static_cast<MultiActionStationSwitch*>(level->FindStationByName(L"dj"));
    ASSERT_NE(floor, nullptr);
    ASSERT_NE(dj, nullptr);
    EXPECT_EQ(dj->actionType, L"dancefloor");
    // With nobody waiting for a dance the switch is a walk.
    Merchant* merchant = GetCurrentMerchant();
    // With nobody waiting, the switch's click action is not a MultiSwitchAction.
    EXPECT_EQ(dynamic_cast<MultiSwitchAction*>(dj->MakeClickAction(dj->spots.front(), -1, -1).get()),
              nullptr);
    Frame();
    EXPECT_EQ(ActiveLooks(*dj), 0);

    std::vector<Customer*> dancers;
    for (StationSpot* spot : floor->spots)
    {
        steps.push_back(
            {{L"dancefloor", L"station"}, {L"dancefloor", L"service"}, {L"register", L"station"}});
        auto* guest = new Customer(GetCustomerDef(*level->resortDef, L"tourist"), L"tourist", steps.back());
        level->AddCustomer(guest);
        guest->PlaceAtNextStepOf(spot);
        // Clearing the bubble delay lets each dancer show its wish at once.
        guest->bubbleDelay = 0;
        dancers.push_back(guest);
    }
    EXPECT_EQ(dj->FindTarget(), floor);
    // Guests wait for its dance: the switch looks active, once.
    Frame();
    Frame();
    EXPECT_EQ(ActiveLooks(*dj), 1);
    // A click on a dancer sends the merchant to the switch.
    std::unique_ptr<Action> action = floor->MakeClickAction(floor->spots.front(), -1, -1);
    auto* flip = dynamic_cast<MultiSwitchAction*>(action.get());
    ASSERT_NE(flip, nullptr);
    EXPECT_EQ(flip->GetSpot(), dj->spots.front());
    merchant->QueueAction(std::move(action), false);
    int dancing = 0;
    // Runs up to 900 frames, until the queue is empty and three dancers have been seen. It keeps
    // the highest number of guests dancing at the same frame.
    for (int i = 0; i < 900 && (merchant->ActionCount() > 0 || dancing < 3); ++i)
    {
        Frame();
        int now = 0;
        for (const Customer* guest : dancers)
            now += guest->GetStateCode() == StateKind::kDancing ? 1 : 0;
        dancing = std::max(dancing, now);
    }
    EXPECT_EQ(merchant->ActionCount(), 0u);
    EXPECT_EQ(dancing, 3) << "all three at once";
    EXPECT_EQ(ActiveLooks(*dj), 0);
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return std::all_of(dancers.begin(), dancers.end(),
                               [](const Customer* guest)
                               { return guest->GetStateCode() == StateKind::kIdle; });
        }));
    for (std::size_t i = 0; i < dancers.size(); ++i)
    {
        // After the dance: the floor's wait (120, 160, 200), then the next wish.
        EXPECT_EQ(dancers[i]->GetStateCode(), StateKind::kIdle);
        EXPECT_TRUE(dancers[i]->WantsRegister());
        // Each later dancer waits longer, and each delay stays above 100 + 40 times its index.
        EXPECT_GT(dancers[i]->bubbleDelay, 100 + 40 * static_cast<int>(i));
    }
}

class OffloadingTest : public RideAndDanceTest
{
  protected:
    OffLoadingStation* Ride(const std::wstring& name, const wchar_t* link)
    {
        // The two seats are the loading points, the landing is the only unloading point, and the
        // dock is the station collision spot.
        std::vector<ConditionalElement> metadata = {
            Command(L"loading-points", {{L"spot", name + L"_seat1"}, {L"spot1", name + L"_seat2"}}),
            Command(L"unloading-points", {{L"spot", name + L"_landing"}}),
            Command(L"station-collision", {{L"name", name + L"_dock"}}),
        };
        if (link != nullptr)
            metadata.push_back(Command(L"follow-other-station", {{L"follow", link}}));
        StationDef def =
            MakeStation(name, L"rollercoaster", {name + L"_seat1", name + L"_seat2", name + L"_landing"}, {});
        def.spots[name + L"_dock"] = MakeSpot(name + L"_dock", L"rollercoaster", 0);
        def.upgrades.front().upgradeSpots.clear();
        def.upgrades.front().metadata = metadata;
        return Build<OffLoadingStation>(def);
    }
};

TEST_F(OffloadingTest, LinkedRidesLeaveTogetherAndComeBackOnceEveryoneHasGotOff)
{
    // The follow values "false" and "true" decide which ride leads and which one follows.
    OffLoadingStation* lead = Ride(L"red", L"false");
    OffLoadingStation* follower = Ride(L"blue", L"true");
    Frame();
    ASSERT_TRUE(lead->IsLinked());
    ASSERT_TRUE(follower->IsLinked());
    ASSERT_NE(lead->collisionSpot, nullptr);
    // The loading area hands a guest the first free seat; the seats themselves take no drop.
    EXPECT_TRUE(lead->LoadingPoints()[0]->disabled);
    EXPECT_EQ(lead->collisionSpot->SpotToUse(), lead->LoadingPoints()[0]);
    Customer* rider = PlaceGuest(L"tourist", lead->LoadingPoints()[0]);
    EXPECT_EQ(lead->collisionSpot->SpotToUse(), lead->LoadingPoints()[1]);
    Customer* second = PlaceGuest(L"surfer", lead->LoadingPoints()[1]);
    EXPECT_EQ(lead->collisionSpot->SpotToUse(), nullptr) << "the ride is full";
    Frames(2);
    // A seated rider waits in the no-input state until the ride starts.
    EXPECT_EQ(rider->GetStateCode(), StateKind::kNoInput);
    // Outside the unloading the ride makes no action.
    EXPECT_EQ(lead->MakeClickAction(lead->LoadingPoints()[0], -1, -1), nullptr);

    std::vector<int> leadStates{lead->GetState()}, followerStates{follower->GetState()};
    // Adds a state only when it changes, so the lists show each state passed through once.
    auto record = [&]
    {
        if (leadStates.back() != lead->GetState())
            leadStates.push_back(lead->GetState());
        if (followerStates.back() != follower->GetState())
            followerStates.push_back(follower->GetState());
    };
    lead->StartStationFunc().Call();
    // Only the lead ride is started. The follower takes up the same states in the same frame.
    Frame(); // the follower leaves with it
    record();
    Frames(2);
    EXPECT_EQ(rider->GetStateCode(), StateKind::kPaused);
    for (OffLoadingStation* ride : {lead, follower})
        ride->StationEvent(L"waiting-to-move-to-unload");
    record();
    for (OffLoadingStation* ride : {lead, follower})
        ride->StationEvent(L"at-unload");
    record();
    // One landing for two guests: the first takes it, the second stays on its seat.
    EXPECT_EQ(rider->GetSpot(), lead->UnloadingPoints()[0]);
    // The only landing goes to the first rider. The second stays in its seat.
    EXPECT_EQ(second->GetSpot(), lead->LoadingPoints()[1]);
    Frames(3);
    EXPECT_EQ(rider->GetStateCode(), StateKind::kIdle);
    EXPECT_TRUE(rider->WantsRegister());
    // Both wait at the dock while anyone is still aboard either of them.
    rider->MoveToSpot(nullptr);
    Frames(2);
    record();
    // With one rider gone, the second still aboard keeps the rides in the unloading state.
    EXPECT_EQ(lead->GetState(), OffLoadingStation::kUnloading);
    second->MoveToSpot(nullptr);
    Frame();
    record();
    for (OffLoadingStation* ride : {lead, follower})
        ride->StationEvent(L"at-load");
    record();
    // Both rides pass through states 0 to 4 together and end back at 0.
    EXPECT_EQ(leadStates, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    EXPECT_EQ(followerStates, (std::vector<int>{0, 1, 2, 3, 4, 0}));
    // Back at loading the area takes guests again.
    EXPECT_FALSE(lead->collisionSpot->disabled);
    EXPECT_EQ(lead->collisionSpot->SpotToUse(), lead->LoadingPoints()[0]);
}

TEST_F(OffloadingTest, AnUnlinkedRideWaitsOnItsWayWhileAnotherUnloads)
{
    OffLoadingStation* first = Ride(L"red", nullptr);
    OffLoadingStation* second = Ride(L"blue", nullptr);
    Frame();
    PlaceGuest(L"tourist", first->LoadingPoints()[0]);
    PlaceGuest(L"surfer", second->LoadingPoints()[0]);
    Frames(2);
    first->StartStationFunc().Call();
    first->StationEvent(L"waiting-to-move-to-unload");
    first->StationEvent(L"at-unload");
    ASSERT_EQ(first->GetState(), OffLoadingStation::kUnloading);
    Frame();
    // Another ride's unloading does not start this one. It stays in loading until it is started
    // itself.
    EXPECT_EQ(second->GetState(), OffLoadingStation::kLoading) << "unlinked rides leave one by one";
    second->StartStationFunc().Call();
    second->StationEvent(L"waiting-to-move-to-unload");
    // The dock is busy, so the second ride waits on its way in the moving-from-loading state.
    EXPECT_TRUE(second->waitingForDock);
    EXPECT_EQ(second->GetState(), OffLoadingStation::kMovingFromLoading);
    // The first one's guest gets off, it leaves the dock, and the second one moves on.
    first->UnloadingPoints()[0]->GetCustomer()->MoveToSpot(nullptr);
    Frame();
    EXPECT_EQ(first->GetState(), OffLoadingStation::kMovingFromUnloading);
    // The first ride leaves the dock on one frame, and on the next frame the waiting ride moves
    // toward unloading.
    Frame();
    EXPECT_FALSE(second->waitingForDock);
    EXPECT_EQ(second->GetState(), OffLoadingStation::kMovingToUnloading);
}
} // namespace
