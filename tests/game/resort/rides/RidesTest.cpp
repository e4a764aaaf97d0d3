// The rides on the demo content: the winter ski lift with its switch and the bottom of the run,
// and the summers surfboard, played with the pointer as a player plays them.
#include "game/resort/actions/StartSkiLift.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/rides/SkiEnd.h"
#include "game/resort/rides/SkiLift.h"
#include "game/resort/rides/Surfboard.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/game/resort/LiftLevel.h"
#include "tests/game/resort/PlayedLevelFixture.h"

#include "framework/app/Constants.h"
#include "framework/core/AnimationList.h"
#include "framework/core/AnimationStats.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
const std::vector<SpawnStep> kSkiing = {
    {L"spawn", L"station"}, {L"skilift", L"station"}, {L"register", L"station"}};
const std::vector<SpawnStep> kSurfing = {
    {L"spawn", L"station"}, {L"surfboards", L"station"}, {L"register", L"station"}};

class RidesTest : public sunny::test::PlayedLevelTest
{
  protected:
    // The demo's tuning values and scripts: the rides run as long as their scripts say.
    void SetUp() override
    {
        PlayedLevelTest::SetUp();
        Constants constants;
        AnimationStats animations(false);
    }
    void StartResort(const wchar_t* resort, int levelIndex = 0)
    {
        StartProfileResort(*player, resort);
        player->currentResort = resort;
        player->currentLevel = levelIndex;
        // The first level's tutorial counts as seen: only what the test does happens.
        player->tutorials.insert(std::wstring(L"play_tutorial_") + resort + L"1");
        MakeCurrentProfile(*player);
        StartLevel();
        ASSERT_NE(level->resortDef, nullptr);
    }
    // The level's own guests stay out; the test brings its own to the entrance.
    void StartWinterByHand()
    {
        ASSERT_GE(sunny::test::LiftLevelIndex(), 0);
        StartResort(L"winter", sunny::test::LiftLevelIndex());
        level->SetPaused(L"timer", true);
        lift = dynamic_cast<SkiLift*>(level->FindStationByName(L"skilift"));
        liftSwitch = dynamic_cast<SkiLiftSwitch*>(level->FindStationByName(L"liftswitch"));
        skiEnd = dynamic_cast<SkiEnd*>(level->FindStationByName(L"skirun"));
        ASSERT_NE(lift, nullptr);
        ASSERT_NE(liftSwitch, nullptr);
        ASSERT_NE(skiEnd, nullptr);
        ASSERT_EQ(lift->spots.size(), 2u);
        ASSERT_EQ(skiEnd->spots.size(), 2u);
    }
    Customer* NewGuest(const wchar_t* name, const std::vector<SpawnStep>& steps)
    {
        auto* guest = new Customer(level->resortDef->customers.at(name), name, steps);
        level->AddCustomer(guest);
        level->spawnStation->PlaceNewCustomer(guest);
        Frame();
        return guest;
    }
    // Drops the guest on a spot, as the pointer does: pressed on its figure, released over the
    // spot's middle.
    void DropOn(Customer* guest, const StationSpot* spot)
    {
        Drag(guest->x, guest->y - 40, static_cast<int>(spot->LevelX()) + spot->def.cX + spot->def.cWidth / 2,
             static_cast<int>(spot->LevelY()) + spot->def.cY + spot->def.cHeight / 2);
        Frame();
    }
    void ClickLever()
    {
        const StationSpot* lever = liftSwitch->spots.front();
        Click(static_cast<int>(lever->LevelX()), static_cast<int>(lever->LevelY()) - 20);
    }
    bool AtSkiEnd(const Customer* guest) const
    {
        return guest->GetSpot() != nullptr && &guest->GetSpot()->station == skiEnd;
    }

    SkiLift* lift = nullptr;
    SkiLiftSwitch* liftSwitch = nullptr;
    SkiEnd* skiEnd = nullptr;
};

