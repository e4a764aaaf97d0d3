/*
 * Tests the tutorial support of the resort level. A script of tutorial commands is stored with
 * StoreScript and run with StartAnimation. Each wait command holds the script until the level
 * reports the matching player action, and Wait() reads which wait is current. Other commands
 * disable stations, guests and features, refill hearts, and lock the cursor until a later script
 * frees it. The last test checks the cursor picture table and which cursor changes may replace the
 * one that is showing.
 */
#include "game/resort/level/Disaster.h"
#include "tests/game/resort/LevelEventsFixture.h"

#include <gtest/gtest.h>

#include <optional>

namespace
{
using sunny::test::LevelEventsTest;

class TutorialTest : public LevelEventsTest
{
  protected:
    // The result is compared with a bare enumerator, so an empty optional, meaning no wait, fails
    // the check instead of matching it.
    std::optional<PlayResort::TutorialWait> Wait() const { return level->GetTutorialWait(); }
};

TEST_F(TutorialTest, EachWaitHoldsTheScriptUntilThePlayerDoesTheNamedThing)
{
    Customer* tourist = PlaceGuest(L"tourist", Spot(L"arrivals", L"gate"));
    Customer* surfer = PlaceGuest(L"surfer", Spot(L"arrivals", L"gate2"));
    StationSpot* lemonade = Spot(L"lemonade", L"counter");
    StationSpot* till = level->FindStationByName(L"register")->customerSpots.front();
    // The two identical enter-station waits let the test fail the first one and still find the
    // script waiting at the second. Their "fail" field names the level variable that a failed drop
    // sets.
    StoreScript(L"test_tutorial",
                {Command(L"wait-for-drag-customer", {{L"customer", L"tourist"}}),
                 Command(L"wait-for-station-action-queued", {{L"station", L"lemonade"}}),
                 Command(L"wait-for-enter-station",
                         {{L"station", L"register"}, {L"customer", L"tourist"}, {L"fail", L"missed"}}),
                 Command(L"wait-for-enter-station",
                         {{L"station", L"register"}, {L"customer", L"tourist"}, {L"fail", L"missed"}}),
                 Command(L"wait-for-invalid-action"), Command(L"wait-for-disaster-start"),
                 Command(L"wait-for-disaster-end"), Command(L"persist")});
    level->StartAnimation(L"test_tutorial");
    EXPECT_EQ(Wait(), PlayResort::TutorialWait::kDragCustomer);
    level->OnCustomerDragged(*surfer); // not the guest it asks for
    EXPECT_EQ(Wait(), PlayResort::TutorialWait::kDragCustomer);
    level->OnCustomerDragged(*tourist);
    EXPECT_EQ(Wait(), PlayResort::TutorialWait::kActionQueued);
    // The register's spot is not the lemonade station that the step names, so this queued action
    // leaves the wait where it is.
    level->OnActionQueued(till);
    EXPECT_EQ(Wait(), PlayResort::TutorialWait::kActionQueued);
    level->OnActionQueued(lemonade);
    EXPECT_EQ(Wait(), PlayResort::TutorialWait::kEnterStation);
    // While it waits for the tourist at the register, only the register takes the tourist; the
    // surfer goes where it wants.
    EXPECT_EQ(level->GetDropSpots(*tourist), level->FindStationByName(L"register")->customerSpots);
    // The surfer is not the guest named by the step, so it keeps every customer spot of the level
    // as a drop target.
    EXPECT_EQ(level->GetDropSpots(*surfer), level->customerSpots);
    // Dropped nowhere: the step is failed and the script goes on (here to the same step again).
    level->OnCustomerReleased(*surfer);
    EXPECT_EQ(level->FindVariable(L"missed"), nullptr) << "not the guest it asks for";
    // The tourist, released away from any spot, fails the first enter-station step. "missed"
    // becomes "1", and the script moves on to the identical second step.
    level->OnCustomerReleased(*tourist);
    ASSERT_NE(level->FindVariable(L"missed"), nullptr);
    EXPECT_EQ(*level->FindVariable(L"missed"), L"1");
    EXPECT_EQ(Wait(), PlayResort::TutorialWait::kEnterStation);
    // Dropping the tourist on the register meets the second step. That also sets "missed" back to
    // "0", so the variable shows the outcome of the latest attempt.
    level->OnCustomerDropped(*tourist);
    EXPECT_EQ(*level->FindVariable(L"missed"), L"0");
    EXPECT_EQ(Wait(), PlayResort::TutorialWait::kInvalidAction);
    // Switching to the not-applicable cursor is what this wait counts as an invalid action.
    level->SetCursor(PlayResort::kCursorNotApplicable);
    EXPECT_EQ(Wait(), PlayResort::TutorialWait::kDisasterStart);
    // The disaster that starts stops the clock while the tutorial shows it.
    StoreScript(L"test_quiet_disaster", {Command(L"pause", {{L"time", L"5"}})});
    SpawnEntry entry;
    entry.disasterName = L"test_quiet_disaster";
    // Adding the disaster widget starts the disaster. Its script is a single pause, so it can
    // finish within the frames run below.
    level->AddWidget(new Disaster(entry, false));
    EXPECT_EQ(Wait(), PlayResort::TutorialWait::kDisasterEnd);
    // The timer must not be running while the tutorial waits for the disaster to end.
    EXPECT_FALSE(level->IsRunning(L"timer"));
    Frames(10);
    // After ten frames the disaster's pause is over: the wait has moved past kDisasterEnd and the
    // level has no current disaster.
    EXPECT_NE(Wait(), PlayResort::TutorialWait::kDisasterEnd) << "the disaster ended";
    EXPECT_EQ(level->GetCurrentDisaster(), nullptr);
}

// A guest dropped at the register pays there: its wish stays the register (even when a wish
// follows it), so a tutorial step waiting for its next wish keeps waiting.
TEST_F(TutorialTest, ADropAtTheRegisterNeitherMovesTheWishOnNorEndsANextWishStep)
{
    // The route puts the register wish before the lemonade one, so right after spawning the
    // tourist's wish is the register.
    steps.push_back({{L"spawn", L"station"}, {L"register", L"station"}, {L"lemonade", L"station"}});
    auto* tourist = new Customer(GetCustomerDef(*level->resortDef, L"tourist"), L"tourist", steps.back());
    level->AddCustomer(tourist);
    tourist->PlaceAtNextStepOf(Spot(L"arrivals", L"gate"));
    Frame();
    ASSERT_TRUE(tourist->WantsRegister());
    // The step index from before the drop, compared after the drop to show that the wish did not
    // advance.
    const int wish = tourist->StepIndex();
    StoreScript(L"test_next_wish",
                {Command(L"wait-for-next-customer-step", {{L"customer", L"tourist"}}), Command(L"persist")});
    level->StartAnimation(L"test_next_wish");
    // A press, a drag and a release, each followed by frames, take the tourist from the arrivals
    // gate to the register's place.
    manager->MouseDown(60, 560, 1);
    Frame();
    manager->MouseDrag(420, 250);
    Frame();
    manager->MouseUp(420, 250, 1);
    Frames(2);
    ASSERT_NE(tourist->GetSpot(), nullptr);
    ASSERT_EQ(tourist->GetSpot()->station.def.type, L"register");
    EXPECT_EQ(tourist->StepIndex(), wish);
    EXPECT_EQ(Wait(), PlayResort::TutorialWait::kNextCustomerStep);
}

TEST_F(TutorialTest, TheTutorialsCommandsChangeTheLevel)
{
    Customer* tourist = PlaceGuest(L"tourist", Spot(L"arrivals", L"gate"));
    // Losing one heart first gives fill-hearts something to refill. The check is only that the
    // count is back to at least the starting number.
    const int hearts = tourist->GetHeartCount();
    tourist->hearts->LoseHeart(false);
    StoreScript(L"test_commands",
                {Command(L"disable-stations"), Command(L"disable", {{L"customer", L"tourist"}}),
                 Command(L"disable", {{L"feature", L"right-click"}}),
                 Command(L"fill-hearts", {{L"customer", L"tourist"}}),
                 Command(L"set-tutorial-cursor", {{L"type", L"red-mama-heart-cloud"}}), Command(L"persist")});
    level->StartAnimation(L"test_commands");
    // disable-stations adds WIDGETFLAGS_MOUSE to removeFlags on every spot of every station, and
    // disabling the customer does the same for the tourist.
    for (const Station* station : level->stations)
        for (const StationSpot* spot : station->spots)
            EXPECT_EQ(spot->removeFlags, uint32_t{WIDGETFLAGS_MOUSE});
    EXPECT_EQ(tourist->removeFlags, uint32_t{WIDGETFLAGS_MOUSE});
    EXPECT_FALSE(level->IsRunning(L"right-click"));
    EXPECT_GE(tourist->GetHeartCount(), hearts);
    // The requested tutorial cursor becomes cursor 7, the row the table below gives as
    // bigmama_red.
    EXPECT_EQ(level->GetCursor(), 7);
    level->SetCursor(PlayResort::kCursorPointer);
    EXPECT_EQ(level->GetCursor(), 7) << "locked until the tutorial lets it go";

    // The second script undoes the first: the cursor can change again, and the removed mouse flags
    // and the right-click feature come back.
    StoreScript(L"test_release",
                {Command(L"stop-tutorial-cursor"), Command(L"enable-all"), Command(L"persist")});
    level->StartAnimation(L"test_release");
    level->SetCursor(PlayResort::kCursorPointer);
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorPointer);
    for (const Station* station : level->stations)
        for (const StationSpot* spot : station->spots)
            EXPECT_EQ(spot->removeFlags, 0u);
    EXPECT_EQ(tourist->removeFlags, 0u);
    EXPECT_TRUE(level->IsRunning(L"right-click"));
    EXPECT_TRUE(level->IsRunning(L"timer")) << "every paused name resumes";
}

