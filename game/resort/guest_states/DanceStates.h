#pragma once
// A guest dancing on the floor (RequestCode::kDanceFloor) until its dance figure signals or ends, then
// waiting for the floor's time between dances; and a guest carried by a ride (RequestCode::kPause), still
// until the ride puts it down.
#include "game/resort/guest_states/CustomerState.h"

class DanceFloorState : public Customer::IState
{
  public:
    explicit DanceFloorState(Customer& customer) : IState(customer, StateKind::kDancing) {}

    void Enter(const StateRequest& request) override;
    void AnimationEvent(const std::wstring& message) override;
    void AnimationDone(int widgetId) override;
    // The floor's wait before the next wish shows, then the next wish.
    void Leave(const StateRequest& next) override;

  private:
    void Finish(bool chooseIdle);

    bool finished = false;
};

class PausedState : public Customer::IState
{
  public:
    explicit PausedState(Customer& customer) : IState(customer, StateKind::kPaused) {}

    bool Accepts(RequestCode) const override { return true; }
    void Leave(const StateRequest&) override { customer.hearts->ResetCountdown(); }
};
