/*
 * Runs a command script from a position pc, with a stack of blocks to return to and loop records.
 * It pauses in one wait mode, which UpdateAnimator polls each frame and the event handlers can
 * end. AnimatorDispatch is the event side. It watches script widgets for removal and relays clicks
 * and button events to its Animator. Script widgets and buttons are kept both by name and by
 * widget id. Removal notices erase every entry for the widget and clear any wait on it.
 */
#include "ui/script/Animator.h"

#include "ui/script/NamedTables.h"

#include <iterator>

namespace
{
// An empty list, so pc is never null before a script starts and AtEnd reports true.
const CommandList kNoCommands;
}

// --- dispatch ---

AnimatorDispatch::~AnimatorDispatch()
{
    // Unregisters from every widget still watched, so no widget keeps a watcher pointing at a
    // destroyed dispatch.
    for (ScriptWidget* widget : watched)
        widget->RemoveRemovalWatcher(this);
}

void AnimatorDispatch::Watch(ScriptWidget* widget)
{
    // The watcher is added only when the widget is newly inserted, so watching twice registers
    // once.
    if (widget && watched.insert(widget).second)
        widget->AddRemovalWatcher(this);
}

void AnimatorDispatch::Unwatch(ScriptWidget* widget)
{
    // The watcher is removed only for widgets actually in the set; null and unknown widgets are
    // ignored.
    if (widget && watched.erase(widget) != 0)
        widget->RemoveRemovalWatcher(this);
}

void AnimatorDispatch::OnRemoval(int widgetId)
{
    // Only the first widget with this id leaves the set. The Animator handles the removal even
    // when none matched.
    for (auto it = watched.begin(); it != watched.end(); ++it)
    {
        if ((*it)->GetScriptWidgetId() == widgetId)
        {
            watched.erase(it);
            break;
        }
    }
    animator->HandleRemoval(widgetId);
}

void AnimatorDispatch::MouseDownBefore(int)
{
    // A click counts only when its press arrives after capture cleared the flag, and the release
    // follows it.
    clickArmed = true;
}

void AnimatorDispatch::MouseDownAfter(int)
{
    if (clickArmed)
        animator->HandleClick();
}

void AnimatorDispatch::ButtonPress(int id)
{
    animator->HandleButtonPress(id);
}

void AnimatorDispatch::ButtonDepress(int id)
{
    animator->HandleButtonDepress(id);
}

void AnimatorDispatch::ButtonEnter(int id)
{
    animator->HandleButtonEnter(id);
}

void AnimatorDispatch::ButtonLeave(int id)
{
    animator->HandleButtonLeave(id);
}

// --- Animator ---

Animator::Animator() : dispatch(this)
{
    pc = {&kNoCommands, 0};
}

Animator::~Animator() = default;

bool Animator::AtEnd(const Position& position) const
{
    // A position is at the end when it has no list, a negative index, or an index past the list's
    // last command.
    return position.list == nullptr || position.index < 0 ||
           static_cast<std::size_t>(position.index) >= position.list->size();
}

bool Animator::IsScriptDone() const
{
    // A script counts as done only when pc is at the end and no block remains to return to.
    return AtEnd(pc) && blocks.empty();
}

bool Animator::IsDone() const
{
    // A timer wait whose timer is exactly zero counts as done, as does a finished script in
    // running mode.
    if (waitMode == kWaitTimer && timer == 0.0f)
        return true;
    return waitMode == kRunning && IsScriptDone();
}

void Animator::CaptureClicks(bool on)
{
    // Turning capture on always disarms, even when it was already on.
    if (on)
        dispatch.clickArmed = false;
    if (on == clickCapture)
        return;
    clickCapture = on;
    SetClickCapture(on);
}

bool Animator::StartScript(const AnimationRecord& record)
{
    ++runGeneration;
    waitMode = kRunning;
    blocks.clear();
    loops.clear();
    // A capture left from the previous script would let the click that started this one end
    // its first click wait.
    CaptureClicks(false);
    script = &record;
    pc = {&record.commands, 0};
    // An empty script goes straight to ScriptEmpty and nothing runs.
    if (record.commands.empty())
        return ScriptEmpty();
    // Outside a manager the script only gets ready; AddedToManager starts it.
    if (IsInManager())
        return RunScript(false);
    return false;
}

bool Animator::StartAnimation(const std::wstring& name)
{
    return StartScript(AnimationTable::Lookup(name));
}

