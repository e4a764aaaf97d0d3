// The rides in the real game application, headless on the manual clock, on the demo content:
// once loading is done a level starts and the player plays it with the pointer. In the winter
// lift level both guests are dragged onto the lift's seats, the lift switch is flipped, and
// once they have come down at the bottom of the run they are dragged to the register and pay. A
// surfer at the entrance of the second summers level surfs, stays on its board when pressed before
// its wish shows, then pays. The rides are written to "ride-frames" in the build folder for a
// person to look at.
#include "tests/game/resort/LiftLevel.h"
#include "tests/game/screens/DemoGamePlayer.h"
#include "tests/support/TestPaths.h"

#include "game/data/Profile.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/rides/SkiEnd.h"
#include "game/resort/rides/SkiLift.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <vector>

namespace
{
const std::vector<SpawnStep> kSurfing = {
    {L"spawn", L"station"}, {L"surfboards", L"station"}, {L"register", L"station"}};
const std::filesystem::path kFrames = sunny::test::BinaryDir() / "ride-frames";

// A guest is picked up by its wish: the players carry a guest only once its wish shows.
bool ShowsWish(const Customer* guest)
{
    return guest->GetBubble() != nullptr;
}

// A player of one level: once loading is done the level starts (without the loading screen), and
// the player's presses are replayed at their ticks.
class LevelPlayer : public DemoGamePlayer
{
  public:
    explicit LevelPlayer(const wchar_t* resort) : resort(resort) {}

    PlayResort* level = nullptr; // owned by the widget manager
    Profile player;

  protected:
    // The level played, once the game data is loaded.
    virtual int LevelIndex() = 0;
    // What the player does at this tick besides the presses it planned.
    virtual void PlayLevel(int tick) = 0;

    void SetUp() override
    {
        CloseDialogs();
        player.name = L"tester";
        StartProfileResort(player, resort);
        player.currentResort = player.maxResort = resort;
        player.currentLevel = LevelIndex();
        level = OpenLevel(player);
    }
    void Play(int tick) override
    {
        Replay(tick);
        if (tick > 8000)
            Shutdown();
        else
            PlayLevel(tick);
    }
    bool WriteFrame(const char* name) const { return DemoGamePlayer::WriteFrame(kFrames, name); }
    // A press on the guest's figure, carried to the middle of the spot and released there.
    void Carry(int tick, const Customer* guest, const StationSpot* spot)
    {
        const int x = static_cast<int>(spot->LevelX()) + spot->def.cX + spot->def.cWidth / 2;
        const int y = static_cast<int>(spot->LevelY()) + spot->def.cY + spot->def.cHeight / 2;
        presses.push_back({tick, 0, static_cast<int>(guest->x), static_cast<int>(guest->y) - 40});
        presses.push_back({tick + 1, 1, x, y});
        presses.push_back({tick + 2, 1, x, y});
        presses.push_back({tick + 3, 2, x, y});
    }
    void ClickAt(int tick, const StationSpot* spot)
    {
        const int x = static_cast<int>(spot->LevelX()), y = static_cast<int>(spot->LevelY()) - 20;
        presses.push_back({tick, 0, x, y});
        presses.push_back({tick + 1, 2, x, y});
    }
    void Replay(int tick)
    {
        for (const Press& p : presses)
            if (p.tick == tick)
            {
                if (p.kind == 0)
                    mWidgetManager->MouseDown(p.x, p.y, 1);
                else if (p.kind == 1)
                    mWidgetManager->MouseDrag(p.x, p.y);
                else
                    mWidgetManager->MouseUp(p.x, p.y, 1);
            }
    }

  private:
    struct Press
    {
        int tick;
        int kind; // 0 down, 1 drag, 2 up
        int x, y;
    };
    std::vector<Press> presses;
    const wchar_t* resort;
};

// The winter lift level: both guests onto the lift, the switch flipped, and at the bottom of the
// run to the register.
class LiftPlayer : public LevelPlayer
{
  public:
    LiftPlayer() : LevelPlayer(L"winter") {}

    int seated = 0;
    int rodeAt = -1;
    int downAt = -1;
    int cashAfterBoarding = 0;
    bool rideFrameWritten = false, downFrameWritten = false;
    bool finished = false;
    int served = 0;
    int total = 0;

  private:
    int LevelIndex() override { return sunny::test::LiftLevelIndex(); }
    bool AllDown() const
    {
        return std::all_of(guests.begin(), guests.end(),
                           [&](const Customer* g)
                           {
                               return g->GetSpot() != nullptr && &g->GetSpot()->station == skiEnd &&
                                      g->GetStateCode() == StateKind::kIdle;
                           });
    }
    void PlayLevel(int tick) override
    {
        if (finished)
        {
            Shutdown();
            return;
        }
        if (lift == nullptr)
        {
            lift = dynamic_cast<SkiLift*>(level->FindStationByName(L"skilift"));
            liftSwitch = level->FindStationByName(L"liftswitch");
            skiEnd = dynamic_cast<SkiEnd*>(level->FindStationByName(L"skirun"));
            till = level->FindStationByName(L"register")->FindSpots(L"till").front();
        }
        const std::size_t expected = level->GetLevelDef()->spawns.size();
        if (guests.empty() && level->customers.size() == expected &&
            std::all_of(level->customers.begin(), level->customers.end(), ShowsWish))
        {
            guests.assign(level->customers.begin(), level->customers.end());
            for (std::size_t i = 0; i < guests.size(); ++i)
                Carry(tick + 1 + static_cast<int>(i) * 6, guests[i], lift->spots[i]);
            ClickAt(tick + 20, liftSwitch->spots.front());
        }
        if (!guests.empty() && seated == 0 &&
            std::all_of(guests.begin(), guests.end(),
                        [](const Customer* g) { return g->GetStateCode() == StateKind::kWaitingForLift; }))
        {
            seated = tick;
            cashAfterBoarding = level->cash;
        }
        if (rodeAt < 0 && !guests.empty() && guests.front()->GetStateCode() == StateKind::kRidingLift)
            rodeAt = tick;
        if (rodeAt >= 0 && tick == rodeAt + 80)
            rideFrameWritten = WriteFrame("winter-lift-ride.png");
        if (downAt < 0 && !guests.empty() && AllDown() &&
            std::all_of(guests.begin(), guests.end(), ShowsWish))
        {
            downAt = tick;
            for (std::size_t i = 0; i < guests.size(); ++i)
                Carry(tick + 5 + static_cast<int>(i) * 6, guests[i], till);
            ClickAt(tick + 20, till);
        }
        if (downAt >= 0 && tick == downAt + 4)
            downFrameWritten = WriteFrame("winter-ski-end.png");
        if (level->HasFinished())
        {
            served = level->servedCustomers;
            total = level->cash + level->tips;
            finished = true;
        }
    }

