#pragma once
// The push button that a script's "add" with "button" makes: a ButtonWidget that the script runner
// can name, watch for its removal and remove.
#include "ui/script/ScriptInterfaces.h"
#include "ui/widgets/ButtonWidget.h"

class ScriptButton : public ButtonWidget, public ScriptWidget
{
  public:
    ScriptButton(const std::wstring& label, int x, int y, Image* up, Image* down, Image* over)
        : ButtonWidget(label, x, y, up, down, over)
    {
    }
    ~ScriptButton() override { removalWatchers.ForgetAll(this); }

    int GetScriptWidgetId() const override { return id; }
    bool IsStillAnimating() const override { return false; }
    void RemoveSelf() override { Widget::RemoveSelf(); }
    void AddRemovalWatcher(RemovalWatcher* watcher) override { removalWatchers.Add(watcher); }
    void RemoveRemovalWatcher(RemovalWatcher* watcher) override { removalWatchers.Remove(watcher); }
    void RemovedFromContainer(WidgetContainer* c) override
    {
        removalWatchers.NotifyRemoval(this);
        ButtonWidget::RemovedFromContainer(c);
    }

  private:
    RemovalWatcherList removalWatchers;
};
