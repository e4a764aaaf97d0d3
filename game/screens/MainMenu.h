#pragma once
// The main menu: the "main_menu" script (with its opening animation) or "main_menu_static", with
// the words "player-select-link", "play", "options", "help", "extras", "credits", "quit" and
// "testing". Play and the credits need a current player; without one they do nothing.
#include "ui/menus/InterpreterMenu.h"

class MainMenu : public InterpreterMenu
{
  public:
    explicit MainMenu(bool animated);

    void Update() override;
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    int countdown = 2;
};
