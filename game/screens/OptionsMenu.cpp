/*
 * Builds the options dialog from the application's current settings and lays out its widgets in
 * code. It publishes their positions to the script as variables and relays every change back to
 * the global application object. Volumes, mouse speed and cursors take effect as they change,
 * while full screen and the cursors are applied once more from RemovedFromManager. Each read or
 * write of a setting first checks that the application object exists, so the dialog still opens
 * without it and shows default values.
 */
#include "game/screens/OptionsMenu.h"

#include "framework/app/GameApp.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenFlow.h"
#include "graphics/Image.h"
#include "ui/menus/ConfirmMenu.h"
#include "ui/menus/NoticeMenu.h"
#include "ui/script/NamedTables.h"

#include <cmath>

namespace
{
constexpr int kMusicSliderY = 98;

// A missing image counts as zero-sized, so the layout still proceeds.
int ImageWidth(const Image* image)
{
    return image != nullptr ? image->mWidth : 0;
}
int ImageHeight(const Image* image)
{
    return image != nullptr ? image->mHeight : 0;
}
} // namespace

int OptionsMenu::SpeedOfSliderValue(double value)
{
    // Maps 0..1 onto speeds 1..20, and the extra 0.5 rounds to the nearest step. For example, 0
    // gives trunc(1.5) = 1, 0.5 gives trunc(11.0) = 11, and 1 gives trunc(20.5) = 20.
    return static_cast<int>(std::trunc(value * 19.0 + 1.5));
}

double OptionsMenu::SliderValueOfSpeed(int speed)
{
    // This is the inverse of SpeedOfSliderValue: speed 1 gives 0 and speed 20 gives 1, so
    // converting back returns the same speed.
    return (speed - 1) / 19.0;
}

OptionsMenu::OptionsMenu(const std::wstring& from, const std::wstring& screen)
    : DialogMenu(nullptr), fromName(from), screenName(screen.empty() ? from : screen)
{
    SetVariable(fromName, L"1");
    StartAnimation(L"options_menu");
    if (gGameApp == nullptr)
        ScreenLog(L"Options: no application to take the settings from");
    // Without an application the defaults are both volumes 0, speed 1, windowed mode and no custom
    // cursors.
    const double musicVolume = gGameApp != nullptr ? gGameApp->GetMusicVolume() : 0.0;
    const double sfxVolume = gGameApp != nullptr ? gGameApp->GetSfxVolume() : 0.0;
    const int mouseSpeed = gGameApp != nullptr ? gGameApp->GetMouseSpeed() : 1;
    const bool windowed = gGameApp == nullptr || gGameApp->mWindow.windowed;
    const bool customCursors = gGameApp != nullptr && gGameApp->mCustomCursors;

    Image* track = FindNamedImage(L"Slider");
    Image* thumb = FindNamedImage(L"Slider_Thumb");
    const int tw = ImageWidth(track), th = ImageHeight(track);
    const int left = GetIntegerConstant(L"slider-left-edge");
    const int right = GetIntegerConstant(L"slider-right-edge");
    const int bottom = GetIntegerConstant(L"slider-bottom-edge");
    // All three sliders share one x column: the track centred on the dialog, moved right by the
    // script's left edge and 80 more pixels.
    const float column = static_cast<float>(left + (width / 2 - tw / 2) + 80);

    auto makeSlider = [&](float py, int h, double value)
    {
        auto* slider = new Slider(track, thumb, this);
        slider->SetValue(value);
        slider->Resize(column, py, tw - right, h);
        AddWidget(slider);
        return slider;
    };
    musicSlider = makeSlider(kMusicSliderY, th - bottom, musicVolume);
    SetVariableInt(L"music-slider-y", kMusicSliderY);

    // Each following row lies the track height plus 22 below the previous one. With a 20-pixel
    // track, the effects slider sits at 140 and the mouse slider at 182.
    int y = th + 120;
    sfxSlider = makeSlider(static_cast<float>(y), th + bottom, sfxVolume);
    SetVariableInt(L"fx-slider-y", y);

    y += th + 22;
    mouseSlider = makeSlider(static_cast<float>(y), th + bottom, SliderValueOfSpeed(mouseSpeed));
    // The mouse slider is hidden while windowed, and "visible-mouse" tells the script the same
    // thing.
    mouseSlider->SetVisible(!windowed);
    SetVariableInt(L"mouse-slider-y", y);
    SetVariableInt(L"has-mouse", 1);
    SetVariableInt(L"visible-mouse", windowed ? 0 : 1);

    y += th + 22 - 15;
    // The check boxes sit 120 pixels left of the slider column, with full screen one row below
    // custom cursors. With a 20-pixel track they land at 209 and 231.
    customCursorBox = MakeCheckbox(musicSlider->x - 80.0f - 40.0f, static_cast<float>(y));
    customCursorBox->SetChecked(customCursors, false);
    SetVariableInt(L"custom-cursor-x", static_cast<int>(customCursorBox->x));
    SetVariableInt(L"custom-cursor-y", static_cast<int>(customCursorBox->y));

    fullScreenBox = MakeCheckbox(customCursorBox->x, static_cast<float>(y - 20 + th + 22));
    fullScreenBox->SetChecked(!windowed, false);
    SetVariableInt(L"full-screen-x", static_cast<int>(fullScreenBox->x));
    SetVariableInt(L"full-screen-y", static_cast<int>(fullScreenBox->y));
}

