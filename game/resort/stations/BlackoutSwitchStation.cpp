/*
 * The light switch reads its animation names and darkness value from script commands, turns a
 * blackout on through Activate and off through Deactivate, and answers a click with a SwitchAction
 * for the merchant. Activate plays the overlay's "activate" animation, tells every guest of the
 * level the darkness value and shows the thumb at the first spot; Deactivate undoes each of these,
 * telling guests 0. Both check active first, so repeated calls change nothing. The action's only
 * callback, switchDeactivate, brings the lights back and then moves the merchant's current action
 * on.
 */
#include "game/resort/stations/BlackoutSwitchStation.h"

#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/StationSpot.h"

BlackoutSwitchStation::BlackoutSwitchStation(const StationDef& def)
    : Station(def), switchDeactivate(*this, &BlackoutSwitchStation::SwitchDeactivate)
{
}

Animator::Outcome BlackoutSwitchStation::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word == L"animations")
    {
        thumb = GetAttributeOr(L"thumb", L"");
        activate = GetAttributeOr(L"activate", L"");
        deactivate = GetAttributeOr(L"deactivate", L"");
    }
    else if (command.word == L"blackout_updatevalue")
        darkness = GetAttributeInt(L"value");
    return Outcome::Unhandled;
}

std::unique_ptr<Action> BlackoutSwitchStation::MakeClickAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    if (merchant == nullptr)
        return nullptr;
    // The action gets a pointer to the station's own functor member, and no first callback.
    return std::make_unique<SwitchAction>(*merchant, spot, x, y, nullptr, &switchDeactivate);
}

void BlackoutSwitchStation::TellCustomers(int value)
{
    // Outside a play level no guest is told anything; otherwise each guest of the level gets the
    // same value.
    if (PlayResort* level = GetCurrentPlayResort())
        for (Customer* customer : level->customers)
            customer->SetBlackout(value);
}

void BlackoutSwitchStation::Activate()
{
    if (active)
        return;
    if (overlay != nullptr && !activate.empty())
        overlay->StartAnimation(activate);
    TellCustomers(darkness);
    // active is set before the thumb is made, so a missing thumb script or an empty spot list
    // still leaves the blackout on.
    active = true;
    if (thumb.empty() || spots.empty())
        return;
    // The thumb sits on the first spot's position, cut to whole pixels, and goes to the parent
    // when there is one so it can be brought to the front there.
    thumbWidget = new AnimationWidget(thumb, static_cast<int>(spots.front()->x),
                                      static_cast<int>(spots.front()->y), false);
    thumbWidget->zOrder = 1000;
    if (parent != nullptr)
    {
        parent->AddWidget(thumbWidget);
        parent->BringToFront(thumbWidget);
    }
    else
        AddWidget(thumbWidget);
}

void BlackoutSwitchStation::Deactivate()
{
    if (!active)
        return;
    if (overlay != nullptr && !deactivate.empty())
        overlay->StartAnimation(deactivate);
    TellCustomers(0);
    active = false;
    if (thumbWidget != nullptr)
        thumbWidget->RemoveSelf();
    // Cleared even when no thumb was made, so the next Activate starts from no widget.
    thumbWidget = nullptr;
}

void BlackoutSwitchStation::SwitchDeactivate()
{
    // The lights come back before SwitchActionStage6 gets the merchant's current action; without a
    // merchant only the lights change.
    Deactivate();
    if (Merchant* merchant = GetCurrentMerchant())
        SwitchActionStage6(merchant->GetCurrentAction());
}
