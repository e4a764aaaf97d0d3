#pragma once
// The character the player controls: a person that walks the walk graph, works through the
// actions the player's clicks queue, carries up to two items, one in each hand, and is made
// faster, better at service and a giver of blue hearts by the upgrades bought in the shop. A right
// click empties its queue. One merchant exists per level.
#include "game/resort/people/Person.h"
#include "ui/widgets/ClickListener.h"

#include <memory>

class CarriedItem;

class Merchant : public Person, public ClickListener
{
  public:
    // Becomes the current merchant.
    explicit Merchant(const PersonDef& def);
    ~Merchant() override;

    // Upgrade levels count from 1: level L uses the upgrade record at L - 1, level 0 none; a
    // level beyond the records uses the last one.
    float GetSpeed() override;
    int GetSpeedLevel() override;
    bool HasBlueHeartUpgrade(const ItemDef& item) override;
    float GetServiceBonus() override;
    // "carry_double" with both hands full, "carry_single" with one, else nothing.
    std::wstring GetCarryName() override;
    void PlayLevelEnd(bool victory) override;

    // Puts the item into the right hand, else the left; with both full it is not taken.
    bool TakeItem(std::unique_ptr<CarriedItem> item);
    bool HoldsItem(const std::wstring& name) const;
    bool HandsFull() const { return firstHand != nullptr && secondHand != nullptr; }
    bool HandsEmpty() const { return firstHand == nullptr && secondHand == nullptr; }
    CarriedItem* FirstHand() const { return firstHand; }
    CarriedItem* SecondHand() const { return secondHand; }
    // Hands over the item of that name (the right hand first); the left-hand item moves to the
    // right hand when that one empties. The heart it gives is blue with the blue-heart upgrade.
    // An empty record when no such item is held.
    ItemDef GiveItem(const std::wstring& name);
    // Throws both items away; each costs its money (a negative cash bubble, the second one offset
    // and delayed).
    void DropItems();
    // The word of the merchant's service level in effect names: "bronze", "silver", "gold",
    // "platinum", then "diamond".
    std::wstring UpgradeLevelName() const;

    // While set (the level's "right-click" pause), a right click does not empty the queue.
    bool rightClickDisabled = false;

    // --- ClickListener: a right click empties the queue ---
    void MouseDownBefore(int clickCount) override;
    void MouseDownAfter(int) override {}

    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;

  private:
    void PlaceInHand(CarriedItem* item, int centre);

    CarriedItem* firstHand = nullptr;
    CarriedItem* secondHand = nullptr;
    int dropOffsetX;
    int dropOffsetY;
    int dropDelay;
};

// The merchant of the level being played, or null.
Merchant* GetCurrentMerchant();
