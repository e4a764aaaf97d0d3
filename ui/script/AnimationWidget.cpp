/*
 * Holds one process-wide script audio pointer, falling back to silentAudio. It also ties
 * Animation's widget life to its Animator. Entering the manager registers click capture and
 * resumes a running script. Leaving it tells the listener, drops click registration and stops
 * every counted sound loop. Removal from a container aborts the script unless the widget was only
 * taken out. AnimationWidget places itself and registers as "self", and may remove itself when its
 * script ends.
 */
#include "ui/script/AnimationWidget.h"

#include "ui/menus/NoticeMenu.h"
#include "ui/script/ScriptAudio.h"
#include "ui/widgets/WidgetManager.h"

namespace
{
ScriptAudio silentAudio;
ScriptAudio* installedAudio = nullptr;
} // namespace

ScriptAudio& GetScriptAudio()
{
    // Before SetScriptAudio installs an object, and after it is given null, calls go to
    // silentAudio.
    return installedAudio ? *installedAudio : silentAudio;
}

void SetScriptAudio(ScriptAudio* audio)
{
    installedAudio = audio;
}

Animation::Animation(const std::wstring& scriptName) : DynamicWidget(0, 0, nullptr, 1.0f)
{
    if (!scriptName.empty())
        StartAnimation(scriptName);
}

Animation::~Animation()
{
    // The destructor removes the script's widgets and clears its variables. It unregisters clicks
    // and detaches from the container that listens to it.
    RemoveScriptWidgets(true);
    RegisterClicks(false);
    if (auto* owner = dynamic_cast<PassiveWidget*>(listener))
        owner->Detach(this);
    listener = nullptr;
}

Animator* Animation::GetParentAnimator()
{
    for (WidgetContainer* node = parent; node != nullptr; node = node->parent)
        if (auto* animator = dynamic_cast<Animator*>(node))
            return animator;
    return nullptr;
}

void Animation::RegisterClicks(bool on)
{
    // Asking for the state already held does nothing, so the listener is never added twice.
    if (on == clickRegistered)
        return;
    if (on)
    {
        // Without a manager, registration waits; clickRegistered stays false and AddedToManager
        // registers it if clickCapture is set.
        if (manager == nullptr)
            return;
        // The armed flag is cleared so a press that began before registration cannot trigger
        // HandleClick.
        dispatch.clickArmed = false;
        manager->AddClickListener(&dispatch);
        clickRegistered = true;
    }
    else
    {
        if (manager != nullptr)
            manager->RemoveClickListener(&dispatch);
        clickRegistered = false;
    }
}

void Animation::SetClickCapture(bool on)
{
    // The Animator keeps whether the capture is wanted; here it is only registered while the
    // widget is in the manager.
    RegisterClicks(on);
}

bool Animation::AnyEffectRunning()
{
    return Animator::AnyEffectRunning();
}

ScriptWidget* Animation::OpenNoticeMenu(const std::wstring& textKey)
{
    // Without the application nothing can show the box: there is nothing to wait for.
    if (GetMenuHost() == nullptr)
        return nullptr;
    auto* menu = new NoticeMenu(textKey, nullptr, L"menu");
    ShowMenu(menu);
    return menu;
}

void Animation::AddToOwner(ScriptWidget* widget)
{
    // Only parentless widgets other than the current owner are added, so widgets already placed
    // elsewhere stay there.
    if (auto* w = dynamic_cast<Widget*>(widget); w != nullptr && w != owner && w->parent == nullptr)
        owner->AddWidget(w);
}

void Animation::WidgetForgotten(ScriptWidget* widget)
{
    // A layer that goes away gives way to this widget.
    auto* gone = dynamic_cast<Widget*>(widget);
    if (gone == nullptr)
        return;
    // A forgotten owner or layer falls back to this widget, so later script widgets still have a
    // container.
    if (owner == gone)
        owner = this;
    for (Widget*& layer : layers)
        if (layer == gone)
            layer = this;
}

void Animation::UpdateF(float fraction)
{
    DynamicWidget::UpdateF(fraction);
    // The script only advances while the widget is in a manager.
    if (manager != nullptr)
        UpdateAnimator(fraction);
}

void Animation::AddedToManager(WidgetManager* m)
{
    DynamicWidget::AddedToManager(m);
    if (clickCapture)
        RegisterClicks(true);
    if (takenOut)
    {
        takenOut = false;
        // A widget only taken out resumes its script where it stood.
        if (waitMode == kRunning && !IsScriptDone())
            RunScript(false);
        return;
    }
    // A script StartScript deferred because the widget was not yet in a manager starts running
    // here.
    if (waitMode == kRunning && !IsScriptDone())
        RunScript(false);
}

void Animation::RemovedFromManager(WidgetManager* m)
{
    // The listener learns of completion before loops are stopped.
    if (listener != nullptr)
        listener->AnimationComplete(id);
    RegisterClicks(false);
    ScriptAudio& audio = GetScriptAudio();
    // Each loop is stopped as many times as it was counted: a sound looped twice gets two
    // StopLoopSound calls.
    for (auto& [soundId, count] : soundLoops)
        for (int i = 0; i < count; ++i)
            audio.StopLoopSound(soundId);
    soundLoops.clear();
    DynamicWidget::RemovedFromManager(m);
}

void Animation::AddedToContainer(WidgetContainer* c)
{
    DynamicWidget::AddedToContainer(c);
    // The new container becomes the listener only when none is set yet.
    if (listener == nullptr)
        if (auto* owner = dynamic_cast<PassiveWidget*>(c))
            owner->Attach(this);
}

void Animation::RemovedFromContainer(WidgetContainer* c)
{
    // Removal aborts the script, except after RemoveSelfKeep, which sets takenOut so the script
    // can resume on re-entry.
    if (!takenOut)
        AbortScript();
    DynamicWidget::RemovedFromContainer(c);
}

void Animation::RemoveSelfKeep()
{
    takenOut = true;
    DynamicWidget::RemoveSelfKeep();
}

AnimationWidget::AnimationWidget(const std::wstring& scriptName, int px, int py, bool removeWhenDone)
    : Animation(scriptName), removeWhenScriptDone(removeWhenDone)
{
    MoveTo(static_cast<float>(px), static_cast<float>(py), kKeep, 0, 0, 0, false, 0);
    // The widget is named "self" but not entered in widgetsById or watched, so RemoveScriptWidgets
    // leaves it in place.
    RegisterSelf(this);
}

void AnimationWidget::ScriptEnded()
{
    if (removeWhenScriptDone)
        RemoveSelf();
}
