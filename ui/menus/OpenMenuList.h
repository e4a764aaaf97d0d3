#pragma once
// The application's list of open menus with the one current menu, and the menus closed by
// "close all" that wait to be removed. The game application's menu host keeps them through this.
#include "ui/menus/Menu.h"

#include <vector>

class OpenMenuList : public MenuHost
{
  public:
    void AddOpenMenu(Menu* menu) override;
    void RemoveOpenMenu(Menu* menu) override;
    void SetCurrentMenu(Menu* menu) override;
    Menu* GetCurrentMenu() override { return current; }
    void CloseAllMenus() override;
    // Each removal may remove other menus; their deletion is deferred, so every listed menu is
    // still in memory until the list is done.
    void RemoveClosedMenus() override;

    std::vector<Menu*> open;
    std::vector<Menu*> closed;
    Menu* current = nullptr;
};
