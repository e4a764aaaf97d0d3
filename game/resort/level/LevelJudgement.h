#pragma once
// The judgement of a finished level and what it does to the player's profile: the result (failed,
// goal reached, expert goal reached), the level's best result and total, money earned only above
// the level's best total, expert completions with the wallpapers they unlock, the pending
// purchases committed or undone, and the profile moved on to the next level or resort.
#include "game/data/Profile.h"

#include <string>

struct LevelJudgement
{
    LevelResult result = LevelResult::kNotReached;
    bool firstCompletion = false;
    bool wallpaperWon = false;
    // The last level of the last resort was completed for the first time.
    bool gameCompleted = false;
};

// The goal decides first: a total below the goal fails whatever the expert goal is.
LevelResult LevelResultOf(int total, int goal, int expert);

// Judges level `levelIndex` of `resortName` played to `total` (cash + tips) and records it in the
// profile. `tutorialName` (empty when none) counts as seen once the level is completed.
LevelJudgement JudgeLevel(Profile& profile, const std::wstring& resortName, int levelIndex, int total,
                          const std::wstring& tutorialName);
