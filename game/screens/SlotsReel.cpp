/*
 * Moves reel items down a clipped window and stops them on cell boundaries. SlotsColumn builds its
 * items one cell apart, hands them wrapDistance and bottomLimit once shown, and tracks the reel's
 * state. SlotsItem drives its y with a SineLinear curve, wraps it, and after BeginStopping halts
 * on its target in UpdateF. Each halted item calls ItemStopped; when all have, Stopped hands the
 * pay line item to the game as a power-up or for judging.
 */
#include "game/screens/SlotsReel.h"

#include "game/screens/MinigameItemLook.h"
#include "game/screens/SlotsMinigame.h"
#include "graphics/Image.h"
#include "ui/script/NamedTables.h"

#include <cmath>

float SineLinear::Value(float t) const
{
    if (t < 1.0f)
        return mSine.Value(t);
    // Past 1 the slope stays π/2, InSine's slope at 1, and the value goes on from 1: t = 3 gives 1
    // + 2 × 1.5708 ≈ 4.14.
    return 1.0f + (t - 1.0f) * 3.14159f * 0.5f;
}

SlotsLayout SlotsLayout::FromConstants()
{
    SlotsLayout layout;
    layout.x = GetIntegerConstant(L"slots-x");
    layout.y = GetIntegerConstant(L"slots-y");
    layout.dx = GetIntegerConstant(L"slots-dx");
    layout.dy = GetIntegerConstant(L"slots-dy");
    layout.stopDy = GetIntegerConstant(L"slots-stop-dy");
    return layout;
}

// --- SlotsItem ---

SlotsItem::SlotsItem(const std::wstring& name, int effect, int index, float speed, SlotsColumn& column,
                     SlotsMinigame& minigame)
    : AnimationWidget(L"slots_item", 0, 0, false), itemName(name), effect(effect), index(index), speed(speed),
      column(&column), minigame(&minigame)
{
    SetUpMinigameItem(*this, name, effect, minigame);
    mouseVisible = 0; // the clicks are the machine's
    SetVariableInt(L"index", index);
    // Items start stacked one cell apart: with dy 80, item 2 stands at y 160.
    MoveTo(0, static_cast<float>(index * minigame.layout.dy), kKeep, 0, 0, 0, false, 0);
}

void SlotsItem::StartSpinning()
{
    stopping = false;
    if (!pointCurves.empty())
        return;
    bool marksTransform = false;
    float* field = GetPropertyField(L"y", &marksTransform);
    auto motion =
        std::make_unique<PointCurveRecord>(this, std::make_unique<SineLinear>(), 0.0f, 0.01f, marksTransform);
    motion->AddPoint(field, speed);
    AddPointCurve(std::move(motion));
}

void SlotsItem::BeginStopping()
{
    const int dy = minigame->layout.dy;
    if (dy <= 0)
    {
        // Without a cell height there is no boundary to run to: the item stops where it is.
        StopAt(y);
        return;
    }
    stopping = true;
    // Example: dy 80, stopDy 10 and y 130 give floor(1.625) = 1 and a target of 170. A target at
    // or past bottomLimit is moved up by wrapDistance, to where the item will be after wrapping.
    stopTarget = (std::floor(y / static_cast<float>(dy)) + 1.0f) * static_cast<float>(dy) +
                 static_cast<float>(minigame->layout.stopDy);
    if (stopTarget >= bottomLimit)
        stopTarget -= wrapDistance;
}

void SlotsItem::UpdateF(float fraction)
{
    const float previous = y;
    AnimationWidget::UpdateF(fraction);
    bool wrapped = false;
    // An item at or past the bottom jumps up by wrapDistance, the height of the whole reel, so the
    // items keep circling; wrapDistance is 0 until the reel is shown.
    if (wrapDistance > 0 && y >= bottomLimit)
    {
        y -= wrapDistance;
        transformDirty = true;
        wrapped = true;
    }
    if (!stopping)
        return;
    // A target at or above the item's last y is reached only after wrapping. For example, with
    // target 10, an item at 190 runs on until it wraps, then stops on the frame in which it passes
    // 10.
    if (stopTarget <= previous && !wrapped)
        return;
    if (stopTarget <= y)
        StopAt(stopTarget);
}

