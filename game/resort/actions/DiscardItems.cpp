/*
 * Opens the trash and waits the frame count that Open returns, then closes it and drops the
 * merchant's items with a sound. With empty hands it finishes at once.
 */
#include "game/resort/actions/DiscardItems.h"

#include "game/resort/level/NamedSound.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/Trash.h"

DiscardItems::DiscardItems(Merchant& merchant, int x, int y, Trash& trash, StationSpot* spot)
    : Action(merchant, spot, x, y), merchant(merchant), trash(trash)
{
}

bool DiscardItems::Execute(float)
{
    // A counter of -1 means the lid has not been opened yet.
    if (counter < 0)
    {
        if (merchant.HandsEmpty())
            return true;
        counter = trash.Open();
    }
    if (counter > 0)
    {
        --counter;
        return false;
    }
    trash.Close();
    merchant.DropItems();
    PlayNamedSound(L"item_putdown");
    return true;
}
