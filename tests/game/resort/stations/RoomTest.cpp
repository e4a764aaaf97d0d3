#include "game/resort/stations/Room.h"
#include "framework/core/AnimationList.h"
#include "game/resort/people/Customer.h"
#include "tests/game/resort/WinterFixture.h"

#include <gtest/gtest.h>

namespace
{
// Winter's sauna: two cabins; a guest keeps the one it is dropped in until it leaves the resort.
class RoomTest : public sunny::test::WinterLevelTest
{
  protected:
    void SetUp() override
    {
        // The cabins' looks, so that the test can tell which one plays.
        for (const wchar_t* suffix : {L"_init", L"_highlight", L"_unhighlight", L"_occupy", L"_unoccupy"})
        {
            AnimationRecord record;
            record.name = std::wstring(L"cabin") + suffix;
            AnimationTable::Store(std::move(record));
        }
        WinterLevelTest::SetUp();
        ASSERT_EQ(Find(L"sauna")->spots.size(), 2u);
        cabin1 = dynamic_cast<RoomSpot*>(Find(L"sauna")->spots[0]);
        cabin2 = dynamic_cast<RoomSpot*>(Find(L"sauna")->spots[1]);
        ASSERT_NE(cabin1, nullptr);
        ASSERT_NE(cabin2, nullptr);
    }
    static std::wstring Look(const RoomSpot* room) { return room->GetAnimation()->script->name; }

    RoomSpot* cabin1 = nullptr;
    RoomSpot* cabin2 = nullptr;
};

TEST_F(RoomTest, ARoomStaysItsGuestsUntilItPaysItsRentAndLeaves)
{
    EXPECT_EQ(Look(cabin1), L"cabin_init");
    EXPECT_EQ(cabin1->prefix, L"cabin");
    Customer* guest = NewGuest(L"skier", {{L"sauna", L"station"}, {L"hottub", L"station"}});
    Drag(guest, 640, 400);
    ASSERT_EQ(guest->GetSpot(), cabin1);
    EXPECT_EQ(guest->GetRoom(), cabin1);
    EXPECT_TRUE(cabin1->IsOccupied());
    EXPECT_EQ(cabin1->OccupantName(), L"skier");
    EXPECT_EQ(Look(cabin1), L"cabin_occupy");
    // Picked up by its wish, once the sauna's delay has let it show.
    ASSERT_TRUE(RunUntil([&] { return guest->GetBubble() != nullptr; }));

    // Carried, its room lights up; let go anywhere, the light goes out.
    manager->MouseDown(static_cast<int>(guest->x), static_cast<int>(guest->y) - 40, 1);
    Frame();
    Frame();
    EXPECT_EQ(Look(cabin1), L"cabin_highlight");
    manager->MouseDrag(500, 150);
    Frame();
    manager->MouseUp(500, 150, 1);
    Frame();
    EXPECT_EQ(Look(cabin1), L"cabin_unhighlight");

    // It walks on to the hot tub: the cabin is still its own.
    Drag(guest, 640, 160);
    ASSERT_EQ(guest->GetSpot(), Find(L"hottub")->spots.front());
    EXPECT_EQ(cabin1->GetCustomer(), nullptr);
    EXPECT_TRUE(cabin1->HasCustomer());

    // Another guest cannot have it, only the other cabin.
    Customer* other = NewGuest(L"snowboarder", {{L"sauna", L"station"}});
    StationSpot* entrance = other->GetSpot();
    Drag(other, 640, 400);
    EXPECT_EQ(other->GetSpot(), entrance);
    Drag(other, 740, 400);
    EXPECT_EQ(other->GetSpot(), cabin2);
    EXPECT_EQ(other->GetRoom(), cabin2);

    // At the register its bill has the sauna's rent; once it has paid and gone the cabin is free.
    ASSERT_TRUE(guest->WantsRegister());
    ASSERT_TRUE(RunUntil([&] { return guest->GetBubble() != nullptr; }));
    Drag(guest, 440, 250);
    ASSERT_EQ(guest->GetStateCode(), StateKind::kAtRegister);
    Click(440, 250);
    ASSERT_TRUE(RunUntil([&] { return level->servedCustomers == 1; }));
    EXPECT_EQ(level->cash, 15); // the register's bill of 5 and the cabin's rent of 10
    EXPECT_FALSE(cabin1->IsOccupied());
    EXPECT_EQ(cabin1->OccupantName(), L"");
    EXPECT_EQ(Look(cabin1), L"cabin_unoccupy");
    EXPECT_TRUE(cabin2->IsOccupied());
}

TEST_F(RoomTest, ARoomBuiltOverAStationRemovesItsCover)
{
    // The sauna hides the woodpile: the woodpile's cover picture is gone.
    EXPECT_EQ(Find(L"woodpile")->cover, nullptr);

    // A room whose settings name its look after its rooms gives those rooms an empty prefix.
    StationDef def;
    def.name = def.type = L"room";
    def.spots[L"r"].name = L"r";
    StationUpgradeDef record;
    ConditionalElement room, settings;
    room.word = L"room";
    room.attributes[L"name"] = L"r";
    settings.word = L"metadata";
    settings.attributes[L"room-animation"] = L"late";
    record.metadata = {room, settings};
    def.upgrades.push_back(record);
    auto* late = dynamic_cast<Room*>(Resort::CreateStation(def));
    ASSERT_NE(late, nullptr);
    level->AddWidget(late);
    ASSERT_EQ(late->spots.size(), 1u);
    EXPECT_EQ(static_cast<RoomSpot*>(late->spots[0])->prefix, L"");
    EXPECT_EQ(late->roomAnimation, L"late");
    late->RemoveSelf();
    Frame();
}
} // namespace
