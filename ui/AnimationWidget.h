#pragma once
// A DynamicWidget joined to its own script runner. Animation answers the runner's widget-facing
// operations and keeps the two in step over the widget's life: the script runs only while the
// widget is in the widget manager, a widget only taken out of its container keeps its place in
// the script, and the script's effect, motion, colour and sound words act on the widgets it names.
// AnimationWidget is the base of every scripted object.
#include "ui/Animator.h"
#include "ui/DynamicWidget.h"

class Animation : public DynamicWidget, public Animator
{
  public:
    explicit Animation(const std::wstring& scriptName);
    ~Animation() override;

    // --- Animator's widget side ---
    bool IsInManager() override { return manager != nullptr; }
    Animator* GetParentAnimator() override;
    int GetWidgetId() override { return id; }
    void SetClickCapture(bool on) override;
    PausableMenu* GetPauseMenu() override { return pauseMenu; }
    Animator* GetAnimator() override { return this; }
    // "notice-menu": a NoticeMenu shown through the application's dialogs; null without one.
    ScriptWidget* OpenNoticeMenu(const std::wstring& textKey) override;
    bool AnyEffectRunning() override;
    void AddToOwner(ScriptWidget* widget) override;

    // --- script words ---
    Outcome RunTargetCommand(const ConditionalElement& command, ScriptWidget* target) override;
    Outcome RunSoundCommand(const ConditionalElement& command) override;
    Outcome RunOwnerCommand(const ConditionalElement& command) override
    {
        return RunTargetCommand(command, this);
    }

    // --- widget slots ---
    void UpdateF(float fraction) override;
    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;
    void AddedToContainer(WidgetContainer* c) override;
    void RemovedFromContainer(WidgetContainer* c) override;
    void RemoveSelfKeep() override;

    // --- notices from child scripts ---
    void AnimationComplete(int widgetId) override { ChildAnimationDone(widgetId); }

    // Set when the widget was taken out of its container without being deleted.
    bool takenOut = false;
    // The menu whose pause rule "notice-menu" suspends (the owning menu; null for none).
    PausableMenu* pauseMenu = nullptr;

  private:
    bool clickRegistered = false;
    void RegisterClicks(bool on);
    Outcome RunMotionWord(const std::wstring& word, DynamicWidget& w);
    Outcome RunLookWord(const std::wstring& word, DynamicWidget& w);
};

class AnimationWidget : public Animation
{
  public:
    AnimationWidget(const std::wstring& scriptName, int px, int py, bool removeWhenDone);
    void ScriptEnded() override;

    bool removeWhenScriptDone;
};
