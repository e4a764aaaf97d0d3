// The start-up screens: how long the logo and the splash screens show and which clicks close
// them, how a splash picture is fitted to the window, and the motion and drawing of the logo.
#include "framework/core/NameIdTable.h"
#include "graphics/Graphics.h"
#include "graphics/Image.h"
#include "tests/ui/WidgetTestSupport.h"
#include "ui/screens/DistributorScreen.h"
#include "ui/screens/LogoBall.h"
#include "ui/screens/LogoLetter.h"
#include "ui/screens/LogoScreen.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"

#include <map>

namespace
{
// The host of a window of any size.
class SizedHost : public TestHost
{
  public:
    int GetWidth() override { return windowWidth; }
    int GetHeight() override { return windowHeight; }
    int windowWidth = 1024, windowHeight = 768;
};

// Removes closed screens and counts the requests for the next start-up screen.
class StartupMenuHost : public MenuHost
{
  public:
    void SetCurrentMenu(Menu* menu) override
    {
        if (menu != nullptr)
            menu->SetCurrent(true);
    }
    void RemoveDialog(Widget* widget) override
    {
        ++removals;
        if (widget->parent != nullptr)
            widget->parent->RemoveWidget(widget);
    }
    void ShowSplash() override { ++nextScreens; }
    int removals = 0;
    int nextScreens = 0;
};

// Records where each image was drawn from which part of it.
class DrawRecorder : public ImageInterface
{
  public:
    DrawRecorder()
    {
        mWidth = 1024;
        mHeight = 768;
    }
    struct Draw
    {
        float x, y;
        FRect src;
    };
    void DrawImageRect(ImageInterface* image, float x, float y, const FRect& src, const FRect*, const Color&,
                       const DrawSettings*) override
    {
        draws[image].push_back({x, y, src});
    }
    void FillRect(const Rect& r, const Color& color, const DrawSettings*) override
    {
        fills.push_back(r);
        fillColors.push_back(color);
    }
    std::map<ImageInterface*, std::vector<Draw>> draws;
    std::vector<Rect> fills;
    std::vector<Color> fillColors;
};

// The sound ids played, in order.
class RecordingAudio : public ScriptAudio
{
  public:
    void PlaySample(int soundId, int) override { played.push_back(soundId); }
    std::vector<int> played;
};

class StartupScreenTest : public ManagedWidgetTest<SizedHost>
{
  protected:
    void SetUp() override
    {
        ManagedWidgetTest::SetUp();
        SetMenuHost(&menus);
    }
    void TearDown() override
    {
        ManagedWidgetTest::TearDown();
        SetMenuHost(nullptr);
        NamedImages().Clear();
    }
    Image* AddImage(const std::wstring& name, int w, int h)
    {
        auto image = std::make_unique<Image>();
        image->SetBits(std::vector<uint32_t>(static_cast<size_t>(w) * h, 0xFFFFFFFFu).data(), w, h, false);
        NamedImages().Set(name, image.get());
        images.push_back(std::move(image));
        return images.back().get();
    }
    // The sizes of the demo's logo pictures.
    void AddLogoImages()
    {
        for (const wchar_t* name : {L"T", L"A", L"R", L"V", L"E"})
            AddImage(name, 80, 104);
        AddImage(L"A_Tilt", 100, 99);
        AddImage(L"V_Tilt", 100, 87);
        AddImage(L"Ball", 540, 100);
        AddImage(L"Trail", 490, 170);
        AddImage(L"TarvelTM", 40, 60);
        AddImage(L"createdby", 240, 36);
    }
    StartupScreen* Show(StartupScreen* screen)
    {
        manager->AddWidget(screen);
        return screen;
    }
    // One update tick as the application runs it: the tick, then the frame it covered.
    void Tick()
    {
        manager->UpdateFrame();
        manager->UpdateFrameF(1.0f);
    }
    void Click(int clickCount)
    {
        manager->MouseDown(500, 300, clickCount);
        manager->MouseUp(500, 300, clickCount > 0 ? 1 : -1);
    }

    StartupMenuHost menus;
    std::vector<std::unique_ptr<Image>> images;
};
} // namespace

