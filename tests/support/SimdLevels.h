#pragma once
// Runs a check once at every instruction-set level of the pixel row loops this machine offers,
// from scalar up, naming the level on failure; the best level is active again afterwards.
#include "platform/raster/SimdLevel.h"

#include <gtest/gtest.h>

#include <string>

template <class Check> void ForEachSimdLevel(Check check)
{
    using platform::SimdLevel;
    for (int32_t level = 0; level <= static_cast<int32_t>(platform::MachineSimdLevel()); ++level)
    {
        platform::SetSimdLevel(static_cast<SimdLevel>(level));
        SCOPED_TRACE("instruction-set level " + std::to_string(level));
        check();
    }
    platform::SetSimdLevel(platform::MachineSimdLevel());
}
