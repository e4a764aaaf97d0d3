// The second winter level played to its end in the real game application, headless on the manual
// clock, on the demo content: once loading is done a player in Winter Peak starts the level and
// plays it as a person would, with presses, drags and clicks through the widget manager: the
// bathers queue in front of the hot tub, a guest takes a sauna cabin, Olaf brews hot chocolate
// that Vessa carries to it, and everyone pays at the register, the cabin's rent with it. Two
// frames from the middle of the level go to "level-frames" in the build folder for a person to
// look at.
#include "tests/game/screens/DemoGamePlayer.h"

#include "game/data/Profile.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/people/Vendor.h"
#include "game/resort/stations/QueuedStation.h"
#include "game/resort/stations/Room.h"
#include "game/resort/stations/VendorStation.h"
#include "tests/support/TestPaths.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <set>
#include <utility>

namespace
{
constexpr int kTickLimit = 9000;

class WinterPlayer : public DemoGamePlayer
{
  public:
    std::unique_ptr<Profile> player;
    PlayResort* level = nullptr;
    QueuedStation* line = nullptr;
    VendorStation* stand = nullptr;
    int played = 0;
    bool finished = false;
    std::size_t mostInLine = 0;
    bool roomTaken = false;
    int cupsMade = 0;
    int cupsHanded = 0;
    int cash = 0;
    int served = 0;
    std::vector<uint32_t> photo;
    std::vector<uint32_t> linePhoto;
    int lineSeen = -1;
    int cupSeen = -1;
    // Stations of the resort that the level shows although no guest of it uses them.
    std::vector<std::wstring> unusedShown;

  private:
    void SetUp() override
    {
        CloseDialogs();
        player = std::make_unique<Profile>();
        player->name = L"Ada";
        StartProfileResort(*player, L"winter");
        player->currentResort = player->maxResort = L"winter";
        player->currentLevel = player->maxLevel = 1; // the level of the line, the rooms and the vendor
        level = OpenLevel(*player);
        line = dynamic_cast<QueuedStation*>(level->FindStationByName(L"tubline"));
        stand = dynamic_cast<VendorStation*>(level->FindStationByName(L"chocolate"));
        for (const wchar_t* unused : {L"submarine", L"submarine_2", L"submarine_switch"})
            if (level->FindStationByName(unused) != nullptr)
                unusedShown.push_back(unused);
    }
    void Play(int) override
    {
        if (++played > kTickLimit || level->HasFinished())
        {
            finished = level->HasFinished();
            return Shutdown();
        }
        Watch();
        if (!PlayQueuedInput())
            Decide();
    }
    // What the test wants to know about the level as it goes.
    void Watch()
    {
        std::size_t inLine = 0;
        for (StationSpot* place : line->Line())
            inLine += place->HasCustomer() ? 1 : 0;
        mostInLine = std::max(mostInLine, inLine);
        for (StationSpot* cabin : level->FindStationByName(L"sauna")->spots)
            roomTaken = roomTaken || static_cast<RoomSpot*>(cabin)->IsOccupied();
        for (VendorItemSpot* cup : stand->itemSpots)
            if (cup->HasItem() && counted.insert(cup->GetItemWidget()).second)
                ++cupsMade;
        cash = level->cash;
        served = level->servedCustomers;
        // The photographs, a few frames after the moment so that the frame shows it: two bathers
        // in the line; a cabin taken and the first cup waiting on the counter.
        if (inLine >= 2 && lineSeen < 0)
            lineSeen = played;
        if (roomTaken && cupsMade > 0 && cupSeen < 0)
            cupSeen = played;
        if (played == lineSeen + 5)
            linePhoto = Frame();
        if (played == cupSeen + 5)
            photo = Frame();
    }
    // The drop point of a station the guest wishes for, when it has room.
    bool DropPoint(const std::wstring& wish, int& x, int& y) const
    {
        const auto freeSpot = [&](const wchar_t* station, std::size_t index)
        {
            const std::vector<StationSpot*>& spots = level->FindStationByName(station)->spots;
            return index < spots.size() && !spots[index]->HasCustomer();
        };
        if (wish == L"tubline" && line->FindFreeSpot() != nullptr)
            return x = 750, y = 190, true;
        // Bathers still at the entrance join the line before the first one goes in.
        const bool batherComing =
            std::any_of(level->customers.begin(), level->customers.end(),
                        [](const Customer* c)
                        {
                            return c->GetSpot() != nullptr && c->GetSpot()->def.type == L"spawn" &&
                                   c->CurrentStep() != nullptr && c->CurrentStep()->name == L"tubline";
                        });
        if (wish == L"hottub" && freeSpot(L"hottub", 0) && !batherComing)
            return x = 640, y = 160, true;
        if (wish == L"sauna" && (freeSpot(L"sauna", 0) || freeSpot(L"sauna", 1)))
            return x = freeSpot(L"sauna", 0) ? 640 : 740, y = 400, true;
        if (wish == L"register")
            return x = 440, y = 250, true;
        return false;
    }
    void Decide()
    {
        Merchant* vessa = GetCurrentMerchant();
        Vendor* olaf = GetCurrentVendor();
        const bool vessaFree = vessa != nullptr && vessa->ActionCount() == 0;
        if (vessaFree && SomeoneWaitsToPay(*level))
            return QueueClick(440, 250);
        for (Customer* guest : GuestsShowingWishes(*level))
        {
            const SpawnStep& wish = *guest->CurrentStep();
            int x = 0, y = 0;
            if (wish.type == L"station" && DropPoint(wish.name, x, y))
                return QueueDrag(guest, x, y);
            if (wish.type == L"service" && vessaFree)
                return QueueClick(static_cast<int>(guest->x), static_cast<int>(guest->y) - 40);
            if (wish.type != L"item")
                continue;
            if (vessa->HoldsItem(wish.name) && vessaFree)
            {
                ++cupsHanded;
                return QueueClick(static_cast<int>(guest->x), static_cast<int>(guest->y) - 40);
            }
            for (VendorItemSpot* cup : stand->itemSpots)
                if (cup->HasItem() && vessaFree && !vessa->HoldsItem(wish.name))
                    return QueueClick(static_cast<int>(cup->itemX), static_cast<int>(cup->itemY) - 10);
            if (olaf != nullptr && olaf->ActionCount() == 0 && stand->prepSpots[0]->IsReadyToPrepare() &&
                !vessa->HoldsItem(wish.name) && stand->HasFreeItemSpot() && cupsMade == cupsHanded)
                return QueueClick(880, 280);
        }
    }

