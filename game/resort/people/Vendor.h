#pragma once
// The second character of a resort with a vendor station: it prepares items on the station's
// preparation spots when the player clicks them, and goes back to its place when it has nothing
// to do. Its shop upgrades make the items it prepares worth more ("service") and give blue hearts
// ("blueheart"). One vendor exists per level, built by the resort's vendor station.
#include "game/resort/people/Person.h"

class Vendor : public Person
{
  public:
    // Becomes the current vendor.
    explicit Vendor(const PersonDef& def);
    ~Vendor() override;

    // Only for items it prepared, and only with a bought "blueheart" upgrade that gives one.
    bool HasBlueHeartUpgrade(const ItemDef& item) override;
    float GetServiceBonus() override;
    // With nothing left to do it walks back to its place.
    void OnQueueEmpty() override;

    void RemovedFromManager(WidgetManager* m) override;
};

// The vendor of the level being played, or null.
Vendor* GetCurrentVendor();
