#pragma once
// A floor whose guests wish to dance. The merchant does not serve them at the floor: a click on
// a waiting dancer sends the merchant to the multi-action switch of that dance, which starts
// every matching guest dancing at once. The floor keeps, per spot, the time a guest waits before
// its next wish shows; a queue-collision spot, when named, stands for the floor while the other
// spots stay disabled.
#include "game/resort/stations/Station.h"

#include <vector>

class DanceFloor : public Station
{
  public:
    explicit DanceFloor(const StationDef& def) : Station(def) {}

    // "queue-collision" (attribute "name") and "wait-time-between-actions" ("value", "value1",
    // "value2", ... while present).
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void CreateSpots() override;
    // An item wish is served here; a dance wish sends the merchant to the switch of that dance
    // (none: no action); anything else is a walk.
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;

    // The wait after a dance on the spot: the table's entry for the spot's place, counting past
    // the queue-collision spot one less; the last entry where the table is too short, 100 when it
    // is empty, the first for a spot not on the floor.
    int GetWaitTime(const StationSpot* spot) const;

    StationSpot* queueCollisionSpot = nullptr;
    std::vector<int> waitTimes;

  private:
    std::wstring queueCollisionName;
};
