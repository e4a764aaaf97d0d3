// The state each request code makes.
#include "game/resort/guest_states/AboardState.h"
#include "game/resort/guest_states/CompletedState.h"
#include "game/resort/guest_states/CustomerState.h"
#include "game/resort/guest_states/DanceStates.h"
#include "game/resort/guest_states/DisasterStates.h"
#include "game/resort/guest_states/DraggingState.h"
#include "game/resort/guest_states/IdleState.h"
#include "game/resort/guest_states/LineStates.h"
#include "game/resort/guest_states/RegisterStates.h"
#include "game/resort/guest_states/ServiceState.h"
#include "game/resort/guest_states/SkiLiftStates.h"
#include "game/resort/guest_states/SurfingState.h"

// Each call builds a fresh state for the given customer and hands ownership to the caller.
std::unique_ptr<Customer::IState> MakeCustomerState(RequestCode code, Customer& customer)
{
    // Each request code appears once and maps to one state class, so adding a code means adding a
    // case here.
    switch (code)
    {
    case RequestCode::kIdle:
        return std::make_unique<IdleState>(customer);
    case RequestCode::kDrag:
        return std::make_unique<DraggingState>(customer);
    // Hovering over a drop spot is a state of its own; it goes back to kDrag once the pointer
    // leaves the spot's drop area.
    case RequestCode::kDragOverSpot:
        return std::make_unique<DraggingAttachedState>(customer);
    case RequestCode::kRegister:
        return std::make_unique<RegisterState>(customer);
    case RequestCode::kItem:
        return std::make_unique<ItemState>(customer);
    // A scare ends on its own and queues kIdle when it does.
    case RequestCode::kScare:
        return std::make_unique<ScaredState>(customer);
    case RequestCode::kSkiLiftMoving:
        return std::make_unique<SkiLiftMovingState>(customer);
    // A paralysis accepts only kServiceParalyzed, so the merchant's freeing is the one request it
    // lets through.
    case RequestCode::kParalyze:
        return std::make_unique<ParalyzeState>(customer);
    case RequestCode::kComplete:
        return std::make_unique<CompletedState>(customer);
    case RequestCode::kSkiLiftIdle:
        return std::make_unique<SkiLiftIdleState>(customer);
    case RequestCode::kSkiLiftEnd:
        return std::make_unique<SkiLiftEndState>(customer);
    case RequestCode::kSurf:
        return std::make_unique<SurfingState>(customer);
    // The paused state accepts every request code, so any request moves a paused guest on.
    case RequestCode::kPause:
        return std::make_unique<PausedState>(customer);
    case RequestCode::kDanceFloor:
        return std::make_unique<DanceFloorState>(customer);
    // Aboard, only kIdle is accepted.
    case RequestCode::kAboard:
        return std::make_unique<AboardState>(customer);
    case RequestCode::kRegisterService:
        return std::make_unique<RegisterServiceState>(customer);
    case RequestCode::kServiceSpot:
        return std::make_unique<ServiceState>(customer);
    // Freeing a paralyzed guest ends on a frame count or on the end of its effect, then queues
    // kIdle.
    case RequestCode::kServiceParalyzed:
        return std::make_unique<ServiceParalizeState>(customer);
    // The two line states share a header with the register states' neighbours; each code still
    // gets its own class.
    case RequestCode::kInLine:
        return std::make_unique<InLineState>(customer);
    case RequestCode::kFrontOfLine:
        return std::make_unique<FrontOfLineState>(customer);
    }
    return nullptr; // a number outside the codes makes no state
}
