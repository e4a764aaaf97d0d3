#pragma once
// What a StateRequest asks a guest to become: each code makes one state (CustomerStateFactory).
// The numbers are the game's own; 3, 5, 8 and 11 make no state.

enum class RequestCode
{
    kIdle = 0,              // IdleState: waits at its spot, shows its wish
    kDrag = 1,              // DraggingState: held by the mouse
    kDragOverSpot = 2,      // DraggingAttachedState: held over a free spot it may be dropped on
    kRegister = 4,          // RegisterState: waits at the register to pay
    kItem = 6,              // ItemState: receives an item
    kScare = 7,             // ScaredState
    kSkiLiftMoving = 9,     // SkiLiftMovingState: rides the lift up
    kParalyze = 10,         // ParalyzeState
    kComplete = 12,         // CompletedState: the stay is over, the guest leaves
    kSkiLiftIdle = 13,      // SkiLiftIdleState: waits for the lift
    kSkiLiftEnd = 14,       // SkiLiftEndState: arrives downhill
    kSurf = 15,             // SurfingState
    kPause = 16,            // PausedState: carried by a ride or held by a merchant's action
    kDanceFloor = 17,       // DanceFloorState
    kAboard = 18,           // AboardState: sits in a ride, takes no input
    kRegisterService = 19,  // RegisterServiceState: pays
    kServiceSpot = 20,      // ServiceState: served at its spot
    kServiceParalyzed = 21, // ServiceParalizeState: a paralysed guest is cured
    kInLine = 22,           // InLineState: waits in a queue line
    kFrontOfLine = 23,      // FrontOfLineState: first in a queue line
};
