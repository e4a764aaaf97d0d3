/*
 * Tests how a profile is set up from small game data, how pending shop purchases and expansion
 * choices are undone, when shopping and expansion are due, and which screen follows a level. Each
 * test builds a Profile as a local and may make it the global current profile or install a local
 * screens recorder. TearDown clears both globals, so no later test sees a pointer to an object
 * that no longer exists. Beach and winter are the resorts the data defines.
 */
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
        // Shopping starts at level 3 in the beach and at level 1 in the winter resort, so the due
        // table below can step over both thresholds.
        BuildSmallGameData({{L"levels-without-shopping", 3}, {L"winters-levels-without-shopping", 1}});
    }
    void TearDown() override
    {
        // The current profile is held by address (see GetCurrentProfile() == &profile below), and
        // each test's profile is a local that dies at the end of the test.
        ClearCurrentProfile();
        // Recorders such as RecordingScreens are locals too, so the global screens pointer is
        // reset as well.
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
    // Every station starts at level 0 except the hut, whose -1 means not built.
    EXPECT_EQ(beach.stationLevels,
              (std::map<std::wstring, int>{{L"bar", 0}, {L"pool", 0}, {L"hut", -1}, {L"heartcloud", 0}}));
    // Only a station that starts built hides another one.
    EXPECT_EQ(beach.obscured, (std::set<std::wstring>{L"pool"}));
    // A new profile has exactly one level record, for the first level, and it is not yet reached.
    EXPECT_EQ(beach.levels, (std::vector<LevelRecord>{{LevelResult::kNotReached, 0}}));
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
    // With no resorts there is nothing to point at, so the current resort progress is null rather
    // than a dangling entry.
    EXPECT_EQ(GetCurrentResortProgress(), nullptr);
}

TEST_F(ProfileTest, MakeCurrentProfileAddsEveryResortAndPointsAtTheCurrentOne)
{
    Profile profile;
    profile.currentResort = L"winter";
    // Registering the profile fills in progress for both resorts and selects the one named by
    // currentResort.
    MakeCurrentProfile(profile);
    EXPECT_EQ(GetCurrentProfile(), &profile);
    ASSERT_NE(GetCurrentResortProgress(), nullptr);
    EXPECT_EQ(GetCurrentResortProgress()->name, L"winter");
    EXPECT_TRUE(HasResortProgress(profile, L"winter"));
    EXPECT_EQ(profile.resorts.size(), 2u);
    // SetCurrentResort returns the selected progress and also moves the current-resort pointer to
    // it.
    ResortProgress* beach = &SetCurrentResort(profile, L"beach");
    EXPECT_EQ(beach, GetCurrentResortProgress());
}

// Here the hut is built at level 0, while the bar and the heartcloud are at 2.
const std::map<std::wstring, int> kStations{{L"bar", 2}, {L"pool", 0}, {L"hut", 0}, {L"heartcloud", 2}};
// The bar is hidden while the hut is built; the pool is hidden from the start.
const std::set<std::wstring> kObscured{L"pool", L"bar"};

// The owner's money and person levels: every case starts from these and names only what its undo
// changes.
struct OwnerLevels
{
    int cash = 100;
    int merchantSpeed = 1;
    int merchantService = 2;
    int merchantItem = 1;
    int vendorService = 2;
    int vendorItem = 1;
    int heartCloud = 2;
};

// One row of the parameterised undo test: the single purchase left pending, and the owner and
// beach state expected after undoing it.
struct UndoCase
{
    const char* label;
    PurchaseRecord purchase;
    // Expected after the undo.
    OwnerLevels after;
    // These default to the starting state, so a case that leaves the stations alone need not
    // repeat them.
    std::map<std::wstring, int> stations = kStations;
    std::set<std::wstring> obscured = kObscured;
};

