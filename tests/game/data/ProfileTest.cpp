#include "tests/game/data/GameDataFixture.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <set>
#include <string>
#include <vector>

namespace
{
class ProfileTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        BuildSmallGameData({{L"levels-without-shopping", 3}, {L"winters-levels-without-shopping", 1}});
    }
    void TearDown() override
    {
        ClearCurrentProfile();
        SetNextLevelScreens(nullptr);
    }
};

TEST_F(ProfileTest, NewProfileStartsInTheFirstResortWithStationsFromTheGameData)
{
    Profile profile;
    EXPECT_EQ(profile.maxResort, L"beach");
    EXPECT_EQ(profile.currentResort, L"beach");
    ASSERT_TRUE(HasResortProgress(profile, L"beach"));
    const ResortProgress& beach = profile.resorts.at(L"beach");
    EXPECT_EQ(beach.stationLevels,
              (std::map<std::wstring, int>{{L"bar", 0}, {L"pool", 0}, {L"hut", -1}, {L"heartcloud", 0}}));
    // Only a station that starts built hides another one.
    EXPECT_EQ(beach.obscured, (std::set<std::wstring>{L"pool"}));
    EXPECT_EQ(beach.levels, (std::vector<LevelRecord>{{0, 0}}));
    EXPECT_FALSE(HasResortProgress(profile, L"winter"));
}

TEST_F(ProfileTest, WithoutGameDataAProfileIsEmptyAndTheErrorIsReported)
{
    ClearGameData();
    ClearLastDataError();
    Profile profile;
    EXPECT_TRUE(profile.maxResort.empty());
    EXPECT_TRUE(profile.resorts.empty());
    MakeCurrentProfile(profile);
    EXPECT_EQ(GetCurrentResortProgress(), nullptr);
}

TEST_F(ProfileTest, MakeCurrentProfileAddsEveryResortAndPointsAtTheCurrentOne)
{
    Profile profile;
    profile.currentResort = L"winter";
    MakeCurrentProfile(profile);
    EXPECT_EQ(GetCurrentProfile(), &profile);
    ASSERT_NE(GetCurrentResortProgress(), nullptr);
    EXPECT_EQ(GetCurrentResortProgress()->name, L"winter");
    EXPECT_TRUE(HasResortProgress(profile, L"winter"));
    EXPECT_EQ(profile.resorts.size(), 2u);
    ResortProgress* beach = &SetCurrentResort(profile, L"beach");
    EXPECT_EQ(beach, GetCurrentResortProgress());
}

struct UndoCase
{
    const char* label;
    PurchaseRecord purchase;
    // Expected after the undo, starting from: cash 100, merchant speed/service/item 1/2/1,
    // vendor service/item 2/1, heart cloud 2, stations bar 2, pool 0, hut 0, heartcloud 2.
    int cash;
    int merchantSpeed, merchantService, merchantItem, vendorService, vendorItem, heartCloud;
    std::map<std::wstring, int> stations;
    std::set<std::wstring> obscured;
};

void PrintTo(const UndoCase& c, std::ostream* out)
{
    *out << c.label;
}

class PurchaseUndoTest : public ProfileTest, public testing::WithParamInterface<UndoCase>
{
};

TEST_P(PurchaseUndoTest, RestoresTheLevelAndRefundsTheOwner)
{
    const UndoCase& c = GetParam();
    std::vector<Profile> players(2);
    Profile& owner = players[1];
    MakeCurrentProfile(players[0]); // another player is current: the owner must still be the one changed
    owner.cash = 100;
    owner.merchantSpeedLevel = 1;
    owner.merchantServiceLevel = 2;
    owner.merchantItemLevel = 1;
    owner.vendorServiceLevel = 2;
    owner.vendorItemLevel = 1;
    owner.heartCloudLevel = 2;
    ResortProgress& beach = GetResortProgress(owner, L"beach");
    beach.stationLevels = {{L"bar", 2}, {L"pool", 0}, {L"hut", 0}, {L"heartcloud", 2}};
    beach.obscured = {L"pool", L"bar"};
    beach.chosenExpansion = 0;
    beach.purchases.push_back(c.purchase);
    const Profile bystander = players[0];

    UndoPendingPurchases(owner, beach);

    EXPECT_EQ(owner.cash, c.cash);
    EXPECT_EQ(owner.merchantSpeedLevel, c.merchantSpeed);
    EXPECT_EQ(owner.merchantServiceLevel, c.merchantService);
    EXPECT_EQ(owner.merchantItemLevel, c.merchantItem);
    EXPECT_EQ(owner.vendorServiceLevel, c.vendorService);
    EXPECT_EQ(owner.vendorItemLevel, c.vendorItem);
    EXPECT_EQ(owner.heartCloudLevel, c.heartCloud);
    EXPECT_EQ(beach.stationLevels, c.stations);
    EXPECT_EQ(beach.obscured, c.obscured);
    EXPECT_TRUE(beach.purchases.empty());
    EXPECT_EQ(beach.chosenExpansion, -1);
    EXPECT_EQ(players[0].cash, bystander.cash);
    EXPECT_EQ(players[0].resorts, bystander.resorts);
}

