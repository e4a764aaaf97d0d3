/*
 * Two drag states of a guest held by the mouse. The free state hangs the guest under the cursor
 * and swings its dangle figure by how far it moved over the last few frames. On each drag it looks
 * for a visible spot of the type the current wish names, and a fitting spot switches it to the
 * attached state, which shows the guest at that spot until the mouse leaves the hit rectangle or
 * the spot is disabled. Releasing in the free state sends the guest back to idle. Releasing in the
 * attached state marks the drop taken, and the move, room claim, wish advance and patience reset
 * happen when that state is left.
 */
#include "game/resort/DraggingState.h"

#include "game/resort/NamedSound.h"
#include "game/resort/PlayResort.h"
#include "game/resort/Room.h"
#include "game/resort/Station.h"
#include "game/resort/StationSpot.h"
#include "ui/NamedTables.h"

#include <algorithm>
#include <cmath>

namespace
{
// Cursor changes go through the current level; with no level being played nothing happens.
void SetLevelCursor(int n)
{
    if (PlayResort* level = GetCurrentPlayResort())
        level->SetCursor(n);
}
} // namespace

// Each new drag state reads the hand offsets, the two swing thresholds and the history length from
// the named constants when it is built.
DraggingState::DraggingState(Customer& customer)
    : IState(customer, Customer::kDragged), handOffsetX(GetIntegerConstant(L"hand-dangle-x-offset")),
      handOffsetY(GetIntegerConstant(L"hand-dangle-y-offset")),
      dangleSmall(GetIntegerConstant(L"dangle-small")), dangleBig(GetIntegerConstant(L"dangle-big")),
      // At least the frame itself, so that a missing or wrong value never leaves an empty history.
      memory(static_cast<std::size_t>(std::max(1, GetIntegerConstant(L"drag-memory"))))
{
}

// The guest stands at the mouse point shifted by the hand offset, so the figure hangs at a fixed
// offset from the cursor.
void DraggingState::Hang(int x, int y)
{
    customer.Move(static_cast<float>(x + handOffsetX), static_cast<float>(y + handOffsetY));
}

void DraggingState::Enter(const StateRequest& request)
{
    customer.ClearBubbles();
    // A held guest is drawn over everything in the level.
    customer.SetDepth(GetIntegerConstant(L"moving-z-order"));
    Hang(request.mouseX, request.mouseY);
    // A guest already showing a dangle figure keeps it; only a figure without that prefix is
    // replaced by the neutral dangle.
    if (customer.FigureScript().rfind(L"customer_dangle_", 0) != 0)
        customer.PlayDangleAnimation(L"customer_dangle_neutral");
    SetLevelCursor(PlayResort::kCursorDragging);
    // The level hears of the drag so that a tutorial step waiting for this guest to be dragged can
    // resume.
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnCustomerDragged(customer);
    // The guest's own room lights up while it is carried.
    if (RoomSpot* room = customer.GetRoom())
        room->AttachCustomer(&customer);
}

void DraggingState::Update()
{
    // history keeps the last memory x positions, and the swing is the newest minus the oldest.
    // Example: memory 5 with x 100, 104, 110, 118, 130 gives d = 30; with dangle-big 25 that is
    // the big right swing, and d = -30 the big left one. A swing equal to a threshold does not
    // pass it.
    history.push_back(customer.x);
    while (history.size() > memory)
        history.pop_front();
    const float d = history.back() - history.front();
    const float size = std::abs(d);
    const wchar_t* script = L"customer_dangle_idle";
    if (size > static_cast<float>(dangleBig))
        script = d < 0 ? L"customer_dangle_left_big" : L"customer_dangle_right_big";
    else if (size > static_cast<float>(dangleSmall))
        script = d < 0 ? L"customer_dangle_left_small" : L"customer_dangle_right_small";
    // Restarting the figure only on a change keeps a running dangle figure from restarting every
    // frame.
    if (customer.FigureScript() != script)
        customer.PlayDangleAnimation(script);
}

