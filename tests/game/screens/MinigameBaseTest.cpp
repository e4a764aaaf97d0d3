// The shared core of the minigames on the demo content's scripts and constants: the clock, time
// changes, the goal row, the tutorial, the published clock and the way out.
#include "tests/game/screens/MinigameTestSupport.h"

#include "game/screens/MinigameGoalItem.h"
#include "ui/script/NamedTables.h"
#include "ui/script/OverlayAnimation.h"

namespace
{
// A catch game that never spawns, so that only the clock and the goals act.
void DefineQuiet(const std::wstring& time)
{
    DefineMinigame(L"quiet", {{L"minigame", {{L"type", L"catch"}, {L"time", time}}},
                              {L"goal", {{L"item", L"pearl"}, {L"count", L"2"}}},
                              {L"goal", {{L"item", L"shell"}}}});
}
} // namespace

TEST_F(MinigameTest, TheClockCountsWholeSecondsOfTicks)
{
    struct Case
    {
        const wchar_t* time;
        int seconds;
    };
    for (const Case& c : {Case{L"1999", 19}, Case{L"100", 1}, Case{L"99", 0}})
    {
        SCOPED_TRACE(testing::Message() << c.seconds);
        DefineQuiet(c.time);
        Minigame* game = Start(L"quiet");
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->totalTime, c.seconds);
        EXPECT_EQ(game->remainingTime, c.seconds);
        TickUntilPlaying(*game);
        ASSERT_EQ(game->state, Minigame::kPlaying);
        // The first second lasts 100 ticks, every later one 101.
        Tick(99);
        EXPECT_EQ(game->remainingTime, c.seconds);
        Tick();
        EXPECT_EQ(game->remainingTime, c.seconds - 1);
        if (c.seconds > 1)
        {
            Tick(100);
            EXPECT_EQ(game->remainingTime, c.seconds - 1);
            Tick();
            EXPECT_EQ(game->remainingTime, c.seconds - 2);
            EXPECT_EQ(game->state, Minigame::kPlaying);
        }
        else
        {
            // Out of time: "minigame_failed" plays and the game reports the loss once.
            EXPECT_EQ(game->state, Minigame::kEnded);
            Tick(400);
            EXPECT_EQ(screen->ends, std::vector<std::string>{"lost"});
        }
        screen->RemoveAllWidgets(true, true);
        screen->goals.clear();
        screen->ends.clear();
        Tick();
    }
}

