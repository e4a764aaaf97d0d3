/*
 * Runs two customer states: a timed service that pays and grants its hearts once its frames run
 * out, and an item hand-over that pays and grants hearts as soon as it begins. For the service,
 * Enter stores the request's values, Update counts frames down to Finish, Finish queues the next
 * state, and Leave applies the stored hearts and moves the guest to its next wish.
 */
#include "game/resort/ServiceState.h"

#include "game/resort/PlayResort.h"
#include "game/resort/Station.h"
#include "game/resort/StationSpot.h"

namespace
{
// A money bubble at the guest's spot plus the spot's money point.
void PayAtSpot(const Customer& customer, int cash)
{
    // Without a current level or a spot nothing is shown; the bubble sits at the spot's level
    // position shifted by the spot definition's money offset.
    PlayResort* level = GetCurrentPlayResort();
    const StationSpot* spot = customer.GetSpot();
    if (level == nullptr || spot == nullptr)
        return;
    level->ShowCashBubble(cash, static_cast<int>(spot->LevelX()) + spot->def.moneyX,
                          static_cast<int>(spot->LevelY()) + spot->def.moneyY, 0);
}
} // namespace

void ServiceState::OfferRequest(std::unique_ptr<StateRequest> request)
{
    // Requests with any other code are dropped.
    if (request->code != 0)
        return;
    // Finish has already queued the next state, so a request arriving after it is queued directly.
    if (done)
        customer.QueueState(std::move(request));
    else
        held = std::move(request);
}

void ServiceState::Enter(const StateRequest& request)
{
    heartKind = request.heartKind;
    hearts = request.hearts;
    cash = request.cash;
    // Without an animation of its own the service ends with its frames, or at once.
    framesLeft = request.tertiary;
    customer.PlayAnimation(request.animation, true);
    customer.ClearBubbles();
}

void ServiceState::Update()
{
    // The done flag keeps Finish from running more than once.
    if (!done && --framesLeft <= 0)
        Finish();
}

void ServiceState::Finish()
{
    done = true;
    if (StationSpot* spot = customer.GetSpot())
        spot->station.ServiceEffect();
    if (cash > 0)
        PayAtSpot(customer, cash);
    // Exactly one next state is queued: the held request if there is one, otherwise a fresh code 0
    // request.
    customer.QueueState(held != nullptr ? std::move(held) : MakeRequest(0));
}

void ServiceState::Leave(const StateRequest&)
{
    // The hearts come on leaving, so they are granted after the queued request has taken over.
    for (int i = 0; i < hearts; ++i)
        customer.GainHeart(heartKind);
    customer.hearts->ResetCountdown();
    customer.AdvanceWish();
}

void ItemState::Enter(const StateRequest& request)
{
    customer.ClearBubbles();
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnItemReceived(customer);
    if (request.cash != 0)
        PayAtSpot(customer, request.cash);
    // `primary` is the number of hearts; a `hearts` value of 2 makes them blue, and any other
    // value makes them normal.
    for (int i = 0; i < request.primary; ++i)
        customer.GainHeart(request.hearts == 2 ? HeartMeter::kBlue : HeartMeter::kNormal);
}

void ItemState::Update()
{
    // Without an animation of its own the hand-over is over after one frame.
    if (!customer.HasPendingRequest())
        customer.QueueState(MakeRequest(0));
}

void ItemState::Leave(const StateRequest&)
{
    customer.hearts->ResetCountdown();
    customer.AdvanceWish();
}
