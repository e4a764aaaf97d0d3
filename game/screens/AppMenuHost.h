#pragma once
// The game application's side of the menus: menus open as the application's dialogs, the open
// ones are tracked so that the current one follows the focus, a menu with the wrap flag appears
// through a screen transition, and typed codes, the board and shut-down go to the application.
#include "ui/menus/OpenMenuList.h"

class GameApp;

class AppMenuHost : public OpenMenuList
{
  public:
    explicit AppMenuHost(GameApp& app) : mApp(app) {}
    // When the current menu leaves, the topmost menu still open takes the focus (and so becomes
    // the current one): a screen shown through a transition, or under a dialog, goes on working
    // once the transition or the dialog has gone.
    void RemoveOpenMenu(Menu* menu) override;
    void HandleTypedCode(const std::wstring& code) override;
    void ShowSplash() override;
    void AddDialog(Widget* widget) override;
    // A menu that is not one of the dialogs leaves its container the ordinary way.
    void RemoveDialog(Widget* widget) override;
    // The transition that shows the menu: it hands the menu to the dialogs itself.
    Widget* GetShowWidget(Menu* menu) override;
    void ClearLoader() override;
    WidgetManager* GetWidgetManager() override;
    Board* GetBoard() override;
    void Shutdown() override;

  private:
    GameApp& mApp;
};
