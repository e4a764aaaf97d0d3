// 1,000 Animators, each running a looping script with waits, a tween and variable arithmetic,
// for 1,000 update ticks. Reports the world's ticks per second (one tick updates all 1,000).
#include "framework/core/AnimationList.h"
#include "ui/script/Animator.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace
{
using Attributes = std::map<std::wstring, std::wstring>;

// Builds one script command: the word and attributes through MakeConditionalElement, then the
// nested commands, such as the bodies of loop and if.
ConditionalElement Cmd(const std::wstring& word, Attributes attributes = {},
                       std::vector<ConditionalElement> children = {})
{
    ConditionalElement e = MakeConditionalElement(word, std::move(attributes));
    e.children = std::move(children);
    return e;
}

// A widget with one tween of its x, eased by a named curve.
struct BenchWidget : ScriptWidget
{
    int GetScriptWidgetId() const override { return id; }
    // The widget counts as animating exactly while a curve is set, and Update clears it when the
    // tween ends.
    bool IsStillAnimating() const override { return curve != nullptr; }
    void RemoveSelf() override {}
    void AddRemovalWatcher(RemovalWatcher*) override {}
    void RemoveRemovalWatcher(RemovalWatcher*) override {}
    void Update(float t)
    {
        if (!curve)
            return;
        elapsed += t;
        // Progress is clamped to 1 once the duration is reached. Example: duration 12 with steps
        // of 1.0 reaches f = 1 on the twelfth update, which puts x exactly at to.
        float f = elapsed >= duration ? 1.0f : elapsed / duration;
        x = from + (to - from) * curve->Value(f);
        if (f >= 1.0f)
            curve.reset();
    }
    int id = 1;
    float x = 0, from = 0, to = 0, elapsed = 0, duration = 1;
    std::unique_ptr<EasingCurve> curve;
};

struct BenchAnimator : Animator
{
    bool IsInManager() override { return true; }
    Animator* GetParentAnimator() override { return nullptr; }
    int GetWidgetId() override { return widget.id; }
    void SetClickCapture(bool) override {}
    PausableMenu* GetPauseMenu() override { return nullptr; }
    Outcome RunTargetCommand(const ConditionalElement& command, ScriptWidget*) override
    {
        // Only change is handled here. Any other command word returns Unhandled.
        if (command.word != L"change")
            return Outcome::Unhandled;
        // The tween starts from the current x, so the second change eases back from wherever the
        // first left it.
        widget.from = widget.x;
        widget.to = GetAttributeFloat(L"value");
        widget.duration = GetAttributeFloatOr(L"time", 1.0f);
        widget.elapsed = 0;
        widget.curve = MakeEasingCurve(GetAttribute(L"curve"));
        return Outcome::Next;
    }
    void Tick()
    {
        // The widget advances before the animator within one tick, both by the same step of 1.0.
        widget.Update(1.0f);
        UpdateAnimator(1.0f);
    }
    BenchWidget widget;
};

const AnimationRecord& BenchScript()
{
    AnimationRecord record;
    record.name = L"bench";
    record.commands = {
        Cmd(L"loop", {},
            {Cmd(L"define", {{L"target", L"120"}}),
             Cmd(L"change",
                 {{L"id", L"self"}, {L"value", L"target"}, {L"time", L"12"}, {L"curve", L"in-out-quad"}}),
             Cmd(L"wait"), Cmd(L"add", {{L"name", L"n"}, {L"value", L"1"}}),
             Cmd(L"multiply", {{L"name", L"y"}, {L"value1", L"n"}, {L"value2", L"2.5"}}),
             Cmd(L"mod", {{L"name", L"m"}, {L"value1", L"n"}, {L"value2", L"3"}}),
             Cmd(L"if", {{L"cond", L"m"}}, {Cmd(L"pause", {{L"time", L"3"}})}),
             Cmd(L"change", {{L"id", L"self"}, {L"value", L"0"}, {L"time", L"8"}, {L"curve", L"out-bounce"}}),
             Cmd(L"wait")})};
    // The local record is moved into AnimationTable, and the returned reference is to the stored
    // copy. The local would be gone after return.
    return *AnimationTable::Store(std::move(record));
}

void BM_AnimatorWorld(benchmark::State& state)
{
    const int animators = 1000, ticks = 1000;
    const AnimationRecord& script = BenchScript();
    for (auto _ : state)
    {
        // Building and registering the 1,000 animators is excluded from the timing. Only starting
        // the scripts and the 1,000 ticks are measured.
        state.PauseTiming();
        std::vector<std::unique_ptr<BenchAnimator>> world;
        world.reserve(animators);
        for (int i = 0; i < animators; ++i)
        {
            world.push_back(std::make_unique<BenchAnimator>());
            // Ids start at 1, matching BenchWidget's default id.
            world.back()->widget.id = i + 1;
            world.back()->RegisterSelf(&world.back()->widget);
        }
        state.ResumeTiming();
        for (auto& a : world)
            a->StartScript(script);
        for (int t = 0; t < ticks; ++t)
            for (auto& a : world)
                a->Tick();
        // Keeps the script variables observable, so the updates cannot be discarded as unused.
        benchmark::DoNotOptimize(world.front()->variables);
    }
    // kIsRate divides the total by measured time. Example: one iteration taking 0.5 s reports
    // 2,000 world ticks per second and 2,000,000 animator ticks per second.
    state.counters["world_ticks_per_s"] = benchmark::Counter(
        static_cast<double>(ticks) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["animator_ticks_per_s"] =
        benchmark::Counter(static_cast<double>(ticks) * animators * static_cast<double>(state.iterations()),
                           benchmark::Counter::kIsRate);
}
BENCHMARK(BM_AnimatorWorld)->Unit(benchmark::kMillisecond);
} // namespace

// The library's standard main is used, so no simd level is applied or added to the context here.
BENCHMARK_MAIN();
