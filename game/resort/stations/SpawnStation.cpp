#include "game/resort/stations/SpawnStation.h"

#include "game/resort/people/Customer.h"
#include "game/resort/stations/StationSpot.h"

#include <algorithm>

void SpawnStation::SetMaxGuests(int n)
{
    const std::size_t keep = static_cast<std::size_t>(std::max(n, 1));
    while (spots.size() > keep)
        RemoveWidget(spots.back()); // also takes it out of the spot lists
}

bool SpawnStation::CanSpawn() const
{
    bool free = false;
    for (const StationSpot* spot : spots)
    {
        if (!spot->HasCustomer())
            free = true;
        else if (spot->GetCustomer()->IsDragged())
            return false;
    }
    return free;
}

void SpawnStation::PlaceNewCustomer(Customer* customer)
{
    std::size_t occupied = 0;
    while (occupied < spots.size() && spots[occupied]->HasCustomer())
        ++occupied;
    // With every spot taken the last customer would have nowhere to go: the caller asks
    // CanSpawn first, and the line only moves up to the first free spot.
    if (occupied == spots.size())
        return;
    for (std::size_t i = occupied; i >= 1; --i)
        spots[i - 1]->GetCustomer()->MoveToSpot(spots[i]);
    customer->PlaceAtNextStepOf(spots.front());
}
