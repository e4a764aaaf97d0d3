// Guests of the summers level with the demo's scripts and pictures, as the player sees them: the
// upset looks of a guest short of patience, a service that lasts the guest's figure, an item
// handed over with the guest's joy, the register's bill and tip, and the stations' effects.
#include "game/resort/actions/ServeCustomer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/Register.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/game/resort/ResortViewFixture.h"
#include "ui/script/NamedTables.h"

#include <algorithm>

namespace
{
class GuestServiceViewTest : public sunny::test::ResortViewTest
{
  protected:
    void SetUp() override
    {
        ResortViewTest::SetUp();
        profile->tutorials.insert(L"play_tutorial_summers1"); // seen: it leaves the guests alone
        level = new PlayResort();
        manager->AddWidget(level);
        Frame();
    }
    // A guest of that kind placed on the spot for the first of its steps that names the spot.
    Customer* GuestAt(const wchar_t* kind, const std::vector<SpawnStep>& steps, StationSpot* spot)
    {
        Customer* guest = NewGuest(kind, steps);
        guest->PlaceAtNextStepOf(spot);
        guest->bubbleDelay = 1; // the station's delay runs out now: the wish shows and patience runs
        Frame();
        return guest;
    }
    // The money bubbles in the level: their script variables "mx", "my" and "font_type".
    struct Bubble
    {
        int x, y;
        std::wstring font;
    };
    std::vector<Bubble> MoneyBubbles() const
    {
        std::vector<Bubble> found;
        for (Widget* child : level->children)
            if (auto* bubble = dynamic_cast<AnimationWidget*>(child);
                bubble != nullptr && bubble->script != nullptr && bubble->script->name == L"scoring_bubble")
                found.push_back({std::stoi(*bubble->FindVariable(L"mx")),
                                 std::stoi(*bubble->FindVariable(L"my")),
                                 *bubble->FindVariable(L"font_type")});
        return found;
    }
    StationSpot* Spot(const wchar_t* station, const wchar_t* spot) const
    {
        return level->FindStationByName(station)->FindSpots(spot).front();
    }
    // A tourist at the lemonade counter that wants its lemonade, served by the merchant: back
    // once its service has started.
    Customer* LemonadeGuestBeingServed()
    {
        StationSpot* counter = Spot(L"lemonade", L"counter");
        Customer* guest = GuestAt(L"tourist", kLemonadeSteps, counter);
        Merchant* merchant = level->merchant;
        merchant->QueueAction(std::make_unique<ServeCustomer>(*merchant, counter, -1, -1), false);
        for (int frame = 0; frame < 200 && guest->GetStateCode() != StateKind::kBeingServed; ++frame)
            Frame();
        EXPECT_EQ(guest->GetStateCode(), StateKind::kBeingServed);
        return guest;
    }

