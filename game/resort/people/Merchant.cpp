/*
 * Implements the player's character: a globally reachable Person that listens to raw clicks, reads
 * its upgrade levels from the current profile, and keeps two raw pointers as its hands. Items
 * enter through TakeItem and leave through GiveItem, DropItems or the level end. GiveItem decides
 * the heart type and money of the item it returns, also asking the current vendor's upgrades.
 */
#include "game/resort/people/Merchant.h"

#include "game/data/Profile.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/CarriedItem.h"
#include "game/resort/people/Vendor.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace
{
// Set by the constructor and cleared by the destructor or by removal from the manager, so
// GetCurrentMerchant returns null once the merchant has left the tree.
Merchant* gMerchant = nullptr;
} // namespace

Merchant* GetCurrentMerchant()
{
    return gMerchant;
}

Merchant::Merchant(const PersonDef& def)
    : Person(def), dropOffsetX(GetIntegerConstant(L"drop_second_item_money_x_offset")),
      dropOffsetY(GetIntegerConstant(L"drop_second_item_money_y_offset")),
      dropDelay(GetIntegerConstant(L"drop_second_item_money_delay"))
{
    gMerchant = this;
}

Merchant::~Merchant()
{
    // The pointer is cleared only when it still names this merchant, so a newer merchant that has
    // already taken its place stays current.
    if (gMerchant == this)
        gMerchant = nullptr;
}

void Merchant::AddedToManager(WidgetManager* m)
{
    Person::AddedToManager(m);
    // Registered as a click listener so MouseDownBefore sees clicks before the widgets do. It is
    // unregistered in RemovedFromManager.
    m->AddClickListener(this);
}

void Merchant::RemovedFromManager(WidgetManager* m)
{
    if (gMerchant == this)
        gMerchant = nullptr;
    m->RemoveClickListener(this);
    Person::RemovedFromManager(m);
}

void Merchant::MouseDownBefore(int clickCount)
{
    // A negative click count is what the listener gets for a right click, and it abandons the
    // whole queue unless the level's pause has disabled this.
    if (clickCount < 0 && !rightClickDisabled)
        ClearActions();
}

int Merchant::GetSpeedLevel()
{
    const auto list = def.upgrades.find(L"speed");
    if (list == def.upgrades.end())
        return 0;
    // The bought level is clamped to the number of speed records: level 6 with 3 records gives 3,
    // and a missing "speed" list gives 0.
    return std::clamp(BoughtLevel(&Profile::merchantSpeedLevel), 0, static_cast<int>(list->second.size()));
}

float Merchant::GetSpeed()
{
    const PersonUpgradeDef* upgrade = Upgrade(L"speed", GetSpeedLevel());
    return def.speed + (upgrade != nullptr ? upgrade->speedIncrease : 0.0f);
}

bool Merchant::HasBlueHeartUpgrade(const ItemDef& item)
{
    // The blue-heart upgrade is read from the bought item level. It never applies to items the
    // vendor prepared, since those get the vendor's own check below.
    const PersonUpgradeDef* upgrade = Upgrade(L"blueheart", BoughtLevel(&Profile::merchantItemLevel));
    return upgrade != nullptr && !item.preparedByVendor && upgrade->blueHeartIncrease > 0;
}

float Merchant::GetServiceBonus()
{
    const PersonUpgradeDef* upgrade = Upgrade(L"service", BoughtLevel(&Profile::merchantServiceLevel));
    return upgrade != nullptr ? upgrade->valueIncrease : 0.0f;
}

std::wstring Merchant::GetCarryName()
{
    if (HandsFull())
        return L"carry_double";
    if (!HandsEmpty())
        return L"carry_single";
    return std::wstring();
}

void Merchant::PlaceInHand(CarriedItem* item, int centre)
{
    item->Move(static_cast<float>(centre - item->width / 2),
               static_cast<float>(GetIntegerConstant(L"hand-y") - item->height));
}

