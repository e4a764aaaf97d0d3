#pragma once
// The light switch of the resort. A "blackout" disaster turns it on (the lights go out: every
// guest's hearts warn and run down twice as fast, and the switch shows its thumb); the merchant
// walks to it and flips it to bring the lights back.
#include "game/resort/actions/SwitchAction.h"
#include "game/resort/stations/Station.h"

class BlackoutSwitchStation : public Station
{
  public:
    explicit BlackoutSwitchStation(const StationDef& def);

    // "animations" ("thumb", "activate", "deactivate") and "blackout_updatevalue" ("value").
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // Whether the blackout is on.
    bool IsReady() override { return active; }
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;

    // The lights go out (nothing when they are out already).
    void Activate();
    // The lights come back (nothing unless they are out).
    void Deactivate();

    bool active = false;
    int darkness = 0;
    std::wstring thumb;
    std::wstring activate;
    std::wstring deactivate;
    AnimationWidget* thumbWidget = nullptr;

  private:
    // The merchant's action has this one callback: it brings the lights back and ends the action.
    void SwitchDeactivate();
    void TellCustomers(int value);

    SwitchFunctor<BlackoutSwitchStation> switchDeactivate;
};
