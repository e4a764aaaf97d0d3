// The summers level drawn on the software device with the demo's own pictures and scripts: guests
// at their spots with their hearts and wishes, as the player sees them.
#include "game/resort/guest_states/CompletedState.h"
#include "game/resort/people/CustomerDragView.h"
#include "game/resort/stations/SpawnStation.h"
#include "game/resort/stations/StationSpot.h"
#include "tests/game/resort/ResortViewFixture.h"

namespace
{
using sunny::test::ResortViewTest;

TEST_F(ResortViewTest, GuestsShowTheirFiguresHeartsAndWishes)
{
    level = new PlayResort();
    manager->AddWidget(level);
    // A tourist at the entrance who wants lemonade, a grandma on a lounger, a surfer at the
    // register.
    // The guests keep their wish lists.
    static const std::vector<SpawnStep> lemonade = {{L"spawn", L"station"}, {L"lemonade", L"station"}};
    static const std::vector<SpawnStep> relaxing = {
        {L"spawn", L"station"}, {L"loungers", L"station"}, {L"shack", L"station"}};
    static const std::vector<SpawnStep> paying = {
        {L"spawn", L"station"}, {L"lemonade", L"station"}, {L"register", L"station"}};
    Customer* tourist = NewGuest(L"tourist", lemonade);
    level->spawnStation->PlaceNewCustomer(tourist);
    Customer* grandma = NewGuest(L"grandma", relaxing);
    grandma->PlaceAtNextStepOf(level->FindStationByName(L"loungers")->spots.front());
    Customer* surfer = NewGuest(L"surfer", paying);
    surfer->PlaceAtNextStepOf(level->FindStationByName(L"lemonade")->FindSpots(L"counter").front());
    for (int click = 0; click < 2; ++click)
    {
        manager->MouseDown(760, 440, 1); // the merchant fetches two towels from the shack
        manager->MouseUp(760, 440, 1);
    }
    for (int frame = 0; frame < 400; ++frame)
        Frame();
    DrawAndSave("summers-guests.png");
    // The tourist at the gate (60, 640): its blue shirt above its feet and the first heart of its
    // row over its head; the beach where nothing stands.
    const auto dominant = [this](int px, int py, int shift)
    {
        const uint32_t p = Pixel(px, py);
        const int channel = static_cast<int>((p >> shift) & 0xFF);
        return channel > static_cast<int>((p >> ((shift + 8) % 24)) & 0xFF) + 60 &&
               channel > static_cast<int>((p >> ((shift + 16) % 24)) & 0xFF) + 60;
    };
    EXPECT_TRUE(dominant(60, 585, 0)) << std::hex << Pixel(60, 585);
    EXPECT_TRUE(dominant(20, 523, 16)) << std::hex << Pixel(20, 523);
    EXPECT_EQ(Pixel(900, 100), 0xF0DCA0u);
}
} // namespace

namespace
{
TEST_F(ResortViewTest, LeavingGuestsGoWhenTheirFigureSaysDone)
{
    // Paying and a finished stay: both show the demo's leaving figure, which fades out
    // and signals "done"; the guest leaves then, once, and frees its spot.
    static const std::vector<SpawnStep> steps = {{L"spawn", L"station"}, {L"lemonade", L"station"}};
    for (const RequestCode code : {RequestCode::kRegisterService, RequestCode::kComplete})
    {
        level = new PlayResort();
        manager->AddWidget(level);
        StationSpot* counter = level->FindStationByName(L"lemonade")->FindSpots(L"counter").front();
        Customer* guest = NewGuest(L"tourist", steps);
        guest->PlaceAtNextStepOf(counter);
        Frame();
        guest->QueueState(MakeRequest(code));
        Frame();
        ASSERT_NE(guest->GetFigure(), nullptr);
        for (int frame = 0; frame < 5; ++frame)
            Frame();
        EXPECT_EQ(level->customers.size(), 1u) << static_cast<int>(code); // the figure is still fading
        int frames = 0;
        for (; frames < CompletedState::kFrames && !level->customers.empty(); ++frames)
            Frame();
        EXPECT_LT(frames, CompletedState::kFrames - 5)
            << static_cast<int>(code); // gone at the event, not the count
        EXPECT_FALSE(counter->HasCustomer()) << static_cast<int>(code);
        EXPECT_EQ(level->servedCustomers + level->lostCustomers, 1) << static_cast<int>(code);
        for (int frame = 0; frame < CompletedState::kFrames; ++frame)
            Frame();
        EXPECT_EQ(level->servedCustomers + level->lostCustomers, 1) << static_cast<int>(code);
        level->RemoveSelf();
        Frame();
    }
}
} // namespace