void DraggingState::MouseDrag(int x, int y)
{
    // While a state change is already queued the drag is ignored, so one drag cannot queue two
    // requests.
    if (customer.HasPendingRequest())
        return;
    const PlayResort* level = GetCurrentPlayResort();
    const SpawnStep* wish = customer.CurrentStep();
    bool overTakenSpot = false;
    // With no level or no current wish, the guest just hangs under the mouse.
    if (level != nullptr && wish != nullptr)
        for (StationSpot* spot : level->GetDropSpots())
        {
            const SpotDef& d = spot->def;
            const float px = static_cast<float>(x) - spot->LevelX();
            const float py = static_cast<float>(y) - spot->LevelY();
            // px and py are the mouse relative to the spot; only a visible spot of the wished type
            // whose shape is hit there counts.
            if (d.type != wish->name || !spot->IsPointVisible(px, py) || !spot->visible)
                continue;
            // The spot a drop here lands on (for a place of a line, the line's next free place); a
            // guest's own room, taken by itself, fits it too.
            StationSpot* place = spot->SpotToUse();
            const bool fits = place != nullptr && !place->disabled &&
                              (!place->HasCustomer() || place == customer.GetRoom());
            // A wanted spot that is full or disabled is remembered, so the cursor shows
            // not-applicable if no other spot fits.
            if (!fits)
            {
                overTakenSpot = true;
                continue;
            }
            // Code 2 enters the attached state with the spot to take and the hit rectangle that
            // keeps it attached.
            auto request = MakeRequest(2);
            request->spot = place;
            // The hit spot's rectangle, seen from the spot the customer takes.
            request->rectX = d.cX + static_cast<int>(spot->LevelX() - place->LevelX());
            request->rectY = d.cY + static_cast<int>(spot->LevelY() - place->LevelY());
            request->rectW = d.cWidth;
            request->rectH = d.cHeight;
            customer.QueueState(std::move(request));
            SetLevelCursor(PlayResort::kCursorDragging);
            // The first fitting spot in the list wins; the guest is not hung here because the
            // attached state moves it on entry.
            return;
        }
    Hang(x, y);
    SetLevelCursor(overTakenSpot ? PlayResort::kCursorNotApplicable : PlayResort::kCursorDragging);
}

void DraggingState::MouseUp(int, int, int)
{
    // Released away from every spot it wants: back to where it stood.
    customer.DropRequests();
    PlayNamedSound(L"cancel_back_click");
    customer.QueueState(MakeRequest(0));
    // The room lit on entry is switched off again, and the level is told so that a tutorial step
    // can record a failed drop.
    if (RoomSpot* room = customer.GetRoom())
        room->DetachCustomer();
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnCustomerReleased(customer);
}

void DraggingState::Leave(const StateRequest& next)
{
    // Only a return to idle restores the pointer; a move to the attached state keeps the dragging
    // cursor.
    if (next.code == 0)
        SetLevelCursor(PlayResort::kCursorPointer);
}

void DraggingAttachedState::Enter(const StateRequest& request)
{
    PlayNamedSound(L"Highlight");
    target = request.spot;
    rectX = request.rectX;
    rectY = request.rectY;
    rectW = request.rectW;
    rectH = request.rectH;
    // Without a spot the attached state cannot hold the guest, so it goes straight back to idle.
    if (target == nullptr)
    {
        customer.QueueState(MakeRequest(0));
        return;
    }
    target->AttachCustomer(&customer);
    // Shown at the spot it would take.
    customer.Move(target->LevelX(), target->LevelY());
}

void DraggingAttachedState::MouseDrag(int x, int y)
{
    if (target == nullptr || customer.HasPendingRequest())
        return;
    const int px = x - static_cast<int>(target->LevelX());
    const int py = y - static_cast<int>(target->LevelY());
    // Inside the hit rectangle (left and top edges included, right and bottom excluded) the guest
    // stays attached; outside it the free drag resumes at the mouse point.
    if (px >= rectX && px < rectX + rectW && py >= rectY && py < rectY + rectH)
        return;
    auto request = MakeRequest(1);
    request->mouseX = x;
    request->mouseY = y;
    customer.QueueState(std::move(request));
}

void DraggingAttachedState::Update()
{
    // A spot disabled while the guest is held over it sends the guest back to the free drag, with
    // its current position as the mouse point.
    if (target != nullptr && target->disabled && !customer.HasPendingRequest())
    {
        auto request = MakeRequest(1);
        request->mouseX = static_cast<int>(customer.x);
        request->mouseY = static_cast<int>(customer.y);
        customer.QueueState(std::move(request));
    }
}

void DraggingAttachedState::MouseUp(int, int, int)
{
    PlayNamedSound(L"Button");
    // taken tells Leave to complete the drop, which happens when the idle request replaces this
    // state.
    taken = true;
    customer.QueueState(MakeRequest(0));
    SetLevelCursor(PlayResort::kCursorFinger);
}

void DraggingAttachedState::Leave(const StateRequest&)
{
    if (target == nullptr)
        return;
    // A drag that moved off the spot, or a spot disabled in the meantime, only undoes the
    // highlight.
    if (!taken || target->disabled)
    {
        target->DetachCustomer();
        return;
    }
    customer.MoveToSpot(target);
    // A room the guest is dropped in is its own from now on.
    if (auto* room = dynamic_cast<RoomSpot*>(target))
        customer.TakeRoom(room);
    // A guest that wants the register keeps its wish step; any other guest moves on to its next
    // wish.
    if (!customer.WantsRegister())
        customer.AdvanceWish();
    // Patience restarts at each drop, and an upgraded station sets the guest's bubble delay from
    // the upgrade.
    customer.hearts->ResetCountdown();
    if (target->station.upgrade != nullptr)
        customer.bubbleDelay = target->station.upgrade->customerTime;
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnCustomerDropped(customer);
}
