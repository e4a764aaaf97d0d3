#pragma once
// The extras: the "extras" script shows the wallpapers the player has earned and sends
// "wallpaper" with an image name to save that wallpaper on the desktop, and "back". Its word
// "unlocked" (attributes "index" and "name") sets the named variable to 1 when the player owns
// wallpaper "index", else 0. Opening the screen marks the new wallpapers as seen.
#include "ui/menus/InterpreterMenu.h"

class ExtrasMenu : public InterpreterMenu
{
  public:
    ExtrasMenu();

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;
};