namespace
{
TEST_F(ResortViewTest, AGuestHeldOverASpotPreviewsTheBlueHeartsOfItsStation)
{
    // A lemonade stand of level 1 paints one red heart blue on a guest it will serve.
    SetStationLevel(*GetCurrentResortProgress(), L"lemonade", 1);
    level = new PlayResort();
    manager->AddWidget(level);
    static const std::vector<SpawnStep> steps = {
        {L"spawn", L"station"}, {L"lemonade", L"station"}, {L"loungers", L"station"}};
    Customer* guest = NewGuest(L"tourist", steps);
    level->spawnStation->PlaceNewCustomer(guest);
    Frame();
    manager->MouseDown(60, 600, 1);
    Frame();
    manager->MouseDrag(300, 350); // over the lemonade counter
    Frame();
    ASSERT_EQ(guest->GetStateCode(), StateKind::kDraggedOverSpot);
    CustomerDragView* view = guest->GetDragView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->LevelX(), 300.0f); // shown where it would stand
    EXPECT_EQ(view->LevelY(), 400.0f);
    EXPECT_EQ(view->Hearts().BlueCount(), 1);
    EXPECT_EQ(guest->hearts->BlueCount(), 0);
    DrawAndSave("summers-held-over-stand.png");
    manager->MouseDrag(600, 150); // away again: the preview goes
    Frame();
    EXPECT_EQ(guest->GetStateCode(), StateKind::kDragged);
    EXPECT_EQ(view->Hearts().BlueCount(), 0);

    manager->MouseDrag(300, 350);
    Frame();
    manager->MouseUp(300, 350, 1);
    Frame();
    EXPECT_EQ(guest->GetDragView(), nullptr);
    EXPECT_EQ(guest->hearts->BlueCount(), 1); // the stand's blue heart on the guest's own row
    EXPECT_EQ(guest->ownBlueHearts, 0);
    // Picked up again, the preview goes back to red; a blue heart won stays blue.
    guest->GainHeart(HeartMeter::kBlue);
    EXPECT_EQ(guest->hearts->BlueCount(), 2);
    // Picked up by its wish, once the stand's delay has let it show.
    for (int frame = 0; frame < 400 && guest->GetBubble() == nullptr; ++frame)
        Frame();
    manager->MouseDown(300, 360, 1);
    Frame();
    ASSERT_NE(guest->GetDragView(), nullptr);
    EXPECT_EQ(guest->hearts->BlueCount(), 1);
    EXPECT_EQ(guest->GetDragView()->Hearts().BlueCount(), 1);
    manager->MouseUp(300, 360, 1);
    Frame();
}

// The first tourist of the level at the entrance, wanting lemonade.
class GuestLooksTest : public ResortViewTest
{
  protected:
    void SetUp() override
    {
        ResortViewTest::SetUp();
        level = new PlayResort();
        manager->AddWidget(level);
        static const std::vector<SpawnStep> steps = {{L"spawn", L"station"}, {L"lemonade", L"station"}};
        guest = NewGuest(L"tourist", steps);
        level->spawnStation->PlaceNewCustomer(guest);
        Frame();
    }
    Customer* guest = nullptr;
};

