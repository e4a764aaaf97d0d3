#pragma once
// One clickable place of a station: a customer stands on it, an item waits on it, or the merchant
// acts at it. A spot with a walk-to point takes clicks (inside its collision rectangle) and turns
// them into the station's action for the merchant; it shows the numbered badge of the actions
// the merchant has queued at it.
#include "game/data/GameData.h"
#include "game/resort/level/WatchedEffect.h"
#include "ui/widgets/DynamicWidget.h"

#include <vector>

class AnimationWidget;
class Customer;
class Station;

class StationSpot : public PassiveWidget
{
  public:
    StationSpot(Station& station, const SpotDef& def);

    virtual void Occupy(Customer* customer);
    // Detaches a held customer, then frees the spot.
    virtual void Leave();
    // A customer held over the spot during a drag (the spot plays its "attach" animation), and
    // its end ("detach").
    virtual void AttachCustomer(Customer* customer);
    virtual void DetachCustomer();
    bool HasAttachedCustomer() const { return attached != nullptr; }
    Customer* GetAttachedCustomer() const { return attached; }
    // Turns on the "station_spot_hover" effect while the pointer is over the spot.
    void EnableHoverEffect() { hoverEffectEnabled = true; }
    AnimationWidget* GetHoverEffect() const { return hoverEffect; }
    // Whether the spot is taken; a room stays taken after its guest walked away from it.
    virtual bool HasCustomer() const { return occupant != nullptr; }
    // The spot a customer dropped here takes: this one; a spot that stands for several hands on
    // a free one of them (null when none is free), as a place of a line its line's next free place.
    virtual StationSpot* SpotToUse() { return this; }
    Customer* GetCustomer() const { return occupant; }
    // The merchant took the item waiting here.
    virtual void ItemTaken() {}
    // The walk-to point, or (0, 0) for a spot the merchant never walks to.
    bool HasWalkTarget() const { return def.walkToX != 0 || def.walkToY != 0; }

    // The name of the customer position guests take here ("stand", "drink", ...); empty when the
    // spot lists none.
    std::wstring CustomerPosition() const;
    // Chooses the customer position by index, kept within the definition's list.
    void ClampPositionIndex(int index);

    // The spot's place in the level (stations stand at the level's origin).
    float LevelX() const;
    float LevelY() const;

    // The badge: the spot is the `number`th target of the merchant's queue, with `actions`
    // actions queued at it.
    void ShowQueueNumber(int number, int actions);
    void HideQueueNumber();
    AnimationWidget* GetQueueNumber() const { return queueNumber; }

    // Plays the spot's service effect `name` in the level at the spot, over the spot's depth; an
    // effect of the spot still playing is stopped first.
    void PlayServiceEffect(const std::wstring& name);
    AnimationWidget* GetServiceEffect() const { return serviceEffect.Get(); }

    // --- widget slots ---
    void Update() override {}
    bool IsPointVisible(float px, float py) override;
    void MouseEnter() override;
    void MouseLeave() override;
    void MouseDownClickCount(int mx, int my, int clickCount) override;

    Station& station;
    const SpotDef& def;

  private:
    // A one-shot animation of the spot that takes the station overlay's script variables.
    void PlaySpotAnimation(const std::wstring& name);
    void RefreshHoverEffect();

    Customer* occupant = nullptr;
    Customer* attached = nullptr;
    bool hoverEffectEnabled = false;
    AnimationWidget* hoverEffect = nullptr;
    int positionIndex = 0;
    AnimationWidget* queueNumber = nullptr;
    WatchedEffect serviceEffect;
    bool hoverCursor;
};

// Moves the customers of a line of spots up to the front: each customer after a gap takes the
// first free spot before it, keeping their order.
void PackCustomersForward(const std::vector<StationSpot*>& line);
