/*
 * Runs the slot machine. The definition script's "column" and "item" words build the reels, and
 * ScriptEnded puts them on screen, where each starts spinning. A click stops a spinning reel,
 * which reports back through JudgeColumn or ApplyPowerup. Update then counts down restartCountdown
 * to spin every reel again, or finalCountdown to complete the won game. columns holds the reels in
 * order of creation, which is also their index.
 */
#include "game/screens/SlotsMinigame.h"

#include "framework/core/StringHelpers.h"
#include "game/screens/MinigameItemLook.h"
#include "ui/script/NamedTables.h"
#include "ui/script/ScriptAudio.h"

namespace
{
void PlaySound(const std::wstring& name)
{
    GetScriptAudio().PlaySample(FindNamedSoundId(name), 0);
}
} // namespace

SlotsMinigame::SlotsMinigame(const MinigameDef& definition, MinigameOwner& owner)
    : Minigame(definition, owner), layout(SlotsLayout::FromConstants())
{
    mouseVisible = 1;
}

SlotsMinigame::~SlotsMinigame()
{
    // Reels not yet shown were never in the tree, which frees the others.
    if (!mColumnsShown)
        for (SlotsColumn* column : columns)
            delete column;
}

Animator::Outcome SlotsMinigame::HandleCustomCommand(const ConditionalElement& command)
{
    if (command.word == L"column")
    {
        // The reel's index is the count so far, so the first reel is 0 and stands at layout.x.
        columns.push_back(
            new SlotsColumn(static_cast<int>(columns.size()), GetAttributeFloat(L"speed"), *this));
        return Outcome::Next;
    }
    if (command.word == L"item")
    {
        // An item before any reel has no reel to go on.
        if (!columns.empty())
            columns.back()->AddItem(GetAttribute(L"name"), GetAttributeInt(L"effect"));
        return Outcome::Next;
    }
    return Minigame::HandleCustomCommand(command);
}

void SlotsMinigame::ScriptEnded()
{
    Minigame::ScriptEnded();
    mColumnsShown = true;
    for (SlotsColumn* column : columns)
        AddWidget(column);
}

// Every point counts as inside, so a click anywhere reaches MouseDownClickCount.
bool SlotsMinigame::IsPointVisible(float, float)
{
    return true;
}

void SlotsMinigame::MouseDownClickCount(int mx, int my, int clickCount)
{
    Minigame::MouseDownClickCount(mx, my, clickCount);
    if (!IsPlaying())
        return;
    for (SlotsColumn* column : columns)
        if (column->state == SlotsColumn::kSpinning)
        {
            column->Stop();
            return;
        }
}

void SlotsMinigame::SetBusy(bool busy)
{
    // Set from ApplyPowerup until PowerupDone, while a power-up's animation plays.
    if (busy)
        removeFlags |= WIDGETFLAGS_MOUSE;
    else
        removeFlags &= ~static_cast<uint32_t>(WIDGETFLAGS_MOUSE);
}

void SlotsMinigame::ApplyPowerup(SlotsItem& item)
{
    AddTime(item.effect);
    SetBusy(true);
    PlayItemScript(item, L"powerup_slots_item");
}

void SlotsMinigame::PowerupDone(SlotsItem& item)
{
    SetBusy(false);
    // A zero or positive effect restarts only this reel. A negative one sets the countdown to 1,
    // so the next Update restarts every reel.
    if (item.effect >= 0)
        item.column->StartSpinning();
    else
        restartCountdown = 1;
}

void SlotsMinigame::JudgeColumn(SlotsColumn& judged)
{
    const SlotsItem* payLine = judged.PayLineItem();
    const std::wstring name = payLine ? payLine->itemName : std::wstring();
    bool allStopped = true, same = true;
    // Reels that are spinning, stopping or standing on a power-up only clear allStopped; each
    // standing reel needs an item named like the judged one. With no item on the judged pay line,
    // the judged reel itself makes same false.
    for (SlotsColumn* column : columns)
    {
        if (column->state != SlotsColumn::kStopped)
        {
            allStopped = false;
            continue;
        }
        const SlotsItem* item = column->PayLineItem();
        same = same && item != nullptr && item->itemName == name;
    }
    // The sound is per reel: the reel with index 2 plays "correct3".
    PlaySound(same ? FormatWideString(L"correct%d", judged.index + 1) : std::wstring(L"incorrect"));
    if (!allStopped)
        return;
    const bool caught = ItemCaught(same ? name : std::wstring());
    for (SlotsColumn* column : columns)
        if (SlotsItem* item = column->PayLineItem())
            PlayItemScript(*item, caught ? L"matched_slots_item" : L"nomatch_slots_item");
    // A delay of 0 or less still waits one Update before the reels restart.
    restartCountdown = GetIntegerConstant(caught ? L"slots-match-delay" : L"slots-nomatch-delay");
    if (restartCountdown <= 0)
        restartCountdown = 1;
}

void SlotsMinigame::AllGoalsMet()
{
    // Won: the reels' last match shows for a while before "Well done!".
    MarkWon();
    finalCountdown = GetIntegerConstant(L"slots-final-timer");
    if (finalCountdown <= 0)
        Complete();
}

void SlotsMinigame::Update()
{
    Minigame::Update();
    // While finalCountdown runs, restartCountdown is held, so the reels stay still until Complete.
    if (finalCountdown > 0)
    {
        if (--finalCountdown == 0)
            Complete();
    }
    else if (restartCountdown > 0)
    {
        if (--restartCountdown == 0)
            for (SlotsColumn* column : columns)
                column->StartSpinning();
    }
}
