/*
 * Tests the game data loader by building a GameStats in a chosen folder and checking what lands in
 * the global ResortOrder and resort tables. The checks cover persons, customers, stations, spots,
 * upgrades, metadata, levels, spawns and expansions, field by field. The fixture clears the game
 * data and services before and after each test, supplies four integer constants, and collects
 * every log line. LoadFrom changes the working directory before loading, so the loader reads paths
 * relative to that folder. Tests use the count of skipped elements, the log and reported errors to
 * see what the loader refused.
 */
#include "game/data/GameStats.h"
#include "game/data/DataServices.h"
#include "tests/support/TestPaths.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <fstream>
#include <map>

namespace
{
using Attributes = std::map<std::wstring, std::wstring>;

// Whether one of the station's upgrades hands out the item (its "metadata" names it).
bool OffersItem(const StationDef& station, const std::wstring& item)
{
    // The item of an item station's script, or of one of a vendor's preparation spots.
    const auto names = [&](const std::vector<ConditionalElement>& elements, auto& self) -> bool
    {
        // Searches depth first: an element matches when its own item attribute equals the item,
        // and otherwise the search descends into its children before moving on to the next
        // sibling.
        for (const ConditionalElement& element : elements)
        {
            const auto name = element.attributes.find(L"item");
            // The lambda receives itself as self so that it can recurse, because a lambda cannot
            // name itself inside its own body.
            if ((name != element.attributes.end() && name->second == item) || self(element.children, self))
                return true;
        }
        return false;
    };
    // Only the metadata of the station's upgrades is searched, so an item named anywhere else on
    // the station does not count.
    for (const StationUpgradeDef& upgrade : station.upgrades)
        if (names(upgrade.metadata, names))
            return true;
    return false;
}

// Gives each test a fresh global game data state and keeps the loader's log and skip count for the
// assertions.
class GameStatsTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        ClearGameData();
        ResetDataServices();
        // Only these four names have values, and any other constant reads as 0. Spots below report
        // tipX 11 and tipY 12, the same numbers as tip_x_offset and tip_y_offset.
        GetDataServices().IntConstant = [](const std::wstring& name)
        {
            static const std::map<std::wstring, int> constants{
                {L"tip_x_offset", 11}, {L"tip_y_offset", 12}, {L"cash_x_offset", 13}, {L"cash_y_offset", 14}};
            const auto found = constants.find(name);
            return found == constants.end() ? 0 : found->second;
        };
        // Each line gets a newline so that a failing expectation can print the whole log as
        // readable text.
        GetDataServices().WriteLog = [this](const std::wstring& line) { log += line + L"\n"; };
    }
    void TearDown() override
    {
        ClearGameData();
        ResetDataServices();
    }
    // The working directory is changed first and stays changed after the call. Only the GameStats
    // skip count is kept; the loaded data is read from the global tables afterwards.
    void LoadFrom(const std::filesystem::path& folder)
    {
        std::filesystem::current_path(folder);
        GameStats stats;
        skipped = stats.SkippedElements();
    }
    std::wstring log;
    // Elements the last LoadFrom passed over, compared against the number of out-of-order or
    // refused entries each fixture contains.
    int skipped = 0;
};

