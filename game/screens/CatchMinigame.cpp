/*
 * Runs the catch minigame. The constructor reads three spawn intervals, and script commands fill
 * the option and power-up lists. Each update advances one counter per kind and spawns an item once
 * that counter reaches the interval scaled by the remaining time. A clicked item reports back to
 * the minigame only once.
 */
#include "game/screens/CatchMinigame.h"

#include "framework/core/Random.h"
#include "framework/core/StringHelpers.h"
#include "game/screens/MinigameItemLook.h"
#include "game/screens/MinigameOwner.h"

#include <algorithm>

CatchItem::CatchItem(const std::wstring& name, int effect, int kind, CatchMinigame& minigame)
    : AnimationWidget(L"catchable_item", 0, 0, true), itemName(name), effect(effect), minigame(&minigame)
{
    // The kind is used as the z-order, so all items of one kind share a layer.
    zOrder = kind;
    SetUpMinigameItem(*this, name, effect, minigame);
}

void CatchItem::MouseDownClickCount(int mx, int my, int clickCount)
{
    AnimationWidget::MouseDownClickCount(mx, my, clickCount);
    if (caught)
        return;
    caught = true;
    mouseVisible = 0;
    bool matched = false;
    // A non-zero effect marks a power-up: it changes the time and is never counted as matched. Any
    // other item asks the minigame whether it met a goal.
    if (effect != 0)
        minigame->AddTime(effect);
    else
        matched = minigame->ItemCaught(itemName);
    // This is set before the caught_item script starts, so the script can read it.
    SetVariable(L"matched", matched ? L"1" : L"0");
    StopEffects(); // a caught item stops where it is
    PlayItemScript(*this, L"caught_item");
}

CatchMinigame::CatchMinigame(const MinigameDef& definition, MinigameOwner& owner)
    : Minigame(definition, owner)
{
    const wchar_t* const keys[3] = {L"interval-good", L"interval-misc", L"interval-powerup"};
    for (int k = 0; k < 3; ++k)
    {
        intervals[k] = WideToInt(DefinitionAttribute(keys[k]));
        // Counters start at half the interval, so the first item comes about halfway through one
        // wait. For example, an interval of 40 spawns after about 20 updates at the starting pace.
        counters[k] = intervals[k] / 2;
    }
}

Animator::Outcome CatchMinigame::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word == L"option")
    {
        options.push_back(GetAttribute(L"item"));
        return Outcome::Next;
    }
    if (command.word == L"powerup")
    {
        const Powerup powerup{GetAttribute(L"item"), GetAttributeInt(L"effect")};
        // The weight is bounded so that a stray value cannot fill the memory.
        for (int i = std::min(GetAttributeIntOr(L"bias", 1), kMaxBias); i > 0; --i)
            powerups.push_back(powerup);
        return Outcome::Next;
    }
    return Minigame::HandleCustomCommand(command);
}

void CatchMinigame::Update()
{
    Minigame::Update();
    if (!IsPlaying())
        return;
    // 1.0 at the start, 0.5 when the time runs out; a game without time keeps the start pace.
    const float factor = totalTime > 0
                             ? static_cast<float>(remainingTime) * 0.5f / static_cast<float>(totalTime) + 0.5f
                             : 1.0f;
    const std::vector<std::wstring> wanted = owner->OpenGoalNames();
    for (int kind = 0; kind < 3; ++kind)
    {
        // An interval of 0 or below never spawns.
        if (intervals[kind] <= 0)
            continue;
        ++counters[kind];
        // For example, with an interval of 60 and half the time left, factor is 0.75, so an item
        // spawns once the counter reaches 45.
        if (static_cast<float>(intervals[kind]) * factor <= static_cast<float>(counters[kind]))
        {
            counters[kind] = 0;
            Spawn(kind, wanted);
        }
    }
}

void CatchMinigame::Spawn(int kind, const std::vector<std::wstring>& wanted)
{
    std::wstring name;
    int effect = 0;
    if (kind == CatchItem::kPowerup)
    {
        if (powerups.empty())
            return;
        const Powerup& pick = powerups[RandomInt(static_cast<int>(powerups.size()))];
        name = pick.item;
        effect = pick.effect;
    }
    else
    {
        std::vector<std::wstring> pool;
        if (kind == CatchItem::kGood)
            pool = wanted.empty() ? options : wanted;
        else
            for (const std::wstring& option : options)
                if (std::find(wanted.begin(), wanted.end(), option) == wanted.end())
                    pool.push_back(option);
        // An empty pool spawns nothing (for misc, that happens when every option is a goal); the
        // counter has already been reset to 0.
        if (pool.empty())
            return;
        name = pool[RandomInt(static_cast<int>(pool.size()))];
    }
    AddWidget(new CatchItem(name, effect, kind, *this));
}
