#pragma once
// A guest's way through the ski lift: waiting on a seat (RequestCode::kSkiLiftIdle, patience runs, no
// bubble), riding up (RequestCode::kSkiLiftMoving: the lift's guest ride carries its figure and hearts; at
// the ride's end the guest is handed to the ski end), and coming down at the ski end
// (RequestCode::kSkiLiftEnd: the arrival animation, then the guest waits with its next wish).
#include "game/resort/guest_states/WaitingState.h"
#include "game/resort/rides/GuestRide.h"

class SkiLiftIdleState : public WaitingState
{
  public:
    explicit SkiLiftIdleState(Customer& customer) : WaitingState(customer, StateKind::kWaitingForLift) {}

    bool Accepts(RequestCode code) const override { return code == RequestCode::kSkiLiftMoving; }
    void Enter(const StateRequest& request) override;
    void Update() override;
    void MouseDown(int x, int y, int clickCount) override;
};

class SkiLiftMovingState : public Customer::IState
{
  public:
    explicit SkiLiftMovingState(Customer& customer) : IState(customer, StateKind::kRidingLift) {}

    bool Accepts(RequestCode code) const override { return code == RequestCode::kSkiLiftEnd; }
    void Enter(const StateRequest& request) override;
    // "detached": the ride has left the seat.
    void WidgetEvent(int widgetId, const std::wstring& message) override;
    // The ride is over: the guest is handed to the ski end.
    void AnimationDone(int widgetId) override;
    void Leave(const StateRequest& next) override;

  private:
    void ArriveAtTop();

    GuestRide ride;
};

class SkiLiftEndState : public Customer::IState
{
  public:
    explicit SkiLiftEndState(Customer& customer) : IState(customer, StateKind::kArrivingDownhill) {}

    void Enter(const StateRequest& request) override;
    void AnimationDone(int widgetId) override;

  private:
    void Arrived();

    int arrivalId = -1;
    bool arrived = false;
};
