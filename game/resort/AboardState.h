#pragma once
// A guest aboard a ride (code 18): it shows no wish and takes no drag, a press on it is a press
// on its spot, and its patience runs; it waits for the ride to put it down (code 0).
#include "game/resort/WaitingState.h"

class AboardState : public WaitingState
{
  public:
    explicit AboardState(Customer& customer) : WaitingState(customer, Customer::kAboard) {}

    bool Accepts(int code) const override { return code == 0; }
    void Enter(const StateRequest& request) override;
    void Update() override;
    void MouseDown(int x, int y, int clickCount) override;
};
