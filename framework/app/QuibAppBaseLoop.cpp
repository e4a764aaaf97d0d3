// The run operation, the main loop with its fixed update steps, catch-up and pacing, drawing and
// presenting, and the deferred deletes.
#include "framework/app/QuibAppBase.h"

#include "audio/MusicInterface.h"
#include "audio/SoundManager.h"
#include "framework/core/StringHelpers.h"
#include "graphics/D3DInterface.h"
#include "platform/system/Clock.h"
#include "platform/system/CrashSignals.h"
#include "platform/system/HeapReserve.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

// Clears the debt of update time and restarts its measurement from now. Callers use it after
// something that blocks, such as a message box, a screenshot or starting the profiler, so the
// blocked time is not caught up afterwards as a burst of updates.
void QuibAppBase::ResetTimeOwed()
{
    mTiming.timeOwed = 0.0;
    mTiming.lastOwedSample = platform::GetTickCount();
    mTiming.haveOwedSample = true;
}

// Adds the milliseconds since the last sample to the debt, capped at 200 ms; for example, 190 owed
// plus 30 elapsed gives 200. The unsigned subtraction stays correct across a tick-count wrap. When
// no sample exists yet, only the sample is taken and nothing is owed.
void QuibAppBase::AccumulateTimeOwed(uint32_t now)
{
    if (mTiming.haveOwedSample)
        mTiming.timeOwed = std::min(mTiming.timeOwed + double(now - mTiming.lastOwedSample), 200.0);
    mTiming.lastOwedSample = now;
    mTiming.haveOwedSample = true;
}

// Starts the loading thread once if one is wanted, shows the window and loops until shutdown. It
// then joins the thread, runs the last queued tasks, prints the run statistics, hands the last
// presented frame to the run driver and saves the settings.
void QuibAppBase::Run()
{
    if (mShutdown)
        return;
    if (mLoading.useThread && !mLoading.threadStarted)
    {
        // Set before the thread exists, so RunFrame already yields time to loading on the first
        // pass. UpdateTick clears it once the loading is handled.
        mLoading.mainThreadRaised = true;
        mLoading.threadStarted = true;
        // The reserve is taken on the main thread; the new thread touches and releases it before
        // loading.
        mLoading.heapReserve = platform::HeapReserve(platform::StartupHeapReserveBytes());
        mLoading.thread = std::thread(
            [this]
            {
                platform::EnableCrashStackForThread();
                mLoading.heapReserve.TouchAndRelease();
                LoadingThreadProc();
                DebugOutput(FormatString("Resource Loading Time: %d\r\n",
                                         int(platform::GetTickCount() - mTimeLoaded)));
                // Set last, after the timing line, so UpdateTick's check of it sees a finished
                // thread.
                mLoading.threadDone = true;
            });
    }
    if (mMainWindow)
    {
        mMainWindow->Show();
        mMainWindow->Raise();
    }
    const uint32_t start = platform::GetTickCount();
    mRunning = true;
    mRunStartTime = mLastInputTime = mLastTimerTime = start;
    // The first AccumulateTimeOwed of the run only takes a sample, so time spent before the loop
    // is never owed.
    mTiming.haveOwedSample = false;

    MainLoop();

    // Widgets queued for deletion in the last pass are deleted while mRunning still holds.
    ProcessDeferredDeletes();
    mRunning = false;
    if (mLoading.thread.joinable())
        mLoading.thread.join();
    // What the loading thread handed over last (an error it met) still happens.
    RunMainThreadTasks();

    const uint32_t elapsed = platform::GetTickCount() - start;
    std::string stats;
    stats += FormatString("Seconds       = %g\r\n", double(elapsed) / 1000.0);
    stats += FormatString("Sleep Count   = %d\r\n", mSleepCount);
    stats += FormatString("Update Count  = %d\r\n", mUpdateCount);
    stats += FormatString("Draw Count    = %d\r\n", mDrawCount);
    stats += FormatString("Draw Time     = %d\r\n", mDrawTime);
    stats += FormatString("Screen Blt    = %d\r\n", mPresentTime);
    // Guards against division by zero when nothing was drawn or timed; for example, 600 draws over
    // 10000 ms gives 60.
    if (mDrawTime + mPresentTime > 0)
        stats += FormatString("Avg FPS       = %d\r\n", mDrawCount * 1000 / (mDrawTime + mPresentTime));
    DebugOutput(stats);

    if (mD3D != nullptr && mD3D->GetDevice() != nullptr)
    {
        platform::Device* device = mD3D->GetDevice();
        // The run driver gets the last presented frame and its size.
        mRunDriver.AtExit(device->PresentedFrame(), device->PresentedWidth(), device->PresentedHeight());
    }
    OnMainLoopDone();
    SaveSettings();
}

