// Each demo minigame on its own screen in the real game application, headless on the manual clock:
// once the game plays, every dialog the player can open over it (the pause dialog, the options,
// and the pause dialog's help, credits and main-menu confirmation) is opened and left open a
// while. Under each the game stands still (its clock, the tick within the second, and where every
// item and reel is) and it goes on once the dialog is closed. The player then wins the game, and
// the shop follows with the expansion won and no dialog left over it. The paused game and the
// game won afterwards are written to "minigame-frames" in the build folder for a person to look at.
#include "tests/game/screens/DemoGamePlayer.h"

#include "framework/core/StringHelpers.h"
#include "game/data/GameData.h"
#include "game/data/Profile.h"
#include "game/screens/CatchMinigame.h"
#include "game/screens/CreditsMenu.h"
#include "game/screens/HelpMenu.h"
#include "game/screens/MatchMinigame.h"
#include "game/screens/MinigameMenu.h"
#include "game/screens/OptionsMenu.h"
#include "game/screens/PauseMenu.h"
#include "game/screens/ShoppingMenu.h"
#include "game/screens/SlotsMinigame.h"
#include "ui/menus/ConfirmMenu.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
const std::filesystem::path kFrames = sunny::test::BinaryDir() / "minigame-frames";

// The dialogs opened over the game, in this order.
enum class Dialog
{
    kPause,
    kOptions,
    kHelp,
    kCredits,
    kConfirmation
};
constexpr Dialog kDialogs[] = {Dialog::kPause, Dialog::kOptions, Dialog::kHelp, Dialog::kCredits,
                               Dialog::kConfirmation};
constexpr const char* kDialogNames[] = {"pause", "options", "help", "credits", "confirmation"};

// How long the game plays before the first dialog opens (its items and reels are then under way),
// how long a dialog's fade takes before the game is looked at, how long the dialog stays open
// (a running clock would lose three seconds), and how long the game runs after it closes.
constexpr int kLeadInTicks = 250;
constexpr int kSettleTicks = 30;
constexpr int kOpenTicks = 320;
constexpr int kResumedTicks = 150;
// The game's pause button in "minigame_background".
constexpr int kPauseButtonX = 144, kPauseButtonY = 700;

// What moves in a game: its clock, and where each of its widgets is, reels and items included.
struct GameMotion
{
    int remainingTime = 0;
    int tickCounter = 0;
    std::vector<float> places;
    bool operator==(const GameMotion&) const = default;
};

void CollectPlaces(const WidgetContainer& node, std::vector<float>& places)
{
    for (const Widget* child : node.children)
    {
        places.push_back(child->x);
        places.push_back(child->y);
        CollectPlaces(*child, places);
    }
}

GameMotion MotionOf(const Minigame& game)
{
    GameMotion motion{game.remainingTime, game.tickCounter, {}};
    CollectPlaces(game, motion.places);
    return motion;
}

// What each dialog showed: the game still under it, and going on after it closed.
struct DialogOutcome
{
    bool opened = false;
    bool stoodStill = false;
    bool wentOn = false;
};

class PausedMinigamePlayer : public DemoGamePlayer
{
  public:
    explicit PausedMinigamePlayer(std::wstring name) : name(std::move(name)) {}

    std::wstring name;
    Profile player;
    std::wstring resortName;
    ExpansionRecord offer;
    MinigameMenu* screen = nullptr; // null once the screen has left
    DialogOutcome outcomes[std::size(kDialogs)];
    bool pausedFrameWritten = false, wonFrameWritten = false;
    bool won = false;
    ShoppingMenu* shop = nullptr;
    int dialogsOverShop = -1; // of those opened over the game

  private:
    void SetUp() override
    {
        CloseDialogs();
        player.name = L"tester";
        for (const wchar_t* type : {L"catch", L"match", L"slots"})
            player.tutorials.insert(std::wstring(type) + L"_tutorial");
        // The first expansion of the demo that plays this game.
        for (const wchar_t* resort : {L"summers", L"winter"})
            for (const LevelDef& level : FindResortDef(resort)->levels)
                for (const ExpansionRecord& record : level.expansions)
                    if (resortName.empty() && record.minigame == name)
                    {
                        resortName = resort;
                        offer = record;
                    }
        player.currentResort = player.maxResort = resortName;
        MakeCurrentProfile(player);
        GetCurrentResortProgress()->expansions = {offer};
        screen = new MinigameMenu(0);
        ShowMenu(screen);
    }

    template <class T> T* Shown() const
    {
        for (auto it = mDialogList.rbegin(); it != mDialogList.rend(); ++it)
            if (auto* menu = dynamic_cast<T*>(*it))
                return menu;
        return nullptr;
    }
    void Click(int x, int y)
    {
        mWidgetManager->MouseDown(x, y, 1);
        mWidgetManager->MouseUp(x, y, 1);
    }

