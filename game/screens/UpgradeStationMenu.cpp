/*
 * Builds the shop-item popup and lays out the item's buyPops rows one after another as their
 * scripts report heights. itemWatch sets item to null when the shop item goes, and RowCount, the
 * destructor and "buy" all check for that.
 */
#include "game/screens/UpgradeStationMenu.h"

#include "game/data/MoneyText.h"
#include "game/resort/level/NamedSound.h"
#include "game/resort/level/Resort.h"
#include "game/screens/ShopItem.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"

#include <cwchar>

namespace
{
constexpr int kRowX = 53;

int IntegerVariable(const Animator& animator, const wchar_t* name)
{
    const std::wstring* value = animator.FindVariable(name);
    // A missing variable, or text without leading digits, reads as 0.
    return value != nullptr ? static_cast<int>(std::wcstol(value->c_str(), nullptr, 10)) : 0;
}
} // namespace

UpgradeStationMenu::UpgradeStationMenu(ShopItem& offer)
    : PopupMenu(FindNamedImage(L"hud_store_description")), item(&offer)
{
    Attach(this);
    item->AddRemovalWatcher(&itemWatch);
    const bool unaffordable = item->IsUnaffordable();
    const Resort* resort = GetCurrentResort();
    SetVariable(L"type", item->GetOfferName());
    SetVariableInt(L"level", item->level + 1);
    SetVariable(L"image", item->GetOfferImage());
    SetVariable(L"cost", FormatMoney(item->price));
    SetVariableInt(L"affordable", unaffordable ? 0 : 1);
    // Declining is offered while the resort runs "decline-upgrade", or whenever the item is
    // unaffordable.
    SetVariableInt(L"can-decline-upgrade",
                   (resort != nullptr && resort->IsRunning(L"decline-upgrade")) || unaffordable ? 1 : 0);
    StartAnimation(L"upgrade_station_menu");
}

UpgradeStationMenu::~UpgradeStationMenu()
{
    if (item != nullptr)
        item->RemoveRemovalWatcher(&itemWatch);
}

std::size_t UpgradeStationMenu::RowCount() const
{
    return item != nullptr && item->buyPops != nullptr ? item->buyPops->size() : 0;
}

void UpgradeStationMenu::AnimationMessage(int widgetId, const std::wstring& message)
{
    // Any other message, or one after the last row, clears lastRow, so that no later row height is
    // taken.
    if (message != L"have-start-value" || nextRow >= RowCount())
    {
        lastRow = nullptr;
        return;
    }
    // The menu's own message starts the rows at "start-height", and each row's message adds its
    // "item-height". Example: start 100 and rows of height 40 place the rows at 100, 140 and 180.
    if (widgetId == id)
        rowY = IntegerVariable(*this, L"start-height");
    else if (lastRow != nullptr && widgetId == lastRow->id)
        rowY += IntegerVariable(*lastRow, L"item-height");
    else
        return;
    const BuyPopInfo& row = (*item->buyPops)[nextRow++];
    lastRow = new AnimationWidget(L"upgrade_station_group", kRowX, rowY, false);
    lastRow->SetVariable(L"icon", row.image);
    lastRow->SetVariable(L"description", row.description);
    lastRow->SetVariableInt(L"framenum", row.frame);
    AddWidget(lastRow);
}

void UpgradeStationMenu::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (action == L"close")
        RemoveSelf();
    else if (action == L"buy")
    {
        // The popup closes whether or not the purchase went through; "cash" sounds only on
        // success.
        if (item != nullptr && item->Buy())
            PlayNamedSound(L"cash");
        RemoveSelf();
    }
    else
        PopupMenu::HandleAction(action, parameter, object);
}