TEST_F(MinigameTest, TimeChangesKeepAtLeastOneSecondAndActOnlyInPlay)
{
    DefineQuiet(L"3000");
    Minigame* game = Start(L"quiet");
    ASSERT_NE(game, nullptr);
    // Before play nothing counts.
    game->AddTime(1);
    EXPECT_FALSE(game->ItemCaught(L"pearl"));
    game->Complete();
    EXPECT_EQ(game->remainingTime, 30);
    EXPECT_EQ(screen->goals[0]->countWanted, 2);
    EXPECT_NE(game->state, Minigame::kEnded);

    TickUntilPlaying(*game);
    struct Case
    {
        int count, change;
    };
    // The demo's catch bonus and bomb are 5 seconds: a bomb of count 0 changes nothing.
    for (const Case& c : {Case{1, 5}, Case{2, 10}, Case{0, 0}, Case{-2, -10}})
    {
        SCOPED_TRACE(c.count);
        const int before = game->remainingTime;
        EXPECT_EQ(game->TimeChange(c.count), c.change);
        game->AddTime(c.count);
        EXPECT_EQ(game->remainingTime, before + c.change);
    }

    // A change that would leave exactly 0 seconds, or less, leaves 1 second, and the game fails
    // two ticks later; one that leaves 1 second keeps the clock's tick.
    const int penalty = GetIntegerConstant(L"catch-timer-penalty");
    const int bomb = -game->TimeChange(-1);
    struct Floor
    {
        const char* what;
        int before;
        bool bomb;
        int after;
        bool floored; // the clock's tick set to fail two ticks later
    };
    for (const Floor& c :
         {Floor{"miss to 0", penalty, false, 1, true}, Floor{"bomb to 0", bomb, true, 1, true},
          Floor{"bomb below 0", bomb - 1, true, 1, true}, Floor{"bomb to 1", bomb + 1, true, 1, false},
          Floor{"bomb to 2", bomb + 2, true, 2, false}})
    {
        SCOPED_TRACE(c.what);
        game->remainingTime = c.before;
        game->tickCounter = 50;
        if (c.bomb)
            game->AddTime(-1);
        else
            EXPECT_FALSE(game->ItemCaught(L"seaweed"));
        EXPECT_EQ(game->remainingTime, c.after);
        EXPECT_EQ(game->tickCounter, c.floored ? 1 : 50);
    }

    // A miss with one second left costs the penalty, floored at 1: the game fails two ticks later.
    game->remainingTime = 1;
    EXPECT_FALSE(game->ItemCaught(L"seaweed"));
    EXPECT_EQ(game->remainingTime, 1);
    EXPECT_EQ(game->tickCounter, 1);
    Tick();
    EXPECT_EQ(game->state, Minigame::kPlaying);
    Tick();
    EXPECT_EQ(game->state, Minigame::kEnded);
    EXPECT_EQ(ChildrenOf<OverlayAnimation>(*game).size(), 1u);
}

TEST_F(MinigameTest, GoalsCountDownAndTheLastOneCompletesTheGame)
{
    DefineQuiet(L"3000");
    Minigame* game = Start(L"quiet");
    TickUntilPlaying(*game);
    ASSERT_EQ(screen->goals.size(), 2u);
    EXPECT_EQ(screen->goals[1]->countWanted, 1); // a goal without "count" wants one
    EXPECT_TRUE(game->ItemCaught(L"pearl"));
    EXPECT_TRUE(game->ItemCaught(L"pearl"));
    EXPECT_EQ(screen->OpenGoalNames(), std::vector<std::wstring>{L"shell"});
    EXPECT_FALSE(game->ItemCaught(L"pearl")); // used up: a miss
    EXPECT_EQ(game->remainingTime, 28);
    EXPECT_TRUE(game->ItemCaught(L"shell"));
    EXPECT_EQ(game->state, Minigame::kEnded);
    Tick(400);
    EXPECT_EQ(screen->ends, std::vector<std::string>{"won"});
    // Later end events from the overlays are not reported again.
    game->AnimationMessage(0, L"failed");
    game->AnimationMessage(0, L"restart");
    EXPECT_EQ(screen->ends, std::vector<std::string>{"won"});
}

TEST_F(MinigameTest, TheTutorialShowsUntilThePlayerHasSeenIt)
{
    for (bool seen : {true, false})
    {
        SCOPED_TRACE(seen);
        if (!seen)
            player.tutorials.erase(L"catch_tutorial");
        DefineQuiet(L"3000");
        Minigame* game = Start(L"quiet");
        Tick(2);
        EXPECT_EQ(game->state, seen ? Minigame::kIntroRunning : Minigame::kTutorialShowing);
        if (!seen)
        {
            // The demo tutorial waits for a click; its removal starts the intro.
            ASSERT_NE(game->tutorialOverlay, nullptr);
            manager->MouseDown(500, 500, 1);
            manager->MouseUp(500, 500, 1);
            Tick(2);
            EXPECT_EQ(game->tutorialOverlay, nullptr);
            EXPECT_EQ(game->state, Minigame::kIntroRunning);
        }
        screen->RemoveAllWidgets(true, true);
        screen->goals.clear();
        Tick();
    }
}

