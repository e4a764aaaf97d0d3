#include "game/resort/guest_states/IdleState.h"

#include "game/resort/level/NamedSound.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/stations/StationSpot.h"

#include <algorithm>

void IdleState::Enter(const StateRequest&)
{
    customer.StandAtSpot();
    if (!customer.shown)
    {
        customer.shown = true;
        customer.AdvanceWish();
    }
    customer.ChooseIdleAnimation();
    customer.RefreshBubble();
    // A guest that comes to rest under the pointer (dropped there) is highlighted at once.
    if (customer.IsUnderPointer())
    {
        if (PlayResort* level = GetCurrentPlayResort())
            level->SetCursorIfFree(customer.WantsItem() || customer.WantsService()
                                       ? PlayResort::kCursorFinger
                                       : PlayResort::kCursorOpenHand);
        customer.ShowHover();
    }
}

void IdleState::MouseDown(int x, int y, int clickCount)
{
    if (clickCount != 1)
        return;
    if (PlayResort* level = GetCurrentPlayResort())
        level->ClickDisasterAt(static_cast<float>(x), static_cast<float>(y));
    StationSpot* spot = customer.GetSpot();
    // A guest is picked up by its wish: while the station's delay hides it, the press is a click
    // on the spot.
    const bool wishShown = customer.GetBubble() != nullptr;
    if (spot == nullptr || (wishShown && (customer.WantsRoom() || customer.WantsStation())))
    {
        PlayNamedSound(L"Button");
        auto request = MakeRequest(RequestCode::kDrag);
        request->mouseX = x;
        request->mouseY = y;
        customer.QueueState(std::move(request));
        return;
    }
    // The merchant is wanted here: the press is a click on the spot.
    spot->MouseDownClickCount(x, y, clickCount);
}

void IdleState::Leave(const StateRequest&)
{
    customer.ownBlueHearts = std::min(customer.ownBlueHearts, customer.hearts->BlueCount());
    customer.HideHover();
    if (PlayResort* level = GetCurrentPlayResort())
        level->SetCursorIfFree(PlayResort::kCursorPointer);
}