TEST_F(StartupScreenTest, ScreensCloseAfterTheirTicksOrOnAClickTheyAccept)
{
    AddLogoImages();
    AddImage(L"splash", 800, 600);
    struct Case
    {
        bool logo;
        int clickAfterTicks; // 0: no click
        int clickCount;      // 1 left, 2 double left, -1 right
        int closedAfterTicks;
    };
    const Case cases[] = {
        {false, 0, 0, 400},   {false, 50, 1, 400},   {false, 100, 1, 400},
        {false, 101, 1, 101}, {false, 300, -1, 400}, {true, 0, 0, 500},
        {true, 1, 1, 1},      {true, 300, 2, 300},   {true, 300, -1, 500},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << (c.logo ? "logo" : "splash") << " click after "
                                        << c.clickAfterTicks << " count " << c.clickCount);
        menus = StartupMenuHost();
        StartupScreen* screen =
            Show(c.logo ? static_cast<StartupScreen*>(new LogoScreen()) : new DistributorScreen("splash"));
        int closedAfter = 0;
        for (int tick = 1; tick <= 600 && closedAfter == 0; ++tick)
        {
            Tick();
            if (tick == c.clickAfterTicks)
                Click(c.clickCount);
            if (menus.nextScreens > 0)
                closedAfter = tick;
        }
        EXPECT_EQ(closedAfter, c.closedAfterTicks);
        EXPECT_EQ(screen->parent, nullptr);
        for (int tick = 0; tick < 10; ++tick)
            Tick();
        EXPECT_EQ(menus.removals, 1);
        EXPECT_EQ(menus.nextScreens, 1);
        host.DeleteWidgets();
    }
}

TEST_F(StartupScreenTest, AClickAndTheTickLimitInOneTickCloseTheScreenOnce)
{
    AddLogoImages();
    AddImage(L"splash", 800, 600);
    for (bool logo : {false, true})
    {
        SCOPED_TRACE(logo ? "logo" : "splash");
        menus = StartupMenuHost();
        StartupScreen* screen =
            Show(logo ? static_cast<StartupScreen*>(new LogoScreen()) : new DistributorScreen("splash"));
        const int limit = logo ? LogoScreen::kShowTicks : DistributorScreen::kShowTicks;
        for (int tick = 1; tick < limit; ++tick)
            Tick();
        EXPECT_EQ(menus.nextScreens, 0);
        // The click arrives in the tick that reaches the limit.
        screen->MouseDownClickCount(500, 300, 1);
        screen->UpdateIfNotPaused();
        EXPECT_EQ(menus.removals, 1);
        EXPECT_EQ(menus.nextScreens, 1);
        host.DeleteWidgets();
    }
}

TEST_F(StartupScreenTest, ASplashPictureIsFittedToTheWindowWithItsProportions)
{
    struct Case
    {
        int windowWidth, windowHeight, imageWidth, imageHeight;
        Rect destination;
    };
    const Case cases[] = {
        {1280, 800, 800, 600, {107, 0, 1066, 800}}, // 4:3 in 16:10: bars left and right
        {1024, 768, 1280, 800, {0, 64, 1024, 640}}, // 16:10 in 4:3: bars above and below
        {1024, 768, 800, 600, {0, 0, 1024, 768}},   // the same proportions: the whole window
        {1024, 768, 2048, 1536, {0, 0, 1024, 768}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << c.imageWidth << "x" << c.imageHeight << " in " << c.windowWidth
                                        << "x" << c.windowHeight);
        host.windowWidth = c.windowWidth;
        host.windowHeight = c.windowHeight;
        AddImage(L"splash", c.imageWidth, c.imageHeight);
        DistributorScreen screen("splash");
        ASSERT_TRUE(screen.HasImage());
        EXPECT_EQ(screen.destination, c.destination);
        EXPECT_EQ(screen.width, c.windowWidth);
        EXPECT_EQ(screen.height, c.windowHeight);
    }
    EXPECT_FALSE(DistributorScreen("splash2").HasImage()); // no such picture: the screen is skipped
}

