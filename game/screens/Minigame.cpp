/*
 * Runs the shared life of a minigame as a state machine that Update advances: tutorial check,
 * optional tutorial overlay, intro overlay, play with a countdown, then the end. Overlay scripts
 * drive the moves between states through AnimationComplete and the "start-playing" message, while
 * "finished", "failed" and "restart" hand the result to the owner through Report. Every change to
 * the clock from bonuses, bombs and penalties goes through ChangeRemaining. A file-scope pointer
 * records which game's clock is published as a named integer.
 */
#include "game/screens/Minigame.h"

#include "framework/core/StringHelpers.h"
#include "game/data/MinigameData.h"
#include "game/data/Profile.h"
#include "game/screens/MinigameOwner.h"
#include "ui/script/NamedTables.h"
#include "ui/script/OverlayAnimation.h"
#include "ui/widgets/WidgetHost.h"

namespace
{
// The game whose clock is published under Minigame::kTimerName (the newest one that asked).
Minigame* gPublishedTimer = nullptr;

void ShowHandCursor()
{
    // The cursor is set only when it differs, so calling this on every update does not reset it
    // needlessly.
    if (WidgetHost* host = GetWidgetHost(); host != nullptr && host->GetCursor() != CURSOR_HAND)
        host->SetCursor(CURSOR_HAND);
}
} // namespace

Minigame::Minigame(const MinigameDef& definition, MinigameOwner& owner)
    : AnimationWidget(L"", 0, 0, false), owner(&owner)
{
    mDefinition.name = definition.name;
    mDefinition.commands = definition.commands;
    type = DefinitionAttribute(L"type");
    tutorialName = type + L"_tutorial";
    // Integer division by 100: a "time" of 6000 gives 60, and so does 6099.
    totalTime = WideToInt(DefinitionAttribute(L"time")) / 100;
    remainingTime = totalTime;

    // The game covers the window, so that a click anywhere can reach it.
    if (WidgetHost* host = GetWidgetHost(); host != nullptr && host->GetWidth() > 0)
        Resize(0, 0, host->GetWidth(), host->GetHeight());
    else
        Resize(0, 0, 1024, 768);

    // At zOrder -1 the background draws beneath the cards and overlays, and with mouseVisible 0 it
    // lets clicks pass to them.
    auto* background = new AnimationWidget(type + L"_background", 0, 0, false);
    background->zOrder = -1;
    background->mouseVisible = 0;
    AddWidget(background);

    // mDefinition must be filled before this call, since the script plays from it for the game's
    // whole life.
    StartScript(mDefinition);
    ShowHandCursor();
}

Minigame::~Minigame()
{
    // Only the game that published last withdraws the name, so destroying an older game leaves a
    // newer game's clock readable.
    if (gPublishedTimer == this)
    {
        gPublishedTimer = nullptr;
        NamedIntegers().Erase(kTimerName);
    }
}

std::wstring Minigame::PublishTimer()
{
    gPublishedTimer = this;
    // The lambda reads the pointer on each lookup, so it follows the game that published last and
    // yields 0 once none is left.
    NamedIntegers().Set(kTimerName, [] { return gPublishedTimer ? gPublishedTimer->remainingTime : 0; });
    return kTimerName;
}

std::wstring Minigame::DefinitionAttribute(const wchar_t* key) const
{
    // With no commands there is no "minigame" record to read, so every attribute comes back empty.
    if (mDefinition.commands.empty())
        return {};
    const auto& attributes = mDefinition.commands.front().attributes;
    auto it = attributes.find(key);
    return it == attributes.end() ? std::wstring() : it->second;
}

int Minigame::TypeConstant(const wchar_t* suffix) const
{
    return GetIntegerConstant(type + suffix);
}

int Minigame::TimeChange(int count) const
{
    // A count of 1 or more uses the bonus constant and anything lower uses the bomb constant; with
    // "catch-timer-bonus" at 5, a count of 2 gives 10, and a count of 0 always gives 0.
    return count * TypeConstant(count >= 1 ? L"-timer-bonus" : L"-timer-bomb");
}

