#pragma once
// The screens that play a script to its end: the intro ("intro", then play goes on to the map)
// and the outro ("outro", then the credits). A missing or empty script ends them at once.
#include "ui/InterpreterMenu.h"

class ScriptEndMenu : public InterpreterMenu
{
  public:
    using InterpreterMenu::InterpreterMenu;

    void Update() override;
    void ScriptEnded() override;

  protected:
    // What follows the screen; called once, when its script has ended.
    virtual void Finish() = 0;

  private:
    bool mEnded = false;
};

class IntroMenu : public ScriptEndMenu
{
  public:
    IntroMenu() : ScriptEndMenu(L"intro") {}

  protected:
    // Removes the screen, then the board's play shows the map.
    void Finish() override;
};

class OutroMenu : public ScriptEndMenu
{
  public:
    OutroMenu() : ScriptEndMenu(L"outro") {}

  protected:
    // Shows the credits, then removes the screen.
    void Finish() override;
};