    std::vector<Customer*> guests;
    SkiLift* lift = nullptr;
    Station* liftSwitch = nullptr;
    SkiEnd* skiEnd = nullptr;
    const StationSpot* till = nullptr;
};
} // namespace

// A surfer at the entrance of the second summers level is carried onto the surfboard, surfs, and
// pays at the register; carried off the board before its wish shows, it stays there.
class SurfPlayer : public LevelPlayer
{
  public:
    SurfPlayer() : LevelPlayer(L"summers") {}

    int surfedAt = -1;
    int steppedOffAt = -1;
    bool wishHiddenWhenPressed = false;
    bool stayedOnTheBoard = false;
    int carriedAt = -1;
    bool surfFrameWritten = false;
    bool paid = false;

  private:
    int LevelIndex() override { return 1; }
    void PlayLevel(int tick) override
    {
        if (paid)
        {
            Shutdown();
            return;
        }
        if (surfer == nullptr)
        {
            // The level's own guests stay away; a surfer comes to the entrance.
            level->SetPaused(L"timer", true);
            surfer = new Customer(level->resortDef->customers.at(L"surfer"), L"surfer", kSurfing);
            level->AddCustomer(surfer);
            level->spawnStation->PlaceNewCustomer(surfer);
            return;
        }
        if (board == nullptr && ShowsWish(surfer))
        {
            board = level->FindStationByName(L"surfboards")->spots.front();
            Carry(tick + 1, surfer, board);
        }
        if (surfedAt < 0 && surfer->GetStateCode() == StateKind::kSurfing)
            surfedAt = tick;
        if (surfedAt >= 0 && tick == surfedAt + 40)
            surfFrameWritten = WriteFrame("summers-surfing.png");
        const StationSpot* till = level->FindStationByName(L"register")->FindSpots(L"till").front();
        if (surfedAt >= 0 && steppedOffAt < 0 && surfer->GetStateCode() == StateKind::kIdle &&
            surfer->WantsRegister())
        {
            // Carried off at once, while the board's delay still hides its wish: it stays there.
            steppedOffAt = tick;
            wishHiddenWhenPressed = !ShowsWish(surfer);
            Carry(tick + 1, surfer, till);
        }
        if (steppedOffAt >= 0 && tick == steppedOffAt + 10)
        {
            stayedOnTheBoard = surfer->GetSpot() == board && surfer->GetStateCode() == StateKind::kIdle;
            WriteFrame("summers-surfer-before-its-wish.png");
        }
        if (steppedOffAt >= 0 && carriedAt < 0 && ShowsWish(surfer))
        {
            carriedAt = tick;
            Carry(tick + 1, surfer, till);
            ClickAt(tick + 10, till);
        }
        paid = carriedAt >= 0 && level->servedCustomers > 0;
    }

    Customer* surfer = nullptr;
    const StationSpot* board = nullptr;
};

TEST(RideDemoRun, ASurferSurfsInTheSecondSummersLevelInTheGame)
{
    {
        SurfPlayer app;
        app.RunOnDemo();
        EXPECT_GE(app.surfedAt, 0);
        EXPECT_TRUE(app.surfFrameWritten);
        EXPECT_GT(app.steppedOffAt, app.surfedAt);
        EXPECT_TRUE(app.wishHiddenWhenPressed);
        EXPECT_TRUE(app.stayedOnTheBoard) << "picked up before its wish showed";
        EXPECT_GT(app.carriedAt, app.steppedOffAt + 10);
        EXPECT_TRUE(app.paid);
    }
    ClearCurrentProfile();
}

TEST(RideDemoRun, TheWinterLiftLevelIsPlayedThroughTheSkiLiftInTheGame)
{
    {
        LiftPlayer app;
        app.RunOnDemo();
        EXPECT_GT(app.seated, 0);
        EXPECT_EQ(app.cashAfterBoarding, 40); // two guests at the lift's value of 20
        EXPECT_GT(app.rodeAt, app.seated);
        EXPECT_TRUE(app.rideFrameWritten);
        EXPECT_GT(app.downAt, app.rodeAt);
        EXPECT_TRUE(app.downFrameWritten);
        EXPECT_TRUE(app.finished);
        EXPECT_EQ(app.served, 2);
        EXPECT_GE(app.total, 40);
    }
    ClearCurrentProfile();
}
