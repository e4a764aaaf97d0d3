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
//                                 screens on top changed, or the one after) and its tick
// Pin it to one core (taskset -c N) and run it several times; SUNNY_SIMD picks the level.
#include "game/resort/level/PlayResort.h"
#include "game/screens/MyGameApp.h"
#include "platform/device/SoftwareSurface.h"
#include "platform/raster/PixelOps.h"
#include "ui/widgets/WidgetManager.h"

#include "bench/SimdBenchMain.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace
{
constexpr int kScreenW = 1024, kScreenH = 768;
// The script's last event is the level complete screen's Map at tick 7950; the map is shown by
// 8200.
constexpr int kPlayTicks = 8200;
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

// One frame: its tick, its CPU time, whether the level's clock ran, whether the screens changed.
struct FrameRecord
{
    int tick;
    double cpuMs;
    bool inLevel;
    bool screenChanged;
};

// The game application with a stopwatch at every update tick.
class TimedGame : public MyGameApp
{
  public:
    explicit TimedGame(const std::filesystem::path& demo) { mStartDir = demo.string(); }

    bool UpdateTick() override
    {
        const double now = ThreadCpuMs();
        const std::vector<const Widget*> screens = Screens();
        if (mLastCpu >= 0)
            frames.push_back({mUpdateCount, now - mLastCpu, mInLevel, screens != mLastScreens});
        mLastCpu = now;
        mLastScreens = screens;
        const PlayResort* level = GetCurrentPlayResort();
        mInLevel = level != nullptr && !level->HasEnded() && level->IsRunning(L"timer");
        return MyGameApp::UpdateTick();
    }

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

    double mLastCpu = -1;
    bool mInLevel = false;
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

void BM_LevelOne(benchmark::State& state)
{
    const std::filesystem::path build = BuildDir();
    const std::filesystem::path script =
        std::filesystem::path(SUNNY_SOURCE_DIR) / "tests" / "end_to_end" / "playthrough.input";
    if (!std::filesystem::exists(build / "demo") || !std::filesystem::exists(script))
    {
        state.SkipWithError("the demo content or the playthrough script is missing");
        return;
    }
    for (auto _ : state)
    {
        char folder[] = "/tmp/bench-level-XXXXXX";
        if (::mkdtemp(folder) == nullptr)
        {
            state.SkipWithError("no temporary folder");
            return;
        }
        const std::filesystem::path root(folder);
        setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        setenv("SUNNY_HEADLESS", "1", 1);
        setenv("SUNNY_MANUAL_CLOCK", "1", 1);
        setenv("SUNNY_EXIT_AFTER_TICKS", std::to_string(kPlayTicks).c_str(), 1);
        setenv("SUNNY_INPUT", script.c_str(), 1);

        const double copy100 = HundredScreenCopiesMs();
        auto* game = new TimedGame(build / "demo");
        game->Initialize();
        game->Run();
        const int code = game->GetExitCode();
        const std::vector<FrameRecord> frames = std::move(game->frames);
        delete game;
        std::filesystem::remove_all(root);
        if (code != 0)
        {
            state.SkipWithError("the game did not exit cleanly");
            return;
        }

        std::vector<double> level;
        double levelCpu = 0, changeMax = 0;
        int changeTick = -1;
        for (size_t i = 0; i < frames.size(); ++i)
        {
            const FrameRecord& f = frames[i];
            if (f.inLevel)
            {
                level.push_back(f.cpuMs);
                levelCpu += f.cpuMs;
            }
            const bool change = f.screenChanged || (i > 0 && frames[i - 1].screenChanged);
            if (change && f.cpuMs > changeMax)
            {
                changeMax = f.cpuMs;
                changeTick = f.tick;
            }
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
        state.counters["change_max_ms"] = changeMax;
        state.counters["change_tick"] = changeTick;
        state.counters["level_frames"] = double(level.size());
    }
}
BENCHMARK(BM_LevelOne)->Iterations(1)->Unit(benchmark::kSecond);
} // namespace

int main(int argc, char** argv)
{
    return RunBenchmarksAtChosenSimdLevel(argc, argv);
}
