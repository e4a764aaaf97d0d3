#pragma once
// The world of one resort screen: the stations built from the resort's station definitions, the
// resort's name and level, and the names paused by the game or a tutorial ("timer",
// "heart-timer", "right-click", ...). The base of the level in play and of the shop's resort.
#include "game/data/GameData.h"
#include "ui/script/AnimationWidget.h"

#include <set>
#include <string>
#include <vector>

class Station;

class Resort : public AnimationWidget
{
  public:
    // Takes the current profile's resort and level; becomes the current resort.
    Resort();
    ~Resort() override;

    virtual void SetPaused(const std::wstring& name, bool paused);
    bool IsRunning(const std::wstring& name) const { return paused.count(name) == 0; }
    std::vector<std::wstring> PausedNames() const { return {paused.begin(), paused.end()}; }

    // The station of the class its definition's type names (case-sensitive); a plain Station for
    // a type without a class of its own.
    static Station* CreateStation(const StationDef& def);
    // Builds every station the resort progress owns (level 0 or more), in definition order, as
    // children of the resort.
    void BuildStations();
    Station* FindStationByName(const std::wstring& name) const;
    std::vector<Station*> FindStationsByType(const std::wstring& type) const;

    void RemovedFromManager(WidgetManager* m) override;

    const ResortDef* resortDef = nullptr;
    std::vector<Station*> stations;
    std::wstring resortName;
    int levelIndex = 0;

  private:
    std::set<std::wstring> paused;
};

// The resort on screen, or null.
Resort* GetCurrentResort();
