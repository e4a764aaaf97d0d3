/*
 * Plays the first summers level from start to finish with mouse input, as a player would, for a
 * profile saved in a temporary folder. The fixture creates the profile manager, names a new
 * profile, makes it current and installs a screen recorder. The test serves every spawned guest,
 * lets the clock run out, and then checks that the level is judged once. It also checks that the
 * player's cash, levels and resort progress are updated and that the profiles file is written.
 */
#include "game/data/ProfileManager.h"
#include "game/resort/Customer.h"
#include "game/resort/LevelJudgement.h"
#include "game/resort/LevelScreens.h"
#include "game/resort/Merchant.h"
#include "game/resort/PlayResort.h"
#include "game/resort/SpawnStation.h"
#include "game/resort/StationSpot.h"
#include "tests/game/resort/ResortFixture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

namespace
{
// Records each level-complete outcome, so the test can check both its contents and that it
// happened only once.
struct RecordingScreens : LevelScreens
{
    void ShowLevelCompleteMenu(const LevelOutcome& outcome) override { completed.push_back(outcome); }
    void ShowOutroMenu() override { ++outros; }
    void ShowPauseMenu(const std::wstring& kind, int resortIndex) override { (void)kind, (void)resortIndex; }
    std::vector<LevelOutcome> completed;
    int outros = 0;
};

// The first summers level played by a named player whose profiles file lives in a fresh folder.
class LevelLoopTest : public sunny::test::ResortTest
{
  protected:
    void SetUp() override
    {
        ResortTest::SetUp();
        // A folder per test name keeps tests from sharing a profiles file, and removing it first
        // starts each test with no saved profiles.
        folder = std::filesystem::temp_directory_path() /
                 ("level_loop_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(folder);
        profiles = std::make_unique<ProfileManager>(folder);
        ASSERT_EQ(ProfileManager::NameFreeProfile(L"Ana"), 0);
        player = ProfileManager::GetSelectedProfile();
        ASSERT_NE(player, nullptr);
        MakeCurrentProfile(*player);
        SetLevelScreens(&screens);
    }
    void TearDown() override
    {
        // The screen recorder and the profiles are released before the base teardown, and the
        // folder is deleted last, after anything written to it.
        SetLevelScreens(nullptr);
        ProfileManager::ClearProfiles();
        ResortTest::TearDown();
        std::filesystem::remove_all(folder);
    }
    void StartLevel()
    {
        level = new PlayResort();
        manager->AddWidget(level);
        Frame();
    }
    // A frame after press, move and release lets the level handle each step of the drag
    // separately.
    void Drag(float fromX, float fromY, int toX, int toY)
    {
        manager->MouseDown(static_cast<int>(fromX), static_cast<int>(fromY), 1);
        Frame();
        manager->MouseDrag(toX, toY);
        Frame();
        manager->MouseUp(toX, toY, 1);
        Frame();
    }
    void Click(int px, int py)
    {
        manager->MouseDown(px, py, 1);
        manager->MouseUp(px, py, 1);
    }
    // Runs frames until the condition holds; false when it did not within the limit.
    template <typename Condition> bool RunUntil(Condition done, int limit = 20000)
    {
        for (int frame = 0; frame < limit; ++frame)
        {
            if (done())
                return true;
            Frame();
        }
        return done();
    }
    // As a player would: the guest from the entrance to the lemonade stand, a click for its
    // lemonade, then to the register and a click to take its money.
    void ServeGuest(Customer* guest)
    {
        // The drag starts 40 pixels above the guest's position. It drops the guest on the lemonade
        // stand at (300,360), then on the register at (420,250).
        Drag(guest->x, guest->y - 40, 300, 360);
        ASSERT_TRUE(guest->WantsService());
        Click(300, 360);
        ASSERT_TRUE(RunUntil([&] { return guest->WantsRegister() && guest->GetStateCode() == Customer::kIdle; }));
        Drag(guest->x, guest->y - 40, 420, 250);
        Frame();
        ASSERT_EQ(guest->GetStateCode(), Customer::kAtRegister) << guest->x << "," << guest->y;
        Click(420, 250);
        // The served count is recorded first, so the wait below ends when this guest's payment is
        // counted.
        const int served = level->servedCustomers;
        ASSERT_TRUE(RunUntil([&] { return level->servedCustomers > served; }));
    }

    std::filesystem::path folder;
    std::unique_ptr<ProfileManager> profiles;
    Profile* player = nullptr;
    RecordingScreens screens;
    PlayResort* level = nullptr;
};

TEST_F(LevelLoopTest, ALevelPlayedToItsGoalIsWonOnceAndMovesThePlayerOn)
{
    StartLevel();
    const LevelDef& def = *level->GetLevelDef();
    // One guest arrives per spawn entry, and each is served before the next is awaited.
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
    // Reaching the goal does not end the level; it ends only when its clock passes the level's
    // length.
    EXPECT_FALSE(level->HasEnded()); // the clock has not run out yet
    ASSERT_TRUE(RunUntil([&] { return level->HasFinished(); }));
    EXPECT_GT(level->clock, def.length);
    // These extra frames give a second judgement the chance to happen, so the check below can show
    // it does not.
    for (int frame = 0; frame < 50; ++frame)
        Frame();

    ASSERT_EQ(screens.completed.size(), 1u); // judged once
    const LevelOutcome& outcome = screens.completed.front();
    // Result 2 means the total reached the expert mark, otherwise 1.
    EXPECT_EQ(outcome.result, total >= def.expert ? 2 : 1);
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
    // The progress takes the expansions the game data defines for the next level.
    EXPECT_EQ(progress.expansions, level->resortDef->levels[1].expansions);
    EXPECT_TRUE(std::filesystem::exists(folder / "profiles.xml"));

    level->FinishLevel(); // a typed code cannot judge the level twice
    EXPECT_EQ(screens.completed.size(), 1u);
}
} // namespace
