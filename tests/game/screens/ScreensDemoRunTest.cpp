// The map, loading, pause, help, options, level start and level complete screens in the real game
// application, headless on the manual clock, on the demo content: once loading is done each screen
// opens for a player with a few levels behind them, runs its script and is photographed. The last frame of
// each goes to "screen-frames" in the build folder for a person to look at.
#include "tests/game/screens/DemoGamePlayer.h"

#include "framework/core/NameIdTable.h"
#include "game/data/Profile.h"
#include "game/screens/HelpMenu.h"
#include "game/screens/LevelCompleteMenu.h"
#include "game/screens/LevelStartMenu.h"
#include "game/screens/LoadingMenu.h"
#include "game/screens/MapMenu.h"
#include "game/screens/OptionsMenu.h"
#include "game/screens/PauseMenu.h"
#include "game/screens/PlayLevelMenu.h"
#include "tests/support/TestPaths.h"
#include "ui/script/NamedTables.h"

#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <thread>

namespace
{
constexpr int kShowTicks = 150;

// Loads through the application, holding the first asset until the loading screen asks to stop,
// so that the picture shows the screen while it loads.
class HeldLoader : public AssetLoader
{
  public:
    explicit HeldLoader(GameApp& app) : app(app) {}
    std::unique_ptr<Image> LoadAssetImage(const std::string& path, const ImageAttributes& a) override
    {
        while (screen.load() == nullptr || !screen.load()->cancel)
            std::this_thread::yield();
        return app.LoadAssetImage(path, a);
    }
    bool LoadAssetSound(int id, const std::string& path) override { return app.LoadAssetSound(id, path); }
    void ReleaseAssetSound(int id) override { app.ReleaseAssetSound(id); }
    bool LoadAssetVoice(int id, const std::string& file) override { return app.LoadAssetVoice(id, file); }
    void ReleaseAssetVoice(int id) override { app.ReleaseAssetVoice(id); }
    bool LoadAssetMusic(int id, const std::string& file) override { return app.LoadAssetMusic(id, file); }

    GameApp& app;
    std::atomic<LoadingMenu*> screen{nullptr};
};

// The game with a player who opens one screen after loading.
class ScreenViewer : public DemoGamePlayer
{
  public:
    // The loading screen runs on the real clock: the manual clock lets no update pass while a
    // screen's loader works, and this loader holds its first asset until the screen leaves.
    explicit ScreenViewer(std::string name)
        : DemoGamePlayer(name == "loading" ? DemoClock::Real : DemoClock::Manual), name(std::move(name)),
          loader(*this)
    {
    }
    // The loading screen's thread uses this object's loader: the screens leave first.
    ~ScreenViewer() override
    {
        CloseDialogs();
        ProcessDeferredDeletes();
    }

    std::string name;
    HeldLoader loader;
    Widget* screen = nullptr;
    bool shownInTree = false;

  private:
    void Play(int tick) override
    {
        if (tick + 1 == kShowTicks)
        {
            shownInTree = screen != nullptr && screen->manager != nullptr;
            Shutdown();
        }
    }
    void SetUp() override
    {
        CloseDialogs();
        player = std::make_unique<Profile>();
        player->name = L"Ada";
        ResortProgress& summers = GetResortProgress(*player, L"summers");
        summers.levels = {{LevelResult::kExpertReached, 180},
                          {LevelResult::kGoalReached, 120},
                          {LevelResult::kNotReached, 0}};
        player->maxLevel = player->currentLevel = 2;
        MakeCurrentProfile(*player);

        if (name == "map" || name == "pause" || name == "options")
        {
            // The map stands in for the screen under the dialogs.
            auto* map = new MapMenu();
            AddDialog(map);
            screen = map;
        }
        if (name == "loading")
        {
            auto* loading = new LoadingMenu(&loader);
            loader.screen = loading;
            screen = loading;
        }
        else if (name == "pause")
            screen = new PauseMenu(L"resort", 0);
        else if (name == "help")
            screen = new HelpMenu(L"main-menu", true);
        else if (name == "options")
            screen = new OptionsMenu(L"main-menu");
        else if (name == "level-start")
            screen = new LevelStartMenu();
        else if (name == "level-complete")
        {
            // Over the level it ends, with the resort's pictures loaded as the loading screen does.
            AssetGroup group;
            Assets::CollectAssetGroup(L"summers", group);
            Assets::LoadAssetGroup(this, L"summers", group, nullptr);
            AddDialog(new PlayLevelMenu());
            LevelOutcome outcome;
            outcome.firstCompletion = true;
            outcome.levelIndex = 2;
            outcome.result = LevelResult::kExpertReached;
            outcome.cash = 610;
            outcome.tips = 85;
            outcome.servedCustomers = 9;
            outcome.wallpaperWon = true;
            screen = new LevelCompleteMenu(outcome, L"summers");
        }
        if (screen != nullptr && name != "map")
            AddDialog(screen);
    }

    std::unique_ptr<Profile> player;
};

class ScreensDemoRun : public testing::TestWithParam<const char*>
{
};
} // namespace

TEST_P(ScreensDemoRun, OpensAndDrawsInTheGame)
{
    const std::string name = GetParam();
    {
        ScreenViewer app(name);
        app.RunOnDemo();
        ASSERT_NE(app.screen, nullptr);
        EXPECT_TRUE(app.shownInTree);
        if (name == "map")
        {
            auto* map = static_cast<MapMenu*>(app.screen);
            EXPECT_EQ(map->resortButtons.size(), 2u);
            EXPECT_EQ(map->levelButtons.size(), 8u);
            EXPECT_EQ(map->selectedLevel, 2);
            EXPECT_NE(map->popup, nullptr);
        }
        if (name == "help")
        {
            EXPECT_EQ(static_cast<HelpMenu*>(app.screen)->pageCount, 3);
        }

        ASSERT_EQ(app.Frame().size(), 1024u * 768u);
        EXPECT_TRUE(app.WriteFrame(sunny::test::BinaryDir() / "screen-frames", name + ".png"))
            << "written, and not blank";
    }
    ClearCurrentProfile();
}

INSTANTIATE_TEST_SUITE_P(Demo, ScreensDemoRun,
                         testing::Values("map", "loading", "pause", "help", "options", "level-start",
                                         "level-complete"),
                         [](const testing::TestParamInfo<const char*>& info)
                         {
                             std::string name = info.param;
                             std::erase(name, '-');
                             return name;
                         });
