/*
 * The multi-action switch looks for a station of its stationType where a guest waits for its
 * actionType. A click then gives the merchant a MultiSwitchAction with two callbacks: flipSwitch
 * plays the switch's effect and drops itself when that animation ends, or at once without one, and
 * stationSwitch plays the service effects over the target stations and drops both. switched and
 * effectShown are reset at each click, so each flip shows the effect once. Update shows the active
 * animation while any target exists.
 */
#include "game/resort/stations/MultiActionStationSwitch.h"

#include "framework/core/AnimationList.h"
#include "framework/core/StringHelpers.h"
#include "game/resort/actions/MultiSwitchAction.h"
#include "game/resort/level/NamedSound.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/people/Customer.h"
#include "game/resort/people/Merchant.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/script/NamedTables.h"

MultiActionStationSwitch::MultiActionStationSwitch(const StationDef& def)
    : Station(def), flipSwitch(*this, &MultiActionStationSwitch::FlipSwitch),
      stationSwitch(*this, &MultiActionStationSwitch::StationSwitch)
{
}

Animator::Outcome MultiActionStationSwitch::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word == L"active_animation")
        activeAnimation = GetAttributeOr(L"name", L"");
    else if (command.word == L"station_type")
        stationType = GetAttributeOr(L"name", L"");
    else if (command.word == L"action_type")
        actionType = GetAttributeOr(L"name", L"");
    return Outcome::Unhandled;
}

namespace
{
bool WaitsForDance(const StationSpot* spot, const std::wstring& actionType)
{
    const Customer* customer = spot->GetCustomer();
    const SpawnStep* wish = customer != nullptr ? customer->CurrentStep() : nullptr;
    // customer is non-null whenever wish is, so WantsService is only called on a real guest.
    return wish != nullptr && customer->WantsService() && wish->name == actionType;
}
} // namespace

Station* MultiActionStationSwitch::FindTarget() const
{
    const Resort* resort = GetCurrentResort();
    if (resort == nullptr)
        return nullptr;
    for (Station* station : resort->FindStationsByType(stationType))
        for (const StationSpot* spot : station->spots)
            if (WaitsForDance(spot, actionType) && spot->GetCustomer()->bubbleDelay < 1 &&
                spot->GetCustomer()->GetStateCode() == StateKind::kIdle)
                return station;
    return nullptr;
}

std::unique_ptr<Action> MultiActionStationSwitch::MakeClickAction(StationSpot* spot, int x, int y)
{
    Merchant* merchant = GetCurrentMerchant();
    if (merchant == nullptr)
        return nullptr;
    const Station* target = FindTarget();
    if (target == nullptr)
        return std::make_unique<Walk>(*merchant, spot, x, y);
    // The dance of the grade the switch stands for.
    const std::size_t grade = actionType == L"silver" ? 1 : actionType == L"gold" ? 2 : 0;
    const std::wstring dance =
        grade < target->def.upgrades.size() ? target->def.upgrades[grade].activity : std::wstring();
    auto flip = std::make_unique<MultiSwitchAction>(*merchant, spot, x, y, actionType, stationType, dance);
    flip->AddFirst(&flipSwitch);
    flip->AddSecond(&stationSwitch);
    // Reset per flip so FlipSwitch plays its effect again for this action.
    switched = false;
    effectShown = false;
    return flip;
}

MultiSwitchAction* MultiActionStationSwitch::CurrentFlip() const
{
    Merchant* merchant = GetCurrentMerchant();
    return merchant != nullptr ? dynamic_cast<MultiSwitchAction*>(merchant->GetCurrentAction()) : nullptr;
}

void MultiActionStationSwitch::FlipSwitch()
{
    MultiSwitchAction* flip = CurrentFlip();
    // Runs once per flip, and only while the merchant's current action is a MultiSwitchAction that
    // has collected something.
    if (effectShown || flip == nullptr || flip->Collected().empty())
        return;
    PlayNamedSound(L"service");
    switched = true;
    activeLook.Remove();
    Merchant* merchant = GetCurrentMerchant();
    // The look is "type_animation_level" from the station type, its first upgrade's animation and
    // the merchant's upgrade level name, e.g. "disco", "a" and "lvl2" give "disco_a_lvl2".
    const std::wstring look = FormatWideString(
        L"%s_%s_%s", def.type.c_str(), def.upgrades.empty() ? L"" : def.upgrades.front().animation.c_str(),
        merchant->UpgradeLevelName().c_str());
    // Set before the existence check, so a missing animation is not tried again during this flip.
    effectShown = true;
    if (!HasAnimation(look) || spots.empty())
    {
        flip->DropCallback(&flipSwitch); // nothing to wait for
        return;
    }
    // The effect is attached to this station so its completion reaches AnimationComplete, where
    // effectId tells it from other widgets.
    auto* effect = new AnimationWidget(look, static_cast<int>(spots.front()->x),
                                       static_cast<int>(spots.front()->y), true);
    effect->Attach(this);
    effect->zOrder = effectDepth;
    effectId = effect->id;
    if (parent != nullptr)
        parent->AddWidget(effect);
    else
        AddWidget(effect);
}

void MultiActionStationSwitch::AnimationComplete(int widgetId)
{
    if (widgetId != effectId)
        return Station::AnimationComplete(widgetId);
    effectId = -1;
    // The flip callback is dropped only if the merchant's current action is still a
    // MultiSwitchAction.
    if (MultiSwitchAction* flip = CurrentFlip())
        flip->DropCallback(&flipSwitch);
}

void MultiActionStationSwitch::StationSwitch()
{
    MultiSwitchAction* flip = CurrentFlip();
    // flipSwitch is dropped first, so a still running switch effect no longer holds the action.
    if (flip != nullptr)
        flip->DropCallback(&flipSwitch);
    const StationUpgradeDef* record = def.upgrades.empty() ? nullptr : &def.upgrades.front();
    PlayResort* level = GetCurrentPlayResort();
    if (record != nullptr && level != nullptr)
    {
        const int depth = GetIntegerConstant(L"service-effect-offset-depth");
        int sumX = 0, sumY = 0, count = 0;
        for (Station* station : level->FindStationsByType(stationType))
            for (const StationSpot* spot : station->spots)
            {
                // The mean is taken over every spot of every station of the type, waiting guest or
                // not.
                sumX += static_cast<int>(spot->LevelX());
                sumY += static_cast<int>(spot->LevelY());
                ++count;
                if (WaitsForDance(spot, actionType) && !record->spotAnimation.empty())
                    PlayEffect(record->spotAnimation, spot->LevelX(), spot->LevelY(), depth);
            }
        // The middle of the spots: their mean place (none without spots).
        if (!record->stationAnimation.empty() && count > 0)
            PlayEffect(record->stationAnimation, static_cast<float>(sumX / count),
                       static_cast<float>(sumY / count), 220);
        if (!record->playOnStationAnimation.empty() && overlay != nullptr)
            overlay->StartAnimation(record->playOnStationAnimation);
    }
    if (flip != nullptr)
        flip->DropCallback(&stationSwitch);
}

void MultiActionStationSwitch::Update()
{
    Station::Update();
    // FindTarget scans the stations again on each update, so the active look follows waiting
    // guests as they come and go.
    activeLook.Refresh(FindTarget() != nullptr, activeAnimation);
}
