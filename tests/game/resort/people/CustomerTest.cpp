#include "game/resort/people/Customer.h"
#include "game/resort/actions/ServeCustomer.h"
#include "game/resort/guest_states/CustomerState.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/Room.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/game/resort/ResortFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace
{
// The first summers level on the whole beach with its first guest (a tourist: the entrance, the
// lemonade stand, a lemonade there, the register) standing at the entrance.
class CustomerTest : public sunny::test::ResortTest
{
  protected:
    static constexpr int kCancelSound = 44;

    void SetUp() override
    {
        ResortTest::SetUp();
        GetNamedSoundTable().Set(L"cancel_back_click", kCancelSound);
        BuildTheWholeBeach();
        level = new PlayResort();
        manager->AddWidget(level);
        const ResortDef& summers = *level->resortDef;
        const SpawnEntry& entry = summers.levels.front().spawns.front();
        guest = new Customer(summers.customers.at(entry.customerName), entry.customerName, entry.steps);
        level->AddCustomer(guest);
        level->spawnStation->PlaceNewCustomer(guest);
        gate = level->spawnStation->spots.front();
        counter = level->FindStationByName(L"lemonade")->FindSpots(L"counter").front();
    }
    int Played(int id) const
    {
        return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), id));
    }

    PlayResort* level = nullptr;
    Customer* guest = nullptr;
    StationSpot* gate = nullptr;
    StationSpot* counter = nullptr;
};

TEST_F(CustomerTest, ANewGuestWaitsAtTheEntranceWithItsFirstWish)
{
    EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
    EXPECT_EQ(guest->GetSpot(), gate);
    EXPECT_EQ(gate->GetCustomer(), guest);
    ASSERT_NE(guest->CurrentStep(), nullptr);
    EXPECT_EQ(guest->CurrentStep()->name, L"lemonade");
    EXPECT_EQ(guest->x, 60.0f);
    EXPECT_EQ(guest->y, 640.0f);
}

TEST_F(CustomerTest, FiguresAreTheGuestsOwnScriptElseTheGenericOne)
{
    for (const wchar_t* name : {L"tourist_stand_idle", L"customer_stand_wave", L"customer_stand_idle"})
    {
        AnimationRecord record;
        record.name = name;
        AnimationTable::Store(std::move(record));
    }
    struct Case
    {
        const wchar_t* action;
        const wchar_t* script;
    };
    for (const Case& c : {Case{L"idle", L"tourist_stand_idle"}, Case{L"wave", L"customer_stand_wave"}})
    {
        guest->PlayAnimation(c.action);
        AnimationWidget* figure = guest->GetFigure();
        ASSERT_NE(figure, nullptr);
        ASSERT_NE(figure->script, nullptr);
        EXPECT_EQ(figure->script->name, c.script);
        EXPECT_EQ(*figure->FindVariable(L"customer"), std::wstring(L"tourist_stand_") + c.action);
        EXPECT_EQ(*figure->FindVariable(L"customer-name"), L"tourist");
        EXPECT_EQ(*figure->FindVariable(L"customer-position"), L"stand");
        EXPECT_EQ(*figure->FindVariable(L"flipped"), L"0");
    }
    // A waiting guest down to its last heart stamps ("upset" as the warning starts), then keeps
    // its upset look ("upset_idle") over its idle picture.
    while (guest->GetHeartCount() > 1)
        guest->hearts->LoseHeart(false);
    Frame();
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_upset");
    Frame();
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_upset_idle");
    EXPECT_EQ(*guest->GetFigure()->FindVariable(L"customer"), L"tourist_stand_idle");
    Frame();
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_upset_idle");
    EXPECT_EQ(guest->children.size(), 3u); // the hearts, one figure and the wish
}

