#pragma once
// A station that hands out an item: a click on one of its spots sends the merchant there to pick
// it up. The item is described by the station's script: "item", "heart", "money" and "activity".
#include "game/resort/stations/ItemDef.h"
#include "game/resort/stations/Station.h"

class ItemStation : public Station
{
  public:
    using Station::Station;

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // Its spots light up under the pointer.
    void CreateSpots() override;
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;

    ItemDef item;
};