    static inline const std::vector<SpawnStep> kLemonadeSteps = {{L"spawn", L"station"},
                                                                 {L"lemonade", L"station"},
                                                                 {L"lemonade", L"service"},
                                                                 {L"register", L"station"}};
};

TEST_F(GuestServiceViewTest, AWaitingGuestShortOfPatienceLooksUpsetUntilItIsCalmAgain)
{
    Customer* guest = GuestAt(L"tourist", kLemonadeSteps, Spot(L"lemonade", L"counter"));
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_idle");
    EXPECT_EQ(*guest->GetBubble()->FindVariable(L"angry"), L"0");

    // The main heart's countdown runs below the warning: the guest stamps, its wish stays calm.
    for (int frame = 0; frame < 700 && !guest->PatienceIsShort(); ++frame)
        Frame();
    Frame();
    EXPECT_EQ(guest->GetHeartCount(), 4);
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_upset");
    EXPECT_EQ(*guest->GetBubble()->FindVariable(L"angry"), L"0"); // the countdown alone is no anger
    // The heart is lost, the countdown starts again: calm.
    for (int frame = 0; frame < 700 && guest->GetHeartCount() == 4; ++frame)
        Frame();
    Frame();
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_idle");

    // Down to the last heart: "upset", then "upset_idle" for as long as it lasts, over the guest's
    // idle picture, with an angry wish.
    while (guest->GetHeartCount() > 1)
        guest->hearts->LoseHeart(false);
    Frame();
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_upset");
    for (int frame = 0; frame < 30; ++frame)
        Frame();
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_upset_idle");
    EXPECT_EQ(*guest->GetFigure()->FindVariable(L"customer"), L"tourist_stand_idle");
    EXPECT_EQ(*guest->GetBubble()->FindVariable(L"angry"), L"1");
    DrawAndSave("summers-upset-guest.png");

    // A heart won: the guest hops for joy, and its patience is fine again.
    guest->GainHeart(HeartMeter::kNormal);
    Frame();
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_happy");
    for (int frame = 0; frame < 60; ++frame)
        Frame();
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_idle");
    EXPECT_EQ(*guest->GetBubble()->FindVariable(L"angry"), L"0");
}

TEST_F(GuestServiceViewTest, AStationThatServesAsAWholeServesEveryWaitingGuestForAsLongAsTheirFigure)
{
    // Two guests on the loungers who want to relax there, and the merchant serving one of them.
    static const std::vector<SpawnStep> steps = {{L"spawn", L"station"},
                                                 {L"loungers", L"station"},
                                                 {L"loungers", L"service"},
                                                 {L"register", L"station"}};
    Station* loungers = level->FindStationByName(L"loungers");
    ASSERT_EQ(loungers->spots.size(), 2u);
    std::vector<Customer*> guests;
    for (StationSpot* spot : loungers->spots)
    {
        guests.push_back(GuestAt(L"tourist", steps, spot));
        ASSERT_TRUE(guests.back()->WantsService());
    }
    const int hearts = guests[0]->GetHeartCount();
    Merchant* merchant = level->merchant;
    merchant->QueueAction(std::make_unique<ServeCustomer>(*merchant, loungers->spots[0], -1, -1), false);
    Frame(); // the merchant starts the service: every waiting guest is asked
    Frame();
    for (Customer* relaxing : guests)
    {
        EXPECT_EQ(relaxing->GetStateCode(), StateKind::kBeingServed);
        EXPECT_EQ(relaxing->FigureScript(), L"customer_lie_relax");
    }
    // The demo's guests bask for 150 frames, then say "done-celebrating".
    int frames = 1;
    for (; frames < 400 && merchant->ActionCount() > 0; ++frames)
    {
        if (frames == 60)
            DrawAndSave("summers-lounger-service.png");
        Frame();
    }
    EXPECT_GE(frames, 150);
    EXPECT_LT(frames, 170);
    EXPECT_EQ(merchant->ActionCount(), 0u);
    Frame();
    for (Customer* relaxing : guests)
    {
        EXPECT_EQ(relaxing->GetStateCode(), StateKind::kIdle);
        EXPECT_EQ(relaxing->FigureScript(), L"customer_lie_idle");
        EXPECT_EQ(relaxing->CurrentStep()->name, L"register");
        EXPECT_EQ(relaxing->GetHeartCount(), hearts + 1);
    }
}

TEST_F(GuestServiceViewTest, AGuestHandedAnItemHopsForJoyThenUsesItAndGoesOn)
{
    // The vendor's chocolate handed to a waiting guest: "happy", then the sip ("drink"), whose
    // "finished-step" ends the hand-over. An item without a figure of its own is over at once.
    static const std::vector<SpawnStep> steps = {
        {L"spawn", L"station"}, {L"lemonade", L"station"}, {L"towel", L"item"}, {L"register", L"station"}};
    for (const wchar_t* activity : {L"drink", L"dry"})
    {
        Customer* guest = GuestAt(L"tourist", steps, Spot(L"lemonade", L"counter"));
        ASSERT_TRUE(guest->WantsItem());
        auto request = MakeRequest(RequestCode::kItem);
        request->SetHeartsGained(1);
        request->hearts = 1;
        request->animation = activity;
        guest->OfferRequest(std::move(request));
        Frame();
        EXPECT_EQ(guest->GetStateCode(), StateKind::kReceivingItem);
        EXPECT_EQ(guest->FigureScript(), L"customer_stand_happy");
        int frames = 0;
        for (; frames < 200 && guest->GetStateCode() == StateKind::kReceivingItem; ++frames)
        {
            Frame();
            if (guest->GetStateCode() == StateKind::kReceivingItem &&
                guest->FigureScript() != L"customer_stand_happy")
            {
                EXPECT_EQ(guest->FigureScript(), std::wstring(L"customer_stand_") + activity);
            }
        }
        EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle) << activity;
        EXPECT_EQ(guest->CurrentStep()->name, L"register");
        if (std::wstring(activity) == L"drink")
        {
            EXPECT_GE(frames, 40); // the hop, then the sip
        }
        else
        {
            EXPECT_LT(frames, 30); // the hop only
        }
        guest->RemoveSelf();
        Frame();
    }
}

