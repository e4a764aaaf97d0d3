#pragma once
// The transition through which a screen with the wrap flag appears: the "transition" script
// animates a picture of the screen as it was, over the new screen, which it hands to the
// application's dialogs. A missing or empty script ends the transition at once.
#include "game/screens/ScriptEnd.h"
#include "ui/menus/Transition.h"

class Menu;

class ScreenTransition : public EndsWithItsScript<Transition>
{
  public:
    explicit ScreenTransition(Menu* menu);

  protected:
    // The transition removes itself.
    void Finish() override { Transition::ScriptEnded(); }
};
