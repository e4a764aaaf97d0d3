/*
 * A merchant action that puts a new copy of an item into a free hand with its pick-up sound,
 * finishing in one run.
 */
#include "game/resort/PickUpItem.h"

#include "game/resort/CarriedItem.h"
#include "game/resort/Merchant.h"
#include "game/resort/NamedSound.h"

PickUpItem::PickUpItem(Merchant& merchant, int x, int y, StationSpot* spot, const ItemDef& item)
    : Action(merchant, spot, x, y), merchant(merchant), item(item)
{
}

bool PickUpItem::Execute(float)
{
    // With both hands full the action ends with no sound and no item.
    if (merchant.HandsFull())
        return true;
    PlayNamedSound(L"item_pick_up");
    merchant.TakeItem(std::make_unique<CarriedItem>(item));
    return true;
}
