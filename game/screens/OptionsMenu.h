#pragma once
// The options dialog: music and sound-effect volumes, the mouse speed (shown in full screen only),
// custom cursors and full screen. It builds its sliders and check boxes itself and tells its script
// "options_menu" where they are; the volumes and the mouse speed change at once, the cursors too,
// and full screen and the cursors are applied as the dialog leaves, whichever way it leaves
// (closed, or taken away with every other menu).
#include "ui/menus/DialogMenu.h"
#include "ui/widgets/Checkbox.h"
#include "ui/widgets/Slider.h"

#include <string>

class OptionsMenu : public DialogMenu, public SliderListener, public CheckboxListener
{
  public:
    // fromName: "main-menu", "pause", "minigame", "expansion" or "shophud"; the script variable
    // of that name is "1". screenName names the screen under the dialogs when fromName does not
    // (the pause dialog's own from-name, for "pause"): "main-menu" asks the confirmation that says
    // what leaving that screen loses.
    explicit OptionsMenu(const std::wstring& fromName, const std::wstring& screenName = {});

    // The mouse speed (1 to 20) of a slider value, and back.
    static int SpeedOfSliderValue(double value);
    static double SliderValueOfSpeed(int speed);

    void SliderValueChanged(int id, double value) override;
    void SliderValueCommitted(int id, double value) override;
    void CheckboxChecked(int id, bool checked) override;
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;
    void RemovedFromManager(WidgetManager* m) override;

    Checkbox* fullScreenBox = nullptr;
    Checkbox* customCursorBox = nullptr;
    Slider* musicSlider = nullptr;
    Slider* sfxSlider = nullptr;
    Slider* mouseSlider = nullptr;
    std::wstring fromName;
    std::wstring screenName;

  private:
    Checkbox* MakeCheckbox(float px, float py);
    // Full screen and the cursors as the boxes say, once.
    void ApplyScreenSettings();
    bool mApplied = false;
};
