#include "game/data/ProfileManager.h"
#include "game/resort/guest_states/CompletedState.h"
#include "game/resort/level/LevelJudgement.h"
#include "game/resort/level/LevelScreens.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/game/resort/PlayedLevelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <filesystem>
#include <vector>

namespace
{
// The first summers level played by a named player whose profiles file lives in a fresh folder.
class LevelLoopTest : public sunny::test::PlayedLevelTest
{
  protected:
    // As a player would: the guest from the entrance to the lemonade stand, a click for its
    // lemonade, then to the register and a click to take its money.
    void ServeGuest(Customer* guest)
    {
        Drag(guest->x, guest->y - 40, 300, 360);
        ASSERT_TRUE(guest->WantsService());
        Click(300, 360);
        // Picked up by its wish, once the stand's delay has let it show.
        ASSERT_TRUE(RunUntil(
            [&]
            {
                return guest->WantsRegister() && guest->GetStateCode() == StateKind::kIdle &&
                       guest->GetBubble() != nullptr;
            }));
        Drag(guest->x, guest->y - 40, 420, 250);
        Frame();
        ASSERT_EQ(guest->GetStateCode(), StateKind::kAtRegister) << guest->x << "," << guest->y;
        Click(420, 250);
        const int served = level->servedCustomers;
        ASSERT_TRUE(RunUntil([&] { return level->servedCustomers > served; }));
    }
};

TEST_F(LevelLoopTest, ALevelPlayedToItsGoalIsWonOnceAndMovesThePlayerOn)
{
    StartLevel();
    const LevelDef& def = *level->GetLevelDef();
    for (std::size_t guest = 0; guest < def.spawns.size(); ++guest)
    {
        ASSERT_TRUE(RunUntil([&] { return !level->customers.empty(); }));
        ServeGuest(level->customers.front());
    }
    EXPECT_EQ(level->servedCustomers, 3);
    EXPECT_EQ(level->lostCustomers, 0);
    const int total = level->cash + level->tips;
    EXPECT_GE(total, def.goal);
    EXPECT_GT(level->tips, 0);
    EXPECT_FALSE(level->HasEnded()); // the clock has not run out yet
    ASSERT_TRUE(RunUntil([&] { return level->HasFinished(); }));
    EXPECT_GT(level->clock, def.length);
    for (int frame = 0; frame < 50; ++frame)
        Frame();

    ASSERT_EQ(screens.completed.size(), 1u); // judged once
    const LevelOutcome& outcome = screens.completed.front();
    EXPECT_EQ(outcome.result, total >= def.expert ? LevelResult::kExpertReached : LevelResult::kGoalReached);
    EXPECT_TRUE(outcome.firstCompletion);
    EXPECT_EQ(outcome.cash, level->cash);
    EXPECT_EQ(outcome.tips, level->tips);
    EXPECT_EQ(outcome.servedCustomers, 3);
    EXPECT_EQ(player->cash, total);
    EXPECT_EQ(player->maxLevel, 1);
    EXPECT_EQ(player->currentLevel, 1);
    const ResortProgress& progress = player->resorts.at(L"summers");
    ASSERT_EQ(progress.levels.size(), 2u);
    EXPECT_EQ(progress.levels[0].cash, total);
    EXPECT_EQ(progress.expansions, level->resortDef->levels[1].expansions);
    EXPECT_TRUE(std::filesystem::exists(folder / "profiles.xml"));

    level->FinishLevel(); // a typed code cannot judge the level twice
    EXPECT_EQ(screens.completed.size(), 1u);

    // The file written at the level's end holds the judged result.
    {
        ProfileManager readBack(folder);
        const Profile* saved = readBack.GetSelectedProfile();
        ASSERT_NE(saved, nullptr);
        EXPECT_EQ(saved->cash, total);
        EXPECT_EQ(saved->maxLevel, 1);
        const ResortProgress& savedProgress = saved->resorts.at(L"summers");
        ASSERT_EQ(savedProgress.levels.size(), 2u);
        EXPECT_EQ(savedProgress.levels[0].state, outcome.result);
        EXPECT_EQ(savedProgress.levels[0].cash, total);
    }
    MakeCurrentProfile(*player);
}

TEST_F(LevelLoopTest, GuestsLeftAloneLoseTheLevelAndThePendingPurchasesAreUndone)
{
    // The lemonade stand was upgraded in the shop before this level.
    ResortProgress& progress = player->resorts.at(L"summers");
    progress.stationLevels[L"lemonade"] = 1;
    progress.purchases.push_back(PurchaseRecord{L"", L"station", L"lemonade", 1, 400});
    player->cash = 100;
    StartLevel();
    // Nobody serves them: their hearts run out, and once everyone has come the player drags them
    // out through the register, where they pay nothing.
    ASSERT_TRUE(RunUntil(
        [&]
        {
            return level->spawnIndex == 3 &&
                   std::all_of(level->customers.begin(), level->customers.end(),
                               [](Customer* guest) { return guest->GetHeartCount() == 0; });
        }));
    while (!level->customers.empty())
    {
        Customer* guest = level->customers.front();
        Drag(guest->x, guest->y - 40, 420, 250);
        ASSERT_TRUE(RunUntil([&] { return level->customers.empty() || level->customers.front() != guest; }));
    }
    EXPECT_FALSE(level->HasEnded());
    ASSERT_TRUE(RunUntil([&] { return level->HasFinished(); }));
    EXPECT_EQ(level->lostCustomers, 3);
    EXPECT_EQ(level->servedCustomers, 0);
    ASSERT_EQ(screens.completed.size(), 1u);
    EXPECT_EQ(screens.completed.front().result, LevelResult::kNotReached);
    EXPECT_EQ(screens.completed.front().lostCustomers, 3);
    EXPECT_EQ(progress.stationLevels.at(L"lemonade"), 0);
    EXPECT_TRUE(progress.purchases.empty());
    EXPECT_EQ(player->cash, 500); // the price is back, nothing earned
    EXPECT_EQ(player->maxLevel, 0);
    EXPECT_EQ(progress.levels.size(), 1u);
    EXPECT_TRUE(std::filesystem::exists(folder / "profiles.xml"));
}

TEST_F(LevelLoopTest, ADayLeftAloneEndsLostOnceItsGuestsThatGaveUpLeaveOnTheirOwn)
{
    StartLevel();
    const LevelDef& def = *level->GetLevelDef();
    // During the day a guest that gave up waits at the entrance to be taken to its way out.
    ASSERT_TRUE(RunUntil([&] { return !level->customers.empty() && level->customers.front()->gaveUp; }));
    Customer* first = level->customers.front();
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    ASSERT_LT(level->clock, def.length);
    EXPECT_EQ(level->customers.front(), first);
    EXPECT_EQ(first->GetStateCode(), StateKind::kIdle);
    EXPECT_TRUE(first->WantsRegister());
    // Once the day is over they leave on their own, and the day ends.
    ASSERT_TRUE(RunUntil([&] { return level->HasFinished(); }));
    EXPECT_LE(level->clock, def.length + CompletedState::kFrames + 300);
    EXPECT_EQ(level->lostCustomers, 3);
    EXPECT_EQ(level->servedCustomers, 0);
    ASSERT_EQ(screens.completed.size(), 1u);
    EXPECT_EQ(screens.completed.front().result, LevelResult::kNotReached);
    EXPECT_EQ(screens.completed.front().lostCustomers, 3);
    EXPECT_EQ(player->maxLevel, 0);
}

// The judgement of a lost level takes the shop's purchases back itself, before anything is saved.
TEST_F(LevelLoopTest, ALostJudgementTakesThePendingPurchasesBack)
{
    Profile profile;
    StartProfileResort(profile, L"summers");
    ResortProgress& progress = profile.resorts.at(L"summers");
    progress.stationLevels[L"lemonade"] = 1;
    progress.purchases.push_back(PurchaseRecord{L"", L"station", L"lemonade", 1, 400});
    profile.cash = 100;
    const LevelJudgement judgement = JudgeLevel(profile, L"summers", 0, 39, L"");
    EXPECT_EQ(judgement.result, LevelResult::kNotReached);
    EXPECT_EQ(progress.stationLevels.at(L"lemonade"), 0);
    EXPECT_TRUE(progress.purchases.empty());
    EXPECT_EQ(profile.cash, 500);
}

// A player who has reached winter wins the first summers level again: it pays above its best
// total, and the player stays at winter's first level, with no summers offers added.
TEST_F(LevelLoopTest, AReplayInAnEarlierResortLeavesTheFarthestLevelAlone)
{
    Profile profile;
    StartProfileResort(profile, L"summers");
    ResortProgress& summers = profile.resorts.at(L"summers");
    summers.levels = {LevelRecord{LevelResult::kGoalReached, 46}, LevelRecord{LevelResult::kGoalReached, 300},
                      LevelRecord{LevelResult::kGoalReached, 450}};
    StartProfileResort(profile, L"winter");
    SetCurrentResort(profile, L"summers");
    const auto offers = summers.expansions;
    const LevelJudgement judgement = JudgeLevel(profile, L"summers", 0, 50, L"");
    EXPECT_EQ(judgement.result, LevelResult::kGoalReached);
    EXPECT_FALSE(judgement.firstCompletion);
    EXPECT_EQ(profile.cash, 4);
    EXPECT_EQ(profile.maxResort, L"winter");
    EXPECT_EQ(profile.maxLevel, 0);
    EXPECT_EQ(profile.currentLevel, 0);
    EXPECT_EQ(profile.currentResort, L"summers");
    EXPECT_EQ(summers.expansions, offers);
}

TEST_F(LevelLoopTest, ARefusedSpawnDelaysTheOnesAfterIt)
{
    // The gaps of the first level: 100, 800 and 600 ticks.
    StartLevel();
    ASSERT_TRUE(RunUntil([&] { return level->customers.size() == 1; }));
    EXPECT_EQ(level->clock, 100);
    Customer* first = level->customers.front();
    ASSERT_TRUE(RunUntil([&] { return level->clock == 850; }));
    // Held by the mouse, the first guest keeps the entrance from taking the second one when due.
    manager->MouseDown(static_cast<int>(first->x), static_cast<int>(first->y) - 40, 1);
    ASSERT_TRUE(RunUntil([&] { return level->clock == 1000; }));
    EXPECT_EQ(level->customers.size(), 1u);
    manager->MouseDrag(300, 360);
    Frame();
    manager->MouseUp(300, 360, 1); // on the lemonade stand
    ASSERT_TRUE(RunUntil([&] { return level->customers.size() == 2; }));
    const int second = level->clock;
    EXPECT_GT(second, 1000);
    EXPECT_LT(second, 1010);
    ASSERT_TRUE(RunUntil([&] { return level->customers.size() == 3; }));
    EXPECT_EQ(level->clock, second + 600);
}

TEST_F(LevelLoopTest, TheTimerPauseStopsTheClockAndTheSpawns)
{
    StartLevel();
    level->SetPaused(L"timer", true);
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    EXPECT_EQ(level->clock, 1);
    EXPECT_TRUE(level->customers.empty());
    level->SetPaused(L"timer", false);
    ASSERT_TRUE(RunUntil([&] { return !level->customers.empty(); }));
    EXPECT_EQ(level->clock, 100);
}

// The judgement of the first summers level (goal 50, expert 72) from a level record's best
// result and best total.
TEST_F(LevelLoopTest, TheJudgementPaysOnlyAboveTheBestTotal)
{
    struct Case
    {
        const char* what;
        LevelResult bestResult;
        int bestTotal;
        int moneyBefore;
        int total;
        LevelResult result;
        int moneyAfter;
        int expertCompletes;
    };
    const Case cases[] = {
        {"one short of the goal", LevelResult::kNotReached, 0, 10, 49, LevelResult::kNotReached, 10, 0},
        {"the goal exactly", LevelResult::kNotReached, 0, 10, 50, LevelResult::kGoalReached, 60, 0},
        {"the expert goal exactly", LevelResult::kNotReached, 0, 10, 72, LevelResult::kExpertReached, 82, 1},
        {"a replay below the best", LevelResult::kGoalReached, 60, 10, 55, LevelResult::kGoalReached, 10, 0},
        {"a replay above the best", LevelResult::kGoalReached, 60, 10, 75, LevelResult::kExpertReached, 25,
         1},
        {"an expert replay", LevelResult::kExpertReached, 75, 10, 85, LevelResult::kExpertReached, 20, 0},
        {"money at its ceiling", LevelResult::kNotReached, 0, INT_MAX - 5, 50, LevelResult::kGoalReached,
         INT_MAX, 0},
    };
    for (const Case& c : cases)
    {
        Profile profile;
        StartProfileResort(profile, L"summers");
        ResortProgress& progress = profile.resorts.at(L"summers");
        progress.levels[0] = LevelRecord{c.bestResult, c.bestTotal};
        profile.maxLevel = c.bestResult != LevelResult::kNotReached ? 1 : 0;
        profile.cash = c.moneyBefore;
        const LevelJudgement judgement = JudgeLevel(profile, L"summers", 0, c.total, L"");
        EXPECT_EQ(judgement.result, c.result) << c.what;
        EXPECT_EQ(profile.cash, c.moneyAfter) << c.what;
        EXPECT_EQ(profile.expertCompletes, c.expertCompletes) << c.what;
        EXPECT_EQ(judgement.firstCompletion,
                  c.result != LevelResult::kNotReached && c.bestResult == LevelResult::kNotReached)
            << c.what;
        EXPECT_EQ(progress.levels[0].cash,
                  std::max(c.bestTotal, c.result != LevelResult::kNotReached ? c.total : 0))
            << c.what;
    }
    // The goal decides first, whatever the expert goal.
    EXPECT_EQ(LevelResultOf(30, 40, 20), LevelResult::kNotReached);
    EXPECT_EQ(LevelResultOf(40, 40, 20), LevelResult::kExpertReached);
    EXPECT_EQ(LevelResultOf(0, 0, 0), LevelResult::kExpertReached);
}
} // namespace
