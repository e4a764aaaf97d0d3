// Two summers levels in the real game application, headless on the manual clock, on the demo
// content. In the third level a player sends a guest dancing, sends another off on the boat,
// sees the lights go out and turns them back on at the switch, and shoos the seagulls away. In
// the first level the tutorial waits for each thing it asks the player to do. Frames go to
// "level-frames" in the build folder for a person to look at.
#include "tests/game/screens/DemoGamePlayer.h"

#include "game/data/Profile.h"
#include "game/resort/level/Disaster.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/rides/OffLoadingStation.h"
#include "game/resort/stations/BlackoutSwitchStation.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/support/TestPaths.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <optional>
#include <set>
#include <vector>

namespace
{
// The tutorial waits a run went through, in order.
using Waits = std::vector<std::optional<PlayResort::TutorialWait>>;

// The game with a player who opens a summers level once loading is done, and a script of what
// the player does, checked each tick.
class LevelPlayer : public DemoGamePlayer
{
  public:
    LevelPlayer(int levelIndex, std::function<bool(LevelPlayer&, int)> play)
        : levelIndex(levelIndex), play(std::move(play))
    {
    }
    ~LevelPlayer() override
    {
        CloseDialogs();
        ProcessDeferredDeletes();
    }

    void Play(int tick) override
    {
        if (tick > 6000)
            return Shutdown();
        // A drag takes three ticks, as a hand does: press, carry (the guest is held by then),
        // release (it hovers over the spot by then).
        if (dragPhase == 1)
            mWidgetManager->MouseDrag(dropAt.first, dropAt.second);
        else if (dragPhase == 2)
            mWidgetManager->MouseUp(dropAt.first, dropAt.second, 1);
        if (dragPhase > 0)
        {
            dragPhase = (dragPhase + 1) % 3;
            return;
        }
        if (!play(*this, tick))
            Shutdown();
    }

    Customer* Guest(const std::wstring& name, const std::wstring& firstWish) const
    {
        for (Customer* guest : level->customers)
            if (guest->name == name && guest->StepIndex() < 2 && guest->CurrentStep() != nullptr &&
                guest->CurrentStep()->name == firstWish)
                return guest;
        return nullptr;
    }
    // Picks the guest up and drops it at the point over the next two ticks.
    void Drag(Customer* guest, int toX, int toY)
    {
        mWidgetManager->MouseDown(static_cast<int>(guest->x), static_cast<int>(guest->y) - 40, 1);
        dropAt = {toX, toY};
        dragPhase = 1;
    }
    void Click(int x, int y)
    {
        mWidgetManager->MouseDown(x, y, 1);
        mWidgetManager->MouseUp(x, y, 1);
    }
    void RightClick(int x, int y)
    {
        mWidgetManager->MouseDown(x, y, -1);
        mWidgetManager->MouseUp(x, y, -1);
    }
    // The left button's steps one at a time, for what the player carries herself.
    void Press(int x, int y) { mWidgetManager->MouseDown(x, y, 1); }
    void MoveHeld(int x, int y) { mWidgetManager->MouseDrag(x, y); }
    void Release(int x, int y) { mWidgetManager->MouseUp(x, y, 1); }
    void SaveFrame(const std::string& name)
    {
        saved.push_back(WriteFrame(sunny::test::BinaryDir() / "level-frames", name + ".png"));
        colours.push_back(ColourCount(Frame()));
    }

    int levelIndex;
    bool knowsTheCloud = true;
    std::function<bool(LevelPlayer&, int)> play;
    PlayResort* level = nullptr;
    std::pair<int, int> dropAt;
    int dragPhase = 0;
    std::vector<bool> saved;
    std::vector<std::size_t> colours;

  private:
    void SetUp() override
    {
        CloseDialogs();
        player.name = L"Ada";
        ResortProgress& summers = GetResortProgress(player, L"summers");
        summers.levels = {{LevelResult::kGoalReached, 60}, {LevelResult::kNotReached, 0}};
        summers.levels.resize(static_cast<std::size_t>(levelIndex) + 1);
        // Unless a test asks for it, the heart cloud's lesson of the second level is known: that
        // level's day runs at once.
        if (knowsTheCloud)
            player.tutorials.insert(L"play_tutorial_summers2");
        // From the third level on, the expansion chosen before it has built the rest of the beach.
        if (levelIndex >= 2)
            for (const wchar_t* station : {L"cocktailbar", L"loungers", L"shack", L"bin", L"dancefloor",
                                           L"dj", L"boat", L"boat_switch"})
                SetStationLevel(summers, station, 0);
        player.currentResort = L"summers";
        player.maxLevel = player.currentLevel = levelIndex;
        level = OpenLevel(player);
    }