TEST_F(RidesTest, TheLiftCarriesItsGuestsUpAndTheSkiEndBringsThemDownOneByOne)
{
    StartWinterByHand();
    Customer* skier = NewGuest(L"skier", kSkiing);
    Customer* boarder = NewGuest(L"snowboarder", kSkiing);
    EXPECT_EQ(liftSwitch->GetReadySign(), nullptr);
    DropOn(skier, lift->spots[0]);
    DropOn(boarder, lift->spots[1]);
    Frame();
    // Each guest pays the lift's value as it boards and waits without a bubble; the switch
    // shows that guests wait.
    EXPECT_EQ(skier->GetStateCode(), StateKind::kWaitingForLift);
    EXPECT_EQ(boarder->GetStateCode(), StateKind::kWaitingForLift);
    EXPECT_EQ(level->cash, 2 * lift->upgrade->value);
    EXPECT_EQ(skier->GetBubble(), nullptr);
    EXPECT_TRUE(skier->WantsRegister());
    ASSERT_NE(liftSwitch->GetReadySign(), nullptr);

    // The merchant walks to the switch and stays there for the switch's customer time.
    ClickLever();
    ASSERT_TRUE(RunUntil([&] { return !lift->IsReady(); }));
    EXPECT_EQ(liftSwitch->GetReadySign(), nullptr);
    EXPECT_TRUE(lift->spots[0]->disabled);
    ASSERT_NE(dynamic_cast<StartSkiLift*>(level->merchant->GetCurrentAction()), nullptr);
    int stayed = 0;
    while (level->merchant->GetCurrentAction() != nullptr && stayed < 1000)
    {
        Frame();
        ++stayed;
    }
    EXPECT_EQ(stayed, liftSwitch->upgrade->customerTime + 1);
    // The lift runs: a second start starts nothing and keeps the merchant no longer.
    EXPECT_EQ(liftSwitch->StartLifts(), 0);

    // Riding up, then down at the bottom of the run, "delay" frames apart.
    ASSERT_TRUE(RunUntil([&] { return skier->GetStateCode() == StateKind::kRidingLift; }, 5));
    EXPECT_EQ(boarder->GetStateCode(), StateKind::kRidingLift);
    ASSERT_TRUE(RunUntil([&] { return AtSkiEnd(skier) || AtSkiEnd(boarder); }));
    Customer* first = AtSkiEnd(skier) ? skier : boarder;
    Customer* second = first == skier ? boarder : skier;
    EXPECT_EQ(first->GetSpot(), skiEnd->spots[0]);
    EXPECT_FALSE(AtSkiEnd(second));
    int apart = 0;
    while (!AtSkiEnd(second) && apart < 1000)
    {
        Frame();
        ++apart;
    }
    EXPECT_EQ(apart, skiEnd->delay);
    EXPECT_EQ(second->GetSpot(), skiEnd->spots[1]);

    // Down, each waits with its next wish; the lift takes guests again once its ride is over.
    ASSERT_TRUE(RunUntil(
        [&] {
            return skier->GetStateCode() == StateKind::kIdle && boarder->GetStateCode() == StateKind::kIdle;
        }));
    EXPECT_TRUE(skier->WantsRegister());
    EXPECT_TRUE(skier->GetFigure()->visible);
    EXPECT_TRUE(skier->hearts->visible);
    EXPECT_FALSE(lift->spots[0]->HasCustomer());
    ASSERT_TRUE(RunUntil([&] { return lift->IsReady(); }));
    EXPECT_FALSE(lift->spots[0]->disabled);
    EXPECT_EQ(level->cash, 2 * lift->upgrade->value); // the ride itself earns nothing more
}

TEST_F(RidesTest, GuestsHandedToTheSkiEndComeDownOnceEachAndWaitForAFreeSpot)
{
    StartWinterByHand();
    Customer* guests[3] = {NewGuest(L"skier", kSkiing), NewGuest(L"snowboarder", kSkiing), nullptr};
    // The third comes straight from the lift (both entrance places are taken).
    guests[2] = new Customer(level->resortDef->customers.at(L"skier"), L"skier", kSkiing);
    level->AddCustomer(guests[2]);
    guests[2]->StartIdle();
    for (Customer* guest : guests)
        skiEnd->AddArrival(guest);
    skiEnd->AddArrival(guests[0]); // the lift's seat and the ride both hand the guest over
    EXPECT_EQ(skiEnd->Arrivals().size(), 3u);
    EXPECT_EQ(guests[0]->GetSpot(), nullptr); // taken off the entrance
    Frame();
    EXPECT_EQ(guests[0]->GetSpot(), skiEnd->spots[0]); // the first at once
    skiEnd->AddArrival(guests[0]);                     // down already: not taken again
    EXPECT_EQ(skiEnd->Arrivals().size(), 2u);
    for (int frame = 1; frame < skiEnd->delay; ++frame)
        Frame();
    EXPECT_EQ(guests[1]->GetSpot(), nullptr);
    Frame();
    EXPECT_EQ(guests[1]->GetSpot(), skiEnd->spots[1]);
    // Both spots taken: the third waits past its delay, and comes the frame after one frees.
    for (int frame = 0; frame < 2 * skiEnd->delay; ++frame)
        Frame();
    EXPECT_EQ(guests[2]->GetSpot(), nullptr);
    EXPECT_EQ(skiEnd->Arrivals().size(), 1u);
    guests[0]->MoveToSpot(nullptr);
    Frame();
    EXPECT_EQ(guests[2]->GetSpot(), skiEnd->spots[0]);
    EXPECT_TRUE(skiEnd->Arrivals().empty());
    ASSERT_TRUE(RunUntil([&] { return guests[2]->GetStateCode() == StateKind::kIdle; }));
    EXPECT_TRUE(guests[2]->GetFigure()->visible);
}

