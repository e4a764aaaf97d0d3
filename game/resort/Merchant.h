#pragma once
// The character the player controls: a person that walks the walk graph, works through the
// actions the player's clicks queue, and carries up to two items, one in each hand. One merchant
// exists per level.
#include "game/resort/Person.h"

#include <memory>

class CarriedItem;

class Merchant : public Person
{
  public:
    // Becomes the current merchant.
    explicit Merchant(const PersonDef& def);
    ~Merchant() override;

    // "carry_double" with both hands full, "carry_single" with one, else nothing.
    std::wstring GetCarryName() override;
    void PlayLevelEnd(bool victory) override;

    // Puts the item into the right hand, else the left; with both full it is not taken.
    bool TakeItem(std::unique_ptr<CarriedItem> item);
    bool HoldsItem(const std::wstring& name) const;
    bool HandsFull() const { return firstHand != nullptr && secondHand != nullptr; }
    CarriedItem* FirstHand() const { return firstHand; }
    CarriedItem* SecondHand() const { return secondHand; }

    void RemovedFromManager(WidgetManager* m) override;

  private:
    void PlaceInHand(CarriedItem* item, int centre);

    CarriedItem* firstHand = nullptr;
    CarriedItem* secondHand = nullptr;
};

// The merchant of the level being played, or null.
Merchant* GetCurrentMerchant();
