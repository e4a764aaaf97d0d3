#pragma once
// A surfboard: one guest at a time rides the waves on it. Its "metadata" command names the board
// animation (the board shown on the spot while a guest is held over it) and the surf animation
// (the guest's ride); the spot is made on the station's first spot definition.
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/script/ScriptInterfaces.h"

#include <string>

class Surfboard : public Station
{
  public:
    explicit Surfboard(const StationDef& def) : Station(def) {}

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // The spot comes from the "metadata" command.
    void CreateSpots() override {}
};

class SurfboardSpot : public StationSpot, public RemovalWatcher
{
  public:
    SurfboardSpot(Station& station, const SpotDef& def, std::wstring boardAnimation,
                  std::wstring surfAnimation);
    ~SurfboardSpot() override;

    // The guest rides the waves (RequestCode::kSurf with the surf animation).
    void Occupy(Customer* customer) override;
    // A guest held over the free board shows the board under it.
    void AttachCustomer(Customer* customer) override;
    void DetachCustomer() override;

    // The board picture of the station's level: "summers_surfboard_lvl<level>".
    std::wstring BoardPicture() const;
    AnimationWidget* GetBoard() const { return board; }

    // --- RemovalWatcher: the board went ---
    void OnRemoval(int) override { board = nullptr; }
    void Forget(ScriptWidget*) override { board = nullptr; }

    const std::wstring boardAnimation;
    const std::wstring surfAnimation;

  private:
    void RemoveBoard();

    AnimationWidget* board = nullptr;
};
