#pragma once
// A switch that sets every guest waiting for one dance, at the stations of one type, dancing at
// once. It shows its active look while some guest waits for its dance; a click then sends the
// merchant to flip it (a MultiSwitchAction), else only walks the merchant there.
#include "game/resort/actions/SwitchAction.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/SwitchActiveLook.h"

class MultiSwitchAction;

class MultiActionStationSwitch : public Station
{
  public:
    explicit MultiActionStationSwitch(const StationDef& def);

    // "active_animation", "station_type" and "action_type", each from its "name" attribute.
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;
    void Update() override;
    void AnimationComplete(int widgetId) override;

    // The first station of the type with an idle guest who wishes this dance and shows its wish.
    Station* FindTarget() const;

    std::wstring activeAnimation;
    std::wstring stationType;
    std::wstring actionType;
    int effectDepth = 0;

  private:
    // First callback: the flip's look, once; the gathering ends with it.
    void FlipSwitch();
    // Second callback: the service effects on every dancer and at their middle.
    void StationSwitch();
    MultiSwitchAction* CurrentFlip() const;

    SwitchFunctor<MultiActionStationSwitch> flipSwitch;
    SwitchFunctor<MultiActionStationSwitch> stationSwitch;
    SwitchActiveLook activeLook{*this, SwitchActiveLook::kAmongOwnPictures};
    bool switched = false;
    int effectId = -1;
    bool effectShown = false;
};
