// The screens around a level: the level start with its goals, the play-level screen with its typed
// codes and the screens it opens, and the level complete screen's ways on.
#include "tests/game/screens/ScreenTestSupport.h"

#include "game/data/MoneyText.h"
#include "game/resort/level/Hud.h"
#include "game/resort/level/PlayResort.h"
#include "game/screens/IntroOutroMenus.h"
#include "game/screens/LevelCompleteMenu.h"
#include "game/screens/LevelStartMenu.h"
#include "game/screens/MapMenu.h"
#include "game/screens/NextLevelScreenChoice.h"
#include "game/screens/PauseMenu.h"
#include "game/screens/PlayLevelMenu.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/ShoppingMenu.h"

#include <climits>

using sunny::test::Cmd;
using sunny::test::Script;

namespace
{
class LevelScreensTest : public ScreenTest
{
  protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        for (const wchar_t* name :
             {L"level_start", L"level_complete", L"map", L"outro", L"pause_menu_animation"})
            Script(name, {Cmd(L"persist")});
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        SetLevelScreens(nullptr);
    }
    PlayLevelMenu* Play()
    {
        auto* play = new PlayLevelMenu();
        ShowMenu(play);
        Tick();
        return play;
    }
    // A new player at the first level of the first resort.
    void NewPlayer()
    {
        *player = Profile();
        player->name = L"tester";
        MakeCurrentProfile(*player);
    }
    static void Type(Menu& menu, const std::wstring& word)
    {
        for (const wchar_t ch : word)
            menu.KeyChar(ch);
    }
    static std::wstring Variable(const AnimationWidget& menu, const std::wstring& name)
    {
        const std::wstring* value = menu.FindVariable(name);
        return value != nullptr ? *value : L"(unset)";
    }
    // A finished summers level over which the level complete screen is shown.
    LevelCompleteMenu* Complete(const LevelOutcome& outcome, const std::wstring& resort = L"summers")
    {
        level = ShowScreen();
        auto* complete = new LevelCompleteMenu(outcome, resort);
        ShowMenu(complete);
        Tick();
        return complete;
    }

    Menu* level = nullptr;
};
} // namespace

TEST_F(LevelScreensTest, TheLevelStartAnnouncesTheCurrentLevelAndPlaysIt)
{
    player->currentLevel = 1;
    auto* start = new LevelStartMenu();
    ShowMenu(start);
    Tick();
    const LevelDef& def = FindResortDef(L"summers")->levels[1];
    EXPECT_EQ(Variable(*start, L"level"), L"2");
    EXPECT_EQ(Variable(*start, L"goal"), std::to_wstring(def.goal));
    EXPECT_EQ(Variable(*start, L"expert-goal"), std::to_wstring(def.expert));
    EXPECT_EQ(Variable(*start, L"resort"), L"0");

    player->shopVisited = true;
    start->HandleAction(L"done", L"", 0);
    EXPECT_EQ(start->parent, nullptr);
    auto* play = Shown<PlayLevelMenu>();
    ASSERT_NE(play, nullptr);
    EXPECT_EQ(play->resort->levelIndex, 1);
    EXPECT_EQ(GetCurrentPlayResort(), play->resort);
    EXPECT_FALSE(player->shopVisited);
}

// Profile values the game data does not hold are logged; the goals read 0 and "done" leads to the
// map, not into a level that cannot be played.
TEST_F(LevelScreensTest, ALevelTheGameDataLacksLeadsBackToTheMap)
{
    const struct
    {
        const wchar_t* resort;
        int level;
    } cases[] = {{L"summers", 3}, {L"summers", INT_MAX}, {L"summers", -1}, {L"atlantis", 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.level);
        player->currentResort = c.resort;
        player->currentLevel = c.level;
        host.log.clear();
        auto* start = new LevelStartMenu();
        ShowMenu(start);
        Tick();
        EXPECT_TRUE(LogHas(L"is not in the game data"));
        EXPECT_EQ(Variable(*start, L"level"), L"0");
        EXPECT_EQ(Variable(*start, L"goal"), L"0");
        EXPECT_EQ(Variable(*start, L"expert-goal"), L"0");
        start->HandleAction(L"done", L"", 0);
        EXPECT_EQ(Shown<PlayLevelMenu>(), nullptr);
        auto* map = Shown<MapMenu>();
        ASSERT_NE(map, nullptr);
        map->RemoveSelf();
        Tick();
    }
}

