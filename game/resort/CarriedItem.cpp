/*
 * An item shown in the merchant's hand as its named picture, at depth 500.
 */
#include "game/resort/CarriedItem.h"

#include "ui/NamedTables.h"

CarriedItem::CarriedItem(const ItemDef& item)
    : PassiveWidget(0, 0, FindNamedImage(item.image), false), item(item)
{
    zOrder = 500;
}
