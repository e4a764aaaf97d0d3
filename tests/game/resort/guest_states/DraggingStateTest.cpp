/*
 * Drives a CustomerTest guest with the mouse. The guest is pressed at its place by the gate, moved
 * over the lemonade counter, and released on the counter or away from every spot. Each step checks
 * the guest's state, the cursor, depth, position, hearts and the cancel sound.
 */
#include "tests/game/resort/CustomerFixture.h"

#include <gtest/gtest.h>

namespace
{
using sunny::test::CustomerTest;

TEST_F(CustomerTest, DroppedOnAFreeSpotItMovesThereAndWantsTheNextThing)
{
    const int hearts = guest->GetHeartCount();
    // Set before the press so the dragged guest takes it; it is erased after the drop so later
    // reads do not see it.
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
    // The drop moves the guest from the gate to the counter, and the counter records the guest
    // back.
    EXPECT_EQ(guest->GetSpot(), counter);
    EXPECT_EQ(counter->GetCustomer(), guest);
    EXPECT_FALSE(gate->HasCustomer());
    EXPECT_EQ(guest->CurrentStep()->name, L"lemonade");
    EXPECT_TRUE(guest->WantsService());
    // Released at (300, 350), the guest ends at (300, 400): it takes the counter's place, not the
    // cursor's.
    EXPECT_EQ(guest->x, 300.0f);
    EXPECT_EQ(guest->y, 400.0f);
    EXPECT_EQ(guest->zOrder, 400); // the counter's depth
    IntegerConstants().Erase(L"moving-z-order");
    EXPECT_EQ(guest->bubbleDelay, 299); // the lemonade stand's customer time, less this frame
    EXPECT_EQ(guest->GetHeartCount(), hearts);
    EXPECT_EQ(Played(kCancelSound), 0);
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
    // Passing over the counter attaches the guest only while it is over it; moving off detaches it
    // again.
    EXPECT_TRUE(counter->HasAttachedCustomer());
    manager->MouseDrag(700, 200);
    Frame();
    EXPECT_FALSE(counter->HasAttachedCustomer());
    EXPECT_EQ(guest->GetStateCode(), StateKind::kDragged);
    manager->MouseUp(700, 200, 1);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
    // Going back to the gate plays the cancel sound once, and hearts stay unchanged.
    EXPECT_EQ(Played(kCancelSound), 1);
    EXPECT_EQ(guest->GetSpot(), gate);
    EXPECT_FALSE(counter->HasCustomer());
    // Back at (60, 640), 80 below the point where it was pressed.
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
    // The guest's next step is the lemonade, so dropping it on the register sends it back to the
    // gate.
    EXPECT_EQ(guest->GetSpot(), gate);
    // The cursor now rests over the register's free place, so it shows the finger.
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorFinger);
}
} // namespace
