#pragma once
// A guest waiting at its spot with its wish: its patience runs (after the station's delay), a
// press on it picks it up when it wants another place, or is a click on its spot when it wants
// the merchant to come (a service or an item).
#include "game/resort/guest_states/WaitingState.h"

class IdleState : public WaitingState
{
  public:
    explicit IdleState(Customer& customer) : WaitingState(customer, StateKind::kIdle) {}

    bool Accepts(RequestCode) const override { return true; }
    void Enter(const StateRequest& request) override;
    void MouseDown(int x, int y, int clickCount) override;
    // A waiting guest under the pointer is highlighted.
    void MouseEnter() override { customer.ShowHover(); }
    void MouseLeave() override { customer.HideHover(); }
    void Leave(const StateRequest& next) override;
};
