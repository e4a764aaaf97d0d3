#pragma once
// A guest whose stay is over (code 12): it shows its leaving figure and leaves its spot and the
// level at the figure's first event, or after 200 frames, once either way.
#include "game/resort/CustomerState.h"

class CompletedState : public Customer::IState
{
  public:
    static constexpr int kFrames = 200;

    explicit CompletedState(Customer& customer) : IState(customer, Customer::kCompleted) {}

    void Enter(const StateRequest& request) override;
    void Update() override;
    void AnimationEvent(const std::wstring& message) override;

  private:
    void Finish();

    int framesLeft = kFrames;
    bool left = false;
};
