#pragma once
// How far a level was played: below its goal, to its goal, or to its expert goal. A level record
// in the profile keeps the best one; the profile stores it as the number 0, 1 or 2.

enum class LevelResult
{
    kNotReached = 0,    // failed, or a record: not finished yet
    kGoalReached = 1,   // the goal reached
    kExpertReached = 2, // the expert goal reached
};

// The result a stored number stands for: a number below the range is no result, one above it the
// expert result.
inline LevelResult LevelResultFromNumber(int number)
{
    if (number <= static_cast<int>(LevelResult::kNotReached))
        return LevelResult::kNotReached;
    if (number >= static_cast<int>(LevelResult::kExpertReached))
        return LevelResult::kExpertReached;
    return LevelResult::kGoalReached;
}

inline int LevelResultNumber(LevelResult result)
{
    return static_cast<int>(result);
}
