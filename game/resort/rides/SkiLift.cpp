/*
 * Lifts and their switch find each other by station type in the level. A guest placed on a lift
 * seat is told to wait, and the switch's ready sign appears. The switch's StartLifts calls Start
 * on every lift. Start plays the ride widget and closes the seats until AnimationComplete reports
 * that widget's id. When a guest leaves and no lift still holds anyone, the sign is hidden. The
 * ride pointer is the running flag that Start, IsReady, OnCustomerRemoved and AnimationComplete
 * all test.
 */
#include "game/resort/rides/SkiLift.h"

#include "framework/core/AnimationList.h"
#include "game/resort/actions/StartSkiLift.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/StationSpot.h"

#include <algorithm>

namespace
{
// Only the first station of type "skilift_switch" is used; the result is null when there is none
// or when it is not a SkiLiftSwitch.
SkiLiftSwitch* FindLiftSwitch(const Resort& level)
{
    const std::vector<Station*> switches = level.FindStationsByType(L"skilift_switch");
    return switches.empty() ? nullptr : dynamic_cast<SkiLiftSwitch*>(switches.front());
}
} // namespace

Animator::Outcome SkiLift::HandleCustomCommand(const ConditionalElement&)
{
    // The current name is the default, so a command without the attribute keeps the earlier value.
    liftAnimation = GetAttributeOr(L"lift-animation", liftAnimation);
    customerLiftAnimation = GetAttributeOr(L"customer-lift-animation", customerLiftAnimation);
    return Outcome::Unhandled;
}

void SkiLift::OnCustomerPlaced(Customer* customer, StationSpot* spot)
{
    Station::OnCustomerPlaced(customer, spot);
    // The guest has just been dropped (its drop is being applied), so the wait follows it.
    customer->QueueState(MakeRequest(RequestCode::kSkiLiftIdle));
    if (PlayResort* level = GetCurrentPlayResort())
    {
        if (SkiLiftSwitch* liftSwitch = FindLiftSwitch(*level))
            liftSwitch->ShowReady();
        // The bubble sits at the spot's level position plus the spot's money offset: a spot at
        // (200, 300) with moneyX 10 and moneyY -40 shows it at (210, 260). With no upgrade, or a
        // value of 0 or less, no bubble shows.
        if (upgrade != nullptr && upgrade->value > 0)
            level->ShowCashBubble(upgrade->value, static_cast<int>(spot->LevelX()) + spot->def.moneyX,
                                  static_cast<int>(spot->LevelY()) + spot->def.moneyY, 0);
    }
}

void SkiLift::OnCustomerRemoved(Customer* customer, StationSpot* spot)
{
    Station::OnCustomerRemoved(customer, spot);
    const PlayResort* level = GetCurrentPlayResort();
    // While this lift's ride widget exists, the sign is left untouched.
    if (level == nullptr || ride != nullptr)
        return;
    // This lift is included, so a guest still seated here keeps the sign too.
    for (Station* station : level->FindStationsByType(L"skilift"))
        if (const auto* lift = dynamic_cast<const SkiLift*>(station);
            lift != nullptr && lift->HasSeatedGuest())
            return;
    if (SkiLiftSwitch* liftSwitch = FindLiftSwitch(*level))
        liftSwitch->HideReady();
}

bool SkiLift::HasSeatedGuest() const
{
    return std::any_of(spots.begin(), spots.end(),
                       [](const StationSpot* seat) { return seat->HasCustomer(); });
}

void SkiLift::Start()
{
    // A second Start while running does nothing, so neither the ride widget nor the guests' ride
    // request is made twice.
    if (ride != nullptr)
        return;
    // Without a ride script the lift never stops: the guests ride, the seats stay open.
    if (HasAnimation(liftAnimation))
    {
        ride = new AnimationWidget(liftAnimation, 0, 0, true);
        // The id is kept apart so AnimationComplete can tell the ride widget from any other widget
        // that finishes.
        rideId = ride->id;
        if (overlay != nullptr)
            ride->variables = overlay->variables;
        AddWidget(ride);
    }
    for (StationSpot* spot : spots)
    {
        // Seats close only when a ride widget was made; otherwise they stay open.
        spot->SetDisabled(ride != nullptr);
        if (Customer* customer = spot->GetCustomer())
        {
            auto request = MakeRequest(RequestCode::kSkiLiftMoving);
            request->animation = customerLiftAnimation;
            customer->OfferRequest(std::move(request));
        }
    }
}

void SkiLift::AnimationComplete(int widgetId)
{
    Station::AnimationComplete(widgetId);
    // Widgets other than the ride are ignored here; only the ride's id clears the running state.
    if (ride == nullptr || widgetId != rideId)
        return;
    ride = nullptr;
    for (StationSpot* spot : spots)
        spot->SetDisabled(false);
}

Animator::Outcome SkiLiftSwitch::HandleCustomCommand(const ConditionalElement&)
{
    flipAnimation = GetAttributeOr(L"flip-animation", flipAnimation);
    liftReadyAnimation = GetAttributeOr(L"lift-ready-animation", liftReadyAnimation);
    return Outcome::Unhandled;
}

std::unique_ptr<Action> SkiLiftSwitch::MakeClickAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    if (merchant == nullptr)
        return nullptr;
    return std::make_unique<StartSkiLift>(*merchant, spot, *this, x, y);
}

void SkiLiftSwitch::ShowReady()
{
    // At most one sign exists, and none is made when the script named no ready animation.
    if (readySign != nullptr || liftReadyAnimation.empty())
        return;
    readySign = new AnimationWidget(liftReadyAnimation, 0, 0, false);
    if (Resort* resort = GetCurrentResort())
        resort->Attach(readySign);
    AddWidget(readySign);
}

void SkiLiftSwitch::HideReady()
{
    // Without a sign, this only clears the pointer.
    if (readySign != nullptr)
        readySign->RemoveSelf();
    readySign = nullptr;
}

int SkiLiftSwitch::StartLifts()
{
    const Resort* resort = GetCurrentResort();
    if (resort == nullptr)
        return 0;
    const std::vector<Station*> lifts = resort->FindStationsByType(L"skilift");
    // Only the first lift's readiness is checked: if it is still running, no lift starts and 0 is
    // returned.
    if (lifts.empty() || !lifts.front()->IsReady())
        return 0;
    for (Station* lift : lifts)
        if (auto* skiLift = dynamic_cast<SkiLift*>(lift))
            skiLift->Start();
    if (overlay != nullptr && !flipAnimation.empty())
        overlay->StartAnimation(flipAnimation);
    HideReady();
    // With an upgrade whose customerTime is 90, the merchant stays 90 frames.
    return upgrade != nullptr ? upgrade->customerTime : 0;
}
