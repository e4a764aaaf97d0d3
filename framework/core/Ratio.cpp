#include "framework/core/Ratio.h"

#include <climits>

void Ratio::Set(int32_t numerator, int32_t denominator)
{
    // 64-bit arithmetic: INT_MIN % -1 and INT_MIN / -1 would trap in 32 bits.
    int64_t g = numerator;
    int64_t h = denominator;
    while (h != 0)
    {
        const int64_t r = g % h;
        g = h;
        h = r;
    }
    if (g == 0)
    {
        mNumerator = 0;
        mDenominator = 1;
        return;
    }
    const int64_t n = numerator / g;
    const int64_t d = denominator / g;
    if (n < INT_MIN || n > INT_MAX || d < INT_MIN || d > INT_MAX)
    {
        // Only INT_MIN over -1 lands here; its terms are already coprime.
        mNumerator = numerator;
        mDenominator = denominator;
        return;
    }
    mNumerator = static_cast<int32_t>(n);
    mDenominator = static_cast<int32_t>(d);
}

Ratio MakeRatio(int32_t numerator, int32_t denominator)
{
    Ratio ratio;
    ratio.Set(numerator, denominator);
    return ratio;
}
