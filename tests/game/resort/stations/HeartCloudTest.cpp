#include "game/resort/stations/HeartCloud.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Vendor.h"
#include "game/resort/stations/SpawnStation.h"
#include "tests/game/resort/ResortFixture.h"

#include <gtest/gtest.h>

namespace
{
// The summers heart cloud (one heart at its first level) and a tourist waiting at the entrance.
class HeartCloudTest : public sunny::test::ResortTest
{
  protected:
    void SetUp() override
    {
        ResortTest::SetUp();
        GetNamedSoundTable().Set(L"item_putdown", 45);
    }
    void StartLevel()
    {
        level = new PlayResort();
        manager->AddWidget(level);
        level->SetPaused(L"timer", true);
        Frame();
        cloud = dynamic_cast<HeartCloud*>(level->FindStationByName(L"heartcloud"));
        ASSERT_NE(cloud, nullptr);
        const SpawnEntry& entry = level->resortDef->levels.front().spawns.front();
        guest =
            new Customer(level->resortDef->customers.at(entry.customerName), entry.customerName, entry.steps);
        level->AddCustomer(guest);
        level->spawnStation->PlaceNewCustomer(guest);
        Frame();
    }
    // Presses the cloud, carries the heart to (x, y) and lets it go there.
    void CarryHeart(int x, int y)
    {
        manager->MouseDown(512, 100, 1);
        Frame();
        manager->MouseDrag(512, 300);
        Frame();
        manager->MouseDrag(x, y);
        Frame();
        manager->MouseUp(x, y, 1);
        Frame();
    }

    PlayResort* level = nullptr;
    HeartCloud* cloud = nullptr;
    Customer* guest = nullptr;
};

TEST_F(HeartCloudTest, AHeartCarriedToAGuestIsItsAndOneDroppedElsewhereGoesBack)
{
    StartLevel();
    EXPECT_EQ(GetCurrentVendor(), nullptr); // summers has no vendor's stand
    ASSERT_NE(cloud->cloudSpot, nullptr);
    ASSERT_EQ(cloud->GetHeartCount(), 1);
    ASSERT_EQ(cloud->Puffs().size(), 1u);
    HeartCloudSpot* handle = cloud->cloudSpot;

    // A right press takes nothing and leaves the cloud working.
    manager->MouseDown(512, 100, -1);
    manager->MouseUp(512, 100, -1);
    Frame();
    EXPECT_EQ(cloud->GetHeartCount(), 1);

    // Pressed: the heart is in hand; carried off the cloud, then over the guest.
    manager->MouseDown(512, 100, 1);
    Frame();
    EXPECT_EQ(handle->GetDragState(), HeartCloudSpot::kPickedUp);
    EXPECT_EQ(cloud->GetHeartCount(), 0);
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorHeart);
    manager->MouseDrag(512, 300);
    Frame();
    EXPECT_EQ(handle->GetDragState(), HeartCloudSpot::kDragging);
    manager->MouseDrag(60, 560);
    Frame();
    EXPECT_EQ(handle->GetDragState(), HeartCloudSpot::kOverGuest);
    EXPECT_EQ(handle->GetTargetSpot(), guest->GetSpot());
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorHeartOverGuest);
    ASSERT_NE(handle->GetHoverWidget(), nullptr);
    EXPECT_EQ(handle->GetHoverWidget()->parent, guest);
    // Off the guest again, and back.
    manager->MouseDrag(300, 200);
    Frame();
    EXPECT_EQ(handle->GetDragState(), HeartCloudSpot::kDragging);
    EXPECT_EQ(handle->GetHoverWidget(), nullptr);
    manager->MouseDrag(60, 560);
    Frame();
    const int hearts = guest->GetHeartCount();
    manager->MouseUp(60, 560, 1);
    Frame();
    EXPECT_EQ(guest->GetHeartCount(), hearts + 1);
    EXPECT_EQ(handle->GetDragState(), HeartCloudSpot::kIdle);
    EXPECT_EQ(cloud->GetHeartCount(), 0);

    // An empty cloud gives nothing.
    manager->MouseDown(512, 100, 1);
    Frame();
    EXPECT_EQ(handle->GetDragState(), HeartCloudSpot::kIdle);
    manager->MouseUp(512, 100, 1);
    Frame();

    // A heart let go away from every guest goes back; a full cloud takes no more.
    cloud->ReturnHeart();
    ASSERT_EQ(cloud->GetHeartCount(), 1);
    cloud->ReturnHeart();
    EXPECT_EQ(cloud->GetHeartCount(), 1);
    CarryHeart(700, 300);
    EXPECT_EQ(cloud->GetHeartCount(), 1);
    EXPECT_EQ(guest->GetHeartCount(), hearts + 1);
    ASSERT_NE(cloud->Puffs()[0], nullptr);

    // A guest without a heart takes none: the heart goes back too.
    while (guest->GetHeartCount() > 0)
        guest->hearts->LoseHeart(false);
    CarryHeart(60, 560);
    EXPECT_EQ(guest->GetHeartCount(), 0);
    EXPECT_EQ(cloud->GetHeartCount(), 1);
}

TEST_F(HeartCloudTest, APlayerWhoReachedWinterHasNoCloud)
{
    profile->maxResort = L"winter";
    StartLevel();
    EXPECT_EQ(cloud->cloudSpot, nullptr);
    EXPECT_EQ(cloud->overlay, nullptr);
    EXPECT_EQ(cloud->GetHeartCount(), 0);
}
} // namespace
