#pragma once
// A guest in the register's line (RequestCode::kRegister): its patience runs; a click on it is a click on its
// spot; with no heart left it pays nothing and leaves. Checked out (RequestCode::kRegisterService) it pays
// its bill and its tip and leaves the level.
#include "game/resort/guest_states/WaitingState.h"

class RegisterState : public WaitingState
{
  public:
    explicit RegisterState(Customer& customer) : WaitingState(customer, StateKind::kAtRegister) {}

    bool Accepts(RequestCode code) const override { return code == RequestCode::kRegisterService; }
    void Enter(const StateRequest& request) override;
    void Update() override;
    void MouseDown(int x, int y, int clickCount) override;
    void Leave(const StateRequest& next) override;

  private:
    int cash = 0;
};

class RegisterServiceState : public Customer::IState
{
  public:
    explicit RegisterServiceState(Customer& customer) : IState(customer, StateKind::kPaying) {}

    void Enter(const StateRequest& request) override;
    // Without a leaving figure script the guest is done at once.
    void Update() override;
    // The leaving figure's "done".
    void AnimationEvent(const std::wstring& message) override;

  private:
    void Finish();

    bool waiting = false;
    bool left = false;
};
