/*
 * Tracks the vendor being played for GetCurrentVendor, reads its bought shop levels from the
 * profile to choose its upgrade records, and sends it back to its place when it has nothing left
 * to do.
 */
#include "game/resort/people/Vendor.h"

#include "game/data/Profile.h"
#include "game/resort/actions/Action.h"

namespace
{
Vendor* gVendor = nullptr;
}

Vendor* GetCurrentVendor()
{
    return gVendor;
}

Vendor::Vendor(const PersonDef& def) : Person(def)
{
    gVendor = this;
}

Vendor::~Vendor()
{
    // Cleared only if it still points at this vendor, so a vendor registered later stays current.
    if (gVendor == this)
        gVendor = nullptr;
}

void Vendor::RemovedFromManager(WidgetManager* m)
{
    if (gVendor == this)
        gVendor = nullptr;
    Person::RemovedFromManager(m);
}

bool Vendor::HasBlueHeartUpgrade(const ItemDef& item)
{
    const PersonUpgradeDef* upgrade = Upgrade(L"blueheart", BoughtLevel(&Profile::vendorItemLevel));
    return upgrade != nullptr && item.preparedByVendor && upgrade->blueHeartIncrease > 0;
}

float Vendor::GetServiceBonus()
{
    const PersonUpgradeDef* upgrade = Upgrade(L"service", BoughtLevel(&Profile::vendorServiceLevel));
    return upgrade != nullptr ? upgrade->valueIncrease : 0.0f;
}

void Vendor::OnQueueEmpty()
{
    // The position is truncated to int before it is compared with the place; ::Walk names the
    // action class, because Person's private Walk member would otherwise hide it.
    if (static_cast<int>(x) != def.x || static_cast<int>(y) != def.y)
        QueueAction(std::make_unique<::Walk>(*this, nullptr, def.x, def.y), false);
}
