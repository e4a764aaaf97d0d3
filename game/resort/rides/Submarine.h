#pragma once
// The submarine: a ride for a group. Guests dropped on it wait in its line; one at a time the
// guest at the front steps onto the hatch, and a click on the hatch seats it (it pays the seat's
// value). When the merchant flips the submarine switch (or clicks the submarine while it is
// ready) the lid closes, the submarine dives with its passengers and comes back up; its script
// tells the station when the hatch is closed ("hatch-closed"), when it is back up
// ("submarine-surfaced") and when the hatch opens again ("hatch-open"): the passengers step out
// with their next wish and the next guest steps onto the hatch.
//
// While it is under, each passenger's figure and heart row are out of sight (opacity 0) and a
// script of its own ("customer" of "submersion-animations") plays on the submarine with the
// guest's figure lent to it as "customer"; they are seen again when the submarine surfaces.
//
// A submarine named "submarine_2" takes the place of the level's other submarines: their window
// seats become its own and they are cleared away (script "Clear_Submarine", spots gone).
//
// Script commands: "interactive-spot" ("name": the hatch), "submersion-animations" ("station",
// "customer" and "lid"), "station-ready" ("lift-ready-animation", "offset-x", "offset-y"); the
// line's commands are the queued station's.
#include "game/resort/actions/SwitchAction.h"
#include "game/resort/stations/QueuedStation.h"

#include <string>
#include <vector>

class Submarine : public QueuedStation
{
  public:
    explicit Submarine(const StationDef& def);

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    void CreateSpots() override;
    void OnCustomerPlaced(Customer* customer, StationSpot* spot) override;
    void OnCustomerRemoved(Customer* customer, StationSpot* spot) override;
    // On the hatch with a guest: the merchant seats it; while the submarine is ready: the switch
    // action (close the lid, dive); else a walk.
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;
    void PutInLine(Customer* customer) override;
    void PutAtFront(Customer* customer) override;
    // The submarine takes guests while its lid is open.
    bool IsReady() override { return !lidClosed; }
    void AnimationMessage(int widgetId, const std::wstring& message) override;
    void AnimationComplete(int widgetId) override;
    void Update() override;

    // The merchant's action that closes the lid and dives, at the given spot.
    std::unique_ptr<Action> MakeSwitchAction(StationSpot* spot, int x, int y);
    bool IsWindowSeat(const StationSpot* spot) const;
    // A window seat is worth the second upgrade record's value, any other seat the first's; a
    // submarine with a single record has only that one.
    int SeatValue(const StationSpot* seat) const;
    bool HasReadySign() const { return readySign != nullptr; }
    bool IsLidClosed() const { return lidClosed; }
    StationSpot* GetHatch() const { return hatch; }
    const std::vector<StationSpot*>& Seats() const { return seats; }

    // The switch callbacks.
    void CloseLid();
    void StartSubmersion();
    // Out of use for good: hidden, its spots taking nothing, its hatch dropped.
    void Clear();
    bool IsCleared() const { return cleared; }

  private:
    void StationEvent(const std::wstring& event);
    // The guest whose turn it is steps from the line onto the free hatch; without one to come,
    // the line takes guests again.
    void MoveFrontToHatch();
    // The guest on the hatch takes the first free seat.
    void SeatGuestOnHatch();
    void RemoveReadySign();
    // The level's other submarines hand their window seats to this one and are cleared.
    void TakeOverOtherSubmarines();
    void HideSpots();
    StationSpot* ServingPlace() const;
    bool IsSeat(const StationSpot* spot) const;
    // A passenger's own script while under, with its figure lent as "customer".
    struct PassengerDive
    {
        StationSpot* seat;
        Customer* guest;
        AnimationWidget* figure;
        float figureX, figureY;
        AnimationWidget* script;
    };
    void StartPassengerDive(StationSpot* seat, Customer& guest);
    // The script lets go of the figure and stops; the figure is seen again where it sat.
    void EndPassengerDive(const PassengerDive& dive);
    // A guest on the hatch holds the line until the merchant seats it.
    void BlockLineWhileHatchTaken();

    StationSpot* hatch = nullptr;
    std::wstring hatchName;
    std::vector<StationSpot*> seats;
    std::wstring stationAnimation;
    std::wstring customerAnimation;
    std::wstring lidAnimation;
    std::wstring readyAnimation;
    int readyX = 0;
    int readyY = 0;
    AnimationWidget* readySign = nullptr;
    SwitchFunctor<Submarine> closeLid;
    SwitchFunctor<Submarine> startSubmersion;
    std::vector<std::wstring> windowNames;
    std::vector<PassengerDive> dives;
    bool lidClosed = false;
    bool cleared = false;
};

// The lever of the submarines: a click sets off the first submarine that is ready, else the
// merchant only walks there.
class SubmarineSwitch : public Station
{
  public:
    explicit SubmarineSwitch(const StationDef& def) : Station(def) {}
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;
};
