// The slots game on test definitions: where the reels stop, how the pay line is judged, power-ups,
// and whole games through the demo content's scripts and constants.
#include "tests/game/screens/MinigameTestSupport.h"

#include "framework/core/NameIdTable.h"
#include "game/screens/MinigameGoalItem.h"
#include "game/screens/SlotsMinigame.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"

#include <cmath>

namespace
{
// Keeps every sound id passed to PlaySample, in order, and ignores the second argument; with the
// ids that SetUp gives, 1 to 3 are the correct sounds and 4 is the incorrect one.
class RecordingAudio : public ScriptAudio
{
  public:
    void PlaySample(int soundId, int) override { played.push_back(soundId); }
    std::vector<int> played;
};

// Three reels of three items each, named per reel; effects per reel (0 ordinary).
std::vector<Element> Reels(const std::vector<std::wstring>& items, const std::vector<int>& effects)
{
    // The goal asks for two snowflake lines. Each name in items becomes one reel with speed 6.5
    // holding three identical items, so the pay line depends only on which reels share a name. The
    // effects vector must be at least as long as items.
    std::vector<Element> out = {{L"minigame", {{L"type", L"slots"}, {L"time", L"6000"}}},
                                {L"goal", {{L"item", L"snowflake"}, {L"count", L"2"}}}};
    for (std::size_t c = 0; c < items.size(); ++c)
    {
        out.push_back({L"column", {{L"speed", L"6.5"}}});
        for (int i = 0; i < 3; ++i)
            out.push_back({L"item", {{L"name", items[c]}, {L"effect", std::to_wstring(effects[c])}}});
    }
    return out;
}

class SlotsTest : public MinigameTest
{
  protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        // The reel window of the demo art: 120 x 234.
        frame.SetSize(120, 234);
        NamedImages().Set(L"minigame_3_top", &frame);
        // Ids start at 1, so correct1, correct2 and correct3 record as 1, 2 and 3, and incorrect
        // records as 4.
        const wchar_t* sounds[] = {L"correct1", L"correct2", L"correct3", L"incorrect"};
        for (int i = 0; i < 4; ++i)
            GetNamedSoundTable().Set(sounds[i], i + 1);
        SetScriptAudio(&audio);
    }
    void TearDown() override
    {
        SetScriptAudio(nullptr);
        GetNamedSoundTable().Clear();
        MinigameTest::TearDown();
        // The image is erased only after the base teardown has run.
        NamedImages().Erase(L"minigame_3_top");
    }
    SlotsMinigame* Play(const std::vector<std::wstring>& items, const std::vector<int>& effects)
    {
        // Play returns null when the game cannot start, and it ticks only a started game up to
        // play. Callers check the result before they use it.
        DefineMinigame(L"reels", Reels(items, effects));
        SlotsMinigame* game = Start<SlotsMinigame>(L"reels");
        if (game != nullptr)
            TickUntilPlaying(*game);
        return game;
    }
    // Each click stops the next reel that is still spinning, from left to right, as the first test
    // shows: after one click reel 0 is stopping and reel 1 still spins.
    void Click(SlotsMinigame& game) { game.MouseDownClickCount(500, 500, 1); }
    // Clicks and ticks until that reel stands.
    void StopReel(SlotsMinigame& game, int reel)
    {
        Click(game);
        // The loop treats every state ordered at or after kSpinning as still moving. The 200-tick
        // bound keeps a reel that never stands from hanging the test.
        for (int i = 0; i < 200 && game.columns[reel]->state >= SlotsColumn::kSpinning; ++i)
            Tick();
    }

    Image frame;
    RecordingAudio audio;
};
} // namespace

TEST(SineLinear, AcceleratesAlongTheSineThenRunsStraight)
{
    SineLinear curve;
    // Below 1 the curve is 1 - cos(t*pi/2). From 1 on it goes straight at that curve's end slope
    // of pi/2, so at t = 3 the value is 1 + 2*(pi/2) = 1 + pi.
    EXPECT_FLOAT_EQ(curve.Value(0.0f), 0.0f);
    EXPECT_FLOAT_EQ(curve.Value(0.5f), 1.0f - std::cos(0.5f * 3.14159265f / 2.0f));
    EXPECT_FLOAT_EQ(curve.Value(1.0f), 1.0f);
    EXPECT_FLOAT_EQ(curve.Value(3.0f), 1.0f + 2.0f * 3.14159f * 0.5f);
}

