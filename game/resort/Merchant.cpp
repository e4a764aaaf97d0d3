#include "game/resort/Merchant.h"

namespace
{
Merchant* gMerchant = nullptr;
}

Merchant* GetCurrentMerchant()
{
    return gMerchant;
}

Merchant::Merchant(const PersonDef& def) : Person(def)
{
    gMerchant = this;
}

Merchant::~Merchant()
{
    if (gMerchant == this)
        gMerchant = nullptr;
}

void Merchant::RemovedFromManager(WidgetManager* m)
{
    if (gMerchant == this)
        gMerchant = nullptr;
    Person::RemovedFromManager(m);
}
