/*
 * Drives the common behaviour of all people: a queue of actions, run front first on each UpdateF,
 * a figure widget whose script name is built from the person's name, facing and carried load, and
 * walking that keeps the z-order tied to the feet. Subclasses supply speed, upgrades and the carry
 * name. The queue markers on station spots are rebuilt after every change to the queue.
 * PlayLevelEnd sets `ended`, which freezes the figure and the queue from then on.
 */
#include "game/resort/people/Person.h"

#include "framework/core/StringHelpers.h"
#include "game/data/Profile.h"
#include "game/resort/actions/Action.h"
#include "game/resort/level/NamedSound.h"
#include "game/resort/level/PlayResort.h"
#include "game/resort/stations/StationSpot.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"

#include <algorithm>
#include <map>

Person::Person(const PersonDef& def)
    : DynamicWidget(static_cast<float>(def.x), static_cast<float>(def.y), nullptr, 1.0f), def(def),
      particleDelay(GetIntegerConstant(L"vessa_walk_particle_delay")),
      height(GetIntegerConstant(L"merchant-height")), imageOffsetX(GetIntegerConstant(L"image-x-offset")),
      imageOffsetY(GetIntegerConstant(L"image-y-offset")),
      imageOffsetWalkLeftX(GetIntegerConstant(L"image-x-offset-walk-left")),
      imageOffsetWalkUpX(GetIntegerConstant(L"image-x-offset-walk-up"))
{
    // The draw order follows the bottom edge (y plus the height), so people lower on screen draw
    // in front.
    zOrder = BottomZOrder();
    StopWalking();
}

Person::~Person() = default;

const PersonUpgradeDef* Person::Upgrade(const std::wstring& kind, int level) const
{
    const auto list = def.upgrades.find(kind);
    if (list == def.upgrades.end() || list->second.empty() || level < 1)
        return nullptr;
    // The level is clamped to the number of records: level 5 with 3 records uses record 2, and
    // level 0 uses none.
    return &list->second[static_cast<std::size_t>(std::min<std::size_t>(level, list->second.size()) - 1)];
}

int Person::BoughtLevel(int Profile::*field)
{
    const Profile* profile = GetCurrentProfile();
    // With no profile loaded, everything counts as not bought.
    return profile != nullptr ? profile->*field : 0;
}

int Person::BottomZOrder() const
{
    return static_cast<int>(static_cast<float>(height) + y);
}

Action* Person::GetCurrentAction()
{
    return actions.empty() ? nullptr : actions.front().get();
}

void Person::QueueAction(std::unique_ptr<Action> action, bool playSound)
{
    // A negative queue limit counts as 0, which drops every action. After the level ends, nothing
    // more is queued.
    if (action == nullptr || actions.size() >= static_cast<std::size_t>(std::max(def.queueLimit, 0)) || ended)
        return; // dropped: it never runs
    if (playSound)
        PlayNamedSound(L"checkmark_sound");
    // The spot is read before the move because `action` is empty afterwards.
    const StationSpot* spot = action->GetSpot();
    actions.push_back(std::move(action));
    RefreshQueueMarkers();
    if (PlayResort* level = GetCurrentPlayResort())
        level->OnActionQueued(spot);
}

void Person::DropActions()
{
    actions.clear();
    RefreshQueueMarkers();
}

void Person::ClearActions()
{
    if (actions.empty())
        return;
    // Only the front action has started, so only it is told to abandon before the queue is
    // dropped.
    actions.front()->Abandon();
    DropActions();
    StopWalking();
    OnQueueEmpty();
}

void Person::RefreshQueueMarkers()
{
    for (StationSpot* spot : queueMarkers)
        spot->HideQueueNumber();
    queueMarkers.clear();
    // Each spot gets the number of its first appearance in the queue and its count of actions.
    std::map<StationSpot*, std::pair<int, int>> counts;
    for (const std::unique_ptr<Action>& action : actions)
    {
        StationSpot* spot = action->GetSpot();
        if (spot == nullptr)
            continue;
        // For example, a queue at spots A, B, A shows A as number 1 with 2 actions and B as number
        // 2 with 1 action.
        auto [entry, added] = counts.try_emplace(spot, static_cast<int>(queueMarkers.size()) + 1, 0);
        if (added)
            queueMarkers.push_back(spot);
        ++entry->second.second;
    }
    for (StationSpot* spot : queueMarkers)
        spot->ShowQueueNumber(counts[spot].first, counts[spot].second);
}

