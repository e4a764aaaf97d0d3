/*
 * Tests Merchant upgrades, carrying with two hands, the trash, clearing the queue with a right
 * click, guests who refuse service, and towel delivery, all inside a full PlayResort built in
 * SetUp. Hold puts an item straight into the hands. Click presses and releases the mouse at a
 * screen point. RunQueue advances frames until the merchant's action queue is empty, and Played
 * counts the recorded plays of a sound id.
 */
#include "game/resort/people/Merchant.h"
#include "game/resort/actions/Action.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/CarriedItem.h"
#include "game/resort/people/Customer.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"
#include "game/resort/stations/Trash.h"
#include "tests/game/resort/ResortFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
class MerchantTest : public sunny::test::ResortTest
{
  protected:
    // The id registered for "item_putdown", so Played can count the put-down sounds.
    static constexpr int kPutDownSound = 43;

    void SetUp() override
    {
        // The base fixture is set up first so the sound table and the beach exist before the level
        // is built. The merchant pointer is taken from that level.
        ResortTest::SetUp();
        GetNamedSoundTable().Set(L"item_putdown", kPutDownSound);
        BuildTheWholeBeach();
        level = new PlayResort();
        manager->AddWidget(level);
        merchant = level->merchant;
    }
    static ItemDef Item(const wchar_t* name, int money)
    {
        ItemDef item;
        item.name = name;
        // Both money fields get the same value, so what an item earns when served matches what it
        // costs when thrown away.
        item.money = item.moneyCopy = money;
        return item;
    }
    void Hold(const wchar_t* name, int money)
    {
        merchant->TakeItem(std::make_unique<CarriedItem>(Item(name, money)));
    }
    void Click(int x, int y, int clickCount = 1)
    {
        manager->MouseDown(x, y, clickCount);
        manager->MouseUp(x, y, clickCount);
    }
    void RunQueue()
    {
        // Stops after 2000 frames, so an action that never ends fails the checks instead of
        // hanging the test.
        for (int frame = 0; frame < 2000 && merchant->ActionCount() > 0; ++frame)
            Frame();
    }
    int Played(int id) const
    {
        return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), id));
    }

    PlayResort* level = nullptr;
    Merchant* merchant = nullptr;
};

TEST_F(MerchantTest, UpgradeLevelsCountFromOne)
{
    // The summers merchant: speed 2.5 with two speed upgrades of +0.5, one service upgrade of
    // 2, one blue-heart upgrade.
    struct Case
    {
        int speedLevel, serviceLevel, itemLevel;
        float speed;
        int effectiveSpeedLevel;
        float serviceBonus;
        bool blueHeart;
    };
    // Levels beyond the last record use the last one: speed level 9 acts as 2, and a negative
    // level acts as 0. Speed level 2 is still expected to give 3.0.
    const std::vector<Case> cases = {
        {0, 0, 0, 2.5f, 0, 0.0f, false},    {1, 1, 1, 3.0f, 1, 2.0f, true}, {2, 0, 0, 3.0f, 2, 0.0f, false},
        {9, 4, 3, 3.0f, 2, 2.0f, true}, // beyond the records: the last one
        {-1, -1, -1, 2.5f, 0, 0.0f, false},
    };
    for (const Case& c : cases)
    {
        profile->merchantSpeedLevel = c.speedLevel;
        profile->merchantServiceLevel = c.serviceLevel;
        profile->merchantItemLevel = c.itemLevel;
        EXPECT_EQ(merchant->GetSpeed(), c.speed) << c.speedLevel;
        EXPECT_EQ(merchant->GetSpeedLevel(), c.effectiveSpeedLevel) << c.speedLevel;
        EXPECT_EQ(merchant->GetServiceBonus(), c.serviceBonus) << c.serviceLevel;
        EXPECT_EQ(merchant->HasBlueHeartUpgrade(ItemDef()), c.blueHeart) << c.itemLevel;
    }
    ItemDef fromTheVendor;
    fromTheVendor.preparedByVendor = true;
    // An item the vendor prepared never gets the merchant's blue-heart upgrade.
    EXPECT_FALSE(merchant->HasBlueHeartUpgrade(fromTheVendor));
}

