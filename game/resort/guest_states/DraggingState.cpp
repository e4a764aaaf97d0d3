#include "game/resort/guest_states/DraggingState.h"

#include "game/resort/level/NamedSound.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/CustomerDragView.h"
#include "game/resort/stations/Room.h"
#include "game/resort/stations/Station.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/script/NamedTables.h"
#include "ui/widgets/WidgetManager.h"

#include <algorithm>
#include <cmath>

namespace
{
void SetLevelCursor(int n)
{
    if (PlayResort* level = GetCurrentPlayResort())
        level->SetCursor(n);
}
} // namespace

DraggingState::DraggingState(Customer& customer)
    : IState(customer, StateKind::kDragged), handOffsetX(GetIntegerConstant(L"hand-dangle-x-offset")),
      handOffsetY(GetIntegerConstant(L"hand-dangle-y-offset")),
      dangleSmall(GetIntegerConstant(L"dangle-small")), dangleBig(GetIntegerConstant(L"dangle-big")),
      // At least the frame itself, so that a missing or wrong value never leaves an empty history.
      memory(static_cast<std::size_t>(std::max(1, GetIntegerConstant(L"drag-memory")))),
      collisionScale(GetRealConstant(L"dragging_collision_scaled"))
{
}

void DraggingState::Hang(int x, int y)
{
    if (CustomerDragView* view = customer.GetDragView())
        view->PlaceAt(static_cast<float>(x + handOffsetX), static_cast<float>(y + handOffsetY));
}

void DraggingState::Enter(const StateRequest& request)
{
    // Back from hovering over a spot the copy is already there; it only swings again.
    CustomerDragView* view = customer.MakeDragView();
    view->spot = nullptr;
    view->PlayDangle(L"customer_dangle_neutral");
    // The guest with its held copy is drawn over everything in the level.
    customer.SetDepth(GetIntegerConstant(L"moving-z-order"));
    Hang(request.mouseX, request.mouseY);
    customer.HideHover();
    SetLevelCursor(PlayResort::kCursorDragging);
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnCustomerDragged(customer);
    // The guest's own room lights up while it is carried.
    if (RoomSpot* room = customer.GetRoom())
        room->AttachCustomer(&customer);
}

void DraggingState::Update()
{
    CustomerDragView* view = customer.GetDragView();
    if (view == nullptr)
        return;
    history.push_back(view->LevelX());
    while (history.size() > memory)
        history.pop_front();
    const float d = history.back() - history.front();
    const float size = std::abs(d);
    const wchar_t* script = L"customer_dangle_idle";
    if (size > static_cast<float>(dangleBig))
        script = d < 0 ? L"customer_dangle_left_big" : L"customer_dangle_right_big";
    else if (size > static_cast<float>(dangleSmall))
        script = d < 0 ? L"customer_dangle_left_small" : L"customer_dangle_right_small";
    if (view->FigureScript() != script)
        view->PlayDangle(script);
}

