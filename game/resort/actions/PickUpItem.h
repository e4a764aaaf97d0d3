#pragma once
// Walks the merchant to a spot and puts the item into a free hand: the station's item, or at a
// vendor's item spot the item waiting there (nothing when it is gone).
#include "game/resort/actions/Action.h"
#include "game/resort/stations/ItemDef.h"

class Merchant;

class PickUpItem : public Action
{
  public:
    PickUpItem(Merchant& merchant, int x, int y, StationSpot* spot, const ItemDef& item);
    bool Execute(float time) override;

  private:
    Merchant& merchant;
    ItemDef item;
};
