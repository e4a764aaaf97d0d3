#pragma once
// The common ground of the screens shown before the game's first screen: a full-window menu that
// closes once, whatever asks first (its tick limit or a click), and then asks the application for
// the next start-up screen.
#include "ui/Menu.h"

class StartupScreen : public Menu
{
  public:
    StartupScreen();

  protected:
    // Removes the screen and shows the next one; any later call does nothing, so a click and the
    // tick limit in the same tick never skip a screen.
    void Close();

  private:
    bool closed = false;
};
