// The expansion choice and a minigame screen in the real game application, headless on the manual
// clock: once loading is done a player at an unplayed level with two expansions on offer is sent
// to the next level's screen, which is the expansion choice; the pointer rests on the first button
// (its description shows), a click opens its minigame, the tutorial is clicked away, the game
// plays, and "skip" ends it: the tutorial counts as seen. Both screens are written to
// "minigame-frames" in the build folder for a person to look at.
#include "tests/game/screens/DemoGamePlayer.h"

#include "game/data/Profile.h"
#include "game/screens/ExpansionMenu.h"
#include "game/screens/Minigame.h"
#include "game/screens/MinigameMenu.h"
#include "ui/widgets/ButtonWidget.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <set>

namespace
{
const std::filesystem::path kFrames = sunny::test::BinaryDir() / "minigame-frames";

class ExpansionPlayer : public DemoGamePlayer
{
  public:
    ExpansionMenu* expansions = nullptr;
    MinigameMenu* screen = nullptr; // not to be used once the game has ended
    int screenIndex = -1;
    int playingAt = -1;
    bool described = false;
    bool screenLeft = false;
    bool expansionFrameWritten = false, minigameFrameWritten = false;
    Profile player;

  private:
    void SetUp() override
    {
        CloseDialogs();
        player.name = L"tester";
        player.currentResort = player.maxResort = L"summers";
        MakeCurrentProfile(player);
        ResortProgress* progress = GetCurrentResortProgress();
        const ResortDef* summers = FindResortDef(L"summers");
        for (const LevelDef& level : summers->levels)
            for (const ExpansionRecord& offer : level.expansions)
                progress->expansions.push_back(offer);
        ShowNextLevelScreen(player);
    }
    void Play(int tick) override
    {
        if (tick > 1500)
        {
            Shutdown();
            return;
        }
        if (expansions == nullptr && screen == nullptr)
            for (Widget* widget : mWidgetManager->children)
                if (auto* menu = dynamic_cast<ExpansionMenu*>(widget))
                    expansions = menu;
        if (tick == 250 && expansions != nullptr && !expansions->buttons.empty())
        {
            ButtonWidget* first = expansions->buttons.front().button;
            mWidgetManager->MouseMove(static_cast<int>(first->x) + first->width / 2,
                                      static_cast<int>(first->y) + first->height / 2);
        }
        if (tick == 300 && expansions != nullptr)
        {
            described = expansions->description != nullptr;
            expansionFrameWritten = WriteFrame(kFrames, "expansion-menu.png");
            ButtonWidget* first = expansions->buttons.front().button;
            const int x = static_cast<int>(first->x) + first->width / 2,
                      y = static_cast<int>(first->y) + first->height / 2;
            mWidgetManager->MouseDown(x, y, 1);
            mWidgetManager->MouseUp(x, y, 1);
            expansions = nullptr;
        }
        if (tick > 300 && screen == nullptr && !screenLeft)
            for (Widget* widget : mWidgetManager->children)
                if (auto* menu = dynamic_cast<MinigameMenu*>(widget))
                {
                    screen = menu;
                    screenIndex = menu->expansionIndex;
                }
        if (tick == 380)
        {
            mWidgetManager->MouseDown(512, 600, 1); // the tutorial waits for a click
            mWidgetManager->MouseUp(512, 600, 1);
        }
        if (screen != nullptr && screen->minigame != nullptr &&
            screen->minigame->state == Minigame::kPlaying && playingAt < 0)
            playingAt = tick;
        if (screen != nullptr && playingAt >= 0 && tick == playingAt + 200)
        {
            minigameFrameWritten = WriteFrame(kFrames, "minigame-screen.png");
            screen->HandleAction(L"skip", L"", 0);
            screenLeft = screen->removalPending != 0 || screen->parent == nullptr;
            screen = nullptr; // freed with the next deferred deletes
        }
        if (playingAt >= 0 && tick == playingAt + 260)
            Shutdown();
    }
};
} // namespace

TEST(ExpansionDemoRun, TheExpansionChoiceOpensAMinigameScreenInTheGame)
{
    {
        ExpansionPlayer app;
        app.RunOnDemo();
        EXPECT_TRUE(app.described);
        EXPECT_TRUE(app.expansionFrameWritten);
        EXPECT_EQ(app.screenIndex, 0);
        EXPECT_TRUE(app.screenLeft);
        EXPECT_GE(app.playingAt, 0);
        EXPECT_TRUE(app.minigameFrameWritten);
        EXPECT_EQ(app.player.tutorials.count(L"catch_tutorial"), 1u);
    }
    ClearCurrentProfile();
}
