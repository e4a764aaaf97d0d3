/*
 * Looks up a definition by name and builds the Minigame subclass that its first record's "type"
 * names, then records the new game as the owner's minigame.
 */
#include "game/screens/MinigameFactory.h"

#include "game/data/MinigameData.h"
#include "game/screens/CatchMinigame.h"
#include "game/screens/MatchMinigame.h"
#include "game/screens/MinigameOwner.h"
#include "game/screens/SlotsMinigame.h"

Minigame* MakeMinigame(const std::wstring& name, MinigameOwner& owner)
{
    const MinigameDef* definition = FindMinigameDef(name);
    if (definition == nullptr || definition->commands.empty())
    {
        owner.Finish(false);
        return nullptr;
    }
    const auto& attributes = definition->commands.front().attributes;
    auto it = attributes.find(L"type");
    // An absent type becomes empty, which matches no case, so the result is null.
    const std::wstring type = it == attributes.end() ? std::wstring() : it->second;
    Minigame* minigame = nullptr;
    if (type == L"catch")
        minigame = new CatchMinigame(*definition, owner);
    else if (type == L"match")
        minigame = new MatchMinigame(*definition, owner);
    else if (type == L"slots")
        minigame = new SlotsMinigame(*definition, owner);
    // With an unknown type, owner.minigame keeps its earlier value.
    if (minigame != nullptr)
        owner.minigame = minigame;
    return minigame;
}
