/*
 * Keeps a row of heart widgets, each paired with its type, plus a list of placeholder widgets that
 * fill the rest of the `maxHearts` places. Hearts are added and removed only at the back, which is
 * the main heart, while placeholders are taken from or put at the front of their list so that they
 * stay right behind the hearts. OnHeartTimer counts the main heart down, and LoseHeart tells the
 * owner. GainHeart, AddHeart and the paint methods keep blue hearts grouped at the end.
 * UpdateWarning chooses the main heart's script from the row size, the countdown and the forced
 * flag.
 */
#include "game/resort/people/HeartMeter.h"

#include "game/data/DataCounts.h"
#include "game/resort/level/Resort.h"
#include "ui/script/AnimationWidget.h"
#include "ui/script/NamedTables.h"

#include <algorithm>

HeartMeter::HeartMeter(HeartMeterOwner& owner, int heartCount, int places, int ticks)
    : DynamicWidget(0, 0, nullptr, 1.0f), owner(owner),
      maxHearts(std::clamp(places, CountBounds::kHeartPlaces.minimum, CountBounds::kHeartPlaces.maximum)),
      ticksPerHeart(
          std::clamp(ticks, CountBounds::kTicksPerHeart.minimum, CountBounds::kTicksPerHeart.maximum)),
      warningLevel(GetIntegerConstant(L"heart-meter-warning"))
{
    mouseVisible = 0;
    // A negative count gives an empty row, and a count above the places is cut to `maxHearts`.
    const int start = std::clamp(heartCount, 0, maxHearts);
    for (int i = 0; i < start; ++i)
        AddHeart(kNormal);
    for (int i = start; i < maxHearts; ++i)
        AddPlaceholder(false);
    // Must follow the hearts: the countdown is taken from the type of the last heart, and it stays
    // -1 for an empty row.
    ResetCountdown();
}

HeartMeter::HeartMeter(HeartMeterOwner& owner, const HeartMeter& shown)
    : DynamicWidget(0, 0, nullptr, 1.0f), owner(owner), indestructible(shown.indestructible),
      maxHearts(shown.maxHearts), ticksPerHeart(shown.ticksPerHeart), warningLevel(shown.warningLevel)
{
    mouseVisible = 0;
    for (const auto& heart : shown.hearts)
        hearts.emplace_back(MakeHeartWidget(HeartCount(), heart.second - 1, 0, maxHearts), heart.second);
    for (int i = HeartCount(); i < maxHearts; ++i)
        AddPlaceholder(false);
    // The countdown is copied after the row is built because the copy keeps the guest's remaining
    // time rather than restarting it.
    countdown = shown.countdown;
    if (!indestructible)
        UpdateWarning();
}

int HeartMeter::BlueCount() const
{
    return static_cast<int>(
        std::count_if(hearts.begin(), hearts.end(), [](const auto& h) { return h.second == kBlue; }));
}

AnimationWidget* HeartMeter::MakeHeartWidget(int index, int typeVariable, int full, int z)
{
    auto* widget = new AnimationWidget(L"customer_heart", 0, 0, false);
    widget->SetVariableInt(L"index", index);
    widget->SetVariableInt(L"type", typeVariable);
    widget->SetVariableInt(L"full", full);
    widget->zOrder = z;
    Attach(widget);
    AddWidget(widget);
    return widget;
}

void HeartMeter::Repaint(std::pair<AnimationWidget*, int>& heart, int type)
{
    heart.second = type;
    // The script's "type" variable counts from 0, so kNormal is shown as 0 and kBlue as 1.
    heart.first->SetVariableInt(L"type", type - 1);
    heart.first->RestartAnimation(L"customer_heart");
    // The main heart keeps its look.
    if (!indestructible)
        UpdateWarning();
}

bool HeartMeter::PaintFirstBlueNormal()
{
    const auto blue =
        std::find_if(hearts.begin(), hearts.end(), [](const auto& h) { return h.second == kBlue; });
    if (blue == hearts.end())
        return false;
    Repaint(*blue, kNormal);
    return true;
}

bool HeartMeter::PaintLastNormalBlue()
{
    const auto normal =
        std::find_if(hearts.rbegin(), hearts.rend(), [](const auto& h) { return h.second == kNormal; });
    if (normal == hearts.rend())
        return false;
    Repaint(*normal, kBlue);
    return true;
}

void HeartMeter::AddHeart(int type)
{
    // Blue hearts stay at the end of the row: a normal heart added behind one takes its place.
    if (!hearts.empty() && hearts.back().second == kBlue && type == kNormal)
    {
        // For example, N N B plus a normal heart becomes N N N B: the first blue turns normal and
        // the new heart is added blue, so the number of blues and their place at the end are both
        // kept.
        PaintFirstBlueNormal();
        type = kBlue;
    }
    refreshPending = false;
    hearts.emplace_back(MakeHeartWidget(HeartCount(), type - 1, 0, maxHearts), type);
    // Each new heart uses up the front placeholder, so hearts plus placeholders stay at
    // `maxHearts`.
    if (!emptySlots.empty())
    {
        emptySlots.front()->RemoveSelf();
        emptySlots.pop_front();
    }
}

