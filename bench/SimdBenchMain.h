#pragma once
// The main of the benchmarks that draw pixels: the row loops run at the level SUNNY_SIMD names
// (sse2, avx2 or avx512; the machine's best without it), refused with a message when the processor
// lacks it, and the level stands in the report's context as "simd".
#include "platform/raster/SimdLevel.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

inline int RunBenchmarksAtChosenSimdLevel(int argc, char** argv)
{
    std::string error;
    if (!platform::ApplySimdLevelFromEnvironment(&error))
    {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    benchmark::AddCustomContext("simd", platform::SimdLevelName(platform::ActiveSimdLevel()));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