TEST_F(GuestLooksTest, AHeldGuestSwingsByHowFarItWasCarried)
{
    // The demo swings a little above 4 pixels and a lot above 16 over the remembered frames; a
    // memory of 0 or less remembers the frame itself, so the guest never swings.
    struct Case
    {
        int memory, step;
        const wchar_t* figure;
    };
    for (const Case& c :
         {Case{6, 10, L"customer_dangle_right_big"}, Case{6, -10, L"customer_dangle_left_big"},
          Case{6, 1, L"customer_dangle_right_small"}, Case{6, -1, L"customer_dangle_left_small"},
          Case{6, 0, L"customer_dangle_idle"}, Case{0, 10, L"customer_dangle_idle"},
          Case{-3, 10, L"customer_dangle_idle"}})
    {
        IntegerConstants().Set(L"drag-memory", c.memory);
        manager->MouseDown(60, 560, 1);
        Frame();
        int x = 500;
        for (int frame = 0; frame < 8; ++frame, x += c.step)
        {
            manager->MouseDrag(x, 150); // above every spot
            Frame();
        }
        ASSERT_NE(guest->GetDragView(), nullptr);
        EXPECT_EQ(guest->GetDragView()->FigureScript(), c.figure) << c.memory << " " << c.step;
        if (c.memory == 6 && c.step == 10)
            DrawAndSave("summers-held-guest.png");
        manager->MouseUp(x, 150, 1);
        Frame();
        EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
        EXPECT_EQ(guest->GetDragView(), nullptr);
        EXPECT_EQ(guest->FigureScript(), L"customer_stand_idle"); // back on its feet at the gate
    }
}

TEST_F(GuestLooksTest, AHeldGuestIsACopyWithItsHeartsWhileTheGuestWaitsFadedAtItsSpot)
{
    const int hearts = guest->GetHeartCount();
    ASSERT_NE(guest->GetBubble(), nullptr);
    manager->MouseDown(60, 600, 1);
    Frame();
    manager->MouseDrag(500, 150);
    Frame();
    CustomerDragView* view = guest->GetDragView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->LevelX(), 500.0f + GetIntegerConstant(L"hand-dangle-x-offset"));
    EXPECT_EQ(view->LevelY(), 150.0f + GetIntegerConstant(L"hand-dangle-y-offset"));
    EXPECT_EQ(view->Hearts().HeartCount(), hearts);
    // The guest itself stays at the gate, faded, its hearts hidden, its wish faded.
    EXPECT_EQ(guest->x, 60.0f);
    EXPECT_EQ(guest->y, 640.0f);
    EXPECT_EQ(guest->hearts->visible, 0);
    EXPECT_EQ(guest->GetFigure()->script->name, L"customer_fade");
    EXPECT_EQ(guest->GetBubble()->script->name, L"talk_bubble_drag");
    DrawAndSave("summers-held-copy.png");

    manager->MouseUp(500, 150, 1);
    Frame();
    EXPECT_EQ(guest->GetDragView(), nullptr);
    EXPECT_EQ(guest->hearts->visible, 1);
    EXPECT_EQ(guest->GetFigure()->script->name, L"customer_stand_idle");
    EXPECT_EQ(guest->GetBubble()->script->name, L"lemonade");
    EXPECT_TRUE(guest->HasHover() == false); // let go away from it
}

TEST_F(GuestLooksTest, AWaitingGuestIsHighlightedUpsetByALostHeartAndShowsAHeartWon)
{
    manager->MouseMove(60, 560);
    EXPECT_TRUE(guest->HasHover());
    manager->MouseMove(700, 150);
    EXPECT_FALSE(guest->HasHover());
    manager->MouseMove(60, 560);
    manager->MouseDown(60, 560, 1);
    Frame();
    EXPECT_FALSE(guest->HasHover()); // picked up
    manager->MouseUp(60, 560, 1);
    Frame();
    EXPECT_TRUE(guest->HasHover()); // put back under the pointer: highlighted at once

    guest->hearts->LoseHeart(false); // the countdown: no reaction
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_idle");
    guest->hearts->LoseHeart(true);
    EXPECT_EQ(guest->FigureScript(), L"customer_stand_upset");

    // A heart won rises over the guest and is gone when its script ends.
    manager->MouseMove(700, 150);
    const std::size_t parts = guest->children.size();
    const int hearts = guest->GetHeartCount();
    guest->GainHeart(HeartMeter::kNormal);
    EXPECT_EQ(guest->GetHeartCount(), hearts + 1);
    EXPECT_EQ(guest->children.size(), parts + 1);
    for (int frame = 0; frame < 100; ++frame)
        Frame();
    EXPECT_EQ(guest->children.size(), parts);

    // The last heart lost: the guest stomps off ("lose-all-hearts-animation"), shown once.
    const auto stomping = [this]
    {
        return std::count_if(guest->children.begin(), guest->children.end(),
                             [](Widget* w)
                             {
                                 auto* figure = dynamic_cast<AnimationWidget*>(w);
                                 return figure != nullptr && figure->script != nullptr &&
                                        figure->script->name == L"lose-all-hearts-animation";
                             });
    };
    while (guest->GetHeartCount() > 0)
        guest->hearts->LoseHeart(false);
    Frame();
    EXPECT_EQ(stomping(), 1);
    Frame();
    EXPECT_EQ(stomping(), 1);
    EXPECT_TRUE(guest->lostAllShown);
}
} // namespace