    Profile player;
};

int CountGuestsIn(const PlayResort& level, StateKind kind)
{
    int n = 0;
    for (const Customer* guest : level.customers)
        n += guest->GetStateCode() == kind ? 1 : 0;
    return n;
}

// What the disaster-level player saw along the way.
struct DisasterRun
{
    bool danced = false;
    std::set<int> boatStates;
    bool boatGuestLanded = false;
    int scaredInBlackout = 0;
    bool guestsInTheDark = false;
    bool lightsOut = false;
    bool lightsBack = false;
    bool monsterSeen = false;
    bool seagullsGone = false;
};
} // namespace

TEST(LevelEventsDemoRun, ADisasterStrikesAndTheSwitchesEndItWhileGuestsDanceAndSail)
{
    DisasterRun seen;
    Customer* dancer = nullptr;
    Customer* sailor = nullptr;
    int step = 0;
    LevelPlayer app(
        2,
        [&](LevelPlayer& p, int tick)
        {
            PlayResort& level = *p.level;
            auto* boat = static_cast<OffLoadingStation*>(level.FindStationByName(L"boat"));
            auto* lights = static_cast<BlackoutSwitchStation*>(level.FindStationByName(L"blackout_switch"));
            if (boat == nullptr || lights == nullptr)
                return false;
            seen.boatStates.insert(boat->GetState());
            for (const Customer* guest : level.customers)
                seen.danced = seen.danced || guest->GetStateCode() == StateKind::kDancing;
            switch (step)
            {
            case 0: // the dancer arrives: onto the dance floor
                dancer = p.Guest(L"tourist", L"dancefloor");
                if (dancer != nullptr && dancer->GetStateCode() == StateKind::kIdle &&
                    dancer->bubbleDelay < 1)
                {
                    p.Drag(dancer, 660, 210);
                    ++step;
                }
                break;
            case 1: // the sailor arrives: onto the pier
                sailor = p.Guest(L"tourist", L"boat");
                if (sailor != nullptr && sailor->GetStateCode() == StateKind::kIdle &&
                    sailor->bubbleDelay < 1)
                {
                    p.Drag(sailor, 820, 690);
                    ++step;
                }
                break;
            case 2: // the dancer wants its dance: a click on it sends the merchant to the DJ desk
                if (dancer->WantsService() && dancer->bubbleDelay < 1 &&
                    dancer->GetStateCode() == StateKind::kIdle &&
                    sailor->GetStateCode() == StateKind::kNoInput)
                {
                    p.Click(660, 210);
                    p.Click(730, 660); // and the boat sails
                    ++step;
                }
                break;
            case 3: // the boat lands: the sailor goes to pay
                if (boat->GetState() == OffLoadingStation::kUnloading &&
                    sailor->GetStateCode() == StateKind::kIdle && sailor->WantsRegister())
                {
                    seen.boatGuestLanded =
                        sailor->GetSpot() != nullptr && sailor->GetSpot()->def.type == L"landing";
                    p.Drag(sailor, 420, 250);
                    ++step;
                }
                break;
            case 4: // night falls
                if (lights->active)
                {
                    seen.lightsOut = true;
                    seen.scaredInBlackout = CountGuestsIn(level, StateKind::kScared);
                    seen.guestsInTheDark = !level.customers.empty() && level.customers.front()->InBlackout();
                    ++step;
                }
                break;
            case 5:
                if (tick % 10 == 0)
                {
                    p.SaveFrame("disaster-blackout");
                    p.Click(200, 430); // the light switch
                    ++step;
                }
                break;
            case 6:
                if (!lights->active)
                {
                    seen.lightsBack = !level.customers.empty() && !level.customers.front()->InBlackout();
                    ++step;
                }
                break;
            case 7: // the seagulls come: click one away
                if (Disaster* gulls = level.GetCurrentDisaster();
                    gulls != nullptr && gulls->monster != nullptr && gulls->monster->x < 400)
                {
                    seen.monsterSeen = true;
                    p.SaveFrame("disaster-seagulls");
                    p.Click(static_cast<int>(gulls->monster->x) + 36,
                            static_cast<int>(gulls->monster->y) + 36);
                    ++step;
                }
                break;
            case 8:
                if (level.GetCurrentDisaster() == nullptr)
                {
                    seen.seagullsGone = true;
                    ++step;
                }
                break;
            default:
                p.SaveFrame("disaster-end");
                return false;
            }
            return true;
        });
    app.RunOnDemo();
    EXPECT_EQ(step, 9);
    EXPECT_TRUE(seen.danced);
    EXPECT_TRUE(seen.boatGuestLanded);
    // The boat went round: loading, away, unloading, back, loading again.
    EXPECT_EQ(seen.boatStates, (std::set<int>{0, 1, 2, 3, 4}));
    EXPECT_TRUE(seen.lightsOut);
    EXPECT_GE(seen.scaredInBlackout, 1);
    EXPECT_TRUE(seen.guestsInTheDark);
    EXPECT_TRUE(seen.lightsBack);
    EXPECT_TRUE(seen.monsterSeen);
    EXPECT_TRUE(seen.seagullsGone);
    ASSERT_EQ(app.saved, (std::vector<bool>{true, true, true}));
    for (std::size_t colours : app.colours)
        EXPECT_GT(colours, 100u);
    ClearCurrentProfile();
}

