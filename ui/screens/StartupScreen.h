#pragma once
// The common ground of the screens shown before the game's first screen: a full-window menu that
// closes once, whatever asks first (its tick limit or a click), and then asks the application for
// the next start-up screen.
#include "ui/menus/Menu.h"

class StartupScreen : public Menu
{
  public:
    // Shown for `showTicks` ticks; a left click closes it once more than `clickAfterTicks` ticks
    // have passed (-1: at once).
    StartupScreen(int showTicks, int clickAfterTicks);

    void UpdateIfNotPaused() override;
    void MouseDownClickCount(int mx, int my, int clickCount) override;

    int counter = 0;

  protected:
    // Removes the screen and shows the next one; any later call does nothing, so a click and the
    // tick limit in the same tick never skip a screen.
    void Close();

  private:
    const int showTicks;
    const int clickAfterTicks;
    bool closed = false;
};
