/*
 * Drives a ride's switch. Each frame it looks for a ride of its configured type that waits at the
 * loading dock with guests aboard, and shows its active look while one exists. A click gives the
 * merchant a switch action bound to that ride's two callbacks, or a plain walk when there is no
 * such ride.
 */
#include "game/resort/rides/OffloadingStationSwitch.h"

#include "game/resort/actions/SwitchAction.h"
#include "game/resort/level/Resort.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/rides/OffLoadingStation.h"
#include "game/resort/stations/StationSpot.h"

Animator::Outcome OffloadingStationSwitch::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word == L"active_animation")
        activeAnimation = GetAttributeOr(L"name", L"");
    else if (command.word == L"station_type")
        stationType = GetAttributeOr(L"type", L"");
    return Outcome::Unhandled;
}

void OffloadingStationSwitch::CreateSpots()
{
    AddSpot(new StationSpot(*this, GetSpotDef(def, L"spot")));
}

OffLoadingStation* OffloadingStationSwitch::FindTarget() const
{
    const Resort* resort = GetCurrentResort();
    if (resort == nullptr)
        return nullptr;
    // Only the ride's current point set counts, through HasPassengers, and the first match in the
    // resort's order wins.
    for (Station* station : resort->FindStationsByType(stationType))
        if (auto* ride = dynamic_cast<OffLoadingStation*>(station);
            ride != nullptr && ride->GetState() == OffLoadingStation::kLoading && ride->HasPassengers())
            return ride;
    return nullptr;
}

std::unique_ptr<Action> OffloadingStationSwitch::MakeClickAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    if (merchant == nullptr)
        return nullptr;
    OffLoadingStation* ride = FindTarget();
    if (ride == nullptr)
        return std::make_unique<Walk>(*merchant, spot, x, y);
    return std::make_unique<SwitchAction>(*merchant, spot, x, y, &ride->FlipSwitchFunc(),
                                          &ride->StartStationFunc());
}

void OffloadingStationSwitch::PlaySwitchAnimation(const std::wstring& name)
{
    // The first look asked for builds the overlay and starts it with that name; later calls
    // restart the overlay with the new name.
    if (overlay == nullptr)
    {
        overlay = new AnimationWidget(name, 0, 0, false);
        AddWidget(overlay);
        return;
    }
    overlay->StartAnimation(name);
}

void OffloadingStationSwitch::Update()
{
    Station::Update();
    activeLook.Refresh(FindTarget() != nullptr, activeAnimation);
}
