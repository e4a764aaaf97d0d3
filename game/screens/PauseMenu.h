#pragma once
// The pause dialog over a level, the shop, an expansion screen, a minigame or the credits. Its
// script "pause_menu_animation" reads "level-index" (the resort number) and sends "resume",
// "restart" (the current level again, through the same choice of screen as after loading), "map-screen",
// "help", "options", "quit" (to the main menu, after a confirmation that says what leaving the screen
// under it loses) and "credits".
// A screen it was opened over may go with it: the credits reached from this dialog stay behind the
// pause dialog their "back" opens, and leave when it leaves.
#include "ui/menus/DialogMenu.h"

#include <string>

class PauseMenu : public DialogMenu
{
  public:
    // fromName: "resort", "shop", "expansion", "minigame" or "CreditsMenu". `companion`, when
    // given, is removed together with this dialog.
    PauseMenu(const std::wstring& fromName, int resortNumber, Menu* companion = nullptr);
    ~PauseMenu() override;

    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    std::wstring fromName;

  private:
    // Hears of this dialog's removal (the companion then removes itself) and of the companion's
    // (it is then no longer held).
    class RemovalWatch : public RemovalWatcher
    {
      public:
        explicit RemovalWatch(PauseMenu& menu) : menu(menu) {}
        void OnRemoval(int widgetId) override;
        void Forget(ScriptWidget* widget) override;

        PauseMenu& menu;
        Menu* companion = nullptr;
    };
    RemovalWatch removalWatch{*this};
};
