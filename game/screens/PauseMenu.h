#pragma once
// The pause dialog over a level, the shop, an expansion screen, a minigame or the credits. Its
// script "pause_menu_animation" reads "level-index" (the resort number) and sends "resume",
// "restart" (the current level again, through the same choice of screen as after loading), "map-screen",
// "help", "options", "quit" (to the main menu, after a confirmation) and "credits".
#include "ui/DialogMenu.h"

#include <string>

class PauseMenu : public DialogMenu
{
  public:
    // fromName: "resort", "shop", "expansion", "minigame" or "CreditsMenu".
    PauseMenu(const std::wstring& fromName, int resortNumber);

    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    std::wstring fromName;
};