TEST_F(StartupScreenTest, LettersDropInTurnAndTheBallBouncesOnTheSecondAndFourthLetter)
{
    AddLogoImages();
    const int whoosh = 7, bounce = 8, land = 9;
    GetNamedSoundTable().Set(L"whoosh", whoosh);
    GetNamedSoundTable().Set(L"bounce", bounce);
    GetNamedSoundTable().Set(L"land", land);
    RecordingAudio audio;
    SetScriptAudio(&audio);
    auto* logo = static_cast<LogoScreen*>(Show(new LogoScreen()));
    ASSERT_EQ(logo->letters.size(), 5u);
    for (std::size_t i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(logo->letters[i]->x, float(242 + std::vector<int>{0, 88, 172, 263, 354}[i]));
        EXPECT_FLOAT_EQ(logo->letters[i]->y, -166.0f);
        EXPECT_EQ(logo->letters[i]->falling, i == 0);
    }
    struct Checkpoint
    {
        int tick;
        int fallingLetters; // letters that have been dropped
        bool ball;
        double ballX, ballY;
        int bounces;
        float letterA, letterV; // the x of the second and the fourth letter
    };
    // The first letter lands after 45 ticks and the ball starts; it lands on the A at tick 159 (the
    // A tilts in the next tick), on the V at tick 230, and comes to rest at tick 339.
    const Checkpoint checkpoints[] = {
        {45, 1, false, 0, 0, 0, 330, 505},
        {46, 2, true, -223.59, 724.4, 0, 330, 505},
        {159, 4, true, 274.7403, 283.7, 1, 330, 505},
        {160, 4, true, 276.9453, 285.5, 1, 326, 505},
        {230, 5, true, 461.2656, 283.4, 2, 326, 505},
        {231, 5, true, 462.6456, 286.0, 2, 326, 499},
        {339, 5, true, 665.0843, 388.0, 3, 326, 499},
        {480, 5, true, 665.0843, 388.0, 3, 326, 499},
    };
    int tick = 0;
    for (const Checkpoint& c : checkpoints)
    {
        SCOPED_TRACE(c.tick);
        while (tick < c.tick)
        {
            Tick();
            ++tick;
        }
        int dropped = 0;
        for (LogoLetter* letter : logo->letters)
            dropped += letter->velocityY != 0.0 || letter->y > -166.0f ? 1 : 0;
        EXPECT_EQ(dropped, c.fallingLetters);
        ASSERT_EQ(logo->ball != nullptr, c.ball);
        if (c.ball)
        {
            EXPECT_NEAR(logo->ball->x, c.ballX, 0.01);
            EXPECT_NEAR(logo->ball->y, c.ballY, 0.05);
            EXPECT_EQ(logo->ball->bounceCount, c.bounces);
        }
        EXPECT_FLOAT_EQ(logo->letters[1]->x, c.letterA);
        EXPECT_FLOAT_EQ(logo->letters[3]->x, c.letterV);
    }
    // At rest: the tilted letters show their tilted pictures and sit 5 and 17 pixels lower.
    const float restingY[] = {384, 389, 384, 401, 384};
    for (std::size_t i = 0; i < 5; ++i)
        EXPECT_FLOAT_EQ(logo->letters[i]->y, restingY[i]) << i;
    EXPECT_EQ(logo->letters[1]->image, FindNamedImage(L"A_Tilt"));
    EXPECT_EQ(logo->letters[3]->image, FindNamedImage(L"V_Tilt"));
    EXPECT_EQ(logo->ball->velocityX, 0.0);
    EXPECT_EQ(logo->ball->squashCounter, -1);
    // A whoosh for each letter as it drops, a bounce on the A and on the V, and the landing.
    EXPECT_EQ(audio.played, (std::vector<int>{whoosh, whoosh, whoosh, whoosh, bounce, whoosh, bounce, land}));
    SetScriptAudio(nullptr);
    GetNamedSoundTable().Clear();
}