TEST_F(CustomerTest, TheWishShowsOnceTheStationsDelayIsOver)
{
    for (const wchar_t* name : {L"lemonade", L"talk_bubble"})
    {
        AnimationRecord record;
        record.name = name;
        AnimationTable::Store(std::move(record));
    }
    guest->RefreshBubble();
    ASSERT_NE(guest->GetBubble(), nullptr);
    EXPECT_EQ(guest->GetBubble()->script->name, L"lemonade"); // the stand it wants to go to
    EXPECT_EQ(*guest->GetBubble()->FindVariable(L"angry"), L"0");

    manager->MouseDown(60, 560, 1);
    Frame();
    EXPECT_NE(guest->GetBubble(), nullptr); // the wish stays, faded, at the spot while held
    manager->MouseDrag(300, 350);
    Frame();
    manager->MouseUp(300, 350, 1);
    Frame();
    EXPECT_EQ(guest->GetBubble(), nullptr);
    for (int frame = 0; frame < 299; ++frame)
        Frame();
    ASSERT_NE(guest->GetBubble(), nullptr);
    EXPECT_EQ(guest->GetBubble()->script->name, L"talk_bubble");
    EXPECT_EQ(*guest->GetBubble()->FindVariable(L"image"), L"bubble_lemonade");

    while (guest->GetHeartCount() > 1)
        guest->hearts->LoseHeart(false);
    guest->RefreshBubble();
    EXPECT_EQ(*guest->GetBubble()->FindVariable(L"angry"), L"1");
}

TEST_F(CustomerTest, DroppedOnAFreeSpotItMovesThereAndWantsTheNextThing)
{
    const int hearts = guest->GetHeartCount();
    IntegerConstants().Set(L"moving-z-order", 5000);
    manager->MouseDown(60, 560, 1);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kDragged);
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorDragging);
    EXPECT_EQ(guest->zOrder, 5000);
    EXPECT_EQ(level->children.back(), guest); // drawn over everything
    manager->MouseDrag(300, 350);             // over the lemonade counter
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kDraggedOverSpot);
    manager->MouseUp(300, 350, 1);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
    EXPECT_EQ(guest->GetSpot(), counter);
    EXPECT_EQ(counter->GetCustomer(), guest);
    EXPECT_FALSE(gate->HasCustomer());
    EXPECT_EQ(guest->CurrentStep()->name, L"lemonade");
    EXPECT_TRUE(guest->WantsService());
    EXPECT_EQ(guest->x, 300.0f);
    EXPECT_EQ(guest->y, 400.0f);
    EXPECT_EQ(guest->zOrder, 400); // the counter's depth
    IntegerConstants().Erase(L"moving-z-order");
    EXPECT_EQ(guest->bubbleDelay, 299); // the lemonade stand's customer time, less this frame
    EXPECT_EQ(guest->GetHeartCount(), hearts);
    EXPECT_EQ(Played(kCancelSound), 0);
}

// The merchant's service level: what the lemonade stand's service pays then.
struct ServiceCase
{
    int serviceLevel;
    int paid;
};

void PrintTo(const ServiceCase& c, std::ostream* os)
{
    *os << "service level " << c.serviceLevel;
}

class ServedGuestTest : public CustomerTest, public ::testing::WithParamInterface<ServiceCase>
{
};

TEST_P(ServedGuestTest, AClickOnAWaitingGuestBringsTheMerchantToServeIt)
{
    profile->merchantServiceLevel = GetParam().serviceLevel;
    manager->MouseDown(60, 560, 1);
    Frame();
    manager->MouseDrag(300, 350);
    Frame();
    manager->MouseUp(300, 350, 1);
    Frame();
    const int hearts = guest->GetHeartCount();
    Merchant* merchant = level->merchant;
    manager->MouseDown(300, 350, 1); // on the guest, who wants the merchant: a click on its spot
    manager->MouseUp(300, 350, 1);
    ASSERT_EQ(merchant->ActionCount(), 1u);
    int frames = 0;
    for (; frames < 1000 && guest->GetStateCode() != StateKind::kBeingServed; ++frames)
        Frame();
    EXPECT_EQ(merchant->x, 300.0f);
    EXPECT_EQ(merchant->y, 470.0f);
    EXPECT_EQ(merchant->ActionCount(), 1u);               // it waits while the service runs
    guest->OfferRequest(MakeRequest(RequestCode::kDrag)); // dropped
    guest->OfferRequest(MakeRequest(RequestCode::kIdle)); // held until the service is over
    EXPECT_FALSE(guest->HasPendingRequest());
    for (int i = 0; i < 119; ++i)
        Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kBeingServed);
    Frame(); // the lemonade stand's service takes 120 frames
    EXPECT_EQ(merchant->ActionCount(), 0u);
    EXPECT_EQ(level->cash, GetParam().paid);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
    EXPECT_EQ(guest->GetHeartCount(), hearts + 1);
    EXPECT_EQ(guest->CurrentStep()->name, L"register");
}

// The stand's 15 alone, and with the serving tray's 2 more.
INSTANTIATE_TEST_SUITE_P(Demo, ServedGuestTest, ::testing::Values(ServiceCase{0, 15}, ServiceCase{1, 17}),
                         [](const ::testing::TestParamInfo<ServiceCase>& info)
                         { return "ServiceLevel" + std::to_string(info.param.serviceLevel); });

