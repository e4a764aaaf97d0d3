#include "game/resort/guest_states/ServiceState.h"

#include "game/resort/level/PlayResort.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"

namespace
{
// A money bubble at the guest's spot plus the spot's money point.
void PayAtSpot(const Customer& customer, int cash)
{
    PlayResort* level = GetCurrentPlayResort();
    const StationSpot* spot = customer.GetSpot();
    if (level == nullptr || spot == nullptr)
        return;
    level->ShowCashBubble(cash, static_cast<int>(spot->LevelX()) + spot->def.moneyX,
                          static_cast<int>(spot->LevelY()) + spot->def.moneyY, 0);
}

// The id of the guest's figure when `played` says it runs a script, else -1.
int FigureId(const Customer& customer, bool played)
{
    return played && customer.GetFigure() != nullptr ? customer.GetFigure()->id : -1;
}
} // namespace

void ServiceState::OfferRequest(std::unique_ptr<StateRequest> request)
{
    if (request->code != RequestCode::kIdle)
        return;
    if (done)
        customer.QueueState(std::move(request));
    else
        held = std::move(request);
}

void ServiceState::Enter(const StateRequest& request)
{
    animation = request.animation;
    eventId = request.ServiceEventId();
    framesAfterEvent = request.FramesAfterServiceEvent();
    framesLeft = request.ServiceFrames();
    heartKind = request.heartKind;
    hearts = request.hearts;
    cash = request.cash;
    figureId = FigureId(customer, customer.PlayAnimationOnce(animation));
    customer.ClearBubbles();
}

void ServiceState::Update()
{
    if (done)
        return;
    if (eventId != 0)
    {
        // After the awaited event the frames after it run out.
        if (eventCame && --framesAfterEvent <= 0)
            Finish();
        return;
    }
    if (framesLeft > 0)
    {
        if (--framesLeft == 0)
            Finish();
        return;
    }
    // A service that lasts its figure is over at once when the guest has no script for it.
    if (figureId == -1)
        Finish();
}

void ServiceState::EventCame()
{
    if (eventCame)
        return;
    eventCame = true;
    if (framesAfterEvent <= 0)
        Finish();
}

void ServiceState::AnimationEvent(const std::wstring& message)
{
    if (message == L"done-celebrating" && eventId == 0)
        Finish();
}

void ServiceState::WidgetEvent(int widgetId, const std::wstring&)
{
    if (widgetId == eventId)
        EventCame();
}

void ServiceState::AnimationDone(int widgetId)
{
    if (eventId != 0 && widgetId == eventId)
        EventCame(); // an effect that ends without an event ends the wait as well
    if (widgetId != figureId || done)
        return;
    figureId = -1;
    if (eventId == 0 && framesLeft <= 0)
        Finish();
    else
        customer.PlayAnimation(animation, true); // the service goes on: the guest stands as it ended
}

void ServiceState::Finish()
{
    if (done)
        return;
    done = true;
    // The guest keeps standing as its service ended.
    customer.PlayAnimation(animation, true);
    if (StationSpot* spot = customer.GetSpot())
        spot->station.ServiceEffect();
    if (cash > 0)
        PayAtSpot(customer, cash);
    customer.QueueState(held != nullptr ? std::move(held) : MakeRequest(RequestCode::kIdle));
}

void ServiceState::Leave(const StateRequest&)
{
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
    for (int i = 0; i < request.HeartsGained(); ++i)
        customer.GainHeart(request.hearts == 2 ? HeartMeter::kBlue : HeartMeter::kNormal);
    activity = request.animation;
    figureId = FigureId(customer, customer.PlayAnimationOnce(L"happy"));
    if (figureId == -1)
        PlayActivity();
}

void ItemState::PlayActivity()
{
    // The joy figure's end, as the activity replaces it, is no news.
    figureId = -1;
    stage = Stage::kActivity;
    figureId = FigureId(customer, !activity.empty() && customer.PlayAnimationOnce(activity));
    if (figureId == -1)
        Done();
}

void ItemState::Done()
{
    if (stage == Stage::kOver)
        return;
    stage = Stage::kOver;
    customer.QueueState(MakeRequest(RequestCode::kIdle));
}

void ItemState::Update()
{
    customer.ClearBubbles();
}

void ItemState::AnimationEvent(const std::wstring& message)
{
    if (message == L"finished-step")
        Done();
    else if (message == L"done-celebrating" && stage == Stage::kJoy)
        PlayActivity();
}

void ItemState::AnimationDone(int widgetId)
{
    if (widgetId != figureId)
        return;
    if (stage == Stage::kJoy)
        PlayActivity();
    else
        Done();
}

void ItemState::Leave(const StateRequest&)
{
    customer.hearts->ResetCountdown();
    customer.AdvanceWish();
}