// Reads the two-file fixture, whose game.xml includes a second file, and checks each kind of
// record the loader fills, including defaults, replacements and skipped out-of-order elements.
TEST_F(GameStatsTest, TwoFilesLoadFieldByField)
{
    LoadFrom(sunny::test::FixturePath("game_data/twofile"));

    ASSERT_EQ(ResortOrder, (std::vector<std::wstring>{L"beach", L"winter"}));
    const ResortDef& beach = *FindResortDef(L"beach");
    EXPECT_EQ(beach.index, 0);
    EXPECT_EQ(beach.music, std::vector<std::wstring>{L"beach_theme"});

    const PersonDef& vessa = beach.merchant;
    EXPECT_EQ(vessa.name, L"vessa");
    EXPECT_EQ(vessa.storeAnimation, L"vessa_move_idle");
    EXPECT_FLOAT_EQ(vessa.speed, 2.5f);
    EXPECT_EQ(vessa.queueLimit, 6);
    EXPECT_EQ((std::array{vessa.x, vessa.y, vessa.storeX, vessa.storeY, vessa.moneyX, vessa.moneyY}),
              (std::array{10, 20, 10, 20, 3, 4}));
    ASSERT_EQ(vessa.upgrades.size(), 2u);
    const auto& speed = vessa.upgrades.at(L"speed");
    ASSERT_EQ(speed.size(), 3u); // the untyped one after a "speed" adds the next speed level
    EXPECT_EQ(speed[0].money, 12);
    EXPECT_FLOAT_EQ(speed[0].speedIncrease, 0.5f);
    EXPECT_EQ(speed[0].iconConformation, L"sandals");
    EXPECT_EQ(speed[1].money, 30);
    ASSERT_EQ(speed[1].buyPopInformation.size(), 1u);
    EXPECT_EQ(speed[1].buyPopInformation[0].description, L"faster");
    EXPECT_EQ(speed[1].buyPopInformation[0].frame, 2);
    ASSERT_EQ(speed[1].dependencies.size(), 1u);
    EXPECT_TRUE(speed[1].dependencies[0].personIsMerchant);
    EXPECT_EQ(speed[1].dependencies[0].type, L"service");
    EXPECT_EQ(speed[2].money, 45);
    EXPECT_EQ(speed[2].heartIncrease, 2);
    EXPECT_EQ(speed[2].blueHeartIncrease, 0); // "-1.5": a count of hearts is never below 0
    EXPECT_EQ(vessa.upgrades.at(L"service")[0].iconConformation, L"tray_ok");
    EXPECT_FLOAT_EQ(vessa.upgrades.at(L"service")[0].valueIncrease, 0.25f);

    const PersonDef& olaf = beach.vendor;
    EXPECT_EQ(olaf.storeAnimation, L"olaf_idle");
    EXPECT_EQ((std::array{olaf.queueLimit, olaf.x, olaf.y, olaf.storeX, olaf.storeY}),
              (std::array{2, 5, 6, 7, 6}));
    ASSERT_EQ(olaf.upgrades.at(L"blueheart").size(), 1u);
    EXPECT_FALSE(olaf.upgrades.at(L"blueheart")[0].dependencies.at(0).personIsMerchant); // "Merchant" is not
                                                                                         // "merchant"
    EXPECT_EQ(olaf.upgrades.at(L"blueheart")[0].dependencies.at(0).level, 1);

    // GetCustomerDef looks a customer up by name in the resort; the tip of 0.125 is exact in
    // binary, so the double comparison needs no tolerance.
    const CustomerDef& tourist = GetCustomerDef(beach, L"tourist");
    EXPECT_EQ((std::array{tourist.patienceStart, tourist.patienceMax, tourist.patienceTime}),
              (std::array{4, 5, 700}));
    EXPECT_DOUBLE_EQ(tourist.tip, 0.125);
    EXPECT_EQ(tourist.gainRedHeartAnimation, L"red_heart_gain");
    EXPECT_EQ(tourist.gainBlueHeartAnimation, L"blue_heart_gain");
    EXPECT_EQ(tourist.loseAllHeartsAnimation, L"lose-all-hearts-animation");
    EXPECT_EQ(GetCustomerDef(beach, L"surfer").gainRedHeartAnimation, L"surf_red");
    EXPECT_TRUE(GetCustomerDef(beach, L"nobody").name.empty());
    EXPECT_EQ(beach.customers.size(), 2u); // the lookup of an unknown guest did not insert it

    // Each heart cloud level keeps its own heart count and whether it hands out blue hearts, in
    // file order.
    ASSERT_EQ(beach.heartCloudLevels.size(), 2u);
    EXPECT_EQ(beach.heartCloudLevels[0].numberOfHearts, 1);
    EXPECT_FALSE(beach.heartCloudLevels[0].givesBlueHearts);
    EXPECT_EQ(beach.heartCloudLevels[1].numberOfHearts, 3);
    EXPECT_TRUE(beach.heartCloudLevels[1].givesBlueHearts);

    ASSERT_EQ(beach.stations.size(), 2u);
    const StationDef& bar = beach.stations[0];
    EXPECT_EQ(bar.type, L"bar");
    EXPECT_EQ(bar.obscures, L"shack");
    EXPECT_TRUE(bar.startWith);
    EXPECT_TRUE(bar.disasterProof);
    EXPECT_EQ(beach.stations[1].type, L"item");
    EXPECT_FALSE(beach.stations[1].startWith);

    // GetSpotDef finds a spot by name within the station; the spot's position, click area, walk
    // target, bubble, heart, click-order and paralyze points and depth come back as the values
    // 100, 200 and then 1 to 15.
    const SpotDef& counter = GetSpotDef(bar, L"counter");
    EXPECT_EQ(counter.type, L"bar");
    EXPECT_EQ(counter.queueAnimation, L"queue_number");
    EXPECT_EQ((std::array{counter.x, counter.y, counter.cX, counter.cY, counter.cWidth, counter.cHeight,
                          counter.walkToX, counter.walkToY, counter.bubbleX, counter.bubbleY, counter.heartX,
                          counter.heartY, counter.clickOrderX, counter.clickOrderY, counter.paralyzeX,
                          counter.paralyzeY, counter.depth}),
              (std::array{100, 200, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}));
    // The tip point equals the tip_x_offset and tip_y_offset constants from SetUp, 11 and 12.
    EXPECT_EQ(
        (std::array{counter.moneyX, counter.moneyY, counter.tipX, counter.tipY, counter.clickOrderDepth}),
        (std::array{16, 0, 11, 12, 1000000})); // the money point is the spot itself unless given
    EXPECT_TRUE(counter.flip);
    EXPECT_EQ(counter.attach, L"sit");
    EXPECT_EQ(counter.detach, L"stand");
    // Position 2 is missing, so position 3 is never read.
    EXPECT_EQ(counter.customerPositions, (std::vector<std::wstring>{L"", L"a"}));
    ASSERT_EQ(counter.serviceEffectSpots.size(), 1u);
    EXPECT_EQ(counter.serviceEffectSpots[0].name, L"glint");
    EXPECT_EQ(counter.serviceEffectSpots[0].y, -1);
    // A spot named again replaces the earlier one whole.
    const SpotDef& line = GetSpotDef(bar, L"line");
    EXPECT_EQ(line.x, 101);
    EXPECT_EQ(line.type, L"bar");
    EXPECT_EQ(line.queueAnimation, L"queue_number");
    EXPECT_EQ(line.customerPositions, std::vector<std::wstring>{L""});
    EXPECT_EQ(line.tipX, 11);
    // A spot name that is not in the file gives a record with clickOrderDepth 0, and the station
    // still holds only the two spots that were read.
    EXPECT_EQ(GetSpotDef(bar, L"nowhere").clickOrderDepth, 0);
    EXPECT_EQ(bar.spots.size(), 2u);

    ASSERT_EQ(bar.upgrades.size(), 2u);
    const StationUpgradeDef& bar0 = bar.upgrades[0];
    EXPECT_EQ(bar0.animation, L"bar0");
    EXPECT_EQ(
        (std::array{bar0.customerTime, bar0.money, bar0.value, bar0.moneyTrash, bar0.x, bar0.y, bar0.moneyX,
                    bar0.moneyY, bar0.serviceMoney, bar0.animationTime, bar0.particleTime}),
        (std::array{300, 0, 20, 0, 1, 2, -5, 40, 9, -1, 200}));
    EXPECT_EQ((std::array{bar.upgrades[1].moneyX, bar.upgrades[1].moneyY}), (std::array{0, 0})); // absent
    // This upgrade is marked as a station service, and its string fields come back in file order
    // as shown.
    EXPECT_TRUE(bar0.isStationService);
    EXPECT_EQ((std::array{bar0.bubble, bar0.stationAnimation, bar0.playOnStationAnimation, bar0.spotAnimation,
                          bar0.activity, bar0.merchantAnimation}),
              (std::array<std::wstring, 6>{L"b", L"sa", L"pa", L"spa", L"drink", L"ma"}));
    EXPECT_EQ(bar0.upgradeSpots, std::vector<std::wstring>{L"line"});
    ASSERT_EQ(bar0.buyPopInformation.size(), 1u);
    EXPECT_EQ(bar0.buyPopInformation[0].image, L"bp");

    // The metadata record keeps its conditions among its attributes; the elements inside lose them
    // to their conditions; an element named like game data ("station", "include") stays metadata.
    ASSERT_EQ(bar0.metadata.size(), 4u);
    EXPECT_EQ(bar0.metadata[0].word, L"metadata");
    EXPECT_EQ(bar0.metadata[0].attributes, (Attributes{{L"if", L"keep"}, {L"kind", L"settings"}}));
    EXPECT_TRUE(bar0.metadata[0].ifCondition.empty());
    EXPECT_EQ(bar0.metadata[1].word, L"respawn-time");
    EXPECT_EQ(bar0.metadata[1].attributes, (Attributes{{L"value", L"100"}}));
    EXPECT_EQ(bar0.metadata[1].ifCondition, L"warm");
    EXPECT_EQ(bar0.metadata[1].unlessCondition, L"cold");
    EXPECT_EQ(bar0.metadata[2].word, L"station");
    EXPECT_EQ(bar0.metadata[2].unlessCondition, L"snow");
    ASSERT_EQ(bar0.metadata[2].children.size(), 1u);
    EXPECT_EQ(bar0.metadata[2].children[0].word, L"include");
    EXPECT_EQ(bar0.metadata[3].word, L"cloud-point");
    EXPECT_TRUE(bar0.metadata[3].children.empty());

    // The second upgrade of the bar carries its own trash and resident money values, 7 and 3.
    const StationUpgradeDef& bar1 = bar.upgrades[1];
    EXPECT_EQ(
        (std::array{bar1.money, bar1.moneyTrash, bar1.moneyResident, bar1.animationTime, bar1.particleTime}),
        (std::array{50, 7, 3, -1, 200}));

    ASSERT_EQ(beach.levels.size(), 2u);
    const LevelDef& level0 = beach.levels[0];
    EXPECT_EQ((std::array{level0.maxGuests, level0.goal, level0.expert, level0.length}),
              (std::array{3, 100, 200, 3000}));
    ASSERT_EQ(level0.spawns.size(), 2u);
    EXPECT_TRUE(level0.spawns[0].isCustomer);
    EXPECT_EQ(level0.spawns[0].customerName, L"tourist");
    EXPECT_EQ(level0.spawns[0].time, 10);
    ASSERT_EQ(level0.spawns[0].steps.size(), 2u);
    EXPECT_EQ(level0.spawns[0].steps[0].type, L"station");
    EXPECT_EQ(level0.spawns[0].steps[1].name, L"register");
    EXPECT_EQ(level0.spawns[0].steps[1].type, L"pay");
    // A spawn that is not a customer is a disaster; its name and time are split off, and its
    // remaining attributes are kept as a map.
    EXPECT_FALSE(level0.spawns[1].isCustomer);
    EXPECT_EQ(level0.spawns[1].disasterName, L"storm");
    EXPECT_EQ(level0.spawns[1].time, 50);
    EXPECT_EQ(level0.spawns[1].disasterAttributes, (Attributes{{L"duration", L"9"}, {L"station", L"bar"}}));
    ASSERT_EQ(level0.expansions.size(), 2u);
    EXPECT_EQ(level0.expansions[0].minigame, L"catch1");
    EXPECT_EQ(level0.expansions[0].data,
              (std::vector<ExpansionData>{{L"i", L"station", L"shack"}, {L"i2", L"station", L"bar"}}));
    EXPECT_EQ(level0.expansions[1].minigame, L"match1");
    EXPECT_TRUE(level0.expansions[1].data.empty()); // an image alone makes no expansion data

    // The included file continues the last level of game.xml until it names a new resort.
    const LevelDef& level1 = beach.levels[1];
    EXPECT_EQ(level1.maxGuests, 3);
    ASSERT_EQ(level1.spawns.size(), 1u);
    EXPECT_EQ(level1.spawns[0].customerName, L"late");
    EXPECT_EQ(level1.spawns[0].time, 99);
    ASSERT_EQ(level1.spawns[0].steps.size(), 1u);

    // Winter's index is 1, its place after beach in ResortOrder, and its customer skier has a tip
    // of 2.0.
    const ResortDef& winter = *FindResortDef(L"winter");
    EXPECT_EQ(winter.index, 1);
    EXPECT_DOUBLE_EQ(GetCustomerDef(winter, L"skier").tip, 2.0);
    ASSERT_EQ(winter.stations.size(), 1u);
    EXPECT_EQ(winter.stations[0].type, L"skilift");
    ASSERT_EQ(winter.stations[0].upgrades.size(), 1u);
    EXPECT_EQ(winter.stations[0].upgrades[0].money, 5);
    ASSERT_EQ(winter.levels.size(), 1u);
    EXPECT_EQ(winter.levels[0].maxGuests, 2);

    // Out of order: the orphan station and level, the step before any customer, the expansion-data
    // before any expansion, the upgrade, metadata and spot content of the new resort before its
    // station; includes of files already read.
    EXPECT_EQ(bar.upgrades.size(), 2u);
    // The ten skipped elements are the out-of-order ones listed above; the log is printed on
    // failure so that each skip can be identified.
    EXPECT_EQ(skipped, 10) << std::string(log.begin(), log.end());
    // A skip message names the file, the element and its line, here the step that appears before
    // any customer.
    EXPECT_NE(log.find(L"properties/game.xml: 'step' on line 24 skipped"), std::wstring::npos)
        << std::string(log.begin(), log.end());
}

