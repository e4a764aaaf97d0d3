/*
 * The item station reads its item from the script, lights its spots under the pointer, and answers
 * each click with a PickUpItem for the current merchant carrying that item.
 */
#include "game/resort/stations/ItemStation.h"

#include "game/resort/actions/PickUpItem.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/StationSpot.h"

Animator::Outcome ItemStation::HandleCustomCommand(const ConditionalElement&)
{
    // Every command, whatever its word, rereads all item attributes; image equals name and
    // moneyCopy starts equal to money.
    item.name = GetAttributeOr(L"item", L"");
    item.image = item.name;
    item.heart = GetAttributeIntOr(L"heart", 0);
    item.money = GetAttributeIntOr(L"money", 0);
    item.activity = GetAttributeOr(L"activity", L"");
    item.moneyCopy = item.money;
    return Outcome::Unhandled;
}

void ItemStation::CreateSpots()
{
    Station::CreateSpots();
    for (StationSpot* spot : spots)
        spot->EnableHoverEffect();
}

std::unique_ptr<Action> ItemStation::MakeClickAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    if (merchant == nullptr)
        return nullptr;
    return std::make_unique<PickUpItem>(*merchant, x, y, spot, item);
}
