#pragma once
// The small interfaces through which the script runner (Animator) reaches the widget tree, the
// menus and the application. The widget toolkit and the application implement them; tests use
// fakes.
#include <string>
#include <vector>

class Animator;
class ScriptWidget;

// Hears of one widget's removal: the Animator's dispatch for the widgets a script named, a dialog
// for the screen it cross-fades with.
class RemovalWatcher
{
  public:
    virtual ~RemovalWatcher() = default;
    // The watched widget was taken out of the tree; it no longer lists this watcher.
    virtual void OnRemoval(int widgetId) = 0;
    // The watched widget is going away: forget it without calling it.
    virtual void Forget(ScriptWidget* widget) = 0;
};

// A widget that a script created, attached or waits on.
class ScriptWidget
{
  public:
    virtual ~ScriptWidget() = default;
    // The widget's unique id.
    virtual int GetScriptWidgetId() const = 0;
    // True while the widget runs a tween, a motion or a timed effect.
    virtual bool IsStillAnimating() const = 0;
    // Asks the widget's container to remove it; the watcher hears of it (OnRemoval).
    virtual void RemoveSelf() = 0;
    // Stops every running tween and effect of the widget.
    virtual void StopEffects() {}
    // The widget's own Animator when the widget is a scripted one, else null.
    virtual Animator* GetAnimator() { return nullptr; }
    // From now on `watcher` hears of the widget's removal, besides the watchers it has already
    // (several scripts may name the same widget); RemoveRemovalWatcher undoes it.
    virtual void AddRemovalWatcher(RemovalWatcher* watcher) = 0;
    virtual void RemoveRemovalWatcher(RemovalWatcher* watcher) = 0;
};

// The watchers of one widget's removal, kept by the widget.
class RemovalWatcherList
{
  public:
    RemovalWatcherList() = default;
    RemovalWatcherList(const RemovalWatcherList&) = delete;
    RemovalWatcherList& operator=(const RemovalWatcherList&) = delete;
    // The widget goes away: every watcher forgets it without being told of a removal.
    void ForgetAll(ScriptWidget* widget);
    void Add(RemovalWatcher* watcher);
    void Remove(RemovalWatcher* watcher);
    // The widget was removed: each watcher hears of it once and stops watching.
    void NotifyRemoval(ScriptWidget* widget);
    bool Empty() const { return watchers.empty(); }

  private:
    std::vector<RemovalWatcher*> watchers;
};

// The menu whose pause-when-inactive flag a "notice-menu" suspends.
class PausableMenu
{
  public:
    virtual ~PausableMenu() = default;
    // Sets the flag and returns its previous value.
    virtual bool SetPauseWhenInactive(bool pause) = 0;
};

// The widget that listens to an Animator's notices.
class AnimationListener
{
  public:
    virtual ~AnimationListener() = default;
    virtual void AnimationComplete(int widgetId) { (void)widgetId; }
    virtual void AnimationPersist(int widgetId) { (void)widgetId; }
    virtual void AnimationMessage(int widgetId, const std::wstring& message)
    {
        (void)widgetId;
        (void)message;
    }
};

// The application's side of the scripts: sound and voice state and system values.
class ScriptHost
{
  public:
    virtual ~ScriptHost() = default;
    virtual bool IsSoundPlaying(int soundId) { return (void)soundId, false; }
    virtual bool IsVoicePlaying(int voiceId) { return (void)voiceId, false; }
    // The text the application gives for a system-value name ("lookup" with "sysvalue").
    virtual std::wstring GetSystemValue(const std::wstring& name) { return (void)name, std::wstring(); }
    // The current player's name, which script texts show for "[player]".
    virtual std::wstring GetPlayerName() { return std::wstring(); }
};

// The application installs its host once at start-up; null (the default) answers with the
// ScriptHost defaults.
void SetScriptHost(ScriptHost* host);
ScriptHost& GetScriptHost();
