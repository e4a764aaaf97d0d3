#include "game/resort/Customer.h"

#include "game/resort/Station.h"
#include "game/resort/StationSpot.h"

Customer::Customer(const CustomerDef& def)
    : AnimationWidget(L"", 0, 0, false), def(def),
      hearts(new HeartMeter(*this, def.patienceStart, def.patienceMax, def.patienceTime))
{
    AddWidget(hearts);
}

void Customer::MoveToSpot(StationSpot* newSpot)
{
    if (spot != nullptr)
        spot->Leave();
    spot = newSpot;
    if (spot == nullptr)
        return;
    // Stations stand at the resort's origin; a spot's position is a resort position.
    Move(spot->station.x + spot->x, spot->station.y + spot->y);
    spot->Occupy(this);
}

void Customer::Update()
{
    AnimationWidget::Update();
    // Patience runs while the guest waits.
    hearts->OnHeartTimer();
}

void Customer::OnNoHeartsLeft()
{
    RemoveSelf();
}

void Customer::RemovedFromManager(WidgetManager* m)
{
    if (spot != nullptr)
    {
        spot->Leave();
        spot = nullptr;
    }
    AnimationWidget::RemovedFromManager(m);
}
