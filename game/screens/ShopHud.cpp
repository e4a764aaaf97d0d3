/*
 * Builds the shop's HUD script widget and publishes the current profile's cash for its script. It
 * routes the buttons: "done" leaves for the level start once the shop allows it, "options" and
 * "pause" open screen dialogs, and every other action goes to the script widget.
 */
#include "game/screens/ShopHud.h"

#include "game/data/Profile.h"
#include "game/screens/ScreenDialogs.h"
#include "game/screens/ScreenFlow.h"
#include "game/screens/ShopResort.h"
#include "ui/script/NamedTables.h"

ShopHud::ShopHud(bool showDone)
    : AnimationWidget(showDone ? L"shop_hud" : L"shop_hud_no_sign", 0, 0, false), doneShown(showDone)
{
    zOrder = GetIntegerConstant(L"hud-z-order");
    // A function is published, not a number, so the value follows whichever profile is current and
    // is 0 when there is none.
    NamedIntegers().Set(kCashName,
                        []
                        {
                            const Profile* profile = GetCurrentProfile();
                            return profile != nullptr ? profile->cash : 0;
                        });
    SetVariable(L"cash-ptr", kCashName);
    // With the "no sign" script the button starts disabled; ShowDone later flips this to "0".
    SetVariable(L"done-disabled", showDone ? L"0" : L"1");
}

void ShopHud::ShowDone()
{
    if (doneShown)
        return;
    doneShown = true;
    SetVariable(L"done-disabled", L"0");
    StartAnimation(L"shop_hud");
}

void ShopHud::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"done")
    {
        ShopResort* shop = GetCurrentShop();
        // Leaving is silently refused without a current shop or while its tutorial runs
        // uncompleted.
        if (shop == nullptr || !shop->MayLeave())
            return;
        // The profile records the tutorial name, which stays empty when no tutorial was started.
        if (Profile* profile = GetCurrentProfile())
            profile->shopTutorial = shop->tutorialName;
        // The HUD itself is among the closed menus, so nothing here may run after the level start
        // menu appears.
        CloseAllAndShow(
            []
            {
                if (NextLevelScreens* screens = GetNextLevelScreens())
                    screens->ShowLevelStartMenu();
            });
    }
    else if (action == L"options")
        ShowScreenDialog(action, L"shophud");
    else if (action == L"pause")
        ShowScreenDialog(action, L"shop");
    else
        AnimationWidget::HandleAction(action, parameter, object);
}
