/*
 * Tests the PlayResort level built from the summers demo content. They cover which stations are
 * built from the saved progress, how the station factory maps type strings to classes, and how
 * clicks, hovers, the entrance line, leaving guests, cash and tip bubbles, cursors and the
 * current-level pointers behave. Each test starts a level through StartLevel, which hands it to
 * the fixture's widget manager. It then drives the level with mouse events and Frame calls and
 * reads the results from the level, the merchant, the fixture's log and audio, and the global
 * lookups.
 */
#include "framework/core/StringHelpers.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/CarriedItem.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/rides/OffLoadingStation.h"
#include "game/resort/rides/OffloadingStationSwitch.h"
#include "game/resort/rides/SkiEnd.h"
#include "game/resort/rides/SkiLift.h"
#include "game/resort/rides/Submarine.h"
#include "game/resort/rides/Surfboard.h"
#include "game/resort/stations/BlackoutSwitchStation.h"
#include "game/resort/stations/DanceFloor.h"
#include "game/resort/stations/HeartCloud.h"
#include "game/resort/stations/ItemStation.h"
#include "game/resort/stations/MultiActionStationSwitch.h"
#include "game/resort/stations/QueuedStation.h"
#include "game/resort/stations/Register.h"
#include "game/resort/stations/Room.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "game/resort/stations/Trash.h"
#include "game/resort/stations/VendorStation.h"
#include "tests/game/resort/ResortFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

