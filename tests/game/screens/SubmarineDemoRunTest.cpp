// The winter submarine level played to its end in the real game application, headless on the
// manual clock, on the demo content. The player drags the divers onto the submarine's line, clicks
// each one on the hatch into a seat, and flips the submarine switch: the lid closes, the submarine
// dives with its passengers and comes back up, the hatch opens, and the divers are carried on to
// the register. Two go down together, the third dives after them. A boarding, the dive and the
// surfacing are written to "ride-frames" in the build folder for a person to look at.
#include "tests/game/screens/DemoGamePlayer.h"

#include "game/data/Profile.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/rides/Submarine.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <set>

namespace
{
const std::filesystem::path kFrames = sunny::test::BinaryDir() / "ride-frames";
constexpr int kTickLimit = 9000;

// The winter level whose every guest wishes to dive.
int SubmarineLevelIndex()
{
    const ResortDef* winter = FindResortDef(L"winter");
    for (std::size_t i = 0; winter != nullptr && i < winter->levels.size(); ++i)
    {
        const auto& spawns = winter->levels[i].spawns;
        if (!spawns.empty() && std::all_of(spawns.begin(), spawns.end(),
                                           [](const SpawnEntry& entry)
                                           {
                                               return std::any_of(entry.steps.begin(), entry.steps.end(),
                                                                  [](const SpawnStep& step)
                                                                  { return step.name == L"submarine"; });
                                           }))
            return static_cast<int>(i);
    }
    return -1;
}

class DivePlayer : public DemoGamePlayer
{
  public:
    // With `deepSea` the player has won the deep-sea submarine offered before the level.
    explicit DivePlayer(bool deepSea) : deepSea(deepSea) {}

    Profile player;
    PlayResort* level = nullptr; // owned by the widget manager
    Submarine* submarine = nullptr;
    int levelIndex = -1;
    bool finished = false;
    int served = 0;
    int cash = 0;
    int seatTakings = 0;
    int dives = 0;
    int played = 0;
    std::size_t mostAboard = 0; // passengers seated in one dive
    bool hiddenAsTheyDive = true;
    std::set<const Customer*> seenDiving;
    int boardingShot = -1, diveShot = -1, surfacedShot = -1;
    bool boardingWritten = false, diveWritten = false, surfacedWritten = false;

  private:
    void SetUp() override
    {
        CloseDialogs();
        player.name = L"diver";
        StartProfileResort(player, L"winter");
        player.currentResort = player.maxResort = L"winter";
        levelIndex = SubmarineLevelIndex();
        player.currentLevel = player.maxLevel = std::max(0, levelIndex);
        if (levelIndex >= 1)
        {
            // An expansion offered before the level, chosen and its minigame won: the sauna's (the
            // level before's offer) brings the yellow submarine, the level's own the deep-sea one.
            ResortProgress& winter = GetResortProgress(player, L"winter");
            const std::size_t offeredBy = static_cast<std::size_t>(deepSea ? levelIndex : levelIndex - 1);
            winter.expansions = FindResortDef(L"winter")->levels[offeredBy].expansions;
            wonExpansion = ApplyExpansionChoice(player, winter, 0, 0);
        }
        level = OpenLevel(player);
        yellow = dynamic_cast<Submarine*>(level->FindStationByName(L"submarine"));
        submarine = deepSea ? dynamic_cast<Submarine*>(level->FindStationByName(L"submarine_2")) : yellow;
        lever = level->FindStationByName(L"submarine_switch");
    }
    void Play(int tick) override
    {
        played = tick;
        if (tick > kTickLimit || level->HasFinished() || submarine == nullptr || lever == nullptr)
        {
            finished = level->HasFinished();
            return Shutdown();
        }
        Watch(tick);
        if (!PlayQueuedInput())
            Decide();
    }
    std::vector<Customer*> Passengers() const
    {
        std::vector<Customer*> aboard;
        for (StationSpot* seat : submarine->Seats())
            if (seat->HasCustomer())
                aboard.push_back(seat->GetCustomer());
        return aboard;
    }
    void Watch(int tick)
    {
        served = level->servedCustomers;
        // A guest taking a seat pays the seat's value there.
        const std::size_t aboard = Passengers().size();
        if (aboard > seated)
            seatTakings += level->cash - cash;
        seated = aboard;
        cash = level->cash;
        const bool under = submarine->IsLidClosed();
        if (under && !wasUnder)
        {
            ++dives;
            mostAboard = std::max(mostAboard, Passengers().size());
            diveShot = tick + 120;
        }
        // The divers go out of sight as the dive starts.
        for (Customer* diver : Passengers())
            if (diver->GetStateCode() == StateKind::kPaused && seenDiving.insert(diver).second)
                hiddenAsTheyDive = hiddenAsTheyDive && diver->GetFigurePicture() != nullptr &&
                                   diver->GetFigurePicture()->opacity == 0.0f && !diver->hearts->visible;
        if (!under && wasUnder && surfacedShot < 0)
            surfacedShot = tick + 5;
        wasUnder = under;
        if (boardingShot < 0 && submarine->GetHatch()->HasCustomer() && !Passengers().empty())
            boardingShot = tick + 5;
        const std::string prefix = deepSea ? "winter-deep-sea-" : "winter-submarine-";
        if (tick == boardingShot)
            boardingWritten = WriteFrame(kFrames, prefix + "boarding.png");
        if (tick == diveShot)
            diveWritten = WriteFrame(kFrames, prefix + "dive.png");
        if (tick == surfacedShot)
            surfacedWritten = WriteFrame(kFrames, prefix + "surfaced.png");
    }
    void QueueClickOn(const StationSpot* spot)
    {
        QueueClick(static_cast<int>(spot->LevelX()) + spot->def.cX + spot->def.cWidth / 2,
                   static_cast<int>(spot->LevelY()) + spot->def.cY + spot->def.cHeight / 2);
    }
    // What a player does next: seat the guest on the hatch, send a full submarine (or the last
    // divers) down, carry divers to the line and the surfaced ones to the register, and ring them up.
    void Decide()
    {
        Merchant* vessa = GetCurrentMerchant();
        const bool vessaFree = vessa != nullptr && vessa->ActionCount() == 0;
        StationSpot* hatch = submarine->GetHatch();
        if (hatch->HasCustomer() && !hatch->GetCustomer()->HasPendingRequest())
        {
            const bool seatFree = std::any_of(submarine->Seats().begin(), submarine->Seats().end(),
                                              [](const StationSpot* seat) { return !seat->HasCustomer(); });
            if (vessaFree && seatFree)
                return QueueClickOn(hatch);
        }
        bool diverComing = hatch->HasCustomer();
        for (StationSpot* place : submarine->Line())
            diverComing = diverComing || place->HasCustomer();
        for (Customer* guest : level->customers)
            diverComing = diverComing ||
                          (guest->CurrentStep() != nullptr && guest->CurrentStep()->name == L"submarine");
        const bool seatsFull = std::all_of(submarine->Seats().begin(), submarine->Seats().end(),
                                           [](const StationSpot* seat) { return seat->HasCustomer(); });
        if (submarine->HasReadySign() && vessaFree && (seatsFull || !diverComing))
            return QueueClickOn(lever->spots.front());
        if (vessaFree && SomeoneWaitsToPay(*level))
            return QueueClick(440, 250);
        for (Customer* guest : GuestsShowingWishes(*level))
        {
            const std::wstring& wish = guest->CurrentStep()->name;
            if (wish == L"submarine" && submarine->IsReady() && submarine->FindFreeSpot() != nullptr)
                return QueueDrag(guest, 810, 720);
            if (wish == L"register")
                return QueueDrag(guest, 440, 250);
        }
    }

