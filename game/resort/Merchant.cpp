/*
 * The player's merchant. Construction registers it as the level's current merchant, and
 * destruction or removal clears that only while it is still this one. Its two hand slots hold the
 * carried items as child widgets, placed at the named hand centres and removed at the level's end.
 * It reports one-hand or two-hand carrying by name.
 */
#include "game/resort/Merchant.h"

#include "game/resort/CarriedItem.h"
#include "ui/NamedTables.h"

namespace
{
Merchant* gMerchant = nullptr;
}

Merchant* GetCurrentMerchant()
{
    return gMerchant;
}

Merchant::Merchant(const PersonDef& def) : Person(def)
{
    gMerchant = this;
}

Merchant::~Merchant()
{
    if (gMerchant == this)
        gMerchant = nullptr;
}

void Merchant::RemovedFromManager(WidgetManager* m)
{
    if (gMerchant == this)
        gMerchant = nullptr;
    Person::RemovedFromManager(m);
}

std::wstring Merchant::GetCarryName()
{
    if (HandsFull())
        return L"carry_double";
    if (firstHand != nullptr || secondHand != nullptr)
        return L"carry_single";
    return std::wstring();
}

void Merchant::PlaceInHand(CarriedItem* item, int centre)
{
    // The item is centred on the hand's centre with its bottom edge at the hand height. Example: a
    // 40-wide, 30-high item at centre 100 with hand-y 80 goes to (80, 50).
    item->Move(static_cast<float>(centre - item->width / 2),
               static_cast<float>(GetIntegerConstant(L"hand-y") - item->height));
}

bool Merchant::TakeItem(std::unique_ptr<CarriedItem> item)
{
    // The first hand is filled before the second; a refused item is destroyed along with its
    // unique pointer.
    CarriedItem** hand = firstHand == nullptr ? &firstHand : secondHand == nullptr ? &secondHand : nullptr;
    if (hand == nullptr)
        return false;
    *hand = item.release();
    PlaceInHand(*hand, GetIntegerConstant(hand == &firstHand ? L"right-hand-center" : L"left-hand-center"));
    AddWidget(*hand);
    return true;
}

bool Merchant::HoldsItem(const std::wstring& name) const
{
    return (firstHand != nullptr && firstHand->item.name == name) ||
           (secondHand != nullptr && secondHand->item.name == name);
}

void Merchant::PlayLevelEnd(bool victory)
{
    Person::PlayLevelEnd(victory);
    // Both hands are emptied after the level-end figure starts, and their items are removed from
    // the merchant.
    for (CarriedItem** hand : {&firstHand, &secondHand})
        if (*hand != nullptr)
        {
            (*hand)->RemoveSelf();
            *hand = nullptr;
        }
}
