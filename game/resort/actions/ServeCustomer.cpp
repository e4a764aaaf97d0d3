/*
 * Decides on the first frame how the merchant serves the spot's customer. If a station service was
 * started, later frames wait for ServiceDone to mark it finished. The destructor tells the spot's
 * station to forget this action.
 */
#include "game/resort/actions/ServeCustomer.h"

#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

ServeCustomer::ServeCustomer(Merchant& merchant, StationSpot* spot, int x, int y)
    : Action(merchant, spot, x, y), merchant(merchant)
{
}

ServeCustomer::~ServeCustomer()
{
    if (spot != nullptr)
        spot->station.ForgetAction(this);
}

bool ServeCustomer::Execute(float)
{
    // Once started, the action only reports whether ServiceDone has been called; the customer is
    // not looked at again.
    if (stage != kNotStarted)
        return stage == kFinished;
    Customer* customer = spot != nullptr ? spot->GetCustomer() : nullptr;
    if (customer == nullptr)
        return true;
    // A paralyzed customer is freed through the station rather than served, and its wish is not
    // checked.
    if (customer->GetStateCode() == StateKind::kParalyzed)
    {
        stage = kServing;
        spot->station.ServeParalyzed(*this);
        return false;
    }
    const SpawnStep* wish = customer->CurrentStep();
    if (wish == nullptr)
        return true;
    // An item changes hands only when the customer wants one and the merchant holds one named like
    // the current step. The request then carries one heart gained plus the item's hearts, cash,
    // name and animation.
    if (customer->WantsItem() && merchant.HoldsItem(wish->name))
    {
        const ItemDef item = merchant.GiveItem(wish->name);
        auto request = MakeRequest(RequestCode::kItem);
        request->SetHeartsGained(1);
        request->hearts = item.heart;
        request->cash = item.moneyCopy;
        request->itemName = item.name;
        request->animation = item.activity;
        customer->OfferRequest(std::move(request));
        return true;
    }
    if (customer->WantsService())
    {
        // The stage is set before Serve is called, so a ServiceDone made from inside Serve is not
        // overwritten.
        stage = kServing;
        spot->station.Serve(*this, customer->GetMedal());
        return stage == kFinished; // the station may finish at once
    }
    // A customer who wants neither an item the merchant holds nor a service ends the action
    // unchanged.
    return true;
}
