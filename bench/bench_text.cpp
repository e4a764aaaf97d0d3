// Formatting runs every frame in text drawing and game code: short texts must stay cheap.
#include "framework/core/Random.h"
#include "framework/core/StringHelpers.h"

#include <benchmark/benchmark.h>

// A typical short format with three arguments, so the figure is mostly the fixed cost of each
// call.
static void BM_FormatWideStringShort(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatWideString(L"%s_%d: %.2f", L"customer_lose_heart", 42, 3.25));
}
BENCHMARK(BM_FormatWideStringShort);

static void BM_FormatWideStringLong(benchmark::State& state)
{
    // A 1000-character argument makes the cost depend on copying a long text, not on the fixed
    // overhead.
    const std::wstring text(1000, L'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(FormatWideString(L"%s|%d", text.c_str(), 7));
}
BENCHMARK(BM_FormatWideStringLong);

static void BM_ParseWideInt(benchmark::State& state)
{
    const std::wstring text = L"-123456";
    int value = 0;
    for (auto _ : state)
    {
        // The parse result is ignored; only the parsed value is kept alive, so the call is not
        // optimized away.
        ParseWideInt(text, value);
        benchmark::DoNotOptimize(value);
    }
}
BENCHMARK(BM_ParseWideInt);

static void BM_RandomIntRange(benchmark::State& state)
{
    for (auto _ : state)
        benchmark::DoNotOptimize(RandomIntRange(-50, 50));
}
BENCHMARK(BM_RandomIntRange);

BENCHMARK_MAIN();
