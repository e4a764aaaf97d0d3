/*
 * Stands in for the script runner's collaborators: Attrs parses one-line attribute text, Cmd
 * builds command elements, and Script stores a named command list in AnimationTable. FakeWidget
 * counts removals and effect stops and reports its removal to at most one watcher. FakeHost
 * registers itself as both script host and widget host for its lifetime. TestAnimator acts as its
 * own listener and logs each callback it receives as a string, so tests compare logged sequences.
 */
#pragma once
// Fakes for the widget, menu and host sides of the script runner, and a small builder for
// scripts.
#include "framework/core/AnimationList.h"
#include "ui/script/Animator.h"
#include "ui/widgets/WidgetHost.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace sunny::test
{
using Attributes = std::map<std::wstring, std::wstring>;

// Attributes written as the script writes them, on one line: `name=value` pairs apart by spaces;
// a value with spaces in it stands in single quotes (`text='two words'`), an empty one is `name=`.
inline Attributes Attrs(const std::wstring& text)
{
    Attributes attributes;
    std::size_t at = 0;
    while (at < text.size())
    {
        // Runs of spaces between pairs are skipped one at a time.
        if (text[at] == L' ')
        {
            ++at;
            continue;
        }
        const std::size_t equals = text.find(L'=', at);
        if (equals == std::wstring::npos)
            break; // a word without a value ends the list
        const std::wstring name = text.substr(at, equals - at);
        std::size_t start = equals + 1;
        std::size_t end = 0;
        // A quoted value runs to the next quote, and scanning resumes just past it; in text='two
        // words' x=1 the value is "two words" and the next pass starts at the space before x.
        if (start < text.size() && text[start] == L'\'')
        {
            ++start;
            end = text.find(L'\'', start);
            at = end + 1;
        }
        else
        {
            // An unquoted value ends at the next space or at the end of the text; for a trailing
            // "name=" the find gives npos, the min clamps it to the size and the value is empty.
            end = std::min(text.find(L' ', start), text.size());
            at = end;
        }
        // A repeated name keeps its last value.
        attributes[name] = text.substr(start, end - start);
    }
    return attributes;
}

inline ConditionalElement Cmd(const std::wstring& word, Attributes attributes = {},
                              std::vector<ConditionalElement> children = {})
{
    // Children are attached after the element is built, for block commands that hold nested
    // commands.
    ConditionalElement e = MakeConditionalElement(word, std::move(attributes));
    e.children = std::move(children);
    return e;
}

inline const AnimationRecord& Script(const std::wstring& name, std::vector<ConditionalElement> commands)
{
    AnimationRecord record;
    record.name = name;
    record.commands = std::move(commands);
    // Returns the record as AnimationTable holds it, not the local that was moved from.
    return *AnimationTable::Store(std::move(record));
}

struct FakeWidget : ScriptWidget
{
    explicit FakeWidget(int id) : id(id) {}
    // A fake destroyed while watched tells its watcher to forget it, so the watcher is not left
    // holding this widget.
    ~FakeWidget() override
    {
        if (watcher)
            watcher->Forget(this);
    }
    int GetScriptWidgetId() const override { return id; }
    bool IsStillAnimating() const override { return animating; }
    // Every call counts a removal; the watcher is cleared before OnRemoval so it hears of the
    // removal once, and notifies set to false makes a widget that never sends the notice.
    void RemoveSelf() override
    {
        ++removals;
        if (RemovalWatcher* w = watcher; w && notifies)
        {
            watcher = nullptr;
            w->OnRemoval(id);
        }
    }
    // Stopping effects also ends animating, so IsStillAnimating is false afterwards.
    void StopEffects() override
    {
        ++effectStops;
        animating = false;
    }
    Animator* GetAnimator() override { return animator; }
    // One watcher at a time is enough for the fakes: a new one replaces the old.
    void AddRemovalWatcher(RemovalWatcher* w) override
    {
        // The displaced watcher is told to forget this widget; adding the same watcher again
        // changes nothing.
        if (watcher && watcher != w)
            watcher->Forget(this);
        watcher = w;
    }
    void RemoveRemovalWatcher(RemovalWatcher* w) override
    {
        // Only the current watcher can be removed; any other pointer is ignored.
        if (watcher == w)
            watcher = nullptr;
    }

    int id;
    bool animating = false;
    bool notifies = true; // sends its removal notice
    int removals = 0;
    int effectStops = 0;
    Animator* animator = nullptr;
    RemovalWatcher* watcher = nullptr;
};

struct FakeMenu : PausableMenu
{
    bool SetPauseWhenInactive(bool pause) override
    {
        // Returns the previous setting, which starts as true.
        bool old = pauseWhenInactive;
        pauseWhenInactive = pause;
        return old;
    }
    bool pauseWhenInactive = true;
};

// The application's side: sounds and system values for scripts, texts for the widget tree.
struct FakeHost : ScriptHost, WidgetHost
{
    FakeHost()
    {
        // Registration here and clearing in the destructor tie the global script and widget hosts
        // to this object's lifetime.
        SetScriptHost(this);
        SetWidgetHost(this);
    }
    ~FakeHost() override
    {
        SetScriptHost(nullptr);
        SetWidgetHost(nullptr);
    }
    void SafeDeleteWidget(Widget*) override {}
    std::wstring GetLocalizedText(const std::wstring& key) override
    {
        auto it = texts.find(key);
        return it == texts.end() ? std::wstring() : it->second;
    }
    std::map<std::wstring, std::wstring> texts;
    // A sound or voice plays only when its id equals the stored one; with the default -1 no
    // non-negative id is playing.
    bool IsSoundPlaying(int id) override { return id == playingSound; }
    bool IsVoicePlaying(int id) override { return id == playingVoice; }
    // Values echo their name as "sys:<name>", so a test can see which name was asked for.
    std::wstring GetSystemValue(const std::wstring& name) override { return L"sys:" + name; }
    int playingSound = -1;
    int playingVoice = -1;
};

// An Animator whose widget side is recorded.
struct TestAnimator : Animator, AnimationListener
{
    // Animation events are reported to this same object, which logs them.
    TestAnimator() { listener = this; }

    bool IsInManager() override { return inManager; }
    Animator* GetParentAnimator() override { return parent; }
    int GetWidgetId() override { return widgetId; }
    void SetClickCapture(bool on) override { log.push_back(on ? L"capture:on" : L"capture:off"); }
    PausableMenu* GetPauseMenu() override { return &pauseMenu; }
    ScriptWidget* OpenNoticeMenu(const std::wstring& key) override
    {
        log.push_back(L"notice:" + key);
        // Each notice menu is a new FakeWidget owned here, numbered from 900 in order of opening:
        // 900, 901 and so on.
        menus.push_back(std::make_unique<FakeWidget>(900 + static_cast<int>(menus.size())));
        return menus.back().get();
    }
    void AddToOwner(ScriptWidget* w) override
    {
        log.push_back(L"owner-add:" + std::to_wstring(w->GetScriptWidgetId()));
    }
    Outcome HandleCustomCommand(const ConditionalElement& command) override
    {
        // Without a customCommand function every custom command comes back Unhandled.
        return customCommand ? customCommand(command) : Outcome::Unhandled;
    }
    void HandleAction(const std::wstring& action, const std::wstring& parameter, int object) override
    {
        log.push_back(L"action:" + action + L":" + parameter + L":" + std::to_wstring(object));
        if (onAction)
            onAction(action);
    }
    void ScriptEnded() override
    {
        ++ended;
        log.push_back(L"ended");
    }
    bool ScriptEmpty() override
    {
        log.push_back(L"empty");
        // The call is logged and answered with false.
        return false;
    }
    Outcome RunOwnerCommand(const ConditionalElement& command) override
    {
        log.push_back(L"owner:" + command.word);
        // Owner commands are logged by word and always answered with Next.
        return Outcome::Next;
    }
    Outcome RunTargetCommand(const ConditionalElement& command, ScriptWidget* target) override
    {
        // Only "show" is taken as a target command; any other word returns Unhandled without a log
        // entry.
        if (command.word != L"show")
            return Outcome::Unhandled;
        log.push_back(L"target:" + command.word + L":" + std::to_wstring(target->GetScriptWidgetId()));
        return Outcome::Next;
    }
    void AnimationComplete(int id) override { log.push_back(L"complete:" + std::to_wstring(id)); }
    void AnimationPersist(int id) override { log.push_back(L"persist:" + std::to_wstring(id)); }
    void AnimationMessage(int id, const std::wstring& m) override
    {
        log.push_back(L"message:" + std::to_wstring(id) + L":" + m);
    }

    std::wstring Var(const std::wstring& name) const
    {
        const std::wstring* v = FindVariable(name);
        return v ? *v : L"<none>";
    }
    void Click()
    {
        // Button 1's press is sent through both dispatch phases, MouseDownBefore then
        // MouseDownAfter.
        dispatch.MouseDownBefore(1);
        dispatch.MouseDownAfter(1);
    }
    void Ticks(int n, float t = 1.0f)
    {
        // Each of the n updates advances the animator by step t.
        for (int i = 0; i < n; ++i)
            UpdateAnimator(t);
    }

    bool inManager = true;
    int widgetId = 1;
    Animator* parent = nullptr;
    FakeMenu pauseMenu;
    int ended = 0;
    std::vector<std::wstring> log;
    std::vector<std::unique_ptr<FakeWidget>> menus;
    std::function<Outcome(const ConditionalElement&)> customCommand;
    std::function<void(const std::wstring&)> onAction;
};
} // namespace sunny::test
