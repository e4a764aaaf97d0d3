/*
 * Starts the lifts once, then finishes after counter+1 further calls.
 */
#include "game/resort/StartSkiLift.h"

#include "game/resort/SkiLift.h"

bool StartSkiLift::Execute(float)
{
    if (!started)
    {
        started = true;
        counter = lift.StartLifts();
        return false;
    }
    return --counter < 0;
}
