#pragma once
// The character the player controls: a person that walks the walk graph and works through the
// actions the player's clicks queue. One merchant exists per level.
#include "game/resort/Person.h"

class Merchant : public Person
{
  public:
    // Becomes the current merchant.
    explicit Merchant(const PersonDef& def);
    ~Merchant() override;

    void RemovedFromManager(WidgetManager* m) override;
};

// The merchant of the level being played, or null.
Merchant* GetCurrentMerchant();