    std::set<const Widget*> counted;
};
} // namespace

TEST(WinterLevelDemoRun, TheStationsArePlayedToTheLevelsEnd)
{
    {
        WinterPlayer app;
        app.RunOnDemo();
        ASSERT_NE(app.level, nullptr);
        EXPECT_TRUE(app.finished) << "played " << app.played << " ticks, served " << app.served;
        EXPECT_EQ(app.served, 3);
        // The submarine and its switch come with the expansions before the third level.
        EXPECT_TRUE(app.unusedShown.empty()) << app.unusedShown.size();
        EXPECT_GE(app.mostInLine, 2u); // two bathers queued for the hot tub at once
        EXPECT_TRUE(app.roomTaken);
        EXPECT_GE(app.cupsMade, 1);
        EXPECT_GE(app.cupsHanded, 1);
        // Two hot tub services of 20, a cup of 8 and the cabin's rent of 10, besides the tips.
        EXPECT_GE(app.cash, 58);
        const ResortProgress& winter = GetResortProgress(*app.player, L"winter");
        ASSERT_GE(winter.levels.size(), 2u);
        EXPECT_NE(winter.levels.at(1).state, LevelResult::kNotReached); // the level was judged and won

        for (const auto& [name, frame] :
             {std::pair{"winter-stations.png", &app.photo}, std::pair{"winter-line.png", &app.linePhoto}})
        {
            ASSERT_EQ(frame->size(), 1024u * 768u) << name;
            EXPECT_TRUE(WinterPlayer::WriteFrame(*frame, sunny::test::BinaryDir() / "level-frames", name));
        }
    }
    ClearCurrentProfile();
}
