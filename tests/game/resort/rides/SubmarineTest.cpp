#include "game/resort/rides/Submarine.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "tests/game/resort/WinterFixture.h"

#include "framework/app/Constants.h"
#include "framework/core/AnimationList.h"
#include "framework/core/AnimationStats.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace
{
// Winter with its submarine bought: a line of two places, the hatch, two seats (the second a
// window seat at the first level) and the switch.
class SubmarineTest : public sunny::test::WinterLevelTest
{
  protected:
    void BeforeLevel() override
    {
        // The submarine's scripts: the lid, the dive and the hatch.
        Constants constants;
        AnimationStats animations(false);
        ResortProgress& progress = GetResortProgress(*profile, L"winter");
        SetStationLevel(progress, L"submarine", 0);
        SetStationLevel(progress, L"submarine_switch", 0);
    }
    void SetUp() override
    {
        WinterLevelTest::SetUp();
        submarine = dynamic_cast<Submarine*>(Find(L"submarine"));
        ASSERT_NE(submarine, nullptr);
        ASSERT_NE(submarine->GetHatch(), nullptr);
        ASSERT_EQ(submarine->Line().size(), 2u);
        ASSERT_EQ(submarine->Seats().size(), 2u);
    }
    Customer* Diver() { return NewGuest(L"skier", {{L"submarine", L"station"}}); }
    // A guest dropped on the line steps onto the hatch; a click there seats it.
    void Board(Customer* guest)
    {
        Drag(guest, 810, 720);
        ASSERT_EQ(guest->GetSpot(), submarine->GetHatch());
        ASSERT_TRUE(RunUntil([&] { return !guest->HasPendingRequest(); }));
        EXPECT_EQ(guest->GetStateCode(), StateKind::kNoInput);
        Click(890, 525); // on the guest on the hatch
        ASSERT_NE(guest->GetSpot(), submarine->GetHatch());
        ASSERT_TRUE(RunUntil([&] { return !guest->HasPendingRequest(); }));
        EXPECT_EQ(guest->GetStateCode(), StateKind::kNoInput);
        EXPECT_FALSE(submarine->GetHatch()->HasCustomer());
        EXPECT_TRUE(submarine->HasReadySign());
    }
    // The merchant flips the switch; the submarine closes its lid, dives and comes back up.
    void Dive(Customer* passenger)
    {
        Click(710, 610);
        ASSERT_TRUE(RunUntil([&] { return submarine->IsLidClosed(); }));
        EXPECT_FALSE(submarine->HasReadySign());
        AnimationWidget* figure = passenger->GetFigure();
        ASSERT_NE(figure, nullptr);
        const float seatedX = figure->x, seatedY = figure->y;
        // Under water the passenger's figure and hearts are out of sight and its own script on
        // the submarine moves the figure, lent as "customer".
        ASSERT_TRUE(RunUntil([&] { return passenger->GetStateCode() == StateKind::kPaused; }));
        ASSERT_EQ(passenger->GetFigure(), figure);
        ASSERT_NE(passenger->GetFigurePicture(), nullptr);
        EXPECT_EQ(passenger->GetFigurePicture()->opacity, 0.0f);
        EXPECT_FALSE(passenger->hearts->visible);
        EXPECT_EQ(ScriptsHolding(figure), 1);
        EXPECT_FALSE(submarine->IsReady());
        ASSERT_TRUE(RunUntil([&] { return figure->y > seatedY; }));
        // Surfaced: seen again where it sat, before it steps off.
        ASSERT_TRUE(RunUntil([&] { return passenger->GetFigurePicture()->opacity == 1.0f; }));
        EXPECT_TRUE(submarine->IsLidClosed());
        EXPECT_EQ(ScriptsHolding(figure), 0);
        EXPECT_TRUE(passenger->hearts->visible);
        EXPECT_EQ(figure->x, seatedX);
        EXPECT_EQ(figure->y, seatedY);
        ASSERT_TRUE(RunUntil([&] { return !submarine->IsLidClosed(); }));
        ASSERT_TRUE(RunUntil([&] { return !passenger->HasPendingRequest(); }));
        EXPECT_EQ(passenger->GetStateCode(), StateKind::kIdle);
        EXPECT_EQ(passenger->CurrentStep()->name, L"register");
        EXPECT_TRUE(submarine->IsReady());
    }

    // The submarine's scripts that hold the figure as their "customer".
    int ScriptsHolding(const AnimationWidget* figure) const
    {
        int holding = 0;
        for (Widget* child : submarine->children)
            if (auto* script = dynamic_cast<AnimationWidget*>(child))
                if (auto lent = script->namedWidgets.find(L"customer");
                    lent != script->namedWidgets.end() && lent->second == figure)
                    ++holding;
        return holding;
    }

    Submarine* submarine = nullptr;
};

TEST_F(SubmarineTest, GuestsDiveAndComeBackWithTheirNextWishDiveAfterDive)
{
    // Clicking the switch while nothing is ready only walks the merchant there.
    Click(710, 610);
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    EXPECT_FALSE(submarine->IsLidClosed());

    Customer* first = Diver();
    Board(first);
    EXPECT_EQ(first->GetSpot(), submarine->Seats()[0]);
    Dive(first);
    Drag(first, 440, 280); // on to the register
    EXPECT_NE(first->GetSpot(), submarine->Seats()[0]);

    // The lid opens again after a dive: the next guest dives too.
    Customer* second = Diver();
    Board(second);
    Dive(second);
}

// Divers seated or on the hatch wait for the dive while they have hearts; with none left, once the
// day is over, they leave, and the submarine frees the hatch and the seat as on any leaving: the
// next diver boards and dives.
TEST_F(SubmarineTest, DiversWithNoHeartLeftLeaveTheirSeatAndTheHatchOnceTheDayIsOver)
{
    Customer* seated = Diver();
    Board(seated);
    Customer* onHatch = Diver();
    Drag(onHatch, 810, 720);
    ASSERT_EQ(onHatch->GetSpot(), submarine->GetHatch());
    Customer* next = Diver(); // keeps its hearts: the level goes on
    for (Customer* guest : {seated, onHatch})
        while (guest->GetHeartCount() > 0)
            guest->hearts->LoseHeart(false);
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    EXPECT_EQ(submarine->Seats()[0]->GetCustomer(), seated) << "during the day it waits for the dive";
    EXPECT_EQ(submarine->GetHatch()->GetCustomer(), onHatch);

    level->clock = level->GetLevelDef()->length;
    level->SetPaused(L"timer", false);
    const auto present = [&](const Customer* guest)
    { return std::find(level->customers.begin(), level->customers.end(), guest) != level->customers.end(); };
    ASSERT_TRUE(RunUntil([&] { return !present(seated) && !present(onHatch); }));
    Frame();
    EXPECT_EQ(level->lostCustomers, 2);
    EXPECT_FALSE(submarine->Seats()[0]->HasCustomer());
    EXPECT_FALSE(submarine->GetHatch()->HasCustomer());
    EXPECT_FALSE(submarine->GetHatch()->visible);
    for (const StationSpot* place : submarine->Line())
        EXPECT_FALSE(place->disabled) << "the line takes guests again";
    EXPECT_FALSE(submarine->HasReadySign()) << "no one to take down";

    Board(next);
    Dive(next);
}

TEST_F(SubmarineTest, TheWindowSeatIsWorthTheSecondRecordWhenThereIsOne)
{
    StationSpot* aisle = submarine->Seats()[0];
    StationSpot* window = submarine->Seats()[1];
    EXPECT_FALSE(submarine->IsWindowSeat(aisle));
    EXPECT_TRUE(submarine->IsWindowSeat(window));
    EXPECT_EQ(submarine->SeatValue(aisle), 25);
    EXPECT_EQ(submarine->SeatValue(window), 40);

    // A submarine with a single record values every seat at it.
    StationDef oneLevel = submarine->def;
    oneLevel.upgrades.resize(1);
    auto* small = new Submarine(oneLevel);
    level->AddWidget(small);
    Frame();
    ASSERT_EQ(small->Seats().size(), 2u);
    EXPECT_TRUE(small->IsWindowSeat(small->Seats()[1]));
    EXPECT_EQ(small->SeatValue(small->Seats()[1]), 25);
    small->RemoveSelf();
    Frame();
}

TEST_F(SubmarineTest, TheSecondSubmarineTakesOverTheWindowSeatsOfTheOthersAndClearsThem)
{
    // The deep-sea submarine, won while the level is on: its own window seat is seat1.
    const StationDef* secondDef = FindStationDef(*level->resortDef, L"submarine_2");
    ASSERT_NE(secondDef, nullptr);
    ASSERT_EQ(secondDef->upgrades.front().upgradeSpots, std::vector<std::wstring>{L"seat1"});
    SetStationLevel(GetResortProgress(*profile, L"winter"), L"submarine_2", 0);
    auto* second = new Submarine(*secondDef);
    level->AddWidget(second);
    Frame();

    // Its own window seat and the first submarine's make both its seats window seats.
    ASSERT_EQ(second->Seats().size(), 2u);
    EXPECT_TRUE(second->IsWindowSeat(second->Seats()[0]));
    EXPECT_TRUE(second->IsWindowSeat(second->Seats()[1]));
    EXPECT_FALSE(second->IsCleared());
    EXPECT_NE(second->GetHatch(), nullptr);

    // The first one is gone from play: no hatch, every spot hidden and taking nothing.
    EXPECT_TRUE(submarine->IsCleared());
    EXPECT_EQ(submarine->GetHatch(), nullptr);
    for (StationSpot* spot : submarine->spots)
    {
        EXPECT_FALSE(spot->visible) << spot->def.name;
        EXPECT_FALSE(spot->IsPointVisible(0, -20)) << spot->def.name; // takes no drop
    }
    second->RemoveSelf();
    Frame();
}
} // namespace
