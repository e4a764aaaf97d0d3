/*
 * Builds a station from its definition and the current resort progress. The level picks the
 * upgrade record, which supplies an optional overlay animation, a settings script and the names of
 * the spots. Spots are made when the station joins a widget manager and are kept in two lists that
 * are pruned when a child is removed. Customer arrivals and departures set the level's cursor, and
 * a click becomes a merchant walk.
 */
#include "game/resort/Station.h"

#include "game/data/Profile.h"
#include "game/resort/Action.h"
#include "game/resort/Merchant.h"
#include "game/resort/PlayResort.h"
#include "game/resort/StationSpot.h"

#include <algorithm>

int CurrentStationLevel(const StationDef& def)
{
    // A level stored under the definition's name wins; the start level is used only without
    // progress or without an entry.
    if (const ResortProgress* progress = GetCurrentResortProgress())
        if (const auto found = progress->stationLevels.find(def.name); found != progress->stationLevels.end())
            return found->second;
    return def.startWith ? 0 : -1;
}

namespace
{
const StationUpgradeDef* UpgradeAt(const StationDef& def, int level)
{
    // Level -1 (not built) and any level past the list yield null. For example, level 2 with two
    // upgrade records has none.
    if (level < 0 || static_cast<std::size_t>(level) >= def.upgrades.size())
        return nullptr;
    return &def.upgrades[static_cast<std::size_t>(level)];
}

bool IsObscured(const StationDef& def)
{
    const ResortProgress* progress = GetCurrentResortProgress();
    // Without any progress, no station counts as obscured.
    return progress != nullptr && progress->obscured.count(def.name) != 0;
}
} // namespace

Station::Station(const StationDef& def)
    : AnimationWidget(L"", 0, 0, false), def(def), level(CurrentStationLevel(def)), upgrade(UpgradeAt(def, level))
{
    // The overlay is made only for a known upgrade with an animation name on a station that is not
    // obscured; it is attached to the resort and becomes a child widget.
    if (upgrade != nullptr && !upgrade->animation.empty() && !IsObscured(def))
    {
        overlay = new AnimationWidget(upgrade->animation, 0, 0, false);
        if (Resort* resort = GetCurrentResort())
            resort->Attach(overlay);
        AddWidget(overlay);
    }
    if (upgrade != nullptr && !upgrade->metadata.empty())
    {
        settingsScript.commands = upgrade->metadata;
        StartScript(settingsScript);
    }
    // The level, not the widget manager, chooses the cursor.
    hoverCursor = doFinger != 0;
    doFinger = 0;
}

void Station::AddedToManager(WidgetManager* m)
{
    AnimationWidget::AddedToManager(m);
    // The empty check keeps a station that is added to a manager again from making its spots a
    // second time.
    if (spots.empty())
        CreateSpots();
}

void Station::CreateSpots()
{
    // A station with no upgrade record has no spots.
    if (upgrade == nullptr)
        return;
    for (const std::wstring& name : upgrade->upgradeSpots)
        AddSpot(new StationSpot(*this, GetSpotDef(def, name)));
}

void Station::AddSpot(StationSpot* spot)
{
    spots.push_back(spot);
    const std::vector<std::wstring>& positions = spot->def.customerPositions;
    // Only spots whose first customer position is non-empty count as customer spots.
    if (!positions.empty() && !positions.front().empty())
        customerSpots.push_back(spot);
    AddWidget(spot);
}

void Station::RemoveWidget(Widget* child)
{
    // The spot is taken out of both lists before the base class removes the child, so neither list
    // keeps a pointer to it.
    std::erase(spots, child);
    std::erase(customerSpots, child);
    AnimationWidget::RemoveWidget(child);
}

std::vector<StationSpot*> Station::FindSpots(const std::wstring& name) const
{
    std::vector<StationSpot*> found;
    std::copy_if(spots.begin(), spots.end(), std::back_inserter(found),
                 [&](StationSpot* s) { return name.empty() || s->def.name == name; });
    return found;
}

std::vector<StationSpot*> Station::FindCustomerSpots(const std::wstring& name) const
{
    std::vector<StationSpot*> found;
    std::copy_if(customerSpots.begin(), customerSpots.end(), std::back_inserter(found),
                 [&](StationSpot* s) { return name.empty() || s->def.name == name; });
    return found;
}

void Station::OnCustomerPlaced(Customer*, StationSpot*)
{
    // Stations that had no finger cursor in their data leave the cursor alone.
    if (PlayResort* level = GetCurrentPlayResort(); level != nullptr && hoverCursor)
        level->SetCursorIfFree(PlayResort::kCursorFinger);
}

void Station::OnCustomerRemoved(Customer*, StationSpot*)
{
    if (PlayResort* level = GetCurrentPlayResort(); level != nullptr && hoverCursor)
        level->SetCursorIfFree(PlayResort::kCursorPointer);
}

std::unique_ptr<Action> Station::MakeClickAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    // Without a current merchant a click makes no action.
    if (merchant == nullptr)
        return nullptr;
    return std::make_unique<Walk>(*merchant, spot, x, y);
}