void Person::UpdateF(float fraction)
{
    DynamicWidget::UpdateF(fraction);
    const bool movedBefore = movedThisFrame;
    movedThisFrame = false;
    const bool hadActions = !actions.empty();
    while (!actions.empty())
    {
        Action& front = *actions.front();
        // An action that belongs to another person is popped without being run.
        if (&front.GetPerson() == this)
        {
            front.Update(fraction);
            // The loop stops at the first action not done. Several finished actions can be cleared
            // in one frame.
            if (front.GetState() != Action::kDone)
                break;
        }
        actions.pop_front();
        RefreshQueueMarkers();
    }
    if (hadActions && actions.empty())
        OnQueueEmpty();
    // The idle figure is restored one frame after movement stops, so walking across several frames
    // does not flicker.
    if (movedBefore && !movedThisFrame)
        StopWalking();
}

void Person::RemovedFromManager(WidgetManager* m)
{
    DropActions();
    DynamicWidget::RemovedFromManager(m);
}

void Person::AnimationMessage(int widgetId, const std::wstring& message)
{
    if (figure != nullptr && widgetId == figure->id && message == L"finished")
        animationFinished = true;
}

void Person::Walk(float dx, float dy, int newFacing)
{
    movedThisFrame = true;
    Move(x + dx, y + dy);
    // The figure is rebuilt only when the facing changes, since rebuilding restarts its script.
    if (facing != newFacing)
    {
        facing = newFacing;
        RefreshFigure();
    }
    AfterStep();
}

void Person::WalkRight(float d)
{
    Walk(d, 0, kRight);
}

void Person::WalkLeft(float d)
{
    // `d` comes in already signed (a left step carries a negative velocity), so it is added as it
    // is. The same holds for WalkUp.
    Walk(d, 0, kLeft);
}

void Person::WalkDown(float d)
{
    Walk(0, d, kDown);
}

void Person::WalkUp(float d)
{
    Walk(0, d, kUp);
}

void Person::StopWalking()
{
    facing = kIdle;
    RefreshFigure();
}

std::wstring Person::DirectionWord() const
{
    switch (facing)
    {
    case kUp:
        return L"up";
    case kDown:
        return L"down";
    case kLeft:
        return L"left";
    case kRight:
        return L"right";
    default:
        return L"idle";
    }
}

void Person::ReplaceFigure(const std::wstring& name, int offsetX, int offsetY)
{
    if (figure != nullptr)
        figure->RemoveSelf();
    figure = new AnimationWidget(name, offsetX, offsetY, false);
    Attach(figure);
    AddWidget(figure);
}

void Person::RefreshFigure()
{
    // After the level end the figure keeps its level-end script.
    if (ended)
        return;
    const int offsetX = facing == kUp     ? imageOffsetWalkUpX
                        : facing == kLeft ? imageOffsetWalkLeftX
                                          : imageOffsetX;
    const std::wstring carry = GetCarryName();
    // For example, a person walking left with one item gets "<name>_move_left_carry_single", and
    // with empty hands "<name>_move_left".
    const std::wstring name =
        carry.empty()
            ? FormatWideString(L"%s_move_%s", def.name.c_str(), DirectionWord().c_str())
            : FormatWideString(L"%s_move_%s_%s", def.name.c_str(), DirectionWord().c_str(), carry.c_str());
    ReplaceFigure(name, offsetX, imageOffsetY);
    figure->SetVariableFloat(L"speed", GetSpeed());
}

void Person::AfterStep()
{
    MarkDirty();
    const int bottom = BottomZOrder();
    if (bottom != zOrder)
    {
        zOrder = bottom;
        if (PlayResort* level = GetCurrentPlayResort())
            level->SortWidgets();
    }
    const int speedLevel = GetSpeedLevel();
    // Once the speed upgrade is bought, a run particle is made every `particleDelay` steps. Level
    // 0 makes none.
    if (ended || speedLevel == 0 || ++particleCounter != particleDelay)
        return;
    particleCounter = 0;
    // Levels above 2 all use the "ultra" particle.
    const wchar_t* speedWord = speedLevel == 1 ? L"slow" : speedLevel == 2 ? L"fast" : L"ultra";
    auto* particle = new AnimationWidget(
        FormatWideString(L"%s_run_%s_%s", def.name.c_str(), speedWord, DirectionWord().c_str()),
        static_cast<int>(x), static_cast<int>(y), true);
    particle->zOrder = zOrder;
    if (Resort* resort = GetCurrentResort())
        resort->AddWidget(particle);
    else
        delete particle;
}

void Person::PlayLevelEnd(bool victory)
{
    ended = true;
    if (!actions.empty())
    {
        // The interrupted front action stays and finishes on its next update.
        actions.front()->Interrupt();
        // Every action after the front one is dropped without being told.
        actions.resize(1);
        RefreshQueueMarkers();
    }
    const std::wstring name =
        FormatWideString(L"level_end_%s_%s", def.name.c_str(), victory ? L"victory" : L"failure");
    // Without its script there is no "finished" to wait for.
    animationFinished = !HasAnimation(name);
    ReplaceFigure(name, imageOffsetX, imageOffsetY);
}
