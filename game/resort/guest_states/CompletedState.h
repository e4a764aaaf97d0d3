#pragma once
// A guest whose stay is over (RequestCode::kComplete): it shows its leaving figure and leaves its spot and
// the level at the figure's first event, or after 200 frames, once either way.
#include "game/resort/guest_states/CustomerState.h"

class CompletedState : public Customer::IState
{
  public:
    static constexpr int kFrames = 200;

    explicit CompletedState(Customer& customer) : IState(customer, StateKind::kCompleted) {}

    void Enter(const StateRequest& request) override;
    void Update() override;
    void AnimationEvent(const std::wstring& message) override;

  private:
    void Finish();

    int framesLeft = kFrames;
    bool left = false;
};
