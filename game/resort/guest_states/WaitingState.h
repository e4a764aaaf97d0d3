#pragma once
// The states of a guest waiting at a spot (with its wish, in the register's line, aboard, in a
// line, on a lift seat): each frame is a frame of waiting (`Customer::WaitFrame`: the station's
// delay, the patience, an unmet room wish given up, the upset looks), and the end of an upset
// reaction or of a celebration brings back the guest's look for its patience.
#include "game/resort/guest_states/CustomerState.h"

class WaitingState : public Customer::IState
{
  public:
    using IState::IState;

    void Update() override { customer.WaitFrame(kind); }
    bool WaitsForThePlayer() const override { return true; }
    void AnimationEvent(const std::wstring& message) override
    {
        if (const AnimationWidget* figure = customer.GetFigure())
            customer.OnWaitingEvent(figure->id, message);
    }
    void WidgetEvent(int widgetId, const std::wstring& message) override
    {
        customer.OnWaitingEvent(widgetId, message);
    }
};
