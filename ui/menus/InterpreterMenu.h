#pragma once
// The base of the script-driven menus: a full-window menu whose buttons, texts and actions all
// come from its script and from the derived menu's action handler.
#include "ui/menus/Menu.h"

class InterpreterMenu : public Menu
{
  public:
    explicit InterpreterMenu(const std::wstring& scriptName) : Menu(nullptr, false, false)
    {
        StartAnimation(scriptName);
    }
};
