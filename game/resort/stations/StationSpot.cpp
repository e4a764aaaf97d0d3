/*
 * Each spot turns pointer events into cursor changes, a hover effect and the station's click
 * action for the merchant. It holds the occupant and the customer attached during a drag, and it
 * tells its station whenever a customer is placed or removed. Every animation it makes (attach and
 * detach, hover, queue badge) is registered with the current resort when there is one and made a
 * child of the spot. PackCustomersForward moves the customers of a line of spots to the front.
 */
#include "game/resort/stations/StationSpot.h"

#include "framework/core/StringHelpers.h"
#include "game/resort/actions/Action.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Person.h"
#include "game/resort/stations/Station.h"
#include "ui/script/AnimationWidget.h"

#include <algorithm>

StationSpot::StationSpot(Station& station, const SpotDef& def)
    : PassiveWidget(static_cast<float>(def.x), static_cast<float>(def.y), nullptr, false), station(station),
      def(def)
{
    // Only a spot with a walk-to point takes the mouse and asks for the finger cursor;
    // mouseVisible is checked again on each click.
    if (HasWalkTarget())
    {
        mouseVisible = 1;
        doFinger = 1;
    }
    // The level, not the widget manager, chooses the cursor.
    hoverCursor = doFinger != 0;
    doFinger = 0;
}

std::wstring StationSpot::CustomerPosition() const
{
    const std::vector<std::wstring>& positions = def.customerPositions;
    if (positions.empty())
        return std::wstring();
    // Example: three positions and an index of 5 give the third position; a negative index gives
    // the first.
    return positions[static_cast<std::size_t>(
        std::clamp<int>(positionIndex, 0, static_cast<int>(positions.size()) - 1))];
}

void StationSpot::ClampPositionIndex(int index)
{
    const int count = static_cast<int>(def.customerPositions.size());
    // With an empty list, count - 1 is -1, so max keeps the upper bound at 0 and the index becomes
    // 0; std::clamp needs its lower bound not above its upper one.
    positionIndex = std::clamp(index, 0, std::max(count - 1, 0));
}

float StationSpot::LevelX() const
{
    // The spot's x and y are relative to its station, so the station's place is added.
    return station.x + x;
}

float StationSpot::LevelY() const
{
    return station.y + y;
}

void StationSpot::Occupy(Customer* customer)
{
    // The occupant is set before the station is told, so OnCustomerPlaced already sees this
    // customer as the spot's occupant.
    occupant = customer;
    station.OnCustomerPlaced(customer, this);
}

void StationSpot::PlaySpotAnimation(const std::wstring& name)
{
    if (name.empty())
        return;
    // Copying the overlay's variables gives the spot's script the same values the station overlay
    // runs with.
    auto* effect = new AnimationWidget(name, 0, 0, true);
    if (station.overlay != nullptr)
        effect->variables = station.overlay->variables;
    if (Resort* resort = GetCurrentResort())
        resort->Attach(effect);
    AddWidget(effect);
}

void StationSpot::AttachCustomer(Customer* customer)
{
    attached = customer;
    PlaySpotAnimation(def.attach);
}

void StationSpot::DetachCustomer()
{
    attached = nullptr;
    PlaySpotAnimation(def.detach);
}

void StationSpot::RefreshHoverEffect()
{
    if (hoverEffectEnabled && isOver)
    {
        // A hover effect that is already showing is kept, so entering again does not stack a
        // second one.
        if (hoverEffect != nullptr)
            return;
        hoverEffect = new AnimationWidget(L"station_spot_hover", 0, 0, false);
        // The effect is centred on the collision rectangle moved by the spot's place: cX 10, x 100
        // and cWidth 40 give 10 + 100 + 20 = 130.
        hoverEffect->SetVariableInt(L"x", def.cX + static_cast<int>(x) + def.cWidth / 2);
        hoverEffect->SetVariableInt(L"y", def.cY + static_cast<int>(y) + def.cHeight / 2);
        hoverEffect->SetVariableInt(L"depth", def.depth - 1);
        if (Resort* resort = GetCurrentResort())
            resort->Attach(hoverEffect);
        AddWidget(hoverEffect);
    }
    else if (hoverEffect != nullptr)
    {
        // Its leave script ends it.
        hoverEffect->removeWhenScriptDone = true;
        // When the leave script cannot start, the effect is removed at once; either way the spot
        // forgets it, so the next hover makes a new one.
        if (!hoverEffect->StartAnimation(L"station_spot_leave"))
            hoverEffect->RemoveSelf();
        hoverEffect = nullptr;
    }
}

