#pragma once
// A ride (a boat, a roller coaster): guests are dragged onto its loading points, the merchant
// flips its switch and the ride leaves with them, comes back at its unloading points where they
// step off, and returns to loading once they have gone. Its script signals where it is
// ("waiting-to-move-to-unload", "at-unload", "at-load", "switch-complete"). Two rides of one type
// may be linked (one follows, one leads): they leave the dock together and come back together.
//
// States: 0 loading, 1 moving from loading, 2 moving to unloading, 3 unloading, 4 moving from
// unloading.
#include "game/resort/actions/SwitchAction.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

#include <array>
#include <vector>

class OffLoadingStation;

// The loading area as one drop target: a guest dropped on it takes the first free loading point.
class OffloadingStationCollisionSpot : public StationSpot
{
  public:
    OffloadingStationCollisionSpot(OffLoadingStation& ride, const SpotDef& def);
    StationSpot* SpotToUse() override;

  private:
    OffLoadingStation& ride;
};

class OffLoadingStation : public Station
{
  public:
    enum RideState
    {
        kLoading = 0,
        kMovingFromLoading = 1,
        kMovingToUnloading = 2,
        kUnloading = 3,
        kMovingFromUnloading = 4
    };

    explicit OffLoadingStation(const StationDef& def);

    // "loading-points" / "unloading-points" ("spot", "spot1", ...), "station-animations" and
    // "customer-animations" (one name per state), "switch-animation" ("name", "open", "close"),
    // "start-state", "follow-other-station", "station-collision" ("name").
    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void CreateSpots() override;
    // Only while unloading: the merchant serves or walks; otherwise no action.
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;
    // A guest put on a loading point goes aboard for the ride's time; one put on an unloading
    // point steps off and waits again.
    void OnCustomerPlaced(Customer* customer, StationSpot* spot) override;
    void Update() override;
    void AnimationMessage(int widgetId, const std::wstring& message) override;

    // The ride's script says where it is.
    void StationEvent(const std::wstring& event);
    // On to the next state, unless an unlinked ride must wait for the dock.
    void Advance();
    // Some point of the current set holds a guest.
    bool HasPassengers() const;
    // Some point of either set holds a guest.
    bool HasAnyCustomer() const;
    bool IsLinked() const { return follow || lead; }
    int GetState() const { return state; }
    const std::vector<StationSpot*>& LoadingPoints() const { return pointSets[0]; }
    const std::vector<StationSpot*>& UnloadingPoints() const { return pointSets[1]; }

    // The switch's callbacks: the first starts the ride (and ends the merchant's action), the
    // second would open the gate; the switch hands them over as (second, first), so the start
    // ends the action before the second is reached.
    SwitchFunc& FlipSwitchFunc() { return flipSwitch; }
    SwitchFunc& StartStationFunc() { return startStation; }

    bool waitingForDock = false;
    OffloadingStationCollisionSpot* collisionSpot = nullptr;

  private:
    void flipSwitchCall();
    void startStationCall();
    // Rides of the same type, without this one.
    std::vector<OffLoadingStation*> Others() const;
    bool AnyOtherIn(int a, int b = -1) const;
    // The current set becomes the loading (0) or the unloading (1) set; guests move with it.
    void SwitchPoints(int set);
    // Ride looks on every switch of the resort.
    void PlayOnSwitches(const std::wstring& name) const;
    // The ride's time of the station's upgrade record.
    int RideTime() const;

    std::array<std::vector<StationSpot*>, 2> pointSets;
    std::array<std::vector<std::wstring>, 2> pointNames;
    int current = 0;
    std::array<std::wstring, 5> stationAnimations;
    std::array<std::wstring, 5> customerAnimations;
    std::wstring flipAnimation;
    std::wstring openAnimation;
    std::wstring closeAnimation;
    std::wstring collisionName;
    int state = kLoading;
    bool follow = false;
    bool lead = false;
    bool firstFrame = true;
    SwitchFunctor<OffLoadingStation> flipSwitch;
    SwitchFunctor<OffLoadingStation> startStation;
};