void SlotsItem::StopAt(float target)
{
    StopEffects();
    y = target;
    transformDirty = true;
    MarkDirty();
    stopping = false;
    column->ItemStopped();
}

Animator::Outcome SlotsItem::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word != L"resume")
        return AnimationWidget::HandleCustomCommand(command);
    minigame->PowerupDone(*this);
    return Outcome::Next;
}

// --- SlotsColumn ---

SlotsColumn::SlotsColumn(int index, float speed, SlotsMinigame& minigame)
    : DynamicWidget(0, 0, nullptr, 1.0f), minigame(&minigame), speed(speed), index(index)
{
    const SlotsLayout& layout = minigame.layout;
    MoveTo(static_cast<float>(layout.x + index * layout.dx), static_cast<float>(layout.y), kKeep, 0, 0, 0,
           false, 0);
    SetScale(1.0f, 1.0f);
    Image* top = FindNamedImage(L"minigame_3_top");
    const int topWidth = top ? top->mWidth : 0, topHeight = top ? top->mHeight : 0;
    auto* frame = new DynamicWidget(0, 0, top, 1.0f);
    frame->zOrder = 0x40000000;
    AddWidget(frame);
    Resize(x, y, topWidth, topHeight);
    // The clip leaves off the frame's top 2 and bottom 4 rows; relClip[3] also becomes the items'
    // bottomLimit.
    relClip[0] = 0.0f;
    relClip[1] = 2.0f;
    relClip[2] = static_cast<float>(topWidth);
    relClip[3] = static_cast<float>(topHeight - 4);
    SetRecursiveClipping(true);
}

void SlotsColumn::AddItem(const std::wstring& name, int effect)
{
    auto* item = new SlotsItem(name, effect, static_cast<int>(items.size()), speed, *this, *minigame);
    items.push_back(item);
    AddWidget(item);
}

void SlotsColumn::AddedToManager(WidgetManager* m)
{
    DynamicWidget::AddedToManager(m);
    // Example: dy 80 and 4 items wrap each item by 320.
    const float wrap = static_cast<float>(minigame->layout.dy) * static_cast<float>(items.size());
    for (SlotsItem* item : items)
    {
        item->wrapDistance = wrap;
        item->bottomLimit = relClip[3];
    }
    StartSpinning();
}

void SlotsColumn::StartSpinning()
{
    if (state == kSpinning)
        return;
    state = kSpinning;
    for (SlotsItem* item : items)
        item->StartSpinning();
}

void SlotsColumn::Stop()
{
    state = kStopping;
    // state is set first because, with dy ≤ 0, an item stops at once inside BeginStopping, and
    // that stop must already count.
    stoppedItems = 0;
    // A reel without items has nothing to wait for.
    if (items.empty())
    {
        Stopped();
        return;
    }
    for (SlotsItem* item : items)
        item->BeginStopping();
}

void SlotsColumn::ItemStopped()
{
    if (state != kStopping)
        return;
    if (++stoppedItems >= static_cast<int>(items.size()))
        Stopped();
}

SlotsItem* SlotsColumn::PayLineItem() const
{
    // The item nearest to the pay line, when it stands within half a cell of it.
    const float payLine = minigame->layout.PayLine();
    // Example: dy 80 and stopDy 10 put the pay line at 90 with tolerance 40, so an item at 90
    // counts and one at 170 does not; with dy 0 no item can.
    const float tolerance = static_cast<float>(minigame->layout.dy) * 0.5f;
    SlotsItem* best = nullptr;
    float bestDistance = 0;
    for (SlotsItem* item : items)
    {
        const float distance = std::fabs(item->y - payLine);
        if (distance < tolerance && (best == nullptr || distance < bestDistance))
        {
            best = item;
            bestDistance = distance;
        }
    }
    return best;
}

void SlotsColumn::Stopped()
{
    state = kStopped;
    SlotsItem* payLine = PayLineItem();
    // Any nonzero effect is a power-up; kStoppedOnPowerup keeps this reel out of the standing
    // reels that JudgeColumn compares.
    if (payLine != nullptr && payLine->effect != 0)
    {
        state = kStoppedOnPowerup;
        minigame->ApplyPowerup(*payLine);
    }
    else
        minigame->JudgeColumn(*this);
}
