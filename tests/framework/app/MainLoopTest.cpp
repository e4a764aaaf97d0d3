#include "AppTestSupport.h"

TEST_F(AppTest, AStallIsCaughtUpWithAtMostTwentyUpdates)
{
    AddBusyWidget();
    app->mLoopState = 1;
    clock.Advance(500);
    clock.SetSleepAdvances(false); // time stands still from here on
    RunUntil([] { return false; }, 400);
    EXPECT_EQ(app->mUpdateCount, 20);
    EXPECT_LE(app->mTimeOwed, 10.0);
}

TEST_F(AppTest, SixtyHertzWithRetracePacingRunsFiveThirdsUpdatesPerFrame)
{
    AddBusyWidget();
    app->mRefreshRate = 60;
    app->mIsWindowed = false; // full screen: paced by the display's retrace
    app->presentMicros = 16667;
    RunUntil([&] { return app->presents >= 100; });
    EXPECT_EQ(app->presents, 100);
    EXPECT_GE(app->mUpdateCount, 165);
    EXPECT_LE(app->mUpdateCount, 168);
    EXPECT_FALSE(app->mVSyncBroken);
    // Each displayed frame hands the widgets the ticks it covered: one or two.
    double sum = 0;
    for (float t : app->smooth)
    {
        EXPECT_TRUE(t == 1.0f || t == 2.0f) << t;
        sum += t;
    }
    EXPECT_EQ(int(sum), app->mUpdateCount - (app->mLoopState == 2 ? 1 : 0));
}

TEST_F(AppTest, AQuarterMultiplierRunsAQuarterOfRealTime)
{
    AddBusyWidget();
    app->mUpdateMultiplier = 0.25;
    app->mIsWindowed = false; // pacing would apply at 1.0, never at 0.25
    RunUntil([&] { return clock.GetTickCount() >= 4000; });
    EXPECT_GE(app->mUpdateCount, 97);
    EXPECT_LE(app->mUpdateCount, 101);
    EXPECT_EQ(app->mVSyncCheckUpdates, 0);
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
    app->mLoopState = 1;
    app->RunFrame(true);
    EXPECT_TRUE(app->mShutdown);
    EXPECT_FALSE(app->LoopStep(nullptr));
}

TEST_F(AppTest, LoadingProgress)
{
    EXPECT_EQ(app->GetLoadingThreadProgress(), 0.0);
    app->mLoadingThreadStarted = true;
    app->mLoadingStepsTotal = 4;
    app->mLoadingStepsDone = 1;
    EXPECT_DOUBLE_EQ(app->GetLoadingThreadProgress(), 0.25);
    app->mLoadingStepsDone = 9;
    EXPECT_DOUBLE_EQ(app->GetLoadingThreadProgress(), 1.0);
}

TEST_F(AppTest, AFrameHeldBackWhileLoadingIsShownOnceDrawingIsAllowed)
{
    // One change, drawn while the loading thread's pacing still holds the next present back:
    // the frame must reach the screen when the pacing allows, not wait for the next change.
    Widget still;
    still.deleteWhenRemoved = 0;
    app->mWidgetManager->AddWidget(&still);
    app->mLoopState = 1;
    app->mLoadingThreadStarted = true;
    app->mLoadingThreadDone = false;
    app->mNextDrawAllowed = clock.GetTickCount() + 100;
    still.MarkDirty();
    RunUntil([&] { return clock.GetTickCount() >= 500; });
    EXPECT_EQ(app->presents, 1);
    app->mWidgetManager->RemoveWidget(&still);
}
