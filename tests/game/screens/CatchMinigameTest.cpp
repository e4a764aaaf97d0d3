// The catch game on a test definition with the seeded generator: when each kind spawns, how it
// quickens as the time runs out, what it picks, and what a click counts.
#include "tests/game/screens/MinigameTestSupport.h"

#include "game/screens/CatchMinigame.h"
#include "game/screens/MinigameGoalItem.h"

#include <map>
#include <set>

namespace
{
void DefineCatch(const std::wstring& time, const std::wstring& good, const std::wstring& misc,
                 const std::wstring& powerup)
{
    DefineMinigame(L"catcher", {{L"minigame",
                                 {{L"type", L"catch"},
                                  {L"time", time},
                                  {L"interval-good", good},
                                  {L"interval-misc", misc},
                                  {L"interval-powerup", powerup}}},
                                {L"goal", {{L"item", L"pearl"}, {L"count", L"3"}}},
                                {L"option", {{L"item", L"pearl"}}},
                                {L"option", {{L"item", L"seaweed"}}},
                                {L"powerup", {{L"item", L"clock"}, {L"effect", L"1"}, {L"bias", L"3"}}},
                                {L"powerup", {{L"item", L"bomb"}, {L"effect", L"-1"}}},
                                {L"powerup", {{L"item", L"never"}, {L"effect", L"1"}, {L"bias", L"0"}}}});
}

class CatchTest : public MinigameTest
{
  protected:
    // Ticks and records each new item: the tick it appeared, by kind.
    void Watch(CatchMinigame& game, int ticks)
    {
        for (int i = 0; i < ticks; ++i)
        {
            Tick();
            ++tick;
            for (CatchItem* item : ChildrenOf<CatchItem>(game))
                if (seen.insert(item).second)
                {
                    spawns[item->zOrder].push_back(tick);
                    names[item->zOrder].insert(item->itemName);
                }
        }
    }
    int tick = 0;
    std::set<CatchItem*> seen;
    std::map<int, std::vector<int>> spawns;
    std::map<int, std::set<std::wstring>> names;
};
} // namespace

TEST_F(CatchTest, KindsSpawnOnTheirIntervalsFromHalfwayAndQuickenAsTimeRunsOut)
{
    DefineCatch(L"3000", L"100", L"200", L"300");
    auto* game = Start<CatchMinigame>(L"catcher");
    ASSERT_NE(game, nullptr);
    TickUntilPlaying(*game);
    ASSERT_EQ(game->state, Minigame::kPlaying);
    game->tickCounter = 1000000; // the clock stands still: the pace is the full-time one

    Watch(*game, 300);
    EXPECT_EQ(spawns[CatchItem::kGood], (std::vector<int>{50, 150, 250}));
    EXPECT_EQ(spawns[CatchItem::kMisc], (std::vector<int>{100, 300}));
    EXPECT_EQ(spawns[CatchItem::kPowerup], (std::vector<int>{150}));
    // Good items come from the goals still wanted, misc ones from the other options.
    EXPECT_EQ(names[CatchItem::kGood], std::set<std::wstring>{L"pearl"});
    EXPECT_EQ(names[CatchItem::kMisc], std::set<std::wstring>{L"seaweed"});

    // With half the time left an interval of 100 spawns every 75 ticks.
    game->remainingTime = game->totalTime / 2;
    spawns.clear();
    Watch(*game, 300);
    const std::vector<int>& good = spawns[CatchItem::kGood];
    ASSERT_GE(good.size(), 3u);
    EXPECT_EQ(good[2] - good[1], 75);
    EXPECT_EQ(good[1] - good[0], 75);
}

TEST_F(CatchTest, PowerupsAreWeightedByTheirBias)
{
    DefineCatch(L"3000", L"0", L"0", L"2");
    auto* game = Start<CatchMinigame>(L"catcher");
    TickUntilPlaying(*game);
    ASSERT_EQ(game->powerups.size(), 4u); // clock three times, bomb once, "never" not at all
    game->tickCounter = 1000000;
    std::map<std::wstring, int> picked;
    for (int i = 0; i < 400; ++i)
    {
        Tick();
        for (CatchItem* item : ChildrenOf<CatchItem>(*game))
            if (seen.insert(item).second)
                ++picked[item->itemName];
    }
    EXPECT_EQ(picked.count(L"never"), 0u);
    EXPECT_GT(picked[L"clock"], 2 * picked[L"bomb"]);
    EXPECT_GT(picked[L"bomb"], 0);

    // A stray weight is bounded.
    DefineMinigame(L"heavy",
                   {{L"minigame", {{L"type", L"catch"}, {L"time", L"1000"}}},
                    {L"powerup", {{L"item", L"clock"}, {L"effect", L"1"}, {L"bias", L"2000000000"}}}});
    auto* heavy = Start<CatchMinigame>(L"heavy");
    EXPECT_EQ(heavy->powerups.size(), static_cast<std::size_t>(CatchMinigame::kMaxBias));
}

TEST_F(CatchTest, AClickCountsOnceAndPowerupsNeverTouchTheGoals)
{
    DefineCatch(L"3000", L"100", L"200", L"300");
    auto* game = Start<CatchMinigame>(L"catcher");
    TickUntilPlaying(*game);
    game->tickCounter = 1000000;
    Watch(*game, 150);
    std::map<int, CatchItem*> byKind;
    for (CatchItem* item : ChildrenOf<CatchItem>(*game))
        byKind[item->zOrder] = item;
    ASSERT_EQ(byKind.size(), 3u);

    CatchItem* good = byKind[CatchItem::kGood];
    good->MouseDownClickCount(10, 10, 1);
    good->MouseDownClickCount(10, 10, 1);
    EXPECT_EQ(screen->goals[0]->countWanted, 2);
    EXPECT_EQ(*good->FindVariable(L"matched"), L"1");

    // A non-goal item costs the catch penalty (2 seconds in the demo).
    byKind[CatchItem::kMisc]->MouseDownClickCount(10, 10, 1);
    EXPECT_EQ(game->remainingTime, 28);
    EXPECT_EQ(*byKind[CatchItem::kMisc]->FindVariable(L"matched"), L"0");

    // The power-up adds its time and leaves the goals alone.
    CatchItem* powerup = byKind[CatchItem::kPowerup];
    const int before = game->remainingTime;
    powerup->MouseDownClickCount(10, 10, 1);
    EXPECT_EQ(game->remainingTime, before + game->TimeChange(powerup->effect));
    EXPECT_EQ(screen->goals[0]->countWanted, 2);
}

TEST_F(CatchTest, AGameWithoutTimeAndAnIntervalOfZeroSpawnSafely)
{
    // "time" below 100 gives 0 seconds; the good kind's interval 0 never spawns.
    DefineCatch(L"50", L"0", L"10", L"0");
    auto* game = Start<CatchMinigame>(L"catcher");
    TickUntilPlaying(*game);
    Watch(*game, 60);
    EXPECT_TRUE(spawns[CatchItem::kGood].empty());
    EXPECT_TRUE(spawns[CatchItem::kPowerup].empty());
    EXPECT_EQ(spawns[CatchItem::kMisc], (std::vector<int>{5, 15, 25, 35, 45, 55}));
}
