// Level 1 of the demo played in-process by the real application: the scripted player of
// tests/end_to_end/playthrough.input, headless on the manual clock, from a fresh data folder to
// the map after the win. The main thread's CPU time is taken at every update tick, so one frame
// is everything the main loop did between two ticks (input, update, drawing, presentation).
// Beside it, in the same run, the CPU time of 100 full-screen 1024x768 opaque copies, the unit the
// level's cost is stated in. Reports:
//   level_ms_per_game_s   the main thread's CPU per game second while the level's clock runs
//   copy100_ms            100 full-screen opaque copies
//   ratio                 level_ms_per_game_s / copy100_ms (the headline figure)
//   frame_median_ms, frame_p99_ms, frame_max_ms   the level's frames
//   change_max_ms, change_tick   the costliest frame at a screen change (a frame in which the
//                                 screens on top changed or a dialog was added, or the one after)
//                                 and its tick
//   changes_over_16ms     the frames at a screen change that cost more than 16 ms
// A second run plays the first half of the demo campaign (tests/end_to_end/campaign-summers.input:
// three levels, the shop, two minigames, the extras) and reports its screen changes the same way.
// BENCH_LEVEL_LIST_CHANGES=1 lists every frame at a screen change on stderr: its tick, CPU, the
// page faults the main thread took in it, and the screens on top.
// Pin it to one core (taskset -c N) and run it several times, each benchmark in a process of its
// own (--benchmark_filter): the first game leaves the heap warm for the second. SUNNY_SIMD picks
// the level.
#include "game/app/MyGameApp.h"
#include "game/resort/level/PlayResort.h"
#include "platform/device/SoftwareSurface.h"
#include "platform/raster/PixelOps.h"
#include "ui/widgets/WidgetManager.h"

#include "bench/SimdBenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/resource.h>
#include <time.h>
#include <typeinfo>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kScreenW = 1024, kScreenH = 768;
constexpr double kTicksPerGameSecond = 100.0;

double ThreadCpuMs()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) * 1e-6;
}

std::filesystem::path BuildDir()
{
    char buffer[4096];
    const ssize_t n = ::readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    return std::filesystem::path(std::string(buffer, n > 0 ? size_t(n) : 0)).parent_path().parent_path();
}

long ThreadPageFaults()
{
    rusage usage{};
    getrusage(RUSAGE_THREAD, &usage);
    return usage.ru_minflt + usage.ru_majflt;
}

// One frame: its tick, its CPU time and page faults, whether the level's clock ran, whether the
// screens changed and which were on top after it.
struct FrameRecord
{
    int tick;
    double cpuMs;
    long pageFaults;
    bool inLevel;
    bool screenChanged;
    std::string screens;
};

// The game application with a stopwatch at every update tick.
class TimedGame : public MyGameApp
{
  public:
    explicit TimedGame(const std::filesystem::path& demo) { mStartDir = demo.string(); }

    bool UpdateTick() override
    {
        const double now = ThreadCpuMs();
        const long faults = ThreadPageFaults();
        const std::vector<const Widget*> screens = Screens();
        if (mLastCpu >= 0)
            frames.push_back({mUpdateCount, now - mLastCpu, faults - mLastFaults, mInLevel,
                              screens != mLastScreens || mDialogAdded, TopScreenNames()});
        mLastScreens = screens;
        mDialogAdded = false;
        const PlayResort* level = GetCurrentPlayResort();
        mInLevel = level != nullptr && !level->HasEnded() && level->IsRunning(L"timer");
        // The stopwatch's own bookkeeping stays out of the frames.
        mLastFaults = ThreadPageFaults();
        mLastCpu = ThreadCpuMs();
        return MyGameApp::UpdateTick();
    }

    // A screen that takes the place of one of its kind can land at the freed one's address, which
    // leaves the list of screens as it was (one splash screen after the other): the dialog added
    // counts as the change.
    void AddDialog(int id, Widget* widget) override
    {
        mDialogAdded = true;
        MyGameApp::AddDialog(id, widget);
    }
    using MyGameApp::AddDialog;

    std::vector<FrameRecord> frames;

  private:
    // The widgets on the manager and their children: a screen coming or going changes the list.
    std::vector<const Widget*> Screens() const
    {
        std::vector<const Widget*> out;
        if (mWidgetManager == nullptr)
            return out;
        for (const Widget* top : mWidgetManager->children)
        {
            out.push_back(top);
            if (const auto* container = dynamic_cast<const WidgetContainer*>(top))
                out.insert(out.end(), container->children.begin(), container->children.end());
        }
        return out;
    }

    // The kinds of the widgets on the manager, for the list of screen changes.
    std::string TopScreenNames() const
    {
        std::string names;
        if (mWidgetManager != nullptr)
            for (const Widget* top : mWidgetManager->children)
                names += std::string(names.empty() ? "" : " ") + typeid(*top).name();
        return names;
    }

    double mLastCpu = -1;
    long mLastFaults = 0;
    bool mInLevel = false;
    bool mDialogAdded = false;
    std::vector<const Widget*> mLastScreens;
};

