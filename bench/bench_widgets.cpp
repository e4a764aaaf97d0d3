// Widget tree traversal costs: one update tick and one hit test over a tree of many widgets.
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetHost.h"
#include "ui/widgets/WidgetManager.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace
{
// Widgets handed to SafeDeleteWidget are collected and deleted only when the host is destroyed,
// which happens after the manager's inner scope has closed.
class BenchHost : public WidgetHost
{
  public:
    ~BenchHost() override
    {
        for (Widget* w : pending)
            delete w;
    }
    void SafeDeleteWidget(Widget* widget) override { pending.push_back(widget); }
    std::vector<Widget*> pending;
};

// Each Update does a little real work, one increment, so the tick measures traversal and dispatch
// rather than an empty call.
class Counter : public Widget
{
  public:
    void Update() override { ++ticks; }
    int ticks = 0;
};

// Groups of ten widgets in a grid of containers, as a play screen with its stations and people.
void Fill(WidgetManager& manager, int groups)
{
    for (int g = 0; g < groups; ++g)
    {
        Counter* box = new Counter;
        // Ten boxes per row, each 100 x 70; for example, group 23 sits at x = 300, y = 140.
        box->Resize(static_cast<float>((g % 10) * 100), static_cast<float>((g / 10) * 70), 100, 70);
        manager.AddWidget(box);
        for (int i = 0; i < 10; ++i)
        {
            Counter* item = new Counter;
            // Ten items 10 wide side by side fill their box, so every point inside a box also
            // falls inside one of its items.
            item->Resize(static_cast<float>(i * 10), 0, 10, 70);
            box->AddWidget(item);
        }
    }
}

void BM_UpdateFrame(benchmark::State& state)
{
    BenchHost host;
    SetWidgetHost(&host);
    {
        // The manager lives in an inner scope so that it is destroyed while the host is still
        // installed and before the host deletes its pending widgets.
        WidgetManager manager(&host);
        Fill(manager, static_cast<int>(state.range(0)));
        for (auto _ : state)
            benchmark::DoNotOptimize(manager.UpdateFrame());
        // Each group holds 11 widgets, one box and ten items.
        state.SetItemsProcessed(state.iterations() * state.range(0) * 11);
    }
    SetWidgetHost(nullptr);
}
BENCHMARK(BM_UpdateFrame)->Arg(10)->Arg(100);

void BM_GetWidgetAt(benchmark::State& state)
{
    BenchHost host;
    SetWidgetHost(&host);
    {
        WidgetManager manager(&host);
        Fill(manager, static_cast<int>(state.range(0)));
        float lx = 0, ly = 0;
        int n = 0;
        for (auto _ : state)
        {
            // Steps of 37 modulo 1000 spread the probes over x from 0 to 999, with y = n % 700;
            // with 10 groups the boxes cover only y below 70, so most probes miss.
            n = (n + 37) % 1000;
            benchmark::DoNotOptimize(
                manager.GetWidgetAt(static_cast<float>(n), static_cast<float>(n % 700), &lx, &ly));
        }
    }
    SetWidgetHost(nullptr);
}
BENCHMARK(BM_GetWidgetAt)->Arg(10)->Arg(100);
} // namespace

BENCHMARK_MAIN();
