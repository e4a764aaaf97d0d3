/*
 * Queues guests arriving at the bottom of a ski lift and places them on free spots one at a time,
 * with a delay in frames between two placements. Update sets the countdown to -1 when no arrival
 * is left. Adding an arrival or freeing a spot raises the countdown from -1 to 0, so the next
 * Update tries again, and a running delay is kept as it is.
 */
#include "game/resort/rides/SkiEnd.h"

#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/stations/StationSpot.h"

#include <algorithm>

Animator::Outcome SkiEnd::HandleCustomCommand(const ConditionalElement&)
{
    // Read on every command word; a missing attribute keeps the current value.
    arriveAnimation = GetAttributeOr(L"customer-arrive-animation", arriveAnimation);
    delay = GetAttributeIntOr(L"delay", delay);
    return Outcome::Unhandled;
}

void SkiEnd::AddArrival(Customer* customer)
{
    const bool lined = std::find(arrivals.begin(), arrivals.end(), customer) != arrivals.end();
    const bool down = customer->GetSpot() != nullptr && &customer->GetSpot()->station == this;
    // A guest already queued, or already on one of this station's spots, is not added twice.
    if (lined || down)
        return;
    customer->MoveToSpot(nullptr);
    arrivals.push_back(customer);
    countdown = std::max(countdown, 0);
}

void SkiEnd::OnCustomerPlaced(Customer* customer, StationSpot* spot)
{
    spot->mouseVisible = 1;
    Station::OnCustomerPlaced(customer, spot);
}

void SkiEnd::OnCustomerRemoved(Customer* customer, StationSpot* spot)
{
    spot->mouseVisible = 0;
    Station::OnCustomerRemoved(customer, spot);
    countdown = std::max(countdown, 0);
}

void SkiEnd::Update()
{
    Station::Update();
    if (countdown > 0)
        --countdown;
    // A countdown of -1 also returns here. For example, with delay 30 the next guest is placed on
    // the 30th Update after the last placement.
    if (countdown != 0)
        return;
    // A guest that left the level meanwhile is not waited for.
    const PlayResort* level = GetCurrentPlayResort();
    std::erase_if(arrivals,
                  [&](const Customer* c)
                  {
                      return level == nullptr || std::find(level->customers.begin(), level->customers.end(),
                                                           c) == level->customers.end();
                  });
    if (arrivals.empty())
    {
        countdown = -1;
        return;
    }
    const auto free =
        std::find_if(spots.begin(), spots.end(), [](const StationSpot* s) { return !s->HasCustomer(); });
    if (free == spots.end())
        return; // tried again next frame
    Customer* customer = arrivals.front();
    arrivals.pop_front();
    customer->MoveToSpot(*free);
    auto request = MakeRequest(RequestCode::kSkiLiftEnd);
    request->animation = arriveAnimation;
    customer->OfferRequest(std::move(request));
    countdown = delay;
}
