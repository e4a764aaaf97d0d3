/*
 * Tests the summers register with guests made at the entrance, advanced until paying is their only
 * wish, and put in the register's three-place line either directly or by mouse drag. SetUp builds
 * the level and finds the register, and every test then works through the shared `level` and
 * `cashRegister`. The tests check that the merchant's checkout serves a guest, how the tip is
 * worked out, which checkout effect plays for the guest's hearts, and that a guest out of patience
 * is counted as lost exactly once. They also check that the line moves up and that the hit spot
 * refuses drops while the line is full.
 */
#include "game/resort/stations/Register.h"
#include "game/resort/guest_states/CompletedState.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/CustomerDragView.h"
#include "game/resort/people/HeartMeter.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/game/resort/ResortFixture.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
// The summers level with guests who are done with everything but paying.
class RegisterTest : public sunny::test::ResortTest
{
  protected:
    void SetUp() override
    {
        ResortTest::SetUp();
        level = new PlayResort();
        manager->AddWidget(level);
        level->SetPaused(L"timer", true); // the guests come by hand, not by the level's clock
        Frame();                          // the stations' scripts build the register's spots
        // `dynamic_cast` yields null if the named station is not a `Register`, and the assertion
        // then ends SetUp.
        cashRegister = dynamic_cast<Register*>(level->FindStationByName(L"register"));
        ASSERT_NE(cashRegister, nullptr);
        // `At()` and the tests below index places 0 to 2, so the line must hold exactly three.
        ASSERT_EQ(cashRegister->Line().size(), 3u);
    }
    // A guest at the entrance whose only wish left is the register.
    Customer* GuestReadyToPay()
    {
        const ResortDef& summers = *level->resortDef;
        const SpawnEntry& entry = summers.levels.front().spawns.front();
        auto* guest = new Customer(summers.customers.at(entry.customerName), entry.customerName, entry.steps);
        level->AddCustomer(guest);
        level->spawnStation->PlaceNewCustomer(guest);
        // Wishes are skipped one by one, so the guest stays at the entrance with the register as
        // its next wish.
        while (!guest->WantsRegister())
            guest->AdvanceWish();
        return guest;
    }
    Customer* GuestInLine()
    {
        Customer* guest = GuestReadyToPay();
        // `PlaceInLine` returns false when the line has no free place; the guest is returned
        // either way, and the `Frame` lets it settle.
        EXPECT_TRUE(cashRegister->PlaceInLine(guest));
        Frame();
        return guest;
    }
    // Returns null for an empty place; index must be below 3.
    Customer* At(int index) const { return cashRegister->Line()[index]->GetCustomer(); }
    // The register's checkout effects in the level.
    std::vector<AnimationWidget*> CheckoutEffects() const
    {
        std::vector<AnimationWidget*> found;
        // Only direct children of the level are scanned, and effects are recognised by the
        // "checkout_" prefix of their script's name.
        for (Widget* child : level->children)
            if (auto* effect = dynamic_cast<AnimationWidget*>(child);
                effect != nullptr && effect->script != nullptr &&
                effect->script->name.starts_with(L"checkout_"))
                found.push_back(effect);
        return found;
    }

    PlayResort* level = nullptr;
    Register* cashRegister = nullptr;
};