bool Animator::CallScript(const AnimationRecord& record)
{
    // Idleness is taken before the new block is inserted, as the insertion would make the script
    // look busy.
    bool wasIdle = IsScriptDone();
    // Only the first script is kept, so ReplayScript replays that one rather than a called one.
    if (script == nullptr)
        script = &record;
    blocks.insert(blocks.begin(), Position{&record.commands, 0});
    // The block goes in at the front, and every loop's depth rises by one to match.
    for (LoopRecord& loop : loops)
        ++loop.depth;
    // While a script is running the called block only waits in the stack, and true is returned.
    if (!wasIdle)
        return true;
    waitMode = kRunning;
    if (record.commands.empty())
    {
        // An empty called script is taken out again with the loop depths restored, so the stack
        // looks untouched.
        blocks.erase(blocks.begin());
        for (LoopRecord& loop : loops)
            --loop.depth;
        return ScriptEmpty();
    }
    if (IsInManager())
        return RunScript(false);
    return false;
}

bool Animator::CallAnimation(const std::wstring& name)
{
    return CallScript(AnimationTable::Lookup(name));
}

bool Animator::RestartScript(const AnimationRecord& record)
{
    // A finished script is aborted first, which moves pc to the end, and the call then starts from
    // idle.
    if (IsDone())
        AbortScript();
    return CallScript(record);
}

bool Animator::RestartAnimation(const std::wstring& name)
{
    return RestartScript(AnimationTable::Lookup(name));
}

bool Animator::RestartIfRunning(const std::wstring& name)
{
    // Nothing happens unless the current script has exactly this name.
    if (script == nullptr || script->name != name)
        return false;
    ReplayScript();
    return true;
}

bool Animator::ReplayScript()
{
    // Replaying removes the script's widgets but keeps its variables.
    RemoveScriptWidgets(false);
    if (script == nullptr)
        return false;
    return StartScript(*script);
}

void Animator::RemoveScriptWidgets(bool clearVariables)
{
    // Each entry is erased before its widget is asked to remove itself, so the loop ends even
    // when a widget sends no removal notice; widgets the removals create are left alone.
    bool wasRemoving = removingScriptWidgets;
    // The flag is saved and restored, so a nested call does not end the outer call's suppression
    // of wait resumes.
    removingScriptWidgets = true;
    std::map<int, NamedEntry> widgets;
    widgets.swap(widgetsById);
    for (auto& [id, entry] : widgets)
    {
        // Names go before RemoveSelf, so a removal notice finds the widget in neither table.
        for (auto it = namedWidgets.begin(); it != namedWidgets.end();)
            it = it->second == entry.widget ? namedWidgets.erase(it) : std::next(it);
        if (entry.widget == waitedWidget)
            waitedWidget = nullptr;
        // Unwatching first means the dispatch sends no removal notice for this widget.
        dispatch.Unwatch(entry.widget);
        WidgetForgotten(entry.widget);
        entry.widget->RemoveSelf();
    }
    std::map<int, TargetRecord> buttons;
    buttons.swap(buttonsById);
    for (auto& [id, record] : buttons)
    {
        for (auto it = namedButtons.begin(); it != namedButtons.end();)
            it = it->second.button == record.button ? namedButtons.erase(it) : std::next(it);
        dispatch.Unwatch(record.button);
        // Records without a button are only dropped from the tables.
        if (record.button)
        {
            WidgetForgotten(record.button);
            record.button->RemoveSelf();
        }
    }
    if (clearVariables)
        variables.clear();
    removingScriptWidgets = wasRemoving;
}

void Animator::FinishScript()
{
    // ScriptEnded runs after the abort, so an AnimationWidget removing itself there finds its
    // script already stopped.
    AbortScript();
    ScriptEnded();
}

void Animator::AbortScript()
{
    ++runGeneration;
    waitMode = kRunning;
    // pc points at the end of the current script rather than at nothing, so IsScriptDone is true
    // while the script is kept for replay.
    pc = {script ? &script->commands : &kNoCommands, 0};
    pc.index = static_cast<int>(pc.list->size());
    blocks.clear();
    loops.clear();
    CaptureClicks(false);
}

Animator::Outcome Animator::HandleCustomCommand(const ConditionalElement& command)
{
    (void)command;
    // By default no custom command is recognised.
    return Outcome::Unhandled;
}

bool Animator::AnyEffectRunning()
{
    // True while any named widget, "self" included, is still animating.
    for (auto& [name, widget] : namedWidgets)
        if (widget && widget->IsStillAnimating())
            return true;
    return false;
}

void Animator::PerformRequest(const TargetRecord& record)
{
    switch (record.kind)
    {
    case TargetRecord::Launch:
        StartAnimation(record.target);
        break;
    case TargetRecord::Call:
        // Calls beyond kMaxBlockDepth are ignored, so repeated presses cannot grow the stack
        // without bound.
        if (blocks.size() >= kMaxBlockDepth)
            break;
        // The called script runs now; afterwards the waiting command runs again and waits again.
        blocks.push_back(pc);
        pc = {&AnimationTable::Lookup(record.target).commands, 0};
        RunScript(false);
        break;
    case TargetRecord::Action:
        // Each Animator passes actions up to the nearest parent Animator; an Animator with no
        // parent drops them.
        HandleAction(record.target, record.parameter, record.object);
        break;
    default:
        break;
    }
}

