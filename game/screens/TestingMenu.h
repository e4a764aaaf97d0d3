#pragma once
// The testers' screen: the "testing" script; "back" returns to the main menu, "reload" hands the
// typed code brikmaso to the application and opens the screen anew.
#include "ui/menus/InterpreterMenu.h"

class TestingMenu : public InterpreterMenu
{
  public:
    TestingMenu() : InterpreterMenu(L"testing") {}

    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;
};