TEST(LevelEventsDemoRun, TheFirstLevelsTutorialWaitsForWhatItAsks)
{
    Waits waits;
    Customer* guest = nullptr;
    int step = 0;
    int clickedAt = 0;
    bool queueEmptiedBeforeTheStand = false;
    bool registerWaitEndedByTheDrop = false;
    LevelPlayer app(0,
                    [&](LevelPlayer& p, int tick)
                    {
                        PlayResort& level = *p.level;
                        if (waits.empty() || waits.back() != level.GetTutorialWait())
                            waits.push_back(level.GetTutorialWait());
                        switch (step)
                        {
                        case 0: // the tutorial asks for the drag and nothing else moves it on
                            guest = p.Guest(L"tourist", L"lemonade");
                            if (guest != nullptr && guest->GetStateCode() == StateKind::kIdle &&
                                guest->bubbleDelay < 1)
                            {
                                p.SaveFrame("tutorial-first-hint");
                                p.Drag(guest, 300, 360);
                                ++step;
                            }
                            break;
                        case 1: // the guest clicked, and the queue emptied by a right click at once
                            if (guest->WantsService() && guest->bubbleDelay < 1)
                            {
                                p.Click(300, 360);
                                p.RightClick(700, 700);
                                clickedAt = tick;
                                ++step;
                            }
                            break;
                        case 2: // the hint still asks for the click; a second one sends Vessa
                            if (tick - clickedAt == 300)
                            {
                                queueEmptiedBeforeTheStand =
                                    level.merchant->ActionCount() == 0 &&
                                    level.GetTutorialWait() == PlayResort::TutorialWait::kActionStarted;
                                p.Click(300, 360);
                                ++step;
                            }
                            break;
                        case 3:
                            if (level.GetTutorialWait() == PlayResort::TutorialWait::kNextCustomerStep)
                            {
                                p.SaveFrame("tutorial-third-hint");
                                ++step;
                            }
                            break;
                        case 4: // served: to the register, without a click there
                            if (guest->WantsRegister() && guest->GetStateCode() == StateKind::kIdle &&
                                guest->bubbleDelay < 1 && level.merchant->ActionCount() == 0)
                            {
                                p.Drag(guest, 420, 250);
                                ++step;
                            }
                            break;
                        case 5: // the drop ends the register's first step
                            if (guest->GetStateCode() == StateKind::kAtRegister)
                            {
                                registerWaitEndedByTheDrop =
                                    level.GetTutorialWait() == PlayResort::TutorialWait::kActionStarted &&
                                    level.merchant->ActionCount() == 0;
                                p.SaveFrame("tutorial-register-click-hint");
                                p.Click(420, 250);
                                ++step;
                            }
                            break;
                        case 6:
                            if (!level.GetTutorialWait())
                                return false;
                            break;
                        }
                        return true;
                    });
    app.RunOnDemo();
    EXPECT_EQ(step, 6);
    ASSERT_NE(app.level, nullptr);
    EXPECT_EQ(app.level->GetTutorialName(), L"play_tutorial_summers1");
    EXPECT_TRUE(queueEmptiedBeforeTheStand) << "the hint to click the guest stays while Vessa is not there";
    EXPECT_TRUE(registerWaitEndedByTheDrop) << "the drop at the register, not a click, ends that step";
    // The drop at the stand, Vessa at the stand, the guest's next wish, the guest in the
    // register's line, Vessa at the register; then the tutorial's last words.
    ASSERT_GE(waits.size(), 6u);
    EXPECT_EQ(Waits(waits.begin(), waits.begin() + 5),
              (Waits{PlayResort::TutorialWait::kEnterStation, PlayResort::TutorialWait::kActionStarted,
                     PlayResort::TutorialWait::kNextCustomerStep, PlayResort::TutorialWait::kActionQueued,
                     PlayResort::TutorialWait::kActionStarted}));
    ASSERT_EQ(app.saved, (std::vector<bool>{true, true, true}));
    ClearCurrentProfile();
}