TEST_F(CustomerTest, ARoomWishNoFreeRoomCanMeetIsGivenUpAndTheWayOutNeedsARoomOfItsOwn)
{
    // A room of the level ("suite_room") that the guest wishes after the lemonade stand.
    SpotDef suiteDef;
    suiteDef.name = L"suite";
    suiteDef.type = L"suite_room";
    suiteDef.customerPositions = {L"stand"};
    StationSpot suite(*level->FindStationByName(L"lemonade"), suiteDef);
    level->customerSpots.push_back(&suite);
    static const std::vector<SpawnStep> staying = {{L"spawn", L"station"},
                                                   {L"lemonade", L"station"},
                                                   {L"suite_room", L"station"},
                                                   {L"register", L"station"}};
    auto* guest2 = new Customer(guest->def, L"tourist", staying);
    level->AddCustomer(guest2);
    guest2->PlaceAtNextStepOf(counter);
    EXPECT_EQ(guest2->CurrentStep()->name, L"suite_room"); // free: wished
    Frame();
    EXPECT_EQ(guest2->CurrentStep()->name, L"suite_room");
    suite.Occupy(guest); // taken by another guest while it waits
    Frame();
    EXPECT_EQ(guest2->CurrentStep()->name, L"register"); // given up
    suite.Leave();

    // With no heart left a guest goes to its way out; a way out through a room it does not own
    // leaves it at the wish before.
    static const std::vector<SpawnStep> checkingOut = {{L"spawn", L"station"},
                                                       {L"lemonade", L"station"},
                                                       {L"register", L"station"},
                                                       {L"suite_room", L"station"}};
    guest2->RemoveSelf();
    Frame();
    auto* guest3 = new Customer(guest->def, L"tourist", checkingOut);
    level->AddCustomer(guest3);
    guest3->PlaceAtNextStepOf(counter);
    ASSERT_EQ(guest3->CurrentStep()->name, L"register");
    while (guest3->GetHeartCount() > 0)
        guest3->hearts->LoseHeart(false);
    EXPECT_EQ(guest3->CurrentStep()->name, L"register");
    std::erase(level->customerSpots, &suite);
}

TEST_F(CustomerTest, AGuestThatOwnsARoomKeepsItsRoomWishWhileEveryRoomIsTaken)
{
    // Two rooms of the level ("suite_room"): the first is the guest's own (it stayed there and
    // walked on), the second is free while the guest comes to wish a room again.
    Station& stand = *level->FindStationByName(L"lemonade");
    SpotDef suiteDef;
    suiteDef.name = L"suite";
    suiteDef.type = L"suite_room";
    suiteDef.customerPositions = {L"stand"};
    auto* own = new RoomSpot(stand, suiteDef, L"suite", L"suite_room");
    auto* other = new RoomSpot(stand, suiteDef, L"suite", L"suite_room");
    for (RoomSpot* room : {own, other})
    {
        stand.AddWidget(room);
        level->customerSpots.push_back(room);
    }
    static const std::vector<SpawnStep> returning = {{L"spawn", L"station"},
                                                     {L"lemonade", L"station"},
                                                     {L"suite_room", L"station"},
                                                     {L"register", L"station"}};
    auto* resident = new Customer(guest->def, L"tourist", returning);
    level->AddCustomer(resident);
    own->Occupy(resident);
    resident->TakeRoom(own);
    own->Leave(); // walked on: the room stays taken
    resident->PlaceAtNextStepOf(counter);
    ASSERT_EQ(resident->CurrentStep()->name, L"suite_room");

    // The other room is taken too: the guest still has its own to go back to.
    other->Occupy(guest);
    Frame();
    Frame();
    EXPECT_EQ(resident->CurrentStep()->name, L"suite_room");
    EXPECT_EQ(resident->GetRoom(), own);
    other->Leave();
    resident->FreeRoom();
    for (RoomSpot* room : {own, other})
        std::erase(level->customerSpots, room);
}