void Minigame::ChangeRemaining(int change)
{
    remainingTime += change;
    // If 3 seconds remain and the change is -5, the clock is held at 1 rather than -2.
    if (remainingTime < 1)
    {
        remainingTime = 1;
        tickCounter = 1;
    }
}

void Minigame::AddTime(int count)
{
    // During the tutorial, the intro or after the end, power-ups leave the clock untouched.
    if (state != kPlaying)
        return;
    ChangeRemaining(TimeChange(count));
}

bool Minigame::ItemCaught(const std::wstring& name)
{
    if (state != kPlaying)
        return false;
    const bool counted = owner->CompleteGoal(name);
    // Only a catch that meets no open goal costs the penalty.
    if (!counted)
        ChangeRemaining(-TypeConstant(L"-timer-penalty"));
    return counted;
}

void Minigame::Complete()
{
    // A second Complete, or one that comes after the clock has run out, shows no further overlay.
    if (state != kPlaying)
        return;
    state = kEnded;
    ShowOverlay(L"minigame_complete");
}

void Minigame::AllGoalsMet()
{
    // The base ends the game at once; a subclass can override this to keep playing.
    Complete();
}

OverlayAnimation* Minigame::ShowOverlay(const std::wstring& script)
{
    auto* overlay = new OverlayAnimation(script);
    Attach(overlay);
    AddWidget(overlay);
    return overlay;
}

void Minigame::Update()
{
    AnimationWidget::Update();
    switch (state)
    {
    case kCheckTutorial:
    {
        // A tutorial the player has seen, or one the content does not have, is skipped.
        const Profile* profile = GetCurrentProfile();
        const bool seen = profile != nullptr && profile->tutorials.count(tutorialName) != 0;
        if (seen || !HasAnimation(tutorialName))
            state = kStartIntro;
        else
        {
            // The pointer is kept so that AnimationComplete can tell when the tutorial is done.
            tutorialOverlay = ShowOverlay(tutorialName);
            state = kTutorialShowing;
        }
        break;
    }
    case kStartIntro:
        ShowOverlay(L"minigame_intro");
        state = kIntroRunning;
        break;
    case kPlaying:
        // Once the game is won the clock freezes, so its last flourish cannot run out the time.
        if (mWon)
            break;
        // tickCounter starts at 99, so the first second lasts 100 updates; after it is reset to
        // 100, each later second lasts 101 updates.
        if (--tickCounter < 0)
        {
            --remainingTime;
            tickCounter = 100;
            if (remainingTime < 1)
            {
                // kEnded stops further ticks and makes any later Complete do nothing.
                state = kEnded;
                ShowOverlay(L"minigame_failed");
            }
        }
        break;
    default:
        break;
    }
    ShowHandCursor();
}

Animator::Outcome Minigame::HandleCustomCommand(const ConditionalElement& command)
{
    // Any other word is returned as Unhandled; "goal" adds a goal item whose count defaults to 1.
    if (command.word != L"goal")
        return Outcome::Unhandled;
    owner->AddGoalItem(GetAttribute(L"item"), GetAttributeIntOr(L"count", 1));
    return Outcome::Next;
}

void Minigame::AnimationComplete(int widgetId)
{
    AnimationWidget::AnimationComplete(widgetId);
    // Only the end of the tutorial overlay moves the game on; other overlays that finish leave the
    // state as it is.
    if (tutorialOverlay != nullptr && widgetId == tutorialOverlay->id)
    {
        tutorialOverlay = nullptr;
        state = kStartIntro;
    }
}

void Minigame::AnimationMessage(int widgetId, const std::wstring& message)
{
    AnimationWidget::AnimationMessage(widgetId, message);
    if (message == L"start-playing")
    {
        // A late or repeated "start-playing" cannot revive a game that has ended.
        if (state == kIntroRunning)
            state = kPlaying;
    }
    else if (message == L"finished")
        Report(true, true);
    else if (message == L"failed")
        Report(true, false);
    else if (message == L"restart")
        Report(false, false);
}

void Minigame::Report(bool finished, bool won)
{
    // Whichever of "finished", "failed" or "restart" comes first decides the result.
    if (mReported)
        return;
    mReported = true;
    if (finished)
        owner->Finish(won);
    else
        owner->Replay();
}