// The second level's tutorial teaches the heart cloud: before the first guest comes it waits for
// a heart taken from the cloud, then for it let go on the sand (back to the cloud), then, with the
// day running, for a heart given to a guest.
TEST(LevelEventsDemoRun, TheHeartCloudLessonWaitsForThePickUpTheDropAndTheGift)
{
    Waits waits;
    Customer* guest = nullptr;
    int step = 0;
    int heartsBefore = 0;
    int clockWhileTaught = -1;
    LevelPlayer app(1,
                    [&](LevelPlayer& p, int)
                    {
                        PlayResort& level = *p.level;
                        if (waits.empty() || waits.back() != level.GetTutorialWait())
                            waits.push_back(level.GetTutorialWait());
                        switch (step)
                        {
                        case 0: // a heart from the cloud
                            if (level.GetTutorialWait() == PlayResort::TutorialWait::kHeartPickup)
                            {
                                p.Press(512, 110);
                                ++step;
                            }
                            break;
                        case 1:
                            p.MoveHeld(512, 400);
                            ++step;
                            break;
                        case 2: // let go on the sand
                            clockWhileTaught = level.clock;
                            p.Release(512, 400);
                            ++step;
                            break;
                        case 3: // a guest with room in its row waits at the entrance: a heart for it
                            for (Customer* waiting : level.customers)
                                if (waiting->GetStateCode() == StateKind::kIdle && waiting->bubbleDelay < 1 &&
                                    waiting->hearts->PlaceholderCount() > 0)
                                    guest = waiting;
                            if (guest != nullptr)
                            {
                                heartsBefore = guest->GetHeartCount();
                                p.SaveFrame("tutorial-heart-cloud-gift");
                                p.Press(512, 110);
                                ++step;
                            }
                            break;
                        case 4:
                            p.MoveHeld(300, 400);
                            ++step;
                            break;
                        case 5:
                            p.MoveHeld(static_cast<int>(guest->x), static_cast<int>(guest->y) - 40);
                            ++step;
                            break;
                        case 6:
                            p.Release(static_cast<int>(guest->x), static_cast<int>(guest->y) - 40);
                            ++step;
                            break;
                        default:
                            return false;
                        }
                        return true;
                    });
    app.knowsTheCloud = false;
    app.RunOnDemo();
    EXPECT_EQ(step, 7);
    ASSERT_NE(app.level, nullptr);
    EXPECT_EQ(app.level->GetTutorialName(), L"play_tutorial_summers2");
    EXPECT_EQ(clockWhileTaught, 0) << "no guest comes while the cloud is shown";
    ASSERT_NE(guest, nullptr);
    EXPECT_EQ(guest->GetHeartCount(), heartsBefore + 1);
    ASSERT_GE(waits.size(), 4u);
    EXPECT_EQ(Waits(waits.begin(), waits.begin() + 3),
              (Waits{PlayResort::TutorialWait::kHeartPickup, PlayResort::TutorialWait::kHeartDrop,
                     PlayResort::TutorialWait::kHeartGive}));
    EXPECT_FALSE(waits.back().has_value()) << "the lesson's last words";
    ASSERT_EQ(app.saved, (std::vector<bool>{true}));
    ClearCurrentProfile();
}