TEST_F(MerchantTest, GivingAwayTheRightHandItemMovesTheLeftOneOver)
{
    Hold(L"towel", 5);
    Hold(L"lemonade", 7);
    // Both hands are full, so a third item is refused.
    EXPECT_FALSE(merchant->TakeItem(std::make_unique<CarriedItem>(Item(L"third", 1))));
    // Asking for an item that is not held gives back a default item, and the hands stay as they
    // are.
    EXPECT_EQ(merchant->GiveItem(L"missing").name, L"");
    const ItemDef given = merchant->GiveItem(L"towel");
    EXPECT_EQ(given.name, L"towel");
    // With no item upgrade the item gives one heart. At item level 1 it gives two, as the lemonade
    // shows below.
    EXPECT_EQ(given.heart, 1);
    ASSERT_NE(merchant->FirstHand(), nullptr);
    EXPECT_EQ(merchant->FirstHand()->item.name, L"lemonade");
    EXPECT_EQ(merchant->SecondHand(), nullptr);
    EXPECT_EQ(merchant->GetCarryName(), L"carry_single");
    profile->merchantItemLevel = 1;
    EXPECT_EQ(merchant->GiveItem(L"lemonade").heart, 2);
    EXPECT_TRUE(merchant->HandsEmpty());
}

TEST_F(MerchantTest, TheTrashThrowsTheItemsAwayAtTheirPrice)
{
    // The merchant walks to the bin and stops at y 600. With empty hands nothing is thrown away,
    // so no put-down sound plays.
    Click(480, 610); // empty hands: the walk ends without a sound
    RunQueue();
    EXPECT_EQ(merchant->y, 600.0f);
    EXPECT_EQ(Played(kPutDownSound), 0);

    // Starts with 20 in cash so the discards can be seen: 20 - 5 - 7 leaves 8.
    level->ShowCashBubble(20, 0, 0, 0);
    Hold(L"towel", 5);
    Hold(L"lemonade", 7);
    Click(480, 610);
    Frame(); // the path (it stands there already)
    Frame(); // arrived
    for (int frame = 0; frame < 30; ++frame)
        Frame(); // the lid stays open for the trash's discard time
    // After 2 + 30 frames the lid is still open and the items are still held. One more frame
    // throws both away with a single sound.
    EXPECT_FALSE(merchant->HandsEmpty());
    Frame();
    EXPECT_TRUE(merchant->HandsEmpty());
    EXPECT_EQ(Played(kPutDownSound), 1);
    EXPECT_EQ(level->cash, 8);
}

TEST_F(MerchantTest, ARightClickEmptiesTheQueueUnlessPaused)
{
    Click(300, 350);
    Click(480, 610);
    ASSERT_EQ(merchant->ActionCount(), 2u);
    level->SetPaused(L"right-click", true);
    // A click count of -1 is a right click. While "right-click" is paused it leaves both queued
    // actions in place.
    Click(10, 10, -1);
    EXPECT_EQ(merchant->ActionCount(), 2u);
    level->SetPaused(L"right-click", false);
    Click(10, 10, -1);
    EXPECT_EQ(merchant->ActionCount(), 0u);
}

