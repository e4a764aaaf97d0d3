/*
 * Moves a guest through a ski lift: it waits at its seat with no wish shown, and clicks go to the
 * spot. It rides up while the ride animation plays, then is hidden and handed to the first ski_end
 * station. It comes down through an arrival animation that draws its idle figure, and is shown
 * again as an idle guest with a fresh countdown.
 */
#include "game/resort/guest_states/SkiLiftStates.h"

#include "framework/core/AnimationList.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/rides/SkiEnd.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"

namespace
{
// The figure and the heart meter are hidden or shown together. A guest stays hidden from the top
// of the lift until Arrived.
void ShowGuest(Customer& customer, bool shown)
{
    if (AnimationWidget* figure = customer.GetFigure())
        figure->SetVisible(shown);
    customer.hearts->SetVisible(shown);
}
} // namespace

void SkiLiftIdleState::Enter(const StateRequest&)
{
    customer.StandAtSpot();
    customer.ChooseIdleAnimation();
    customer.ClearBubbles();
}

void SkiLiftIdleState::Update()
{
    WaitingState::Update();
    customer.ClearBubbles();
}

void SkiLiftIdleState::MouseDown(int x, int y, int clickCount)
{
    if (StationSpot* spot = customer.GetSpot())
        spot->MouseDownClickCount(x, y, clickCount);
}

void SkiLiftMovingState::Enter(const StateRequest& request)
{
    customer.ClearBubbles();
    // Without a ride to watch the guest is at the top at once.
    if (!HasAnimation(request.animation))
        return ArriveAtTop();
    ride.Start(customer, request.animation);
}

void SkiLiftMovingState::WidgetEvent(int widgetId, const std::wstring& message)
{
    if (ride.Is(widgetId) && message == L"detached")
        if (StationSpot* spot = customer.GetSpot())
            spot->DetachCustomer();
}

void SkiLiftMovingState::AnimationDone(int widgetId)
{
    if (!ride.Is(widgetId))
        return;
    ride.Forget();
    ArriveAtTop();
}

void SkiLiftMovingState::ArriveAtTop()
{
    ride.Finish(customer);
    const PlayResort* level = GetCurrentPlayResort();
    const std::vector<Station*> ends =
        level != nullptr ? level->FindStationsByType(L"ski_end") : std::vector<Station*>();
    // Only the first ski_end station found is used; one that is not a SkiEnd counts as none, and
    // the guest returns to idle.
    auto* skiEnd = ends.empty() ? nullptr : dynamic_cast<SkiEnd*>(ends.front());
    if (skiEnd == nullptr)
    {
        // A lift that leads nowhere brings the guest back to its seat.
        customer.QueueState(MakeRequest(RequestCode::kIdle));
        return;
    }
    // Out of sight until it comes down.
    ShowGuest(customer, false);
    // The seat is read before the hand-over and detached only after the guest is among the ski
    // end's arrivals.
    StationSpot* seat = customer.GetSpot();
    skiEnd->AddArrival(&customer);
    if (seat != nullptr)
        seat->DetachCustomer();
}

void SkiLiftMovingState::Leave(const StateRequest&)
{
    ride.Finish(customer);
}

void SkiLiftEndState::Enter(const StateRequest& request)
{
    ShowGuest(customer, false);
    if (!HasAnimation(request.animation))
        return Arrived();
    auto* arrival = new AnimationWidget(request.animation, 0, 0, true);
    arrivalId = arrival->id;
    const StationSpot* spot = customer.GetSpot();
    // The spot's position picks the idle figure the arrival shows, for example "skier_stand_idle"
    // when the spot gives no position.
    const std::wstring position = spot != nullptr ? spot->CustomerPosition() : std::wstring();
    arrival->SetVariable(L"customer",
                         customer.name + L"_" + (position.empty() ? L"stand" : position) + L"_idle");
    arrival->SetVariableInt(L"customer-x", GetIntegerConstant(L"image-x-offset"));
    arrival->SetVariableInt(L"customer-y", GetIntegerConstant(L"image-y-offset"));
    arrival->SetVariable(L"customer-name", customer.name);
    customer.AddWidget(arrival);
}

void SkiLiftEndState::AnimationDone(int widgetId)
{
    if (widgetId == arrivalId)
        Arrived();
}

void SkiLiftEndState::Arrived()
{
    // Guards against queuing kIdle twice.
    if (arrived)
        return;
    arrived = true;
    customer.QueueState(MakeRequest(RequestCode::kIdle));
    customer.hearts->ResetCountdown();
    // The bubble delay is reset only when the station has an upgrade; otherwise the previous delay
    // stays.
    if (const StationSpot* spot = customer.GetSpot(); spot != nullptr && spot->station.upgrade != nullptr)
        customer.bubbleDelay = spot->station.upgrade->customerTime;
    customer.ChooseIdleAnimation();
    ShowGuest(customer, true);
}