// Loads the demo content shipped in the source tree twice and checks that it holds together. Every
// spawned guest must exist, every step must be served by some station, and every expansion must
// name a real station.
TEST_F(GameStatsTest, TheDemoContentLoads)
{
    LoadFrom(std::filesystem::path(SUNNY_SOURCE_DIR) / "content");
    EXPECT_EQ(skipped, 0) << std::string(log.begin(), log.end());
    ASSERT_EQ(ResortOrder, (std::vector<std::wstring>{L"summers", L"winter"}));
    // A second read replaces the first: the resorts and their levels are not listed twice.
    const size_t levels = FindResortDef(L"summers")->levels.size();
    LoadFrom(std::filesystem::path(SUNNY_SOURCE_DIR) / "content");
    ASSERT_EQ(ResortOrder, (std::vector<std::wstring>{L"summers", L"winter"}));
    EXPECT_EQ(FindResortDef(L"summers")->levels.size(), levels);
    const ResortDef& summers = *FindResortDef(L"summers");
    // at() throws for a missing upgrade kind, which fails the test, so each of the three kinds
    // must be present as well as non-empty.
    for (const wchar_t* kind : {L"speed", L"service", L"blueheart"})
        EXPECT_FALSE(summers.merchant.upgrades.at(kind).empty()) << kind;
    EXPECT_FALSE(summers.vendor.upgrades.at(L"service").empty());
    EXPECT_FALSE(summers.vendor.upgrades.at(L"blueheart").empty());
    // ASSERT ends the test here, so the next line never dereferences a null station.
    ASSERT_NE(FindStationDef(summers, L"heartcloud"), nullptr);
    EXPECT_FALSE(FindStationDef(summers, L"heartcloud")->upgrades[0].metadata.empty());
    EXPECT_EQ(FindStationDef(summers, L"loungers")->obscures, L"shack");
    EXPECT_FALSE(FindStationDef(summers, L"snackbar")->startWith);
    for (const std::wstring& name : ResortOrder)
    {
        const ResortDef& resort = *FindResortDef(name);
        EXPECT_FALSE(resort.levels.empty());
        // A resort passes only if at least one expansion in one of its levels names a minigame.
        bool offersExpansion = false;
        for (const LevelDef& level : resort.levels)
        {
            EXPECT_FALSE(level.spawns.empty());
            for (const SpawnEntry& spawn : level.spawns)
                if (spawn.isCustomer)
                {
                    EXPECT_FALSE(GetCustomerDef(resort, spawn.customerName).name.empty())
                        << spawn.customerName;
                    // A step names the type of the spots the guest wants next, an item step
                    // the item an item station hands out.
                    for (const SpawnStep& step : spawn.steps)
                        EXPECT_TRUE(std::any_of(
                            resort.stations.begin(), resort.stations.end(),
                            [&](const StationDef& station)
                            {
                                // An item step is served by an item or vendor station whose
                                // upgrade metadata names the item. Any other step names a spot
                                // type, which is matched against every spot of every station.
                                if (step.type == L"item")
                                    return (station.type == L"item" || station.type == L"vendor") &&
                                           OffersItem(station, step.name);
                                // Spots are stored as key and value pairs, so the spot record is
                                // reached through second.
                                return std::any_of(station.spots.begin(), station.spots.end(),
                                                   [&](const auto& spot)
                                                   { return spot.second.type == step.name; });
                            }))
                            << step.name;
                }
            for (const ExpansionRecord& expansion : level.expansions)
            {
                offersExpansion = offersExpansion || !expansion.minigame.empty();
                // Each expansion data entry must name a station defined in the same resort.
                for (const ExpansionData& data : expansion.data)
                    EXPECT_NE(FindStationDef(resort, data.name), nullptr) << data.name;
            }
        }
        EXPECT_TRUE(offersExpansion) << name;
    }
}