// A guest that does not take the service (here a scared one) is not served and does not keep the
// merchant: her serving action ends at her arrival and she goes on with her queue (here the
// bin). Both the service of one spot (the lemonade stand) and the whole station's (the loungers).
TEST_F(MerchantTest, AGuestThatRefusesTheServiceLetsTheMerchantGoOnWithHerQueue)
{
    struct Case
    {
        const wchar_t* station;
        const wchar_t* spot;
    };
    std::vector<std::vector<SpawnStep>> visits;
    for (const Case& c : {Case{L"lemonade", L"counter"}, Case{L"loungers", L"lounger1"}})
    {
        SCOPED_TRACE(testing::Message() << c.station);
        Station* station = level->FindStationByName(c.station);
        StationSpot* spot = station->FindSpots(c.spot).front();
        const std::wstring type = spot->def.type;
        // Steps of the visit: go to the spot's station, take its service, then go to the register.
        visits.push_back({{type, L"station"}, {type, L"service"}, {L"register", L"station"}});
        auto* guest = new Customer(GetCustomerDef(*level->resortDef, L"tourist"), L"tourist", visits.back());
        level->AddCustomer(guest);
        guest->PlaceAtNextStepOf(spot);
        ASSERT_TRUE(guest->WantsService());
        // The scare is applied before any action is queued, so the guest is already scared when
        // the merchant arrives.
        guest->Scare(5000, L"scared");
        Frame();
        ASSERT_EQ(guest->GetStateCode(), StateKind::kScared);

        merchant->QueueAction(station->MakeClickAction(spot, spot->def.walkToX, spot->def.walkToY), false);
        StationSpot* lid = level->FindStationByName(L"bin")->spots.front();
        merchant->QueueAction(lid->station.MakeClickAction(lid, lid->def.walkToX, lid->def.walkToY), false);
        ASSERT_EQ(merchant->ActionCount(), 2u);
        RunQueue();
        EXPECT_EQ(merchant->ActionCount(), 0u) << "the merchant waits for a service that never comes";
        EXPECT_EQ(guest->GetStateCode(), StateKind::kScared) << "nothing was served";
        EXPECT_EQ(level->cash, 0);
        // Removes the guest and runs a frame so the next case starts without her.
        guest->RemoveSelf();
        Frame();
    }
}
} // namespace

namespace
{
TEST_F(MerchantTest, TheMerchantCarriesTwoTowelsToAGuestWhoWishesOne)
{
    // A grandma on the loungers who wants a towel from the shack.
    const std::vector<SpawnStep> steps = {
        {L"loungers", L"station"}, {L"towel", L"item"}, {L"register", L"station"}};
    auto* guest = new Customer(level->resortDef->customers.at(L"grandma"), L"grandma", steps);
    level->AddCustomer(guest);
    guest->PlaceAtNextStepOf(level->FindStationByName(L"loungers")->spots.front());
    Frame();
    ASSERT_TRUE(guest->WantsItem());
    EXPECT_EQ(guest->CurrentStep()->name, L"towel");

    // Three clicks queue three pickups from the shack. Only two pickup sounds play because the
    // third towel finds no free hand.
    for (int click = 0; click < 3; ++click)
        Click(760, 440); // the shack's window
    RunQueue();
    EXPECT_EQ(Played(kPickUpSound), 2); // the third towel is refused: two hands
    ASSERT_NE(merchant->SecondHand(), nullptr);
    EXPECT_EQ(merchant->FirstHand()->item.name, L"towel");
    EXPECT_EQ(merchant->SecondHand()->item.name, L"towel");

    // Frees a place in the row, so the towel's heart shows up as one more heart.
    guest->hearts->LoseHeart(false); // room in the row for the towel's heart
    const int hearts = guest->GetHeartCount();
    const int cash = level->cash;
    Click(560, 585); // on the guest: the merchant brings one
    RunQueue();
    for (int frame = 0; frame < 5; ++frame)
        Frame();
    // Only one towel is handed over. The second one stays and is now in the first hand.
    EXPECT_NE(merchant->FirstHand(), nullptr);
    EXPECT_EQ(merchant->SecondHand(), nullptr);
    EXPECT_EQ(guest->GetHeartCount(), hearts + 1);
    // The towel earns 5, and the guest moves on to her register step.
    EXPECT_EQ(level->cash, cash + 5);
    EXPECT_EQ(guest->CurrentStep()->name, L"register");
}
} // namespace
