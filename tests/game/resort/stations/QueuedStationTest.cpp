#include "game/resort/stations/QueuedStation.h"
#include "game/resort/people/Customer.h"
#include "tests/game/resort/WinterFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
// Winter's hot tub line: three places in front of the hot tub.
class QueuedStationTest : public sunny::test::WinterLevelTest
{
  protected:
    void SetUp() override
    {
        WinterLevelTest::SetUp();
        line = dynamic_cast<QueuedStation*>(Find(L"tubline"));
        ASSERT_NE(line, nullptr);
        ASSERT_EQ(line->Line().size(), 3u);
    }
    Customer* Bather()
    {
        return NewGuest(L"skier",
                        {{L"tubline", L"station"}, {L"hottub", L"station"}, {L"hottub", L"service"}});
    }
    // The drop point of a place of the line.
    static int PlaceX(int index) { return 750 + 90 * index; }
    StationSpot* Place(int index) const { return line->Line()[static_cast<std::size_t>(index)]; }

    QueuedStation* line = nullptr;
};

TEST_F(QueuedStationTest, GuestsQueueUpTheFirstShowsItsNextWishAndTheLineMovesOnWhenItLeaves)
{
    Customer* first = Bather();
    Drag(first, PlaceX(2), 190); // dropped on the last place, it takes the first free one
    ASSERT_EQ(first->GetSpot(), Place(0));
    ASSERT_TRUE(RunUntil([&] { return !first->HasPendingRequest(); }));
    EXPECT_EQ(first->GetStateCode(), StateKind::kIdle); // first in line: it shows its wish
    EXPECT_EQ(first->CurrentStep()->name, L"hottub");

    Customer* second = Bather();
    Drag(second, PlaceX(0), 190); // the first place is taken: the next free one
    ASSERT_EQ(second->GetSpot(), Place(1));
    ASSERT_TRUE(RunUntil([&] { return !second->HasPendingRequest(); }));
    EXPECT_EQ(second->GetStateCode(), StateKind::kNoInput);
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    EXPECT_EQ(second->GetBubble(), nullptr);                          // no wish while it waits
    EXPECT_LT(second->hearts->Countdown(), second->def.patienceTime); // but its patience runs
    EXPECT_NE(first->GetBubble(), nullptr);

    // A press on a guest in the line does nothing.
    manager->MouseDown(static_cast<int>(second->x), static_cast<int>(second->y) - 40, 1);
    Frame();
    manager->MouseUp(static_cast<int>(second->x), static_cast<int>(second->y) - 40, 1);
    Frame();
    EXPECT_EQ(second->GetStateCode(), StateKind::kNoInput);

    Customer* third = Bather();
    Drag(third, PlaceX(1), 190);
    ASSERT_EQ(third->GetSpot(), Place(2));
    // The full line takes no one: a fourth guest goes back to the entrance.
    Customer* fourth = Bather();
    StationSpot* entrance = fourth->GetSpot();
    EXPECT_FALSE(Place(1)->IsPointVisible(0, -40));
    Drag(fourth, PlaceX(1), 190);
    EXPECT_EQ(fourth->GetSpot(), entrance);

    // The first goes to the hot tub: the others move up, the new first shows its wish, and the
    // line takes guests again.
    Drag(first, 640, 160);
    ASSERT_EQ(first->GetSpot(), Find(L"hottub")->spots.front());
    EXPECT_EQ(Place(0)->GetCustomer(), second);
    EXPECT_EQ(Place(1)->GetCustomer(), third);
    EXPECT_FALSE(Place(2)->HasCustomer());
    ASSERT_TRUE(RunUntil([&] { return !second->HasPendingRequest(); }));
    EXPECT_EQ(second->GetStateCode(), StateKind::kIdle);
    EXPECT_EQ(third->GetStateCode(), StateKind::kNoInput);
    EXPECT_TRUE(Place(2)->IsPointVisible(0, -40));
    Drag(fourth, PlaceX(0), 190);
    EXPECT_EQ(fourth->GetSpot(), Place(2));
}

TEST_F(QueuedStationTest, AGuestWhoseHeartsRunOutInTheLineStepsOut)
{
    Customer* first = Bather();
    Drag(first, PlaceX(0), 190);
    Customer* second = Bather();
    Drag(second, PlaceX(0), 190);
    ASSERT_TRUE(RunUntil([&] { return second->GetStateCode() == StateKind::kNoInput; }));
    while (second->GetHeartCount() > 0)
        second->hearts->LoseHeart(false);
    ASSERT_TRUE(RunUntil([&] { return second->GetStateCode() == StateKind::kIdle; }, 10));
    EXPECT_TRUE(second->WantsRegister()); // its way out
}

// The order in which a line's places are taken and who is served, by the line's type.
struct OrderCase
{
    const wchar_t* type;
    int places;
    std::vector<int> landings; // the place each new guest lands on
    int served;                // the place whose guest shows its wish once all have come
};

class QueueOrderTest : public sunny::test::WinterLevelTest, public testing::WithParamInterface<OrderCase>
{
  protected:
    // The station keeps a reference to its definition.
    std::unique_ptr<StationDef> owned = std::make_unique<StationDef>();
};

TEST_P(QueueOrderTest, GuestsLandAndAreServedInTheLinesOrder)
{
    const OrderCase& c = GetParam();
    StationDef& def = *owned;
    def.name = def.type = L"queue";
    StationUpgradeDef record;
    ConditionalElement type;
    type.word = L"queue-type";
    type.attributes[L"type"] = c.type;
    record.metadata.push_back(type);
    for (int i = 0; i < c.places; ++i)
    {
        const std::wstring name = L"p" + std::to_wstring(i);
        SpotDef& spot = def.spots[name];
        spot.name = name;
        spot.type = L"queue";
        spot.customerPositions = {L"stand"};
        ConditionalElement place;
        place.word = L"collision-spot";
        place.attributes[L"name"] = name;
        record.metadata.push_back(place);
    }
    def.upgrades.push_back(record);
    auto* queue = dynamic_cast<QueuedStation*>(Resort::CreateStation(def));
    ASSERT_NE(queue, nullptr);
    level->AddWidget(queue);
    ASSERT_EQ(queue->Line().size(), static_cast<std::size_t>(c.places));

    std::vector<Customer*> guests;
    for (int expected : c.landings)
    {
        StationSpot* free = queue->FindFreeSpot();
        ASSERT_NE(free, nullptr);
        EXPECT_EQ(free, queue->Line()[static_cast<std::size_t>(expected)]) << expected;
        Customer* guest = NewGuest(L"skier", {{L"queue", L"station"}, {L"hottub", L"station"}});
        guest->MoveToSpot(free);
        guests.push_back(guest);
    }
    EXPECT_EQ(queue->FindFreeSpot(), nullptr);
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    for (std::size_t i = 0; i < queue->Line().size(); ++i)
    {
        const Customer* guest = queue->Line()[i]->GetCustomer();
        if (guest == nullptr)
            continue;
        EXPECT_EQ(guest->GetStateCode(),
                  static_cast<int>(i) == c.served ? StateKind::kIdle : StateKind::kNoInput)
            << i;
    }
    queue->RemoveSelf();
}

INSTANTIATE_TEST_SUITE_P(Types, QueueOrderTest,
                         testing::Values(OrderCase{L"queue", 3, {0, 1, 2}, 0},
                                         OrderCase{L"stack", 3, {0, 1, 2}, 2},
                                         OrderCase{L"dequeue", 5, {4, 1, 3, 2}, -1}));
} // namespace