TEST_F(TutorialTest, TheCursorTableAndWhoMayChangeTheCursor)
{
    struct Row
    {
        int n;
        const wchar_t* image;
        int x, y;
    };
    // Rows 0 to 8 are the full table: number, image name and the hot-spot offset that is applied
    // when drawing.
    const Row rows[] = {
        {0, L"not_applicable", -2, -2},  {1, L"custom_pointerDown", -2, -2}, {2, L"custom_pointer_2", -2, -2},
        {3, L"cloud_blue_big", -2, -2},  {4, L"cloud_blue_small", -2, -2},   {5, L"cloud_red_big", -2, -2},
        {6, L"cloud_red_small", -2, -2}, {7, L"bigmama_red", -46, -30},      {8, L"bigmama_blue", -46, -30}};
    for (const Row& row : rows)
    {
        PlayResort::CursorImage picture{};
        ASSERT_TRUE(PlayResort::FindCursorImage(row.n, &picture)) << row.n;
        EXPECT_EQ(std::wstring(picture.image), row.image);
        EXPECT_EQ(picture.offsetX, row.x);
        EXPECT_EQ(picture.offsetY, row.y);
    }
    PlayResort::CursorImage none{};
    // Numbers outside 0 to 8 have no picture, and FindCursorImage reports false for them.
    for (int n : {-1, 9, 10, 11, 12})
        EXPECT_FALSE(PlayResort::FindCursorImage(n, &none)) << n;

    // Without the game's own pictures the system pointer stands in for each number.
    const int system[][2] = {{0, CURSOR_NO},      {1, CURSOR_POINTER}, {4, CURSOR_DRAGGING},
                             {9, CURSOR_POINTER}, {10, CURSOR_HAND},   {11, CURSOR_DRAGGING}};
    // Numbers 9 to 11 have no picture in the table but still map to a system cursor.
    for (const auto& pair : system)
    {
        level->SetCursor(pair[0]);
        EXPECT_EQ(host.cursor, pair[1]) << pair[0];
    }
    // A heart cloud in hand stays until it is dropped; the free pointers give way.
    level->SetCursor(PlayResort::kCursorHeartOverGuest);
    // SetCursorIfFree does not replace the heart cloud. After the plain pointer is set, the same
    // call does switch to the finger.
    level->SetCursorIfFree(PlayResort::kCursorFinger);
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorHeartOverGuest);
    level->SetCursor(PlayResort::kCursorPointer);
    level->SetCursorIfFree(PlayResort::kCursorFinger);
    EXPECT_EQ(level->GetCursor(), PlayResort::kCursorFinger);
    EXPECT_EQ(level->GetCursorWidget(), nullptr) << "no picture without the application's custom cursors";
}
} // namespace
