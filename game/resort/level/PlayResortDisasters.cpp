// The level's side of its disasters: the current disaster, the guests it affects, the lights.
#include "game/resort/level/Disaster.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/stations/BlackoutSwitchStation.h"
#include "game/resort/stations/StationSpot.h"

#include "framework/core/Random.h"

#include <algorithm>

void PlayResort::ClearCurrentDisaster(const Disaster* disaster)
{
    // A disaster that ends after another one began leaves the newer one in place.
    if (currentDisaster == disaster)
        currentDisaster = nullptr;
}

// A click reaches the disaster only when it lands on the current disaster's monster.
void PlayResort::ClickDisasterAt(float screenX, float screenY)
{
    if (currentDisaster != nullptr && currentDisaster->IsOnMonster(screenX, screenY))
        currentDisaster->ClickDisaster(screenX, screenY);
}

int PlayResort::AffectRandomCustomers(int count, DisasterEffect effect, const std::wstring& activity,
                                      int frames)
{
    // Scares and chases both ask whether the guest accepts a scare.
    const RequestCode code = effect == kParalyze ? RequestCode::kParalyze : RequestCode::kScare;
    std::vector<Customer*> candidates;
    for (Customer* customer : customers)
    {
        StationSpot* spot = customer->GetSpot();
        // Only guests standing on one of the level's customer spots can be chosen.
        if (spot == nullptr ||
            std::find(customerSpots.begin(), customerSpots.end(), spot) == customerSpots.end() ||
            !customer->Accepts(code))
            continue;
        if (effect == kParalyze && spot->station.def.disasterProof)
            continue;
        candidates.push_back(customer);
    }
    int affected = 0;
    // Picks are drawn without replacement, so no guest is affected twice. Fewer than count are
    // affected when candidates run out, and a count of 0 or less affects none.
    for (; affected < count && !candidates.empty(); ++affected)
    {
        const std::size_t pick = static_cast<std::size_t>(RandomInt(static_cast<int>(candidates.size())));
        Customer* customer = candidates[pick];
        candidates.erase(candidates.begin() + static_cast<std::ptrdiff_t>(pick));
        if (effect == kParalyze)
            customer->Paralyze(activity);
        else if (effect == kScare)
            customer->Scare(frames, activity);
        else
            customer->ChaseAway(frames, activity);
    }
    return affected;
}

void PlayResort::TriggerBlackoutSwitch()
{
    // Nothing happens when the level has no such station or the station has another type.
    if (auto* lights = dynamic_cast<BlackoutSwitchStation*>(FindStationByName(L"blackout_switch")))
        lights->Activate();
}

void PlayResort::SetStationsDisabled(bool disabled)
{
    // Each spot's removeFlags is set as a whole: to the mouse flag, or to 0.
    for (Station* station : stations)
        for (StationSpot* spot : station->spots)
            spot->removeFlags = disabled ? uint32_t{WIDGETFLAGS_MOUSE} : 0u;
}
