#pragma once
// The switch of a ride: it shows its active look while a ride of its type waits at the loading
// dock with guests aboard; a click then sends the merchant to flip it and start that ride, else
// only walks the merchant there.
#include "game/resort/stations/Station.h"
#include "game/resort/stations/SwitchActiveLook.h"

class OffLoadingStation;

class OffloadingStationSwitch : public Station
{
  public:
    using Station::Station;

    // "active_animation" ("name") and "station_type" ("type").
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // The switch's one spot "spot".
    void CreateSpots() override;
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;
    void Update() override;

    // The first ride of the type loading with guests aboard, or null.
    OffLoadingStation* FindTarget() const;
    // A ride's look on the switch (its gate opening or closing).
    void PlaySwitchAnimation(const std::wstring& name);

    std::wstring activeAnimation;
    std::wstring stationType;

  private:
    SwitchActiveLook activeLook{*this, SwitchActiveLook::kOverTheLevel};
};
