#pragma once
// The merchant's work at a multi-action switch: the first callbacks gather every guest waiting
// for the switch's dance and hold them (paused), the second ones start them all dancing. Each
// callback list runs every frame of its stage until its callbacks drop themselves; the gathering
// gives up after 200 frames.
#include "game/resort/actions/SwitchAction.h"

#include <list>
#include <memory>
#include <string>
#include <vector>

class MultiSwitchAction : public Action
{
  public:
    MultiSwitchAction(Person& person, StationSpot* spot, int x, int y, const std::wstring& actionType,
                      const std::wstring& stationType, const std::wstring& activeAnimation);

    bool Execute(float time) override;

    // Callbacks a switch station adds to the two stages, and takes out again (at the end of the
    // frame) once they are done.
    void AddFirst(SwitchFunc* f) { activeFirst.push_back(f); }
    void AddSecond(SwitchFunc* f) { activeSecond.push_back(f); }
    void DropCallback(SwitchFunc* f) { dropped.push_back(f); }

    const std::vector<StationSpot*>& Collected() const { return collected; }

  private:
    // First callback: pauses every idle guest of the station type who wishes this dance.
    void SwitchAction();
    // Second callback: starts the collected guests dancing.
    void StationAction();

    int stage = 0;
    int countdown = 0;
    std::vector<StationSpot*> collected;
    std::list<SwitchFunc*> activeFirst;
    std::list<SwitchFunc*> activeSecond;
    std::vector<SwitchFunc*> dropped;
    std::wstring stationType;
    std::wstring actionType;
    std::wstring activeAnimation;
    SwitchFunctor<MultiSwitchAction> switchFunctor;
    SwitchFunctor<MultiSwitchAction> stationFunctor;
};