TEST_F(LevelScreensTest, TheTypedCodesChangeTheLevelsCashAndEndIt)
{
    const int expert = FindResortDef(L"summers")->levels[0].expert;
    const struct
    {
        const wchar_t* code;
        int cashBefore;
        int cashAfter;
        bool ends;
    } cases[] = {
        {L"wkdtubex", 10, 10 + expert, true},
        {L"wkdtubex", INT_MAX - 1, INT_MAX, true},
        {L"jostelwu", 10001, 1, true},
        {L"jostelwu", 30, 0, true},
        {L"hyvnarci", 30, 30, true},
        {L"qzmplorf", 30, 1030, false},
        {L"qzmplorf", INT_MAX - 5, INT_MAX, false},
        {L"qzmplorx", 30, 30, false},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(testing::Message() << std::string(c.code, c.code + 8) << " from " << c.cashBefore);
        NewPlayer();
        PlayLevelMenu* play = Play();
        play->resort->cash = c.cashBefore;
        Type(*play, c.code);
        EXPECT_EQ(play->resort->cash, c.cashAfter);
        EXPECT_EQ(play->resort->HasFinished(), c.ends);
        LevelCompleteMenu* complete = Shown<LevelCompleteMenu>();
        EXPECT_EQ(complete != nullptr, c.ends);
        if (complete != nullptr)
        {
            EXPECT_EQ(complete->levelIndex, 0);
            EXPECT_EQ(Variable(*complete, L"cash"), FormatMoneyInteger(c.cashAfter));
        }
        CloseAllAndShow([] {});
        Tick();
        EXPECT_EQ(GetCurrentPlayResort(), nullptr);
        EXPECT_EQ(GetLevelScreens(), nullptr) << "the level's screens leave with it";
    }
}

TEST_F(LevelScreensTest, TheHudsOptionsPauseTheLevelAndTheOutroClosesIt)
{
    PlayLevelMenu* play = Play();
    ASSERT_NE(play->resort->hud, nullptr);
    play->resort->hud->HandleAction(L"options", L"", 0);
    PauseMenu* pause = Shown<PauseMenu>();
    ASSERT_NE(pause, nullptr);
    EXPECT_EQ(pause->fromName, L"resort");
    EXPECT_EQ(*pause->FindVariable(L"level-index"), L"0");
    const int clock = play->resort->clock;
    Tick(5);
    EXPECT_EQ(play->resort->clock, clock) << "the level stands still under the pause";
    pause->HandleAction(L"resume", L"", 0);
    manager->SetFocus(play); // as the game's menu host gives the focus back to the topmost menu
    Tick(5);
    EXPECT_GT(play->resort->clock, clock);

    // The game's last level: every screen closes, the level's included, and the outro plays.
    ShowOutroMenu();
    EXPECT_EQ(play->parent, nullptr);
    EXPECT_NE(Shown<OutroMenu>(), nullptr);
}

