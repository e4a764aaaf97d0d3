// A waiting guest is picked up by its wish: while a station's delay hides the wish, a press on
// the guest is a click on its spot and the guest stays where it is; once the wish shows, the same
// press lifts it.
#include "game/resort/guest_states/StateKind.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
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
// What the guest wishes once it stands at the lemonade stand: a station or a room.
struct NextWishCase
{
    const wchar_t* wish;
    const char* label;
};

void PrintTo(const NextWishCase& c, std::ostream* os)
{
    *os << c.label;
}

// The whole beach, with a tourist dropped at the lemonade stand's counter, where it only stops on
// its way to its next wish: the stand's delay (300 frames) hides that wish.
class IdlePickUpTest : public sunny::test::ResortTest, public ::testing::WithParamInterface<NextWishCase>
{
  protected:
    static constexpr int kButtonSound = 45;
    static constexpr int kPressX = 300, kPressY = 350; // on the guest at the counter

    void SetUp() override
    {
        ResortTest::SetUp();
        GetNamedSoundTable().Set(L"Button", kButtonSound);
        BuildTheWholeBeach();
        level = new PlayResort();
        manager->AddWidget(level);
        steps = {{L"spawn", L"station"}, {L"lemonade", L"station"}, {GetParam().wish, L"station"}};
        guest = new Customer(level->resortDef->customers.at(L"tourist"), L"tourist", steps);
        level->AddCustomer(guest);
        level->spawnStation->PlaceNewCustomer(guest);
        counter = level->FindStationByName(L"lemonade")->FindSpots(L"counter").front();
        manager->MouseDown(60, 560, 1); // the wish shows at the entrance at once
        Frame();
        manager->MouseDrag(kPressX, kPressY);
        Frame();
        manager->MouseUp(kPressX, kPressY, 1);
        Frame();
    }
    int ButtonSounds() const
    {
        return static_cast<int>(std::count(audio.played.begin(), audio.played.end(), kButtonSound));
    }

    PlayResort* level = nullptr;
    Customer* guest = nullptr;
    StationSpot* counter = nullptr;
    std::vector<SpawnStep> steps;
};

TEST_P(IdlePickUpTest, APressDuringTheStationsDelayLeavesTheGuestAndOnceItsWishShowsLiftsIt)
{
    ASSERT_EQ(guest->GetSpot(), counter);
    ASSERT_EQ(guest->CurrentStep()->name, GetParam().wish);
    ASSERT_GT(guest->bubbleDelay, 1);
    ASSERT_EQ(guest->GetBubble(), nullptr);
    const int buttons = ButtonSounds();

    manager->MouseDown(kPressX, kPressY, 1);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
    EXPECT_FALSE(guest->HasPendingRequest());
    EXPECT_EQ(ButtonSounds(), buttons);
    manager->MouseDrag(700, 200);
    Frame();
    manager->MouseUp(700, 200, 1);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
    EXPECT_EQ(guest->GetSpot(), counter);
    EXPECT_EQ(counter->GetCustomer(), guest);

    while (guest->GetBubble() == nullptr && guest->bubbleDelay > 0)
        Frame();
    ASSERT_NE(guest->GetBubble(), nullptr);
    manager->MouseDown(kPressX, kPressY, 1);
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kDragged);
    EXPECT_EQ(ButtonSounds(), buttons + 1);
}

INSTANTIATE_TEST_SUITE_P(Demo, IdlePickUpTest,
                         ::testing::Values(NextWishCase{L"register", "Register"},
                                           NextWishCase{L"loungers", "Lounger"}),
                         [](const ::testing::TestParamInfo<NextWishCase>& info)
                         { return std::string(info.param.label); });
} // namespace
