#pragma once
// The yes/no box: the script "confirm_menu" shows the variables "title" and "text" with the
// buttons labelled by "ok-text" and "cancel-text"; the action "ok" confirms, "close" cancels.
// ConfirmMainMenu leaves whatever is open for the main menu; ConfirmQuitMenu quits the game.
#include "ui/menus/DialogMenu.h"

class ConfirmMenu : public DialogMenu
{
  public:
    ConfirmMenu(const std::wstring& title, const std::wstring& text, const std::wstring& okKey,
                const std::wstring& cancelKey, DynamicWidget* fadeWidget);

    // Just closes the box.
    virtual void Confirm();
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;
};

class ConfirmMainMenu : public ConfirmMenu
{
  public:
    // The texts are the localised key + "_title" and key + "_text"; the buttons are labelled by
    // the keys key + "_confirm" and key + "_cancel".
    ConfirmMainMenu(DynamicWidget* fadeWidget, const std::wstring& key);

    // Stops the looping sounds, removes every open menu (this one included), and has the board
    // show the main menu.
    void Confirm() override;
};

class ConfirmQuitMenu : public ConfirmMenu
{
  public:
    ConfirmQuitMenu();

    // Shuts the application down.
    void Confirm() override;
};