    Station* lever = nullptr;
    bool wasUnder = false;
    std::size_t seated = 0;
    const bool deepSea;

  public:
    Submarine* yellow = nullptr;
    bool wonExpansion = false;
};
} // namespace

TEST(SubmarineDemoRun, DiversAreSeatedDiveTogetherAndPayInTheGame)
{
    {
        DivePlayer app(false);
        app.RunOnDemo();
        ASSERT_GE(app.levelIndex, 0) << "no winter level of divers";
        ASSERT_NE(app.submarine, nullptr);
        EXPECT_TRUE(app.finished) << "served " << app.served << " in " << app.played << " ticks";
        EXPECT_EQ(app.served, 3);
        EXPECT_EQ(app.dives, 2);
        EXPECT_EQ(app.mostAboard, 2u); // two divers went down together
        EXPECT_TRUE(app.hiddenAsTheyDive);
        EXPECT_EQ(app.seenDiving.size(), 3u);
        // The first dive's aisle seat of 25 and window seat of 40, then the aisle seat again.
        EXPECT_EQ(app.seatTakings, 90);
        const ResortProgress& winter = GetResortProgress(app.player, L"winter");
        ASSERT_GT(winter.levels.size(), static_cast<std::size_t>(app.levelIndex));
        EXPECT_NE(winter.levels.at(static_cast<std::size_t>(app.levelIndex)).state,
                  LevelResult::kNotReached); // judged and won
        EXPECT_TRUE(app.boardingWritten);
        EXPECT_TRUE(app.diveWritten);
        EXPECT_TRUE(app.surfacedWritten);
    }
    ClearCurrentProfile();
}

// With the deep-sea submarine won before the level, it takes the yellow one's place: the yellow one
// is cleared away, and with its window seat joined to the deep-sea one's every seat is a window
// seat, worth the second record's value.
TEST(SubmarineDemoRun, TheDeepSeaSubmarineReplacesTheYellowOneWithWindowsForEverySeat)
{
    {
        DivePlayer app(true);
        app.RunOnDemo();
        ASSERT_GE(app.levelIndex, 0) << "no winter level of divers";
        EXPECT_TRUE(app.wonExpansion);
        ASSERT_NE(app.submarine, nullptr);
        ASSERT_NE(app.yellow, nullptr);
        EXPECT_TRUE(app.yellow->IsCleared());
        EXPECT_EQ(app.yellow->GetHatch(), nullptr);
        EXPECT_TRUE(app.finished) << "served " << app.served << " in " << app.played << " ticks";
        EXPECT_EQ(app.served, 3);
        EXPECT_EQ(app.dives, 2);
        EXPECT_EQ(app.seatTakings, 150); // three window seats of 50
        EXPECT_TRUE(app.boardingWritten);
        EXPECT_TRUE(app.diveWritten);
    }
    ClearCurrentProfile();
}
