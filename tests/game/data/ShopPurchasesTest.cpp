/*
 * Tests buying station and person upgrades against prices and requirements added to the small
 * beach data in SetUp. Each purchase takes cash, raises a level and adds a pending record to the
 * resort, which UndoPendingPurchases can refund. The profile is rebuilt after the data is changed
 * and made current, and TearDown clears it because the profile is a member of the fixture.
 */
#include "game/data/ShopPurchases.h"
#include "tests/game/data/GameDataFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
class ShopPurchasesTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        BuildSmallGameData();
        ResortDef& beach = ResortTable[L"beach"];
        // upgrades[n] is the upgrade that raises the station to level n, so this is the price of
        // bar level 1.
        beach.stations[0].upgrades[1].money = 100; // bar level 1
        beach.stations[0].upgrades[2].money = 300;
        beach.stations[3].upgrades[1].money = 50; // heartcloud level 1
        // The merchant's service has two levels, costing 100 and then 150.
        beach.merchant.upgrades[L"service"].resize(2);
        beach.merchant.upgrades[L"service"][0].money = 100;
        beach.merchant.upgrades[L"service"][1].money = 150;
        PersonUpgradeDef blueheart;
        // Blueheart needs the merchant's (true) service at level 1.
        blueheart.dependencies.push_back(UpgradeDependency{L"service", true, 1});
        beach.merchant.upgrades[L"blueheart"] = {blueheart};
        PersonUpgradeDef vendorSpeed;
        // The vendor's (false) service needs the vendor's speed at 0, which the vendor does not
        // have.
        vendorSpeed.dependencies.push_back(UpgradeDependency{L"speed", false, 0});
        beach.vendor.upgrades[L"service"] = {vendorSpeed};
        profile = Profile(); // made again now that the game data exists
        MakeCurrentProfile(profile);
    }
    void TearDown() override { ClearCurrentProfile(); }

    const StationDef& Station(int index) const { return ResortTable.at(L"beach").stations[index]; }
    const PersonDef& Vessa() const { return ResortTable.at(L"beach").merchant; }
    ResortProgress& Beach() { return profile.resorts.at(L"beach"); }

    Profile profile;
};

TEST_F(ShopPurchasesTest, PriceIsAffordableUpToTheLastCoin)
{
    struct Case
    {
        int cash;
        bool bought;
    };
    // Exactly the price is enough, and it leaves 0 cash; one coin less is refused.
    for (const Case c : std::vector<Case>{{99, false}, {100, true}, {101, true}})
    {
        profile.cash = c.cash;
        // Level and purchases are reset each pass, so every case buys bar level 1 at 100.
        Beach().stationLevels[L"bar"] = 0;
        Beach().purchases.clear();
        EXPECT_EQ(CanAfford(profile, 100), c.bought) << c.cash;
        EXPECT_EQ(BuyStationUpgrade(profile, Beach(), Station(0)), c.bought) << c.cash;
        // A refused purchase changes nothing.
        EXPECT_EQ(profile.cash, c.bought ? c.cash - 100 : c.cash);
        EXPECT_EQ(Beach().stationLevels[L"bar"], c.bought ? 1 : 0);
        EXPECT_EQ(Beach().purchases.size(), c.bought ? 1u : 0u);
    }
}

TEST_F(ShopPurchasesTest, BuyingTakesTheCashRecordsThePurchaseAndOffersTheNextLevel)
{
    profile.cash = 1000;
    ASSERT_TRUE(BuyStationUpgrade(profile, Beach(), Station(0)));
    EXPECT_EQ(StationOffer(profile, Beach(), Station(0)), &Station(0).upgrades[2]);
    ASSERT_TRUE(BuyStationUpgrade(profile, Beach(), Station(0)));
    // The last level offers nothing more.
    EXPECT_EQ(StationOffer(profile, Beach(), Station(0)), nullptr);
    EXPECT_FALSE(BuyStationUpgrade(profile, Beach(), Station(0)));
    // A station not yet built is not offered.
    EXPECT_EQ(StationOffer(profile, Beach(), Station(2)), nullptr);

    ASSERT_TRUE(BuyPersonUpgrade(profile, Beach(), Vessa(), true, L"service"));
    ASSERT_TRUE(BuyPersonUpgrade(profile, Beach(), Vessa(), true, L"service"));
    EXPECT_EQ(profile.merchantServiceLevel, 2);
    // 1000 - 650 leaves 350.
    EXPECT_EQ(profile.cash, 1000 - 100 - 300 - 100 - 150);
    // Station records hold the new level (1, 2), while person records hold the level before buying
    // (0, 1).
    EXPECT_EQ(Beach().purchases, (std::vector<PurchaseRecord>{{L"", L"station", L"bar", 1, 100},
                                                              {L"", L"station", L"bar", 2, 300},
                                                              {L"", L"service", L"vessa", 0, 100},
                                                              {L"", L"service", L"vessa", 1, 150}}));

    // A lost level (or any way out but a win) gives everything back.
    UndoPendingPurchases(profile, Beach());
    EXPECT_EQ(profile.cash, 1000);
    EXPECT_EQ(Beach().stationLevels[L"bar"], 0);
    EXPECT_EQ(profile.merchantServiceLevel, 0);
}

TEST_F(ShopPurchasesTest, PurchaseMadeFinalByAWonLevelIsNotTakenBack)
{
    profile.cash = 100;
    ASSERT_TRUE(BuyPersonUpgrade(profile, Beach(), Vessa(), true, L"service"));
    Beach().purchases.clear(); // what a won level does with the pending purchases
    UndoPendingPurchases(profile, Beach());
    EXPECT_EQ(profile.merchantServiceLevel, 1);
    EXPECT_EQ(profile.cash, 0);
}

TEST_F(ShopPurchasesTest, UpgradesWaitForTheirRequirements)
{
    // This is refused because the merchant's service is still 0, below the required 1.
    EXPECT_EQ(PersonOffer(profile, Vessa(), true, L"blueheart"), nullptr);
    profile.merchantServiceLevel = 1;
    EXPECT_NE(PersonOffer(profile, Vessa(), true, L"blueheart"), nullptr);
    // The vendor has no speed, so a requirement naming it never holds.
    profile.merchantSpeedLevel = 5;
    EXPECT_EQ(PersonOffer(profile, ResortTable.at(L"beach").vendor, false, L"service"), nullptr);
    EXPECT_EQ(PersonAbilityLevel(profile, false, L"speed"), nullptr);
}

TEST_F(ShopPurchasesTest, HeartCloudIsSharedAndOfferedOnlyBeforeWinter)
{
    // The beach heartcloud station reads its level from the profile, so setting the profile to 1
    // makes the station 1 and offers level 2.
    profile.heartCloudLevel = 1;
    EXPECT_EQ(StationOffer(profile, Beach(), Station(3)), &Station(3).upgrades[2]);
    EXPECT_EQ(Beach().stationLevels[L"heartcloud"], 1);
    profile.heartCloudLevel = 0;
    Beach().stationLevels[L"heartcloud"] = 0;
    profile.cash = 50;
    // Buying heartcloud level 1 costs the 50 set in SetUp and raises the profile's shared level.
    ASSERT_TRUE(BuyStationUpgrade(profile, Beach(), Station(3)));
    EXPECT_EQ(profile.heartCloudLevel, 1);
    // Once the player has reached winter, the heartcloud is no longer offered in the beach.
    profile.maxResort = L"winter";
    EXPECT_EQ(StationOffer(profile, Beach(), Station(3)), nullptr);
}
} // namespace