namespace
{
class PlayResortTest : public sunny::test::ResortTest
{
  protected:
    // The level is handed to the manager and never deleted here. After this call it is the current
    // level and resort, as the first test checks.
    PlayResort* StartLevel()
    {
        auto* level = new PlayResort();
        manager->AddWidget(level);
        return level;
    }
    // Keeps the stations' order, so comparisons check build order as well as membership.
    static std::vector<std::wstring> Names(const std::vector<Station*>& stations)
    {
        std::vector<std::wstring> names;
        for (const Station* s : stations)
            names.push_back(s->def.name);
        return names;
    }
    // Returns a reference, so edits made before StartLevel decide what the next level builds.
    ResortProgress& Progress() { return *GetCurrentResortProgress(); }
    // The first guest of the first summers level (a tourist who wants lemonade, then to pay).
    static Customer* NewGuest()
    {
        // Relies on the demo defining at least one level with at least one spawn. at() throws if
        // that spawn names a customer the resort does not define.
        const ResortDef& summers = *FindResortDef(L"summers");
        const SpawnEntry& entry = summers.levels.front().spawns.front();
        return new Customer(summers.customers.at(entry.customerName), entry.customerName, entry.steps);
    }
};

TEST_F(PlayResortTest, TheSummersLevelIsBuiltFromTheDemoContent)
{
    PlayResort* level = StartLevel();
    ASSERT_EQ(GetCurrentPlayResort(), level);
    EXPECT_EQ(GetCurrentResort(), level);
    EXPECT_EQ(level->resortName, L"summers");
    EXPECT_EQ(GetWalkGraph(), &level->walkGraph);
    EXPECT_GT(level->walkGraph.NodeCount(), 0);
    // The stations the resort starts with, in definition order; the loungers, the shack, the bin,
    // the dance floor and the boat come with an expansion.
    EXPECT_EQ(Names(level->stations),
              (std::vector<std::wstring>{L"arrivals", L"lemonade", L"surfboards", L"register",
                                         L"blackout_switch", L"heartcloud"}));
    ASSERT_NE(level->spawnStation, nullptr);
    EXPECT_EQ(level->spawnStation, level->FindStationByName(L"arrivals"));
    // Only the arrivals station is built as a spawn station; the lemonade stand does not cast to
    // one.
    EXPECT_EQ(dynamic_cast<SpawnStation*>(level->FindStationByName(L"lemonade")), nullptr);
    EXPECT_TRUE(level->FindStationsByType(L"room").empty());
    // Name lookup is case-sensitive: "Heartcloud" finds nothing although "heartcloud" exists.
    EXPECT_EQ(level->FindStationByName(L"Heartcloud"), nullptr);
    EXPECT_FALSE(level->customerSpots.empty());
    // A type without a class of its own is said once, however many levels build it.
    StationDef fountain = *FindStationDef(*level->resortDef, L"lemonade");
    // The copy takes the fallback branch of CreateStation without changing the resort's shared
    // definition.
    fountain.type = L"wishing-fountain";
    const std::wstring plain = L"Station type \"wishing-fountain\" is built as a plain station";
    log.clear();
    delete Resort::CreateStation(fountain);
    // The first creation of an unknown type logs the note exactly once.
    EXPECT_EQ(std::count(log.begin(), log.end(), plain), 1);
    log.clear();
    // Creating the same type again logs nothing, so the note is remembered per type across calls.
    delete Resort::CreateStation(fountain);
    EXPECT_TRUE(log.empty());

    ASSERT_NE(level->merchant, nullptr);
    EXPECT_EQ(GetCurrentMerchant(), level->merchant);
    EXPECT_EQ(level->merchant->x, 480.0f);
    EXPECT_EQ(level->merchant->y, 520.0f);
}

TEST_F(PlayResortTest, TheStationFactoryMatchesTypesExactly)
{
    struct Case
    {
        const wchar_t* type;
        const std::type_info& made;
    };
    // Both "boat" and "rollercoaster" build an OffLoadingStation, so two type strings can share
    // one class.
    const Case cases[] = {
        {L"spawn", typeid(SpawnStation)},
        {L"room", typeid(Room)},
        {L"item", typeid(ItemStation)},
        {L"skilift", typeid(SkiLift)},
        {L"skilift_switch", typeid(SkiLiftSwitch)},
        {L"ski_end", typeid(SkiEnd)},
        {L"register", typeid(::Register)},
        {L"surfboard", typeid(Surfboard)},
        {L"trash", typeid(Trash)},
        {L"vendor", typeid(VendorStation)},
        {L"queue", typeid(QueuedStation)},
        {L"submarine", typeid(Submarine)},
        {L"submarine_switch", typeid(SubmarineSwitch)},
        {L"heartcloud", typeid(HeartCloud)},
        {L"blackout_switch", typeid(BlackoutSwitchStation)},
        {L"multiaction_station_switch", typeid(MultiActionStationSwitch)},
        {L"dancefloor", typeid(DanceFloor)},
        {L"boat", typeid(OffLoadingStation)},
        {L"rollercoaster", typeid(OffLoadingStation)},
        {L"OffloadingStation_switch", typeid(OffloadingStationSwitch)},
        // Types are matched as written: another spelling is a plain station.
        {L"Spawn", typeid(Station)},
        {L"spawn ", typeid(Station)},
        {L"", typeid(Station)},
    };
    for (const Case& c : cases)
    {
        StationDef def;
        def.type = c.type;
        // The factory never returns null, even for an unknown or empty type.
        std::unique_ptr<Station> station(Resort::CreateStation(def));
        ASSERT_NE(station, nullptr);
        // typeid on a reference to a polymorphic object reports the dynamic class; on the pointer
        // it would report only the static type.
        const Station& made = *station;
        EXPECT_EQ(typeid(made), c.made) << "type \"" << WStringToUtf8(c.type) << "\"";
    }
}

TEST_F(PlayResortTest, StationLevelsComeFromTheProgressWithoutChangingIt)
{
    Progress().stationLevels.erase(L"lemonade");  // a profile written before the station existed
    Progress().stationLevels.erase(L"snackbar");  // one that is bought later
    Progress().stationLevels[L"surfboards"] = -1; // not built
    Progress().stationLevels[L"shack"] = 7;       // beyond the data
    PlayResort* level = StartLevel();
    // The lemonade stand, which has no entry, is still built; surfboards at -1 is left out; shack,
    // at a level beyond its data, is built in definition order; snackbar, with no entry, is not
    // built.
    const std::vector<std::wstring> built = Names(level->stations);
    EXPECT_EQ(built, (std::vector<std::wstring>{L"arrivals", L"lemonade", L"shack", L"register",
                                                L"blackout_switch", L"heartcloud"}));
    // A station missing from the progress starts at level 0.
    EXPECT_EQ(level->FindStationByName(L"lemonade")->GetLevel(), 0);
    // Building the level writes no default entries back into the progress.
    EXPECT_EQ(Progress().stationLevels.count(L"lemonade"), 0u);
    EXPECT_EQ(Progress().stationLevels.count(L"snackbar"), 0u);
    // A level beyond the data stands at the highest the station defines, drawn and served.
    Station* shack = level->FindStationByName(L"shack");
    // The shack reports level 0, yet its upgrade points at the last one defined, and the saved 7
    // stays untouched.
    EXPECT_EQ(shack->GetLevel(), 0);
    ASSERT_NE(shack->upgrade, nullptr);
    EXPECT_EQ(shack->upgrade, &shack->def.upgrades.back());
    EXPECT_FALSE(shack->spots.empty());
    EXPECT_EQ(Progress().stationLevels[L"shack"], 7);
}

TEST_F(PlayResortTest, PausedNamesAreASet)
{
    PlayResort* level = StartLevel();
    EXPECT_TRUE(level->IsRunning(L"timer"));
    level->SetPaused(L"timer", true);
    // Pausing twice and resuming once leaves the timer running, so pause is not counted.
    level->SetPaused(L"timer", true);
    EXPECT_FALSE(level->IsRunning(L"timer"));
    // Pausing one name leaves other names running.
    EXPECT_TRUE(level->IsRunning(L"heart-timer"));
    level->SetPaused(L"timer", false);
    EXPECT_TRUE(level->IsRunning(L"timer"));
}

TEST_F(PlayResortTest, AClickOnASpotSendsTheMerchantThereWithABadge)
{
    PlayResort* level = StartLevel();
    StationSpot* counter = level->FindStationByName(L"lemonade")->FindSpots(L"counter").front();
    // The counter's collision rectangle stands above its spot.
    manager->MouseDown(300, 350, 1);
    manager->MouseUp(300, 350, 1);
    Merchant* merchant = level->merchant;
    ASSERT_EQ(merchant->ActionCount(), 1u);
    EXPECT_EQ(audio.played, std::vector<int>{kCheckmarkSound});
    ASSERT_NE(counter->GetQueueNumber(), nullptr);
    // The badge shows the merchant's queue position, 1 for the only queued action.
    EXPECT_EQ(*counter->GetQueueNumber()->FindVariable(L"queue-number"), L"1");
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorPressed);
    // Runs frames until the merchant's actions are done. The cap of 1000 makes a stuck walk fail
    // the checks below instead of looping forever.
    for (int frame = 0; frame < 1000 && merchant->ActionCount() > 0; ++frame)
        Frame();
    EXPECT_EQ(merchant->x, 300.0f);
    EXPECT_EQ(merchant->y, 470.0f);
    // The merchant's z-order is its y plus the merchant-height constant, so it sorts by where its
    // feet stand.
    EXPECT_EQ(merchant->zOrder, static_cast<int>(470.0f + GetIntegerConstant(L"merchant-height")));
    // The badge is removed once the action it numbered is done.
    EXPECT_EQ(counter->GetQueueNumber(), nullptr);
    // A right-of-centre miss of the rectangle queues nothing.
    manager->MouseDown(345, 350, 1);
    manager->MouseUp(345, 350, 1);
    EXPECT_EQ(merchant->ActionCount(), 0u);
}

