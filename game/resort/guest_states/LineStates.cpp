/*
 * Runs the two queue-line states of a guest. InLineState keeps the wish hidden while patience
 * runs. FrontOfLineState shows the wish only while some enabled, visible spot of a wished station
 * exists. In both, once hearts run out a single kIdle request is queued, guarded by
 * HasPendingRequest.
 */
#include "game/resort/guest_states/LineStates.h"

#include "game/resort/level/PlayResort.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

void InLineState::Enter(const StateRequest&)
{
    customer.StandAtSpot();
    customer.ChooseIdleAnimation();
    customer.ClearBubbles();
}

void InLineState::Update()
{
    WaitingState::Update();
    // Cleared again after WaitingState::Update, not only on entry, so no wish stays shown while in
    // line.
    customer.ClearBubbles();
    if (customer.IsOutOfHearts() && !customer.HasPendingRequest())
        customer.QueueState(MakeRequest(RequestCode::kIdle));
}

void FrontOfLineState::Update()
{
    WaitingState::Update();
    if (customer.IsOutOfHearts())
    {
        if (!customer.HasPendingRequest())
            customer.QueueState(MakeRequest(RequestCode::kIdle));
        return;
    }
    const SpawnStep* wish = customer.CurrentStep();
    const PlayResort* level = GetCurrentPlayResort();
    if (wish == nullptr || level == nullptr)
        return;
    // Stations matching the wish's name are preferred; the wish's type is tried only when no
    // station has that name.
    std::vector<Station*> wished = level->FindStationsByType(wish->name);
    if (wished.empty())
        wished = level->FindStationsByType(wish->type);
    bool usable = false;
    for (const Station* station : wished)
        for (const StationSpot* spot : station->customerSpots)
            usable = usable || (!spot->disabled && spot->visible);
    if (!usable)
        customer.ClearBubbles();
    else if (customer.GetBubble() == nullptr)
        customer.RefreshBubble();
}
