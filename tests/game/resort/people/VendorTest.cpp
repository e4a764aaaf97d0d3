/*
 * Tests the winter hot chocolate VendorStation. It has a vendor, one prep spot (the stove) and two
 * item spots (the cups). A click on the stove queues the vendor's brewing, the finished item goes
 * to a free cup spot, the merchant fetches it from there and hands it to the guest who wants it.
 * The last test builds a station from a hand-made definition to check how a cup spot is chosen.
 */
#include "game/resort/people/Vendor.h"
#include "game/data/Profile.h"
#include "game/resort/people/CarriedItem.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/VendorStation.h"
#include "tests/game/resort/WinterFixture.h"

#include <gtest/gtest.h>

namespace
{
// Winter's hot chocolate stand: Olaf brews on the stove, the cups wait on the counter.
class VendorTest : public sunny::test::WinterLevelTest
{
  protected:
    // The asserts end SetUp when the stand's layout differs, so every test can rely on stove, cup1
    // and cup2.
    void SetUp() override
    {
        WinterLevelTest::SetUp();
        stand = dynamic_cast<VendorStation*>(Find(L"chocolate"));
        ASSERT_NE(stand, nullptr);
        ASSERT_EQ(stand->prepSpots.size(), 1u);
        ASSERT_EQ(stand->itemSpots.size(), 2u);
        stove = stand->prepSpots[0];
        cup1 = stand->itemSpots[0];
        cup2 = stand->itemSpots[1];
    }

