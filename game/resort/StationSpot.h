#pragma once
// One clickable place of a station: a customer stands on it, an item waits on it, or the merchant
// acts at it. A spot with a walk-to point takes clicks (inside its collision rectangle) and turns
// them into the station's action for the merchant; it shows the numbered badge of the actions
// the merchant has queued at it.
#include "game/data/GameData.h"
#include "ui/DynamicWidget.h"

class AnimationWidget;
class Customer;
class Station;

class StationSpot : public PassiveWidget
{
  public:
    StationSpot(Station& station, const SpotDef& def);

    virtual void Occupy(Customer* customer);
    virtual void Leave();
    bool HasCustomer() const { return occupant != nullptr; }
    Customer* GetCustomer() const { return occupant; }
    // The walk-to point, or (0, 0) for a spot the merchant never walks to.
    bool HasWalkTarget() const { return def.walkToX != 0 || def.walkToY != 0; }

    // The badge: the spot is the `number`th target of the merchant's queue, with `actions`
    // actions queued at it.
    void ShowQueueNumber(int number, int actions);
    void HideQueueNumber();
    AnimationWidget* GetQueueNumber() const { return queueNumber; }

    // --- widget slots ---
    void Update() override {}
    bool IsPointVisible(float px, float py) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownClickCount(int mx, int my, int clickCount) override;

    Station& station;
    const SpotDef& def;

  private:
    Customer* occupant = nullptr;
    AnimationWidget* queueNumber = nullptr;
    bool hoverCursor;
};
