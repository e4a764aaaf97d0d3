// The state each request code makes.
#include "game/resort/AboardState.h"
#include "game/resort/CompletedState.h"
#include "game/resort/CustomerState.h"
#include "game/resort/DanceStates.h"
#include "game/resort/DisasterStates.h"
#include "game/resort/DraggingState.h"
#include "game/resort/IdleState.h"
#include "game/resort/LineStates.h"
#include "game/resort/RegisterStates.h"
#include "game/resort/ServiceState.h"
#include "game/resort/SkiLiftStates.h"
#include "game/resort/SurfingState.h"

// Builds a fresh state object for a guest from a state code, or returns null for a code with no
// state here, so no state is shared between guests or between two entries into a state.
std::unique_ptr<Customer::IState> MakeCustomerState(int code, Customer& customer)
{
    switch (code)
    {
    // Code 0 is the idle state that other states request to put a guest back down.
    case 0:
        return std::make_unique<IdleState>(customer);
    // Codes 1 and 2 are the two halves of a drag: 1 follows the mouse, and 2 holds the guest over
    // a spot it would take. The two drag states request each other through these codes.
    case 1:
        return std::make_unique<DraggingState>(customer);
    case 2:
        return std::make_unique<DraggingAttachedState>(customer);
    case 4:
        return std::make_unique<RegisterState>(customer);
    case 6:
        return std::make_unique<ItemState>(customer);
    case 7:
        return std::make_unique<ScaredState>(customer);
    case 9:
        return std::make_unique<SkiLiftMovingState>(customer);
    case 10:
        return std::make_unique<ParalyzeState>(customer);
    case 12:
        return std::make_unique<CompletedState>(customer);
    case 13:
        return std::make_unique<SkiLiftIdleState>(customer);
    case 14:
        return std::make_unique<SkiLiftEndState>(customer);
    case 15:
        return std::make_unique<SurfingState>(customer);
    case 16:
        return std::make_unique<PausedState>(customer);
    case 17:
        return std::make_unique<DanceFloorState>(customer);
    case 18:
        return std::make_unique<AboardState>(customer);
    case 19:
        return std::make_unique<RegisterServiceState>(customer);
    case 20:
        return std::make_unique<ServiceState>(customer);
    case 21:
        return std::make_unique<ServiceParalizeState>(customer);
    case 22:
        return std::make_unique<InLineState>(customer);
    case 23:
        return std::make_unique<FrontOfLineState>(customer);
    // Negative codes and codes above 23 also return null.
    default:
        return nullptr; // 3 and 8 make no state; the others come with their stations
    }
}
