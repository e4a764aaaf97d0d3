/*
 * Holds the installed ScriptHost in a file-level pointer and answers with a static default host
 * while none is set. It also keeps one widget's removal watchers, each listed once with null
 * ignored, and detaches all of them before any watcher is called.
 */
#include "ui/script/ScriptInterfaces.h"

#include "ui/script/Animator.h"

#include <algorithm>

namespace
{
ScriptHost* gScriptHost = nullptr;
}

void SetScriptHost(ScriptHost* host)
{
    gScriptHost = host;
}

ScriptHost& GetScriptHost()
{
    static ScriptHost fallback;
    return gScriptHost ? *gScriptHost : fallback;
}

void RemovalWatcherList::ForgetAll(ScriptWidget* widget)
{
    std::vector<RemovalWatcher*> all;
    // The list is emptied before the loop, so an Add or Remove made inside a Forget changes the
    // fresh list, not the one being walked.
    all.swap(watchers);
    for (RemovalWatcher* watcher : all)
        watcher->Forget(widget);
}

void RemovalWatcherList::Add(RemovalWatcher* watcher)
{
    if (watcher != nullptr && std::find(watchers.begin(), watchers.end(), watcher) == watchers.end())
        watchers.push_back(watcher);
}

void RemovalWatcherList::Remove(RemovalWatcher* watcher)
{
    watchers.erase(std::remove(watchers.begin(), watchers.end(), watcher), watchers.end());
}

void RemovalWatcherList::NotifyRemoval(ScriptWidget* widget)
{
    // The list is emptied first: a notice that makes a watcher watch the widget again (or stop)
    // acts on the fresh list.
    std::vector<RemovalWatcher*> all;
    all.swap(watchers);
    const int id = widget->GetScriptWidgetId();
    for (RemovalWatcher* watcher : all)
    {
        watcher->Forget(widget);
        watcher->OnRemoval(id);
    }
}
