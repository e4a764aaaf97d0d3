#pragma once
// The shop's heads-up display: the player's money, read live through the published integer named
// by its variable "cash-ptr", the "done" button that leaves the shop for the level start (its
// script "shop_hud"; "shop_hud_no_sign" while a tutorial keeps it back), the options and the
// pause dialog.
#include "ui/script/AnimationWidget.h"

class ShopHud : public AnimationWidget
{
  public:
    // The name under which the script reads the current profile's money (it follows whichever
    // profile is current, so it stays published).
    static constexpr const wchar_t* kCashName = L"shop-cash";

    explicit ShopHud(bool showDone);

    // Plays "shop_hud" once.
    void ShowDone();
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override;

    bool doneShown;
};
