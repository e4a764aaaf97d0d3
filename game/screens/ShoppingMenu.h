#pragma once
// The screen around the shop between levels. After an expansion's minigame it first unlocks the
// chosen expansion: its stations are built (a won game builds them one level up) and its script
// "shopping_expansions" plays the unlocking with the words "next-expansion" (attributes "done"
// and "name": steps through the expansion's station names, "<name>_unlocked") and "notice-menu"
// (the dialog that presents the expansion; the shop waits while it is open).
#include "ui/menus/Menu.h"

#include <string>
#include <vector>

class ShopResort;

class ShoppingMenu : public Menu
{
  public:
    // `expansionIndex` -1: no expansion was chosen; `upgrade`: the minigame was won.
    ShoppingMenu(int expansionIndex, int upgrade);
    ~ShoppingMenu() override;

    // "qzmplorf" typed in the shop gives the player 1000.
    void KeyChar(int ch) override;
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void ScriptEnded() override;

    std::vector<std::wstring> expansionNames;
    ShopResort* shop = nullptr;
    int unlockPosition = -1;
    int upgrade;
    int expansionIndex;
    bool introRunning = false;
    bool noticeOpen = false;

  private:
    void ShowUnlockedExpansion();

    // Hears of the unlocked-expansion dialog leaving.
    class NoticeWatch : public RemovalWatcher
    {
      public:
        explicit NoticeWatch(ShoppingMenu& menu) : menu(menu) {}
        void OnRemoval(int widgetId) override;
        void Forget(ScriptWidget* widget) override;

        ShoppingMenu& menu;
        ScriptWidget* notice = nullptr;
    };
    NoticeWatch noticeWatch{*this};
};