TEST_F(RegisterTest, AGuestDroppedOnTheRegisterIsCheckedOutAndLeaves)
{
    Customer* guest = GuestReadyToPay();
    manager->MouseDown(60, 560, 1);
    Frame();
    manager->MouseDrag(420, 250); // over the register
    Frame();
    manager->MouseUp(420, 250, 1);
    Frame();
    Frame();
    EXPECT_EQ(guest->GetSpot(), cashRegister->Line().front());
    EXPECT_EQ(guest->GetStateCode(), StateKind::kAtRegister);
    // The hit spot only receives the drop and passes the guest to the line's front, so it stays
    // empty.
    EXPECT_FALSE(cashRegister->GetHitSpot()->HasCustomer());

    manager->MouseDown(420, 250, 1); // a click on the paying guest is a click on the register
    manager->MouseUp(420, 250, 1);
    Merchant* merchant = level->merchant;
    // One click queues exactly one merchant action; the loop runs until that action is done, with
    // a cap of 1000 frames.
    ASSERT_EQ(merchant->ActionCount(), 1u);
    for (int frame = 0; frame < 1000 && merchant->ActionCount() > 0; ++frame)
        Frame();
    EXPECT_EQ(merchant->x, 420.0f);
    EXPECT_EQ(merchant->y, 350.0f);
    EXPECT_EQ(level->servedCustomers, 1);
    EXPECT_TRUE(level->customers.empty());
    EXPECT_FALSE(cashRegister->Line().front()->HasCustomer());
}

TEST_F(RegisterTest, TheTipIsTheHeartsTimesTheGuestsTip)
{
    struct Case
    {
        double tip;
        int heartsLost;
        int expectedTip;
    };
    // The tip is edited in the shared resort definition, and each case writes it before making its
    // guest.
    CustomerDef& tourist = const_cast<ResortDef*>(level->resortDef)->customers.at(L"tourist");
    // With the product rounded down, the expectations fit a four-heart guest: 1.5×3=4.5 gives 4,
    // 0.1×4=0.4 gives 0, 2.0×1 gives 2.
    for (const Case& c : {Case{1.5, 1, 4}, Case{0.1, 0, 0}, Case{2.0, 3, 2}})
    {
        tourist.tip = c.tip;
        Customer* guest = GuestInLine();
        for (int i = 0; i < c.heartsLost; ++i)
            guest->hearts->LoseHeart(false);
        const int tipsBefore = level->tips;
        auto checkout = MakeRequest(RequestCode::kRegisterService);
        guest->OfferRequest(std::move(checkout));
        Frame();
        Frame();
        EXPECT_EQ(level->tips - tipsBefore, c.expectedTip) << c.tip;
    }
    // One guest is checked out per case, three in all.
    EXPECT_EQ(level->servedCustomers, 3);
}

TEST_F(RegisterTest, TheCheckoutEffectShowsWhatTheGuestPaysWith)
{
    // Empty records under the three checkout names let the effects be created and told apart by
    // name.
    for (const wchar_t* name : {L"checkout_no_hearts", L"checkout_hearts", L"checkout_gold_hearts"})
    {
        AnimationRecord record;
        record.name = name;
        AnimationTable::Store(std::move(record));
    }
    enum class Hearts
    {
        kNone,
        kSome,
        kGold,
    };
    struct Case
    {
        Hearts hearts;
        const wchar_t* effect;
    };
    for (const Case& c :
         {Case{Hearts::kSome, L"checkout_hearts"}, Case{Hearts::kGold, L"checkout_gold_hearts"},
          Case{Hearts::kNone, L"checkout_no_hearts"}})
    {
        Customer* guest = GuestInLine();
        if (c.hearts == Hearts::kGold)
        {
            guest->hearts->FillHearts();
            guest->hearts->GainHeart(HeartMeter::kNormal); // one more than it has room for
        }
        // The last heart goes as the checkout starts.
        guest->OfferRequest(MakeRequest(RequestCode::kRegisterService));
        // The hearts are emptied after the request is offered but before the frame that runs it.
        if (c.hearts == Hearts::kNone)
            while (guest->GetHeartCount() > 0)
                guest->hearts->LoseHeart(false);
        Frame();
        const std::vector<AnimationWidget*> effects = CheckoutEffects();
        ASSERT_EQ(effects.size(), 1u);
        EXPECT_EQ(effects.front()->script->name, c.effect);
        // Removing the effect keeps the next case's count at exactly one.
        effects.front()->RemoveSelf();
        Frame();
    }
}