// gtest prints this label when a case fails, instead of a dump of the struct's bytes.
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
    // There are two profiles, and the owner is not the current one. This shows that the undo acts
    // on the profile it is passed.
    std::vector<Profile> players(2);
    Profile& owner = players[1];
    MakeCurrentProfile(players[0]); // another player is current: the owner must still be the one changed
    const OwnerLevels start;
    owner.cash = start.cash;
    owner.merchantSpeedLevel = start.merchantSpeed;
    owner.merchantServiceLevel = start.merchantService;
    owner.merchantItemLevel = start.merchantItem;
    owner.vendorServiceLevel = start.vendorService;
    owner.vendorItemLevel = start.vendorItem;
    owner.heartCloudLevel = start.heartCloud;
    ResortProgress& beach = GetResortProgress(owner, L"beach");
    beach.stationLevels = kStations;
    beach.obscured = kObscured;
    // This is set to 0 so that the check below shows the undo also clears the expansion choice,
    // back to -1.
    beach.chosenExpansion = 0;
    beach.purchases.push_back(c.purchase);
    // This copy is compared afterwards to prove that the other player was not touched.
    const Profile bystander = players[0];

    UndoPendingPurchases(owner, beach);

    EXPECT_EQ(owner.cash, c.after.cash);
    EXPECT_EQ(owner.merchantSpeedLevel, c.after.merchantSpeed);
    EXPECT_EQ(owner.merchantServiceLevel, c.after.merchantService);
    EXPECT_EQ(owner.merchantItemLevel, c.after.merchantItem);
    EXPECT_EQ(owner.vendorServiceLevel, c.after.vendorService);
    EXPECT_EQ(owner.vendorItemLevel, c.after.vendorItem);
    EXPECT_EQ(owner.heartCloudLevel, c.after.heartCloud);
    EXPECT_EQ(beach.stationLevels, c.stations);
    EXPECT_EQ(beach.obscured, c.obscured);
    EXPECT_TRUE(beach.purchases.empty());
    EXPECT_EQ(beach.chosenExpansion, -1);
    EXPECT_EQ(players[0].cash, bystander.cash);
    EXPECT_EQ(players[0].resorts, bystander.resorts);
}

// A station record holds the level it raised the station to, and undoing it sets one level lower:
// bar 2 gives 1, hut 0 gives -1, with the price refunded (100 + 30 = 130). A person record holds
// the level before the purchase, and undoing it lowers the person's level to that value only if it
// is now higher: speed 1 with a record of 2 stays 1. Speed always acts on the merchant, whatever
// the name. An unknown kind is not refunded.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PurchaseUndoTest,
    testing::Values(
        UndoCase{.label = "station",
                 .purchase = {.image = L"", .kind = L"station", .name = L"bar", .level = 2, .price = 30},
                 .after = {.cash = 130},
                 .stations = {{L"bar", 1}, {L"pool", 0}, {L"hut", 0}, {L"heartcloud", 2}}},
        UndoCase{.label = "station level 0 shows the hidden one again",
                 .purchase = {.image = L"", .kind = L"station", .name = L"hut", .level = 0, .price = 30},
                 .after = {.cash = 130},
                 .stations = {{L"bar", 2}, {L"pool", 0}, {L"hut", -1}, {L"heartcloud", 2}},
                 .obscured = {L"pool"}},
        UndoCase{
            .label = "heartcloud mirrors the profile",
            .purchase = {.image = L"", .kind = L"station", .name = L"heartcloud", .level = 2, .price = 40},
            .after = {.cash = 140, .heartCloud = 1},
            .stations = {{L"bar", 2}, {L"pool", 0}, {L"hut", 0}, {L"heartcloud", 1}}},
        UndoCase{.label = "station the resort no longer defines still refunds",
                 .purchase = {.image = L"", .kind = L"station", .name = L"gone", .level = 1, .price = 25},
                 .after = {.cash = 125}},
        UndoCase{.label = "speed keeps the lower level",
                 .purchase = {.image = L"", .kind = L"speed", .name = L"vessa", .level = 2, .price = 50},
                 .after = {.cash = 150}},
        UndoCase{.label = "speed goes back",
                 .purchase = {.image = L"", .kind = L"speed", .name = L"vessa", .level = 0, .price = 50},
                 .after = {.cash = 150, .merchantSpeed = 0}},
        UndoCase{.label = "speed of an unknown person still refunds",
                 .purchase = {.image = L"", .kind = L"speed", .name = L"nobody", .level = 0, .price = 50},
                 .after = {.cash = 150, .merchantSpeed = 0}},
        UndoCase{.label = "merchant service",
                 .purchase = {.image = L"", .kind = L"service", .name = L"vessa", .level = 1, .price = 10},
                 .after = {.cash = 110, .merchantService = 1}},
        UndoCase{.label = "vendor service",
                 .purchase = {.image = L"", .kind = L"service", .name = L"olaf", .level = 0, .price = 10},
                 .after = {.cash = 110, .vendorService = 0}},
        UndoCase{.label = "merchant blueheart",
                 .purchase = {.image = L"", .kind = L"blueheart", .name = L"vessa", .level = 0, .price = 5},
                 .after = {.cash = 105, .merchantItem = 0}},
        UndoCase{.label = "vendor blueheart",
                 .purchase = {.image = L"", .kind = L"blueheart", .name = L"olaf", .level = 0, .price = 5},
                 .after = {.cash = 105, .vendorItem = 0}},
        UndoCase{.label = "unknown kind changes nothing",
                 .purchase = {.image = L"", .kind = L"pony", .name = L"vessa", .level = 0, .price = 5},
                 .after = {}}),
    [](const testing::TestParamInfo<UndoCase>& info)
    {
        // gtest test names allow only letters, digits and '_', so "speed goes back" becomes
        // "speed_goes_back".
        std::string name;
        for (const char* p = info.param.label; *p; ++p)
            name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
        return name;
    });

