#include "AppTestSupport.h"

TEST_F(AppTest, AStallIsCaughtUpWithAtMostTwentyUpdates)
{
    AddBusyWidget();
    app->mLoopState = QuibAppBase::LoopState::Update;
    clock.Advance(500);
    clock.SetSleepAdvances(false); // time stands still from here on
    RunUntil([] { return false; }, 400);
    EXPECT_EQ(app->mUpdateCount, 20);
    EXPECT_LE(app->mTiming.timeOwed, 10.0);
}

TEST_F(AppTest, SixtyHertzWithRetracePacingRunsFiveThirdsUpdatesPerFrame)
{
    AddBusyWidget();
    app->mTiming.refreshRate = 60;
    app->mWindow.isWindowed = false; // full screen: paced by the display's retrace
    app->presentMicros = 16667;
    RunUntil([&] { return app->presents >= 100; });
    EXPECT_EQ(app->presents, 100);
    EXPECT_GE(app->mUpdateCount, 165);
    EXPECT_LE(app->mUpdateCount, 168);
    EXPECT_FALSE(app->mTiming.vsyncBroken);
    // Each displayed frame hands the widgets the ticks it covered: one or two.
    double sum = 0;
    for (float t : app->smooth)
    {
        EXPECT_TRUE(t == 1.0f || t == 2.0f) << t;
        sum += t;
    }
    EXPECT_EQ(int(sum), app->mUpdateCount - (app->mLoopState == QuibAppBase::LoopState::CatchUp ? 1 : 0));
}

// Presents that take a millisecond instead of waiting for the display's retrace must not let a
// full-screen game run flat out (about 17 times real time at 60 Hz): after three checks that found
// a hundred updates in 800 ms or less, the loop paces itself by the clock again.
TEST_F(AppTest, PresentsThatDoNotWaitForTheRetraceFallBackToTheClock)
{
    AddBusyWidget();
    app->mTiming.refreshRate = 60;
    app->mWindow.isWindowed = false;
    app->presentMicros = 1000;
    RunUntil([&] { return clock.GetTickCount() >= 5000; });
    EXPECT_TRUE(app->mTiming.vsyncBroken);
    // Three hundred updates go by fast before the fall-back; from then on, one every 10 ms.
    EXPECT_LE(app->mUpdateCount, 300 + 500);
    EXPECT_GE(app->mUpdateCount, 500);
}

TEST_F(AppTest, AQuarterMultiplierRunsAQuarterOfRealTime)
{
    AddBusyWidget();
    app->mTiming.updateMultiplier = 0.25;
    app->mWindow.isWindowed = false; // pacing would apply at 1.0, never at 0.25
    RunUntil([&] { return clock.GetTickCount() >= 4000; });
    EXPECT_GE(app->mUpdateCount, 97);
    EXPECT_LE(app->mUpdateCount, 101);
    EXPECT_EQ(app->mTiming.vsyncCheckUpdates, 0);
}

namespace
{
// Counts its updates and smooth steps, marking the tree dirty on each update.
struct CountingWidget : Widget
{
    void Update() override
    {
        ++updates;
        MarkDirty();
    }
    void UpdateF(float) override { ++smoothSteps; }
    int updates = 0, smoothSteps = 0;
};
} // namespace

TEST_F(AppTest, AMinimisedGameKeepsTimeButItsWidgetsStandStill)
{
    CountingWidget counting;
    counting.deleteWhenRemoved = 0;
    app->mWidgetManager->AddWidget(&counting);
    app->mMinimized = true;
    RunUntil([&] { return clock.GetTickCount() >= 500; });
    EXPECT_GE(app->mUpdateCount, 45);
    EXPECT_EQ(counting.updates, 0);
    EXPECT_EQ(counting.smoothSteps, 0);
    app->mMinimized = false;
    const int before = app->mUpdateCount;
    RunUntil([&] { return clock.GetTickCount() >= 1000; });
    EXPECT_EQ(counting.updates, app->mUpdateCount - before);
    EXPECT_GT(counting.smoothSteps, 0);
    app->mWidgetManager->RemoveWidget(&counting);
}

TEST_F(AppTest, NothingDirtyDrawsNothingAndSleeps)
{
    RunUntil([&] { return clock.GetTickCount() >= 900; });
    EXPECT_EQ(app->presents, 0);
    EXPECT_GT(app->mSleepCount, 0);
    EXPECT_GE(app->mUpdateCount, 85);
    // After a second without a present the whole tree is drawn again.
    RunUntil([&] { return clock.GetTickCount() >= 1100; });
    EXPECT_EQ(app->presents, 1);
}