TEST_F(CustomerTest, ReleasedAwayFromEverySpotItGoesBackWithItsHearts)
{
    const int hearts = guest->GetHeartCount();
    manager->MouseDown(60, 560, 1);
    Frame();
    manager->MouseDrag(700, 200);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kDragged);
    manager->MouseDrag(300, 350); // over the counter and off it again
    Frame();
    EXPECT_TRUE(counter->HasAttachedCustomer());
    manager->MouseDrag(700, 200);
    Frame();
    EXPECT_FALSE(counter->HasAttachedCustomer());
    EXPECT_EQ(guest->GetStateCode(), StateKind::kDragged);
    manager->MouseUp(700, 200, 1);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
    EXPECT_EQ(Played(kCancelSound), 1);
    EXPECT_EQ(guest->GetSpot(), gate);
    EXPECT_FALSE(counter->HasCustomer());
    EXPECT_EQ(guest->x, 60.0f);
    EXPECT_EQ(guest->y, 640.0f);
    EXPECT_EQ(guest->CurrentStep()->name, L"lemonade");
    EXPECT_EQ(guest->GetHeartCount(), hearts);
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorPointer); // nothing to click there

    // Let go over the register's free place: a click there would call the merchant.
    manager->MouseDown(60, 560, 1);
    Frame();
    manager->MouseDrag(420, 260);
    Frame();
    manager->MouseUp(420, 260, 1);
    Frame();
    EXPECT_EQ(guest->GetSpot(), gate);
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorFinger);
}

TEST_F(CustomerTest, StatesAcceptOnlyTheirRequests)
{
    struct Case
    {
        RequestCode makingCode;
        StateKind kind;
        std::vector<RequestCode> accepted;
    };
    // Every number a request may carry, the ones that make no state included.
    std::vector<RequestCode> all;
    for (int number = 0; number < 24; ++number)
        all.push_back(static_cast<RequestCode>(number));
    const std::vector<Case> cases = {
        {.makingCode = RequestCode::kIdle, .kind = StateKind::kIdle, .accepted = all},
        {.makingCode = RequestCode::kDrag, .kind = StateKind::kDragged, .accepted = {}},
        {.makingCode = RequestCode::kDragOverSpot,
         .kind = StateKind::kDraggedOverSpot,
         .accepted = {RequestCode::kRegister}},
        {.makingCode = RequestCode::kItem, .kind = StateKind::kReceivingItem, .accepted = {}},
        {.makingCode = RequestCode::kServiceSpot,
         .kind = StateKind::kBeingServed,
         .accepted = {RequestCode::kIdle}},
        {.makingCode = RequestCode::kComplete, .kind = StateKind::kCompleted, .accepted = {}},
        {.makingCode = RequestCode::kAboard, .kind = StateKind::kNoInput, .accepted = {RequestCode::kIdle}},
        {.makingCode = RequestCode::kInLine, .kind = StateKind::kNoInput, .accepted = {RequestCode::kIdle}}};
    for (const Case& c : cases)
    {
        std::unique_ptr<Customer::IState> state = MakeCustomerState(c.makingCode, *guest);
        ASSERT_NE(state, nullptr);
        EXPECT_EQ(state->kind, c.kind);
        std::vector<RequestCode> accepted;
        for (const RequestCode code : all)
            if (state->Accepts(code))
                accepted.push_back(code);
        EXPECT_EQ(accepted, c.accepted) << static_cast<int>(c.makingCode);
    }
    // The numbers between the codes make no state.
    for (const int number : {3, 5, 8, 11, 24, -1})
        EXPECT_EQ(MakeCustomerState(static_cast<RequestCode>(number), *guest), nullptr) << number;
}

TEST_F(CustomerTest, OneRequestIsAppliedPerFrameInOrder)
{
    guest->QueueState(MakeRequest(RequestCode::kDrag));
    guest->QueueState(MakeRequest(RequestCode::kIdle));
    guest->QueueState(MakeRequest(static_cast<RequestCode>(3))); // makes no state: the current one stays
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kDragged);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
    EXPECT_FALSE(guest->HasPendingRequest());

    // A state that does not accept a request drops it.
    guest->QueueState(MakeRequest(RequestCode::kDrag));
    Frame();
    guest->OfferRequest(MakeRequest(RequestCode::kIdle));
    EXPECT_FALSE(guest->HasPendingRequest());
}

TEST_F(CustomerTest, WishesNeverRunPastTheLastStep)
{
    for (int i = 0; i < 5; ++i)
        guest->AdvanceWish();
    EXPECT_EQ(guest->StepIndex(), 3);
    EXPECT_EQ(guest->CurrentStep()->name, L"register");
    EXPECT_TRUE(guest->WantsRegister());
    EXPECT_EQ(guest->GetMedal(), 0);
}
} // namespace
