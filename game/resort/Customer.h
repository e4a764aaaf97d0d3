#pragma once
// A guest of the resort: it arrives at the entrance, stands on station spots and shows its
// patience as a row of hearts that counts down while it waits. With no heart left it gives up
// and leaves the level.
#include "game/data/GameData.h"
#include "game/resort/HeartMeter.h"
#include "ui/AnimationWidget.h"

class StationSpot;

class Customer : public AnimationWidget, public HeartMeterOwner
{
  public:
    // State codes that other objects ask about.
    enum StateCode
    {
        kIdle = 0,
        kDragged = 1 // held by the player's mouse
    };

    explicit Customer(const CustomerDef& def);

    // Leaves the spot it stands on (if any), stands at the new spot and occupies it.
    void MoveToSpot(StationSpot* newSpot);
    StationSpot* GetSpot() const { return spot; }
    bool IsDragged() const { return stateCode == kDragged; }

    // --- HeartMeterOwner ---
    void OnHeartLost(bool) override {}
    void OnNoHeartsLeft() override;

    // --- widget slots ---
    void Update() override;
    void RemovedFromManager(WidgetManager* m) override;

    const CustomerDef& def;
    HeartMeter* hearts;
    int stateCode = kIdle;

  private:
    StationSpot* spot = nullptr;
};
