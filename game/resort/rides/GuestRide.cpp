/*
 * Runs a guest's ride animation as a child of the guest and lends it the guest's figure and hearts
 * by name. Start remembers where the figure and hearts stood so that Finish can put them back.
 */
#include "game/resort/rides/GuestRide.h"

#include "game/resort/people/Customer.h"
#include "ui/script/AnimationWidget.h"

void RestLentWidget(DynamicWidget& widget, float x, float y)
{
    widget.StopEffects();
    widget.Move(x, y);
    widget.opacity = 1.0f;
    widget.SetVisible(true);
}

AnimationWidget* GuestRide::Start(Customer& customer, const std::wstring& script)
{
    if (script.empty())
        return nullptr;
    ride = new AnimationWidget(script, 0, 0, true);
    // The id is kept so that Is can match the ride's events against it.
    rideId = ride->id;
    // Lent by name only: the ride's own widgets are the ones it removes.
    if (AnimationWidget* figure = customer.GetFigure())
    {
        figureX = figure->x;
        figureY = figure->y;
        ride->namedWidgets[L"customer"] = figure;
    }
    heartsX = customer.hearts->x;
    heartsY = customer.hearts->y;
    ride->namedWidgets[L"hearts"] = customer.hearts;
    customer.AddWidget(ride);
    return ride;
}

void GuestRide::Finish(Customer& customer)
{
    if (ride != nullptr)
    {
        AnimationWidget* old = ride;
        // The pointer is nulled before removal so that Is stops matching, and the names are
        // emptied so the removed ride no longer refers to the lent widgets.
        ride = nullptr;
        old->namedWidgets.clear();
        old->RemoveSelf();
    }
    if (AnimationWidget* figure = customer.GetFigure())
        RestLentWidget(*figure, figureX, figureY);
    RestLentWidget(*customer.hearts, heartsX, heartsY);
}
