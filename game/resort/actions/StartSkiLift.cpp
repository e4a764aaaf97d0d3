/*
 * Starts the lifts once, then holds the merchant for the returned number of frames.
 */
#include "game/resort/actions/StartSkiLift.h"

#include "game/resort/rides/SkiLift.h"

bool StartSkiLift::Execute(float)
{
    if (!started)
    {
        started = true;
        counter = lift.StartLifts();
        return false;
    }
    // A count of 0 ends on the next frame; a count of 2 ends on the third.
    return --counter < 0;
}
