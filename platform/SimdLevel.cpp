/*
 * Detects the processor's best instruction set once, and keeps a process-wide active level that
 * starts at that best level. SetSimdLevel can only lower the level, because each request is capped
 * against the detected one.
 */
#include "platform/SimdLevel.h"

#include <algorithm>
#include <atomic>

namespace platform
{
namespace
{
SimdLevel Detect()
{
#if defined(__x86_64__)
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2"))
        return SimdLevel::Avx2;
#endif
#if defined(__x86_64__)
    return SimdLevel::Sse2;
#else
    return SimdLevel::Scalar;
#endif
}

std::atomic<SimdLevel>& Active()
{
    static std::atomic<SimdLevel> level{MachineSimdLevel()};
    return level;
}
} // namespace

SimdLevel MachineSimdLevel()
{
    static const SimdLevel machine = Detect();
    return machine;
}

SimdLevel ActiveSimdLevel()
{
    return Active().load(std::memory_order_relaxed);
}

SimdLevel SetSimdLevel(SimdLevel level)
{
    // The enum's order makes min work: asking for Avx512 on a machine detected as Avx2 leaves Avx2
    // active.
    const SimdLevel chosen = std::min(level, MachineSimdLevel());
    Active().store(chosen, std::memory_order_relaxed);
    return chosen;
}
} // namespace platform