const std::map<std::wstring, int> kStations{{L"bar", 2}, {L"pool", 0}, {L"hut", 0}, {L"heartcloud", 2}};
const std::set<std::wstring> kObscured{L"pool", L"bar"};

INSTANTIATE_TEST_SUITE_P(
    Kinds, PurchaseUndoTest,
    testing::Values(
        UndoCase{"station",
                 {L"", L"station", L"bar", 2, 30},
                 130,
                 1,
                 2,
                 1,
                 2,
                 1,
                 2,
                 {{L"bar", 1}, {L"pool", 0}, {L"hut", 0}, {L"heartcloud", 2}},
                 kObscured},
        UndoCase{"station level 0 shows the hidden one again",
                 {L"", L"station", L"hut", 0, 30},
                 130,
                 1,
                 2,
                 1,
                 2,
                 1,
                 2,
                 {{L"bar", 2}, {L"pool", 0}, {L"hut", -1}, {L"heartcloud", 2}},
                 {L"pool"}},
        UndoCase{"heartcloud mirrors the profile",
                 {L"", L"station", L"heartcloud", 2, 40},
                 140,
                 1,
                 2,
                 1,
                 2,
                 1,
                 1,
                 {{L"bar", 2}, {L"pool", 0}, {L"hut", 0}, {L"heartcloud", 1}},
                 kObscured},
        UndoCase{"station the resort no longer defines still refunds",
                 {L"", L"station", L"gone", 1, 25},
                 125,
                 1,
                 2,
                 1,
                 2,
                 1,
                 2,
                 kStations,
                 kObscured},
        UndoCase{"speed keeps the lower level",
                 {L"", L"speed", L"vessa", 2, 50},
                 150,
                 1,
                 2,
                 1,
                 2,
                 1,
                 2,
                 kStations,
                 kObscured},
        UndoCase{
            "speed goes back", {L"", L"speed", L"vessa", 0, 50}, 150, 0, 2, 1, 2, 1, 2, kStations, kObscured},
        UndoCase{"speed of an unknown person still refunds",
                 {L"", L"speed", L"nobody", 0, 50},
                 150,
                 0,
                 2,
                 1,
                 2,
                 1,
                 2,
                 kStations,
                 kObscured},
        UndoCase{"merchant service",
                 {L"", L"service", L"vessa", 1, 10},
                 110,
                 1,
                 1,
                 1,
                 2,
                 1,
                 2,
                 kStations,
                 kObscured},
        UndoCase{
            "vendor service", {L"", L"service", L"olaf", 0, 10}, 110, 1, 2, 1, 0, 1, 2, kStations, kObscured},
        UndoCase{"merchant blueheart",
                 {L"", L"blueheart", L"vessa", 0, 5},
                 105,
                 1,
                 2,
                 0,
                 2,
                 1,
                 2,
                 kStations,
                 kObscured},
        UndoCase{"vendor blueheart",
                 {L"", L"blueheart", L"olaf", 0, 5},
                 105,
                 1,
                 2,
                 1,
                 2,
                 0,
                 2,
                 kStations,
                 kObscured},
        UndoCase{"unknown kind changes nothing",
                 {L"", L"pony", L"vessa", 0, 5},
                 100,
                 1,
                 2,
                 1,
                 2,
                 1,
                 2,
                 kStations,
                 kObscured}),
    [](const testing::TestParamInfo<UndoCase>& info)
    {
        std::string name;
        for (const char* p = info.param.label; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

TEST_F(ProfileTest, UndoWalksPurchasesNewestFirst)
{
    Profile profile;
    ResortProgress& beach = GetResortProgress(profile, L"beach");
    // Two levels of the hut bought in turn: undoing both leaves it unbuilt and the bar visible.
    beach.purchases = {{L"", L"station", L"hut", 0, 10}, {L"", L"station", L"hut", 1, 20}};
    beach.stationLevels[L"hut"] = 1;
    beach.obscured.insert(L"bar");
    UndoPendingPurchases(profile, beach);
    EXPECT_EQ(beach.stationLevels.at(L"hut"), -1);
    EXPECT_EQ(beach.obscured.count(L"bar"), 0u);
    EXPECT_EQ(profile.cash, 30);
}

TEST_F(ProfileTest, ExpansionChoiceBuildsStationsFreeAndASecondChoiceTakesTheFirstBack)
{
    Profile profile;
    ResortProgress& beach = GetResortProgress(profile, L"beach");
    beach.expansions = {ExpansionRecord{{{L"hut.png", L"station", L"hut"}}, L"catch1"},
                        ExpansionRecord{{{L"bar.png", L"station", L"bar"}}, L"slots1"}};
    beach.stationLevels[L"bar"] = -1;
    beach.obscured.clear();

    ASSERT_TRUE(ApplyExpansionChoice(profile, beach, 0, 2));
    EXPECT_EQ(beach.chosenExpansion, 0);
    EXPECT_EQ(beach.purchases, (std::vector<PurchaseRecord>{{L"hut.png", L"station", L"hut", 0, 0},
                                                            {L"hut.png", L"station", L"hut", 1, 0},
                                                            {L"hut.png", L"station", L"hut", 2, 0}}));
    EXPECT_EQ(beach.stationLevels.at(L"hut"), 2);
    EXPECT_EQ(beach.obscured.count(L"bar"), 1u);

    ASSERT_TRUE(ApplyExpansionChoice(profile, beach, 1, 0));
    EXPECT_EQ(beach.stationLevels.at(L"hut"), -1);
    EXPECT_EQ(beach.stationLevels.at(L"bar"), 0);
    EXPECT_EQ(beach.obscured, (std::set<std::wstring>{L"pool"}));
    EXPECT_EQ(profile.cash, 0);

    EXPECT_FALSE(ApplyExpansionChoice(profile, beach, 2, 0));
    EXPECT_FALSE(ApplyExpansionChoice(profile, beach, -1, 0));
    EXPECT_EQ(beach.chosenExpansion, -1);
    EXPECT_TRUE(beach.purchases.empty());
    EXPECT_EQ(beach.stationLevels.at(L"bar"), -1);
}

struct DueCase
{
    const char* maxResort;
    const char* currentResort;
    int maxLevel;
    int currentLevel;
    int levelState; // state of the current level's record; -1: no record
    bool offers;
    bool shoppingDue;
    bool expansionDue;
};

TEST_F(ProfileTest, ShoppingAndExpansionDue)
{
    const DueCase cases[] = {
        {"beach", "beach", 2, 2, 0, false, false, false}, // below levels-without-shopping on the frontier
        {"beach", "beach", 3, 3, 0, false, true, false},
        {"winter", "beach", 2, 1, 1, false, true, false}, // replaying an earlier resort
        {"winter", "winter", 0, 0, 0, false, false, false},
        {"winter", "winter", 1, 1, 0, false, true, false}, // the winter constant is 1
        {"beach", "beach", 4, 4, 0, true, true, true},
        {"beach", "beach", 3, 3, 0, true, true, false}, // odd level
        {"beach", "beach", 2, 2, 0, true, false, true},
        {"beach", "beach", 4, 2, 0, true, true, false}, // not at the frontier
        {"beach", "beach", 4, 4, 1, true, true, false}, // already played
        {"beach", "beach", 4, 4, -1, true, true, true}, // no record: not played yet
    };
    for (const DueCase& c : cases)
    {
        SCOPED_TRACE(testing::Message()
                     << c.maxResort << "/" << c.currentResort << " max " << c.maxLevel << " current "
                     << c.currentLevel << " state " << c.levelState << " offers " << c.offers);
        Profile profile;
        profile.maxResort = std::wstring(c.maxResort, c.maxResort + strlen(c.maxResort));
        profile.currentResort = std::wstring(c.currentResort, c.currentResort + strlen(c.currentResort));
        profile.maxLevel = c.maxLevel;
        profile.currentLevel = c.currentLevel;
        ResortProgress& record = GetResortProgress(profile, profile.currentResort);
        record.levels.assign(c.levelState < 0 ? static_cast<size_t>(c.currentLevel)
                                              : static_cast<size_t>(c.currentLevel) + 1,
                             LevelRecord{1, 0});
        if (c.levelState >= 0)
            record.levels.back().state = c.levelState;
        if (c.offers)
            record.expansions.push_back(ExpansionRecord{{}, L"catch1"});
        EXPECT_EQ(profile.IsShoppingDue(), c.shoppingDue);
        EXPECT_EQ(IsExpansionDue(profile), c.expansionDue);
    }
}

class RecordingScreens : public NextLevelScreens
{
  public:
    void ShowExpansionMenu() override { shown += "expansion;"; }
    void ShowShoppingMenu(int expansionIndex, int itemIndex) override
    {
        shown += "shop(" + std::to_string(expansionIndex) + "," + std::to_string(itemIndex) + ");";
    }
    void ShowLevelStartMenu() override { shown += "start;"; }
    std::string shown;
};

TEST_F(ProfileTest, NextLevelScreenUndoesPurchasesThenChoosesTheScreen)
{
    RecordingScreens screens;
    SetNextLevelScreens(&screens);
    Profile profile;
    MakeCurrentProfile(profile);
    ResortProgress& beach = *GetCurrentResortProgress();
    beach.purchases.push_back({L"", L"station", L"bar", 1, 70});

    ShowNextLevelScreen(profile); // level 0 of 3 without shopping, no offers
    EXPECT_EQ(screens.shown, "start;");
    EXPECT_EQ(profile.cash, 70);
    EXPECT_EQ(beach.stationLevels.at(L"bar"), 0);

    beach.expansions.push_back(ExpansionRecord{{}, L"catch1"});
    ShowNextLevelScreen(profile);
    profile.maxLevel = profile.currentLevel = 3;
    beach.levels.resize(4);
    beach.expansions.clear();
    ShowNextLevelScreen(profile);
    EXPECT_EQ(screens.shown, "start;expansion;shop(-1,-1);");
}
} // namespace