void QuibAppBase::MainLoop()
{
    while (!mShutdown)
    {
        // Cleared on every pass, so a request to leave a nested loop does not also end this one;
        // only mShutdown ends it.
        mLeaveLoop = false;
        LoopUntilUpdated();
    }
}

// Repeats LoopStep until a step changes mUpdateCount (returns true) or mLeaveLoop stops it
// (returns false). Input-only steps and draw steps keep it looping.
bool QuibAppBase::LoopUntilUpdated()
{
    for (;;)
    {
        bool updated = false;
        if (!LoopStep(&updated))
            return false;
        if (updated)
            return true;
    }
}

// Runs one step of the frame state machine: FrameDone becomes HandleInput, HandleInput polls and
// delivers input, and the later states depend on mStepMode. Run uses RunFrame, Held only lets the
// driver hold, and any other mode does a single update and draw and then becomes Held.
bool QuibAppBase::LoopStep(bool* updated)
{
    if (updated != nullptr)
        *updated = false;
    if (mLeaveLoop)
        return false;
    if (mLoopState == LoopState::FrameDone)
        mLoopState = LoopState::HandleInput;
    RunMainThreadTasks();
    // The depth counts nested loop steps. SafeDeleteWidget tags each queued widget with it, and
    // ProcessDeferredDeletes deletes only entries at the current depth or deeper. A widget queued
    // by an outer step therefore survives the inner steps that run while the outer one is still
    // using it.
    ++mLoopDepth;
    if (mLoopState == LoopState::HandleInput)
    {
        std::vector<platform::InputRecord> records;
        if (mMainWindow)
            mMainWindow->PollEvents(records);
        TakeScriptInput(records);
        const uint32_t now = platform::GetTickCount();
        // The crash information text is refreshed at most once a second.
        if (now - mCrashInfoTime >= 1000)
            PublishCrashInfo();
        // A timer message is added once a frame time has passed since mLastTimerTime.
        if (now - mLastTimerTime >= uint32_t(mTiming.frameTime))
            records.push_back({platform::WINDOW_MAIN, platform::WM_TIMER, 100, 0});
        for (const platform::InputRecord& record : records)
        {
            // Stops delivering records once a handler has started the shutdown.
            if (mShutdown)
                break;
            MainWindowProc(record);
        }
        // The input state repeats while ProcessQueuedInput reports true; otherwise the next step
        // updates.
        mLoopState = ProcessQueuedInput() ? LoopState::HandleInput : LoopState::Update;
        --mLoopDepth;
        // A handled-input step reports no update, so LoopUntilUpdated keeps going.
        return true;
    }
    if (mStepMode == StepMode::Run)
    {
        // A deterministic run: each pass of the loop's frame step is one update step of time.
        if (mLoopState == LoopState::Update)
            mRunDriver.AdvanceClock(uint32_t(mTiming.frameTime));
        const int32_t before = mUpdateCount;
        RunFrame(true);
        // Reports an update only when RunFrame actually ran UpdateTick.
        if (updated != nullptr)
            *updated = mUpdateCount != before;
    }
    else if (mStepMode == StepMode::Held)
    {
        // Nothing is updated or drawn; the next step handles input again.
        mRunDriver.HoldStep(uint32_t(mTiming.frameTime));
        mLoopState = LoopState::FrameDone;
    }
    else
    {
        // Switches to Held first, so exactly one update and one draw happen per request.
        mStepMode = StepMode::Held;
        const int32_t before = mUpdateCount;
        UpdateTick();
        UpdateSmooth(1.0f);
        mTiming.ticksSinceSmooth = 0;
        DrawFrame();
        if (updated != nullptr)
            *updated = mUpdateCount != before;
    }
    --mLoopDepth;
    return true;
}

