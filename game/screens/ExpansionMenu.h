#pragma once
// The expansion choice before a level: the "expansion_menu" script, which gets "resort" (the
// current resort's number) to choose its background by, places one button per offered
// expansion of the current resort with its word "expansions" (attributes "x", "y", "dx", "dy");
// the pointer over a button shows "expantion_description" with that expansion's name, and a click
// opens the expansion's minigame. A button's pictures are the image set named by the expansion's
// first station image ("<image>Up", "Over", "Down", "Disabled") and its description the text
// "<name>Name" of that station, so two station expansions look different. An expansion that holds
// no station has nothing to show and gets no button. The script's "options" and "pause" open the
// options and pause dialogs.
#include "ui/menus/InterpreterMenu.h"

#include <vector>

class AnimationWidget;
class ButtonWidget;

class ExpansionMenu : public InterpreterMenu
{
  public:
    // Takes back the purchases pending in the current resort.
    ExpansionMenu();

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;
    void ButtonMouseEnter(int id) override;
    void ButtonMouseLeave(int id) override;
    void ButtonDepress(int id) override;

    // The buttons in the order they were placed, each with the index of its expansion.
    struct ExpansionButton
    {
        ButtonWidget* button;
        int expansion;
    };
    std::vector<ExpansionButton> buttons;
    AnimationWidget* description = nullptr;

  private:
    void PlaceButtons(int x, int y, int dx, int dy);
    // The index of the expansion whose button has the id; -1 for none.
    int ExpansionOfButton(int id) const;
    void RemoveDescription();
};
