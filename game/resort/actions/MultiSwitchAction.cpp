/*
 * Runs a two-phase group action. A switch callback gathers idle customers at stations of the named
 * type whose current wish matches the action type and pauses them. A station callback then queues
 * a dance for each guest gathered. Execute moves through stages 0 to 6 with one-frame pauses
 * between the phases and finishes at stage 6. Callbacks that drop themselves leave the lists only
 * at the end of the frame.
 */
#include "game/resort/actions/MultiSwitchAction.h"

#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Person.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

#include <algorithm>

MultiSwitchAction::MultiSwitchAction(Person& person, StationSpot* spot, int x, int y,
                                     const std::wstring& actionType, const std::wstring& stationType,
                                     const std::wstring& activeAnimation)
    : Action(person, spot, x, y), stationType(stationType), actionType(actionType),
      activeAnimation(activeAnimation), switchFunctor(*this, &MultiSwitchAction::SwitchAction),
      stationFunctor(*this, &MultiSwitchAction::StationAction)
{
    // Each phase starts with its single callback.
    activeFirst.push_back(&switchFunctor);
    activeSecond.push_back(&stationFunctor);
}

namespace
{
void CallEach(const std::list<SwitchFunc*>& callbacks)
{
    // A callback may add or drop callbacks: the frame runs the ones listed when it began.
    const std::vector<SwitchFunc*> now(callbacks.begin(), callbacks.end());
    for (SwitchFunc* f : now)
        f->Call();
}
} // namespace

bool MultiSwitchAction::Execute(float)
{
    switch (stage)
    {
    // These stages each last exactly one frame, as gaps between the phases.
    case 0:
    case 1:
    case 3:
    case 5:
        ++stage;
        break;
    case 2:
        CallEach(activeFirst);
        if (stage != 2)
            break; // a callback ended the gathering
        // Once the first list is empty, the action moves on to the dance. If no one was gathered,
        // it ends. While callbacks remain, the countdown limits how many frames are spent
        // gathering.
        if (activeFirst.empty())
            stage = 3;
        else if (collected.empty())
            stage = 6;
        else if (--countdown <= 0)
            stage = 3;
        break;
    case 4:
        CallEach(activeSecond);
        // The dance phase ends once its list has emptied.
        if (activeSecond.empty())
            stage = 5;
        break;
    default:
        break;
    }
    // Callbacks are removed only here, after CallEach, so no list changes while it is being run.
    for (SwitchFunc* f : dropped)
    {
        activeFirst.remove(f);
        activeSecond.remove(f);
    }
    dropped.clear();
    return stage == 6;
}

void MultiSwitchAction::SwitchAction()
{
    if (PlayResort* level = GetCurrentPlayResort())
        for (Station* station : level->FindStationsByType(stationType))
            for (StationSpot* spot : station->spots)
            {
                Customer* customer = spot->GetCustomer();
                const SpawnStep* wish = customer != nullptr ? customer->CurrentStep() : nullptr;
                // A spot is skipped if it has no customer, no current wish, a customer that is not
                // idle or not wanting service, a wish with a different name, or a bubble delay of
                // 1 or more.
                if (wish == nullptr || customer->GetStateCode() != StateKind::kIdle ||
                    !customer->WantsService() || wish->name != actionType || customer->bubbleDelay >= 1)
                    continue;
                customer->OfferRequest(MakeRequest(RequestCode::kPause));
                customer->ClearBubbles();
                collected.push_back(spot);
            }
    DropCallback(&switchFunctor);
    if (collected.empty())
        stage = 6;
    // Gathering may last at most 200 more frames.
    countdown = 200;
}

void MultiSwitchAction::StationAction()
{
    // The dance lasts the merchant's service value plus the customer time of the switch's record.
    const StationUpgradeDef* record = spot != nullptr ? spot->station.upgrade : nullptr;
    // The sum is cut to an int. For example, a bonus of 30.5 plus a customer time of 100 gives 130
    // frames.
    const int duration = static_cast<int>(person.GetServiceBonus() +
                                          static_cast<float>(record != nullptr ? record->customerTime : 0));
    for (StationSpot* dancer : collected)
        if (Customer* customer = dancer->GetCustomer())
        {
            auto request = MakeRequest(RequestCode::kDanceFloor);
            request->SetDanceFrames(duration);
            request->animation = activeAnimation;
            // The dance pays the floor's service money.
            const StationUpgradeDef* floor = dancer->station.upgrade;
            // The money comes from the dancer's own station, not from the station of the clicked
            // spot.
            request->cash = floor != nullptr ? floor->serviceMoney : 0;
            customer->QueueState(std::move(request));
        }
    DropCallback(&stationFunctor);
}
