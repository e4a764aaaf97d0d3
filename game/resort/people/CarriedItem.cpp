/*
 * Holds a copy of an item's record with its named image, drawn at depth 500.
 */
#include "game/resort/people/CarriedItem.h"

#include "ui/script/NamedTables.h"

CarriedItem::CarriedItem(const ItemDef& item)
    : PassiveWidget(0, 0, FindNamedImage(item.image), false), item(item)
{
    zOrder = 500;
}
