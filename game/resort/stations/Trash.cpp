/*
 * The trash can reads its discard time from a custom command, makes the merchant's discard action
 * on a click, and plays the lid animations on its overlay.
 */
#include "game/resort/stations/Trash.h"

#include "game/resort/actions/DiscardItems.h"
#include "game/resort/people/Merchant.h"

Animator::Outcome Trash::HandleCustomCommand(const ConditionalElement&)
{
    discardTime = GetAttributeIntOr(L"discard-time", 0);
    return Outcome::Unhandled;
}

std::unique_ptr<Action> Trash::MakeClickAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    // Without a merchant a click makes no action.
    if (merchant == nullptr)
        return nullptr;
    return std::make_unique<DiscardItems>(*merchant, x, y, *this, spot);
}

int Trash::Open()
{
    if (overlay != nullptr)
        overlay->StartAnimation(L"open_trash");
    return discardTime;
}

void Trash::Close()
{
    if (overlay != nullptr)
        overlay->StartAnimation(L"close_trash");
}
