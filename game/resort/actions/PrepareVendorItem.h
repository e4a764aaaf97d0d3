#pragma once
// Walks the vendor to a preparation spot, waits there until the spot can make its item, prepares
// it for the spot's time and puts it out for the merchant to pick up.
#include "game/resort/actions/Action.h"

class Vendor;
class VendorPrepSpot;

class PrepareVendorItem : public Action
{
  public:
    PrepareVendorItem(Vendor& vendor, int x, int y, VendorPrepSpot& prepSpot);
    bool Execute(float time) override;

  private:
    VendorPrepSpot& prepSpot;
    // Frames of preparation left; below 0 while it has not started.
    float timer = -1.0f;
};