// Writes a data folder whose game.xml tries five includes and checks that only the one that
// resolves inside properties/ is read.
TEST_F(GameStatsTest, AnIncludeThatLeavesPropertiesIsRefused)
{
    // A data folder with a file beside properties/ that an include could reach by climbing out.
    const std::filesystem::path folder = sunny::test::MakeTempDir("climbing-include");
    std::filesystem::create_directories(folder / "properties" / "sub");
    // outside.xml sits beside properties/, so reading it would add a resort named outside to
    // ResortOrder.
    std::ofstream(folder / "outside.xml") << "<resort name=\"outside\"/>";
    std::ofstream(folder / "properties" / "inside.xml") << "<resort name=\"inside\"/>";
    std::ofstream(folder / "properties" / "game.xml") << "<game>\n"
                                                         "<include file=\"../outside.xml\"/>\n"
                                                         "<include file=\"../../../../../../etc/passwd\"/>\n"
                                                         "<include file=\"/etc/passwd\"/>\n"
                                                         "<include file=\"sub/../../outside.xml\"/>\n"
                                                         "<include file=\"sub/../inside.xml\"/>\n"
                                                         "</game>\n";
    std::vector<std::wstring> errors;
    // Errors are collected instead of printed, so that their text and line numbers can be checked.
    GetDataServices().ReportError = [&](const std::wstring& message) { errors.push_back(message); };
    LoadFrom(folder);

    // Only inside is read. Paths starting with ../, absolute paths and a sub/.. path that climbs
    // out are all refused, while sub/../inside.xml stays inside and is accepted.
    EXPECT_EQ(ResortOrder, std::vector<std::wstring>{L"inside"});
    ASSERT_EQ(errors.size(), 4u);
    EXPECT_EQ(errors[0], L"properties/game.xml line 2: the included file \"../outside.xml\" is refused: an "
                         L"included file must be a name inside properties/.");
    for (int i = 1; i < 4; ++i)
        EXPECT_NE(
            errors[static_cast<std::size_t>(i)].find(L"properties/game.xml line " + std::to_wstring(i + 2)),
            std::wstring::npos);
    // Each of the four refused includes also counts as a skipped element.
    EXPECT_EQ(skipped, 4);
}

// With no game.xml in the folder, the load leaves ResortOrder empty and records an error naming
// the file instead of stopping.
TEST_F(GameStatsTest, MissingGameDataIsReportedNotFatal)
{
    LoadFrom(sunny::test::MakeTempDir("no-data"));
    EXPECT_TRUE(ResortOrder.empty());
    EXPECT_NE(LastDataError().find(L"game.xml"), std::wstring::npos);
}
} // namespace
