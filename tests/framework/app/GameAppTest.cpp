#include "framework/app/GameApp.h"

#include "framework/core/AnimationStats.h"
#include "framework/core/FileHelpers.h"
#include "framework/core/NameIdTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "platform/device/ShaderPrograms.h"
#include "tests/audio/FakeSoundDevices.h"
#include "tests/support/TestPaths.h"
#include "ui/menus/Menu.h"
#include "ui/menus/OpenMenuList.h"
#include "ui/screens/DistributorScreen.h"
#include "ui/screens/LogoScreen.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/Board.h"
#include "ui/widgets/Widget.h"
#include "ui/widgets/WidgetManager.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <thread>

namespace
{
class ScreenWidget : public Widget
{
};

class TestBoard : public Board
{
  public:
    void ShowMainMenu() override {}
    void Play() override {}
};

// A game whose start-up screens are plain widgets, recorded in the order they were made.
class TestGame : public GameApp
{
  public:
    TestGame() : GameApp("Test Game", "1.0", 1024, 768) {}
    Widget* CreateFirstScreen() override
    {
        made.push_back(3);
        return new ScreenWidget();
    }
    Widget* CreateStartupScreen(int count) override
    {
        made.push_back(count);
        return count == 1 ? nullptr : new ScreenWidget(); // no "splash" screen: skipped
    }
    void NotifyLoaderScreen(Widget*, bool loadingDone) override { notices.push_back(loadingDone); }
    void Shutdown() override { ++shutdowns; }

    std::vector<int> made;
    std::vector<bool> notices;
    int shutdowns = 0;
};

class GameAppTest : public ::testing::Test
{
  protected:
    void SetUp() override
    {
        std::filesystem::current_path(sunny::test::MakeTempDir("gameapp"));
        game = std::make_unique<TestGame>();
    }
    std::unique_ptr<TestGame> game;
};
} // namespace

TEST_F(GameAppTest, IdentityAndProcessPointer)
{
    EXPECT_EQ(gGameApp, game.get());
    EXPECT_EQ(game->mRegKey, "Tarvel\\Test Game");
    EXPECT_EQ(game->mTitle, L"Test Game");
    EXPECT_EQ(game->mWindow.width, 1024);
    game.reset();
    EXPECT_EQ(gGameApp, nullptr);
}

TEST_F(GameAppTest, StartupScreensLeadToTheFirstScreen)
{
    game->ShowSplash(); // the logo closed: "splash" has no screen here, so "splash2" follows
    EXPECT_EQ(game->made, (std::vector<int>{1, 2}));
    EXPECT_EQ(game->mLoaderScreen, nullptr);
    game->OnLoadingDone(); // loading ends while "splash2" shows
    EXPECT_TRUE(game->mLoadingFinished);
    game->ShowSplash();
    EXPECT_EQ(game->made, (std::vector<int>{1, 2, 3}));
    ASSERT_NE(game->mLoaderScreen, nullptr);
    EXPECT_EQ(game->notices, std::vector<bool>{true}); // told at its creation
    EXPECT_EQ(game->GetDialogCount(), 2);
    // The dialogs go before the assets and fonts they draw (the sanitizer sees the order).
    game.reset();
}

TEST_F(GameAppTest, FocusLossPausesTheBoardUntilEveryLossIsRegained)
{
    TestBoard board;
    game->mBoard = &board;
    struct
    {
        bool gain;
        int count;
    } steps[] = {{false, 1}, {false, 2}, {true, 1}, {true, 0}, {true, 0}};
    for (const auto& step : steps)
    {
        if (step.gain)
            game->GotFocusHook();
        else
            game->LostFocusHook();
        EXPECT_EQ(game->mPauseCount, step.count);
        EXPECT_EQ(board.paused != 0, step.count > 0);
    }
    game->mBoard = nullptr;
}

TEST_F(GameAppTest, TheVoicesFollowTheMutesLikeTheMusic)
{
    auto channel = std::make_unique<FakeMusic>();
    FakeMusic* voices = channel.get();
    game->mVoiceChannel = std::move(channel);
    game->mVoiceVolume = 0.6;
    game->Mute(false);
    game->Mute(true);
    game->Unmute(true);
    EXPECT_EQ(voices->log,
              (std::vector<std::string>{"volume 0", "pause", "volume 0", "pause", "volume 0", "resume"}));
    voices->log.clear();
    game->Unmute(false);
    EXPECT_EQ(voices->log, (std::vector<std::string>{"volume 60", "resume"}));
}

