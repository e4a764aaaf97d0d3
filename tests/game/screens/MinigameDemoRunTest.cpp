// Each demo minigame in the real game application, headless on the manual clock through its own
// main loop: once loading is done the start-up screens give way to a host screen with the
// minigame, the player clicks the tutorial away and plays, and the game closes. The content's
// pictures, fonts, scripts, constants and definitions are all the demo's. The last frame is written
// to "minigame-frames" in the build folder for a person to look at.
#include "tests/game/screens/DemoGamePlayer.h"
#include "tests/game/screens/MinigameTestSupport.h"

#include "game/data/ProfileManager.h"
#include "game/screens/CatchMinigame.h"
#include "game/screens/MatchMinigame.h"
#include "game/screens/MinigameGoalItem.h"
#include "game/screens/SlotsMinigame.h"
#include "ui/script/NamedTables.h"

namespace
{
// The game with a player that plays one minigame after loading.
class MinigamePlayer : public DemoGamePlayer
{
  public:
    explicit MinigamePlayer(std::wstring name) : name(std::move(name)) {}

    std::wstring name;
    MinigameHost* screen = nullptr;
    Minigame* game = nullptr;
    int playingAt = -1;
    bool caughtByClick = false;

  private:
    void SetUp() override
    {
        CloseDialogs();
        MinigameStats minigames;
        screen = new MinigameHost();
        mWidgetManager->AddWidget(screen);
        game = MakeMinigame(name, *screen);
        if (game != nullptr)
        {
            screen->AddWidget(game);
            screen->StartAnimation(L"minigame_background");
        }
    }

  protected:
    // The ticks since the game began to play, or -1 before that. The tutorial is clicked away; the
    // game closes without a minigame or past the tick limit.
    int Played(int tick)
    {
        if (game == nullptr || tick > 2000)
        {
            Shutdown();
            return -1;
        }
        if (tick == 20)
            Click(512, 600); // the tutorial waits for a click
        if (game->state == Minigame::kPlaying && playingAt < 0)
            playingAt = tick;
        return playingAt < 0 ? -1 : tick - playingAt;
    }
    void Click(int x, int y)
    {
        mWidgetManager->MouseDown(x, y, 1);
        mWidgetManager->MouseUp(x, y, 1);
    }
    void Play(int tick) override
    {
        const int played = Played(tick);
        if (played < 0)
            return;
        if (auto* match = dynamic_cast<MatchMinigame*>(game))
        {
            // The first two plain cards of the shuffled deck (a power-up card works at once and
            // does not stay face up) clicked where they lie, photographed face up.
            if (played == 10 || played == 11)
            {
                std::vector<MatchItem*> plain;
                for (MatchItem* card : match->cards)
                    if (card->effect == 0 && plain.size() < 2)
                        plain.push_back(card);
                MatchItem* card = plain.at(played == 10 ? 0 : 1);
                Click(static_cast<int>(card->x) + 40, static_cast<int>(card->y) + 40);
            }
            if (played == 30)
                Shutdown();
        }
        else if (dynamic_cast<SlotsMinigame*>(game) != nullptr)
        {
            if (played == 150)
                Click(512, 600); // stops the first reel
            if (played == 200)
                Shutdown();
        }
        else
        {
            // An item on the water clicked at its middle (one that no other item covers there),
            // photographed as it is caught.
            if (played == 290)
                for (Widget* child : game->children)
                {
                    auto* item = dynamic_cast<CatchItem*>(child);
                    const int x = item != nullptr ? static_cast<int>(item->x) + item->width / 2 : 0;
                    const int y = item != nullptr ? static_cast<int>(item->y) + item->height / 2 : 0;
                    float localX = 0, localY = 0;
                    if (item == nullptr || item->y <= 120 ||
                        mWidgetManager->GetWidgetAt(float(x), float(y), &localX, &localY) != item)
                        continue;
                    Click(x, y);
                    caughtByClick = item->caught;
                    break;
                }
            if (played == 296)
                Shutdown();
        }
    }
};

// The match game played for its first goal: once the game runs, the two starfish cards are
// turned (whatever the deck's order), and the starfish's goal icon counts the pair.
class MatchPairsPlayer : public MinigamePlayer
{
  public:
    MatchPairsPlayer() : MinigamePlayer(L"match_shells") {}

