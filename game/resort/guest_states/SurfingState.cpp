/*
 * Plays a guest's surf ride through a GuestRide started in Enter and returns the guest to waiting
 * through StepOff, which either the script's "start-idle" event or the end of the surf animation
 * triggers. The `steppedOff` flag lets StepOff run once per state, so a ride ending after
 * "start-idle" does not queue a second idle request.
 */
#include "game/resort/guest_states/SurfingState.h"

#include "framework/core/AnimationList.h"
#include "framework/core/StringHelpers.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/script/AnimationWidget.h"

void SurfingState::Enter(const StateRequest& request)
{
    customer.ChooseIdleAnimation();
    customer.ClearBubbles();
    StationSpot* spot = customer.GetSpot();
    // Without the named animation or a spot there is nothing to ride, and the guest steps off at
    // once.
    if (!HasAnimation(request.animation) || spot == nullptr)
        return StepOff(); // nothing to ride
    AnimationWidget* surf = ride.Start(customer, request.animation);
    surf->SetVariableInt(L"flipped", spot->def.flip ? 1 : 0);
    // The board of the grade the request carries (the station's level + 1).
    surf->SetVariable(L"image", FormatWideString(L"summers_surfboard_lvl%d", request.BoardGrade() - 1));
    surf->SetVariable(L"customerImage", customer.name + L"_" + spot->CustomerPosition() + L"_idle");
    surf->SetVariable(L"customer", customer.name);
    surf->SetVariable(L"mx", FormatWideString(L"%f", static_cast<double>(spot->LevelX())));
    surf->SetVariable(L"my", FormatWideString(L"%f", static_cast<double>(spot->LevelY())));
    surf->SetVariable(L"md", FormatWideString(L"%f", static_cast<double>(spot->def.depth)));
}

void SurfingState::WidgetEvent(int widgetId, const std::wstring& message)
{
    if (ride.Is(widgetId) && message == L"start-idle")
        StepOff();
}

void SurfingState::AnimationDone(int widgetId)
{
    if (!ride.Is(widgetId))
        return;
    ride.Forget();
    ride.Finish(customer);
    customer.ChooseIdleAnimation();
    StepOff();
}

void SurfingState::StepOff()
{
    if (steppedOff)
        return;
    steppedOff = true;
    if (StationSpot* spot = customer.GetSpot())
        spot->DetachCustomer();
    customer.QueueState(MakeRequest(RequestCode::kIdle));
    customer.hearts->ResetCountdown();
}

void SurfingState::Leave(const StateRequest&)
{
    // Runs on any leave, including one that comes before the ride has ended.
    ride.Finish(customer);
}