TEST_F(PlayResortTest, TheShackHandsTheMerchantTowelsWhileAHandIsFree)
{
    BuildStations({L"shack"});
    PlayResort* level = StartLevel();
    auto* shack = dynamic_cast<ItemStation*>(level->FindStationByName(L"shack"));
    ASSERT_NE(shack, nullptr);
    // Reading the item fields before this frame would see them before the script has set them.
    Frame(); // the station's script reads its item
    EXPECT_EQ(shack->item.name, L"towel");
    EXPECT_EQ(shack->item.image, L"towel");
    EXPECT_EQ(shack->item.activity, L"dry");
    EXPECT_EQ(shack->item.money, 5);
    EXPECT_EQ(shack->item.moneyCopy, 5);
    Merchant* merchant = level->merchant;
    // Each click queues one action, even one the merchant will be unable to complete.
    for (int click = 0; click < 3; ++click)
    {
        manager->MouseDown(760, 420, 1);
        manager->MouseUp(760, 420, 1);
    }
    ASSERT_EQ(merchant->ActionCount(), 3u);
    for (int frame = 0; frame < 1000 && merchant->ActionCount() > 0; ++frame)
        Frame();
    EXPECT_EQ(merchant->x, 760.0f);
    EXPECT_EQ(merchant->y, 530.0f);
    ASSERT_NE(merchant->FirstHand(), nullptr);
    ASSERT_NE(merchant->SecondHand(), nullptr);
    EXPECT_EQ(merchant->FirstHand()->item.name, L"towel");
    EXPECT_TRUE(merchant->HoldsItem(L"towel"));
    EXPECT_EQ(merchant->GetCarryName(), L"carry_double");
    // The third pick-up finds both hands full: no sound, nothing taken.
    EXPECT_EQ(std::count(audio.played.begin(), audio.played.end(), kPickUpSound), 2);
    EXPECT_EQ(merchant->children.size(), 3u); // the figure and two items
}