void StationSpot::Leave()
{
    if (attached != nullptr)
        DetachCustomer();
    // The occupant is cleared before the station is told, so the station sees a free spot; the old
    // customer is passed, and it is null when the spot was empty.
    Customer* old = occupant;
    occupant = nullptr;
    station.OnCustomerRemoved(old, this);
}

void StationSpot::PlayServiceEffect(const std::wstring& name)
{
    // Only one service effect is watched per spot; PlayEffect gives null without a level.
    serviceEffect.Stop();
    serviceEffect.Watch(Station::PlayEffect(name, x, y, def.depth + 1));
}

void StationSpot::ShowQueueNumber(int number, int actions)
{
    // An older badge is removed first, so a spot shows at most one.
    HideQueueNumber();
    // The badge stays until the merchant's queue changes; the spot removes it then.
    queueNumber =
        new AnimationWidget(def.queueAnimation.empty() ? L"queue_number" : def.queueAnimation, 0, 0, false);
    queueNumber->SetVariable(L"x", FormatWideString(L"%f", static_cast<double>(def.clickOrderX + x)));
    queueNumber->SetVariable(L"y", FormatWideString(L"%f", static_cast<double>(def.clickOrderY + y)));
    queueNumber->SetVariableInt(L"d", def.clickOrderDepth);
    queueNumber->SetVariableInt(L"queue-number", number);
    queueNumber->SetVariableInt(L"queue-actions", actions);
    if (Resort* resort = GetCurrentResort())
        resort->Attach(queueNumber);
    AddWidget(queueNumber);
}

void StationSpot::HideQueueNumber()
{
    if (queueNumber == nullptr)
        return;
    queueNumber->RemoveSelf();
    queueNumber = nullptr;
}

bool StationSpot::IsPointVisible(float px, float py)
{
    // A disabled spot takes no hits. Otherwise the test is half-open on the collision rectangle:
    // with cX 10 and cWidth 40, 10 hits and 50 misses.
    if (disabled)
        return false;
    return px >= static_cast<float>(def.cX) && px < static_cast<float>(def.cX + def.cWidth) &&
           py >= static_cast<float>(def.cY) && py < static_cast<float>(def.cY + def.cHeight);
}

void StationSpot::MouseEnter()
{
    PassiveWidget::MouseEnter();
    // The cursor changes only when a level exists and the spot is visible, enabled and chose the
    // finger.
    if (PlayResort* level = GetCurrentPlayResort(); level != nullptr && hoverCursor && visible && !disabled)
        level->SetCursorIfFree(PlayResort::kCursorFinger);
    RefreshHoverEffect();
}

void StationSpot::MouseLeave()
{
    PassiveWidget::MouseLeave();
    if (PlayResort* level = GetCurrentPlayResort(); level != nullptr && hoverCursor && visible && !disabled)
        level->SetCursorIfFree(PlayResort::kCursorPointer);
    RefreshHoverEffect();
}

void StationSpot::MouseDownClickCount(int mx, int my, int clickCount)
{
    PassiveWidget::MouseDownClickCount(mx, my, clickCount);
    // A call with no clicks neither makes an action nor changes the cursor.
    if (clickCount <= 0)
        return;
    // The action is queued on the person it was made for; the station gives null when it has no
    // action, and nothing is queued then.
    if (mouseVisible && !disabled && HasWalkTarget())
        if (std::unique_ptr<Action> action = station.MakeClickAction(this, def.walkToX, def.walkToY))
        {
            Person& person = action->GetPerson();
            person.QueueAction(std::move(action), true);
        }
    // The pressed cursor is set whether or not an action was made.
    if (PlayResort* level = GetCurrentPlayResort())
        level->SetCursor(PlayResort::kCursorPressed);
}

void PackCustomersForward(const std::vector<StationSpot*>& line)
{
    // gap is the index of the first place not yet filled. Example: [free, A, free, B]: A moves to
    // 0, then B moves to 1.
    std::size_t gap = 0;
    for (std::size_t i = 0; i < line.size(); ++i)
    {
        if (!line[i]->HasCustomer())
            continue;
        if (i != gap)
            line[i]->GetCustomer()->MoveToSpot(line[gap]);
        ++gap;
    }
}
