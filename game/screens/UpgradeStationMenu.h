#pragma once
// The popup that describes one shop item and offers to buy it (script "upgrade_station_menu",
// picture "hud_store_description"). Its variables: "type" (the offer's name, which is also the
// key of its text), "level" (the level bought, counted from 1), "image", "cost", "affordable",
// "can-decline-upgrade". Below them it lists the offer's description rows, one
// "upgrade_station_group" each ("icon", "description", "framenum"), laid out as the scripts report
// their heights: the menu's script signals "have-start-value" with "start-height" set, each row
// with its "item-height". Actions: "buy" (refused when the cash does not reach the price) and
// "close".
#include "ui/menus/PopupMenu.h"
#include "ui/script/ScriptInterfaces.h"

#include <cstddef>

class ShopItem;

class UpgradeStationMenu : public PopupMenu
{
  public:
    explicit UpgradeStationMenu(ShopItem& item);
    ~UpgradeStationMenu() override;

    void AnimationMessage(int widgetId, const std::wstring& message) override;
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    ShopItem* item; // null once the item has left the shop
    std::size_t nextRow = 0;
    int rowY = 0;
    AnimationWidget* lastRow = nullptr;

  private:
    std::size_t RowCount() const;

    class ItemWatch : public RemovalWatcher
    {
      public:
        explicit ItemWatch(UpgradeStationMenu& menu) : menu(menu) {}
        void OnRemoval(int) override { menu.item = nullptr; }
        void Forget(ScriptWidget*) override { menu.item = nullptr; }

      private:
        UpgradeStationMenu& menu;
    };
    ItemWatch itemWatch{*this};
};
