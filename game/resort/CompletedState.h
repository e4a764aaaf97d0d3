#pragma once
// A guest whose stay is over (code 12): after 200 frames it leaves its spot and the level.
#include "game/resort/CustomerState.h"

class CompletedState : public Customer::IState
{
  public:
    static constexpr int kFrames = 200;

    explicit CompletedState(Customer& customer) : IState(customer, Customer::kCompleted) {}

    void Update() override;

  private:
    int framesLeft = kFrames;
};
