#pragma once
// A stand where the vendor prepares items. A click on a preparation spot sends the vendor there
// to prepare its item; the finished item is put on the free item spot nearest to it, where a
// click sends the merchant to pick it up. An item finished while every item spot is taken waits
// on its preparation spot until one is free. The station's script names the spots: "prep-spot"
// (the spot, its animations, the time and the item it makes) and "item-spot" (where an item is
// shown). The station builds the level's vendor from the resort's vendor definition.
#include "game/resort/stations/ItemDef.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

#include <string>
#include <vector>

class VendorItemSpot;
class VendorPrepSpot;

class VendorStation : public Station
{
  public:
    using Station::Station;

    Outcome HandleCustomCommand(const ConditionalElement& command) override;
    // The spots come from the station's script.
    void CreateSpots() override {}
    // A preparation spot sends the vendor, any other spot the merchant to pick an item up.
    std::unique_ptr<Action> MakeClickAction(StationSpot* spot, int x, int y) override;
    // In a level, the resort's vendor joins it (once).
    void AddedToManager(WidgetManager* m) override;

    bool HasFreeItemSpot() const;
    // Starts the spot's preparing animation; the preparation time in frames.
    int StartPreparing(VendorPrepSpot& prepSpot);
    // The item goes to the free item spot nearest to the preparation spot, or waits on it.
    void FinishPreparing(VendorPrepSpot& prepSpot);
    // An item spot was emptied: an item waiting on a preparation spot takes it.
    void ItemSpotFreed();

    std::vector<VendorPrepSpot*> prepSpots;
    std::vector<VendorItemSpot*> itemSpots;

  private:
    VendorItemSpot* NearestFreeItemSpot(const VendorPrepSpot& prepSpot) const;
};

// Where the vendor prepares one kind of item.
class VendorPrepSpot : public StationSpot
{
  public:
    VendorPrepSpot(VendorStation& station, const SpotDef& def, const std::wstring& animation,
                   const std::wstring& prepareAnimation, const ItemDef& item, int prepareTime);

    // Nothing in preparation, no finished item waiting on it, and an item spot free.
    bool IsReadyToPrepare() const;

    VendorStation& vendorStation;
    // The item it makes: marked as prepared by the vendor.
    const ItemDef item;
    const int prepareTime;
    const std::wstring prepareAnimation;
    AnimationWidget* const prepWidget;
    bool preparing = false;
    // A finished item waits here for a free item spot.
    bool holdsItem = false;
};

// Where a finished item waits for the merchant.
class VendorItemSpot : public StationSpot
{
  public:
    VendorItemSpot(VendorStation& station, const SpotDef& def, int itemX, int itemY);

    // Shows the item centred on the spot's item point.
    void PutItem(const ItemDef& newItem);
    bool HasItem() const { return itemWidget != nullptr; }
    const ItemDef& GetItem() const { return item; }
    AnimationWidget* GetItemWidget() const { return itemWidget; }
    // The merchant took the item: the spot is free again.
    void ItemTaken() override;

    VendorStation& vendorStation;
    const int itemX;
    const int itemY;

  private:
    ItemDef item;
    AnimationWidget* itemWidget = nullptr;
};
