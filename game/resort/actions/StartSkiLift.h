#pragma once
// Walks the merchant to the lift switch and starts the lifts; the merchant then stays at the
// switch for the frames the switch gives (none when no lift started).
#include "game/resort/actions/Action.h"

class SkiLiftSwitch;

class StartSkiLift : public Action
{
  public:
    StartSkiLift(Person& person, StationSpot* spot, SkiLiftSwitch& lift, int x, int y)
        : Action(person, spot, x, y), lift(lift)
    {
    }
    bool Execute(float time) override;

  private:
    SkiLiftSwitch& lift;
    int counter = -1;
    bool started = false;
};
