#pragma once
// The player selection: the "player_select" script (its background, the "select_profile" title and
// the "cancel" and "delete" buttons) with eight profile rows over it. Clicking a named row makes that player
// current; clicking an empty row opens it for a name, typed into the row under the one name rule and
// confirmed with Enter or the row's OK button. Every change of selection or name is written to profiles.xml
// at once.
#include "game/screens/ConfirmPlayerMenu.h"
#include "ui/menus/InterpreterMenu.h"
#include "ui/widgets/ButtonWidget.h"

#include <array>

class PlayerSelectMenu;

// One profile row: a button labelled with the profile's name, or with a prompt when the profile
// has none; while it holds the focus, typed characters edit the name.
class ProfileNameWidget : public ButtonWidget
{
  public:
    ProfileNameWidget(int centreX, int y, const std::wstring& name, PlayerSelectMenu* owner);

    // The typed name (empty while the row shows a prompt).
    std::wstring Name() const { return emptyName ? std::wstring() : label; }
    // The selected look, or back to the ordinary one (the row stays in the menu); a row without a
    // name shows the prompt to enter one while selected.
    void SetLook(bool selected);
    // Empties the name: the row shows "no_profile" again.
    void ClearName();
    bool WantsFocus() override { return true; }
    void KeyChar(int ch) override;

    bool emptyName;
    PlayerSelectMenu* owner;
};

class PlayerSelectMenu : public InterpreterMenu
{
  public:
    static constexpr int kRows = 8;

    PlayerSelectMenu();

    void AddedToManager(WidgetManager* m) override;
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;
    void ButtonDepress(int id) override;

    // Ends the editing of the selected row: a named row becomes the current player, an unnamed
    // one is deselected.
    void ConfirmRow();
    // Hands the rows' names and the selection to the profile manager and saves the profiles.
    void Refresh();
    // The selected player's profile is emptied (after the delete confirmation).
    void DeleteSelected();

    std::array<ProfileNameWidget*, kRows> rows{};
    std::array<ButtonWidget*, kRows> okButtons{};
    int selected = -1;

  private:
    void ShowScriptButton(const std::wstring& name, bool on);
};

// "Delete this player?": confirming empties the selected profile of the player selection.
class ConfirmDeleteMenu : public ConfirmPlayerMenu
{
  public:
    ConfirmDeleteMenu(const std::wstring& profileName, PlayerSelectMenu* menu)
        : ConfirmPlayerMenu(L"delete", profileName, [menu] { menu->DeleteSelected(); })
    {
    }
};
