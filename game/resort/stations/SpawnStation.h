#pragma once
// The entrance of the resort: new customers are placed on its first spot and wait there in a
// short line until the player drags them away. Its number of spots is the level's "max-guests".
#include "game/resort/stations/Station.h"

class SpawnStation : public Station
{
  public:
    using Station::Station;

    // Keeps the first n spots (at least one) and removes the rest.
    void SetMaxGuests(int n);
    // A spot is free and no customer of the line is held by the mouse.
    bool CanSpawn() const;
    // Moves the customers of the leading occupied spots one spot along and puts the new one on
    // the first spot.
    void PlaceNewCustomer(Customer* customer);
};