TEST_F(StartupScreenTest, TheBallSquashesForThreeFrameTimesAtEachLanding)
{
    AddLogoImages();
    LogoBall ball;
    EXPECT_FLOAT_EQ(ball.x, -228.0f);
    EXPECT_FLOAT_EQ(ball.y, 734.0f);
    EXPECT_EQ(ball.width, 180);
    EXPECT_EQ(ball.image->mColumns, 3);
    const int floors[] = {283, 282, 388};
    EXPECT_TRUE(std::equal(std::begin(floors), std::end(floors), std::begin(ball.floors)));
    struct Landing
    {
        int frameTime;
        double takeOffX, takeOffY; // 0, 0: it stays
    };
    const Landing landings[] = {{6, 2.76, -2.8}, {7, 1.98, -3.4}, {5, 0, 0}};
    for (int n = 0; n < 3; ++n)
    {
        SCOPED_TRACE(n);
        ball.Move(ball.x, static_cast<float>(ball.floors[n]) - 0.5f);
        ball.velocityY = 1.0;
        ball.UpdateF(1.0f);
        EXPECT_TRUE(ball.bounced);
        ball.bounced = false;
        EXPECT_EQ(ball.bounceCount, n + 1);
        EXPECT_EQ(ball.squashFrameTime, landings[n].frameTime);
        // The cels over the squash: 1, 2, 1 for one frame time each, then round again.
        std::vector<int> cels;
        const float x = ball.x;
        for (int t = 0; t < 3 * landings[n].frameTime; ++t)
        {
            cels.push_back(ball.squashCounter < 0 ? 0 : 1 + (ball.squashCounter / ball.squashFrameTime) % 2);
            ball.UpdateF(1.0f); // half speed while squashed, and no fall
            ball.Update();
        }
        EXPECT_EQ(cels.front(), 1);
        EXPECT_EQ(cels[landings[n].frameTime], 2);
        EXPECT_EQ(cels.back(), 1);
        EXPECT_EQ(ball.squashCounter, -1);
        if (n < 2)
        {
            EXPECT_NEAR(ball.x - x, 3 * landings[n].frameTime * (n == 0 ? 4.41 : 2.76) / 2, 1e-3);
        }
        EXPECT_DOUBLE_EQ(ball.velocityX, landings[n].takeOffX);
        EXPECT_DOUBLE_EQ(ball.velocityY, landings[n].takeOffY);
    }
    EXPECT_FLOAT_EQ(ball.y, 388.0f); // the last landing stays on its floor
}

TEST_F(StartupScreenTest, TheTrailFollowsTheBallAndTheTrademarkShowsWhenItRests)
{
    AddLogoImages();
    Image* trail = FindNamedImage(L"Trail");
    Image* trademark = FindNamedImage(L"TarvelTM");
    auto* logo = static_cast<LogoScreen*>(Show(new LogoScreen()));
    auto drawAfter = [&](int ticks, DrawRecorder& recorder)
    {
        for (int tick = 0; tick < ticks; ++tick)
            Tick();
        Graphics g(&recorder);
        logo->Draw(&g);
        g.FlushBatch();
    };
    // Before the ball passes the trail's left edge (x 283) only the background is drawn.
    DrawRecorder early;
    drawAfter(100, early);
    ASSERT_EQ(early.fills.size(), 1u);
    EXPECT_EQ(early.fills[0], (Rect{0, 0, 1024, 768}));
    EXPECT_EQ(early.fillColors[0], gDefaultDrawColor);
    EXPECT_EQ(early.draws.count(trail), 0u);

    // Over the letters: the trail up to the ball's centre (x 378.5 + 90).
    DrawRecorder flying;
    drawAfter(100, flying);
    ASSERT_EQ(flying.draws[trail].size(), 1u);
    EXPECT_FLOAT_EQ(flying.draws[trail][0].x, 283.0f);
    EXPECT_FLOAT_EQ(flying.draws[trail][0].y, 311.0f);
    EXPECT_EQ(flying.draws[trail][0].src, (FRect{0, 0, 185, 170}));
    EXPECT_EQ(flying.draws.count(trademark), 0u);

    // At rest: the right part down to the ball's centre (388 + 50 - 311 rows), the whole left part,
    // and the trademark beside the ball.
    DrawRecorder resting;
    drawAfter(200, resting);
    ASSERT_EQ(resting.draws[trail].size(), 2u);
    EXPECT_FLOAT_EQ(resting.draws[trail][0].x, 691.0f);
    EXPECT_EQ(resting.draws[trail][0].src, (FRect{408, 0, 82, 127}));
    EXPECT_EQ(resting.draws[trail][1].src, (FRect{0, 0, 408, 170}));
    ASSERT_EQ(resting.draws[trademark].size(), 1u);
    EXPECT_FLOAT_EQ(resting.draws[trademark][0].x, 665.0f + 180 - 15);
    EXPECT_FLOAT_EQ(resting.draws[trademark][0].y, 388.0f + 100 - 60 - 5);
}