// Appends the records the run driver supplies for the current update count. Only those appended
// records that are mouse messages (from WM_MOUSEMOVE to WM_MBUTTONUP) get their point mapped
// through MapToWindow; records polled from the window are left untouched.
void QuibAppBase::TakeScriptInput(std::vector<platform::InputRecord>& records)
{
    const size_t first = records.size();
    mRunDriver.TakeInput(uint32_t(mUpdateCount), records);
    for (size_t i = first; i < records.size(); ++i)
    {
        platform::InputRecord& record = records[i];
        if (record.message < platform::WM_MOUSEMOVE || record.message > platform::WM_MBUTTONUP)
            continue;
        int x = platform::PointParamX(record.lParam), y = platform::PointParamY(record.lParam);
        mWidgetManager->MapToWindow(x, y);
        record.lParam = platform::MakePointParam(x, y);
    }
}

// Advances the frame state machine by one pass: update, catch-up, or draw and sleep. It returns
// false only when it needed to sleep and allowSleep forbade it.
bool QuibAppBase::RunFrame(bool allowSleep)
{
    // The exchange reads and clears the flag in one step, so a request made from another thread is
    // acted on exactly once.
    if (mShutdownRequested.exchange(false))
        Shutdown();

    // Pacing follows the display refresh when the last frame was drawn, vsync has not been found
    // broken, the app is full screen or waiting for vsync, and the speed is normal. Otherwise the
    // measured time owed decides.
    const bool retracePacing = !mFrameNotDrawn && !mTiming.vsyncBroken &&
                               (!mWindow.isWindowed || mWaitForVSync) && mTiming.updateMultiplier == 1.0;
    // A multiplier of zero, below zero or NaN pauses the game; only the deferred deletes run.
    if (!(mTiming.updateMultiplier > 0.0))
    {
        ProcessDeferredDeletes();
        return true;
    }
    // For example, at 60 Hz and a multiplier of 1, displayFrame is 16.67 ms, and at a multiplier
    // of 0.25 it is 66.67 ms. With a frame time of 10, updatesPerFrame is 1000 / 600 = 1.667.
    const double displayFrame = 1000.0 / (double(mTiming.refreshRate) * mTiming.updateMultiplier);
    const double updatesPerFrame = 1000.0 / (double(mTiming.frameTime) * double(mTiming.refreshRate));

    const uint32_t now = platform::GetTickCount();
    uint32_t slept = 0;
    // Under retrace pacing, the debt grows only in DrawFrame, after each present.
    if (!retracePacing)
        AccumulateTimeOwed(now);

    bool drawPass = mLoopState == LoopState::HandleInput || mLoopState == LoopState::FrameDone;
    if (mLoopState == LoopState::Update)
    {
        ++mTiming.updatePasses;
        // After ceil(10 × multiplier) update passes without a draw (10 at normal speed, 3 at
        // 0.25), a draw is forced, but only once loading is handled.
        if (mTiming.updatePasses >= int32_t(std::ceil(10.0 * mTiming.updateMultiplier)) &&
            mLoading.doneHandled)
            drawPass = true;
        else
        {
            bool updateNow = false;
            double threshold = displayFrame;
            // Under retrace pacing, the first update after a draw runs at once. Later ones need
            // three quarters of a display frame owed: 16.67 × 0.75 truncates to 12 ms.
            if (retracePacing)
            {
                if (!mUpdatedSinceDraw)
                    updateNow = true;
                else
                    threshold = double(int32_t(displayFrame * 0.75));
            }
            if (!updateNow && threshold > mTiming.timeOwed)
                drawPass = true;
            else
            {
                if (mTiming.updateMultiplier == 1.0)
                {
                    // After about a second's worth of updates (100 at a frame time of 10), the
                    // code checks the wall time since the last check. If no more than 800 ms
                    // passed, updates are running too fast for the refresh, and three such checks
                    // in a row mark vsync as broken, which turns off retrace pacing.
                    if (++mTiming.vsyncCheckUpdates >= (mTiming.frameTime + 999) / mTiming.frameTime)
                    {
                        if (now - mTiming.vsyncCheckTime <= 800)
                        {
                            if (++mTiming.vsyncCheckStrikes >= 3)
                                mTiming.vsyncBroken = true;
                        }
                        else
                            mTiming.vsyncCheckStrikes = 0;
                        mTiming.vsyncCheckTime = now;
                        mTiming.vsyncCheckUpdates = 0;
                    }
                }
                // UpdateTick is false only when idle; the state then stays at Update.
                if (UpdateTick())
                    mLoopState = LoopState::CatchUp;
                mUpdatedSinceDraw = true;
            }
        }
    }
    else if (mLoopState == LoopState::CatchUp)
    {
        // Runs the extra updates that one displayed frame covers. With 1.667 updates per frame,
        // the fraction grows by 0.667 per frame, so the second frame reaches 1.333, runs one extra
        // update and keeps 0.333.
        mLoopState = LoopState::FrameDone;
        drawPass = true;
        mTiming.updateFraction += updatesPerFrame - 1.0;
        // Deleting between ticks means a widget removed in one update is gone before the next one
        // runs.
        ProcessDeferredDeletes();
        while (mTiming.updateFraction >= 1.0)
        {
            ++mTiming.updatePasses;
            // When idle, the loop stops and keeps the fraction for later.
            if (!UpdateTick())
                break;
            ProcessDeferredDeletes();
            mTiming.updateFraction -= 1.0;
        }
        // The widgets' smooth motion advances by the ticks this displayed frame covers.
        UpdateSmooth(float(mTiming.ticksSinceSmooth));
        mTiming.ticksSinceSmooth = 0;
        ProcessDeferredDeletes();
        // One display frame of debt is paid. Under retrace pacing, 0.2 ms more is taken and the
        // debt is kept at zero or above.
        mTiming.timeOwed -= displayFrame;
        if (retracePacing)
            mTiming.timeOwed = std::max(mTiming.timeOwed - 0.2, 0.0);
    }

    if (drawPass)
    {
        mLoopState = LoopState::FrameDone;
        mTiming.updatePasses = 0;
        // A frame is drawn only if an update happened since the last draw. Otherwise the pass
        // sleeps off the rest of the display frame: 16.67 owed-free minus 5 owed gives an 11 ms
        // wait.
        if (mUpdatedSinceDraw)
        {
            DrawFrame();
            // The presented frame is made into pixels only for a frame to be written.
            if (mRunDriver.FrameDue() && mD3D != nullptr && mD3D->GetDevice() != nullptr)
            {
                platform::Device* device = mD3D->GetDevice();
                mRunDriver.AfterDraw(device->PresentedFrame(), device->PresentedWidth(),
                                     device->PresentedHeight());
            }
        }
        else
        {
            const int32_t wait = int32_t(displayFrame - mTiming.timeOwed);
            if (wait > 0)
            {
                // Returns before sleeping; the state is already FrameDone.
                if (!allowSleep)
                    return false;
                ++mSleepCount;
                platform::Sleep(uint32_t(wait));
                slept = uint32_t(wait);
            }
        }
    }

    // While loading, the main thread gives the loading thread about twice the time it worked.
    if (mLoading.mainThreadRaised)
    {
        // Work time is the time elapsed since the pass began, less the time it slept. For example,
        // 20 ms elapsed with 8 slept gives 12 worked, and the wait is 24 - 8 = 16 ms, capped at
        // 250.
        const int32_t worked = int32_t(platform::GetTickCount() - slept - now);
        const int32_t wait = std::min(worked * 2 - int32_t(slept), 250);
        if (wait > 0)
        {
            if (!allowSleep)
                return false;
            platform::Sleep(uint32_t(wait));
        }
    }
    ProcessDeferredDeletes();
    return true;
}