bool Merchant::TakeItem(std::unique_ptr<CarriedItem> item)
{
    // The first free hand is chosen: firstHand, else secondHand, else none, in which case the item
    // is destroyed along with the unique_ptr.
    CarriedItem** hand = firstHand == nullptr ? &firstHand : secondHand == nullptr ? &secondHand : nullptr;
    if (hand == nullptr)
        return false;
    *hand = item.release();
    // firstHand is the right hand and secondHand the left.
    PlaceInHand(*hand, GetIntegerConstant(hand == &firstHand ? L"right-hand-center" : L"left-hand-center"));
    AddWidget(*hand);
    return true;
}

bool Merchant::HoldsItem(const std::wstring& name) const
{
    return (firstHand != nullptr && firstHand->item.name == name) ||
           (secondHand != nullptr && secondHand->item.name == name);
}

ItemDef Merchant::GiveItem(const std::wstring& name)
{
    CarriedItem** hand = firstHand != nullptr && firstHand->item.name == name     ? &firstHand
                         : secondHand != nullptr && secondHand->item.name == name ? &secondHand
                                                                                  : nullptr;
    if (hand == nullptr)
        return ItemDef();
    ItemDef item = (*hand)->item;
    (*hand)->RemoveSelf();
    *hand = nullptr;
    // Keeps firstHand filled whenever any item is held, so that HandsFull and HandsEmpty and the
    // carry figure stay consistent.
    if (hand == &firstHand && secondHand != nullptr)
    {
        firstHand = secondHand;
        secondHand = nullptr;
        PlaceInHand(firstHand, GetIntegerConstant(L"right-hand-center"));
    }
    Vendor* vendor = GetCurrentVendor();
    // A heart already set to 2 is kept. Otherwise it becomes 2 if either the merchant's or the
    // vendor's blue-heart upgrade applies, else 1.
    if (item.heart != 2)
        item.heart =
            HasBlueHeartUpgrade(item) || (vendor != nullptr && vendor->HasBlueHeartUpgrade(item)) ? 2 : 1;
    // An item the vendor prepared is worth its service bonus more.
    if (item.preparedByVendor && vendor != nullptr)
        item.moneyCopy += static_cast<int>(std::lround(vendor->GetServiceBonus()));
    return item;
}

void Merchant::DropItems()
{
    PlayResort* level = GetCurrentPlayResort();
    // Each hand is emptied through the same steps. The cash bubble is shown only when a play level
    // exists, but the item is removed either way.
    const auto drop = [&](CarriedItem*& hand, int offsetX, int offsetY, int pause)
    {
        if (hand == nullptr)
            return;
        if (level != nullptr)
            level->ShowCashBubble(-hand->item.moneyCopy, static_cast<int>(x) + offsetX,
                                  static_cast<int>(y) + offsetY, pause);
        hand->RemoveSelf();
        hand = nullptr;
    };
    drop(firstHand, 0, 0, 0);
    // The second item's bubble uses the data offsets and the delay so that it does not cover the
    // first.
    drop(secondHand, dropOffsetX, dropOffsetY, dropDelay);
}

void Merchant::PlayLevelEnd(bool victory)
{
    Person::PlayLevelEnd(victory);
    // Carried items are removed after the base class has started the level-end figure.
    for (CarriedItem** hand : {&firstHand, &secondHand})
        if (*hand != nullptr)
        {
            (*hand)->RemoveSelf();
            *hand = nullptr;
        }
}

std::wstring Merchant::UpgradeLevelName() const
{
    static const wchar_t* const kNames[] = {L"bronze", L"silver", L"gold", L"platinum"};
    const int level = BoughtLevel(&Profile::merchantServiceLevel);
    // Levels 0 to 3 pick a name from the table. Any other level, including a negative one, gives
    // "diamond".
    return level >= 0 && level < 4 ? kNames[level] : L"diamond";
}