double Percentile(std::vector<double> values, double p)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// CPU milliseconds of 100 full-screen opaque copies between two screen-sized surfaces.
double HundredScreenCopiesMs()
{
    platform::Surface from(kScreenW, kScreenH, platform::FMT_A8R8G8B8, platform::POOL_DEFAULT,
                           platform::USAGE_RENDERTARGET);
    platform::Surface to(kScreenW, kScreenH, platform::FMT_A8R8G8B8, platform::POOL_DEFAULT,
                         platform::USAGE_RENDERTARGET);
    for (int y = 0; y < kScreenH; ++y)
        platform::FillRow(from.Row32(y), kScreenW, 0xFF3080C0u + uint32_t(y));
    auto copies = [&]
    {
        const double start = ThreadCpuMs();
        for (int i = 0; i < 100; ++i)
            for (int y = 0; y < kScreenH; ++y)
                platform::CopyRow(to.Row32(y), from.Row32(y), kScreenW);
        benchmark::DoNotOptimize(to.Row32(kScreenH - 1)[kScreenW - 1]);
        return ThreadCpuMs() - start;
    };
    copies(); // warm: the pages of both surfaces are touched once
    return std::min(copies(), copies());
}

// Plays `script` (a file of tests/end_to_end) for `ticks` update ticks in the real application
// from a fresh data folder; the frames, or an error that skips the benchmark.
std::optional<std::vector<FrameRecord>> PlayScript(benchmark::State& state, const char* script, int ticks)
{
    const std::filesystem::path build = BuildDir();
    const std::filesystem::path input =
        std::filesystem::path(SUNNY_SOURCE_DIR) / "tests" / "end_to_end" / script;
    if (!std::filesystem::exists(build / "demo") || !std::filesystem::exists(input))
    {
        state.SkipWithError("the demo content or the input script is missing");
        return std::nullopt;
    }
    char folder[] = "/tmp/bench-level-XXXXXX";
    if (::mkdtemp(folder) == nullptr)
    {
        state.SkipWithError("no temporary folder");
        return std::nullopt;
    }
    const std::filesystem::path root(folder);
    setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
    setenv("SUNNY_HEADLESS", "1", 1);
    setenv("SUNNY_MANUAL_CLOCK", "1", 1);
    setenv("SUNNY_EXIT_AFTER_TICKS", std::to_string(ticks).c_str(), 1);
    setenv("SUNNY_INPUT", input.c_str(), 1);

    auto* game = new TimedGame(build / "demo");
    game->Initialize();
    game->Run();
    const int code = game->GetExitCode();
    std::vector<FrameRecord> frames = std::move(game->frames);
    delete game;
    std::filesystem::remove_all(root);
    if (code != 0)
    {
        state.SkipWithError("the game did not exit cleanly");
        return std::nullopt;
    }
    return frames;
}

// The costliest frame at a screen change, its tick, and how many such frames passed 16 ms.
void ReportScreenChanges(benchmark::State& state, const std::vector<FrameRecord>& frames)
{
    constexpr double kHitchMs = 16.0;
    const bool list = std::getenv("BENCH_LEVEL_LIST_CHANGES") != nullptr;
    double changeMax = 0;
    int changeTick = -1, overHitch = 0;
    for (size_t i = 0; i < frames.size(); ++i)
    {
        const FrameRecord& f = frames[i];
        if (!f.screenChanged && (i == 0 || !frames[i - 1].screenChanged))
            continue;
        if (list)
            std::fprintf(stderr, "tick %6d  %6.2f ms  %5ld page faults  %s\n", f.tick, f.cpuMs, f.pageFaults,
                         f.screens.c_str());
        overHitch += f.cpuMs > kHitchMs;
        if (f.cpuMs > changeMax)
        {
            changeMax = f.cpuMs;
            changeTick = f.tick;
        }
    }
    state.counters["change_max_ms"] = changeMax;
    state.counters["change_tick"] = changeTick;
    state.counters["changes_over_16ms"] = overHitch;
}

void BM_LevelOne(benchmark::State& state)
{
    // The script's last event is the level complete screen's Map at tick 7950; the map is shown by
    // 8200.
    constexpr int kPlayTicks = 8200;
    for (auto _ : state)
    {
        const double copy100 = HundredScreenCopiesMs();
        const std::optional<std::vector<FrameRecord>> frames =
            PlayScript(state, "playthrough.input", kPlayTicks);
        if (!frames)
            return;
        std::vector<double> level;
        double levelCpu = 0;
        for (const FrameRecord& f : *frames)
            if (f.inLevel)
            {
                level.push_back(f.cpuMs);
                levelCpu += f.cpuMs;
            }
        if (level.empty())
        {
            state.SkipWithError("the level never ran");
            return;
        }
        const double perGameSecond = levelCpu / (double(level.size()) / kTicksPerGameSecond);
        state.counters["level_ms_per_game_s"] = perGameSecond;
        state.counters["copy100_ms"] = copy100;
        state.counters["ratio"] = perGameSecond / copy100;
        state.counters["frame_median_ms"] = Percentile(level, 0.5);
        state.counters["frame_p99_ms"] = Percentile(level, 0.99);
        state.counters["frame_max_ms"] = *std::max_element(level.begin(), level.end());
        state.counters["level_frames"] = double(level.size());
        ReportScreenChanges(state, *frames);
    }
}
BENCHMARK(BM_LevelOne)->Iterations(1)->Unit(benchmark::kSecond);

void BM_CampaignScreenChanges(benchmark::State& state)
{
    // The script's last event, the extras screen's Back, is at tick 31400.
    constexpr int kPlayTicks = 31600;
    for (auto _ : state)
    {
        const std::optional<std::vector<FrameRecord>> frames =
            PlayScript(state, "campaign-summers.input", kPlayTicks);
        if (!frames)
            return;
        ReportScreenChanges(state, *frames);
    }
}
BENCHMARK(BM_CampaignScreenChanges)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAtChosenSimdLevel(argc, argv);
}