// Runs one game update; it returns false only when idle. Before updating, it notices the end of
// loading once and calls OnLoadingDone on the main thread.
bool QuibAppBase::UpdateTick()
{
    if (mIdle)
        return false;
    if (mLoading.threadStarted && !mLoading.doneHandled)
    {
        // A deterministic run waits for the loading work at the first update.
        if (mRunDriver.GetManualClock() != nullptr && mLoading.thread.joinable())
            mLoading.thread.join();
        if (mLoading.threadDone)
        {
            mLoading.doneHandled = true;
            mLoading.mainThreadRaised = false;
            OnLoadingDone();
        }
    }
    // A deterministic run lets a screen's loader finish before the next update, so the screens
    // that follow it come at the same tick in every run.
    if (mRunDriver.GetManualClock() != nullptr)
        while (mLoaderRunning)
            platform::Sleep(1);
    UpdateOnce();
    // Counts the ticks that the next UpdateSmooth must cover; the run driver then sees the new
    // update count.
    ++mTiming.ticksSinceSmooth;
    mRunDriver.AfterUpdate(uint32_t(mUpdateCount));
    return true;
}

void QuibAppBase::UpdateOnce()
{
    // mDirtyUpdates counts the updates whose widget frame reported true. Widgets are skipped while
    // minimised, but sound and music still update.
    ++mUpdateCount;
    if (!mMinimized && mWidgetManager->UpdateFrame())
        ++mDirtyUpdates;
    if (mSoundManager != nullptr)
        mSoundManager->Update();
    if (mMusicInterface != nullptr)
        mMusicInterface->Update();
}

