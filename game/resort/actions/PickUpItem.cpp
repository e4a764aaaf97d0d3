/*
 * Carries out the pick-up in one frame once the merchant has reached the spot. Every path returns
 * true, so the action ends there whether or not an item was taken.
 */
#include "game/resort/actions/PickUpItem.h"

#include "game/resort/level/NamedSound.h"
#include "game/resort/people/CarriedItem.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/VendorStation.h"

PickUpItem::PickUpItem(Merchant& merchant, int x, int y, StationSpot* spot, const ItemDef& item)
    : Action(merchant, spot, x, y), merchant(merchant), item(item)
{
}

bool PickUpItem::Execute(float)
{
    // A merchant with both hands full takes nothing, and the action still ends.
    if (merchant.HandsFull())
        return true;
    // At a vendor's item spot the item is the one waiting there, if any.
    if (auto* itemSpot = dynamic_cast<VendorItemSpot*>(spot))
    {
        if (!itemSpot->HasItem())
            return true;
        // The vendor spot's waiting item replaces the item given at construction.
        item = itemSpot->GetItem();
    }
    PlayNamedSound(L"item_pick_up");
    merchant.TakeItem(std::make_unique<CarriedItem>(item));
    // The spot is told its item is gone; a null spot has nothing to update.
    if (spot != nullptr)
        spot->ItemTaken();
    return true;
}