TEST_F(RidesTest, AGuestTakenAwayWhileRidingNeverComesDown)
{
    StartWinterByHand();
    Customer* skier = NewGuest(L"skier", kSkiing);
    DropOn(skier, lift->spots[0]);
    ClickLever();
    ASSERT_TRUE(RunUntil([&] { return skier->GetStateCode() == StateKind::kRidingLift; }));
    skier->RemoveSelf(); // its ride goes with it
    for (int frame = 0; frame < 3 * skiEnd->delay; ++frame)
        Frame();
    EXPECT_TRUE(skiEnd->Arrivals().empty());
    EXPECT_FALSE(skiEnd->spots[0]->HasCustomer());
    EXPECT_FALSE(lift->spots[0]->HasCustomer());
}

// Guests left on the lift's seats wait for it while they have hearts; with none left, once the
// day is over, they leave their seats, the switch's sign goes and the day is judged.
TEST_F(RidesTest, GuestsLeftOnTheLiftSeatsLeaveOnceTheDayIsOverAndTheDayIsJudged)
{
    StartWinterByHand();
    Customer* skier = NewGuest(L"skier", kSkiing);
    Customer* boarder = NewGuest(L"snowboarder", kSkiing);
    DropOn(skier, lift->spots[0]);
    DropOn(boarder, lift->spots[1]);
    ASSERT_EQ(skier->GetStateCode(), StateKind::kWaitingForLift);
    ASSERT_EQ(boarder->GetStateCode(), StateKind::kWaitingForLift);
    ASSERT_NE(liftSwitch->GetReadySign(), nullptr);
    for (Customer* guest : {skier, boarder})
        while (guest->GetHeartCount() > 0)
            guest->hearts->LoseHeart(false);
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    EXPECT_EQ(lift->spots[0]->GetCustomer(), skier) << "during the day it waits for the lift";
    EXPECT_EQ(lift->spots[1]->GetCustomer(), boarder);

    level->clock = level->GetLevelDef()->length;
    level->SetPaused(L"timer", false);
    ASSERT_TRUE(RunUntil([&] { return level->HasFinished(); }));
    EXPECT_EQ(level->lostCustomers, 2);
    EXPECT_TRUE(level->customers.empty());
    for (const StationSpot* seat : lift->spots)
    {
        EXPECT_FALSE(seat->HasCustomer());
        EXPECT_FALSE(seat->disabled);
    }
    EXPECT_EQ(liftSwitch->GetReadySign(), nullptr) << "no one waits for the lift";
    EXPECT_TRUE(lift->IsReady());
    ASSERT_EQ(screens.completed.size(), 1u);
    EXPECT_EQ(screens.completed.front().result, LevelResult::kNotReached);
    EXPECT_EQ(screens.completed.front().lostCustomers, 2);
}

TEST_F(RidesTest, ALiftWorthNothingEarnsNothingAndALiftWithoutASkiEndBringsItsGuestsBack)
{
    // The game data is read anew for every test.
    const_cast<StationDef*>(FindStationDef(ResortTable.at(L"winter"), L"skilift"))->upgrades[0].value = 0;
    StartWinterByHand();
    skiEnd->RemoveSelf(); // a resort without a bottom of the run
    std::erase(level->stations, skiEnd);
    Frame();
    Customer* skier = NewGuest(L"skier", kSkiing);
    DropOn(skier, lift->spots[0]);
    EXPECT_EQ(skier->GetStateCode(), StateKind::kWaitingForLift);
    EXPECT_EQ(level->cash, 0);
    ClickLever();
    ASSERT_TRUE(RunUntil([&] { return skier->GetStateCode() == StateKind::kRidingLift; }));
    ASSERT_TRUE(RunUntil([&] { return skier->GetStateCode() == StateKind::kIdle; }));
    EXPECT_EQ(skier->GetSpot(), lift->spots[0]);
    EXPECT_TRUE(skier->GetFigure()->visible);
}

