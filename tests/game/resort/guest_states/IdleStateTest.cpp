/*
 * Checks that a freshly placed guest starts idle at the entrance gate, which holds it, with the
 * lemonade stand as its first wish.
 */
#include "tests/game/resort/CustomerFixture.h"

#include <gtest/gtest.h>

namespace
{
using sunny::test::CustomerTest;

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
} // namespace
