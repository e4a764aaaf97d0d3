// The match game on a test definition with the seeded generator: the deal, and a scripted game
// to the end through the demo content's card scripts.
#include "tests/game/screens/MinigameTestSupport.h"

#include "game/screens/MatchMinigame.h"

namespace
{
class MatchTest : public MinigameTest
{
  protected:
    void SetUp() override
    {
        MinigameTest::SetUp();
        DefineMinigame(L"pairs", {{L"minigame", {{L"type", L"match"}, {L"time", L"6000"}}},
                                  {L"match", {{L"item", L"a"}}},
                                  {L"match", {{L"item", L"b"}}},
                                  {L"match", {{L"item", L"c"}, {L"count", L"2"}}},
                                  {L"powerup", {{L"item", L"clock"}, {L"effect", L"1"}}}});
    }
    std::vector<std::wstring> Deal()
    {
        std::vector<std::wstring> names;
        for (MatchItem* card : game->cards)
            names.push_back(card->itemName);
        return names;
    }
    std::vector<MatchItem*> Cards(const std::wstring& name)
    {
        std::vector<MatchItem*> out;
        for (MatchItem* card : game->cards)
            if (card->itemName == name)
                out.push_back(card);
        return out;
    }
    void Turn(MatchItem* card) { card->MouseDownClickCount(10, 10, 1); }

    MatchMinigame* game = nullptr;
};
} // namespace

TEST_F(MatchTest, TheDealIsAShuffleOfTheSeededGenerator)
{
    game = Start<MatchMinigame>(L"pairs");
    ASSERT_NE(game, nullptr);
    ASSERT_EQ(game->cards.size(), 7u);
    EXPECT_EQ(game->cardsToClear, 6); // the power-up card does not count
    for (int i = 0; i < 7; ++i)
    {
        EXPECT_EQ(game->cards[i]->index, i);
        EXPECT_EQ(*game->cards[i]->FindVariable(L"index"), std::to_wstring(i));
    }
    const std::vector<std::wstring> first = Deal();
    EXPECT_NE(first, (std::vector<std::wstring>{L"a", L"a", L"b", L"b", L"c", L"c", L"clock"}));

    screen->RemoveAllWidgets(true, true);
    SeedRandom(kSeed);
    game = Start<MatchMinigame>(L"pairs");
    EXPECT_EQ(Deal(), first);

    // A stray count is bounded.
    screen->RemoveAllWidgets(true, true);
    DefineMinigame(L"crowd", {{L"minigame", {{L"type", L"match"}, {L"time", L"1000"}}},
                              {L"match", {{L"item", L"a"}, {L"count", L"2000000000"}}}});
    game = Start<MatchMinigame>(L"crowd");
    EXPECT_EQ(game->cards.size(), static_cast<std::size_t>(MatchMinigame::kMaxCardsPerCommand));
}

TEST_F(MatchTest, AScriptedGameClearsTheTableAndEndsWithTheFinalFlip)
{
    game = Start<MatchMinigame>(L"pairs");
    TickUntilPlaying(*game);
    ASSERT_EQ(game->state, Minigame::kPlaying);

    // The same card twice is no pair.
    MatchItem* a0 = Cards(L"a")[0];
    Turn(a0);
    Turn(a0);
    EXPECT_EQ(game->faceUp.size(), 1u);
    EXPECT_FALSE(game->IsBusy());

    // Two different cards turn back.
    Turn(Cards(L"b")[0]);
    EXPECT_TRUE(game->IsBusy());
    Tick(100);
    EXPECT_FALSE(game->IsBusy());
    EXPECT_TRUE(game->faceUp.empty());
    EXPECT_EQ(game->cardsToClear, 6);

    // Each pair found leaves the table.
    for (const wchar_t* name : {L"a", L"b", L"c"})
    {
        SCOPED_TRACE(testing::Message() << name);
        const std::vector<MatchItem*> pair = Cards(name);
        Turn(pair[0]);
        Turn(pair[1]);
        Tick(100);
        EXPECT_FALSE(pair[0]->visible);
        EXPECT_FALSE(pair[1]->visible);
        if (std::wstring(name) != L"c")
        {
            EXPECT_EQ(game->state, Minigame::kPlaying);
        }
    }
    EXPECT_EQ(game->cardsToClear, 0);
    // The power-up card was left: it turns over one last time, then the game is complete. The game
    // is won as the table is cleared: its clock stands still while the card turns.
    EXPECT_EQ(game->finalFlipsPending, 1);
    EXPECT_TRUE(game->IsOver());
    const int remaining = game->remainingTime;
    game->tickCounter = 0;
    Tick(2);
    EXPECT_EQ(game->remainingTime, remaining);
    Tick(68);
    EXPECT_EQ(game->state, Minigame::kEnded);
    Tick(300);
    EXPECT_EQ(screen->ends, std::vector<std::string>{"won"});
}

TEST_F(MatchTest, APowerupCardAddsTimeOnceAndDoesNotCountTowardClearing)
{
    game = Start<MatchMinigame>(L"pairs");
    TickUntilPlaying(*game);
    game->tickCounter = 1000000; // the clock stands still
    MatchItem* clock = Cards(L"clock")[0];
    const int before = game->remainingTime;
    Turn(clock);
    Turn(clock);
    Tick(120);
    EXPECT_EQ(game->remainingTime, before + game->TimeChange(1));
    EXPECT_FALSE(clock->visible);
    EXPECT_EQ(game->cardsToClear, 6);

    // With no card left to turn over at the end, the last "gone" completes the game.
    for (const wchar_t* name : {L"a", L"b", L"c"})
    {
        Turn(Cards(name)[0]);
        Turn(Cards(name)[1]);
        Tick(100);
    }
    EXPECT_EQ(game->finalFlipsPending, 0);
    EXPECT_EQ(game->state, Minigame::kEnded);
}
