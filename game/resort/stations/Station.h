#pragma once
// One service point of the resort, built from a station definition: it runs the script of its
// upgrade level, owns its spots, and answers a click on a spot with an action for the merchant.
// Every station class derives from it; a station type without a class of its own is a plain
// Station.
#include "framework/core/AnimationList.h"
#include "game/data/GameData.h"
#include "game/resort/guest_states/StateRequest.h"
#include "game/resort/level/WatchedEffect.h"
#include "ui/script/AnimationWidget.h"

#include <memory>
#include <string>
#include <vector>

class Action;
class Customer;
class ServeCustomer;
class StationSpot;

// The level a station stands at in the current resort progress. A station the progress does not
// list (a profile from an older data set) has its definition's start level: 0 when it starts with
// the resort, else -1 (not built). A level beyond the definition's upgrades is the highest one it
// defines. The progress is never changed by asking.
int CurrentStationLevel(const StationDef& def);

class Station : public AnimationWidget
{
  public:
    explicit Station(const StationDef& def);

    virtual void OnCustomerPlaced(Customer* customer, StationSpot* spot);
    virtual void OnCustomerRemoved(Customer* customer, StationSpot* spot);
    // The merchant's action for a click on a spot: serve the customer standing there, else walk
    // there.
    virtual std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y);
    virtual int GetLevel() const { return level; }
    virtual bool IsReady() { return true; }
    virtual void CreateSpots();
    // The effects that follow a service: the merchant's serving action learns that it is over,
    // and the upgrade's effect animations play.
    virtual void ServiceEffect();

    // Starts the service of the upgrade record of `level` for the action's customer (or, for a
    // station that serves as a whole, for every customer waiting for it).
    void Serve(ServeCustomer& action, int level);
    // Frees the paralyzed customer of the action's spot: its "<name>_paralyzed_effect" plays on
    // it and the freeing lasts as long (100 frames without such a script).
    void ServeParalyzed(ServeCustomer& action);
    // The action is gone: the station no longer waits to tell it that its service is over.
    void ForgetAction(const Action* action);

    // A one-shot effect animation in the level at a depth, brought to the front; null without a
    // level.
    static AnimationWidget* PlayEffect(const std::wstring& name, float x, float y, int depth);
    // The last station animation its service effects played, while it plays.
    AnimationWidget* GetUpgradeEffect() const { return upgradeEffect.Get(); }

    // Spots whose definition name is `name`; every spot for an empty name.
    std::vector<StationSpot*> FindSpots(const std::wstring& name) const;
    std::vector<StationSpot*> FindCustomerSpots(const std::wstring& name) const;

    void AddedToManager(WidgetManager* m) override;
    void RemoveWidget(Widget* child) override;

    const StationDef& def;
    const int level;
    // The upgrade record of the level; null when the definition has none for it.
    const StationUpgradeDef* upgrade;
    AnimationWidget* overlay = nullptr;
    // The definition's cover picture, centred on the upgrade's place; null when there is none or
    // a room built over the station removed it.
    Widget* cover = nullptr;
    std::vector<StationSpot*> spots;
    std::vector<StationSpot*> customerSpots;

  protected:
    // The request that starts a service of `record` (RequestCode::kServiceSpot).
    std::unique_ptr<StateRequest> ServiceRequest(const StationUpgradeDef& record) const;
    // Appends a made spot to the spot lists and the tree.
    void AddSpot(StationSpot* spot);
    // The keys of a metadata command's numbered attribute: `base`, then `base`1, `base`2, ... for
    // as long as the command has them.
    std::vector<std::wstring> NumberedAttributeKeys(const std::wstring& base) const;

  private:
    // The upgrade's "metadata" elements, run as the station's own script: the station classes
    // read their settings from its commands.
    AnimationRecord settingsScript;
    bool hoverCursor;
    ServeCustomer* queuedAction = nullptr;
    int effectLevel = 0;
    std::size_t pendingUpgradeEffects = 0;
    WatchedEffect upgradeEffect;
};