    void Open(Dialog dialog)
    {
        if (dialog == Dialog::kPause)
            Click(kPauseButtonX, kPauseButtonY); // as the player does
        else if (dialog == Dialog::kOptions)
            screen->HandleAction(L"options", L"", 0);
        else
        {
            screen->HandleAction(L"pause", L"", 0);
            const wchar_t* word = dialog == Dialog::kHelp      ? L"help"
                                  : dialog == Dialog::kCredits ? L"credits"
                                                               : L"quit";
            if (PauseMenu* pause = Shown<PauseMenu>())
                pause->HandleAction(word, L"", 0);
        }
    }
    bool IsOpen(Dialog dialog) const
    {
        switch (dialog)
        {
        case Dialog::kPause:
            return Shown<PauseMenu>() != nullptr;
        case Dialog::kOptions:
            return Shown<OptionsMenu>() != nullptr;
        case Dialog::kHelp:
            return Shown<HelpMenu>() != nullptr;
        case Dialog::kCredits:
            return Shown<CreditsMenu>() != nullptr && Shown<PauseMenu>() == nullptr;
        case Dialog::kConfirmation:
            return Shown<ConfirmMainMenu>() != nullptr;
        }
        return false;
    }
    // Closes the dialog the way the player does, and the pause dialog it was opened from.
    void Close(Dialog dialog)
    {
        if (dialog == Dialog::kOptions)
        {
            if (OptionsMenu* options = Shown<OptionsMenu>())
                options->HandleAction(L"close", L"", 0);
            return;
        }
        if (dialog == Dialog::kHelp)
            if (HelpMenu* help = Shown<HelpMenu>())
                help->HandleAction(L"quit", L"", 0);
        if (dialog == Dialog::kConfirmation)
            if (ConfirmMainMenu* confirmation = Shown<ConfirmMainMenu>())
                confirmation->HandleAction(L"close", L"", 0);
        // The credits' "back" opens a pause dialog over them; both leave with its "resume".
        if (dialog == Dialog::kCredits)
            if (CreditsMenu* credits = Shown<CreditsMenu>())
                credits->HandleAction(L"back", L"", 0);
        if (PauseMenu* pause = Shown<PauseMenu>())
            pause->HandleAction(L"resume", L"", 0);
    }

    void Play(int tick) override
    {
        if (tick > 9000)
        {
            Shutdown();
            return;
        }
        if (screen != nullptr && (screen->manager == nullptr || screen->removalPending))
            screen = nullptr; // it has left for the shop
        if (screen == nullptr)
        {
            AfterTheGame();
            return;
        }
        Minigame* game = screen->minigame;
        if (game != nullptr && game->state == Minigame::kEnded && endedAt < 0)
            endedAt = tick;
        if (endedAt >= 0 && tick == endedAt + 60)
            wonFrameWritten =
                WriteFrame(kFrames, "won-after-pause-" + std::string(name.begin(), name.end()) + ".png");
        if (game == nullptr || game->state != Minigame::kPlaying)
            return;
        if (playingAt < 0)
            playingAt = tick;
        if (tick < playingAt + kLeadInTicks)
            return;
        const int phaseLength = kSettleTicks + kOpenTicks + kResumedTicks;
        const int played = tick - playingAt - kLeadInTicks;
        const int phase = played / phaseLength;
        if (phase >= static_cast<int>(std::size(kDialogs)))
        {
            PlayToWin(*game, tick);
            return;
        }
        const Dialog dialog = kDialogs[phase];
        DialogOutcome& outcome = outcomes[phase];
        const int step = played % phaseLength;
        if (step == 0)
            Open(dialog);
        else if (step == kSettleTicks)
        {
            outcome.opened = IsOpen(dialog);
            before = MotionOf(*game);
        }
        else if (step == kSettleTicks + kOpenTicks)
        {
            outcome.stoodStill = outcome.opened && MotionOf(*game) == before;
            if (dialog == Dialog::kPause)
                pausedFrameWritten =
                    WriteFrame(kFrames, "paused-" + std::string(name.begin(), name.end()) + ".png");
            Close(dialog);
        }
        else if (step == phaseLength - 1)
            outcome.wentOn = !IsOpen(dialog) && game->remainingTime < before.remainingTime;
    }