void HeartMeter::AddPlaceholder(bool atFront)
{
    const int placeholders = PlaceholderCount();
    // A front placeholder sits right after the hearts (the place just freed), and a back one goes
    // after the existing placeholders. The z-order drops by one per placeholder, so later places
    // draw below earlier ones.
    AnimationWidget* slot =
        atFront ? MakeHeartWidget(HeartCount(), 0, 2, maxHearts - 1)
                : MakeHeartWidget(HeartCount() + placeholders, 0, 2, maxHearts - placeholders - 1);
    if (atFront)
        emptySlots.push_front(slot);
    else
        emptySlots.push_back(slot);
}

void HeartMeter::ResetCountdown()
{
    if (!hearts.empty())
        countdown = ticksPerHeart * hearts.back().second;
    if (!indestructible)
        UpdateWarning();
}

bool HeartMeter::HurriedByRow() const
{
    return hearts.size() < 2 || fastLook;
}

bool HeartMeter::IsWarning() const
{
    return HurriedByRow();
}

void HeartMeter::ShowLook(const std::wstring& script)
{
    if (hearts.empty())
        return;
    AnimationWidget* main = hearts.back().first;
    main->SetVariableInt(L"done", 1);
    main->StartAnimation(script);
}

void HeartMeter::UpdateWarning()
{
    // Any one of these is enough: fewer than two hearts, the fast look, a countdown below the
    // constant "heart-meter-warning", or a forced warning.
    const bool hurried = HurriedByRow() || countdown < warningLevel || forceWarning;
    ShowLook(hurried ? L"customer_fast_main_heart" : L"customer_main_heart");
}

void HeartMeter::StoppedLook()
{
    stopped = true;
    ShowLook(L"customer_stopped_heart");
}

void HeartMeter::Restart()
{
    stopped = false;
    UpdateWarning();
}

void HeartMeter::SetForceWarning(bool on)
{
    if (forceWarning == on)
        return;
    forceWarning = on;
    UpdateWarning();
}

bool HeartMeter::OnHeartTimer()
{
    const bool before = HurriedByRow() || countdown < warningLevel || forceWarning;
    const Resort* resort = GetCurrentResort();
    // With no current resort the meter always counts. Otherwise it counts only while the resort's
    // "heart-timer" runs.
    const bool running = resort == nullptr || resort->IsRunning(L"heart-timer");
    // The predecrement loses the heart on the step that takes the count from 1 to 0.
    if (!indestructible && !hearts.empty() && running && --countdown < 1)
    {
        LoseHeart(false);
        return true;
    }
    if (!refreshPending)
    {
        const bool now = HurriedByRow() || countdown < warningLevel;
        // The look is redrawn only when the row-or-countdown condition changes, so the main
        // heart's script is not restarted on every step.
        if (now == before)
            return false;
    }
    refreshPending = false;
    UpdateWarning();
    return false;
}

void HeartMeter::LoseHeart(bool upset)
{
    if (indestructible || hearts.empty())
        return;
    // The lost heart animates out and then leaves the tree.
    AnimationWidget* lost = hearts.back().first;
    // The heart is popped before AddPlaceholder so the new front placeholder gets the index of the
    // freed place.
    hearts.pop_back();
    lost->removeWhenScriptDone = true;
    // A hurried main heart blinks without end: the lost heart stops blinking, so that its script
    // (which waits for its effects) ends and takes it away.
    lost->Flash(0, 0, 0);
    if (!lost->StartAnimation(L"customer_lose_heart"))
        lost->RemoveSelf();
    // The freed place is filled at once, keeping all `maxHearts` places shown.
    AddPlaceholder(true);
    if (hearts.empty())
        owner.OnNoHeartsLeft();
    else
        owner.OnHeartLost(upset);
    // The countdown restarts for the new main heart's type. On an empty row it keeps its value.
    ResetCountdown();
}

void HeartMeter::GainHeart(int type)
{
    if (indestructible)
        return;
    // With 5 places and 5 hearts, one more heart turns the row into 5 indestructible hearts. Each
    // records its old type in "old-type" so its script can show the change.
    if (HeartCount() >= maxHearts)
    {
        indestructible = true;
        std::vector<int> oldTypes;
        for (const auto& [widget, oldType] : hearts)
        {
            oldTypes.push_back(oldType);
            widget->RemoveSelf();
        }
        hearts.clear();
        for (int i = 0; i < maxHearts; ++i)
        {
            AddHeart(kIndestructible);
            AnimationWidget* heart = hearts.back().first;
            heart->SetVariableInt(L"old-type", oldTypes[i] - 1);
            heart->SetVariableInt(L"full", 0);
            heart->StartAnimation(L"customer_indestructible_heart");
        }
        // The row is full here, so any placeholders are no longer needed.
        for (AnimationWidget* slot : emptySlots)
            slot->RemoveSelf();
        emptySlots.clear();
    }
    else
    {
        if (!hearts.empty())
        {
            // The main heart is made again behind the new one, so its script starts over.
            const int oldType = hearts.back().second;
            // The old main heart is replaced by a placeholder and then added again, so it uses up
            // that placeholder. The new heart uses the next one.
            hearts.back().first->RemoveSelf();
            hearts.pop_back();
            AddPlaceholder(true);
            AddHeart(oldType);
        }
        AddHeart(type);
        UpdateWarning();
    }
    ResetCountdown();
}

void HeartMeter::FillHearts()
{
    // The loop stops below the full row, so filling never makes the row indestructible.
    while (!indestructible && HeartCount() < maxHearts)
        GainHeart(kNormal);
}
