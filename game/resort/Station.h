#pragma once
// One service point of the resort, built from a station definition: it runs the script of its
// upgrade level, owns its spots, and answers a click on a spot with an action for the merchant.
// Every station class derives from it; a station type without a class of its own is a plain
// Station.
#include "framework/core/AnimationList.h"
#include "game/data/GameData.h"
#include "ui/AnimationWidget.h"

#include <memory>
#include <string>
#include <vector>

class Action;
class Customer;
class StationSpot;

// The level a station stands at in the current resort progress. A station the progress does not
// list (a profile from an older data set) has its definition's start level: 0 when it starts with
// the resort, else -1 (not built). The progress is never changed by asking.
int CurrentStationLevel(const StationDef& def);

class Station : public AnimationWidget
{
  public:
    explicit Station(const StationDef& def);

    virtual void OnCustomerPlaced(Customer* customer, StationSpot* spot);
    virtual void OnCustomerRemoved(Customer* customer, StationSpot* spot);
    // The merchant's action for a click on a spot: a walk there.
    virtual std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y);
    virtual int GetLevel() const { return level; }
    virtual bool IsReady() { return true; }
    virtual void CreateSpots();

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
    std::vector<StationSpot*> spots;
    std::vector<StationSpot*> customerSpots;

  protected:
    // Appends a made spot to the spot lists and the tree.
    void AddSpot(StationSpot* spot);

  private:
    // The upgrade's "metadata" elements, run as the station's own script: the station classes
    // read their settings from its commands.
    AnimationRecord settingsScript;
    bool hoverCursor;
};