    // Plays the game the way it is won: the goals' shells clicked, reels stopped on the goal, every
    // pair of the table turned.
    void PlayToWin(Minigame& game, int tick)
    {
        if (tick < nextMove)
            return;
        const std::vector<std::wstring> wanted = screen->OpenGoalNames();
        if (auto* slots = dynamic_cast<SlotsMinigame*>(&game))
        {
            for (SlotsColumn* column : slots->columns)
            {
                if (column->state == SlotsColumn::kStopping)
                    return;
                if (column->state != SlotsColumn::kSpinning)
                    continue;
                // An item in the cell above the pay line stops on it.
                for (const SlotsItem* item : column->items)
                    if (!wanted.empty() && item->itemName == wanted.front() && item->y >= 10 && item->y < 90)
                    {
                        Click(512, 500);
                        nextMove = tick + 5;
                    }
                return;
            }
        }
        else if (auto* match = dynamic_cast<MatchMinigame*>(&game))
        {
            // A pair's cards one a tick, then time for them to clear.
            std::vector<MatchItem*> pair;
            for (MatchItem* card : match->cards)
                if (card->toClear && !card->matched &&
                    (pair.empty() || card->itemName == pair.front()->itemName))
                    pair.push_back(card);
            if (pair.size() < 2)
                return;
            const MatchItem* card = pair[match->faceUp.empty() ? 0 : 1];
            Click(static_cast<int>(card->x) + 40, static_cast<int>(card->y) + 40);
            nextMove = tick + (match->faceUp.empty() ? 120 : 1);
        }
        else
            for (Widget* child : game.children)
            {
                auto* item = dynamic_cast<CatchItem*>(child);
                if (item == nullptr || item->caught || item->y <= 120 ||
                    std::find(wanted.begin(), wanted.end(), item->itemName) == wanted.end())
                    continue;
                const int x = static_cast<int>(item->x) + item->width / 2;
                const int y = static_cast<int>(item->y) + item->height / 2;
                float localX = 0, localY = 0;
                if (mWidgetManager->GetWidgetAt(float(x), float(y), &localX, &localY) != item)
                    continue;
                Click(x, y);
                nextMove = tick + 10;
                return;
            }
    }

    void AfterTheGame()
    {
        if (shop == nullptr)
        {
            shop = Shown<ShoppingMenu>();
            if (shop == nullptr)
                return;
            won = shop->upgrade == 1;
            dialogsOverShop =
                static_cast<int>(std::count_if(mDialogList.begin(), mDialogList.end(),
                                               [](Widget* dialog)
                                               {
                                                   return dynamic_cast<PauseMenu*>(dialog) != nullptr ||
                                                          dynamic_cast<OptionsMenu*>(dialog) != nullptr ||
                                                          dynamic_cast<HelpMenu*>(dialog) != nullptr ||
                                                          dynamic_cast<CreditsMenu*>(dialog) != nullptr ||
                                                          dynamic_cast<ConfirmMenu*>(dialog) != nullptr;
                                               }));
            shopAt = mUpdateCount;
        }
        if (mUpdateCount > shopAt + 30)
            Shutdown();
    }

    int playingAt = -1;
    int nextMove = 0;
    int shopAt = -1;
    int endedAt = -1;
    GameMotion before;
};

class PausedMinigameDemoRun : public testing::TestWithParam<const wchar_t*>
{
};
} // namespace

TEST_P(PausedMinigameDemoRun, StandsStillUnderEveryDialogAndIsWonAfterIt)
{
    {
        PausedMinigamePlayer app(GetParam());
        app.RunOnDemo();
        ASSERT_FALSE(app.resortName.empty()) << "the demo has an expansion that plays this game";
        for (std::size_t i = 0; i < std::size(kDialogs); ++i)
        {
            SCOPED_TRACE(kDialogNames[i]);
            EXPECT_TRUE(app.outcomes[i].opened);
            EXPECT_TRUE(app.outcomes[i].stoodStill) << "the game went on under the dialog";
            EXPECT_TRUE(app.outcomes[i].wentOn) << "the game did not go on after the dialog";
        }
        EXPECT_TRUE(app.pausedFrameWritten);
        ASSERT_NE(app.shop, nullptr) << "the shop follows the game";
        EXPECT_TRUE(app.won);
        EXPECT_EQ(app.dialogsOverShop, 0) << "no dialog outlives the game it was opened over";
        EXPECT_TRUE(app.wonFrameWritten);
        // The expansion's stations are in, upgraded for the win.
        for (const ExpansionData& data : app.offer.data)
            EXPECT_EQ(GetResortProgress(app.player, app.resortName).stationLevels[data.name], 1)
                << WStringToUtf8(data.name);
    }
    ClearCurrentProfile();
}

INSTANTIATE_TEST_SUITE_P(Demo, PausedMinigameDemoRun,
                         testing::Values(L"catch_shells", L"match_shells", L"slots_snowflakes"),
                         [](const testing::TestParamInfo<const wchar_t*>& info)
                         {
                             const std::wstring name = info.param;
                             return std::string(name.begin(), name.end());
                         });
