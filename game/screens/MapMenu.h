#pragma once
// The map: the resorts and the levels of the chosen resort. The script "map" places the resort
// buttons ("resort": image set "type", "x", "y", "name") and the level buttons ("level": "type",
// "x", "y"), then "highlight-level" selects the current resort and level. The chosen level is the
// one reached level button that is disabled, showing its "<type>Selected" picture; its details
// show in a "map_popup" script of their own, whose "play" starts the level through the loading
// screen. The "options" word leads back to the main menu; the code "ulmespry" opens the next
// resort.
#include "ui/menus/InterpreterMenu.h"

#include <string>
#include <utility>
#include <vector>

class ButtonWidget;
class DynamicWidget;
class Image;
struct Profile;
struct ResortDef;
struct ResortProgress;

class MapMenu : public InterpreterMenu
{
  public:
    MapMenu();

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void ButtonPress(int id) override;
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;
    void KeyChar(int ch) override;

    struct LevelButton
    {
        ButtonWidget* button = nullptr;
        Image* disabledImage = nullptr; // the button's own, for levels not reached
        Image* selectedImage = nullptr; // "<type>Selected", for the chosen level
    };

    std::vector<std::pair<ButtonWidget*, std::wstring>> resortButtons;
    std::vector<LevelButton> levelButtons;
    const ResortDef* selectedResort = nullptr;
    ResortProgress* selectedProgress = nullptr;
    int selectedLevel = -1;
    // The running "map_popup" of the chosen level; null before a level is chosen.
    Widget* popup = nullptr;

  private:
    ButtonWidget* AddScriptedButton();
    // Selects the resort of the current profile and its current level.
    void HighlightCurrentLevel();
    void SelectResort(const std::wstring& name, ButtonWidget& button);
    void SelectLevel(int index);
    // A widget the script registered under `name`, when it is a picture widget.
    DynamicWidget* NamedPicture(const std::wstring& name);
    // The code "ulmespry": every level of the current resort reached with every station at its
    // best, then the next resort opens and the map shows it.
    void OpenNextResort(Profile& profile);
};
