#pragma once
// The ski lift: guests dropped on its seats wait (each pays the lift's "value" as it boards);
// when the merchant flips the lift switch every lift runs its ride animation, the seated guests
// ride up (their own ride animation) and come down at the ski end. The station script names the
// lift's ride ("lift-animation") and the guests' ride ("customer-lift-animation"); the switch's
// names its flip ("flip-animation") and the sign that the lift has guests waiting
// ("lift-ready-animation").
#include "game/resort/stations/Station.h"

#include <string>

class SkiLift : public Station
{
  public:
    explicit SkiLift(const StationDef& def) : Station(def) {}

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // A boarding guest waits for the ride, shows the switch's sign and pays the lift's value.
    void OnCustomerPlaced(Customer* customer, StationSpot* spot) override;
    // A guest that leaves its seat before the ride (its day over) leaves the switch's sign only
    // while some lift still has a guest waiting.
    void OnCustomerRemoved(Customer* customer, StationSpot* spot) override;
    bool HasSeatedGuest() const;
    // False while the lift runs.
    bool IsReady() override { return ride == nullptr; }

    // Runs the lift: its ride animation plays (with the overlay's script variables), the seats
    // take no one until it is over, and each seated guest starts its ride.
    void Start();
    // The ride animation left the tree: the seats take guests again.
    void AnimationComplete(int widgetId) override;

    std::wstring liftAnimation;
    std::wstring customerLiftAnimation;

  private:
    AnimationWidget* ride = nullptr;
    int rideId = -1;
};

class SkiLiftSwitch : public Station
{
  public:
    explicit SkiLiftSwitch(const StationDef& def) : Station(def) {}

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // The merchant walks to the switch and starts the lifts.
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;
    // The sign that guests wait for the lift (once), and its end.
    void ShowReady();
    void HideReady();
    AnimationWidget* GetReadySign() const { return readySign; }
    // Starts every lift of the level unless the first one runs already; the frames the merchant
    // then stays at the switch (the upgrade's customer time), 0 when no lift started.
    int StartLifts();

    std::wstring flipAnimation;
    std::wstring liftReadyAnimation;

  private:
    AnimationWidget* readySign = nullptr;
};