Checkbox* OptionsMenu::MakeCheckbox(float px, float py)
{
    Image* unchecked = FindNamedImage(L"Checkbox");
    auto* box =
        new Checkbox(unchecked, FindNamedImage(L"Checkbox_hover"), FindNamedImage(L"Checkbox_checked"),
                     FindNamedImage(L"Checkbox_Checked_hover"), this);
    box->Resize(px, py, ImageWidth(unchecked), ImageHeight(unchecked));
    AddWidget(box);
    return box;
}

void OptionsMenu::SliderValueChanged(int id, double value)
{
    if (gGameApp == nullptr)
        return;
    // A slider is identified by its id, and a value from any other id is ignored.
    if (id == musicSlider->id)
        gGameApp->SetMusicVolume(value);
    else if (id == sfxSlider->id)
    {
        // The comparison is made before setting, because afterwards the application already holds
        // the new value.
        const bool changed = value != gGameApp->GetSfxVolume();
        gGameApp->SetSfxVolume(value);
        // The player hears the new volume once for each change that is not a drag: a click on the
        // track, or the release that ends a drag which moved the thumb. The drag itself stays
        // quiet, and so does the release that repeats a click's value.
        if (!sfxSlider->dragging && (changed || sfxSlider->changedDuringDrag))
            gGameApp->PlaySample(FindNamedSoundId(L"point"));
    }
    else if (id == mouseSlider->id)
        gGameApp->SetMouseSpeed(SpeedOfSliderValue(value));
}

void OptionsMenu::SliderValueCommitted(int id, double)
{
    // The thumb snaps to the speed's step.
    if (gGameApp != nullptr && id == mouseSlider->id)
        mouseSlider->SetValue(SliderValueOfSpeed(gGameApp->GetMouseSpeed()));
}

void OptionsMenu::CheckboxChecked(int id, bool checked)
{
    if (id == fullScreenBox->id)
    {
        // Checking full screen shows the mouse slider and unchecking hides it.
        mouseSlider->SetVisible(checked);
        SetVariableInt(L"visible-mouse", checked ? 1 : 0);
        // What the script shows is laid out again, so the mouse speed's label comes and goes
        // with its slider.
        ReplayScript();
        // When windowed mode cannot be used, unchecking full screen is refused: a notice opens and
        // the box is checked again.
        if (!checked && gGameApp != nullptr && gGameApp->mWindow.windowedImpossible)
        {
            ShowMenu(new NoticeMenu(L"no_windowed_mode", nullptr, L"menu"));
            fullScreenBox->SetChecked(true, true);
        }
    }
    else if (id == customCursorBox->id && gGameApp != nullptr)
        gGameApp->SetCustomCursors(checked);
}

void OptionsMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"main-menu")
        ShowMenu(new ConfirmMainMenu(this, QuitToMainMenuKey(screenName)));
    else
        DialogMenu::HandleAction(action, parameter, object);
}

void OptionsMenu::ApplyScreenSettings()
{
    // The guard makes the screen mode switch run only once per dialog.
    if (mApplied)
        return;
    mApplied = true;
    // While the game shuts down the window is going away and the settings are already saved.
    if (gGameApp == nullptr || gGameApp->mShutdown)
        return;
    // SwitchScreenMode is given "windowed", which is the opposite of the full-screen box.
    gGameApp->SwitchScreenMode(!fullScreenBox->IsChecked(), false);
    gGameApp->SetCustomCursors(customCursorBox->IsChecked());
}

void OptionsMenu::RemovedFromManager(WidgetManager* m)
{
    ApplyScreenSettings();
    DialogMenu::RemovedFromManager(m);
}
