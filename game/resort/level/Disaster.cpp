/*
 * Runs a disaster's script and ties it to the level: construction makes it the level's current
 * disaster and announces the start, removal from the widget manager announces the end, and the
 * destructor only clears the level's pointer. Script commands reach guests through the level's
 * AffectRandomCustomers, and a "monster" command names the widget whose button events the disaster
 * takes, turning clicks on it into the click animation and the level's click notice.
 */
#include "game/resort/level/Disaster.h"

#include "game/resort/level/PlayResort.h"
#include "ui/widgets/WidgetManager.h"

Disaster::Disaster(const SpawnEntry& entry, bool inert)
    : AnimationWidget(entry.disasterName, 0, 0, true), inert(inert)
{
    for (const auto& [name, value] : entry.disasterAttributes)
        SetVariable(name, value);
    if (PlayResort* level = GetCurrentPlayResort())
    {
        level->SetCurrentDisaster(this);
        level->OnDisasterStarted();
    }
}

Disaster::~Disaster()
{
    // This clears the pointer without calling OnDisasterEnded; only removal from the manager
    // reports the end.
    if (PlayResort* level = GetCurrentPlayResort())
        level->ClearCurrentDisaster(this);
}

void Disaster::RemovedFromManager(WidgetManager* m)
{
    // The disaster is over once it leaves the level.
    if (PlayResort* level = GetCurrentPlayResort(); level != nullptr && level->GetCurrentDisaster() == this)
    {
        // The check on the current disaster lets only the first removal report the end, and lets
        // none report it once another disaster has taken over.
        level->ClearCurrentDisaster(this);
        level->OnDisasterEnded();
    }
    AnimationWidget::RemovedFromManager(m);
}

Animator::Outcome Disaster::HandleCustomCommand(const ConditionalElement& command)
{
    PlayResort* level = GetCurrentPlayResort();
    const std::wstring& word = command.word;
    // These four commands read "customers" as the count of random guests to affect; with no level
    // they do nothing and the script goes on to its next command.
    if (word == L"paralyze" || word == L"scare" || word == L"kill" || word == L"blackout")
    {
        if (level == nullptr)
            return Outcome::Next;
        if (word == L"paralyze")
        {
            // Paralysis passes 0 as its time and an empty activity unless the script names one.
            level->AffectRandomCustomers(GetAttributeInt(L"customers"), PlayResort::kParalyze,
                                         GetAttributeOr(L"activity", L""), 0);
            level->OnCustomersParalyzed();
        }
        else if (word == L"scare")
        {
            level->AffectRandomCustomers(GetAttributeInt(L"customers"), PlayResort::kScare,
                                         GetAttributeOr(L"activity", L"scared"),
                                         GetAttributeIntOr(L"scared-time", -1));
            level->OnCustomersScared();
        }
        else if (word == L"kill")
        {
            level->AffectRandomCustomers(GetAttributeInt(L"customers"), PlayResort::kKill,
                                         GetAttributeOr(L"activity", L"kill"),
                                         GetAttributeIntOr(L"intimidation-time", 200));
            level->OnCustomersKilled();
        }
        else
        {
            // A blackout scares guests as "scare" does, but takes its time from
            // "intimidation-time" (default 200) before triggering the level's blackout switch.
            level->AffectRandomCustomers(GetAttributeInt(L"customers"), PlayResort::kScare,
                                         GetAttributeOr(L"activity", L"scared"),
                                         GetAttributeIntOr(L"intimidation-time", 200));
            level->TriggerBlackoutSwitch();
            level->OnBlackout();
        }
        return Outcome::Next;
    }
    if (word == L"monster")
    {
        // A monster named by an unknown id is no monster: nothing to click.
        monster = dynamic_cast<DynamicWidget*>(GetWidgetAttribute(L"id"));
        // The disaster becomes the monster's button listener, so presses and mouse enters and
        // leaves on it come to the methods below.
        if (monster != nullptr)
        {
            monster->buttonListener = this;
            monster->mouseVisible = 1;
        }
        clickAnimation = GetAttributeOr(L"animation", L"");
        // "tutorial" starts at 0 when the level has a disaster click pending and at 1 otherwise;
        // SetTutorial and ReleaseTutorial change it later.
        SetVariableInt(L"tutorial", level != nullptr && level->IsDisasterClickPending() ? 0 : 1);
        return Outcome::Unhandled;
    }
    if (word == L"unmonster")
    {
        monster = nullptr;
        return Outcome::Unhandled;
    }
    return Outcome::Unhandled;
}

void Disaster::WidgetForgotten(ScriptWidget* widget)
{
    // Clearing the pointer here keeps later clicks and hit tests away from a forgotten widget.
    if (monster != nullptr && dynamic_cast<DynamicWidget*>(widget) == monster)
        monster = nullptr;
    AnimationWidget::WidgetForgotten(widget);
}

bool Disaster::IsOnMonster(float screenX, float screenY)
{
    if (monster == nullptr)
        return false;
    FPoint local;
    // The screen point is turned into the monster's own coordinates, and it counts as a hit only
    // where the monster is visible at that point.
    monster->GetRelPos(&local, screenX, screenY);
    return monster->IsPointVisible(local.x, local.y);
}

void Disaster::ClickDisaster(float screenX, float screenY)
{
    if (monster == nullptr)
        return;
    FPoint local;
    monster->GetRelPos(&local, screenX, screenY);
    SetVariableFloat(L"click-x", local.x);
    SetVariableFloat(L"click-y", local.y);
    if (!clickAnimation.empty())
        StartAnimation(clickAnimation);
    if (PlayResort* level = GetCurrentPlayResort())
    {
        level->OnDisasterClicked();
        level->SetCursor(PlayResort::kCursorPressed);
    }
}

void Disaster::ButtonPress(int id, int clickCount)
{
    // The call is skipped for other buttons, a click count of 0 or less, an inert disaster, a
    // disabled click, or no manager to read the mouse from.
    if (monster == nullptr || id != monster->id || clickCount <= 0 || inert || clickDisabled ||
        manager == nullptr)
        return;
    // The press carries no position, so the manager's last mouse position is used.
    ClickDisaster(static_cast<float>(manager->lastMouseX), static_cast<float>(manager->lastMouseY));
}

void Disaster::ButtonMouseEnter(int id)
{
    if (monster == nullptr || id != monster->id)
        return;
    if (PlayResort* level = GetCurrentPlayResort())
        level->SetCursorIfFree(PlayResort::kCursorFinger);
}

void Disaster::ButtonMouseLeave(int id)
{
    // While a monster is set, leaves from other widgets are ignored; with none set, any leave
    // resets the pointer cursor.
    if (monster != nullptr && id != monster->id)
        return;
    if (PlayResort* level = GetCurrentPlayResort())
        level->SetCursor(PlayResort::kCursorPointer);
}

void Disaster::SetTutorial()
{
    SetVariableInt(L"tutorial", 1);
}

void Disaster::ReleaseTutorial()
{
    SetVariableInt(L"tutorial", 0);
}
