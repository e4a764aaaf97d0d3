#pragma once
// A DynamicWidget joined to its own script runner. Animation answers the runner's widget-facing
// operations and keeps the two in step over the widget's life: the script runs only while the
// widget is in the widget manager, a widget only taken out of its container keeps its place in
// the script, and the script's effect, motion, colour and sound words act on the widgets it names.
// AnimationWidget is the base of every scripted object.
#include "ui/script/Animator.h"
#include "ui/widgets/DynamicWidget.h"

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
    Outcome RunBuildCommand(const ConditionalElement& command) override;
    Outcome RunTargetCommand(const ConditionalElement& command, ScriptWidget* target) override;
    Outcome RunButtonCommand(const ConditionalElement& command, TargetRecord& button) override;
    Outcome RunLayerCommand(const ConditionalElement& command) override;
    Outcome RunSoundCommand(const ConditionalElement& command) override;
    // Without "id" and "button": the effect words act on this widget, the widget words on the
    // current layer.
    Outcome RunOwnerCommand(const ConditionalElement& command) override;

    // --- widget slots ---
    void UpdateF(float fraction) override;
    void AddedToManager(WidgetManager* m) override;
    void RemovedFromManager(WidgetManager* m) override;
    void AddedToContainer(WidgetContainer* c) override;
    void RemovedFromContainer(WidgetContainer* c) override;
    void RemoveSelfKeep() override;

    // --- notices from child scripts ---
    void AnimationComplete(int widgetId) override { ChildAnimationDone(widgetId); }

    // The container that script-made widgets go into (this widget, or the widget a "set-layer"
    // chose), and the layers "push-layer" saved.
    Widget* owner = this;
    std::vector<Widget*> layers;
    // Set when the widget was taken out of its container without being deleted.
    bool takenOut = false;
    // The menu whose pause rule "notice-menu" suspends (the owning menu; null for none).
    PausableMenu* pauseMenu = nullptr;

  protected:
    void WidgetForgotten(ScriptWidget* widget) override;

  private:
    bool clickRegistered = false;
    void RegisterClicks(bool on);
    Outcome RunEffectCommand(const ConditionalElement& command, ScriptWidget* target);
    Outcome RunMotionWord(const std::wstring& word, DynamicWidget& w);
    Outcome RunLookWord(const std::wstring& word, DynamicWidget& w);
    // The widget words on W (remove, show, arrange, masks, layers, ...).
    Outcome RunWidgetCommand(const std::wstring& word, Widget& w);
    Outcome RunDynamicWord(const std::wstring& word, DynamicWidget& w);
    void AttachWidget(Widget& w);
    void AttachButton(TargetRecord& button);
    void MoveButton(Widget& button);
    void Arrange(bool inFront);
    // Creation words.
    void AddButton();
    void AddImage();
    void AddRect();
    void AddTemplate();
    void AddTextPlate();
    void AddTextBox();
    void Play();
    void Overlay();
    // Registers a made widget under "id" (or only adds it to the layer without one).
    void Register(DynamicWidget* widget);
    // Analysis and sampling words.
    void Analyze(DynamicWidget& w);
    void AnalyzeButton(const TargetRecord& button);
    void AnalyzeImage();
    void AnalyzeFont();
    void GetPoint(Widget& w);
    void Pick(Widget& w);
    void Merge(Widget& w);
};

class AnimationWidget : public Animation
{
  public:
    AnimationWidget(const std::wstring& scriptName, int px, int py, bool removeWhenDone);
    void ScriptEnded() override;

    bool removeWhenScriptDone;
};