void Animator::HandleAction(const std::wstring& action, const std::wstring& parameter, int object)
{
    if (Animator* parent = GetParentAnimator())
        parent->HandleAction(action, parameter, object);
}

void Animator::AddNamedWidget(const std::wstring& name, ScriptWidget* widget)
{
    // Null widgets are neither named nor watched.
    if (widget == nullptr)
        return;
    dispatch.Watch(widget);
    namedWidgets[name] = widget;
    // The widget is kept under its name and its id. A reused name points at the newest widget,
    // while the old id entry stays.
    widgetsById[widget->GetScriptWidgetId()] = {widget, name};
    AddToOwner(widget);
}

void Animator::RegisterSelf(ScriptWidget* widget)
{
    namedWidgets[L"self"] = widget;
}

void Animator::AddScriptButton(const TargetRecord& record)
{
    if (record.button == nullptr)
        return;
    dispatch.Watch(record.button);
    namedButtons[record.name] = record;
    buttonsById[record.button->GetScriptWidgetId()] = record;
    // ButtonAdded gets the copy stored in namedButtons, not the caller's record.
    ButtonAdded(namedButtons[record.name]);
}

void Animator::ChildAnimationDone(int widgetId)
{
    // The child leaves the running set even when nothing waits on it, so a wait on all children
    // can end later.
    runningChildren.erase(widgetId);
    if (waitMode == kWaitAnimation && waitedId == widgetId)
    {
        waitedAnimation = nullptr;
        Resume();
    }
}

void Animator::Resume()
{
    RunScript(true);
}

void Animator::SetClickedVariable(int value)
{
    // The "clicked" variable is set only when the current command has that attribute.
    if (HasAttribute(L"clicked"))
        SetVariableInt(FindAttribute(L"clicked"), value);
}

// --- per-frame update ---

void Animator::UpdateAnimator(float t)
{
    switch (waitMode)
    {
    case kWaitTimer:
    case kWaitPress:
    case kWaitDepress:
        // Timed waits count down by t. With 0.5 left and t = 0.2, the third frame takes it to -0.1
        // and resumes. A timer at zero or below never resumes here, so a press wait then ends only
        // through its button.
        if (timer > 0.0f)
        {
            timer -= t;
            if (timer <= 0.0f)
                Resume();
        }
        break;
    case kWaitEffects:
        if (!AnyEffectRunning())
            Resume();
        break;
    case kWaitWidget:
        // The wait ends when the widget is gone or has stopped animating.
        if (waitedWidget == nullptr || !waitedWidget->IsStillAnimating())
        {
            waitedWidget = nullptr;
            Resume();
        }
        break;
    case kWaitAnimation:
        if (waitedAnimation == nullptr || waitedAnimation->IsScriptDone())
        {
            waitedAnimation = nullptr;
            Resume();
        }
        break;
    case kWaitChildren:
        if (runningChildren.empty())
            Resume();
        break;
    case kWaitSound:
    case kWaitVoice:
    {
        ScriptHost& host = GetScriptHost();
        bool playing =
            waitMode == kWaitSound ? host.IsSoundPlaying(waitedSoundId) : host.IsVoicePlaying(waitedSoundId);
        if (!playing)
        {
            // A sound that ends unclicked leaves clicked at 0 and drops the capture.
            SetClickedVariable(0);
            CaptureClicks(false);
            Resume();
        }
        break;
    }
    case kWaitClick:
        // A click wait with a timer also ends when the timer runs out; without a timer only a
        // click ends it.
        if (timer > 0.0f)
        {
            timer -= t;
            if (timer <= 0.0f)
            {
                SetClickedVariable(0);
                CaptureClicks(false);
                Resume();
            }
        }
        break;
    case kWaitNextUpdate:
        RunScript(false);
        break;
    default:
        break;
    }
}

// --- events ---

void Animator::HandleClick()
{
    // Any captured click drops the capture, even one that ends no wait.
    CaptureClicks(false);
    // A click ends a sound or voice wait only when the command's "click" attribute is true.
    bool resume = waitMode == kWaitClick ||
                  ((waitMode == kWaitSound || waitMode == kWaitVoice) && GetAttributeBoolOr(L"click", false));
    if (!resume)
        return;
    SetClickedVariable(1);
    Resume();
}

