/*
 * The dance floor reads the name of its queue-collision spot and a table of wait times, and once
 * its spots are made it disables all but that spot. GetWaitTime maps a spot to a table entry by
 * its place on the floor. A click serves an item wish here, walks for anything else, and for a
 * dance wish hands the click to the first multi-action switch of that dance, so the dance itself
 * is started by that switch's action.
 */
#include "game/resort/stations/DanceFloor.h"

#include "game/resort/actions/Action.h"
#include "game/resort/actions/ServeCustomer.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/MultiActionStationSwitch.h"
#include "game/resort/stations/StationSpot.h"

Animator::Outcome DanceFloor::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word == L"queue-collision")
        queueCollisionName = GetAttributeOr(L"name", L"");
    else if (command.word == L"wait-time-between-actions")
    {
        // Each key read is appended in order, so a second such command extends the table instead
        // of replacing it.
        for (const std::wstring& key : NumberedAttributeKeys(L"value"))
            waitTimes.push_back(GetAttributeInt(key));
    }
    return Outcome::Unhandled;
}

void DanceFloor::CreateSpots()
{
    Station::CreateSpots();
    if (queueCollisionName.empty())
        return;
    // Only the first spot with the name is taken; later spots of the same name are disabled with
    // the rest.
    for (StationSpot* spot : spots)
        if (spot->def.name == queueCollisionName && queueCollisionSpot == nullptr)
            queueCollisionSpot = spot;
    // A name that matches no spot leaves every spot enabled.
    if (queueCollisionSpot != nullptr)
        for (StationSpot* spot : spots)
            if (spot != queueCollisionSpot)
                spot->SetDisabled(true);
}

int DanceFloor::GetWaitTime(const StationSpot* spot) const
{
    if (waitTimes.empty())
        return 100;
    int adjustment = 0;
    // The spot is checked before the queue-collision spot shifts the count, so that spot keeps its
    // own index. With spots A, Q, B, C, Q the collision spot and the table {50, 80}: A is 0 and
    // gets 50, Q is 1 and gets 80, B is 2 - 1 = 1 and gets 80, C is 3 - 1 = 2, past the end, and
    // gets 80.
    for (std::size_t i = 0; i < spots.size(); ++i)
    {
        if (spots[i] == spot)
        {
            // Past the queue-collision spot (so i >= 1) the index is one less.
            const std::size_t index = i - static_cast<std::size_t>(-adjustment);
            return index < waitTimes.size() ? waitTimes[index] : waitTimes.back();
        }
        if (spots[i] == queueCollisionSpot)
            adjustment = -1;
    }
    return waitTimes.front();
}

std::unique_ptr<Action> DanceFloor::MakeClickAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    Customer* customer = spot->GetCustomer();
    if (merchant == nullptr)
        return nullptr;
    if (customer != nullptr && customer->WantsItem())
        return std::make_unique<ServeCustomer>(*merchant, spot, x, y);
    PlayResort* level = GetCurrentPlayResort();
    if (customer == nullptr || !customer->WantsService() || level == nullptr)
        return std::make_unique<Walk>(*merchant, spot, x, y);
    const std::wstring& wish = customer->CurrentStep()->name;
    for (Station* station : level->FindStationsByType(L"multiaction_station_switch"))
    {
        auto* flip = dynamic_cast<MultiActionStationSwitch*>(station);
        if (flip == nullptr || flip->actionType != wish || flip->spots.empty())
            continue;
        StationSpot* lever = flip->spots.front();
        // The click is made as if on the switch's first spot at its walk-to point, so the merchant
        // goes to the switch; only the first switch whose action type equals the wish is used.
        return flip->MakeClickAction(lever, lever->def.walkToX, lever->def.walkToY);
    }
    return nullptr; // no switch starts this dance
}