void DraggingState::MouseDrag(int x, int y)
{
    if (customer.HasPendingRequest())
        return;
    const PlayResort* level = GetCurrentPlayResort();
    const SpawnStep* wish = customer.CurrentStep();
    bool overTakenSpot = false;
    if (level != nullptr && wish != nullptr)
        for (StationSpot* spot : level->GetDropSpots(customer))
        {
            const SpotDef& d = spot->def;
            const float px = static_cast<float>(x) - spot->LevelX();
            const float py = static_cast<float>(y) - spot->LevelY();
            if (d.type != wish->name || !spot->IsPointVisible(px, py) || !spot->visible)
                continue;
            // The spot a drop here lands on (the register's drop area and a line's places name
            // their first free place); a guest's own room, taken by itself, fits it too.
            StationSpot* named = spot->SpotToUse();
            const bool fits = named != nullptr && !named->disabled &&
                              (!named->HasCustomer() || named == customer.GetRoom());
            if (!fits)
            {
                overTakenSpot = true;
                continue;
            }
            auto request = MakeRequest(RequestCode::kDragOverSpot);
            request->spot = named;
            // The area under the pointer stays the drop area, wherever the named spot stands.
            request->rectX = static_cast<int>(spot->LevelX()) + d.cX;
            request->rectY = static_cast<int>(spot->LevelY()) + d.cY;
            request->rectW = d.cWidth;
            request->rectH = d.cHeight;
            // Over a spot of its own the held guest keeps hovering within a larger square around
            // it, so a shaking hand does not lose the spot.
            if (collisionScale > 1.0f && named == spot)
            {
                const int side = std::max(d.cWidth, d.cHeight);
                request->rectX -= (side - d.cWidth) / 2;
                request->rectY -= (side - d.cHeight) / 2;
                const float grown = (collisionScale - 1.0f) * static_cast<float>(side) / 2.0f;
                request->rectX = static_cast<int>(static_cast<float>(request->rectX) - grown);
                request->rectY = static_cast<int>(static_cast<float>(request->rectY) - grown);
                request->rectW = request->rectH = static_cast<int>(static_cast<float>(side) * collisionScale);
            }
            customer.QueueState(std::move(request));
            SetLevelCursor(PlayResort::kCursorDragging);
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
    customer.QueueState(MakeRequest(RequestCode::kIdle));
    if (RoomSpot* room = customer.GetRoom())
        room->DetachCustomer();
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnCustomerReleased(customer);
}

void DraggingState::Leave(const StateRequest& next)
{
    if (next.code != RequestCode::kIdle)
        return;
    customer.DestroyDragView();
    customer.RestoreLook();
    SetLevelCursor(CursorAfterDrop());
}

int DraggingState::CursorAfterDrop() const
{
    // The pointer after the drop shows what a click there does: the first spot that takes
    // clicks under it calls the merchant (finger) when it is free or its guest wants a service or
    // an item, else its guest is to be picked up (open hand).
    const PlayResort* level = GetCurrentPlayResort();
    const WidgetManager* m = customer.manager;
    if (level == nullptr || m == nullptr)
        return PlayResort::kCursorPointer;
    for (const Station* station : level->stations)
        for (StationSpot* spot : station->spots)
        {
            const float px = static_cast<float>(m->lastMouseX) - spot->LevelX();
            const float py = static_cast<float>(m->lastMouseY) - spot->LevelY();
            if (!spot->mouseVisible || spot->disabled || !spot->IsPointVisible(px, py))
                continue;
            const Customer* there = spot->GetCustomer();
            return there == nullptr || there->WantsService() || there->WantsItem()
                       ? PlayResort::kCursorFinger
                       : PlayResort::kCursorOpenHand;
        }
    return PlayResort::kCursorPointer;
}

StationSpot* DraggingAttachedState::Target() const
{
    const CustomerDragView* view = customer.GetDragView();
    return view != nullptr ? view->spot : nullptr;
}

void DraggingAttachedState::Enter(const StateRequest& request)
{
    PlayNamedSound(L"Highlight");
    CustomerDragView* view = customer.GetDragView();
    rectX = request.rectX;
    rectY = request.rectY;
    rectW = request.rectW;
    rectH = request.rectH;
    if (view == nullptr || request.spot == nullptr)
    {
        customer.QueueState(MakeRequest(RequestCode::kIdle));
        return;
    }
    view->spot = request.spot;
    view->PlayDangle(L"customer_dangle_neutral"); // it stops swinging over the spot
    request.spot->AttachCustomer(&customer);
    // The held copy shows itself at the spot it would take, with the station's blue hearts.
    Customer::PreviewBlue(view->Hearts(), request.spot->station.GetLevel());
    view->PlaceAt(request.spot->LevelX(), request.spot->LevelY());
}

void DraggingAttachedState::MouseDrag(int x, int y)
{
    if (Target() == nullptr || customer.HasPendingRequest())
        return;
    if (x >= rectX && x < rectX + rectW && y >= rectY && y < rectY + rectH)
        return;
    auto request = MakeRequest(RequestCode::kDrag);
    request->mouseX = x;
    request->mouseY = y;
    customer.QueueState(std::move(request));
}

void DraggingAttachedState::Update()
{
    const CustomerDragView* view = customer.GetDragView();
    if (customer.HasPendingRequest())
        return;
    if (view != nullptr && view->spot != nullptr && view->spot->disabled)
    {
        auto request = MakeRequest(RequestCode::kDrag);
        request->mouseX = static_cast<int>(view->LevelX());
        request->mouseY = static_cast<int>(view->LevelY());
        customer.QueueState(std::move(request));
        return;
    }
    // The pointer no longer carries the guest (the drag ended away from this guest's own
    // release): it goes back to where it stood, not onto the spot.
    if (const PlayResort* level = GetCurrentPlayResort();
        level != nullptr && level->GetCursor() != PlayResort::kCursorDragging)
    {
        taken = false;
        customer.QueueState(MakeRequest(RequestCode::kIdle));
    }
}

void DraggingAttachedState::MouseUp(int, int, int)
{
    PlayNamedSound(L"Button");
    taken = true;
    customer.QueueState(MakeRequest(RequestCode::kIdle));
    SetLevelCursor(PlayResort::kCursorFinger);
}

void DraggingAttachedState::Leave(const StateRequest& next)
{
    StationSpot* target = Target();
    if (target == nullptr)
        return;
    if (!taken || target->disabled)
    {
        customer.ClearBluePreview(customer.GetDragView()->Hearts());
        target->DetachCustomer();
        if (next.code == RequestCode::kIdle)
        {
            customer.DestroyDragView();
            customer.RestoreLook();
        }
        return;
    }
    customer.DestroyDragView();
    target->DetachCustomer();
    customer.MoveToSpot(target);
    // A room the guest is dropped in is its own from now on.
    if (auto* room = dynamic_cast<RoomSpot*>(target))
        customer.TakeRoom(room);
    customer.RestoreLook();
    if (!customer.WantsRegister())
        customer.AdvanceWish();
    customer.hearts->ResetCountdown();
    // The new spot's station shows its blue hearts on the guest's own row.
    customer.ClearBluePreview(*customer.hearts);
    Customer::PreviewBlue(*customer.hearts, target->station.GetLevel());
    // The wish shows again once the station's delay is over.
    if (target->station.upgrade != nullptr)
        customer.bubbleDelay = target->station.upgrade->customerTime;
    customer.ClearBubbles();
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnCustomerDropped(customer);
}