void Animator::EraseWidget(int widgetId)
{
    ScriptWidget* widget = nullptr;
    // The id table is tried first. Otherwise the names are searched, which finds widgets such as
    // "self" that only have a name.
    if (auto it = widgetsById.find(widgetId); it != widgetsById.end())
    {
        widget = it->second.widget;
        widgetsById.erase(it);
    }
    else
    {
        for (auto& [name, candidate] : namedWidgets)
        {
            if (candidate && candidate->GetScriptWidgetId() == widgetId)
            {
                widget = candidate;
                break;
            }
        }
    }
    if (widget == nullptr)
        return;
    // Every name the widget was registered under goes, so no name is left pointing at it.
    for (auto it = namedWidgets.begin(); it != namedWidgets.end();)
        it = it->second == widget ? namedWidgets.erase(it) : std::next(it);
    if (waitedWidget == widget)
        waitedWidget = nullptr;
    // A wait on the erased widget's own Animator ends with it.
    if (waitedAnimation && widget->GetAnimator() == waitedAnimation)
        waitedAnimation = nullptr;
    WidgetForgotten(widget);
}

void Animator::EraseButton(int widgetId)
{
    ScriptWidget* button = nullptr;
    if (auto it = buttonsById.find(widgetId); it != buttonsById.end())
    {
        button = it->second.button;
        buttonsById.erase(it);
    }
    else
    {
        for (auto& [name, record] : namedButtons)
        {
            if (record.button && record.button->GetScriptWidgetId() == widgetId)
            {
                button = record.button;
                break;
            }
        }
    }
    if (button == nullptr)
        return;
    for (auto it = namedButtons.begin(); it != namedButtons.end();)
        it = it->second.button == button ? namedButtons.erase(it) : std::next(it);
    WidgetForgotten(button);
}

void Animator::HandleRemoval(int widgetId)
{
    // Removing the notice menu ends a notice wait and restores the saved pause setting when one
    // was changed. No other table is touched.
    if (noticeMenu && noticeMenu->GetScriptWidgetId() == widgetId)
    {
        noticeMenu = nullptr;
        if (waitMode == kWaitNotice)
        {
            if (unpauseOnNotice)
                if (PausableMenu* menu = GetPauseMenu())
                    menu->SetPauseWhenInactive(savedPauseWhenInactive);
            Resume();
        }
        return;
    }
    // This is taken before EraseWidget clears the entry, so an id not known as a widget is tried
    // as a button.
    bool wasWidget = widgetsById.count(widgetId) != 0;
    EraseWidget(widgetId);
    if ((waitMode == kWaitWidget || waitMode == kWaitAnimation) && waitedId == widgetId)
    {
        waitedWidget = nullptr;
        waitedAnimation = nullptr;
        // Widgets this Animator removes itself (a replay, its destruction) end no wait.
        if (!removingScriptWidgets && IsInManager())
            Resume();
    }
    if (!wasWidget)
        EraseButton(widgetId);
}

void Animator::HandleButtonPress(int id)
{
    lastButtonId = id;
    auto it = buttonsById.find(id);
    if (it == buttonsById.end())
        return;
    // The record is a copy, so it stays usable even if the request erases the map entry.
    TargetRecord record = it->second;
    // A press on the button named by a press wait resumes the script. Any other press performs its
    // request unless the button acts on release.
    if (waitMode == kWaitPress && record.name == GetAttribute(L"button"))
        Resume();
    else if (!record.actOnDepress)
        PerformRequest(record);
}

void Animator::HandleButtonDepress(int id)
{
    lastButtonId = id;
    auto it = buttonsById.find(id);
    if (it == buttonsById.end())
        return;
    TargetRecord record = it->second;
    // Release mirrors press: it resumes a release wait for the named button, or performs the
    // request of a button that acts on release.
    if (waitMode == kWaitDepress && record.name == GetAttribute(L"button"))
        Resume();
    else if (record.actOnDepress)
        PerformRequest(record);
}

void Animator::HandleButtonEnter(int id)
{
    lastButtonId = id;
    auto it = buttonsById.find(id);
    if (it == buttonsById.end() || it->second.hover.empty())
        return;
    TargetRecord record = it->second;
    // Entering restarts the leave script first, then sets "button-id" and restarts the hover
    // script. Buttons without a hover script are skipped entirely.
    RestartAnimation(record.leave);
    SetVariable(L"button-id", record.name);
    RestartAnimation(record.hover);
}

void Animator::HandleButtonLeave(int id)
{
    auto it = buttonsById.find(id);
    if (it == buttonsById.end() || it->second.leave.empty())
        return;
    // The name is copied because the restart may change the button tables.
    std::wstring leave = it->second.leave;
    RestartAnimation(leave);
}
