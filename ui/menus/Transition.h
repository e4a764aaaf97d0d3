#pragma once
// A screen-to-screen transition: a menu that animates a picture of the screen taken when it is
// made (the script names it "screenshot"), shows the next screen behind it and removes itself
// when its script ends.
#include "ui/menus/Menu.h"

class Transition : public Menu
{
  public:
    // With drawTree the picture is the widget tree drawn anew, else the screen as last presented.
    Transition(const std::wstring& scriptName, Widget* nextWidget, bool drawTree);

    void ScriptEnded() override { RemoveSelf(); }
};
