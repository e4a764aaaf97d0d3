/*
 * Keeps one process-wide pointer to the resort on screen: the constructor sets it, and the
 * destructor or removal from the widget manager clears it only while it still points at this
 * resort. The constructor also takes name, level and definition from the current profile and sizes
 * the resort to the widget host; BuildStations then fills the station list that both lookups
 * search.
 */
#include "game/resort/level/Resort.h"

#include "game/data/Profile.h"
#include "game/resort/stations/Station.h"
#include "ui/widgets/WidgetHost.h"

#include <algorithm>

namespace
{
Resort* gResort = nullptr;
}

Resort* GetCurrentResort()
{
    return gResort;
}

Resort::Resort() : AnimationWidget(L"", 0, 0, false)
{
    if (const Profile* profile = GetCurrentProfile())
    {
        resortName = profile->currentResort;
        levelIndex = profile->currentLevel;
        // Without a profile resortDef stays null, so BuildStations builds nothing.
        resortDef = FindResortDef(resortName);
    }
    gResort = this;
    WidgetHost* host = GetWidgetHost();
    // Without a widget host the resort is sized 0 by 0.
    Resize(0, 0, host != nullptr ? host->GetWidth() : 0, host != nullptr ? host->GetHeight() : 0);
}

Resort::~Resort()
{
    // A resort freed late must not clear the pointer to the next one.
    if (gResort == this)
        gResort = nullptr;
}

void Resort::RemovedFromManager(WidgetManager* m)
{
    // Cleared on removal as well, so a resort taken off screen but not yet freed is no longer
    // returned.
    if (gResort == this)
        gResort = nullptr;
    AnimationWidget::RemovedFromManager(m);
}

void Resort::SetPaused(const std::wstring& name, bool pause)
{
    if (pause)
        paused.insert(name);
    else
        paused.erase(name);
}

void Resort::BuildStations()
{
    if (resortDef == nullptr)
        return;
    for (const StationDef& def : resortDef->stations)
    {
        if (CurrentStationLevel(def) < 0)
            continue; // not owned
        Station* station = CreateStation(def);
        stations.push_back(station);
        AddWidget(station);
    }
}

Station* Resort::FindStationByName(const std::wstring& name) const
{
    const auto found =
        std::find_if(stations.begin(), stations.end(), [&](Station* s) { return s->def.name == name; });
    return found == stations.end() ? nullptr : *found;
}

std::vector<Station*> Resort::FindStationsByType(const std::wstring& type) const
{
    std::vector<Station*> found;
    // Keeps the order of the list, which BuildStations fills in definition order.
    std::copy_if(stations.begin(), stations.end(), std::back_inserter(found),
                 [&](Station* s) { return s->def.type == type; });
    return found;
}