void QuibAppBase::UpdateSmooth(float ticks)
{
    // Smooth motion is skipped while minimised.
    if (!mMinimized)
        mWidgetManager->UpdateFrameF(ticks);
}

void QuibAppBase::OnLoadingDone()
{
    // The draw scratch buffers are freed once loading is done.
    if (mD3D != nullptr)
        mD3D->FreeDrawScratchBuffers();
}

// Draws and presents one frame, returning true only when a frame reached the screen. Pacing during
// loading can hold a drawn frame back; mForceRedraw then makes the next pass count as drawn.
bool QuibAppBase::DrawFrame()
{
    // With a lost device, only PresentFrame runs, and it tries to restore the device.
    if (mDeviceLost)
    {
        PresentFrame();
        mFrameNotDrawn = true;
        mUpdatedSinceDraw = false;
        return false;
    }
    PrepareOverlay();
    const uint32_t start = platform::GetTickCount();
    // If nothing was presented for a second or more, the whole screen is redrawn.
    if (start - mTiming.lastPresentTime >= 1000)
        mWidgetManager->MarkAllDirty();
    // While mDrawing is set, PresentFrame does nothing, so a present requested from inside the
    // drawing is ignored.
    mDrawing = true;
    const bool drew = mWidgetManager->DrawScreen() || mForceRedraw;
    mDrawing = false;
    // The signed cast compares tick values across a wrap: a start earlier than nextDrawAllowed
    // gives a negative difference.
    if (!drew || int32_t(start - mTiming.nextDrawAllowed) < 0)
    {
        // A frame drawn but held back by the pacing is presented at the next allowed pass.
        if (drew)
            mForceRedraw = true;
        mFrameNotDrawn = true;
        mUpdatedSinceDraw = false;
        return false;
    }
    ++mDrawCount;
    mFrameNotDrawn = false;
    // Draw time excludes the overlay and the present.
    const uint32_t drawTime = platform::GetTickCount() - start;
    mDrawTime += int32_t(drawTime);
    DrawOverlay();

    mTiming.lastPresentTime = platform::GetTickCount();
    PresentFrame();
    const uint32_t after = platform::GetTickCount();
    // The debt is sampled after the present, so presenting time is owed too.
    AccumulateTimeOwed(after);
    mPresentTime = int32_t(after - mTiming.lastPresentTime);

    if (mLoading.threadStarted && !mLoading.threadDone)
    {
        // While loading, each draw pushes the next allowed draw back by max(draw + present, 15) +
        // 35 ms. For example, 5 + 3 gives 15 + 35 = 50 ms, at most about 20 frames a second. If
        // that time is already past, it resets to now so no backlog builds.
        mTiming.nextDrawAllowed += std::max<uint32_t>(drawTime + uint32_t(mPresentTime), 15) + 35;
        if (int32_t(mTiming.nextDrawAllowed - after) < 0)
            mTiming.nextDrawAllowed = after;
    }
    else
        mTiming.nextDrawAllowed = after;
    mUpdatedSinceDraw = false;
    mForceRedraw = false;
    return true;
}