// Newest first means the level-1 record sets the hut to 0, then the level-0 record sets it to -1.
// Building a level-0 hut hid the bar, so undoing it shows the bar again. Refunds: 0 + 20 + 10 =
// 30.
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

// Choosing expansion 0 up to level 2 adds free purchases (price 0) for hut levels 0, 1 and 2. A
// second choice first undoes those, so the hut is unbuilt again, and then builds the bar at level
// 0.
TEST_F(ProfileTest, ExpansionChoiceBuildsStationsFreeAndASecondChoiceTakesTheFirstBack)
{
    Profile profile;
    ResortProgress& beach = GetResortProgress(profile, L"beach");
    beach.expansions = {ExpansionRecord{{{L"hut.png", L"station", L"hut"}}, L"catch1"},
                        ExpansionRecord{{{L"bar.png", L"station", L"bar"}}, L"slots1"}};
    // The bar starts unbuilt and nothing starts hidden, so every change below comes from the
    // choices.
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
    // Once the bar is built and the hut is gone, only the pool stays hidden.
    EXPECT_EQ(beach.obscured, (std::set<std::wstring>{L"pool"}));
    EXPECT_EQ(profile.cash, 0);

    // An index outside the offered expansions returns false, but the earlier choice has still been
    // undone: the choice is -1, no purchases are left, and the bar is back to unbuilt.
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

// Shopping is due from the resort's threshold on, or at any level when replaying a resort behind
// maxResort. An expansion is due only when there are offers, the player is on the frontier
// (current equals max), the level is even, and the level's record is unplayed (state 0 or absent).
// For example, level 3 with offers shops but gets no expansion because 3 is odd.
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
        // With levelState -1 there are only currentLevel records, so the current level has none.
        // Otherwise there is one more record, and the last one holds the given state.
        record.levels.assign(c.levelState < 0 ? static_cast<size_t>(c.currentLevel)
                                              : static_cast<size_t>(c.currentLevel) + 1,
                             LevelRecord{LevelResult::kGoalReached, 0});
        if (c.levelState >= 0)
            record.levels.back().state = LevelResultFromNumber(c.levelState);
        if (c.offers)
            record.expansions.push_back(ExpansionRecord{{}, L"catch1"});
        EXPECT_EQ(profile.IsShoppingDue(), c.shoppingDue);
        EXPECT_EQ(IsExpansionDue(profile), c.expansionDue);
    }
}

// Each screen appends a token, so one string checks both which screens ran and in what order.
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

// The pending bar purchase is undone first, which refunds 70 and sets the bar from 1 back to 0.
// Then the screen is picked: level 0 without offers starts the level, level 0 with offers opens
// the expansion menu, and level 3 (the beach's shopping threshold) without offers opens the shop
// with no preselection (-1,-1).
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
    // Level 3 needs its own record, at index 3, for the due checks.
    beach.levels.resize(4);
    beach.expansions.clear();
    ShowNextLevelScreen(profile);
    EXPECT_EQ(screens.shown, "start;expansion;shop(-1,-1);");
}
} // namespace
