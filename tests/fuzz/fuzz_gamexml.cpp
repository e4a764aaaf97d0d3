// Reads arbitrary bytes as the game data file (and as a file it includes) and plays what they
// describe: the real game application runs headless on the demo content on a thread of its own,
// and for each input reads the data, opens the first level of the first resort and runs it for a
// number of ticks. So a value that only hangs or overflows once it is played (a row of hearts, a
// guest count, a queue) is found too: a case that does not finish its ticks in time aborts the run
// with the input kept.
#include "framework/app/AssetList.h"
#include "framework/core/Parser.h"
#include "game/app/MyGameApp.h"
#include "game/data/DataServices.h"
#include "game/data/GameData.h"
#include "game/data/GameStats.h"
#include "game/data/Profile.h"
#include "game/resort/level/LevelScreens.h"
#include "game/resort/level/PlayResort.h"
#include "ui/widgets/WidgetManager.h"

#include <condition_variable>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <unistd.h>

namespace
{
namespace fs = std::filesystem;

// Ticks each level is played, and the time a case may take before it counts as hung.
constexpr int kTicksPerCase = 60;
constexpr auto kCaseTimeout = std::chrono::seconds(60);
constexpr char kGameFile[] = "fuzz-game.xml";

// The level's screens are not shown: a level that ends just ends.
struct SilentScreens : LevelScreens
{
    void ShowLevelCompleteMenu(const LevelOutcome&) override {}
    void ShowOutroMenu() override {}
    void ShowPauseMenu(const std::wstring&, int) override {}
};

class LevelRunner : public MyGameApp
{
  public:
    // Starts the game in the demo folder on a thread of its own; it loads, then waits for cases.
    void StartOnDemo()
    {
        mStartDir = SUNNY_DEMO_DIR;
        mThread = std::thread(
            [this]
            {
                Initialize();
                Run();
            });
        std::unique_lock<std::mutex> lock(mMutex);
        mWake.wait(lock, [this] { return mStarted; });
    }
    // Closes the game as a player would and waits for its thread.
    void Stop()
    {
        {
            std::lock_guard<std::mutex> lock(mMutex);
            mStopping = true;
            mWake.notify_all();
        }
        mThread.join();
    }
    // Reads the game file in `folder`/properties and plays its first level; returns once the
    // level ran its ticks, false when that took longer than kCaseTimeout.
    bool PlayCase(const fs::path& folder)
    {
        std::unique_lock<std::mutex> lock(mMutex);
        mFolder = folder;
        mPending = true;
        mCaseDone = false;
        mWake.notify_all();
        return mWake.wait_for(lock, kCaseTimeout, [this] { return mCaseDone; });
    }

  protected:
    void UpdateSmooth(float ticks) override
    {
        MyGameApp::UpdateSmooth(ticks);
        if (!mLoadingFinished || mShutdown)
            return;
        if (!mStarted)
        {
            for (Widget* dialog : std::list<Widget*>(mDialogList))
                KillDialog(dialog->id, true, true);
            SetLevelScreens(&mScreens);
            // Every demo resort's pictures and music are loaded once here, not in a case's time.
            for (const std::wstring& resort : ResortOrder)
            {
                AssetGroup group;
                Assets::CollectAssetGroup(resort, group);
                Assets::LoadAssetGroup(this, resort, group);
            }
            // Broken input is the rule here: the game's reports (a fatal box that closes it, for a
            // data file that does not parse) are not wanted.
            SetDataFileErrorHandler([](const std::wstring&) {});
            GetDataServices().ReportError = [](const std::wstring&) {};
            GetDataServices().WriteLog = [](const std::wstring&) {};
            std::lock_guard<std::mutex> lock(mMutex);
            mStarted = true;
            mWake.notify_all();
        }
        if (mLevel != nullptr)
            return PlayLevel();
        if (mSettle > 0)
        {
            --mSettle; // the level removed last tick is deleted after it
            return;
        }
        std::unique_lock<std::mutex> lock(mMutex);
        if (mFinishing)
        {
            mFinishing = false;
            mCaseDone = true;
            mWake.notify_all();
        }
        mWake.wait(lock, [this] { return mPending || mStopping; });
        if (mStopping)
            return Shutdown();
        mPending = false;
        lock.unlock();
        StartCase();
    }

  private:
    void StartCase()
    {
        ClearGameData();
        {
            // The game's archive has no file of that name: it is read from the case's folder.
            const fs::path home = fs::current_path();
            fs::current_path(mFolder);
            GameStats stats(kGameFile);
            fs::current_path(home);
        }
        const ResortDef* resort = ResortDefByIndex(0);
        if (resort == nullptr || resort->levels.empty())
        {
            mFinishing = true;
            return;
        }
        mPlayer = Profile{};
        mPlayer.name = L"Fuzz";
        mPlayer.currentResort = mPlayer.maxResort = resort->name;
        MakeCurrentProfile(mPlayer);
        AssetGroup group;
        Assets::CollectAssetGroup(mPlayer.currentResort, group);
        Assets::LoadAssetGroup(this, mPlayer.currentResort, group);
        mLevel = new PlayResort(); // owned by the widget manager
        mWidgetManager->AddWidget(mLevel);
        mTick = 0;
    }
    void PlayLevel()
    {
        if (++mTick < kTicksPerCase)
            return;
        mLevel->RemoveSelf();
        mLevel = nullptr;
        mSettle = 2;
        mFinishing = true;
    }

    std::thread mThread;
    std::mutex mMutex;
    std::condition_variable mWake;
    fs::path mFolder;
    bool mPending = false;
    bool mCaseDone = false;
    bool mFinishing = false;
    bool mStarted = false;
    bool mStopping = false;
    SilentScreens mScreens;
    Profile mPlayer;
    PlayResort* mLevel = nullptr;
    int mTick = 0;
    int mSettle = 0;
};

struct Harness
{
    fs::path folder;
    LevelRunner* app = nullptr;
};

Harness& GetHarness()
{
    static Harness harness = []
    {
        Harness made;
        made.folder = fs::temp_directory_path() / ("fuzz-gamexml-" + std::to_string(getpid()));
        fs::create_directories(made.folder / "properties");
        setenv("SUNNY_HEADLESS", "1", 1);
        setenv("SUNNY_MANUAL_CLOCK", "1", 1);
        setenv("XDG_DATA_HOME", (made.folder / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (made.folder / "config").c_str(), 1);
        made.app = new LevelRunner();
        made.app->StartOnDemo();
        // At the fuzzer's exit the game closes and frees what it holds, as at any close.
        std::atexit(
            []
            {
                Harness& running = GetHarness();
                running.app->Stop();
                delete running.app;
            });
        return made;
    }();
    return harness;
}
} // namespace

// The game starts and loads before the first input, so its loading does not count as a case.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    GetHarness();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    Harness& harness = GetHarness();
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    std::ofstream(harness.folder / "properties" / kGameFile, std::ios::binary) << bytes;
    std::ofstream(harness.folder / "properties" / "more.xml", std::ios::binary) << bytes;
    if (!harness.app->PlayCase(harness.folder))
    {
        std::fprintf(stderr, "The level of this game file did not finish %d ticks in time.\n", kTicksPerCase);
        std::abort();
    }
    return 0;
}