TEST_F(SlotsTest, EachItemStopsAtTheNextCellBoundaryBelowIt)
{
    SlotsMinigame* game = Play({L"snowflake", L"mitten", L"pearl"}, {0, 0, 0});
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->columns.size(), 3u);
    SlotsColumn& reel = *game->columns[0];
    // Reels start at x 322 and stand 130 apart. Three items at the 100 step used below wrap after
    // 300, and an item at y 230 or lower has left the window.
    EXPECT_EQ(reel.x, 322);
    EXPECT_EQ(game->columns[2]->x, 322 + 2 * 130);
    EXPECT_EQ(reel.items[0]->wrapDistance, 300);
    EXPECT_EQ(reel.items[0]->bottomLimit, 230);
    Tick(137);
    for (SlotsItem* item : reel.items)
        EXPECT_TRUE(item->y >= -300 && item->y < 230) << item->y;

    Click(*game);
    EXPECT_EQ(reel.state, SlotsColumn::kStopping);
    EXPECT_EQ(game->columns[1]->state, SlotsColumn::kSpinning);
    std::vector<float> targets;
    for (SlotsItem* item : reel.items)
    {
        // Each item's stop target is the next multiple of 100 below it plus 14, wrapped up by 300
        // when it falls past the limit. For example, y 150 stops at 214; y 229 gives 314, which
        // wraps to 14; y -50 stops at 14.
        float target = (std::floor(item->y / 100.0f) + 1.0f) * 100.0f + 14.0f;
        if (target >= 230)
            target -= 300;
        EXPECT_EQ(item->stopTarget, target);
        targets.push_back(target);
    }
    Tick(60);
    ASSERT_EQ(reel.state, SlotsColumn::kStopped);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_EQ(reel.items[i]->y, targets[i]);
    ASSERT_NE(reel.PayLineItem(), nullptr);
    // The pay line is the item that comes to rest at y 114.
    EXPECT_EQ(reel.PayLineItem()->y, 114);
    // The first reel alone: "correct1", and no judgement yet.
    EXPECT_EQ(audio.played, std::vector<int>{1});
    EXPECT_EQ(game->restartCountdown, 0);
}

TEST_F(SlotsTest, AWholeGameOfMatchingReelsMeetsTheGoalAndCompletesLater)
{
    SlotsMinigame* game = Play({L"snowflake", L"snowflake", L"snowflake"}, {0, 0, 0});
    ASSERT_NE(game, nullptr);
    for (int round = 0; round < 2; ++round)
    {
        SCOPED_TRACE(round);
        audio.played.clear();
        for (int reel = 0; reel < 3; ++reel)
            StopReel(*game, reel);
        EXPECT_EQ(audio.played, (std::vector<int>{1, 2, 3}));
        // The goal starts at two, so the first match leaves 1 and the second leaves 0.
        EXPECT_EQ(screen->goals[0]->countWanted, 1 - round);
        if (round == 0)
        {
            // One catch: the reels wait "slots-match-delay" (80) ticks, then spin again.
            EXPECT_EQ(game->restartCountdown, 80);
            Click(*game); // no reel spins: nothing happens
            // The reels wait 79 ticks plus the one tick below, which makes the 80 ticks of
            // slots-match-delay.
            Tick(79);
            EXPECT_EQ(game->columns[0]->state, SlotsColumn::kStopped);
            Tick();
            EXPECT_EQ(game->columns[0]->state, SlotsColumn::kSpinning);
        }
    }
    // The last goal completes the game "slots-final-timer" (120) ticks later; the game is won at
    // once, and its clock stands still meanwhile.
    EXPECT_EQ(game->finalCountdown, 120);
    EXPECT_EQ(game->state, Minigame::kPlaying);
    EXPECT_TRUE(game->IsOver());
    // The clock is read here so the test can show it does not move during the final countdown.
    const int remaining = game->remainingTime;
    Tick(119);
    EXPECT_EQ(game->state, Minigame::kPlaying);
    EXPECT_EQ(game->remainingTime, remaining);
    Tick();
    EXPECT_EQ(game->state, Minigame::kEnded);
    Tick(300);
    EXPECT_EQ(screen->ends, std::vector<std::string>{"won"});
}

TEST_F(SlotsTest, ADifferentReelCostsThePenalty)
{
    SlotsMinigame* game = Play({L"snowflake", L"snowflake", L"mitten"}, {0, 0, 0});
    const int before = game->remainingTime;
    for (int reel = 0; reel < 3; ++reel)
        StopReel(*game, reel);
    EXPECT_EQ(audio.played, (std::vector<int>{1, 2, 4}));
    // A miss costs 3 of the remaining time, leaves the goal at 2, and waits 60 ticks rather than
    // the 80 after a match.
    EXPECT_EQ(game->remainingTime, before - 3);
    EXPECT_EQ(screen->goals[0]->countWanted, 2);
    EXPECT_EQ(game->restartCountdown, 60);
}

