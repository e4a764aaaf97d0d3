#pragma once
// The states of a guest in a queued station's line.
#include "game/resort/guest_states/IdleState.h"

// Waiting in the line (RequestCode::kInLine): no wish shown and no input taken, but patience runs; a guest
// whose hearts run out steps out of the line to wait as any other.
class InLineState : public WaitingState
{
  public:
    explicit InLineState(Customer& customer) : WaitingState(customer, StateKind::kNoInput) {}

    bool Accepts(RequestCode code) const override { return code == RequestCode::kIdle; }
    void Enter(const StateRequest& request) override;
    void Update() override;
};

// First in the line (RequestCode::kFrontOfLine): a waiting guest that shows its next wish while a spot of the
// station it wishes for can take it, and steps out when its hearts run out.
class FrontOfLineState : public IdleState
{
  public:
    using IdleState::IdleState;

    void Update() override;
};
