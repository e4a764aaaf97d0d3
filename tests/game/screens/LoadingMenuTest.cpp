// The loading screen: its thread loads the current resort's assets and the screen before the
// level follows once; a close-all during loading stops the thread at the next asset.
#include "tests/game/screens/ScreenTestSupport.h"

#include "framework/app/AssetList.h"
#include "framework/app/GameApp.h"
#include "game/screens/LoadingMenu.h"
#include "graphics/Image.h"

#include <atomic>
#include <fstream>
#include <thread>

using sunny::test::Script;

namespace
{
// Loads every image; while `holdFirst` is set the first image waits until the screen asks the
// loader to stop.
class HoldingLoader : public AssetLoader
{
  public:
    std::unique_ptr<Image> LoadAssetImage(const std::string&, const ImageAttributes&) override
    {
        if (loads++ == 0 && holdFirst)
        {
            entered = true;
            while (screen.load() == nullptr || !screen.load()->cancel)
                std::this_thread::yield();
        }
        return std::make_unique<Image>();
    }
    bool LoadAssetSound(int, const std::string&) override { return true; }
    void ReleaseAssetSound(int) override {}
    bool LoadAssetVoice(int, const std::string&) override { return true; }
    void ReleaseAssetVoice(int) override {}
    bool LoadAssetMusic(int, const std::string&) override { return true; }

    bool holdFirst = false;
    std::atomic<int> loads{0};
    std::atomic<bool> entered{false};
    std::atomic<LoadingMenu*> screen{nullptr};
};

// The application whose loading flag the screen raises while its loader runs.
class LoadingApp : public GameApp
{
  public:
    LoadingApp() : GameApp("Loading Test", "v1", 1024, 768) {}
    Widget* CreateFirstScreen() override { return nullptr; }
};

class LoadingMenuTest : public ScreenTest
{
  protected:
    void SetUp() override
    {
        app = std::make_unique<LoadingApp>();
        ScreenTest::SetUp();
        std::filesystem::current_path(sunny::test::MakeTempDir("loading"));
        std::ofstream("assets.xml") << R"(<assets><game>
  <dynamic path="levels\summers"/>
  <dynamic path="levels\winter"/>
  <image name="one" path="images\levels\summers\one"/>
  <image name="two" path="images\levels\summers\two"/>
  <image name="three" path="images\levels\summers\three"/>
  <image name="cold" path="images\levels\winter\cold"/>
</game></assets>)";
        assets = std::make_unique<Assets>(&loader, false, "assets.xml");
        Script(L"loading_menu", {sunny::test::Cmd(L"persist")});
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        Assets::ReleaseAssets(nullptr);
        app.reset();
    }
    LoadingMenu* Open()
    {
        auto* screen = new LoadingMenu(&loader);
        loader.screen = screen;
        ShowMenu(screen);
        return screen;
    }

    std::unique_ptr<LoadingApp> app;
    HoldingLoader loader;
    std::unique_ptr<Assets> assets;
};
} // namespace

TEST_F(LoadingMenuTest, LoadsTheResortsAssetsThenShowsTheNextScreenOnce)
{
    LoadingMenu* screen = Open();
    EXPECT_EQ(screen->group.images, (std::vector<std::wstring>{L"one", L"three", L"two"}));
    while (!screen->done)
        std::this_thread::yield();
    EXPECT_EQ(loader.loads, 3);
    Tick(3);
    EXPECT_EQ(screen->parent, nullptr);
    // The first levels of the farthest resort go straight to the level start.
    EXPECT_EQ(nextScreens.shown, std::vector<std::string>{"level-start"});
}

TEST_F(LoadingMenuTest, ACloseAllDuringLoadingStopsTheLoaderAtTheNextAsset)
{
    loader.holdFirst = true;
    LoadingMenu* screen = Open();
    while (!loader.entered)
        std::this_thread::yield();
    EXPECT_TRUE(app->mLoaderRunning) << "the application knows that a loader runs";
    // The removal waits for the loader, which stops before its second asset.
    menus->CloseAllMenus();
    menus->RemoveClosedMenus();
    EXPECT_TRUE(screen->done);
    EXPECT_FALSE(app->mLoaderRunning);
    EXPECT_EQ(loader.loads, 1);
    EXPECT_EQ(Assets::GetLoadedGroup(), L"");
    Tick(2);
    EXPECT_TRUE(nextScreens.shown.empty());
}
