#pragma once
// An item in the merchant's hand: its picture and its record.
#include "game/resort/stations/ItemDef.h"
#include "ui/widgets/DynamicWidget.h"

class CarriedItem : public PassiveWidget
{
  public:
    // The picture is the image named by the item (none when the name is unknown).
    explicit CarriedItem(const ItemDef& item);

    const ItemDef item;
};
