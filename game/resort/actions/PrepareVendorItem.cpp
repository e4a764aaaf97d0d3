/*
 * Runs in two phases chosen by the timer's sign. While the timer is negative it polls the spot
 * each frame. Once preparation has started it counts the station's time down to the finish.
 */
#include "game/resort/actions/PrepareVendorItem.h"

#include "game/resort/people/Vendor.h"
#include "game/resort/stations/VendorStation.h"

PrepareVendorItem::PrepareVendorItem(Vendor& vendor, int x, int y, VendorPrepSpot& prepSpot)
    : Action(vendor, &prepSpot, x, y), prepSpot(prepSpot)
{
}

bool PrepareVendorItem::Execute(float time)
{
    if (timer >= 0.0f)
    {
        // Example: a time of 3 with steps of 1 gives 2, then 1, then 0, which is not above 0, so
        // the third frame finishes.
        timer -= time;
        if (timer > 0.0f)
            return false;
        prepSpot.vendorStation.FinishPreparing(prepSpot);
        return true;
    }
    if (prepSpot.IsReadyToPrepare())
        timer = static_cast<float>(prepSpot.vendorStation.StartPreparing(prepSpot));
    return false;
}
