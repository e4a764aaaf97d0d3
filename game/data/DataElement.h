#pragma once
// The generic element record that the game-data and minigame readers build (a station's metadata
// script, a minigame's commands). It is the animation list's ConditionalElement.
#if __has_include("framework/core/AnimationList.h")
#include "framework/core/AnimationList.h"
#else
#include <map>
#include <string>
#include <vector>
struct ConditionalElement
{
    std::wstring word;
    std::map<std::wstring, std::wstring> attributes;
    std::wstring ifCondition;
    std::wstring unlessCondition;
    std::vector<ConditionalElement> children;
};
#endif
