#pragma once
// The screens that play a script to its end: the intro ("intro", then play goes on to the map)
// and the outro ("outro", then the credits). A missing or empty script ends them at once.
#include "game/screens/ScriptEnd.h"
#include "ui/menus/InterpreterMenu.h"

class IntroMenu : public EndsWithItsScript<InterpreterMenu>
{
  public:
    IntroMenu() : EndsWithItsScript(L"intro") {}

  protected:
    // Removes the screen, then the board's play shows the map.
    void Finish() override;
};

class OutroMenu : public EndsWithItsScript<InterpreterMenu>
{
  public:
    OutroMenu() : EndsWithItsScript(L"outro") {}

  protected:
    // Shows the credits, then removes the screen.
    void Finish() override;
};
