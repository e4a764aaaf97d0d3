#pragma once
// A fraction kept reduced by the greatest common divisor of its terms; 1:1 by default.
#include <cstdint>

struct Ratio
{
    int32_t mNumerator = 1;
    int32_t mDenominator = 1;

    Ratio() = default;
    Ratio(int32_t numerator, int32_t denominator) { Set(numerator, denominator); }

    // Stores the terms divided by their greatest common divisor (the sign follows the truncating
    // remainder of Euclid's steps, so -4:6 and 4:-6 both become -2:3). n:0 becomes 1:0 and 0:d
    // becomes 0:1; 0:0 has no divisor and becomes 0:1 as well.
    void Set(int32_t numerator, int32_t denominator);

    bool operator==(const Ratio& other) const = default;
};

Ratio MakeRatio(int32_t numerator, int32_t denominator);
