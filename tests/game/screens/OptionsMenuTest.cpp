// The options dialog on a game application that is built but not started: its sliders and boxes
// change the application's settings, which the settings file keeps, and full screen is applied
// however the dialog leaves.
#include "tests/game/screens/ScreenTestSupport.h"

#include "framework/app/GameApp.h"
#include "framework/core/NameIdTable.h"
#include "game/screens/OptionsMenu.h"
#include "ui/menus/NoticeMenu.h"
#include "ui/script/NamedTables.h"

using sunny::test::Cmd;
using sunny::test::Script;

namespace
{
class SettingsApp : public GameApp
{
  public:
    SettingsApp() : GameApp("Options Test", "v1", 1024, 768) {}
    Widget* CreateFirstScreen() override { return nullptr; }
    void SwitchScreenMode(bool windowed, bool) override
    {
        switches.push_back(windowed);
        mWindow.windowed = windowed;
    }
    using GameApp::PlaySample;
    void PlaySample(int id) override { played.push_back(id); }

    std::vector<bool> switches;
    std::vector<int> played;
};

class OptionsMenuTest : public ScreenTest
{
  protected:
    static constexpr int kPointSound = 7;

    void SetUp() override
    {
        app = std::make_unique<SettingsApp>();
        ScreenTest::SetUp();
        Script(L"options_menu", {Cmd(L"persist")});
        Script(L"notice_menu", {Cmd(L"persist")});
        track.SetBits(std::vector<uint32_t>(200 * 20, 0xFF000000u).data(), 200, 20, false);
        thumb.SetBits(std::vector<uint32_t>(20 * 20, 0xFFFFFFFFu).data(), 20, 20, false);
        box.SetBits(std::vector<uint32_t>(30 * 30, 0xFFFFFFFFu).data(), 30, 30, false);
        NamedImages().Set(L"Slider", &track);
        NamedImages().Set(L"Slider_Thumb", &thumb);
        NamedImages().Set(L"Checkbox", &box);
        GetNamedSoundTable().Set(L"point", kPointSound);
        app->mWindow.windowed = false; // full screen
        app->SetMusicVolume(0.5);
    }
    void TearDown() override
    {
        ScreenTest::TearDown();
        GetNamedSoundTable().Erase(L"point");
        app.reset();
    }
    OptionsMenu* Open()
    {
        auto* options = new OptionsMenu(L"pause");
        ShowMenu(options);
        Tick();
        return options;
    }
    static void Click(Widget& w, int x, int y)
    {
        w.MouseDownClickCount(x, y, 1);
        w.MouseUp(x, y);
    }

    std::unique_ptr<SettingsApp> app;
    Image track, thumb, box;
};
} // namespace

TEST_F(OptionsMenuTest, SliderValuesMapToMouseSpeedsAndBack)
{
    const struct
    {
        double value;
        int speed;
    } table[] = {{0.0, 1}, {1.0, 20}, {0.5, 11}, {0.02, 1}, {0.03, 2}, {0.97, 19}, {0.98, 20}};
    for (const auto& row : table)
        EXPECT_EQ(OptionsMenu::SpeedOfSliderValue(row.value), row.speed) << row.value;
    for (int speed = 1; speed <= 20; ++speed)
        EXPECT_EQ(OptionsMenu::SpeedOfSliderValue(OptionsMenu::SliderValueOfSpeed(speed)), speed);
}