TEST_F(GuestServiceViewTest, TheRegisterShowsTheBillOverTheGuestAndTheTipBesideIt)
{
    // A grandma (a tip of 0.5 a heart) dragged to the register and checked out by the merchant.
    static const std::vector<SpawnStep> steps = {
        {L"spawn", L"station"}, {L"lemonade", L"station"}, {L"register", L"station"}};
    Customer* guest = GuestAt(L"grandma", steps, Spot(L"lemonade", L"counter"));
    ASSERT_TRUE(guest->WantsRegister());
    const int hearts = guest->GetHeartCount();
    manager->MouseDown(300, 360, 1);
    Frame();
    manager->MouseDrag(420, 250);
    Frame();
    manager->MouseUp(420, 250, 1);
    Frame();
    StationSpot* front = static_cast<Register*>(level->FindStationByName(L"register"))->Line().front();
    ASSERT_EQ(guest->GetSpot(), front);
    manager->MouseDown(420, 250, 1);
    manager->MouseUp(420, 250, 1);
    int frames = 0;
    for (; frames < 1000 && MoneyBubbles().empty(); ++frames)
        Frame();
    ASSERT_EQ(MoneyBubbles().size(), 2u);
    // The bill once lifted by the cash offset over the place; the tip beside it by the tip offset.
    const int cashY = front->def.y + GetIntegerConstant(L"cash_y_offset");
    const int tipX = front->def.x + GetIntegerConstant(L"cash_x_offset") + front->def.tipX;
    for (const Bubble& bubble : MoneyBubbles())
    {
        EXPECT_EQ(bubble.y, cashY);
        EXPECT_EQ(bubble.x,
                  bubble.font == L"tip" ? tipX : front->def.x + GetIntegerConstant(L"cash_x_offset"));
    }
    EXPECT_EQ(level->tips, static_cast<int>(hearts * guest->def.tip));
    for (int frame = 0; frame < GetIntegerConstant(L"tip_delay") + 10; ++frame)
        Frame();
    DrawAndSave("summers-register-bubbles.png");
}

TEST_F(GuestServiceViewTest, AServiceWithAnEffectOfItsOwnLastsUntilTheEffectsFirstEvent)
{
    // The stand's service effect for the merchant's grade pours for 30 frames, then says so; the
    // stand's own 120 frames no longer count.
    AnimationRecord pour;
    pour.name = L"lemonade_counter_drink_bronze";
    pour.commands.push_back({L"pause", {{L"time", L"30"}}, L"", L"", {}});
    pour.commands.push_back({L"signal", {{L"message", L"poured"}}, L"", L"", {}});
    pour.commands.push_back({L"persist", {}, L"", L"", {}});
    AnimationTable::Store(std::move(pour));
    Customer* guest = LemonadeGuestBeingServed();
    int frames = 0;
    for (; frames < 200 && guest->GetStateCode() == StateKind::kBeingServed; ++frames)
        Frame();
    EXPECT_GE(frames, 29);
    EXPECT_LE(frames, 33);
    EXPECT_EQ(level->merchant->ActionCount(), 0u);
    EXPECT_EQ(guest->CurrentStep()->name, L"register");
}

TEST_F(GuestServiceViewTest, AStationsEffectsStopTheSpotsOlderEffectAndTheStationKeepsItsOwn)
{
    // The lemonade stand's spot effects ("lemonade_pour_<spot>") and the loungers' station effect.
    for (const wchar_t* name : {L"lemonade_pour_counter", L"lemonade_pour_line1", L"loungers_sun"})
    {
        AnimationRecord record;
        record.name = name;
        record.commands.push_back({L"persist", {}, L"", L"", {}});
        AnimationTable::Store(std::move(record));
    }
    LemonadeGuestBeingServed();
    StationSpot* counter = Spot(L"lemonade", L"counter");
    Merchant* merchant = level->merchant;
    for (int frame = 0; frame < 200 && counter->GetServiceEffect() == nullptr; ++frame)
        Frame();
    AnimationWidget* first = counter->GetServiceEffect();
    ASSERT_NE(first, nullptr);
    counter->station.ServiceEffect(); // the stand's second effect for the same service
    EXPECT_NE(counter->GetServiceEffect(), first);
    EXPECT_NE(counter->GetServiceEffect(), nullptr);
    EXPECT_EQ(std::count(level->children.begin(), level->children.end(), first), 0)
        << "the older one stopped";
    // The loungers' service remembers the effect it played at the loungers.
    static const std::vector<SpawnStep> relaxing = {{L"spawn", L"station"},
                                                    {L"loungers", L"station"},
                                                    {L"loungers", L"service"},
                                                    {L"register", L"station"}};
    Station* loungers = level->FindStationByName(L"loungers");
    GuestAt(L"grandma", relaxing, loungers->spots.front());
    merchant->QueueAction(std::make_unique<ServeCustomer>(*merchant, loungers->spots.front(), -1, -1), false);
    for (int frame = 0; frame < 1000 && loungers->GetUpgradeEffect() == nullptr; ++frame)
        Frame();
    ASSERT_NE(loungers->GetUpgradeEffect(), nullptr);
    EXPECT_EQ(loungers->GetUpgradeEffect()->script->name, L"loungers_sun");
}
} // namespace
