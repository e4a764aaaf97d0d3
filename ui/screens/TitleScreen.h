#pragma once
// The base of the game's title screen: a menu over its background image that never pauses.
#include "ui/menus/Menu.h"

class TitleScreen : public Menu
{
  public:
    explicit TitleScreen(Image* background) : Menu(background, false, false) {}

    bool IsPaused() override { return false; }
    // The application drops its asset loader and queued asset requests; then the screen goes.
    void Leave();
};