// A line catches only when every reel shows the same item: one reel that differs, wherever it
// stands, makes the line a miss even when the reel judged last shows a goal item.
TEST_F(SlotsTest, ALineWithAnyDifferentReelCatchesNothing)
{
    const std::vector<std::vector<std::wstring>> lines = {{L"mitten", L"snowflake", L"snowflake"},
                                                          {L"snowflake", L"mitten", L"snowflake"},
                                                          {L"mitten", L"mitten", L"snowflake"}};
    for (const std::vector<std::wstring>& line : lines)
    {
        // The trace tells the lines apart by the lengths of their first two names.
        SCOPED_TRACE(testing::Message() << line[0].size() << line[1].size());
        SlotsMinigame* game = Play(line, {0, 0, 0});
        ASSERT_NE(game, nullptr);
        const int before = game->remainingTime;
        for (int reel = 0; reel < 3; ++reel)
            StopReel(*game, reel);
        EXPECT_EQ(screen->goals[0]->countWanted, 2);
        EXPECT_EQ(game->remainingTime, before - 3);
        EXPECT_EQ(game->restartCountdown, 60);
        // Removing the widgets and goals lets the next line start a fresh game on the same screen.
        screen->RemoveAllWidgets(true, true);
        screen->goals.clear();
        Tick();
    }
}

TEST_F(SlotsTest, ABonusRestartsItsOwnReelAndABombEveryReel)
{
    for (bool bomb : {false, true})
    {
        SCOPED_TRACE(bomb ? "bomb" : "bonus");
        SlotsMinigame* game =
            Play({L"snowflake", bomb ? L"bomb" : L"clock", L"mitten"}, {0, bomb ? -1 : 1, 0});
        StopReel(*game, 0);
        const int before = game->remainingTime;
        StopReel(*game, 1);
        EXPECT_EQ(game->columns[1]->state, SlotsColumn::kStoppedOnPowerup);
        EXPECT_EQ(game->remainingTime, before + (bomb ? -5 : 5));
        // The mouse stays blocked until the power-up has played; after that the reels spin again.
        EXPECT_NE(game->removeFlags & WIDGETFLAGS_MOUSE, 0u); // busy while the power-up plays
        Tick(200);
        EXPECT_EQ(game->removeFlags & WIDGETFLAGS_MOUSE, 0u);
        EXPECT_EQ(game->columns[1]->state, SlotsColumn::kSpinning);
        // A bonus restarts only its own reel, so reel 0 stays stopped. A bomb restarts every reel,
        // including reel 0, which had already stopped.
        EXPECT_EQ(game->columns[0]->state, bomb ? SlotsColumn::kSpinning : SlotsColumn::kStopped);
        EXPECT_EQ(game->columns[2]->state, SlotsColumn::kSpinning);
        screen->RemoveAllWidgets(true, true);
        screen->goals.clear();
        Tick();
    }
}

TEST_F(SlotsTest, ReelsWithoutItemsOrWithoutACellHeightStillStop)
{
    struct Case
    {
        const char* what;
        int dy;
        bool items;
    };
    for (const Case& c : {Case{"no cell height", 0, true}, Case{"no items", 100, false}})
    {
        SCOPED_TRACE(c.what);
        // A cell height of 0 in slots-dy, or a column with no items, must still let the reel stop
        // after one click and one tick.
        IntegerConstants().Set(L"slots-dy", c.dy);
        std::vector<Element> definition = {{L"minigame", {{L"type", L"slots"}, {L"time", L"6000"}}},
                                           {L"goal", {{L"item", L"snowflake"}}},
                                           {L"column", {{L"speed", L"5"}}}};
        if (c.items)
            definition.push_back({L"item", {{L"name", L"snowflake"}, {L"effect", L"0"}}});
        DefineMinigame(L"bare", definition);
        auto* game = Start<SlotsMinigame>(L"bare");
        TickUntilPlaying(*game);
        Click(*game);
        Tick();
        // The reel stands with nothing on its pay line: a miss.
        EXPECT_EQ(game->columns[0]->state, SlotsColumn::kStopped);
        EXPECT_EQ(game->columns[0]->PayLineItem(), nullptr);
        // One tick after the miss, the 60-tick wait seen in the other tests stands at 59.
        EXPECT_EQ(game->restartCountdown, 59);
        screen->RemoveAllWidgets(true, true);
        screen->goals.clear();
        // A tick after clearing lets the removals take effect before the next case defines its
        // game.
        Tick();
    }
}
