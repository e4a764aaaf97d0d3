#include "game/resort/guest_states/CustomerState.h"
#include "game/resort/people/Merchant.h"
#include "tests/game/resort/CustomerFixture.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace
{
using sunny::test::CustomerTest;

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
} // namespace
