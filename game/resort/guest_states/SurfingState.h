#pragma once
// A guest riding the waves on a surfboard (RequestCode::kSurf): the surf animation plays at the board with
// the board picture of the station's level; at its "start-idle" the guest steps off the board
// (the spot lets go of it), its patience starts anew and it waits with its next wish.
#include "game/resort/guest_states/CustomerState.h"
#include "game/resort/rides/GuestRide.h"

class SurfingState : public Customer::IState
{
  public:
    explicit SurfingState(Customer& customer) : IState(customer, StateKind::kSurfing) {}

    bool Accepts(RequestCode) const override { return true; }
    void Enter(const StateRequest& request) override;
    void WidgetEvent(int widgetId, const std::wstring& message) override;
    // A surf script that ends without "start-idle" lets the guest off the board as well.
    void AnimationDone(int widgetId) override;
    void Leave(const StateRequest& next) override;

  private:
    void StepOff();

    GuestRide ride;
    bool steppedOff = false;
};