TEST_F(RegisterTest, AGuestOutOfPatienceInLinePaysNothingAndLeavesOnce)
{
    Customer* guest = GuestInLine();
    while (guest->GetHeartCount() > 0)
        guest->hearts->LoseHeart(false);
    guest->hearts->LoseHeart(false); // nothing left to lose
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kCompleted);
    // Frame 479 plus kFrames−2 more makes kFrames−1 frames, so the guest is still in the level;
    // the next frame ends its stay.
    for (int frame = 2; frame < CompletedState::kFrames; ++frame)
        Frame();
    EXPECT_EQ(level->lostCustomers, 0);
    Frame(); // the stay ends after 200 frames
    EXPECT_EQ(level->lostCustomers, 1);
    EXPECT_EQ(level->servedCustomers, 0);
    EXPECT_TRUE(level->customers.empty());
    EXPECT_FALSE(cashRegister->Line().front()->HasCustomer());
    EXPECT_EQ(level->cash, 0);
    EXPECT_EQ(level->tips, 0);
}

TEST_F(RegisterTest, TheLineMovesUpAndTheHitSpotTakesDropsOnlyWhileItHasRoom)
{
    StationSpot* hit = cashRegister->GetHitSpot();
    Customer* first = GuestInLine();
    Customer* second = GuestInLine();
    EXPECT_FALSE(hit->disabled);
    Customer* third = GuestInLine();
    EXPECT_EQ(At(2), third);
    // With all three places taken the hit spot is disabled, and a fourth guest cannot be placed.
    EXPECT_TRUE(hit->disabled); // the line is full
    EXPECT_FALSE(cashRegister->PlaceInLine(GuestReadyToPay()));

    // Leaving by moving to no spot shifts the remaining guests forward at once, before any frame
    // runs.
    first->MoveToSpot(nullptr); // the first guest leaves the line
    EXPECT_EQ(At(0), second);
    EXPECT_EQ(At(1), third);
    EXPECT_EQ(At(2), nullptr);
    // The third guest's position jumps to place 1 at the moment the line shifts.
    EXPECT_EQ(third->x, cashRegister->Line()[1]->LevelX());
    EXPECT_FALSE(hit->disabled);
    EXPECT_EQ(second->GetStateCode(), StateKind::kAtRegister);
}

TEST_F(RegisterTest, AGuestHeldOverTheLineMovesUpWithItAndLandsWhereItIsShown)
{
    Customer* first = GuestInLine();
    Customer* second = GuestInLine();
    Customer* held = GuestReadyToPay();
    manager->MouseDown(60, 600, 1);
    Frame();
    manager->MouseDrag(420, 250); // over the register: it would take the third place
    Frame();
    ASSERT_EQ(held->GetStateCode(), StateKind::kDraggedOverSpot);
    const std::vector<StationSpot*>& line = cashRegister->Line();
    // The held guest is only attached to the third place for display; it is not yet that place's
    // customer.
    EXPECT_EQ(line[2]->GetAttachedCustomer(), held);
    ASSERT_NE(held->GetDragView(), nullptr);
    EXPECT_EQ(held->GetDragView()->LevelX(), line[2]->LevelX());

    first->MoveToSpot(nullptr); // the front guest leaves while the third is held
    EXPECT_EQ(At(0), second);
    EXPECT_FALSE(line[2]->HasAttachedCustomer());
    // The attachment and the drag view follow the line forward to place 1.
    EXPECT_EQ(line[1]->GetAttachedCustomer(), held);
    EXPECT_EQ(held->GetDragView()->spot, line[1]);
    EXPECT_EQ(held->GetDragView()->LevelX(), line[1]->LevelX());
    EXPECT_EQ(held->GetDragView()->LevelY(), line[1]->LevelY());

    manager->MouseUp(420, 250, 1);
    Frame();
    Frame();
    // The drop lands where the guest was shown, place 1, and leaves place 2 empty.
    EXPECT_EQ(held->GetSpot(), line[1]);
    EXPECT_FALSE(line[1]->HasAttachedCustomer());
    EXPECT_EQ(held->GetStateCode(), StateKind::kAtRegister);
    EXPECT_FALSE(line[2]->HasCustomer());
}
} // namespace