TEST_F(RidesTest, AGuestSurfsOnTheBoardAndStepsOffWithItsNextWish)
{
    StartResort(L"summers", 1); // the surfer's level
    level->SetPaused(L"timer", true);
    auto* board = dynamic_cast<SurfboardSpot*>(level->FindStationByName(L"surfboards")->spots.front());
    ASSERT_NE(board, nullptr);
    Customer* surfer = NewGuest(L"surfer", kSurfing);
    // Held over the free board, the guest sees the board of the station's level under it.
    const int bx = static_cast<int>(board->LevelX()), by = static_cast<int>(board->LevelY()) - 40;
    manager->MouseDown(static_cast<int>(surfer->x), static_cast<int>(surfer->y) - 40, 1);
    Frame();
    manager->MouseDrag(bx, by);
    Frame();
    Frame();
    ASSERT_NE(board->GetBoard(), nullptr);
    EXPECT_EQ(*board->GetBoard()->FindVariable(L"image"), L"summers_surfboard_lvl0");
    manager->MouseUp(bx, by, 1);
    Frame();
    Frame();
    EXPECT_EQ(board->GetBoard(), nullptr);
    EXPECT_EQ(surfer->GetStateCode(), StateKind::kSurfing);
    EXPECT_EQ(board->GetCustomer(), surfer);
    ASSERT_TRUE(RunUntil([&] { return surfer->GetStateCode() == StateKind::kIdle; }));
    EXPECT_TRUE(surfer->WantsRegister());
    EXPECT_EQ(board->GetCustomer(), surfer); // it stands there until it is taken away
    EXPECT_EQ(board->GetBoard(), nullptr);
    EXPECT_FALSE(board->HasAttachedCustomer());
}

TEST_F(RidesTest, ASurfboardThatDefinesNoSpotHasNone)
{
    StartResort(L"summers", 1);
    StationDef bare = *FindStationDef(*level->resortDef, L"surfboards");
    bare.name = L"bare";
    bare.spots.clear();
    Station* station = Resort::CreateStation(bare);
    level->AddWidget(station);
    Frame();
    EXPECT_TRUE(station->spots.empty());
    EXPECT_TRUE(std::any_of(log.begin(), log.end(),
                            [](const std::wstring& line)
                            { return line.find(L"bare") != std::wstring::npos; }));
}

TEST_F(RidesTest, TheWinterLiftLevelIsPlayedThroughTheLiftToItsEnd)
{
    ASSERT_GE(sunny::test::LiftLevelIndex(), 0);
    StartResort(L"winter", sunny::test::LiftLevelIndex());
    lift = dynamic_cast<SkiLift*>(level->FindStationByName(L"skilift"));
    liftSwitch = dynamic_cast<SkiLiftSwitch*>(level->FindStationByName(L"liftswitch"));
    skiEnd = dynamic_cast<SkiEnd*>(level->FindStationByName(L"skirun"));
    const LevelDef& def = *level->GetLevelDef();
    ASSERT_TRUE(RunUntil([&] { return level->customers.size() == def.spawns.size(); }));
    std::vector<Customer*> guests(level->customers.begin(), level->customers.end());
    for (std::size_t i = 0; i < guests.size(); ++i)
        DropOn(guests[i], lift->spots[i]);
    ClickLever();
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return std::all_of(guests.begin(), guests.end(),
                               [&](Customer* g)
                               {
                                   return AtSkiEnd(g) && g->GetStateCode() == StateKind::kIdle &&
                                          g->GetBubble() != nullptr; // picked up by its wish
                               });
        }));
    const StationSpot* till = level->FindStationByName(L"register")->FindSpots(L"till").front();
    for (Customer* guest : guests)
    {
        DropOn(guest, till);
        ASSERT_EQ(guest->GetStateCode(), StateKind::kAtRegister);
    }
    Click(static_cast<int>(till->LevelX()), static_cast<int>(till->LevelY()) - 40);
    ASSERT_TRUE(RunUntil([&] { return level->customers.empty(); }));
    EXPECT_EQ(level->servedCustomers, 2);
    EXPECT_GE(level->cash + level->tips, def.goal);
    ASSERT_TRUE(RunUntil([&] { return level->HasFinished(); }));
    ASSERT_EQ(screens.completed.size(), 1u);
    EXPECT_NE(screens.completed.front().result, LevelResult::kNotReached);
}
} // namespace
