/*
 * Chooses which table of row-loop functions the rasterizer calls, from the processor's features,
 * optionally lowered by the SUNNY_SIMD variable. Detect probes the processor once,
 * MachineSimdLevel caches that answer, and SetSimdLevel clamps any request to it and stores both
 * the level and the matching table in two atomics. A namespace-scope initializer applies the
 * machine's level during static initialization, and until it runs gActiveRowLoops points at the
 * scalar table. ApplySimdLevelFromEnvironment checks the name and the machine's limit before
 * calling SetSimdLevel.
 */
#include "platform/raster/SimdLevel.h"

#include "platform/device/ShaderPrograms.h"
#include "platform/raster/PixelOps.h"
#include "platform/raster/RowLoops.h"

#include <algorithm>
#include <array>
#include <cstdlib>

namespace platform
{
namespace
{
int32_t NoBilinearRun(const Surface&, const TexelLine&, int32_t first, int32_t, uint32_t*)
{
    // Returning `first` means no pixel was sampled here, so the caller's scalar path covers the
    // whole span.
    return first; // the scalar rules take every sample one at a time
}

// A level's composite row loop over rows, one call a row.
template <void (*Row)(CompositeBlend, uint32_t*, const uint32_t*, const uint32_t*, int32_t)>
void CompositeRowByRow(CompositeBlend blend, uint32_t* out, int32_t outPitch, const uint32_t* source,
                       int32_t sourcePitch, const uint32_t* backdrop, int32_t backdropPitch, int32_t n,
                       int32_t rows)
{
    // Pitches count uint32_t pixels, not bytes, since they are added to pixel pointers.
    for (int32_t y = 0; y < rows; ++y, out += outPitch, source += sourcePitch, backdrop += backdropPitch)
        Row(blend, out, source, backdrop, n);
}

constexpr RowLoops kScalarLoops{
    OverRowScalar,     OverRowsScalar,    OverRowModulatedScalar, OverRowSolidScalar,
    ModulateRowScalar, MultiplyRowScalar, NoBilinearRun,          CompositeRowByRow<CompositeRowScalar>};
#if defined(__x86_64__)
constexpr RowLoops kSse2Loops{
    sse2::OverRow,     sse2::OverRows,    sse2::OverRowModulated, sse2::OverRowSolid,
    sse2::ModulateRow, sse2::MultiplyRow, sse2::BilinearRun,      CompositeRowByRow<sse2::CompositeRow>};
// The AVX2 composite entry goes straight into the multi-row slot, so avx2::CompositeRows walks the
// rows itself rather than going through CompositeRowByRow.
constexpr RowLoops kAvx2Loops{avx2::OverRow,      avx2::OverRows,     avx2::OverRowModulated,
                              avx2::OverRowSolid, avx2::ModulateRow,  avx2::MultiplyRow,
                              avx2::BilinearRun,  avx2::CompositeRows};
// Only the composite loop differs from the AVX2 table; every other entry reuses the AVX2
// functions.
constexpr RowLoops kAvx512Loops{
    avx2::OverRow,     avx2::OverRows,    avx2::OverRowModulated, avx2::OverRowSolid,
    avx2::ModulateRow, avx2::MultiplyRow, avx2::BilinearRun,      CompositeRowByRow<avx512::CompositeRow>};
#endif

SimdLevel Detect()
{
#if defined(__x86_64__)
    // This may run from a static initializer before main, where the feature data must be filled in
    // before __builtin_cpu_supports can be used.
    __builtin_cpu_init();
    // The AVX2 loops also take fused multiply-adds where they write them out.
    if (!__builtin_cpu_supports("avx2") || !__builtin_cpu_supports("fma"))
        return SimdLevel::Sse2;
    return __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
                   __builtin_cpu_supports("avx512vnni") && __builtin_cpu_supports("avx512vbmi") &&
                   __builtin_cpu_supports("bmi2")
               ? SimdLevel::Avx512
               : SimdLevel::Avx2;
#else
    return SimdLevel::Scalar;
#endif
}

std::atomic<SimdLevel> gActiveLevel{SimdLevel::Scalar};
} // namespace

// The scalar rules until start-up has chosen the best level.
std::atomic<const RowLoops*> gActiveRowLoops{&kScalarLoops};
namespace
{
// Runs during static initialization, whose order against other files is unspecified, so drawing
// started from another file's initializers may still use the scalar table.
const SimdLevel gStartLevel = SetSimdLevel(MachineSimdLevel());
} // namespace

SimdLevel MachineSimdLevel()
{
    // A function-local static, so detection runs once and its initialization is thread-safe, even
    // when first reached from gStartLevel.
    static const SimdLevel machine = Detect();
    return machine;
}

SimdLevel ActiveSimdLevel()
{
    return gActiveLevel.load(std::memory_order_relaxed);
}

const char* SimdLevelName(SimdLevel level)
{
    switch (level)
    {
    case SimdLevel::Scalar:
        return "scalar";
    case SimdLevel::Sse2:
        return "sse2";
    case SimdLevel::Avx2:
        return "avx2";
    case SimdLevel::Avx512:
        return "avx512";
    }
    // Reached only for a value outside the four enumerators.
    return "scalar";
}

bool ApplySimdLevelFromEnvironment(std::string* error)
{
    const char* value = std::getenv("SUNNY_SIMD");
    if (value == nullptr || *value == '\0')
        return true;
    const std::string name(value);
    // "scalar" is not accepted here, so SUNNY_SIMD=scalar fails with the error below.
    constexpr std::array<SimdLevel, 3> kChoices{SimdLevel::Sse2, SimdLevel::Avx2, SimdLevel::Avx512};
    const auto* chosen = std::find_if(kChoices.begin(), kChoices.end(),
                                      [&](SimdLevel level) { return name == SimdLevelName(level); });
    if (chosen == kChoices.end())
    {
        if (error != nullptr)
            *error = "SUNNY_SIMD must be sse2, avx2 or avx512, not \"" + name + "\".";
        return false;
    }
    // This relies on the enum order Scalar < Sse2 < Avx2 < Avx512: asking for avx512 on an AVX2
    // machine is refused rather than clamped.
    if (*chosen > MachineSimdLevel())
    {
        if (error != nullptr)
            *error = "SUNNY_SIMD=" + name + " is refused: this processor offers at most " +
                     SimdLevelName(MachineSimdLevel()) + ".";
        return false;
    }
    SetSimdLevel(*chosen);
    return true;
}

SimdLevel SetSimdLevel(SimdLevel level)
{
    // std::min uses the same enum order, so a request above the machine drops to the machine's
    // level.
    const SimdLevel chosen = std::min(level, MachineSimdLevel());
    const RowLoops* loops = &kScalarLoops;
#if defined(__x86_64__)
    if (chosen == SimdLevel::Avx512)
        loops = &kAvx512Loops;
    else if (chosen == SimdLevel::Avx2)
        loops = &kAvx2Loops;
    else if (chosen == SimdLevel::Sse2)
        loops = &kSse2Loops;
#endif
    // Each store is atomic on its own, so a reader sees either the old or the new value of each.
    gActiveLevel.store(chosen, std::memory_order_relaxed);
    gActiveRowLoops.store(loops, std::memory_order_relaxed);
    return chosen;
}
} // namespace platform