TEST_F(ResortViewTest, AGuestThatGivesUpAsksForItsWayOutAndTheHeartsItLostAreGone)
{
    level = new PlayResort();
    manager->AddWidget(level);
    static const std::vector<SpawnStep> steps = {
        {L"spawn", L"station"}, {L"lemonade", L"station"}, {L"register", L"station"}};
    Customer* guest = NewGuest(L"tourist", steps);
    level->spawnStation->PlaceNewCustomer(guest);
    Frame();
    ASSERT_NE(guest->GetBubble(), nullptr);
    EXPECT_EQ(guest->GetBubble()->script->name, L"lemonade");
    // With fewer than two hearts the last one hurries (it blinks) until it is lost too.
    while (guest->GetHeartCount() > 0)
        guest->hearts->LoseHeart(false);
    EXPECT_TRUE(guest->gaveUp);
    ASSERT_NE(guest->GetBubble(), nullptr);
    EXPECT_EQ(guest->GetBubble()->script->name, L"register") << "no lemonade for a guest that gave up";
    for (int frame = 0; frame < 200; ++frame)
        Frame();
    // Only the empty places are left in the row: every lost heart has risen and gone.
    EXPECT_EQ(guest->hearts->children.size(), static_cast<std::size_t>(guest->hearts->PlaceholderCount()));
    // During the day it waits at the entrance to be taken to the register.
    EXPECT_EQ(guest->GetStateCode(), StateKind::kIdle);
    ASSERT_NE(guest->GetSpot(), nullptr);
    EXPECT_EQ(&guest->GetSpot()->station, level->spawnStation);
    DrawAndSave("summers-gave-up.png");
}

TEST_F(ResortViewTest, AGuestWithoutHeartsDroppedAtTheRegisterPaysNothingAndLeavesWhole)
{
    profile->tutorials.insert(L"play_tutorial_summers1"); // its drops go to the stand only
    level = new PlayResort();
    manager->AddWidget(level);
    level->SetPaused(L"timer", true); // no guests of the level's own
    Frame();
    const std::size_t before = level->children.size();

    static const std::vector<SpawnStep> steps = {
        {L"spawn", L"station"}, {L"lemonade", L"station"}, {L"register", L"station"}};
    Customer* guest = NewGuest(L"tourist", steps);
    level->spawnStation->PlaceNewCustomer(guest);
    Frame();
    while (guest->GetHeartCount() > 0)
        guest->hearts->LoseHeart(false);
    const float fromX = guest->x, fromY = guest->y - 40;
    manager->MouseDown(static_cast<int>(fromX), static_cast<int>(fromY), 1);
    Frame();
    manager->MouseDrag(420, 250);
    Frame();
    manager->MouseUp(420, 250, 1);
    for (int frame = 0; frame < 400 && !level->customers.empty(); ++frame)
        Frame();
    EXPECT_TRUE(level->customers.empty()) << "it left the level";
    EXPECT_EQ(level->lostCustomers, 1);
    EXPECT_EQ(level->cash, 0);
    EXPECT_EQ(level->tips, 0);
    for (int frame = 0; frame < 300; ++frame)
        Frame();
    // Nothing of it stays behind: no heart row, heart or bubble at the entrance or the register.
    EXPECT_EQ(level->children.size(), before);

    DrawAndSave("summers-penniless-guest-gone.png");
}
