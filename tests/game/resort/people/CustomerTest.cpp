#include "game/resort/people/Customer.h"
#include "game/resort/guest_states/CustomerState.h"
#include "game/resort/stations/Room.h"
#include "tests/game/resort/CustomerFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
using sunny::test::CustomerTest;

// A room of the level ("suite_room"), the kind of spot a guest's room wish names. Spots keep
// their definition: it lives as long as the process.
const SpotDef& SuiteDef()
{
    static const SpotDef suiteDef = []
    {
        SpotDef def;
        def.name = L"suite";
        def.type = L"suite_room";
        def.customerPositions = {L"stand"};
        return def;
    }();
    return suiteDef;
}

// A guest that wishes a room after the lemonade stand and goes to the register from there.
const std::vector<SpawnStep> kRoomAfterLemonade = {{L"spawn", L"station"},
                                                   {L"lemonade", L"station"},
                                                   {L"suite_room", L"station"},
                                                   {L"register", L"station"}};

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

TEST_F(CustomerTest, ARoomWishNoFreeRoomCanMeetIsGivenUpAndTheWayOutNeedsARoomOfItsOwn)
{
    // A room of the level ("suite_room") that the guest wishes after the lemonade stand.
    StationSpot suite(*level->FindStationByName(L"lemonade"), SuiteDef());
    level->customerSpots.push_back(&suite);
    auto* guest2 = new Customer(guest->def, L"tourist", kRoomAfterLemonade);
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
    const SpotDef& suiteDef = SuiteDef();
    auto* own = new RoomSpot(stand, suiteDef, L"suite", L"suite_room");
    auto* other = new RoomSpot(stand, suiteDef, L"suite", L"suite_room");
    for (RoomSpot* room : {own, other})
    {
        stand.AddWidget(room);
        level->customerSpots.push_back(room);
    }
    auto* resident = new Customer(guest->def, L"tourist", kRoomAfterLemonade);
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