    VendorStation* stand = nullptr;
    VendorPrepSpot* stove = nullptr;
    VendorItemSpot* cup1 = nullptr;
    VendorItemSpot* cup2 = nullptr;
};

TEST_F(VendorTest, TheVendorBrewsACupTheMerchantCarriesItToTheGuestWhoWishesIt)
{
    // The stand built the level's vendor, at its place.
    Vendor* olaf = GetCurrentVendor();
    ASSERT_NE(olaf, nullptr);
    EXPECT_EQ(olaf->parent, level);
    EXPECT_EQ(olaf->x, 960.0f);
    EXPECT_EQ(stove->item.name, L"chocolate");
    EXPECT_TRUE(stove->item.preparedByVendor);
    EXPECT_EQ(stove->item.heart, 1);     // no "heart": 1
    // Defaults read from the definition: one heart, and a discard value equal to the item's money.
    EXPECT_EQ(stove->item.moneyCopy, 8); // no "money-trash": the money

    Customer* guest = NewGuest(L"skier", {{L"sauna", L"station"}, {L"chocolate", L"item"}});
    Drag(guest, 640, 400);
    ASSERT_TRUE(guest->WantsItem());

    Click(880, 280); // the stove: the vendor goes to brew
    // The stove click is queued on the vendor only. The merchant's queue stays empty.
    ASSERT_EQ(olaf->ActionCount(), 1u);
    EXPECT_EQ(GetCurrentMerchant()->ActionCount(), 0u);
    int frames = 0;
    ASSERT_TRUE(RunUntil(
        [&]
        {
            ++frames;
            return cup1->HasItem() || cup2->HasItem();
        }));
    // Finishing takes at least the stove's prepareTime in frames.
    EXPECT_GE(frames, stove->prepareTime);
    // The nearer cup of the counter takes it.
    EXPECT_TRUE(cup2->HasItem());
    EXPECT_FALSE(cup1->HasItem());
    // The prep widget's prep-time variable shows 150.
    EXPECT_EQ(*stove->prepWidget->FindVariable(L"prep-time"), L"150");

    Click(900, 400); // the cup: the merchant fetches it
    Merchant* vessa = GetCurrentMerchant();
    ASSERT_TRUE(RunUntil([&] { return vessa->HoldsItem(L"chocolate"); }));
    EXPECT_FALSE(cup2->HasItem());
    EXPECT_TRUE(vessa->FirstHand()->item.preparedByVendor);
    // After brewing, the vendor walks back to x 960 and goes idle.
    ASSERT_TRUE(RunUntil([&] { return olaf->IsIdle() && olaf->x == 960.0f; })); // back at its place

    // Handed to the guest: its heart and the cup's money.
    const int hearts = guest->GetHeartCount();
    ASSERT_TRUE(RunUntil([&] { return guest->GetBubble() != nullptr; }));
    // Clicks 40 pixels above the guest's position, once her bubble has appeared.
    Click(static_cast<int>(guest->x), static_cast<int>(guest->y) - 40);
    ASSERT_TRUE(RunUntil([&] { return !vessa->HoldsItem(L"chocolate"); }));
    Frame();
    EXPECT_EQ(guest->GetHeartCount(), hearts + 1);
    // Cash starts at 0 here, so 8 is the cup's money alone.
    EXPECT_EQ(level->cash, 8);
}

TEST_F(VendorTest, ACupFinishedWhileTheCounterIsFullWaitsOnTheStove)
{
    cup1->PutItem(stove->item);
    cup2->PutItem(stove->item);
    EXPECT_FALSE(stand->HasFreeItemSpot());
    // With both cups taken, the stove does not count as ready to prepare.
    EXPECT_FALSE(stove->IsReadyToPrepare()); // the vendor waits for room on the counter
    stand->StartPreparing(*stove);
    stand->FinishPreparing(*stove);
    // Finishing with no free cup leaves the item on the stove, marked by holdsItem.
    EXPECT_TRUE(stove->holdsItem);
    EXPECT_FALSE(stove->IsReadyToPrepare());

    // Clicks cup1, at x 820. Once the merchant takes its item, the waiting stove item moves into
    // the freed spot at once, so the counter is full again.
    Click(820, 400);
    ASSERT_TRUE(RunUntil([&] { return GetCurrentMerchant()->HoldsItem(L"chocolate"); }));
    // The waiting cup took the free place at once.
    EXPECT_TRUE(cup1->HasItem());
    EXPECT_FALSE(stove->holdsItem);
    EXPECT_FALSE(stand->HasFreeItemSpot());
}

TEST_F(VendorTest, AnItemWithoutAPictureStandsAtItsPoint)
{
    ItemDef odd = stove->item;
    odd.image = L"no_such_picture";
    cup1->PutItem(odd);
    ASSERT_TRUE(cup1->HasItem());
    // A missing picture does not hide the item: its widget sits at cup1's point (820, 410).
    EXPECT_EQ(cup1->GetItemWidget()->x, 820.0f);
    EXPECT_EQ(cup1->GetItemWidget()->y, 410.0f);
}

TEST_F(VendorTest, TheVendorsUpgradesWorkOnlyForWhatItPrepared)
{
    Vendor* olaf = GetCurrentVendor();
    ASSERT_NE(olaf, nullptr);
    ItemDef towel;
    towel.name = L"towel";
    // Both upgrade levels start at 0 and give nothing.
    EXPECT_EQ(olaf->GetServiceBonus(), 0.0f); // level 0: no upgrade
    EXPECT_FALSE(olaf->HasBlueHeartUpgrade(stove->item));
    profile->vendorServiceLevel = 1;
    profile->vendorItemLevel = 1;
    EXPECT_EQ(olaf->GetServiceBonus(), 3.0f);
    // The item upgrade covers only items this vendor prepared. An item it did not prepare, such as
    // the towel, gets none.
    EXPECT_TRUE(olaf->HasBlueHeartUpgrade(stove->item));
    EXPECT_FALSE(olaf->HasBlueHeartUpgrade(towel));
    // A cup handed over from the merchant's hand gives a blue heart.
    Merchant* vessa = GetCurrentMerchant();
    vessa->TakeItem(std::make_unique<CarriedItem>(stove->item));
    const ItemDef given = vessa->GiveItem(L"chocolate");
    // Handed over by the merchant, a vendor cup gets the blue heart (2) and the extra money from
    // the vendor's upgrade.
    EXPECT_EQ(given.heart, 2);
    EXPECT_EQ(given.moneyCopy, 11); // the cup's 8 and the chestnut cart's 3
}
TEST_F(VendorTest, OfTwoCupsAtTheSameDistanceTheOneListedFirstTakesTheItem)
{
    StationDef def;
    def.name = def.type = L"vendor";
    // Spot names only. The positions come from the metadata below.
    for (const wchar_t* name : {L"pot", L"right", L"left"})
        def.spots[name].name = name;
    def.spots[L"pot"].x = 500;
    def.spots[L"pot"].y = 200;
    StationUpgradeDef record;
    ConditionalElement prep, right, left;
    prep.word = L"prep-spot";
    prep.attributes = {{L"name", L"pot"}, {L"item", L"tea"}, {L"prepare-time", L"5"}};
    right.word = left.word = L"item-spot";
    right.attributes = {{L"name", L"right"}, {L"x", L"530"}, {L"y", L"240"}};
    // Both cups sit 30 pixels to either side of the pot at the same height, so they are equally
    // near. "right" is listed first.
    left.attributes = {{L"name", L"left"}, {L"x", L"470"}, {L"y", L"240"}};
    record.metadata = {prep, right, left};
    def.upgrades.push_back(record);
    auto* teaStand = dynamic_cast<VendorStation*>(Resort::CreateStation(def));
    ASSERT_NE(teaStand, nullptr);
    level->AddWidget(teaStand);
    ASSERT_EQ(teaStand->itemSpots.size(), 2u);
    // StartPreparing returns the prep spot's prepare-time, here 5.
    EXPECT_EQ(teaStand->StartPreparing(*teaStand->prepSpots[0]), 5);
    teaStand->FinishPreparing(*teaStand->prepSpots[0]);
    EXPECT_TRUE(teaStand->itemSpots[0]->HasItem());
    EXPECT_FALSE(teaStand->itemSpots[1]->HasItem());
    // Removes the hand-made stand and runs a frame so it is gone before the level is torn down.
    teaStand->RemoveSelf();
    Frame();
}
} // namespace