TEST_F(OptionsMenuTest, SlidersChangeAndKeepTheVolumesAndTheMouseSpeed)
{
    OptionsMenu* options = Open();
    EXPECT_EQ(options->musicSlider->value, 0.5);
    EXPECT_TRUE(options->mouseSlider->visible); // full screen
    EXPECT_EQ(*options->FindVariable(L"pause"), L"1");

    Click(*options->musicSlider, 50, 5); // off the thumb: a quarter of the track
    EXPECT_DOUBLE_EQ(app->GetMusicVolume(), 0.25);
    EXPECT_TRUE(app->played.empty());

    // A click on the sound track plays the sound once; a drag of the thumb is quiet until the
    // thumb is let go, which plays it once at the new volume; a click on the thumb that moves
    // nothing plays nothing.
    Click(*options->sfxSlider, 150, 5);
    EXPECT_DOUBLE_EQ(app->GetSfxVolume(), 0.75);
    EXPECT_EQ(app->played, std::vector<int>{kPointSound});
    const int thumbAt = options->sfxSlider->ThumbPosition();
    options->sfxSlider->MouseDownClickCount(thumbAt + 5, 5, 1);
    options->sfxSlider->MouseDrag(thumbAt + 5 - 45, 5);
    EXPECT_DOUBLE_EQ(app->GetSfxVolume(), 0.5);
    EXPECT_EQ(app->played.size(), 1u);
    options->sfxSlider->MouseUp(thumbAt - 40, 5);
    EXPECT_EQ(app->played, (std::vector<int>{kPointSound, kPointSound}));
    Click(*options->sfxSlider, options->sfxSlider->ThumbPosition() + 5, 5);
    EXPECT_EQ(app->played.size(), 2u);

    // The mouse speed snaps to its step when the thumb is let go.
    const int mouseAt = options->mouseSlider->ThumbPosition();
    options->mouseSlider->MouseDownClickCount(mouseAt + 5, 5, 1);
    options->mouseSlider->MouseDrag(mouseAt + 5 + 7, 5);
    options->mouseSlider->MouseUp(mouseAt + 12, 5);
    EXPECT_EQ(options->mouseSlider->value, OptionsMenu::SliderValueOfSpeed(app->GetMouseSpeed()));

    // The custom cursors are switched off.
    ASSERT_TRUE(app->mCustomCursors);
    Click(*options->customCursorBox, 5, 5);
    EXPECT_FALSE(app->mCustomCursors);

    // A new dialog starts from the kept values.
    options->Close();
    Tick(kOutroTicks + 1);
    OptionsMenu* again = Open();
    EXPECT_DOUBLE_EQ(again->musicSlider->value, 0.25);
    EXPECT_DOUBLE_EQ(again->sfxSlider->value, 0.5);

    // The settings saved at the end hold the choices: read back over other values, they return.
    const int speed = app->GetMouseSpeed();
    ASSERT_GE(speed, 1);
    app->SaveSettings();
    app->SetMouseSpeed(0);
    app->SetCustomCursors(true);
    app->LoadSettings();
    EXPECT_EQ(app->GetMouseSpeed(), speed);
    EXPECT_FALSE(app->mCustomCursors);
}

TEST_F(OptionsMenuTest, FullScreenIsAppliedOnceHoweverTheDialogLeaves)
{
    for (bool closeAll : {false, true})
    {
        SCOPED_TRACE(closeAll ? "close all" : "closed");
        app->switches.clear();
        app->mWindow.windowed = false;
        OptionsMenu* options = Open();
        Click(*options->fullScreenBox, 5, 5);
        EXPECT_FALSE(options->mouseSlider->visible);
        EXPECT_EQ(*options->FindVariable(L"visible-mouse"), L"0");
        Click(*options->customCursorBox, 5, 5);
        EXPECT_EQ(app->mCustomCursors, !options->customCursorBox->IsChecked() ? false : true);
        EXPECT_TRUE(app->switches.empty()); // nothing until the dialog leaves
        if (closeAll)
        {
            menus->CloseAllMenus();
            menus->RemoveClosedMenus();
        }
        else
        {
            options->HandleAction(L"close", L"", 0);
            Tick(kOutroTicks + 1);
        }
        EXPECT_EQ(options->parent, nullptr);
        EXPECT_EQ(app->switches, std::vector<bool>{true});
        EXPECT_TRUE(app->mWindow.windowed);
        host.DeleteWidgets();
    }
}

TEST_F(OptionsMenuTest, WhereAWindowIsImpossibleFullScreenStaysCheckedWithANotice)
{
    app->mWindow.windowedImpossible = true;
    OptionsMenu* options = Open();
    Click(*options->fullScreenBox, 5, 5);
    EXPECT_TRUE(options->fullScreenBox->IsChecked());
    EXPECT_TRUE(options->mouseSlider->visible);
    EXPECT_NE(Shown<NoticeMenu>(), nullptr);
}