TEST_F(GameAppTest, TypedCodesAndNamedValues)
{
    std::filesystem::create_directories("properties");
    std::ofstream("properties/constants.xml") << R"(<constants><int tag="speed" value="4"/></constants>)";
    game->HandleTypedCode(L"pexlutra");
    EXPECT_EQ(GetIntegerConstant(L"speed"), 4);
    game->HandleTypedCode(L"unknown1");
    EXPECT_EQ(game->shutdowns, 0);
    EXPECT_TRUE(game->mSaveAtExit);
    game->HandleTypedCode(L"gadvorni");
    EXPECT_EQ(game->shutdowns, 1);
    EXPECT_FALSE(game->mSaveAtExit);

    game->mWidgetManager->lastMouseX = 321;
    game->mWidgetManager->lastMouseY = 45;
    EXPECT_EQ(game->GetNamedValue(L"mouse-x"), L"321");
    EXPECT_EQ(game->GetNamedValue(L"mouse-y"), L"45");
    EXPECT_EQ(game->GetNamedValue(L"debug"), L"0");
    EXPECT_EQ(game->GetNamedValue(L"anything"), L"");
}

TEST_F(GameAppTest, EveryDeviceSetUpGivesTheCompositedDrawModesTheDemoPrograms)
{
    // The demo content's blend sources; the device set-up makes the programs and lists them in
    // the drawing context's table. A second set-up replaces them (the leak checker sees any
    // program left behind), and the application takes them away when it goes.
    std::filesystem::current_path(sunny::test::BinaryDir() / "demo");
    const uint32_t backdrop = 0xFFFF8040u, source = 0xFF8040C0u;
    for (int setUp = 0; setUp < 2; ++setUp)
    {
        game->CreateMainWindow();
        for (const auto& [mode, blend] : {std::pair{DRAWMODE_MULTIPLY, &platform::BlendMultiply},
                                          std::pair{DRAWMODE_OVERLAY, &platform::BlendOverlay},
                                          std::pair{DRAWMODE_SOFTLIGHT, &platform::BlendSoftLight}})
        {
            SCOPED_TRACE(mode);
            ASSERT_NE(Graphics::GetCompositeProgram(mode), nullptr);
            Image target, sprite;
            std::vector<uint32_t> pixels(4 * 4, backdrop);
            target.SetBits(pixels.data(), 4, 4, false);
            sprite.SetBits(&source, 1, 1, false);
            {
                Graphics g(&target);
                g.SetDrawMode(mode);
                g.DrawImageComposited(&sprite, 1, 2, FRect{0, 0, 1, 1});
            }
            const uint32_t* drawn = target.GetBits();
            EXPECT_EQ(drawn[0], backdrop);
            const uint32_t blended = drawn[2 * 4 + 1];
            EXPECT_EQ(blended >> 24, 0xFFu);
            for (int shift = 0; shift < 24; shift += 8)
            {
                const float cb = float((backdrop >> shift) & 255) / 255,
                            cs = float((source >> shift) & 255) / 255;
                EXPECT_NEAR(double((blended >> shift) & 255), 255.0 * blend(cb, cs), 1.0) << shift;
            }
        }
    }
    game.reset();
    EXPECT_EQ(Graphics::GetCompositeProgram(DRAWMODE_MULTIPLY), nullptr);
    std::filesystem::current_path(sunny::test::BinaryDir());
}

namespace
{
// A game with the framework's own start-up screens; its menus reach it as the demo's do.
class StartupGame : public GameApp
{
  public:
    StartupGame() : GameApp("Test Game", "1.0", 1024, 768), menus(*this) { SetMenuHost(&menus); }
    ~StartupGame() override { SetMenuHost(nullptr); }
    Widget* CreateFirstScreen() override
    {
        ++firstScreens;
        return new ScreenWidget();
    }
    Widget* Dialog() { return mDialogList.empty() ? nullptr : mDialogList.back(); }

    struct Menus : MenuHost
    {
        explicit Menus(GameApp& app) : app(app) {}
        void RemoveDialog(Widget* widget) override { app.RemoveDialog(widget); }
        void ShowSplash() override { app.ShowSplash(); }
        GameApp& app;
    } menus;
    int firstScreens = 0;
};
} // namespace

TEST(GameAppStartup, AMissingSplashIsSkippedAndAClickAtTheTickLimitShowsTheNextScreenOnce)
{
    std::filesystem::current_path(sunny::test::MakeTempDir("gameapp-startup"));
    Image splash2;
    splash2.SetBits(std::vector<uint32_t>(16 * 10, 0xFF102030u).data(), 16, 10, false);
    NamedImages().Set(L"splash2", &splash2);
    {
        StartupGame game;
        game.AddDialog(game.CreateStartupScreen(0));
        auto* logo = dynamic_cast<LogoScreen*>(game.Dialog());
        ASSERT_NE(logo, nullptr);
        logo->MouseDownClickCount(10, 10, 1); // "splash" has no picture: "splash2" follows at once
        EXPECT_EQ(game.mSplashCount, 2);
        auto* splash = dynamic_cast<DistributorScreen*>(game.Dialog());
        ASSERT_NE(splash, nullptr);
        EXPECT_EQ(splash->image, &splash2);
        EXPECT_EQ(game.GetDialogCount(), 1);

        // The click and the last tick of "splash2" come together: one first screen.
        splash->counter = DistributorScreen::kShowTicks - 1;
        splash->MouseDownClickCount(10, 10, 1);
        splash->UpdateIfNotPaused();
        EXPECT_EQ(game.mSplashCount, 3);
        EXPECT_EQ(game.firstScreens, 1);
        EXPECT_EQ(game.GetDialogCount(), 1);
        EXPECT_NE(dynamic_cast<ScreenWidget*>(game.Dialog()), nullptr);
    }
    NamedImages().Clear();
}