// Nothing is presented during drawing, shutdown or idle. A failed Redraw marks the device lost,
// and recovery is tried when not minimised and either active, or windowed and more than a second
// after the last try.
void QuibAppBase::PresentFrame()
{
    if (mDrawing || mShutdown || mIdle)
        return;
    if (mD3D != nullptr)
    {
        if (mD3D->Redraw())
            mDeviceLost = false;
        else
        {
            mDeviceLost = true;
            const uint32_t now = platform::GetTickCount();
            if (!mMinimized && (mActive || (mWindow.isWindowed && now - mLastDeviceRetry > 1000)))
            {
                mLastDeviceRetry = now;
                mWidgetManager->screenImage = nullptr;
                // A window that no longer fits the desktop moves to full screen. If full screen
                // failed before, the app gives up.
                if (mWindow.windowed && !WindowFitsScreen())
                {
                    // The desktop shrank below the window: full screen is what remains.
                    if (mWindow.fullscreenFailed)
                    {
                        Popup("Please set your desktop color depth to 16 bit.");
                        Shutdown();
                    }
                    else
                    {
                        mWindow.windowedImpossible = true;
                        SwitchScreenMode(false, false);
                    }
                }
                else
                {
                    // The device is torn down and rebuilt; a successful rebuild restarts
                    // mRunStartTime.
                    mD3D->Cleanup();
                    if (SetUpDevice())
                        mRunStartTime = now;
                }
            }
        }
    }
    // Counted even when the device is lost.
    ++mPresentCount;
}

// The window fits only when it is strictly smaller than the screen in both dimensions, so 800×600
// on an 800×600 screen does not fit. Having no window or running headless always counts as
// fitting.
bool QuibAppBase::WindowFitsScreen()
{
    if (!mMainWindow || mMainWindow->IsHeadless())
        return true;
    const platform::DisplayInfo display = platform::GetDisplayInfo();
    return mWindow.width < display.screen.width && mWindow.height < display.screen.height;
}

// On the main thread the task runs at once. From any other thread it is queued under the lock and
// runs at the next RunMainThreadTasks, which happens on each loop step and once more at the end of
// Run.
void QuibAppBase::RunOnMainThread(std::function<void()> task)
{
    if (IsMainThread())
    {
        task();
        return;
    }
    std::lock_guard<std::mutex> lock(mMainThreadTasksLock);
    mMainThreadTasks.push_back(std::move(task));
}

void QuibAppBase::RunMainThreadTasks()
{
    std::vector<std::function<void()>> tasks;
    {
        std::lock_guard<std::mutex> lock(mMainThreadTasksLock);
        // The queue is swapped out under the lock and the tasks run outside it, so other threads
        // are not blocked. Tasks queued meanwhile wait for the next call.
        tasks.swap(mMainThreadTasks);
    }
    for (std::function<void()>& task : tasks)
        task();
}

bool QuibAppBase::IsMainThread() const
{
    // Before a main thread id is recorded, every thread counts as the main thread.
    return mMainThreadId == std::thread::id() || std::this_thread::get_id() == mMainThreadId;
}

// A null widget or one already queued is ignored; each entry records the loop depth at which it
// was queued.
void QuibAppBase::SafeDeleteWidget(Widget* widget)
{
    if (widget == nullptr)
        return;
    for (const auto& entry : mDeferredDeletes)
        if (entry.second == widget)
            return;
    mDeferredDeletes.emplace_back(mLoopDepth, widget);
}

void QuibAppBase::ProcessDeferredDeletes()
{
    // A deleted widget may hand over more widgets: search again after every delete.
    for (;;)
    {
        auto it =
            std::find_if(mDeferredDeletes.begin(), mDeferredDeletes.end(),
                         [this](const std::pair<int32_t, Widget*>& e) { return e.first >= mLoopDepth; });
        if (it == mDeferredDeletes.end())
            return;
        Widget* widget = it->second;
        // The entry is erased before the delete, so a destructor that queues more widgets does not
        // disturb a held iterator.
        mDeferredDeletes.erase(it);
        delete widget;
    }
}

double QuibAppBase::GetLoadingThreadProgress()
{
    // Progress is 1 once loading is handled, 0 before the thread starts or when no steps are
    // known, and otherwise the done share capped at 1 (30 of 120 gives 0.25).
    if (mLoading.doneHandled)
        return 1.0;
    if (!mLoading.threadStarted || mLoading.stepsTotal == 0)
        return 0.0;
    return std::min(1.0, double(mLoading.stepsDone) / double(mLoading.stepsTotal));
}