TEST_F(AppTest, EveryTickIsOneUpdateAtOneHundredHertz)
{
    AddBusyWidget();
    RunUntil([&] { return app->mUpdateCount >= 50; });
    for (float t : app->smooth)
        EXPECT_EQ(t, 1.0f);
    EXPECT_GE(app->presents, 49);
}

namespace
{
struct Tracked : Widget
{
    explicit Tracked(bool* deleted) : deleted(deleted) {}
    ~Tracked() override { *deleted = true; }
    bool* deleted;
};

// On its first update it hands A to the deferred deletes and runs a nested loop, in whose update it
// hands over B.
struct NestingWidget : Widget
{
    void Update() override
    {
        MarkDirty();
        if (calls++ == 0)
        {
            gQuibApp->SafeDeleteWidget(a);
            gQuibApp->LoopUntilUpdated();
            bAfterNested = bDeleted;
            aAfterNested = aDeleted;
        }
        else if (calls == 2)
            gQuibApp->SafeDeleteWidget(b);
    }
    int calls = 0;
    bool aDeleted = false, bDeleted = false;
    bool aAfterNested = false, bAfterNested = false;
    Tracked* a = new Tracked(&aDeleted);
    Tracked* b = new Tracked(&bDeleted);
};
} // namespace

TEST_F(AppTest, DeferredDeletesWaitForTheLoopThatQueuedThem)
{
    auto* nesting = new NestingWidget();
    nesting->deleteWhenRemoved = 0;
    app->mWidgetManager->AddWidget(nesting);
    RunUntil([&] { return nesting->calls >= 3; });
    EXPECT_TRUE(nesting->bAfterNested);  // the nested loop's widget went with the nested frame
    EXPECT_FALSE(nesting->aAfterNested); // the outer loop's widget outlived the nested loop
    EXPECT_TRUE(nesting->aDeleted);      // and went with the outer frame
    app->mWidgetManager->RemoveWidget(nesting);
    delete nesting;
}

TEST_F(AppTest, ShutdownFromAnotherThreadActsAtTheNextFrame)
{
    std::thread([&] { app->Shutdown(); }).join();
    EXPECT_FALSE(app->mShutdown);
    EXPECT_TRUE(app->mShutdownRequested);
    app->mLoopState = QuibAppBase::LoopState::Update;
    app->RunFrame(true);
    EXPECT_TRUE(app->mShutdown);
    EXPECT_FALSE(app->LoopStep(nullptr));
}

TEST_F(AppTest, LoadingProgress)
{
    EXPECT_EQ(app->GetLoadingThreadProgress(), 0.0);
    app->mLoading.threadStarted = true;
    app->mLoading.stepsTotal = 4;
    app->mLoading.stepsDone = 1;
    EXPECT_DOUBLE_EQ(app->GetLoadingThreadProgress(), 0.25);
    app->mLoading.stepsDone = 9;
    EXPECT_DOUBLE_EQ(app->GetLoadingThreadProgress(), 1.0);
}

TEST_F(AppTest, AFrameHeldBackWhileLoadingIsShownOnceDrawingIsAllowed)
{
    // One change, drawn while the loading thread's pacing still holds the next present back:
    // the frame must reach the screen when the pacing allows, not wait for the next change.
    Widget still;
    still.deleteWhenRemoved = 0;
    app->mWidgetManager->AddWidget(&still);
    app->mLoopState = QuibAppBase::LoopState::Update;
    app->mLoading.threadStarted = true;
    app->mLoading.threadDone = false;
    app->mTiming.nextDrawAllowed = clock.GetTickCount() + 100;
    still.MarkDirty();
    RunUntil([&] { return clock.GetTickCount() >= 500; });
    EXPECT_EQ(app->presents, 1);
    app->mWidgetManager->RemoveWidget(&still);
}

// An application that installed the manual clock because the environment asked for it takes it
// away when it goes, so a later one made without the request reads the real time; a clock that
// someone else installed stays.
TEST(AppClock, TheManualClockAnApplicationAskedForEndsWithIt)
{
    const auto onManualClock = []
    { return dynamic_cast<platform::ManualClock*>(&platform::GetClock()) != nullptr; };
    setenv("SUNNY_MANUAL_CLOCK", "1", 1);
    {
        TestApp app;
        EXPECT_TRUE(onManualClock());
    }
    unsetenv("SUNNY_MANUAL_CLOCK");
    EXPECT_FALSE(onManualClock());
    {
        TestApp app;
        EXPECT_FALSE(onManualClock());
    }

    platform::ManualClock installed;
    platform::SetClock(&installed);
    {
        TestApp app;
    }
    EXPECT_EQ(&platform::GetClock(), static_cast<platform::Clock*>(&installed));
    platform::SetClock(nullptr);
}