TEST_F(PlayResortTest, ItemSpotsLightUpUnderThePointer)
{
    BuildStations({L"shack"});
    PlayResort* level = StartLevel();
    StationSpot* window = level->FindStationByName(L"shack")->FindSpots(L"window").front();
    manager->MouseMove(760, 420);
    AnimationWidget* hover = window->GetHoverEffect();
    ASSERT_NE(hover, nullptr);
    // The hover is placed at the rectangle's centre, 760, 435, not at the pointer's y of 420.
    EXPECT_EQ(*hover->FindVariable(L"x"), L"760"); // the middle of the collision rectangle
    EXPECT_EQ(*hover->FindVariable(L"y"), L"435");
    EXPECT_EQ(*hover->FindVariable(L"depth"), L"-1");
    manager->MouseMove(100, 100);
    // Moving off the rectangle removes the hover effect.
    EXPECT_EQ(window->GetHoverEffect(), nullptr);
    // Other stations' spots do not light up.
    StationSpot* counter = level->FindStationByName(L"lemonade")->FindSpots(L"counter").front();
    manager->MouseMove(300, 350);
    // The pointer is inside the counter's rectangle, yet the lemonade spot shows no hover.
    EXPECT_EQ(counter->GetHoverEffect(), nullptr);
}

TEST_F(PlayResortTest, TheEntranceLineMovesUpAndKeepsOneSpot)
{
    // The const_cast edits the resort's shared definition, so the copies are in place before
    // StartLevel reads it.
    StationDef& arrivals = const_cast<ResortDef*>(FindResortDef(L"summers"))->stations.front();
    ASSERT_EQ(arrivals.type, L"spawn");
    // Each copy of the gate spot is added to the first upgrade, giving it four gate spots.
    for (const wchar_t* name : {L"gate2", L"gate3", L"gate4"})
    {
        arrivals.spots[name] = arrivals.spots.at(L"gate");
        arrivals.spots[name].name = name;
        arrivals.upgrades.front().upgradeSpots.push_back(name);
    }
    PlayResort* level = StartLevel(); // the first level allows three guests
    SpawnStation* spawn = level->spawnStation;
    // The level's guest limit, not the spot list, decides the count: three of the four spots are
    // built.
    ASSERT_EQ(spawn->spots.size(), 3u);

    std::vector<Customer*> guests;
    for (int i = 0; i < 3; ++i)
    {
        ASSERT_TRUE(spawn->CanSpawn()) << i;
        guests.push_back(NewGuest());
        level->AddCustomer(guests.back());
        spawn->PlaceNewCustomer(guests.back());
    }
    EXPECT_FALSE(spawn->CanSpawn());
    // The newest guest takes spots[0] and the oldest is moved up to spots[2].
    EXPECT_EQ(spawn->spots[0]->GetCustomer(), guests[2]);
    EXPECT_EQ(spawn->spots[2]->GetCustomer(), guests[0]);

    guests[0]->RemoveSelf(); // the first guest is dragged away; the others stay put
    // Removing a guest frees a place in the line.
    EXPECT_TRUE(spawn->CanSpawn());
    guests[1]->QueueState(MakeRequest(RequestCode::kDrag));
    Frame();
    ASSERT_TRUE(guests[1]->IsDragged());
    // A dragged guest still holds its place, so the full line allows no spawn.
    EXPECT_FALSE(spawn->CanSpawn());

    spawn->SetMaxGuests(0);
    // Even a limit of 0 keeps one spot.
    EXPECT_EQ(spawn->spots.size(), 1u);
}