TEST_F(MinigameTest, TheClockIsPublishedByNameWhileTheGameLasts)
{
    DefineQuiet(L"1999");
    Minigame* game = Start(L"quiet");
    screen->StartAnimation(L"minigame_background"); // "get-timer", "add-goals"
    Tick();
    const std::wstring* name = screen->FindVariable(L"timer");
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(ReadNamedInteger(*name), 19);
    game->remainingTime = 7;
    EXPECT_EQ(ReadNamedInteger(*name), 7);
    // The goal row is laid out centred on 512, 90 apart.
    EXPECT_EQ(screen->goals[0]->x, 512 - 90);
    EXPECT_EQ(screen->goals[1]->x, 512);
    screen->RemoveWidget(game);
    host.DeleteWidgets();
    EXPECT_FALSE(NamedIntegers().Find(*name).has_value());
}

TEST_F(MinigameTest, ADefinitionThatIsMissingOrEmptyEndsTheGameUnplayed)
{
    MinigameTable[L"empty"] = MinigameDef{};
    for (const wchar_t* name : {L"no_such_game", L"empty"})
    {
        SCOPED_TRACE(testing::Message() << name);
        screen->ends.clear();
        EXPECT_EQ(Start(name), nullptr);
        EXPECT_EQ(screen->ends, std::vector<std::string>{"lost"});
    }
    // Another type builds nothing and ends nothing.
    DefineMinigame(L"odd", {{L"minigame", {{L"type", L"darts"}, {L"time", L"1000"}}}});
    screen->ends.clear();
    EXPECT_EQ(Start(L"odd"), nullptr);
    EXPECT_TRUE(screen->ends.empty());
}

TEST_F(MinigameTest, TheDemoContentHoldsEveryScriptConstantAndDefinitionTheGamesUse)
{
    for (const wchar_t* script : {L"minigame_background",
                                  L"minigame_intro",
                                  L"minigame_complete",
                                  L"minigame_failed",
                                  L"minigame_item_matched",
                                  L"minigame_item_complete",
                                  L"catch_background",
                                  L"match_background",
                                  L"slots_background",
                                  L"catch_tutorial",
                                  L"match_tutorial",
                                  L"slots_tutorial",
                                  L"catchable_item",
                                  L"caught_item",
                                  L"matchable_item",
                                  L"init_matchable_item",
                                  L"matchable_item_first_reveal",
                                  L"flip_match_item",
                                  L"matched_match_item",
                                  L"return_match_item",
                                  L"match_item_final_flip",
                                  L"match_powerup",
                                  L"slots_item",
                                  L"powerup_slots_item",
                                  L"matched_slots_item",
                                  L"nomatch_slots_item"})
        EXPECT_TRUE(HasAnimation(script)) << std::wstring(script).size();
    for (const wchar_t* type : {L"catch", L"match", L"slots"})
        for (const wchar_t* suffix : {L"-timer-bonus", L"-timer-bomb", L"-timer-penalty"})
            EXPECT_GT(GetIntegerConstant(std::wstring(type) + suffix), 0);
    for (const wchar_t* constant : {L"slots-x", L"slots-y", L"slots-dx", L"slots-dy", L"slots-match-delay",
                                    L"slots-nomatch-delay", L"slots-final-timer"})
        EXPECT_GT(GetIntegerConstant(constant), 0);
    EXPECT_TRUE(IntegerConstants().Find(L"slots-stop-dy").has_value());

    struct Case
    {
        const wchar_t* name;
        const wchar_t* type;
    };
    for (const Case& c : {Case{L"catch_shells", L"catch"}, Case{L"match_shells", L"match"},
                          Case{L"slots_snowflakes", L"slots"}})
    {
        Minigame* game = Start(c.name);
        ASSERT_NE(game, nullptr);
        EXPECT_EQ(game->type, c.type);
        EXPECT_GT(game->totalTime, 0);
        EXPECT_FALSE(screen->goals.empty());
        screen->RemoveAllWidgets(true, true);
        screen->goals.clear();
        Tick();
    }
}
