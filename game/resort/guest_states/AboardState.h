#pragma once
// A guest aboard a ride (RequestCode::kAboard): it shows no wish and takes no drag, a press on it is a press
// on its spot, and its patience runs; it waits for the ride to put it down (RequestCode::kIdle).
#include "game/resort/guest_states/WaitingState.h"

class AboardState : public WaitingState
{
  public:
    explicit AboardState(Customer& customer) : WaitingState(customer, StateKind::kNoInput) {}

    bool Accepts(RequestCode code) const override { return code == RequestCode::kIdle; }
    void Enter(const StateRequest& request) override;
    void Update() override;
    void MouseDown(int x, int y, int clickCount) override;
};