TEST_F(PlayResortTest, LeavingCustomersAreCountedServedOrLost)
{
    PlayResort* level = StartLevel();
    Customer* served = NewGuest();
    Customer* impatient = NewGuest();
    level->AddCustomer(served);
    level->AddCustomer(impatient);
    // A guest removed with hearts left counts as served.
    served->RemoveSelf();
    while (impatient->GetHeartCount() > 0)
        impatient->hearts->LoseHeart(false);
    // A guest removed with no hearts left counts as lost. Both leave the customers list.
    impatient->RemoveSelf();
    EXPECT_EQ(level->servedCustomers, 1);
    EXPECT_EQ(level->lostCustomers, 1);
    EXPECT_TRUE(level->customers.empty());
}

TEST_F(PlayResortTest, CashNeverFallsBelowZeroAndEmptyTipsShowNothing)
{
    PlayResort* level = StartLevel();
    level->ShowCashBubble(300, 10, 10, 0);
    const std::size_t children = level->children.size();
    // Subtracting 500 from 300 clamps the cash at 0, and the bubble is still shown.
    level->ShowCashBubble(-500, 10, 10, 0);
    EXPECT_EQ(level->cash, 0);
    EXPECT_EQ(level->children.size(), children + 1);
    // A tip of 0 adds no bubble and no child widget.
    level->ShowTipBubble(0, 10, 10, 0);
    EXPECT_EQ(level->children.size(), children + 1);
    // A tip of 7 adds to tips and shows one bubble.
    level->ShowTipBubble(7, 10, 10, 0);
    EXPECT_EQ(level->tips, 7);
    EXPECT_EQ(level->children.size(), children + 2);
}

TEST_F(PlayResortTest, CursorNumbers)
{
    PlayResort* level = StartLevel();
    level->SetCursor(PlayResort::kCursorHeartOverGuest); // a heart cloud in hand
    // SetCursorIfFree leaves a cursor other than the plain one in place.
    level->SetCursorIfFree(PlayResort::kCursorFinger);
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorHeartOverGuest);
    level->SetCursor(PlayResort::kCursorFinger);
    // The finger cursor reaches the host as CURSOR_HAND.
    EXPECT_EQ(host.cursor, CURSOR_HAND);
    level->LockCursor(PlayResort::kCursorBlueMamaCloud);
    // While a cursor is locked, SetCursor is ignored until UnlockCursor.
    level->SetCursor(PlayResort::kCursorPointer);
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorBlueMamaCloud);
    level->UnlockCursor();
    level->SetCursor(PlayResort::kCursorPointer);
    EXPECT_EQ(host.cursor, CURSOR_POINTER);
}

TEST_F(PlayResortTest, ALevelFreedLateLeavesTheNextOnesPointers)
{
    PlayResort* old = StartLevel();
    // Removing the level clears the current level and merchant at once, before the old level is
    // freed.
    manager->RemoveWidget(old);
    EXPECT_EQ(GetCurrentPlayResort(), nullptr);
    EXPECT_EQ(GetCurrentMerchant(), nullptr);
    PlayResort* next = StartLevel();
    // Freeing the old level later does not clear the pointers the next level set.
    host.DeleteWidgets(); // the old level is freed only now
    EXPECT_EQ(GetCurrentPlayResort(), next);
    EXPECT_EQ(GetCurrentResort(), next);
    EXPECT_EQ(GetWalkGraph(), &next->walkGraph);
    EXPECT_EQ(GetCurrentMerchant(), next->merchant);
}
} // namespace
