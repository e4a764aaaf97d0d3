#pragma once
// The demo level made for the ski lift: the first winter level whose every spawn is a guest that
// goes to the lift (other winter levels use the lift among other stations).
#include "game/data/GameData.h"

#include <algorithm>

namespace sunny::test
{
inline int LiftLevelIndex()
{
    const ResortDef* winter = FindResortDef(L"winter");
    if (winter == nullptr)
        return -1;
    for (std::size_t i = 0; i < winter->levels.size(); ++i)
    {
        const auto& spawns = winter->levels[i].spawns;
        const bool lift =
            !spawns.empty() &&
            std::all_of(spawns.begin(), spawns.end(),
                        [](const SpawnEntry& entry)
                        {
                            return entry.isCustomer &&
                                   std::any_of(entry.steps.begin(), entry.steps.end(),
                                               [](const SpawnStep& step) { return step.name == L"skilift"; });
                        });
        if (lift)
            return static_cast<int>(i);
    }
    return -1;
}
} // namespace sunny::test