TEST_F(GameAppTest, FocusChangesTurnTheCurrentMenuOffAndOnAgain)
{
    OpenMenuList menus;
    SetMenuHost(&menus);
    {
        Menu menu(nullptr, false, false);
        menus.SetCurrentMenu(&menu);
        ASSERT_TRUE(menu.current);
        game->LostFocusHook();
        EXPECT_FALSE(menu.current);
        game->GotFocusHook();
        EXPECT_TRUE(menu.current);
        menus.SetCurrentMenu(nullptr);
    }
    SetMenuHost(nullptr);
}

TEST_F(GameAppTest, AnImageWithACelRectangleInTheAssetListGetsIt)
{
    const std::string file = std::string(SUNNY_TEST_FIXTURES) + "/graphics/images/tiny";
    ImageAttributes palm; // as the demo's "palm": offset 0,0 and a 64 x 96 cel
    palm.celWidth = 64;
    palm.celHeight = 96;
    ImageAttributes shifted;
    shifted.offsetX = 3;
    shifted.offsetY = -2;
    const struct
    {
        ImageAttributes attributes;
        bool set;
    } cases[] = {{palm, true}, {shifted, true}, {ImageAttributes(), false}};
    for (const auto& c : cases)
    {
        std::unique_ptr<Image> image = game->LoadAssetImage(file, c.attributes);
        ASSERT_TRUE(image);
        EXPECT_EQ(image->mOffsetSet != 0, c.set);
        EXPECT_EQ(image->mOffsetX, float(c.attributes.offsetX));
        EXPECT_EQ(image->mOffsetY, float(c.attributes.offsetY));
        EXPECT_EQ(image->mFrameWidth, c.attributes.celWidth);
        EXPECT_EQ(image->mFrameHeight, c.attributes.celHeight);
    }
}

// A new data version is stored alone: the run that start-up marked as in progress stays marked,
// so a crash of this first run after an install is still seen as one.
TEST_F(GameAppTest, ANewDataVersionIsStoredWithoutTouchingTheOtherSettings)
{
    SetAppDataDir(std::filesystem::current_path().string() + "/");
    game->LoadSettings();
    int32_t inProgress = 0;
    ASSERT_TRUE(game->RegistryReadInteger("InProgress", inProgress));
    ASSERT_EQ(inProgress, 1);
    game->StoreDataVersion(7);
    EXPECT_EQ(sunny::test::ReadWholeFile("version.txt"), "7");
    ASSERT_TRUE(game->RegistryReadInteger("InProgress", inProgress));
    EXPECT_EQ(inProgress, 1);
}

// The loading thread reads the demo content; what belongs to the main thread (the cursors, the
// volumes) waits for the main loop's next pass, and every counted loading step is done.
TEST_F(GameAppTest, TheLoadingThreadLeavesTheCursorsToTheMainThreadAndCompletesItsProgress)
{
    std::filesystem::current_path(sunny::test::BinaryDir() / "demo");
    game->mMainThreadId = std::this_thread::get_id();
    {
        Assets assets(game.get(), true);
        Fonts fonts(game->mFontFactory, true);
        AnimationStats animations(true);
        game->mLoading.stepsTotal = assets.GetCount() + fonts.GetCount() + animations.GetCount() + 1;
    }
    game->mLoading.threadStarted = true;
    std::thread loading([this] { game->LoadingThreadProc(); });
    loading.join();
    EXPECT_EQ(game->mLoading.stepsDone.load(), game->mLoading.stepsTotal.load());
    for (Image* cursor : game->mCursorImages)
        EXPECT_EQ(cursor, nullptr);
    game->RunMainThreadTasks();
    EXPECT_EQ(game->mCursorImages[0], FindNamedImage(L"custom_pointer"));
    EXPECT_NE(game->mCursorImages[4], nullptr);
    game.reset();
}

// An error met on another thread shows on the main thread, which also owns the loop's timing.
TEST_F(GameAppTest, AnErrorOnAnotherThreadIsShownByTheMainThread)
{
    game->mMainThreadId = std::this_thread::get_id();
    game->mTiming.timeOwed = 50.0;
    std::thread([this] { game->FatalErrorBox(L"Broken file"); }).join();
    EXPECT_EQ(game->mTiming.timeOwed, 50.0); // not shown yet: the box resets the time owed
    game->RunMainThreadTasks();
    EXPECT_EQ(game->mTiming.timeOwed, 0.0);
}
