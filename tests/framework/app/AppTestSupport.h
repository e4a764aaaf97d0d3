#pragma once
// A test application on a manual clock: no window and no device, presents counted, and a widget
// that marks the tree dirty on every update when asked.
#include "framework/app/QuibAppBase.h"
#include "platform/system/Clock.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <vector>

class TestApp : public QuibAppBase
{
  public:
    void PresentFrame() override
    {
        ++presents;
        if (clock != nullptr && presentMicros > 0)
            clock->AdvanceMicros(presentMicros);
    }
    void UpdateSmooth(float ticks) override
    {
        smooth.push_back(ticks);
        QuibAppBase::UpdateSmooth(ticks);
    }

    platform::ManualClock* clock = nullptr;
    int64_t presentMicros = 0;
    int presents = 0;
    std::vector<float> smooth;
};

// Marks the tree dirty on every update.
class BusyWidget : public Widget
{
  public:
    void Update() override { MarkDirty(); }
};

class AppTest : public testing::Test
{
  protected:
    void SetUp() override
    {
        platform::SetClock(&clock);
        app = std::make_unique<TestApp>();
        app->clock = &clock;
        app->mMainThreadId = std::this_thread::get_id();
        app->ResetTimeOwed();
    }
    void TearDown() override
    {
        if (busy != nullptr && busy->parent != nullptr)
            busy->parent->RemoveWidget(busy);
        delete busy;
        app.reset();
        platform::SetClock(nullptr);
    }
    void AddBusyWidget()
    {
        busy = new BusyWidget();
        busy->deleteWhenRemoved = 0;
        app->mWidgetManager->AddWidget(busy);
    }
    // Runs loop passes until the predicate holds (at most limit passes).
    template <typename F> void RunUntil(F done, int limit = 100000)
    {
        for (int i = 0; i < limit && !done(); ++i)
            app->LoopStep(nullptr);
    }

    platform::ManualClock clock{0};
    std::unique_ptr<TestApp> app;
    BusyWidget* busy = nullptr;
};