  private:
    void Play(int tick) override
    {
        const int played = Played(tick);
        if (played < 0)
            return;
        if (played == 10 || played == 11)
        {
            std::vector<MatchItem*> starfish;
            for (MatchItem* card : static_cast<MatchMinigame*>(game)->cards)
                if (card->itemName == L"starfish")
                    starfish.push_back(card);
            MatchItem* card = starfish.at(played == 10 ? 0 : 1);
            Click(static_cast<int>(card->x) + 40, static_cast<int>(card->y) + 40);
        }
        if (played == 200)
            Shutdown();
    }
};

class MinigameDemoRun : public testing::TestWithParam<const wchar_t*>
{
};
} // namespace

TEST_P(MinigameDemoRun, PlaysAndDrawsInTheGame)
{
    const std::wstring name = GetParam();
    Profile player;
    player.name = L"tester";
    MakeCurrentProfile(player); // no tutorial seen yet: the tutorial shows first
    {
        MinigamePlayer app(name);
        app.RunOnDemo();
        ASSERT_NE(GetProfileManager(), nullptr) << "the game installs the profiles it read";
        ASSERT_NE(app.game, nullptr);
        EXPECT_GE(app.playingAt, 0);
        EXPECT_EQ(app.game->state, Minigame::kPlaying);
        EXPECT_EQ(app.screen->goals.size(), name == L"match_shells" ? 2u : name == L"catch_shells" ? 2u : 1u);
        if (auto* match = dynamic_cast<MatchMinigame*>(app.game))
            EXPECT_EQ(match->faceUp.size(), 2u);
        else if (auto* slots = dynamic_cast<SlotsMinigame*>(app.game))
            EXPECT_LT(slots->columns[0]->state, SlotsColumn::kSpinning); // stopped, maybe on a power-up
        else
            EXPECT_TRUE(app.caughtByClick);
        // The content's sounds and reel window are loaded; every goal and item shows its picture.
        for (const wchar_t* sound : {L"correct1", L"correct2", L"correct3", L"incorrect"})
            EXPECT_GT(FindNamedSoundId(sound), 0) << std::wstring(sound).size();
        EXPECT_NE(FindNamedImage(L"minigame_3_top"), nullptr);
        for (const MinigameGoalItem* goal : app.screen->goals)
            EXPECT_NE(goal->image, nullptr) << goal->itemName.size();
        for (Widget* child : app.game->children)
            if (auto* item = dynamic_cast<AnimationWidget*>(child);
                item != nullptr && item->FindVariable(L"item"))
            {
                EXPECT_NE(item->image, nullptr) << item->FindVariable(L"item")->size();
            }

        ASSERT_EQ(app.Frame().size(), 1024u * 768u);
        EXPECT_TRUE(app.WriteFrame(sunny::test::BinaryDir() / "minigame-frames",
                                   std::string(name.begin(), name.end()) + ".png"));
        EXPECT_GT(MinigamePlayer::ColourCount(app.Frame()), 200u);
    }
    EXPECT_EQ(GetProfileManager(), nullptr);
    ClearCurrentProfile();
}

INSTANTIATE_TEST_SUITE_P(Demo, MinigameDemoRun,
                         testing::Values(L"catch_shells", L"match_shells", L"slots_snowflakes"),
                         [](const testing::TestParamInfo<const wchar_t*>& info)
                         {
                             const std::wstring name = info.param;
                             return std::string(name.begin(), name.end());
                         });

TEST(MatchDemoRun, AFoundPairCountsDownItsGoalIconAndTheGameGoesOn)
{
    Profile player;
    player.name = L"tester";
    MakeCurrentProfile(player);
    {
        MatchPairsPlayer app;
        app.RunOnDemo();
        ASSERT_NE(app.game, nullptr);
        ASSERT_GE(app.playingAt, 0);
        ASSERT_EQ(app.screen->goals.size(), 2u);
        EXPECT_EQ(app.screen->goals[0]->itemName, L"starfish");
        EXPECT_EQ(app.screen->goals[0]->countWanted, 0) << "the starfish pair was found";
        EXPECT_EQ(app.screen->goals[1]->countWanted, 1) << "no sand dollar pair yet";
        // The table still holds the other pairs: the game is not over.
        EXPECT_EQ(app.game->state, Minigame::kPlaying);
        EXPECT_TRUE(app.WriteFrame(sunny::test::BinaryDir() / "minigame-frames", "match_pair_found.png"));
    }
    ClearCurrentProfile();
}
