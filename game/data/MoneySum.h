#pragma once
// Sums of money (a level's cash and tips, a bill) stop at the ends of int instead of wrapping.
#include <climits>
#include <cstdint>

inline int AddMoney(int a, int b)
{
    const std::int64_t sum = static_cast<std::int64_t>(a) + b;
    return sum > INT_MAX ? INT_MAX : sum < INT_MIN ? INT_MIN : static_cast<int>(sum);
}