TEST_F(LevelScreensTest, TheLevelCompleteScreenShowsTheResultOfThePlayedResort)
{
    LevelOutcome outcome;
    outcome.firstCompletion = true;
    outcome.levelIndex = 2;
    outcome.result = LevelResult::kExpertReached;
    outcome.cash = 600;
    outcome.tips = INT_MAX;
    outcome.servedCustomers = 7;
    outcome.lostCustomers = 1;
    outcome.wallpaperWon = true;
    // The profile moved on to the next resort; the screen still shows the one played.
    StartProfileResort(*player, L"winter");
    LevelCompleteMenu* complete = Complete(outcome);
    const std::pair<const wchar_t*, std::wstring> expected[] = {
        {L"level", L"2"},
        {L"completion-state", L"2"},
        {L"completed", L"1"},
        {L"expert", L"1"},
        {L"resort", L"0"},
        {L"cash", FormatMoneyInteger(600)},
        {L"tips", FormatMoneyInteger(INT_MAX)},
        {L"total-money", FormatMoneyInteger(INT_MAX)},
        {L"customers-served", L"7"},
        {L"customers-lost", L"1"},
        {L"new-wallpaper", L"1"},
    };
    for (const auto& [name, value] : expected)
        EXPECT_EQ(Variable(*complete, name), value) << std::wstring(name);

    outcome.result = LevelResult::kNotReached;
    complete = Complete(outcome);
    EXPECT_EQ(Variable(*complete, L"completed"), L"0");
    EXPECT_EQ(Variable(*complete, L"expert"), L"0");
}

// Every way on closes the finished level with the level complete screen (levels never pile up
// under the next one); "continue" goes to the next level only after a first completion once the
// player is past the resort's first level; "retry" plays the level of the resort it belongs to.
TEST_F(LevelScreensTest, TheWaysOnCloseTheFinishedLevelFirst)
{
    const struct
    {
        const char* name;
        const wchar_t* action;
        bool firstCompletion;
        int levelIndex;
        bool movedToWinter; // the level was the resort's last: the player is in the next resort
        bool showsNextLevel;
    } cases[] = {
        {"continue after a first completion", L"continue", true, 0, false, true},
        {"continue after a replay", L"continue", false, 0, false, false},
        {"continue into a new resort", L"continue", true, 2, true, false},
        {"map", L"map", true, 0, false, false},
        {"retry", L"retry", false, 1, false, true},
        {"retry the last level of a resort", L"retry", true, 2, true, true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.name);
        NewPlayer();
        GetResortProgress(*player, L"summers").levels.assign(3, {LevelResult::kGoalReached, 50});
        player->maxLevel = 2;
        player->currentLevel = 2;
        if (c.movedToWinter)
            StartProfileResort(*player, L"winter");
        nextScreens.shown.clear();
        LevelOutcome outcome;
        outcome.firstCompletion = c.firstCompletion;
        outcome.levelIndex = c.levelIndex;
        outcome.result = LevelResult::kGoalReached;
        LevelCompleteMenu* complete = Complete(outcome);

        complete->HandleAction(c.action, L"", 0);
        EXPECT_EQ(level->parent, nullptr);
        EXPECT_EQ(complete->parent, nullptr);
        EXPECT_EQ(nextScreens.shown.size(), c.showsNextLevel ? 1u : 0u);
        auto* map = Shown<MapMenu>();
        EXPECT_EQ(map != nullptr, !c.showsNextLevel);
        if (map != nullptr)
            map->RemoveSelf();
        if (std::wstring(c.action) == L"retry")
        {
            EXPECT_EQ(player->currentResort, L"summers");
            EXPECT_EQ(player->currentLevel, c.levelIndex);
        }
        Tick();
    }
}

// Where the shop is due, the game's next-level screens show it before the level start.
TEST_F(LevelScreensTest, TheGamesNextLevelScreensShowTheShopWhereItIsDue)
{
    GameNextLevelScreens screens;
    SetNextLevelScreens(&screens);
    player->maxLevel = 3; // the shop is due from the fourth level on
    player->currentLevel = 1;
    ShowNextLevelScreen(*player);
    EXPECT_NE(Shown<ShoppingMenu>(), nullptr);
    EXPECT_EQ(Shown<LevelStartMenu>(), nullptr);
}
