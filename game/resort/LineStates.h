#pragma once
// The states of a guest in a queued station's line.
#include "game/resort/IdleState.h"

// Waiting in the line (code 22): no wish shown and no input taken, but patience runs; a guest
// whose hearts run out steps out of the line to wait as any other.
class InLineState : public WaitingState
{
  public:
    explicit InLineState(Customer& customer) : WaitingState(customer, Customer::kInLine) {}

    bool Accepts(int code) const override { return code == 0; }
    void Enter(const StateRequest& request) override;
    void Update() override;
};

// First in the line (code 23): a waiting guest that shows its next wish while a spot of the
// station it wishes for can take it, and steps out when its hearts run out.
class FrontOfLineState : public IdleState
{
  public:
    using IdleState::IdleState;

    void Update() override;
};
